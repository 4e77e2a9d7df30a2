#include "core/capture/photo_byte_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr qsizetype kLargeBytes = 1024 * 1024;

// Every page touched the first time costs a fault, which on a virtual machine costs more than
// writing it; a photograph's aligned middle may be backed by huge pages where the system
// allows them.
void adviseHugePages([[maybe_unused]] QByteArray& room) {
#ifdef Q_OS_LINUX
    constexpr std::uintptr_t kHugePage = 2 << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(room.data());
    const std::uintptr_t from = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t to =
        (begin + static_cast<std::uintptr_t>(room.capacity())) & ~(kHugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

} // namespace

void PhotoByteStream::restart(qsizetype expectedBytes) {
    QByteArray room;
    if (expectedBytes > 0) {
        room.reserve(expectedBytes);
        adviseHugePages(room);
    }
    {
        const std::lock_guard lock(m_mutex);
        m_bytes = std::move(room);
        ++m_number;
        m_present = true;
    }
    m_changed.notify_all();
}

void PhotoByteStream::append(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (m_present)
            m_bytes.append(bytes);
    }
    m_changed.notify_all();
}

void PhotoByteStream::discard() {
    QByteArray dropped;
    {
        const std::lock_guard lock(m_mutex);
        dropped = std::exchange(m_bytes, QByteArray());
        if (m_present)
            ++m_number;
        m_present = false;
    }
    m_changed.notify_all();
    const bool large = dropped.capacity() >= kLargeBytes;
    dropped = QByteArray();
#ifdef __GLIBC__
    // A photograph grown piece by piece lies partly in the heap, below blocks still in use; a
    // refused one gives its pages back at once rather than when the heap's top is free.
    if (large)
        malloc_trim(0);
#else
    Q_UNUSED(large);
#endif
}

void PhotoByteStream::close() {
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
}

std::uint64_t PhotoByteStream::awaitStart() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_present || m_closed; });
    return m_present ? m_number : 0;
}

qint64 PhotoByteStream::read(std::uint64_t number, qint64 position, char* data, qint64 max) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] {
        return m_number != number || !m_present || m_bytes.size() > position || m_closed;
    });
    if (m_number != number || !m_present)
        return -1;
    const qint64 count = std::min<qint64>(max, m_bytes.size() - position);
    if (count <= 0)
        return 0;
    std::memcpy(data, m_bytes.constData() + position, static_cast<std::size_t>(count));
    return count;
}

QByteArray PhotoByteStream::take() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_bytes, QByteArray());
}

std::uint64_t PhotoByteStream::number() const {
    const std::lock_guard lock(m_mutex);
    return m_present ? m_number : 0;
}
