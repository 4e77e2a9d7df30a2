#pragma once

#include <QWidget>

class Navigator;
class NoticeArea;
class ProviderScope;

// The inner shell: the state holders, the navigator that starts at "splash", and the
// notice area above it.
class DesktopScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Norvath Web");

    explicit DesktopScreen(QWidget* parent = nullptr);

    ProviderScope* providers() const { return m_providers; }
    Navigator* navigator() const { return m_navigator; }
    NoticeArea* noticeArea() const { return m_noticeArea; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The window's minimum, yielding to the largest size the host can give the view.
    void followLargestSize();

    ProviderScope* m_providers;
    Navigator* m_navigator;
    NoticeArea* m_noticeArea;
};
