#pragma once

#include <QByteArrayList>
#include <QIODevice>

// A request body that can be read once and never rewound. Qt 6.4 sends a request again by
// itself when the connection closes before the answer (QHttpNetworkConnectionChannel's
// reconnect attempts, taken for every method); before that it rewinds the body, and when the
// body refuses, the reply ends with ContentReSendError instead. Every request, a bodiless one
// included, is sent with such a body, so none reaches a server twice behind its caller's back.
// The body is read from its pieces as they are: a form's photograph is not copied into one
// block first.
class SingleSendBody : public QIODevice {
public:
    explicit SingleSendBody(QByteArrayList pieces, QObject* parent = nullptr);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    bool seek(qint64 position) override;
    bool reset() override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QByteArrayList m_pieces;
    qint64 m_size = 0;
};
