#pragma once

#include <QString>

// One program per storage folder: two would write over each other's preferences, key file
// and log. The program holds a lock file in the folder while it runs; a lock file left by a
// program that ended without removing it (killed, crashed) is taken over.
class StorageFolderLock {
public:
    static inline const QString kFileName = QStringLiteral("tavrel_app.lock");

    // True when this process holds the folder's lock from now on (or held it already); false
    // when another program holds it. The folder must exist.
    static bool acquire(const QString& folder);
};
