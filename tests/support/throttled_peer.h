#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

// A peer on loopback that takes a request's bytes at a pace of its own, a slow link's: |bytes|
// every |everyMs|, none at all for 0. It answers 200 once the whole request is in, as many
// bytes as announced. Its socket holds no more than it was given, so the sender meets the pace.
class ThrottledPeer : public QTcpServer {
public:
    ThrottledPeer(qint64 bytes, int everyMs);

    QString url() const;
    // The request's body, once it was taken whole.
    qint64 bodyBytes() const { return m_bodyBytes; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void take();

    qint64 m_bytes;
    QTimer m_pace;
    QTcpSocket* m_socket = nullptr;
    QByteArray m_received;
    qint64 m_bodyBytes = 0;
};
