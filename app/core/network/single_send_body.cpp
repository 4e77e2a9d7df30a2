/*
 * Presents a list of byte arrays as one read-only device of known size, finding its place among
 * the pieces from pos() at every read.
 */
#include "core/network/single_send_body.h"

#include <algorithm>
#include <cstring>

SingleSendBody::SingleSendBody(QByteArrayList pieces, QObject* parent)
    : QIODevice(parent), m_pieces(std::move(pieces)) {
    for (const QByteArray& piece : m_pieces)
        m_size += piece.size();
    open(QIODevice::ReadOnly);
}

bool SingleSendBody::seek(qint64 position) {
    // Forward only: going back would send bytes a second time.
    return position >= pos() && QIODevice::seek(position);
}

qint64 SingleSendBody::readData(char* data, qint64 maxSize) {
    qint64 copied = 0;
    // With pieces of 10 and 20 bytes, pos() 12 and maxSize 5, the first piece is passed over, skip
    // becomes 2 and five bytes of the second are copied.
    qint64 skip = pos();
    for (const QByteArray& piece : m_pieces) {
        if (copied == maxSize)
            break;
        if (skip >= piece.size()) {
            skip -= piece.size();
            continue;
        }
        const qint64 count = std::min(piece.size() - skip, maxSize - copied);
        std::memcpy(data + copied, piece.constData() + skip, static_cast<size_t>(count));
        copied += count;
        skip = 0;
    }
    return copied;
}

qint64 SingleSendBody::writeData(const char*, qint64) {
    return -1;
}
