#pragma once

#include "engine/app_entry.h"

#include <QApplication>

// The process's application object. Qt cannot carry an exception through its event loop,
// so one escaping an event handler is caught here and reported instead.
class EngineApplication : public QApplication {
    Q_OBJECT
public:
    EngineApplication(int& argc, char** argv);

    static void setUncaughtErrorHandler(TavrelUncaughtErrorHandler handler, void* userData);
    // Reports an error that no code caught; without a handler it goes to standard error.
    static void reportUncaughtError(const char* description);

    bool notify(QObject* receiver, QEvent* event) override;
};
