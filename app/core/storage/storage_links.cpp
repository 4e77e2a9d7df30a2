#include "core/storage/storage_links.h"

#include "core/util/logger_util.h"

#include <QFileInfo>

bool StorageLinks::refused(const QString& path) {
    if (!QFileInfo(path).isSymLink())
        return false;
    LoggerUtil::logs(QStringLiteral("Not followed: %1 is a symbolic link").arg(path));
    return true;
}
