#pragma once

#include "core/storage/regular_file.h"
#include "core/util/logger_util.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// The log's copy on disk: every line stamped with the time (UTC) and appended to
// tavrel_app.log in one folder by a thread of its own, so the GUI thread never waits for the
// disk. A file that reaches its size limit becomes tavrel_app.log.1 (the older ones move up one
// number, the oldest is dropped). Lines reach the operating system as soon as the thread runs;
// flush() writes what is still queued on the caller's thread, for the exit and the fatal-error
// path.
class LogFileSink : public LoggerUtil::Sink {
public:
    static constexpr qint64 kMaxFileBytes = 2 * 1024 * 1024;
    static constexpr int kKeptFiles = 4;

    explicit LogFileSink(const QString& folder, qint64 maxFileBytes = kMaxFileBytes,
                         int keptFiles = kKeptFiles);
    ~LogFileSink() override;
    LogFileSink(const LogFileSink&) = delete;
    LogFileSink& operator=(const LogFileSink&) = delete;

    QString filePath() const;
    void write(const QString& line) override;
    // Returns once every line written so far is in the file.
    void flush() override;

    // The process's sink, installed in LoggerUtil; opened once the storage folder is known. It is
    // never destroyed: joining its thread while the process ends can hang on Windows, so the
    // exit flushes it instead.
    static void open(const QString& folder);
    static LogFileSink* current();

private:
    void run();
    // Both with m_fileMutex held.
    void writeQueued();
    void rotate();

    const QString m_path;
    const qint64 m_maxFileBytes;
    const int m_keptFiles;

    std::mutex m_queueMutex;
    std::condition_variable m_queued;
    QByteArray m_queue;
    bool m_stopping = false;

    std::mutex m_fileMutex;
    RegularFile m_file;

    std::thread m_thread;
};
