#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A FIFO made where the program expects a file. Code that opens it the plain way waits for a
// peer; release() gives it one (both ends opened without waiting, the writer closed again), so
// a test of such code fails instead of hanging. The reading end stays open while this lives,
// so what was written meanwhile raises no SIGPIPE.
class FifoInPlace {
public:
    explicit FifoInPlace(const QString& path) : m_path(QFile::encodeName(path)) {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
    }
    ~FifoInPlace() {
        release();
        if (m_reader >= 0)
            ::close(m_reader);
    }
    FifoInPlace(const FifoInPlace&) = delete;
    FifoInPlace& operator=(const FifoInPlace&) = delete;

    bool made() const { return m_made; }

    void release() {
        if (m_reader < 0)
            m_reader = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
        const int writer = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }

private:
    QByteArray m_path;
    bool m_made = false;
    int m_reader = -1;
};
