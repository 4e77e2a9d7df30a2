#include "await_task.h"
#include "core/storage/data_key_store.h"
#include "core/storage/preferences_store.h"
#include "core_test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTemporaryDir>

namespace {

// Set in the copy of this test that runs with a file system of its own.
constexpr char kIsolated[] = "TAVREL_TEST_FULL_DISK";

} // namespace

// A file write that fails because the disk is full says so. The test runs a copy of itself in a
// mount namespace of its own, with a small memory file system it fills up first.
class TestFullDisk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aFullDiskIsNamed_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("preferences") << "preferences";
        QTest::newRow("data key") << "data key";
    }

    void aFullDiskIsNamed() {
        QFETCH(QString, file);
        if (!qEnvironmentVariableIsSet(kIsolated)) {
            runIsolated();
            return;
        }
        QTemporaryDir dir;
        QCOMPARE(QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", dir.path()}),
                 0);
        const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {dir.path()}); });
        fill(dir.filePath("filler"));

        try {
            if (file == "preferences") {
                PreferencesStore(dir.filePath("preferences.ini"))
                    .setValue(QStringLiteral("user"), QString(4096, QLatin1Char('x')));
            } else {
                DataKeyStore keys(dir.path());
                awaitTask(keys.loadOrCreate());
            }
            QFAIL("the file was written to a full disk");
        } catch (const PreferencesError& error) {
            QVERIFY2(QByteArray(error.what()).endsWith(": disk full"), error.what());
        }
        // Nothing half written is left in the key's place.
        if (file == "data key")
            QVERIFY(!QFileInfo::exists(DataKeyStore(dir.path()).keyFilePath()));
    }

private:
    // Up to the last byte: a page left free would take a small file.
    static void fill(const QString& path) {
        QFile filler(path);
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        for (const qsizetype size : {4096, 1}) {
            const QByteArray block(size, '\0');
            while (filler.write(block) == block.size()) {
            }
        }
        QCOMPARE(QStorageInfo(QFileInfo(path).absolutePath()).bytesAvailable(), 0);
    }

    static void runIsolated() {
        if (QProcess::execute(QStringLiteral("unshare"), {"-rm", "true"}) != 0)
            QSKIP("no mount namespace can be made here");
        QProcess copy;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kIsolated, QStringLiteral("1"));
        copy.setProcessEnvironment(environment);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QStringLiteral("unshare"), {"-rm", QCoreApplication::applicationFilePath(),
                                               QStringLiteral("aFullDiskIsNamed:") +
                                                   QString::fromUtf8(QTest::currentDataTag())});
        QVERIFY(copy.waitForFinished(60000));
        const QByteArray output = copy.readAll();
        QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0,
                 output.constData());
    }
};

TAVREL_CORE_TEST_MAIN(TestFullDisk)
#include "test_full_disk.moc"
