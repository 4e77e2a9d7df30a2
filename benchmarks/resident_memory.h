#pragma once

#include <QtGlobal>

// The process's resident memory as Linux reports it in /proc/self/status.
class ResidentMemory {
public:
    // Large blocks always come from the system and go back to it when freed, so that the
    // resident peak follows what a piece of code allocates rather than what an earlier one
    // left in the allocator's free lists.
    static void fixAllocatorThresholds();
    // Starts a new peak from the current resident size.
    static void resetPeak();
    static qint64 current();
    static qint64 peak();
};
