#pragma once

#include <QTcpSocket>

// A loopback port that refuses every connection for as long as this lives: bound, never
// listening and not shared, so no other socket can take it in the meantime.
class RefusingPort {
public:
    RefusingPort() { m_socket.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress); }

    quint16 number() const { return m_socket.localPort(); }

private:
    QTcpSocket m_socket;
};
