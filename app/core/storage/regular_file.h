#pragma once

#include <QFile>
#include <QString>

// A file the program opens must be a regular file. A FIFO in the place of one would have the
// open or the first read wait for a writer that never comes (the start hangs without a window),
// and a device or a socket is no place for settings, keys or the log: anything but a regular
// file is refused with a log line, and looked at without waiting for it. On POSIX the type is
// checked before the open, the open itself does not wait and the opened file is checked again,
// so nothing swapped in between is used; on Windows a pipe or a device opens at once and is
// then refused.
class RegularFile : public QFile {
public:
    // Whether a symbolic link in the file's place is followed or refused (with its own log line).
    enum class Links { follow, refuse };

    explicit RegularFile(const QString& path, Links links = Links::follow);

    // ReadOnly, or WriteOnly | Append (with Unbuffered or not): created when missing. When it
    // fails, errorString() says why ("not a regular file (a FIFO)" for a refused one).
    bool open(OpenMode mode) override;

    // True, with the log line, when |path| names something other than a regular file, a link
    // to one followed; a missing path is not refused. For files another class opens (QSettings).
    static bool refused(const QString& path);

private:
    void refuse(const QString& kind);

    const QString m_path;
    const Links m_links;
};
