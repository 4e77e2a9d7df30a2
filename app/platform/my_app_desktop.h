#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class DesktopScreen;
class Route;

// The outer application shell around the desktop screen. While a series of photographs is in
// progress, a request to close its window is held and the operator asked first.
class MyAppDesktop : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Tavrel");

    // |endRun| ends the program once the operator has agreed to leave a series unfinished.
    explicit MyAppDesktop(std::function<void()> endRun, QWidget* parent = nullptr);

    DesktopScreen* home() const { return m_home; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void askBeforeClosing();

    DesktopScreen* m_home;
    std::function<void()> m_endRun;
    QPointer<QWidget> m_window;
    QPointer<Route> m_question;
    bool m_closeAgreed = false;
};
