#pragma once

#include <QString>

#include <exception>

// The debug log: one line per call on standard output, no prefix, no wrapping.
class LoggerUtil {
public:
    static void logs(const QString& message);
    static void printException(const QString& error);
    static void printException(const std::exception& error);
    static void printException(const std::exception_ptr& error);
};
