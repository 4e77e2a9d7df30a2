/*
 * Checks what a run writes about itself in the log: how its arguments are shown, the lines it
 * begins with and the line it ends with. The arguments are compared as returned text; the other
 * tests open the process-wide log in a temporary folder, call RunLog and read the file back. An
 * ending counts once per process, so the order of the tests matters.
 */
#include "core/runtime/log_file_sink.h"
#include "core/runtime/run_log.h"
#include "core/util/logger_util.h"
#include "startup/package_info.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The lines of the log file without their time stamps.
QStringList textsOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // The split leaves an empty piece after the file's last newline, which is no line. A text
        // starts after the first space; in a line without one, indexOf gives -1 and mid(0) keeps
        // the line whole.
        if (!line.isEmpty())
            texts << QString::fromUtf8(line.mid(line.indexOf(' ') + 1));
    }
    return texts;
}

} // namespace

class TestRunLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void argumentsShowNoValueThatMayBeASecret_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << QStringList() << "none";
        QTest::newRow("the configuration file, both forms")
            << QStringList{"--config", "C:\\IT\\tavrel.ini", "--config=/etc/t.ini"}
            << "--config C:\\IT\\tavrel.ini --config=/etc/t.ini";
        QTest::newRow("flags") << QStringList{"--check", "-v"} << "--check -v";
        QTest::newRow("other values") << QStringList{"--password=s3cret", "--token", "s3cret", "x"}
                                      << "--password=<withheld> --token <withheld> <withheld>";
        // Only the argument right after --config may be shown. Here that is another flag, so
        // s3cret, two places on, stays withheld.
        QTest::newRow("a value after a flag")
            << QStringList{"--config", "--key", "s3cret"} << "--config --key <withheld>";
    }

    void argumentsShowNoValueThatMayBeASecret() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, shown);
        QCOMPARE(RunLog::describeArguments(arguments), shown);
    }

    // The first lines; a note first when the log before this run stops without its end line.
    void beginningNamesTheRunAndAnUnendedRunBefore_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("noted");
        QTest::newRow("no log yet") << QByteArray() << false;
        QTest::newRow("ended") << QByteArray("2027-01-04T10:00:00.000Z screen: HomeScreen\n"
                                             "2027-01-04T10:00:01.000Z run ended: closed\n")
                               << false;
        QTest::newRow("cut off") << QByteArray("2027-01-04T10:00:00.000Z run began: x\n"
                                               "2027-01-04T10:00:01.000Z upload of photograph\n")
                                 << true;
    }

    void beginningNamesTheRunAndAnUnendedRunBefore() {
        QFETCH(QByteArray, before);
        QFETCH(bool, noted);
        QTemporaryDir dir;
        // With nothing before, no file is made, so that the sink meets an empty folder. Otherwise
        // the old lines must be in place before the sink opens.
        if (!before.isEmpty()) {
            QFile file(dir.filePath("tavrel_app.log"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        LogFileSink::open(dir.path());
        RunLog::began({"--config", "/etc/t.ini"}, {"/etc/t.ini", "/home/u/t.ini"});
        LoggerUtil::flush();

        QStringList texts = textsOf(dir.filePath("tavrel_app.log"));
        // Skips the lines the test itself wrote, one for each newline: 2 in the "ended" and "cut
        // off" rows, 0 without a log.
        texts = texts.mid(before.count('\n'));
        const PackageInfo package = PackageInfo::fromPlatform();
        QStringList expected{"run began: tavrel_app " + package.version + "+" + package.buildNumber,
                             "run began: configuration files: /etc/t.ini, /home/u/t.ini",
                             "run began: arguments: --config /etc/t.ini"};
        if (noted)
            expected.prepend("run began: the run before ended without a word (crashed or killed)");
        QCOMPARE(texts, expected);
    }

    // Last, as a process ends once: the first way of ending stands.
    void theFirstEndingIsTheLastLine() {
        QTemporaryDir dir;
        LogFileSink::open(dir.path());
        RunLog::ended("closed during capture");
        // Must add nothing: the list below holds the first ending alone. There is no flush before
        // the reading, so ended itself has to bring its line to the file.
        RunLog::ended("closed");
        QCOMPARE(textsOf(dir.filePath("tavrel_app.log")),
                 QStringList{"run ended: closed during capture"});
    }
};

QTEST_GUILESS_MAIN(TestRunLog)
#include "test_run_log.moc"
