#include "await_task.h"
#include "core/network/http_client.h"
#include "core/network/tls_configuration.h"
#include "simulator.h"
#include "test_support.h"

#include <QTcpServer>
#include <QTemporaryDir>

#include <fstream>

namespace {

// The kind of the failure a request ended with, or "succeeded".
QString outcomeOf(QCoro::Task<HttpResponse> request) {
    try {
        awaitTask(std::move(request));
    } catch (const HttpFailure& failure) {
        return HttpFailure::kindName(failure.kind());
    }
    return QStringLiteral("succeeded");
}

} // namespace

// The generic client against the simulator: each phase's time-out is told apart, TLS is
// verified, and failures carry their kind and the answer.
class TestHttpClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_simulator.start(m_dir.path().toStdString(), {.capturePort = 0});
        m_tls = TlsConfiguration::withExtraCaFile(m_dir.filePath("ca.pem"));
    }

    void cleanupTestCase() { m_simulator.stop(); }

    void init() { m_simulator.faults().reset(); }

    void failureKinds_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("trustSimulator");
        QTest::addColumn<int>("answerDelayMs");
        QTest::addColumn<QString>("kind");

        const QString classification =
            QStringLiteral("https://127.0.0.1:%1/").arg(m_simulator.classificationPort());
        const QString stallTls =
            QStringLiteral("https://127.0.0.1:%1/").arg(m_simulator.stallPort());
        const QString stallPlain =
            QStringLiteral("http://127.0.0.1:%1/upload").arg(m_simulator.stallPort());
        // Far more than the socket buffers take, so the body stalls on its way out.
        const QByteArray largeBody(64 * 1024 * 1024, 'x');

        QTest::newRow("handshake never answered")
            << stallTls << QByteArray() << true << 0 << "connectionTimeout";
        QTest::newRow("body never taken") << stallPlain << largeBody << true << 0 << "sendTimeout";
        QTest::newRow("answer too slow") << classification + "app/login_auth" << QByteArray()
                                         << true << 1500 << "receiveTimeout";
        QTest::newRow("server not trusted")
            << classification + "app/login_auth" << QByteArray() << false << 0 << "badCertificate";
        QTest::newRow("nobody listening")
            << QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort()) << QByteArray() << true
            << 0 << "connectionError";
        QTest::newRow("status 401")
            << classification + "app/login_auth" << QByteArray() << true << 0 << "badResponse";
    }

    void failureKinds() {
        QFETCH(QString, url);
        QFETCH(QByteArray, body);
        QFETCH(bool, trustSimulator);
        QFETCH(QString, kind);
        QFETCH(int, answerDelayMs);
        if (answerDelayMs > 0) {
            Fault slowAnswer;
            slowAnswer.delayMs = answerDelayMs;
            m_simulator.faults().set("app/login_auth", slowAnswer);
        }

        auto client = std::make_shared<HttpClient>(
            trustSimulator ? m_tls : TlsConfiguration::withExtraCaFile({}));
        client->options().connectTimeout = std::chrono::milliseconds(400);
        client->options().sendTimeout = std::chrono::milliseconds(400);
        client->options().receiveTimeout = std::chrono::milliseconds(400);
        if (kind != "connectionTimeout")
            client->options().connectTimeout = std::chrono::seconds(10);
        QCOMPARE(outcomeOf(client->post(url, body)), kind);
    }

    void badResponseKeepsTheAnswer() {
        Fault conflict;
        conflict.status = 409;
        conflict.body = R"({"success":false,"message":"taken"})";
        m_simulator.faults().set("app/ques_trans", conflict);
        auto client = std::make_shared<HttpClient>(m_tls);
        client->options().baseUrl =
            QStringLiteral("https://127.0.0.1:%1/").arg(m_simulator.classificationPort());
        try {
            awaitTask(client->post("app/ques_trans", nlohmann::ordered_json{{"locale", "de_DE"}}));
            QFAIL("a 409 answer succeeded");
        } catch (const HttpFailure& failure) {
            QCOMPARE(failure.kind(), HttpFailure::Kind::badResponse);
            QVERIFY(failure.response());
            QCOMPARE(failure.response()->statusCode.value_or(0), 409);
            QCOMPARE(failure.response()->data.value("message", ""), "taken");
        }
    }

    // A receive phase that keeps getting data is not cut short by its time-out.
    void slowButSteadyAnswerSucceeds() {
        auto client = std::make_shared<HttpClient>(m_tls);
        client->options().receiveTimeout = std::chrono::seconds(5);
        const HttpResponse response = awaitTask(client->post(
            QStringLiteral("http://127.0.0.1:%1/CaptureImage").arg(m_simulator.capturePort())));
        QCOMPARE(response.statusCode.value_or(0), 200);
        QVERIFY(response.data.contains("path"));
    }

    void interceptorsSeeMergedHeadersAndReplaceFailures() {
        auto client = std::make_shared<HttpClient>(m_tls);
        client->options().baseUrl =
            QStringLiteral("https://127.0.0.1:%1/").arg(m_simulator.classificationPort());
        client->options().headers["X-Base"] = "1";
        QStringList seen;
        client->setInterceptors(
            [&](HttpRequestOptions& request) -> QCoro::Task<> {
                seen << request.headers["X-Base"] << request.url.path();
                co_return;
            },
            [&](const HttpFailure& failure) -> QCoro::Task<> {
                seen << HttpFailure::kindName(failure.kind());
                throw std::runtime_error("replaced");
            });
        // No credentials: 401.
        QCOMPARE(outcomeOf(client->post("app/login_auth")), "unknown");
        QCOMPARE(seen, QStringList({"1", "/app/login_auth", "badResponse"}));
    }

    void extraCaFileMustHoldCertificates() {
        QTemporaryDir dir;
        const QString empty = dir.filePath("empty.pem");
        std::ofstream(empty.toStdString()) << "no certificate here\n";
        QVERIFY_THROWS_EXCEPTION(TlsConfigurationError, TlsConfiguration::withExtraCaFile(empty));
        QVERIFY_THROWS_EXCEPTION(TlsConfigurationError,
                                 TlsConfiguration::withExtraCaFile(dir.filePath("missing.pem")));
        const QSslConfiguration tls = TlsConfiguration::withExtraCaFile(m_dir.filePath("ca.pem"));
        QCOMPARE(tls.caCertificates().size(), QSslConfiguration::systemCaCertificates().size() + 1);
        QCOMPARE(tls.peerVerifyMode(), QSslSocket::VerifyPeer);
    }

private:
    // A loopback port nobody listens on any more.
    static int closedPort() {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        return server.serverPort();
    }

    QTemporaryDir m_dir;
    Simulator m_simulator;
    QSslConfiguration m_tls;
};

TAVREL_TEST_MAIN(TestHttpClient)
#include "test_http_client.moc"
