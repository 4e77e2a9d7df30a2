/*
 * Sends texts through LoggerUtil::logs and compares the bytes that arrive on standard output and
 * in the log file. The sink is opened once in a temporary directory and shared by the rows, so
 * each run looks only at what it appended itself.
 */
#include "core/runtime/log_file_sink.h"
#include "core/util/logger_util.h"
#include "stdout_capture.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>

// A logged text stays one line on standard output and in the file, whatever it holds: no
// text can begin a line that looks like one of the program's, or drive the terminal.
class TestLoggerUtil : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // The sink has to be open before the first row, which asks LogFileSink::current() for its
        // path.
        QVERIFY(m_dir.isValid());
        LogFileSink::open(m_dir.path());
    }

    void controlCharactersAreWrittenEscaped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << QString("brand Nordwerk") << QByteArray("brand Nordwerk");
        QTest::newRow("CR LF forging a line")
            << QString("x\r\n2027-01-04T08:00:00.000Z request failed: upload")
            << QByteArray("x\\r\\n2027-01-04T08:00:00.000Z request failed: upload");
        QTest::newRow("terminal escape")
            << QString("\x1b[2J\x1b]0;title\x07") << QByteArray("\\x1b[2J\\x1b]0;title\\x07");
        // NUL is appended as a QChar because a C string literal would end at it.
        QTest::newRow("tab, NUL and DEL")
            << QString("a\tb") + QChar(0) + QChar(0x7f) << QByteArray("a\\tb\\x00\\x7f");
        QTest::newRow("C1 control") << QString(QChar(0x9b)) + "2J" << QByteArray("\\x9b2J");
        QTest::newRow("line and paragraph separators")
            << QString(QChar(0x2028)) + "x" + QChar(0x2029) << QByteArray("\\u2028x\\u2029");
        // A backslash already in the text is not doubled; only the characters of the rows above
        // turn into escapes.
        QTest::newRow("other text kept")
            << QString("Größe \\ 2 €") << QString("Größe \\ 2 €").toUtf8();
    }

    void controlCharactersAreWrittenEscaped() {
        QFETCH(QString, text);
        QFETCH(QByteArray, line);
        QFile file(LogFileSink::current()->filePath());
        // Earlier rows have written to the same file, so its size marks where this row's output
        // starts.
        const qint64 before = file.size();
        StdoutCapture output;
        LoggerUtil::logs(text);
        QCOMPARE(output.text(), line + '\n');
        // The file is read through a second handle, so the sink must have written out its line
        // first.
        LogFileSink::current()->flush();
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray added = file.readAll().mid(before);
        QCOMPARE(added.count('\n'), 1);
        // The file puts a prefix before the text. Cutting at the first space removes it and keeps
        // the spaces of the text itself.
        QCOMPARE(added.mid(added.indexOf(' ') + 1), line + '\n');
    }

private:
    QTemporaryDir m_dir;
};

TAVREL_TEST_MAIN(TestLoggerUtil)
#include "test_logger_util.moc"
