/*
 * Checks how network interfaces are sorted into connection kinds, on Linux from files in a
 * sysfs-like folder and on Windows from adapter facts, and how those kinds become the names the
 * plugin replies with. The classification tests are table-driven and need no real hardware: each
 * row builds its input, runs the classifier and compares one name, which is empty for an interface
 * that doesn't count as a connection. The last tests send messages through an engine with the
 * plugin registered. The first call() creates that engine, and later calls share it until
 * cleanupTestCase() destroys it.
 */
#include "connection_kind.h"
#include "current_connection_kinds.h"
#include "interface_classification.h"
#include "sysfs_interfaces.h"

#include "connectivity/connectivity_plugin.h"
#include "engine/method_channel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

// An interface without a kind gives empty text here and skips connectionKindNames(), which would
// turn an empty list into "none". With a kind, the list has one entry, so front() is valid.
QString kindName(std::optional<ConnectionKind> kind) {
    return kind ? QString::fromStdString(connectionKindNames({*kind}).front()) : QString();
}

// Writes "relative/path=content" as a file and "relative/path/" as a folder below |root|.
void writeTree(const QString& root, const QStringList& entries) {
    for (const QString& entry : entries) {
        if (entry.endsWith('/')) {
            QVERIFY(QDir(root).mkpath(entry));
            continue;
        }
        // Only the first '=' splits the entry, so "uevent=DEVTYPE=wwan" gives the path "uevent"
        // and the content "DEVTYPE=wwan".
        const QString path = entry.section('=', 0, 0);
        QVERIFY(QDir(root).mkpath(QFileInfo(path).path()));
        // Going out of scope at the end of each pass closes and flushes the file, so the tree can
        // be read once the function returns.
        QFile file(QDir(root).filePath(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(entry.section('=', 1).toUtf8() + '\n');
    }
}

} // namespace

// Qt Test runs the private slots in the order declared here and feeds a test from the slot with
// the same name plus _data.
class TestConnectivityPlugin : public QObject {
    Q_OBJECT

private slots:
    void classifiesSysfsInterface_data();
    void classifiesSysfsInterface();
    void classifiesWindowsAdapter_data();
    void classifiesWindowsAdapter();
    void namesKinds_data();
    void namesKinds();
    void unreadableSysfsFails();
    void checkRepliesWithTheMachinesKinds();
    void unknownMethodFails();
    void cleanupTestCase();

private:
    tavrel::MethodReply call(const std::string& method);

    // Null until call() first needs it, so the classification tests run without an engine.
    TavrelEngineRef m_engine = nullptr;
};

// An empty kind means the interface must be left out. Many rows repeat the flags and type of
// another row, so that the one file that differs decides the result.
void TestConnectivityPlugin::classifiesSysfsInterface_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("kind");

    const QString up = "operstate=up";
    QTest::newRow("wired") << "enp3s0" << QStringList{up, "flags=0x1003", "type=1"} << "ethernet";
    QTest::newRow("wired, cable out")
        << "enp3s0" << QStringList{"operstate=down", "flags=0x1003", "type=1"} << "";
    QTest::newRow("wired, switched off")
        << "enp3s0" << QStringList{"operstate=down", "flags=0x1002", "type=1"} << "";
    // The state is unknown and the lowest flag bit is set, just as in the tun row that counts as
    // up, so loopback has to be left out for what it is and not for its state.
    QTest::newRow("loopback") << "lo" << QStringList{"operstate=unknown", "flags=0x9", "type=772"}
                              << "";
    // The trailing slash makes an empty folder: its presence alone must win over type=1, which the
    // wired row shares.
    QTest::newRow("wifi by wireless folder")
        << "wlp2s0" << QStringList{up, "flags=0x1003", "type=1", "wireless/"} << "wifi";
    QTest::newRow("wifi by phy80211")
        << "wlan0" << QStringList{up, "flags=0x1003", "type=1", "phy80211/"} << "wifi";
    // Same flags as the rows above; only the operstate keeps this interface from counting.
    QTest::newRow("wifi, still authenticating")
        << "wlan0" << QStringList{"operstate=dormant", "flags=0x1003", "type=1", "wireless/"} << "";
    QTest::newRow("mobile by wwan folder")
        << "wwan0" << QStringList{up, "flags=0x1003", "type=519", "wwan/"} << "mobile";
    QTest::newRow("mobile by device type")
        << "wwp0s20" << QStringList{up, "flags=0x1003", "type=1", "uevent=DEVTYPE=wwan"}
        << "mobile";
    QTest::newRow("bluetooth network")
        << "bnep0"
        << QStringList{up, "flags=0x1003", "type=1", "uevent=DEVTYPE=bluetooth\nINTERFACE=bnep0"}
        << "bluetooth";
    // Type 1 would read as ethernet, so the tun_flags file has to take precedence.
    QTest::newRow("tap") << "tap0" << QStringList{up, "flags=0x1003", "type=1", "tun_flags=0x1002"}
                         << "vpn";
    // This row and the next differ only in the lowest flag bit, 0x1091 against 0x1090: when
    // operstate is unknown, that bit decides whether the interface is up.
    QTest::newRow("tun, state unknown while up")
        << "tun0"
        << QStringList{"operstate=unknown", "flags=0x1091", "type=65534", "tun_flags=0x1001"}
        << "vpn";
    QTest::newRow("tun, state unknown while down")
        << "tun0"
        << QStringList{"operstate=unknown", "flags=0x1090", "type=65534", "tun_flags=0x1001"} << "";
    // DEVTYPE is on the second line here and on the first in the bluetooth row, so the uevent
    // parser must find it at either position.
    QTest::newRow("wireguard") << "wg0"
                               << QStringList{"operstate=unknown", "flags=0x91", "type=65534",
                                              "uevent=INTERFACE=wg0\nDEVTYPE=wireguard"}
                               << "vpn";
    QTest::newRow("ppp") << "ppp0" << QStringList{"operstate=unknown", "flags=0x10d1", "type=512"}
                         << "vpn";
    QTest::newRow("ip tunnel") << "gre1" << QStringList{up, "flags=0x1", "type=778"} << "other";
    // A missing type file doesn't drop an interface that is up; it falls back to "other". A
    // missing operstate file, in the next row, does drop it, even with the lowest flag bit set.
    QTest::newRow("no type file") << "odd0" << QStringList{up, "flags=0x1"} << "other";
    QTest::newRow("no operstate file") << "odd0" << QStringList{"flags=0x1", "type=1"} << "";
}

