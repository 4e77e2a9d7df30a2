/*
 * Puts a FIFO where a log, key, preferences, configuration or CA file is expected, and checks that
 * each use ends by itself with the right outcome and a line in the log. uses() maps a row's name
 * to a function that takes a folder and returns what happened as text, so one test body serves all
 * rows. That function runs on a worker thread while the test waits for it with a time limit. A
 * second test damages the preferences file and checks that the store starts without the old
 * values, takes new ones and keeps the old bytes under another name.
 */
#include "core/network/tls_configuration.h"
#include "core/runtime/log_file_sink.h"
#include "core/storage/data_key_store.h"
#include "core/storage/preferences_store.h"
#include "fifo_in_place.h"
#include "startup/configuration.h"
#include "stdout_capture.h"

#include <QCoroTask>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

#include <functional>
#include <map>

namespace {

// Uses the file |name| of |folder| as the program does and says how that went.
using Use = std::function<QString(const QString& folder)>;

// The first problem the configuration names.
QString configurationProblem(const QStringList& arguments) {
    // Both ways out give a text, so a configuration that loads against expectation shows up as
    // "loaded" in the failed comparison.
    try {
        Configuration::load(arguments, {});
        return QStringLiteral("loaded");
    } catch (const ConfigurationError& error) {
        return QString::fromUtf8(error.what());
    }
}

// Built on the first call, which C++ guards against several threads at once, and only read after
// that; the calls come from worker threads. The keys must match the "use" column, since at()
// throws on an unknown one.
const std::map<QString, Use>& uses() {
    static const std::map<QString, Use> table{
        {"log file",
         [](const QString& folder) {
             // The outcome is fixed: this row shows that write and flush return, and the captured
             // output shows the refusal.
             LogFileSink sink(folder);
             sink.write(QStringLiteral("a line"));
             sink.flush();
             return QStringLiteral("written");
         }},
        {"data key",
         [](const QString& folder) {
             DataKeyStore keys(folder);
             // Stays "read" unless the load throws.
             QString outcome = QStringLiteral("read");
             // Caught inside: QCoro::waitFor never returns from a task that throws.
             QCoro::waitFor([&]() -> QCoro::Task<> {
                 // The coroutine works on locals by reference. That holds because waitFor returns
                 // only when the task is done, and the lambda itself lives until the end of that
                 // statement.
                 try {
                     co_await keys.load();
                 } catch (const PreferencesError& error) {
                     outcome = QString::fromUtf8(error.what());
                 }
             }());
             return outcome;
         }},
        {"preferences",
         [](const QString& folder) {
             PreferencesStore store(QDir(folder).filePath("preferences.ini"));
             store.setValue("kept", 1);
             // Read through a second store, so the value has to come from the file and not from
             // the first object's memory.
             return PreferencesStore(store.filePath()).value("kept").toInt() == 1
                        ? QStringLiteral("written")
                        : QStringLiteral("lost");
         }},
        {"configuration file",
         [](const QString& folder) {
             // Only the first line is compared; section 0 to 0 turns "a\nb" into "a" and leaves a
             // text without a line break whole.
             return configurationProblem({"--config", QDir(folder).filePath("app.ini")})
                 .section(QLatin1Char('\n'), 0, 0);
         }},
        {"extra CA file",
         [](const QString& folder) {
             try {
                 TlsConfiguration::withExtraCaFile(QDir(folder).filePath("ca.pem"));
                 return QStringLiteral("read");
             } catch (const TlsConfigurationError& error) {
                 return QString::fromUtf8(error.what());
             }
         }},
    };
    return table;
}

} // namespace

// Every file the program opens, with a FIFO in its place: the program neither waits on it nor
// uses it, and the log names it.
class TestFilesInPlace : public QObject {
    Q_OBJECT

public:
    // The environment is changed here because no test has started a worker thread yet that could
    // be reading it.
    TestFilesInPlace() {
        // No session bus at all, not even one to try: the data key is the key file, and the
        // bus is not asked from the worker thread.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        // Without the address variable, a D-Bus library may still try a socket in this folder, so
        // it is pointed at one that does not exist.
        qputenv("XDG_RUNTIME_DIR", "/nonexistent");
    }

private slots:
    void aFifoIsRefusedWithoutWaiting_data() {
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("file");
        // %1 stands for the full path, which is known only once the test has made its folder.
        QTest::addColumn<QString>("outcome");
        // The lines then only go to standard output.
        QTest::newRow("log file") << "log file"
                                  << "tavrel_app.log"
                                  << "written";
        QTest::newRow("data key") << "data key"
                                  << "data_key"
                                  << "cannot read the data key file";
        // Moved aside, and a new file takes the writes.
        QTest::newRow("preferences") << "preferences"
                                     << "preferences.ini"
                                     << "written";
        QTest::newRow("configuration file")
            << "configuration file"
            << "app.ini"
            << "cannot read the configuration file %1: not a regular file (a FIFO)";
        QTest::newRow("extra CA file") << "extra CA file"
                                       << "ca.pem"
                                       << "cannot read the CA file %1: not a regular file (a FIFO)";
    }

