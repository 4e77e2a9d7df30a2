#include "core/util/logger_util.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<LoggerUtil::Sink*> installed{nullptr};

} // namespace

void LoggerUtil::setSink(Sink* sink) {
    if (Sink* previous = installed.exchange(sink))
        previous->flush();
}

LoggerUtil::Sink* LoggerUtil::sink() {
    return installed.load();
}

void LoggerUtil::logs(const QString& message) {
    const QByteArray line = message.toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (Sink* file = installed.load())
        file->write(message);
}

void LoggerUtil::flush() {
    if (Sink* file = installed.load())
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
