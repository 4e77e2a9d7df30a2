#pragma once

#include <QByteArray>
#include <QUrl>

#include <atomic>
#include <thread>

// A capture service of our own on loopback: one connection, answered with a chunked body of
// |megabytes| MB that opens a record with |photoStart| as the start of "path" and then is
// nothing but valid Base64, until the client goes. A bound on the answer must stop it.
class EndlessCaptureServer {
public:
    EndlessCaptureServer(QByteArray photoStart, int megabytes);
    ~EndlessCaptureServer();
    EndlessCaptureServer(const EndlessCaptureServer&) = delete;
    EndlessCaptureServer& operator=(const EndlessCaptureServer&) = delete;

    QUrl url() const;
    qint64 bytesSent() const { return m_sent; }

    // The Base64 text of a small JPEG without its end, to start "path" with: a decoder reading
    // it goes on waiting for the rest.
    static QByteArray jpegStart();

private:
    void serve(int megabytes);

    QByteArray m_photoStart;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<qint64> m_sent{0};
    std::thread m_thread;
};
