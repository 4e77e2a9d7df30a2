#include "core/storage/storage_links.h"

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

#ifndef Q_OS_WIN
// The open itself refuses a link, so none can be swapped in after a check.
bool openRefusingLinks(QFile& file, int flags, QIODevice::OpenMode mode) {
    const int descriptor = ::open(QFile::encodeName(file.fileName()).constData(),
                                  flags | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        if (errno == ELOOP)
            logRefusal(file.fileName());
        return false;
    }
    if (!file.open(descriptor, mode, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    return true;
}
#endif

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
    return openRefusingLinks(file, O_RDONLY, QIODevice::ReadOnly);
#endif
}

bool StorageLinks::openForAppending(QFile& file) {
    constexpr QIODevice::OpenMode kMode =
        QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered;
#ifdef Q_OS_WIN
    return !refused(file.fileName()) && file.open(kMode);
#else
    return openRefusingLinks(file, O_WRONLY | O_APPEND | O_CREAT, kMode);
#endif
}
