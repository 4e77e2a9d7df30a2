/*
 * Answers one connection on a loopback port with chunked JSON whose "path" text runs on for the
 * requested number of megabytes. The constructor is already listening when it starts the thread,
 * so a client can connect as soon as it returns.
 */
#include "endless_capture_server.h"

#include <QBuffer>
#include <QImage>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool sendAll(int connection, const QByteArray& bytes) {
    for (qsizetype at = 0; at < bytes.size();) {
        // One send may take just part of the bytes, hence the loop. MSG_NOSIGNAL turns a client
        // that hung up into an error instead of a SIGPIPE that would end the test process.
        const auto sent = send(connection, bytes.constData() + at,
                               static_cast<size_t>(bytes.size() - at), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        at += sent;
    }
    return true;
}

} // namespace

EndlessCaptureServer::EndlessCaptureServer(QByteArray photoStart, int megabytes)
    : m_photoStart(std::move(photoStart)) {
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(m_listener, reinterpret_cast<sockaddr*>(&address), length);
    listen(m_listener, 1);
    // The address was bound with port 0, so the port the system chose has to be read back.
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this, megabytes] { serve(megabytes); });
}

EndlessCaptureServer::~EndlessCaptureServer() {
    // Wakes the thread if it still waits in accept; otherwise join would not return.
    shutdown(m_listener, SHUT_RDWR);
    m_thread.join();
    close(m_listener);
}

QUrl EndlessCaptureServer::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/CaptureImage").arg(m_port));
}

// Leaves off at least the last two bytes, the JPEG end marker, so the picture stays unfinished: of
// 1000 bytes, 998 / 3 * 3 = 996 remain.
QByteArray EndlessCaptureServer::jpegStart() {
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    // Whole groups of three bytes: the Base64 text needs no padding and goes on.
    return jpeg.first((jpeg.size() - 2) / 3 * 3).toBase64();
}

void EndlessCaptureServer::serve(int megabytes) {
    const int connection = accept(m_listener, nullptr, nullptr);
    if (connection < 0)
        return;
    char request[4096];
    [[maybe_unused]] const auto received = recv(connection, request, sizeof request, 0);
    const QByteArray chunk(1024 * 1024, 'A');
    const QByteArray opening = "{\"path\":\"" + m_photoStart;
    QByteArray out = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                     "Transfer-Encoding: chunked\r\n\r\n" +
                     QByteArray::number(opening.size(), 16) + "\r\n" + opening + "\r\n";
    for (int piece = 0; piece < megabytes; ++piece) {
        out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        if (!sendAll(connection, out))
            break;
        // Counts headers and chunk framing as well as the text.
        m_sent += out.size();
        out.clear();
    }
    // A chunk of two bytes closes the JSON, and the empty chunk ends the body.
    sendAll(connection, "2\r\n\"}\r\n0\r\n\r\n");
    close(connection);
}
