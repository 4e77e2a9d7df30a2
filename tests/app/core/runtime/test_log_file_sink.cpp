#include "core/runtime/log_file_sink.h"
#include "stdout_capture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <thread>
#include <vector>

namespace {

QByteArrayList linesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The text of a line without its time stamp.
QByteArray textOf(const QByteArray& line) {
    return line.mid(line.indexOf(' ') + 1);
}

} // namespace

class TestLogFileSink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A link in the place of the log folder or file is not written through: the lines are
    // lost to the file, its target stays as it was, and a line says why.
    void linksAreNotFollowed_data() {
        QTest::addColumn<QString>("linked");
        QTest::newRow("the folder") << QString("logs");
        QTest::newRow("the file") << QString("logs/tavrel_app.log");
    }

    void linksAreNotFollowed() {
        QFETCH(QString, linked);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        QVERIFY(QDir(dir.path()).mkdir("logs"));
        QFile target(elsewhere.filePath(linked == "logs" ? "tavrel_app.log" : "target"));
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write("kept\n");
        target.close();
        const QString linkTarget =
            linked == "logs" ? elsewhere.path() : elsewhere.filePath("target");
        QVERIFY(QDir(dir.path()).rmdir(linked) || linked != "logs");
        QVERIFY(QFile::link(linkTarget, dir.filePath(linked)));

        StdoutCapture output;
        {
            LogFileSink sink(dir.filePath("logs"));
            sink.write("a line");
            sink.flush();
        }
        QVERIFY(output.text().contains("Not followed: " + dir.filePath(linked).toUtf8() +
                                       " is a symbolic link"));
        QCOMPARE(linesOf(target.fileName()), QByteArrayList{"kept"});
    }

    // Lines from several threads, each stamped, none torn or lost, each thread's in its order;
    // flush alone makes them readable.
    void linesFromEveryThreadArriveWholeAndStamped() {
        QTemporaryDir dir;
        LogFileSink sink(dir.filePath("logs"));
        QCOMPARE(sink.filePath(), dir.filePath("logs/tavrel_app.log"));
        std::vector<std::thread> writers;
        for (int thread = 0; thread < 4; ++thread)
            writers.emplace_back([&sink, thread] {
                for (int line = 0; line < 500; ++line)
                    sink.write(QStringLiteral("thread %1 line %2 ü").arg(thread).arg(line));
            });
        for (auto& writer : writers)
            writer.join();
        sink.flush();

        const QByteArrayList lines = linesOf(sink.filePath());
        QCOMPARE(lines.size(), 2000);
        const QRegularExpression stamp(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z thread \\d line "
                           "\\d+ ü$"));
        std::vector<int> next(4, 0);
        for (const QByteArray& line : lines) {
            QVERIFY2(stamp.match(QString::fromUtf8(line)).hasMatch(), line.constData());
            const QList<QByteArray> words = textOf(line).split(' ');
            const int thread = words[1].toInt();
            QCOMPARE(words[3].toInt(), next[thread]++);
        }
    }

    // A full file moves up one number; the oldest lines go, the newest stay in tavrel_app.log,
    // and no line is split between two files.
    void fullFilesRotateAndTheOldestIsDropped() {
        QTemporaryDir dir;
        constexpr qint64 maxBytes = 1000;
        {
            LogFileSink sink(dir.path(), maxBytes, 3);
            for (int line = 0; line < 400; ++line) {
                sink.write(QStringLiteral("line %1").arg(line, 4, 10, QLatin1Char('0')));
                if (line % 50 == 0)
                    sink.flush();
            }
        }
        QDir folder(dir.path());
        QCOMPARE(folder.entryList(QDir::Files, QDir::Name),
                 (QStringList{"tavrel_app.log", "tavrel_app.log.1", "tavrel_app.log.2"}));

        QByteArrayList kept;
        for (const char* name : {"tavrel_app.log.2", "tavrel_app.log.1", "tavrel_app.log"}) {
            QVERIFY(QFileInfo(folder.filePath(name)).size() <= maxBytes);
            kept += linesOf(folder.filePath(name));
        }
        QCOMPARE(textOf(kept.last()), QByteArray("line 0399"));
        QVERIFY(textOf(kept.first()) != "line 0000");
        // What is kept is one unbroken run up to the newest line.
        const int first = textOf(kept.first()).mid(5).toInt();
        for (int i = 0; i < kept.size(); ++i)
            QCOMPARE(textOf(kept[i]),
                     QStringLiteral("line %1").arg(first + i, 4, 10, QLatin1Char('0')).toUtf8());
        // The two older files were full when they moved.
        QVERIFY(QFileInfo(folder.filePath("tavrel_app.log.1")).size() > maxBytes - 40);

        // A later start appends to the file it finds.
        {
            LogFileSink sink(dir.path(), maxBytes, 3);
            sink.write(QStringLiteral("next start"));
        }
        QCOMPARE(textOf(linesOf(folder.filePath("tavrel_app.log")).last()),
                 QByteArray("next start"));
    }
};

QTEST_GUILESS_MAIN(TestLogFileSink)
#include "test_log_file_sink.moc"
