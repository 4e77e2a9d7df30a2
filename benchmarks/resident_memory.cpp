/*
 * Pins glibc's allocator thresholds and reads resident sizes in bytes out of the kernel's text
 * report, throwing when the report cannot be read.
 */
#include "resident_memory.h"

#include <QFile>

#include <malloc.h>
#include <stdexcept>

namespace {

qint64 statusField(const QByteArray& name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        throw std::runtime_error("/proc/self/status cannot be read");
    // The colon keeps a longer field name from matching; "VmRSS:  2048 kB" yields 2048 * 1024 =
    // 2097152 bytes.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
    throw std::runtime_error("/proc/self/status has no " + name.toStdString());
}

} // namespace

void ResidentMemory::fixAllocatorThresholds() {
    // Setting a threshold explicitly also stops glibc from raising it by itself later.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    malloc_trim(0);
}

void ResidentMemory::resetPeak() {
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        throw std::runtime_error("the resident peak cannot be reset");
}

qint64 ResidentMemory::current() {
    return statusField("VmRSS");
}

qint64 ResidentMemory::peak() {
    return statusField("VmHWM");
}
