#pragma once

#include <QString>

// The window that names the configuration's problems when the program cannot start, for a
// start without a console. Its heading and button speak the system's language where the
// program has it (else the program's fallback); the problems stay as the log has them.
class StartFailureWindow {
public:
    // Shows the window and returns once it is closed.
    static void exec(const QString& problems, const QString& systemLocale);
};
