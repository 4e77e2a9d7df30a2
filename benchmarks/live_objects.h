#pragma once

#include <QObject>

// Every QObject alive in the process, followed through Qt's object hooks from install() on,
// so that a long run can show which requests and timers it left behind. Count while no other
// thread makes or destroys objects: a half-made object cannot be asked its class.
class LiveObjects {
public:
    static void install();

    // Live requests (their connections), in any thread.
    static int requests();
    // Timers running for objects of the calling thread.
    static int activeTimers();
};
