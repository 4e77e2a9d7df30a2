/*
 * Opens files for reading but refuses a path whose last part is a symbolic link, and logs the
 * refusal.
 */
#include "core/services/storage_links.h"

#include "core/util/logger_util.h"

#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

void logRefusal(const QString& path) {
    LoggerUtil::logs(QStringLiteral("Not followed: %1 is a symbolic link").arg(path));
}

} // namespace

bool StorageLinks::refused(const QString& path) {
    if (!QFileInfo(path).isSymLink())
        return false;
    logRefusal(path);
    return true;
}

bool StorageLinks::openForReading(QFile& file) {
#ifdef Q_OS_WIN
    return !refused(file.fileName()) && file.open(QIODevice::ReadOnly);
#else
    // O_NOFOLLOW makes the open itself fail with ELOOP on a link, so no separate check comes
    // before it.
    const int descriptor =
        ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ELOOP)
            logRefusal(file.fileName());
        return false;
    }
    // QFile takes over closing the descriptor only once this succeeds; until then it has to be
    // closed here.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    return true;
#endif
}
