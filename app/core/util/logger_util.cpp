#include "core/util/logger_util.h"

#include "core/runtime/log_file_sink.h"

#include <cstdio>

void LoggerUtil::logs(const QString& message) {
    const QByteArray line = message.toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (LogFileSink* file = LogFileSink::current())
        file->write(message);
}

void LoggerUtil::flush() {
    if (LogFileSink* file = LogFileSink::current())
        file->flush();
}

void LoggerUtil::printException(const QString& error) {
    logs(QStringLiteral("Exception caught: ") + error);
}

void LoggerUtil::printException(const std::exception& error) {
    printException(QString::fromUtf8(error.what()));
}

void LoggerUtil::printException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        printException(caught);
    } catch (...) {
        printException(QStringLiteral("unknown exception"));
    }
}
