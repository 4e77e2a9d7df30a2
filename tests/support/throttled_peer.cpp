/*
 * Accepts an upload and reads it at a fixed pace, so that the sender is held back by a slow peer.
 * A timer calls take, which reads up to m_bytes at each tick and answers 200 once the head and the
 * announced body are in.
 */
#include "throttled_peer.h"

#include <QTcpSocket>

#include <algorithm>

ThrottledPeer::ThrottledPeer(qint64 bytes, int everyMs) : m_bytes(bytes) {
    m_pace.setInterval(everyMs);
    connect(&m_pace, &QTimer::timeout, this, &ThrottledPeer::take);
    listen(QHostAddress::LocalHost, 0);
}

QString ThrottledPeer::url() const {
    return QStringLiteral("http://127.0.0.1:%1/upload").arg(serverPort());
}

void ThrottledPeer::incomingConnection(qintptr descriptor) {
    m_socket = new QTcpSocket(this);
    m_socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 64 * 1024);
    m_socket->setSocketDescriptor(descriptor);
    // Zero would mean an unlimited buffer, hence at least 1. With no bytes per tick the timer
    // stays off and nothing is ever taken.
    m_socket->setReadBufferSize(std::max<qint64>(m_bytes, 1));
    if (m_bytes > 0)
        m_pace.start();
}

void ThrottledPeer::take() {
    m_received += m_socket->read(m_bytes);
    const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    // 16 is the length of "Content-Length: ", so lengthAt is the first digit. The name must be
    // spelled exactly so.
    const qsizetype lengthAt = m_received.indexOf("Content-Length: ") + 16;
    const qint64 length =
        m_received.mid(lengthAt, m_received.indexOf("\r\n", lengthAt) - lengthAt).toLongLong();
    if (m_received.size() < headEnd + 4 + length)
        return;
    m_pace.stop();
    m_bodyBytes = m_received.size() - headEnd - 4;
    m_received.clear();
    m_socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    m_socket->disconnectFromHost();
}
