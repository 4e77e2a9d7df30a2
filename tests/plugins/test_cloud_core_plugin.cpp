/*
 * Drives the cloud core plugin over its method channel and checks where a recorded crash report
 * lands. One engine is created for the whole run with the plugin registered on it, and both data
 * rows talk to that same instance. Each row sends initializeApp with its own reports folder before
 * recordError.
 */
#include "cloud_core/cloud_core_plugin.h"
#include "engine/method_channel.h"
#include "stdout_capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

class TestCloudCorePlugin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        const TavrelEngineProperties properties{
            sizeof(TavrelEngineProperties), nullptr, nullptr, nullptr, 0, nullptr};
        m_engine = TavrelEngineCreate(&properties);
        QVERIFY(m_engine != nullptr);
        CloudCorePluginRegisterWithRegistrar(
            TavrelEngineGetPluginRegistrar(m_engine, TAVREL_CLOUD_CORE_PLUGIN_NAME));
    }

    // Runs even when initTestCase failed, so the engine may still be null here.
    void cleanupTestCase() {
        if (m_engine != nullptr)
            TavrelEngineDestroy(m_engine);
    }

    // A link in the report folder's place does not fail the start; reports are then not
    // written through it, with a line saying so.
    void reportFolderLinkIsNotFollowed_data() {
        QTest::addColumn<bool>("linked");
        QTest::newRow("a folder") << false;
        QTest::newRow("a link to a folder") << true;
    }

    void reportFolderLinkIsNotFollowed() {
        QFETCH(bool, linked);
        QTemporaryDir storage;
        QTemporaryDir elsewhere;
        // Nothing here creates this folder in the "a folder" row, so the one *.json file expected
        // at the end also shows that the plugin made it.
        const QString reports = storage.filePath("crash_reports");
        if (linked)
            QVERIFY(QFile::link(elsewhere.path(), reports));
        const nlohmann::json options{
            {"apiKey", "k"},       {"appId", "a"},      {"messagingSenderId", "m"},
            {"projectId", "p"},    {"authDomain", "d"}, {"storageBucket", "b"},
            {"measurementId", "i"}};
        QVERIFY(call("initializeApp", {{"options", options}, {"reportsDir", reports.toStdString()}})
                    .ok);

        // Placed between the two calls so that the log compared below belongs to recordError.
        StdoutCapture errors(STDERR_FILENO);
        const tavrel::MethodReply recorded =
            call("recordError", {{"fatal", true}, {"reason", "boom"}, {"stack", ""}});
        const QByteArray log = errors.text();
        QCOMPARE(recorded.ok, !linked);
        QCOMPARE(log.contains("The crash report was not written"), linked);
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files).size(), 0);
        if (!linked)
            QCOMPARE(QDir(reports).entryList({"*.json"}).size(), 1);
    }

private:
    // The reply arrives through a callback, so this spins the event loop for up to five seconds. A
    // timeout becomes a failure reply, which also has ok == false; in the linked row it is the log
    // line that tells a refusal from silence.
    tavrel::MethodReply call(const std::string& method, const nlohmann::json& args) {
        const tavrel::MethodChannel channel(TavrelEngineGetMessenger(m_engine),
                                            "tavrel/cloud_core");
        std::optional<tavrel::MethodReply> reply;
        channel.invokeMethod(method, args, [&reply](const tavrel::MethodReply& r) { reply = r; });
        if (!QTest::qWaitFor([&reply] { return reply.has_value(); }, 5000))
            return tavrel::MethodReply::failure("test", "no reply");
        return *reply;
    }

    TavrelEngineRef m_engine = nullptr;
};

QTEST_MAIN(TestCloudCorePlugin)
#include "test_cloud_core_plugin.moc"
