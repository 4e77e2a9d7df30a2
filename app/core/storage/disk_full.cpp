#include "core/storage/disk_full.h"

#include <QFileInfo>
#include <QStorageInfo>

std::string DiskFull::causeOf(const QString& path) {
    // The file may not exist yet: its folder is on the same file system.
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    return storage.isValid() && storage.bytesAvailable() == 0 ? ": disk full" : "";
}
