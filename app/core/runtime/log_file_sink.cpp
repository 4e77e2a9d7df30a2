#include "core/runtime/log_file_sink.h"

#include "core/storage/regular_file.h"
#include "core/storage/storage_links.h"

#include <QDateTime>
#include <QDir>

namespace {

constexpr QIODevice::OpenMode kAppending =
    QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered;

QString numbered(const QString& path, int number) {
    return number == 0 ? path : path + QLatin1Char('.') + QString::number(number);
}

} // namespace

LogFileSink::LogFileSink(const QString& folder, qint64 maxFileBytes, int keptFiles)
    : m_path(QDir(folder).filePath(QStringLiteral("tavrel_app.log"))), m_maxFileBytes(maxFileBytes),
      m_keptFiles(keptFiles), m_file(m_path, RegularFile::Links::refuse) {
    // A link in the place of the folder or the file would have the log written to its target,
    // a FIFO would hold the start: the lines then only go to standard output.
    if (!StorageLinks::refused(folder) && QDir().mkpath(folder) && m_file.open(kAppending) &&
        m_file.size() >= m_maxFileBytes)
        rotate();
    m_thread = std::thread([this] { run(); });
}

LogFileSink::~LogFileSink() {
    {
        const std::lock_guard lock(m_queueMutex);
        m_stopping = true;
    }
    m_queued.notify_one();
    m_thread.join();
    flush();
}

QString LogFileSink::filePath() const {
    return m_path;
}

void LogFileSink::write(const QString& line) {
    const QByteArray stamped =
        QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() + ' ' + line.toUtf8() +
        '\n';
    {
        const std::lock_guard lock(m_queueMutex);
        m_queue += stamped;
    }
    m_queued.notify_one();
}

void LogFileSink::flush() {
    const std::lock_guard lock(m_fileMutex);
    writeQueued();
}

void LogFileSink::run() {
    for (;;) {
        {
            std::unique_lock lock(m_queueMutex);
            m_queued.wait(lock, [this] { return m_stopping || !m_queue.isEmpty(); });
            if (m_stopping)
                return;
        }
        flush();
    }
}

void LogFileSink::writeQueued() {
    QByteArray pending;
    {
        const std::lock_guard lock(m_queueMutex);
        pending.swap(m_queue);
    }
    qsizetype start = 0;
    bool rotatedForThisLine = false;
    while (start < pending.size() && m_file.isOpen()) {
        // Whole lines only, so a file ends where a line does.
        qsizetype end = pending.size();
        const qint64 room = m_maxFileBytes - m_file.size();
        if (end - start > room) {
            const qsizetype lastFit = room > 0 ? pending.lastIndexOf('\n', start + room - 1) : -1;
            if (lastFit >= start) {
                end = lastFit + 1;
            } else if (m_file.size() > 0 && !rotatedForThisLine) {
                // A file that cannot move (Windows: another program holds it open) keeps
                // growing rather than losing lines.
                rotate();
                rotatedForThisLine = true;
                continue;
            } else {
                end = pending.indexOf('\n', start) + 1;
            }
        }
        m_file.write(pending.constData() + start, end - start);
        start = end;
        rotatedForThisLine = false;
        if (m_file.size() >= m_maxFileBytes)
            rotate();
    }
}

void LogFileSink::rotate() {
    // Windows renames no open file.
    m_file.close();
    QFile::remove(numbered(m_path, m_keptFiles - 1));
    for (int number = m_keptFiles - 2; number >= 0; --number)
        QFile::rename(numbered(m_path, number), numbered(m_path, number + 1));
    m_file.open(kAppending);
}

void LogFileSink::open(const QString& folder) {
    LoggerUtil::setSink(new LogFileSink(folder));
}

LogFileSink* LogFileSink::current() {
    return dynamic_cast<LogFileSink*>(LoggerUtil::sink());
}
