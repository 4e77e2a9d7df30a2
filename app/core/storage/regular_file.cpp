#include "core/storage/regular_file.h"

#include "core/storage/storage_links.h"
#include "core/util/logger_util.h"

#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString kNotRegular = QStringLiteral("not a regular file");

void logRefusal(const QString& path, const QString& kind) {
    LoggerUtil::logs(QStringLiteral("Refused: %1 is %2").arg(path, kind));
}

#ifndef Q_OS_WIN
QString kindOf(mode_t mode) {
    if (S_ISFIFO(mode))
        return kNotRegular + QStringLiteral(" (a FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return kNotRegular + QStringLiteral(" (a device)");
    if (S_ISSOCK(mode))
        return kNotRegular + QStringLiteral(" (a socket)");
    if (S_ISDIR(mode))
        return kNotRegular + QStringLiteral(" (a folder)");
    return kNotRegular;
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}
#endif

} // namespace

RegularFile::RegularFile(const QString& path, Links links)
    : QFile(path), m_path(path), m_links(links) {}

void RegularFile::refuse(const QString& kind) {
    logRefusal(m_path, kind);
    setErrorString(kind);
}

#ifdef Q_OS_WIN

bool RegularFile::open(OpenMode mode) {
    if (m_links == Links::refuse && StorageLinks::refused(m_path))
        return false;
    if (!QFile::open(mode))
        return false;
    // A pipe, a console or a device: no file on a disk.
    if (!isSequential())
        return true;
    close();
    refuse(kNotRegular);
    return false;
}

bool RegularFile::refused(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return false;
    logRefusal(path, kNotRegular);
    return true;
}

#else

bool RegularFile::open(OpenMode mode) {
    // A file opened from a descriptor forgets its name; it is given again for the next open.
    if (fileName() != m_path)
        setFileName(m_path);
    const QByteArray name = encodeName(m_path);
    const bool refuseLinks = m_links == Links::refuse;
    // Looked at before it is opened: opening a device may already act on it.
    struct stat status {};
    if ((refuseLinks ? ::lstat(name.constData(), &status) : ::stat(name.constData(), &status)) ==
        0) {
        if (S_ISLNK(status.st_mode)) {
            StorageLinks::refused(m_path);
            setErrorString(QStringLiteral("a symbolic link"));
            return false;
        }
        if (!S_ISREG(status.st_mode)) {
            refuse(kindOf(status.st_mode));
            return false;
        }
    }
    const bool writing = mode.testFlag(WriteOnly);
    const int flags = (writing ? O_WRONLY | O_APPEND | O_CREAT : O_RDONLY) | O_NONBLOCK |
                      O_CLOEXEC | (refuseLinks ? O_NOFOLLOW : 0);
    const int descriptor = ::open(name.constData(), flags, 0666);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ELOOP && refuseLinks)
            StorageLinks::refused(m_path);
        // A FIFO without a reader or a socket, put in its place since the look.
        if (error == ENXIO)
            refuse(kNotRegular);
        else
            setErrorString(systemError(error));
        return false;
    }
    if (::fstat(descriptor, &status) != 0) {
        setErrorString(systemError(errno));
        ::close(descriptor);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        refuse(kindOf(status.st_mode));
        return false;
    }
    // Reads and writes of a regular file wait for the disk as they should.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    if (!QFile::open(descriptor, mode, AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    return true;
}

bool RegularFile::refused(const QString& path) {
    struct stat status {};
    if (::stat(encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return false;
    logRefusal(path, kindOf(status.st_mode));
    return true;
}

#endif
