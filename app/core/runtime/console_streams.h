#pragma once

// Started from a console, the Windows runner attaches to it after the C runtime has set up
// standard output and standard error without one; they are pointed at that console here,
// unless they already lead somewhere (a file or a pipe the output was sent to). Elsewhere,
// and without a console, nothing changes.
class ConsoleStreams {
public:
    static void useAttachedConsole();
};
