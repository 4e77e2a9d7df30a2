// Operations that only mean something on Windows, in their portable form.
#include "engine/app_entry.h"
#include "engine/embedder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

bool TavrelViewControllerHandleTopLevelWindowProc(TavrelViewControllerRef, void*, unsigned int,
                                                  uintptr_t, intptr_t, intptr_t*) {
    return false;
}

unsigned int TavrelGetDpiForMonitor(void*) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<unsigned int>(screen->logicalDotsPerInch()) : 96;
}

void TavrelEngineResyncOutputStreams(void) {}

// The host's window is the view itself and runs the engine's loop: a view on screen is closed
// as its user closes it (the loop ends with it), and for one never shown the loop ends here.
void TavrelAppEndRun(void* rootWidget) {
    QPointer<QWidget> view = static_cast<QWidget*>(rootWidget);
    QTimer::singleShot(0, qApp, [view] {
        if (view && view->isVisible())
            view->close();
        else
            QCoreApplication::exit(0);
    });
}
