#include "core/storage/storage_folder_lock.h"

#include <QDir>
#include <QLockFile>

#include <map>
#include <memory>

bool StorageFolderLock::acquire(const QString& folder) {
    // Released when the process ends; a lock left behind by a kill is taken over next time.
    static std::map<QString, std::unique_ptr<QLockFile>> held;
    const QString path = QDir(folder).absoluteFilePath(kFileName);
    if (held.count(path))
        return true;
    auto lock = std::make_unique<QLockFile>(path);
    // Stale only when its program no longer runs, however long the holder has been running.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    held.emplace(path, std::move(lock));
    return true;
}
