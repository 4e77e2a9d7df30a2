#include "core/input/caret_blink_timeout.h"

#include <QApplication>
#include <QEvent>
#include <QStyleHints>

namespace {

// Hands the flash time back to the platform (its setting, which may have changed meanwhile).
constexpr int kPlatformFlashTime = -1;

} // namespace

CaretBlinkTimeout::CaretBlinkTimeout(QObject* parent, std::chrono::milliseconds blinkFor)
    : QObject(parent) {
    m_rest.setSingleShot(true);
    m_rest.setInterval(blinkFor);
    connect(&m_rest, &QTimer::timeout, this, &CaretBlinkTimeout::rest);
    m_rest.start();
}

CaretBlinkTimeout::~CaretBlinkTimeout() {
    if (qApp)
        QApplication::setCursorFlashTime(kPlatformFlashTime);
}

void CaretBlinkTimeout::installFor(QObject* owner) {
    qApp->installEventFilter(new CaretBlinkTimeout(owner));
}

bool CaretBlinkTimeout::resting() {
    return QGuiApplication::styleHints()->cursorFlashTime() == 0;
}

bool CaretBlinkTimeout::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
        // Before the widget handles it, so that a field taking the focus starts blinking.
        QApplication::setCursorFlashTime(kPlatformFlashTime);
        m_rest.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CaretBlinkTimeout::rest() {
    // Every field stops its blink timer and shows the caret lit.
    QApplication::setCursorFlashTime(0);
}
