/*
 * Wraps the desktop screen and decides whether a close request for the surrounding window may
 * pass. An event filter on that window lets the request through when no photo series is in
 * progress or the operator has already agreed; otherwise it swallows the event and opens a
 * question. Agreeing abandons the series and ends the run through the callback given at
 * construction.
 */
#include "platform/my_app_desktop.h"

#include "core/capture/photo_series.h"
#include "core/constants/app_colors.h"
#include "core/services/service_locator.h"
#include "core/util/component/loading_dialog.h"
#include "core/util/navigator.h"
#include "platform/desktop_screen.h"

#include <QCloseEvent>
#include <QVBoxLayout>

MyAppDesktop::MyAppDesktop(std::function<void()> endRun, QWidget* parent)
    : QWidget(parent), m_home(new DesktopScreen), m_endRun(std::move(endRun)) {
    setObjectName(QStringLiteral("MyAppDesktop"));
    QPalette theme = palette();
    theme.setColor(QPalette::Highlight, AppColors::deepPurple);
    setPalette(theme);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_home);
}

// The close request reaches the window this shell fills, which is known once it is shown.
void MyAppDesktop::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Repeated shows in the same window need no work; after a move to another window the filter
    // follows, so the old one no longer triggers the question.
    if (m_window == window())
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window();
    m_window->installEventFilter(this);
}

bool MyAppDesktop::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window || event->type() != QEvent::Close || m_closeAgreed)
        return QWidget::eventFilter(watched, event);
    PhotoSeries& series = serviceLocatorInstance().get<PhotoSeries>();
    if (!series.inProgress())
        return QWidget::eventFilter(watched, event);
    // Ignoring the event keeps the window open, and returning true keeps the window itself from
    // handling it.
    event->ignore();
    askBeforeClosing();
    return true;
}

void MyAppDesktop::askBeforeClosing() {
    // The tracked pointer clears itself when the route is deleted, and the list check covers a
    // route already removed but not yet deleted.
    Navigator* navigator = m_home->navigator();
    // A second request while the question is open waits for its answer.
    if (m_question && navigator->routes().contains(m_question.data()))
        return;
    LoadingDialog::showOptionsDialog(
        navigator->topRoute()->widget(), [](QWidget*) {},
        [this](QWidget*) {
            // Set before the run is ended, so that a close event caused by ending it is not held
            // again.
            m_closeAgreed = true;
            serviceLocatorInstance().get<PhotoSeries>().abandon();
            m_endRun();
        });
    m_question = navigator->topRoute();
}
