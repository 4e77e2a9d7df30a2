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
    void resizeEvent(QResizeEvent* event) override;

private:
    ProviderScope* m_providers;
    Navigator* m_navigator;
    NoticeArea* m_noticeArea;
};