void TestConnectivityPlugin::classifiesSysfsInterface() {
    QFETCH(QString, name);
    QFETCH(QStringList, files);
    QFETCH(QString, kind);

    // Each row gets its own folder, removed at the end of the test, so the reader finds exactly
    // one interface in it.
    QTemporaryDir classNet;
    QStringList entries;
    for (const QString& file : files)
        entries << name + '/' + file;
    writeTree(classNet.path(), entries);

    const auto interfaces = readSysfsInterfaces(classNet.path().toStdString());
    // A wrong count ends the test here, before front() could be called on an empty list.
    QCOMPARE(interfaces.size(), size_t(1));
    QCOMPARE(QString::fromStdString(interfaces.front().name), name);
    QCOMPARE(kindName(classifyLinuxInterface(interfaces.front())), kind);
}

void TestConnectivityPlugin::classifiesWindowsAdapter_data() {
    QTest::addColumn<qulonglong>("ifType");
    QTest::addColumn<bool>("operUp");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("kind");

    QTest::newRow("ethernet") << 6ull << true << "Intel(R) Ethernet Connection"
                              << "ethernet";
    QTest::newRow("ethernet down") << 6ull << false << "Intel(R) Ethernet Connection"
                                   << "";
    // The ifType is the same as for the ethernet rows, so the description has to decide.
    QTest::newRow("bluetooth network") << 6ull << true << "Bluetooth Device (Personal Area Network)"
                                       << "bluetooth";
    QTest::newRow("wifi") << 71ull << true << "Wireless"
                          << "wifi";
    QTest::newRow("mobile broadband") << 243ull << true << "Modem"
                                      << "mobile";
    QTest::newRow("mobile broadband, second type") << 244ull << true << "Modem"
                                                   << "mobile";
    QTest::newRow("ppp") << 23ull << true << "Dial-up"
                         << "vpn";
    QTest::newRow("tunnel") << 131ull << true << "Tunnel"
                            << "vpn";
    QTest::newRow("virtual adapter") << 53ull << true << "WireGuard Tunnel"
                                     << "vpn";
    // Up, yet without a kind: loopback is dropped, while the unrecognised type in the next row is
    // kept as "other".
    QTest::newRow("loopback") << 24ull << true << "Loopback Pseudo-Interface 1"
                              << "";
    QTest::newRow("other") << 1ull << true << "Something"
                           << "other";
}

void TestConnectivityPlugin::classifiesWindowsAdapter() {
    QFETCH(qulonglong, ifType);
    QFETCH(bool, operUp);
    QFETCH(QString, description);
    QFETCH(QString, kind);

    // Braces refuse a narrowing conversion, and unsigned long has 32 bits on Windows, so the
    // 64-bit column value needs the cast.
    const WindowsAdapterFacts facts{static_cast<unsigned long>(ifType), operUp,
                                    description.toStdString()};
    QCOMPARE(kindName(classifyWindowsAdapter(facts)), kind);
}

