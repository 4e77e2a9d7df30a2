#include "core/network/single_send_body.h"

#include <cstring>

SingleSendBody::SingleSendBody(QByteArray bytes, QObject* parent)
    : QIODevice(parent), m_bytes(std::move(bytes)) {
    open(QIODevice::ReadOnly);
}

bool SingleSendBody::seek(qint64 position) {
    // Forward only: going back would send bytes a second time.
    return position >= pos() && QIODevice::seek(position);
}

qint64 SingleSendBody::readData(char* data, qint64 maxSize) {
    const qint64 count = qBound<qint64>(0, m_bytes.size() - pos(), maxSize);
    if (count > 0)
        std::memcpy(data, m_bytes.constData() + pos(), static_cast<size_t>(count));
    return count;
}

qint64 SingleSendBody::writeData(const char*, qint64) {
    return -1;
}
