#pragma once

#include <QString>

// Files of the storage folder are never reached through a symbolic link: a link put in their
// place would have the program read, overwrite or change the permissions of its target.
// RegularFile opens them refusing a link the same way.
class StorageLinks {
public:
    // True, with a log line, when |path| is a symbolic link.
    static bool refused(const QString& path);
};
