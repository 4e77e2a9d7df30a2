#pragma once

#include <QFile>
#include <QString>

// Files of the storage folder are never reached through a symbolic link: a link put in their
// place would have the program read, overwrite or change the permissions of its target.
class StorageLinks {
public:
    // True, with a log line, when |path| is a symbolic link.
    static bool refused(const QString& path);
    // Opens the file named by |file| for reading, refusing a link in its place (with a log
    // line); false when it cannot be opened. On POSIX the open itself refuses the link, so it
    // cannot be swapped in after a check.
    static bool openForReading(QFile& file);
    // Opens the file named by |file| for appending without buffering, created readable by the
    // user alone when missing, refusing a link in its place the same way.
    static bool openForAppending(QFile& file);
};
