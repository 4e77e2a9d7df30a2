#include "await_task.h"
#include "core/network/http_client.h"
#include "core/network/tls_configuration.h"
#include "core/runtime/log_file_sink.h"
#include "core_test_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Set in the copy of this test that runs where no network can be reached.
constexpr char kIsolated[] = "TAVREL_TEST_NETWORK_OUT_OF_REACH";

} // namespace

// Where no route leads anywhere, a request's log line names the network, not a cut connection
// or an unknown error. The test runs a copy of itself in a network namespace of its own, whose
// loopback is down: every connection fails there as on a station whose network is gone.
class TestNetworkOutOfReach : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aRequestNamesTheNetwork_data() {
        QTest::addColumn<bool>("asForm");
        QTest::newRow("bytes") << false;
        QTest::newRow("form") << true;
    }

    void aRequestNamesTheNetwork() {
        QFETCH(bool, asForm);
        if (!qEnvironmentVariableIsSet(kIsolated)) {
            runIsolated();
            return;
        }
        QTemporaryDir dir;
        LogFileSink::open(dir.path());
        HttpBody body = QByteArray("{}");
        if (asForm) {
            MultipartForm form;
            form.addFile(QStringLiteral("image"), QStringLiteral("p.jpg"), QByteArray("jpeg"));
            body = form;
        }
        auto client = std::make_shared<HttpClient>(TlsConfiguration::withExtraCaFile({}));
        QVERIFY_THROWS_EXCEPTION(
            HttpFailure,
            awaitTask(client->post(QStringLiteral("http://127.0.0.1:9/upload"), std::move(body))));
        LogFileSink::current()->flush();
        QFile log(LogFileSink::current()->filePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY2(text.contains("request failed: 127.0.0.1:9 POST /upload: network unreachable\n"),
                 text.constData());
    }

private:
    static void runIsolated() {
        if (QProcess::execute(QStringLiteral("unshare"), {"-rn", "true"}) != 0)
            QSKIP("no network namespace can be made here");
        QProcess copy;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kIsolated, QStringLiteral("1"));
        copy.setProcessEnvironment(environment);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QStringLiteral("unshare"), {"-rn", QCoreApplication::applicationFilePath(),
                                               QStringLiteral("aRequestNamesTheNetwork:") +
                                                   QString::fromUtf8(QTest::currentDataTag())});
        QVERIFY(copy.waitForFinished(60000));
        const QByteArray output = copy.readAll();
        QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0,
                 output.constData());
    }
};

TAVREL_CORE_TEST_MAIN(TestNetworkOutOfReach)
#include "test_network_out_of_reach.moc"
