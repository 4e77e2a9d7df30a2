#include "core/storage/preferences_store.h"
#include "core_test_support.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

// Set in the copy of this test that runs with a file system of its own.
constexpr char kIsolated[] = "TAVREL_TEST_FULL_DISK";

} // namespace

// A write that fails because the disk is full says so. The test runs a copy of itself in a
// mount namespace of its own, with a small memory file system it fills up first.
class TestFullDisk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void preferencesOnAFullDisk() {
        if (!qEnvironmentVariableIsSet(kIsolated)) {
            runIsolated("preferencesOnAFullDisk");
            return;
        }
        QTemporaryDir dir;
        QCOMPARE(QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", dir.path()}),
                 0);
        const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {dir.path()}); });
        fill(dir.filePath("filler"));

        PreferencesStore store(dir.filePath("preferences.ini"));
        try {
            store.setValue(QStringLiteral("user"), QString(4096, QLatin1Char('x')));
            QFAIL("the preferences were written to a full disk");
        } catch (const PreferencesError& error) {
            QVERIFY2(QByteArray(error.what()).endsWith(": disk full"), error.what());
        }
    }

private:
    static void fill(const QString& path) {
        QFile filler(path);
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, '\0');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

    static void runIsolated(const char* function) {
        if (QProcess::execute(QStringLiteral("unshare"), {"-rm", "true"}) != 0)
            QSKIP("no mount namespace can be made here");
        QProcess copy;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kIsolated, QStringLiteral("1"));
        copy.setProcessEnvironment(environment);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QStringLiteral("unshare"),
                   {"-rm", QCoreApplication::applicationFilePath(), QString::fromLatin1(function)});
        QVERIFY(copy.waitForFinished(60000));
        const QByteArray output = copy.readAll();
        QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0,
                 output.constData());
    }
};

TAVREL_CORE_TEST_MAIN(TestFullDisk)
#include "test_full_disk.moc"
