#pragma once

#include <QString>

#include <string>

// Tells a write that failed because the disk is full from other failures, as the file system
// holding the file says it (no bytes left for the program): the cause the operator can act on.
class DiskFull {
public:
    // ": disk full" after a failed write to |path| when that is the cause, else nothing.
    static std::string causeOf(const QString& path);
};
