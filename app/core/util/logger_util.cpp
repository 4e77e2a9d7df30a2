/*
 * Turns each message into one escaped line and writes it to standard output, then to the installed
 * sink. The sink sits in an atomic pointer, so it can be swapped while other threads log; nothing
 * here deletes it. Exceptions are reduced to their text and go the same way.
 */
#include "core/util/logger_util.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

bool needsEscape(QChar character) {
    switch (character.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString escapeOf(QChar character) {
    switch (character.unicode()) {
    case '\r':
        return QStringLiteral("\\r");
    case '\n':
        return QStringLiteral("\\n");
    case '\t':
        return QStringLiteral("\\t");
    default:
        break;
    }
    if (character.unicode() <= 0xff)
        return QStringLiteral("\\x%1").arg(character.unicode(), 2, 16, QLatin1Char('0'));
    return QStringLiteral("\\u%1").arg(character.unicode(), 4, 16, QLatin1Char('0'));
}

std::atomic<LoggerUtil::Sink*> installed{nullptr};

} // namespace

void LoggerUtil::setSink(Sink* sink) {
    // The new sink is in place before the old one is flushed, so lines logged meanwhile already go
    // to the new one.
    if (Sink* previous = installed.exchange(sink))
        previous->flush();
}

LoggerUtil::Sink* LoggerUtil::sink() {
    return installed.load();
}

QString LoggerUtil::escaped(const QString& message) {
    if (std::none_of(message.begin(), message.end(), needsEscape))
        return message;
    QString line;
    line.reserve(message.size() + 16);
    for (const QChar character : message) {
        if (needsEscape(character))
            line += escapeOf(character);
        else
            line += character;
    }
    return line;
}

void LoggerUtil::logs(const QString& message) {
    const QString text = escaped(message);
    const QByteArray line = text.toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (Sink* file = installed.load())
        file->write(text);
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
        // Rethrowing is how the type behind the pointer is found; |error| must not be null.
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        printException(caught);
    } catch (...) {
        printException(QStringLiteral("unknown exception"));
    }
}
