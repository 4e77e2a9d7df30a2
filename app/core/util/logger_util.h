#pragma once

#include <QString>

#include <exception>

// The debug log: one line per call on standard output, no prefix, no wrapping, and the same
// line in the sink once one is installed (the log file, LogFileSink). A line holds no control
// character: each is written escaped, so no text can start a line of its own or drive the
// terminal.
class LoggerUtil {
public:
    // Where the lines go besides standard output; installed once, never removed.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void write(const QString& line) = 0;
        // Returns once every line written so far is kept.
        virtual void flush() = 0;
    };
    // Installs |sink|, flushing the one before.
    static void setSink(Sink* sink);
    static Sink* sink();

    static void logs(const QString& message);
    // |message| as it is logged: CR, LF and tab as \r, \n and \t, every other control
    // character and line or paragraph separator as \xHH or \uHHHH.
    static QString escaped(const QString& message);
    // Puts every line logged so far into the log file: at exit and before a fatal error.
    static void flush();
    static void printException(const QString& error);
    static void printException(const std::exception& error);
    static void printException(const std::exception_ptr& error);
};
