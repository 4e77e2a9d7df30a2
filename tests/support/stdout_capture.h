#pragma once

#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

// Everything written to standard output (or to the descriptor given, such as standard error)
// while it lives, read back on demand.
class StdoutCapture {
public:
    explicit StdoutCapture(int descriptor = STDOUT_FILENO) : m_descriptor(descriptor) {
        m_file.open();
        flush();
        m_saved = dup(m_descriptor);
        dup2(m_file.handle(), m_descriptor);
    }
    ~StdoutCapture() { restore(); }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // What was written so far; the capture goes on.
    QByteArray peek() {
        flush();
        m_file.seek(0);
        return m_file.readAll();
    }

    QByteArray text() {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    static void flush() {
        std::fflush(stdout);
        std::fflush(stderr);
    }

    void restore() {
        if (m_saved < 0)
            return;
        flush();
        dup2(m_saved, m_descriptor);
        close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_descriptor;
    int m_saved = -1;
};