    void aFifoIsRefusedWithoutWaiting() {
        QFETCH(QString, use);
        QFETCH(QString, file);
        QFETCH(QString, outcome);
        QTemporaryDir folder;
        // The name has to be the one the use opens inside the folder, or the FIFO would never be
        // met.
        const QString path = folder.filePath(file);
        FifoInPlace fifo(path);
        QVERIFY(fifo.made());

        StdoutCapture log;
        // The worker gets its own copies of the name and the path, so it shares no locals with the
        // test.
        QFuture<QString> result =
            QtConcurrent::run([use, folder = folder.path()] { return uses().at(use)(folder); });
        // On a timeout the check below returns from the function. The guard then frees a waiting
        // open and joins the worker, and being declared last it does so before the log, the FIFO
        // and the folder are destroyed.
        auto settle = qScopeGuard([&] {
            fifo.release();
            result.waitForFinished();
        });
        QTRY_VERIFY2(result.isFinished(), "the program waited on the FIFO");
        // replace() changes the string it is called on, hence the copy. Outcomes without %1 pass
        // through unchanged.
        QCOMPARE(result.result(), QString(outcome).replace("%1", path));
        QVERIFY2(
            log.text().contains(("Refused: " + path + " is not a regular file (a FIFO)").toUtf8()),
            qPrintable(log.peek()));
    }

    // The file that could not be used is kept for whoever looks into it.
    void unusablePreferencesAreKeptAside_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");
        // 4096 bytes are 16 rounds of the values 0 to 255, so NUL bytes and line breaks are among
        // them.
        QByteArray everyByte;
        for (int i = 0; i < 4096; ++i)
            everyByte += static_cast<char>(i % 256);
        QTest::newRow("every byte") << everyByte << "not INI text";
        // Partly readable still: what can be read of it is not taken for the settings.
        QTest::newRow("a section never closed")
            << QByteArray("[General\nlogin=true\n") << "not INI text";
        QTest::newRow("not UTF-8")
            << QByteArray("\xff\xfe[General]\nlogin=true\n") << "not INI text";
    }

    void unusablePreferencesAreKeptAside() {
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        QTemporaryDir folder;
        const QString path = folder.filePath("preferences.ini");
        {
            // The block closes the file, so the content is on disk before the store opens it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }

        StdoutCapture log;
        PreferencesStore store(path);
        // Two of the rows contain login=true, which must not survive from the damaged file.
        QVERIFY(!store.contains("login"));
        store.setValue("login", true);
        QCOMPARE(PreferencesStore(path).value("login").toBool(), true);

        const QStringList aside =
            QDir(folder.path()).entryList({"preferences.ini.unreadable-*"}, QDir::Files);
        // Exactly one, although two stores have opened the path: the second found the new,
        // readable file and moved nothing.
        QCOMPARE(aside.size(), 1);
        QVERIFY2(QRegularExpression("^preferences\\.ini\\.unreadable-\\d{8}T\\d{6}Z$")
                     .match(aside.first())
                     .hasMatch(),
                 qPrintable(aside.first()));
        QFile kept(folder.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Compared byte for byte, so the file must have been moved as it was and not rewritten.
        QCOMPARE(kept.readAll(), content);
        const QString line = "The preferences file " + path + " cannot be read (" + problem +
                             "): moved to " + folder.filePath(aside.first());
        QVERIFY2(log.text().contains(line.toUtf8()), qPrintable(line));
    }
};

// No GUI is needed, but the application object is: waitFor and the QTRY checks run an event loop.
QTEST_GUILESS_MAIN(TestFilesInPlace)
#include "test_files_in_place.moc"
