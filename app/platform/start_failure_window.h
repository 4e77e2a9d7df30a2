#pragma once

#include <QString>

// The window that tells why the program cannot start, for a start without a console: the
// configuration's problems, or another program on the storage folder. Its texts speak the
// system's language where the program has it (else the program's fallback); the problems stay
// as the log has them.
class StartFailureWindow {
public:
    // Shows the window and returns once it is closed.
    static void exec(const QString& problems, const QString& systemLocale);
    // The same for a start refused because another program uses the storage |folder|.
    static void execFolderInUse(const QString& folder, const QString& systemLocale);
};
