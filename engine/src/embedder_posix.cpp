// Operations that only mean something on Windows, in their portable form.
#include "engine/embedder.h"

#include <QGuiApplication>
#include <QScreen>

bool TavrelViewControllerHandleTopLevelWindowProc(TavrelViewControllerRef, void*, unsigned int,
                                                  uintptr_t, intptr_t, intptr_t*) {
    return false;
}

unsigned int TavrelGetDpiForMonitor(void*) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<unsigned int>(screen->logicalDotsPerInch()) : 96;
}

void TavrelEngineResyncOutputStreams(void) {}
