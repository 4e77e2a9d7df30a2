/*
 * Marks where a run begins and ends in the log, and tells from the log's last line whether the run
 * before ended properly. began must run after the file sink is opened and before this run logs
 * anything else, or the line it reads would be this run's own. Without a file sink that check is
 * skipped.
 */
#include "core/runtime/run_log.h"

#include "core/runtime/log_file_sink.h"
#include "core/util/logger_util.h"
#include "startup/package_info.h"

#include <QFile>

#include <atomic>

namespace {

const QString kBegan = QStringLiteral("run began: ");
const QString kEnded = QStringLiteral("run ended: ");
// The options whose value is a path or a word, never a secret.
const QStringList kShownOptions{QStringLiteral("--config")};

std::atomic_bool g_ended{false};

// The last line of the log file, before this run writes to it.
QString lastLine(const QString& path) {
    constexpr qint64 kTail = 4096;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reads at most the last 4096 bytes; a shorter file is read from its start.
    file.seek(std::max<qint64>(0, file.size() - kTail));
    const QByteArray tail = file.readAll().trimmed();
    // For a single line lastIndexOf gives -1, so the text is taken from 0, the whole line.
    return QString::fromUtf8(tail.mid(tail.lastIndexOf('\n') + 1));
}

} // namespace

void RunLog::began(const QStringList& arguments, const QStringList& configurationFiles) {
    if (LogFileSink* sink = LogFileSink::current()) {
        const QString previous = lastLine(sink->filePath());
        // An empty result, as from a new, unreadable or just rotated file, says nothing about the
        // run before.
        if (!previous.isEmpty() && !endedByItsRun(previous))
            LoggerUtil::logs(kBegan + "the run before ended without a word (crashed or killed)");
    }
    const PackageInfo package = PackageInfo::fromPlatform();
    LoggerUtil::logs(kBegan + "tavrel_app " + package.version + "+" + package.buildNumber);
    LoggerUtil::logs(kBegan + "configuration files: " +
                     (configurationFiles.isEmpty()
                          ? QStringLiteral("none")
                          : configurationFiles.join(QStringLiteral(", "))));
    LoggerUtil::logs(kBegan + "arguments: " + describeArguments(arguments));
}

void RunLog::ended(const QString& how) {
    // Tests and sets in one step, so two threads cannot both write the line.
    if (g_ended.exchange(true))
        return;
    LoggerUtil::logs(kEnded + how);
    LoggerUtil::flush();
}

QString RunLog::describeArguments(const QStringList& arguments) {
    if (arguments.isEmpty())
        return QStringLiteral("none");
    QStringList shown;
    bool valueShown = false;
    for (const QString& argument : arguments) {
        const bool option = argument.startsWith(QLatin1Char('-'));
        const QString name = argument.section(QLatin1Char('='), 0, 0);
        // For "--config a.json --token=abc notes.txt" the first two words are shown, "--token"
        // keeps its name but not its value, and "notes.txt" is withheld.
        if (option && argument.contains(QLatin1Char('=')) && !kShownOptions.contains(name))
            shown << name + QStringLiteral("=<withheld>");
        else if (option || valueShown)
            shown << argument;
        else
            shown << QStringLiteral("<withheld>");
        // Compares the whole argument: "--config" lets the next word show, while "--config=a.json"
        // already holds its value and does not.
        valueShown = option && kShownOptions.contains(argument);
    }
    return shown.join(QLatin1Char(' '));
}

bool RunLog::endedByItsRun(const QString& lastLine) {
    // Lines in the file carry a time stamp, so the marker follows a space; a line without a stamp
    // starts with it.
    return lastLine.contains(QLatin1Char(' ') + kEnded) || lastLine.startsWith(kEnded);
}
