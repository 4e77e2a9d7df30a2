#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <condition_variable>
#include <cstdint>
#include <mutex>

// The bytes of a photograph while they arrive, shared between the thread that decodes the
// answer's Base64 text and the thread that decodes the JPEG from them at the same time. The
// bytes are held once: the reading side copies out what it asks for.
class PhotoByteStream {
public:
    // A photograph starts: whatever came before is dropped (an answer may name "path" twice).
    // Room for |expectedBytes| is made at once, when they are known.
    void restart(qsizetype expectedBytes = 0);
    void append(QByteArrayView bytes);
    // There is no photograph (the text is not Base64, "path" is not text): its bytes go.
    void discard();
    // Nothing more comes; a reader waiting is woken.
    void close();

    // Waits until a photograph has started or the stream is closed: its number, 0 for none.
    std::uint64_t awaitStart();
    // Copies up to |max| bytes from |position| of photograph |number|, waiting for them: the
    // count, 0 at the end, -1 once that photograph was restarted or discarded.
    qint64 read(std::uint64_t number, qint64 position, char* data, qint64 max);

    // Once closed: the last photograph's bytes and its number (0 when there is none).
    QByteArray take();
    std::uint64_t number() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QByteArray m_bytes;
    std::uint64_t m_number = 0;
    bool m_present = false;
    bool m_closed = false;
};
