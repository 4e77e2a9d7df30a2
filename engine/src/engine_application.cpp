/*
 * Catches what an event handler throws and passes its text to one process-wide handler, or to
 * standard error while none is set.
 */
#include "engine_application.h"

#include <cstdio>
#include <exception>

namespace {

TavrelUncaughtErrorHandler g_handler = nullptr;
void* g_handlerData = nullptr;

} // namespace

EngineApplication::EngineApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void EngineApplication::setUncaughtErrorHandler(TavrelUncaughtErrorHandler handler,
                                                void* userData) {
    // The last call wins for every engine in the process, and a null handler brings back standard
    // error.
    g_handler = handler;
    g_handlerData = userData;
}

void EngineApplication::reportUncaughtError(const char* description) {
    if (g_handler)
        g_handler(description, g_handlerData);
    else
        std::fprintf(stderr, "uncaught error: %s\n", description);
}

bool EngineApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        // The text belongs to the exception, so a handler that keeps it must copy it.
        reportUncaughtError(error.what());
    } catch (...) {
        reportUncaughtError("unknown exception");
    }
    return false;
}
