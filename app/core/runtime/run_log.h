#pragma once

#include <QString>
#include <QStringList>

// Where a run's log begins and how it ends, so that one run can be told from the next: the
// first lines name the version, the configuration files read and the arguments (values only
// of the options known to hold none of a secret), the last line how the run ended. A log
// whose run ended without that line says so when the next run begins.
class RunLog {
public:
    static void began(const QStringList& arguments, const QStringList& configurationFiles);
    // Only the first call writes the line, and the log is flushed: a close that says during
    // what it came is not followed by the quit's plain one.
    static void ended(const QString& how);

    // The arguments as the log shows them.
    static QString describeArguments(const QStringList& arguments);
    // Whether a log whose last line is |lastLine| was ended by its run.
    static bool endedByItsRun(const QString& lastLine);
};
