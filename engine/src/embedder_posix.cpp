// Operations that only mean something on Windows, in their portable form.
#include "engine/app_entry.h"
#include "engine/embedder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

bool TavrelViewControllerHandleTopLevelWindowProc(TavrelViewControllerRef, void*, unsigned int,
                                                  uintptr_t, intptr_t, intptr_t*) {
    return false;
}

unsigned int TavrelGetDpiForMonitor(void*) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<unsigned int>(screen->logicalDotsPerInch()) : 96;
}

void TavrelEngineResyncOutputStreams(void) {}

// The host's window is the view itself and runs the engine's loop, which ends here.
void TavrelAppEndRun(void*) {
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}