void TestConnectivityPlugin::namesKinds_data() {
    using K = ConnectionKind;
    QTest::addColumn<std::vector<ConnectionKind>>("kinds");
    QTest::addColumn<QStringList>("names");

    // The list of names is never empty: no kinds at all become the single name "none".
    QTest::newRow("nothing up") << std::vector<K>{} << QStringList{"none"};
    // Five kinds go in with ethernet twice and four names come out, in an order that doesn't
    // depend on the input.
    QTest::newRow("each kind once, in the fixed order")
        << std::vector<K>{K::other, K::ethernet, K::vpn, K::ethernet, K::wifi}
        << QStringList{"wifi", "ethernet", "vpn", "other"};
    QTest::newRow("all kinds") << std::vector<K>{K::other,    K::vpn,  K::mobile,
                                                 K::ethernet, K::wifi, K::bluetooth}
                               << QStringList{"bluetooth", "wifi", "ethernet",
                                              "mobile",    "vpn",  "other"};
}

void TestConnectivityPlugin::namesKinds() {
    QFETCH(std::vector<ConnectionKind>, kinds);
    QFETCH(QStringList, names);

    QStringList actual;
    for (const std::string& name : connectionKindNames(kinds))
        actual << QString::fromStdString(name);
    QCOMPARE(actual, names);
}

// A folder that can't be read must throw. An empty list would later be named "none" and look like
// a machine without a connection.
void TestConnectivityPlugin::unreadableSysfsFails() {
    QTemporaryDir dir;
    QVERIFY_THROWS_EXCEPTION(std::filesystem::filesystem_error,
                             readSysfsInterfaces((dir.path() + "/missing").toStdString()));
}

// Sends one message without arguments and waits for the reply. Trouble in the test setup comes
// back as a failure with the code "test", so the caller's own checks on ok or errorCode report it.
tavrel::MethodReply TestConnectivityPlugin::call(const std::string& method) {
    // The plugin is registered once per engine, before the first message. If creation fails the
    // pointer stays null and the next call tries again.
    if (m_engine == nullptr) {
        // The first member holds the size of the struct itself; the others stay null or zero.
        const TavrelEngineProperties properties{
            sizeof(TavrelEngineProperties), nullptr, nullptr, nullptr, 0, nullptr};
        m_engine = TavrelEngineCreate(&properties);
        if (m_engine == nullptr)
            return tavrel::MethodReply::failure("test", "no engine");
        ConnectivityPluginRegisterWithRegistrar(
            TavrelEngineGetPluginRegistrar(m_engine, TAVREL_CONNECTIVITY_PLUGIN_NAME));
    }
    const tavrel::MethodChannel channel(TavrelEngineGetMessenger(m_engine), "tavrel/connectivity");
    std::optional<tavrel::MethodReply> reply;
    channel.invokeMethod(method, nullptr, [&reply](const tavrel::MethodReply& r) { reply = r; });
    // The plugin answers at once; waiting lets an engine that queues replies finish too.
    if (!QTest::qWaitFor([&reply] { return reply.has_value(); }, 5000))
        return tavrel::MethodReply::failure("test", "no reply");
    return *reply;
}

// The answer depends on the machine running the test, so the form of the reply is checked first
// and its content is then compared with a direct reading.
void TestConnectivityPlugin::checkRepliesWithTheMachinesKinds() {
    const tavrel::MethodReply reply = call("check");

    QVERIFY2(reply.ok, reply.errorMessage.c_str());
    QVERIFY(reply.result.is_array());
    QVERIFY(!reply.result.empty());
    const std::vector<std::string> allowed{"bluetooth", "wifi",  "ethernet", "mobile",
                                           "vpn",       "other", "none"};
    for (const auto& kind : reply.result) {
        QVERIFY(kind.is_string());
        QVERIFY2(std::find(allowed.begin(), allowed.end(), kind.get<std::string>()) !=
                     allowed.end(),
                 kind.dump().c_str());
    }
    // "none" excludes every other name, so it may only appear alone.
    if (std::find(reply.result.begin(), reply.result.end(), "none") != reply.result.end())
        QCOMPARE(reply.result.size(), size_t(1));
    // JSON arrays compare element by element, so the order of the names has to match too.
    QVERIFY(reply.result == nlohmann::json(connectionKindNames(currentConnectionKinds())));
}

void TestConnectivityPlugin::unknownMethodFails() {
    const tavrel::MethodReply reply = call("listen");

    QVERIFY(!reply.ok);
    QCOMPARE(reply.errorCode, std::string("unimplemented"));
}

void TestConnectivityPlugin::cleanupTestCase() {
    // Still null when only tests that never use call() were selected to run.
    if (m_engine != nullptr)
        TavrelEngineDestroy(m_engine);
}

// The class is declared in a .cpp file, so the moc output has to be included below it for Q_OBJECT
// to link.
QTEST_MAIN(TestConnectivityPlugin)
#include "test_connectivity_plugin.moc"
