#pragma once

#include <QObject>

// Every QObject alive in the process, followed through Qt's object hooks from install() on,
// so that a long run can show which replies and timers it left behind. Count while no other
// thread makes or destroys objects: a half-made object cannot be asked its class.
class LiveObjects {
public:
    static void install();

    // Live QNetworkReply objects, in any thread.
    static int replies();
    // Timers running for objects of the calling thread.
    static int activeTimers();
};
