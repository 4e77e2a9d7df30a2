/*
 * Starts a private D-Bus daemon, puts a scripted Secret Service on it, and checks that
 * DataKeyStore ends up with a key file in four situations. The set-up has to run first, because it
 * writes the bus address into the environment that the store's own connection is made from. Each
 * row then sets the fake's answers, claims the service name if the row wants it, and lets the
 * store create a key. Afterwards the key, the file, the captured output and the calls recorded by
 * the fake are compared.
 */
#include "core/storage/data_key_store.h"
#include "core/storage/user_record_protection.h"
#include "core_test_support.h"
#include "stdout_capture.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

const QString kFallbackLine = QStringLiteral("No Secret Service");

// A Secret Service that answers the questions asked before it is used, and refuses every
// other call (as a store does when the operator cancels its prompt). It records what it
// was asked.
class FakeSecretService : public QDBusVirtualObject {
public:
    // Has to be a valid object path. "/" is the Secret Service's way of saying that no collection
    // has the alias.
    QString defaultCollection;
    bool locked = false;

    // Returns a copy taken under the lock. The list only grows, so a caller that wants the calls
    // of one step remembers the size before it.
    QStringList calls() const {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        {
            QMutexLocker lock(&m_mutex);
            // Recorded before an answer is chosen, so refused calls are listed too. The inner
            // block releases the lock before a reply is sent.
            m_calls << message.member();
        }
        if (message.member() == QLatin1String("ReadAlias")) {
            connection.send(
                message.createReply(QVariant::fromValue(QDBusObjectPath(defaultCollection))));
        } else if (message.member() == QLatin1String("Get") &&
                   message.path() == defaultCollection &&
                   message.arguments().value(1).toString() == QLatin1String("Locked")) {
            // A property read replies with a D-Bus variant, hence the QDBusVariant around the
            // bool; a bare bool would have another signature. Argument 0 is the interface and
            // argument 1 the property name.
            connection.send(
                message.createReply(QVariant::fromValue(QDBusVariant(QVariant(locked)))));
        } else {
            // An error reply rather than silence, so that the caller does not sit out the D-Bus
            // timeout.
            connection.send(
                message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                         QStringLiteral("cancelled by the operator")));
        }
        // Tells QtDBus that the message was dealt with; on false it would send an error reply of
        // its own.
        return true;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_calls;
};

} // namespace

// Where the data key goes on Linux, against a private bus with a stand-in Secret Service.
class TestDataKeyStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QFile config(m_busFolder.filePath("bus.conf"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // Nothing can be started on this bus: no service folders.
        config.write(QStringLiteral(R"(<busconfig><type>session</type>
<listen>unix:dir=%1</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/>
<allow eavesdrop="true"/><allow own="*"/><allow user="*"/></policy>
</busconfig>)")
                         .arg(m_busFolder.path())
                         .toUtf8());
        // Writes the buffered text out before the daemon reads the file.
        config.close();
        // With --nofork the daemon stays the child of this QProcess, so terminate() reaches it
        // later. --print-address makes it write its address to standard output.
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {"--config-file=" + config.fileName(), "--nofork", "--print-address"});
        QVERIFY(m_bus.waitForStarted());
        // A started process is not yet a listening one; the address line shows that the daemon has
        // got that far.
        QTRY_VERIFY(m_bus.canReadLine());
        const QByteArray address = m_bus.readLine().trimmed();
        // QtDBus makes its session connection on first use and keeps it, so the variable must be
        // set before a store asks for that bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        m_serviceBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromUtf8(address), "fake-secret-service"));
        QVERIFY(m_serviceBus->isConnected());
        // SubPath lets the one object answer for the paths below it as well, such as the login
        // collection.
        QVERIFY(m_serviceBus->registerVirtualObject("/org/freedesktop/secrets", &m_service,
                                                    QDBusConnection::SubPath));
    }

    void cleanupTestCase() {
        m_serviceBus->unregisterObject("/org/freedesktop/secrets", QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus("fake-secret-service");
        m_bus.terminate();
        m_bus.waitForFinished();
    }

    void keyFileUnlessTheStoreAnswersWithoutPrompting_data() {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("defaultCollection");
        QTest::addColumn<bool>("locked");
        // An empty list means no exact comparison: the unlocked row then needs more than two
        // calls, and the row without a service is only checked for calls that could prompt.
        QTest::addColumn<QStringList>("askedFor");
        const QString login = QStringLiteral("/org/freedesktop/secrets/collection/login");
        QTest::newRow("no Secret Service on the bus") << false << login << false << QStringList();
        QTest::newRow("no default collection") << true << "/" << false << QStringList{"ReadAlias"};
        QTest::newRow("default collection locked")
            << true << login << true << QStringList{"ReadAlias", "Get"};
        // Unlocked, so it is used; it refuses, as when its prompt is cancelled.
        QTest::newRow("store refuses") << true << login << false << QStringList();
    }

    void keyFileUnlessTheStoreAnswersWithoutPrompting() {
        QFETCH(bool, registered);
        QFETCH(QString, defaultCollection);
        QFETCH(bool, locked);
        QFETCH(QStringList, askedFor);
        m_service.defaultCollection = defaultCollection;
        m_service.locked = locked;
        if (registered)
            QVERIFY(m_serviceBus->registerService("org.freedesktop.secrets"));
        // The fake serves all rows and its list is not cleared. In the locked row one call is
        // already there and two are added, so mid(1) leaves ReadAlias and Get.
        const QStringList before = m_service.calls();

        QTemporaryDir folder;
        StdoutCapture log;
        DataKeyStore store(folder.path());
        const QByteArray key = QCoro::waitFor(store.loadOrCreate());
        const QString logged = QString::fromUtf8(log.text());
        const QStringList asked = m_service.calls().mid(before.size());
        // Given up before the key and file checks, which return from the function when they fail;
        // the name would otherwise still be held in the next row.
        if (registered)
            QVERIFY(m_serviceBus->unregisterService("org.freedesktop.secrets"));

        QCOMPARE(key.size(), UserRecordProtection::kDataKeySize);
        QFile file(store.keyFilePath());
        QVERIFY(file.exists());
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(file.fileName()).constData(), &status), 0);
        // st_mode holds the file type as well: 0100600 & 0777 leaves 0600, read and write for the
        // owner alone.
        QCOMPARE(status.st_mode & 0777, 0600u);
        QCOMPARE(logged.count(kFallbackLine), 1);
        // Never asked to unlock anything, so nothing could prompt.
        QVERIFY2(!asked.contains("Unlock") && !asked.contains("CreateCollection"),
                 qPrintable(asked.join(',')));
        if (!askedFor.isEmpty())
            QCOMPARE(asked, askedFor);
        else if (registered)
            QVERIFY2(asked.size() > 2, qPrintable(asked.join(',')));
        // The same key comes back from the file.
        QCOMPARE(QCoro::waitFor(DataKeyStore(folder.path()).load()), std::optional(key));
    }

private:
    // Declared before the process, so destroyed after it: the folder holds the daemon's socket.
    QTemporaryDir m_busFolder;
    QProcess m_bus;
    FakeSecretService m_service;
    std::unique_ptr<QDBusConnection> m_serviceBus;
};

TAVREL_CORE_TEST_MAIN(TestDataKeyStore)
#include "test_data_key_store.moc"
