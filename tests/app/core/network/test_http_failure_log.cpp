/*
 * Makes requests fail in many ways and reads the log file to see what each failure left there. The
 * simulator provides the time-outs, bad statuses and bad answers, while three small TLS servers
 * with flawed certificates provide the handshake errors. Each test notes the log's length, sends
 * its request, flushes the sink and looks only at the text added since, so the order of those
 * steps matters. The sink and the service names are set once for the whole run, and so is a CA
 * bundle that trusts all the servers used.
 */
#include "await_task.h"
#include "certificate_authority.h"
#include "core/network/answer_refused.h"
#include "core/network/http_answer_parser.h"
#include "core/network/http_client.h"
#include "core/network/http_failure_log.h"
#include "core/network/tls_configuration.h"
#include "core/runtime/log_file_sink.h"
#include "core_test_support.h"
#include "http_listener.h"
#include "refusing_port.h"
#include "simulator.h"
#include "translations/localization_scope.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <memory>
#include <thread>

namespace {

// One marker each for the header, the query and the body. They are distinct so that a failed check
// tells which part of the request reached the log.
constexpr char kToken[] = "tok-SECRET-1f3a";
constexpr char kQuery[] = "q-SECRET-77b0";
constexpr char kBody[] = "body-SECRET-c0de";

// A TLS server on loopback with a certificate of its own making, signed by a CA of its own.
struct FaultyTlsServer {
    explicit FaultyTlsServer(const CertificateAuthority::ServerOptions& options)
        : authority(options), listener(
                                  [](const httplib::Request&, httplib::Response& response) {
                                      // A request that got past the handshake would succeed, so a
                                      // failure against this server comes from its certificate.
                                      response.set_content("{}", "application/json");
                                  },
                                  &identity) {
        listener.open(0);
    }

    // The order of these three members matters: |identity| is made from |authority|, and
    // |listener| is handed a pointer to |identity|.
    CertificateAuthority authority;
    HttpListener::TlsIdentity identity{authority.serverCertificate(), authority.serverKey()};
    HttpListener listener;
};

} // namespace

// Every failed request leaves one line in the log file naming the service, the path and the
// precise cause, and nothing of its headers, query or body.
class TestHttpFailureLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The simulator gets a subdirectory of its own, apart from the logs and the CA bundle.
        m_simulator.start(m_dir.filePath("sim").toStdString(),
                          {.capturePort = 0, .photoWidth = 640, .photoHeight = 480});
        LogFileSink::open(m_dir.filePath("logs"));
        // Requests to these addresses are logged under the service's name, others under host and
        // port. The ports are known only once the simulator runs, so this can't move up.
        HttpFailureLog::setServices(
            {{"classification",
              QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(m_simulator.classificationPort()))},
             {"capture", QUrl(QStringLiteral("http://127.0.0.1:%1/CaptureImage")
                                  .arg(m_simulator.capturePort()))}});
        // Joins four CAs into one PEM file. With every issuer trusted, the expired date or the
        // wrong name is the only thing left for the handshake to fail on.
        QFile ca(m_dir.filePath("faulty_ca.pem"));
        QVERIFY(ca.open(QIODevice::WriteOnly));
        ca.write(QByteArray::fromStdString(m_expired.authority.caPem()));
        ca.write(QByteArray::fromStdString(m_wrongHost.authority.caPem()));
        ca.write(QByteArray::fromStdString(m_commonNameOnly.authority.caPem()));
        QFile simulatorCa(m_dir.filePath("sim/ca.pem"));
        QVERIFY(simulatorCa.open(QIODevice::ReadOnly));
        ca.write(simulatorCa.readAll());
        // Writes out what is still buffered; the next line reads the file by its name.
        ca.close();
        m_tls = TlsConfiguration::withExtraCaFile(ca.fileName());
    }

    void cleanupTestCase() { m_simulator.stop(); }

    void init() { m_simulator.faults().reset(); }

    void oneLinePerFailure_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("endpoint"); // where the fault goes
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("asForm");
        QTest::addColumn<QString>("line"); // a pattern for the line after its time stamp

        const QString classification =
            QStringLiteral("https://127.0.0.1:%1").arg(m_simulator.classificationPort());
        const QString signIn = classification + "/app/login_auth?key=" + kQuery;
        const QString prefix = QStringLiteral("^request failed: ");
        const QString signInLine = prefix + "classification POST /app/login_auth: ";
        // Builds the end of a pattern, starting with the colon after the path. |problem| may stand
        // anywhere in the message, so "expired" also matches "The certificate has expired". The
        // validity dates are checked for their form only, as they change with each run.
        const auto tlsProblem = [](const QString& problem, const QString& subject,
                                   const QString& issuer) {
            return ": TLS certificate problem: .*" + problem + ".* \\(subject \"" + subject +
                   "\", issuer \"" + issuer +
                   "\", valid \\d{4}-\\d\\d-\\d\\dT[\\d:]+Z to \\d{4}-\\d\\d-\\d\\dT[\\d:]+Z\\)";
        };

        for (const bool form : {false, true}) {
            const char* via = form ? "form" : "bytes";
            // The ending .invalid is reserved and never resolves. The address names no port, so
            // the line shows 443, the default for https.
            QTest::addRow("name not resolved, %s", via)
                << QStringLiteral("https://tavrel-check.invalid/app/login_auth") << QString()
                << int(none) << true << form
                << prefix + "tavrel-check.invalid:443 POST /app/login_auth: name not resolved$";
            QTest::addRow("connection refused, %s", via)
                << QStringLiteral("http://127.0.0.1:%1/upload?key=%2")
                       .arg(m_refusing.number())
                       .arg(kQuery)
                << QString() << int(none) << true << form
                << prefix + QStringLiteral("127.0.0.1:%1 POST /upload: connection refused$")
                                .arg(m_refusing.number());
            QTest::addRow("connect time-out, %s", via)
                << QStringLiteral("https://127.0.0.1:%1/app/login_auth")
                       .arg(m_simulator.stallPort())
                << QString() << int(none) << true << form
                << prefix + QStringLiteral("127.0.0.1:%1 POST /app/login_auth: connect time-out$")
                                .arg(m_simulator.stallPort());
            // The row's name matters: oneLinePerFailure() picks the huge body for names that start
            // with "send time-out".
            QTest::addRow("send time-out, %s", via)
                << QStringLiteral("http://127.0.0.1:%1/upload").arg(m_simulator.stallPort())
                << QString() << int(none) << true << form
                << prefix + QStringLiteral("127.0.0.1:%1 POST /upload: send time-out$")
                                .arg(m_simulator.stallPort());
            QTest::addRow("receive time-out, %s", via)
                << signIn << "app/login_auth" << int(slow) << true << form
                << signInLine + "receive time-out$";
            QTest::addRow("connection cut, %s", via)
                << signIn << "app/login_auth" << int(cut) << true << form
                << signInLine + "connection cut$";
            QTest::addRow("status, %s", via) << signIn << "app/login_auth" << int(status500) << true
                                             << form << signInLine + "status 500$";
            QTest::addRow("too large, %s", via)
                << signIn << "app/login_auth" << int(large) << true << form
                << signInLine + "answer refused: too large$";
            QTest::addRow("not JSON, %s", via) << signIn << "app/login_auth" << int(html) << true
                                               << form << signInLine + "answer refused: not JSON$";
            // chopped(2) takes the ": " off the end of signInLine, because tlsProblem() brings its
            // own.
            QTest::addRow("unknown issuer, %s", via)
                << signIn << QString() << int(none) << false << form
                << signInLine.chopped(2) + tlsProblem("issuer", "127.0.0.1", "tavrel simulator CA");
            QTest::addRow("expired, %s", via)
                << QStringLiteral("https://127.0.0.1:%1/x").arg(m_expired.listener.port())
                << QString() << int(none) << true << form
                << prefix + QStringLiteral("127.0.0.1:%1 POST /x").arg(m_expired.listener.port()) +
                       tlsProblem("expired", "127.0.0.1", "tavrel simulator CA");
            QTest::addRow("wrong host, %s", via)
                << QStringLiteral("https://127.0.0.1:%1/x").arg(m_wrongHost.listener.port())
                << QString() << int(none) << true << form
                << prefix +
                       QStringLiteral("127.0.0.1:%1 POST /x").arg(m_wrongHost.listener.port()) +
                       tlsProblem("host name", "wrong.example", "tavrel simulator CA");
            // The address does appear in the certificate, but only as the common name. Without a
            // subjectAltName that isn't enough, and the log has to say so.
            QTest::addRow("host in the common name alone, %s", via)
                << QStringLiteral("https://127.0.0.1:%1/x").arg(m_commonNameOnly.listener.port())
                << QString() << int(none) << true << form
                << prefix +
                       QStringLiteral("127.0.0.1:%1 POST /x")
                           .arg(m_commonNameOnly.listener.port()) +
                       tlsProblem("no subjectAltName", "127.0.0.1", "tavrel simulator CA");
        }
    }

    void oneLinePerFailure() {
        QFETCH(QString, url);
        QFETCH(QString, endpoint);
        QFETCH(int, fault);
        QFETCH(bool, trusted);
        QFETCH(bool, asForm);
        QFETCH(QString, line);
        // The table stores the kind as an int, so it is cast back here. Rows without an endpoint
        // leave the simulator as it is.
        if (!endpoint.isEmpty())
            m_simulator.faults().set(endpoint.toStdString(), faultOf(FaultKind(fault)));

        auto client =
            std::make_shared<HttpClient>(trusted ? m_tls : TlsConfiguration::withExtraCaFile({}));
        client->options().connectTimeout = std::chrono::milliseconds(400);
        client->options().sendTimeout = std::chrono::milliseconds(400);
        client->options().receiveTimeout = std::chrono::milliseconds(400);
        // Small enough for the "too large" row to exceed with a few thousand bytes, and large
        // enough to let the cut answer through to its real fault.
        client->options().maxAnswerBytes = 1000;
        client->options().headers[QStringLiteral("token")] = QString::fromLatin1(kToken);
        // Far more than the socket buffers take, so that a body nobody reads stalls.
        const QByteArray bytes = QByteArray(QTest::currentDataTag()).startsWith("send time-out")
                                     ? kBody + QByteArray(64 * 1024 * 1024, 'x')
                                     : QByteArray(kBody);
        HttpBody body = bytes;
        if (asForm) {
            MultipartForm form;
            form.addFile(QStringLiteral("image"), QStringLiteral("p.jpg"), bytes);
            body = form;
        }

        // Earlier rows have written to the same file; this offset leaves their lines out.
        const qint64 logged = logSize();
        try {
            awaitTask(client->post(url, std::move(body)));
            QFAIL("the request succeeded");
        } catch (const HttpFailure&) {
        } catch (const nlohmann::json::exception&) {
        }
        // Without the flush the line might not be in the file yet when it is read.
        LogFileSink::current()->flush();
        const QByteArray added = logText().mid(logged);

        QStringList failures;
        // Cuts the time stamp off at the first space, which lets the patterns start with "^request
        // failed". Other lines are skipped, so the count below is of failures alone.
        for (const QByteArray& entry : added.split('\n'))
            if (entry.contains("request failed"))
                failures << QString::fromUtf8(entry.mid(entry.indexOf(' ') + 1));
        QCOMPARE(failures.size(), 1);
        QVERIFY2(QRegularExpression(line).match(failures.first()).hasMatch(),
                 qPrintable(failures.first()));
        // Searches all the text added, not just the failure line, so a marker in any other entry
        // is found as well.
        for (const char* secret : {kToken, kQuery, kBody})
            QVERIFY2(!added.contains(secret), secret);
    }

    // A head past the limit (a header line of a megabyte, say) is refused as such, whatever the
    // answer's status.
    void headTooLargeIsNamed() {
        // A plain server in place of the simulator, as this case needs a header of its own
        // choosing.
        httplib::Server server;
        server.Post(".*", [](const httplib::Request&, httplib::Response& response) {
            // The filler alone is 1024 bytes over the limit, whatever the other headers add.
            response.set_header("X-Filler",
                                std::string(HttpAnswerParser::kMaxHeadBytes + 1024, 'x'));
            response.set_content("{}", "application/json");
        });
        const int port = server.bind_to_any_port("127.0.0.1");
        // Checked before the thread is started: leaving the test with a running thread that nobody
        // joins would end the program.
        QVERIFY(port > 0);
        std::thread serving([&server] { server.listen_after_bind(); });
        // Declared after the server and the thread, so it runs before either is destroyed, also
        // when a check leaves the test early. stop() has to come first, or join() would wait for
        // ever.
        const auto stop = qScopeGuard([&] {
            server.stop();
            serving.join();
        });
        MultipartForm form;
        form.addFile(QStringLiteral("image"), QStringLiteral("p.jpg"), QByteArray("jpeg"));
        auto client = std::make_shared<HttpClient>(m_tls);
        const qint64 logged = logSize();
        // The answer's status is a success and its body valid JSON, so the size of the head is the
        // only ground for refusing it.
        QVERIFY_THROWS_EXCEPTION(
            AnswerRefused,
            awaitTask(client->post(QStringLiteral("http://127.0.0.1:%1/upload").arg(port),
                                   std::move(form))));
        LogFileSink::current()->flush();
        const QByteArray added = logText().mid(logged);
        // The line break is part of the text looked for, so nothing may follow the cause on the
        // line.
        QVERIFY2(added.contains(QStringLiteral(" request failed: 127.0.0.1:%1 POST /upload: answer "
                                               "refused: header too large\n")
                                    .arg(port)
                                    .toUtf8()),
                 added.constData());
    }

    // The interface language turns the toolkit's certificate texts German; the log keeps
    // the English the operations guide quotes.
    void tlsProblemsInEnglishWhateverTheLanguage_data() {
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("problem");
        QTest::newRow("expired") << m_expired.listener.port()
                                 << QStringLiteral("The certificate has expired");
        QTest::newRow("wrong host") << m_wrongHost.listener.port()
                                    << QStringLiteral("The host name did not match any of the "
                                                      "valid hosts for this certificate");
    }

    void tlsProblemsInEnglishWhateverTheLanguage() {
        QFETCH(int, port);
        QFETCH(QString, problem);
        // Has to live until the end of the test, so that the German texts are in force while the
        // request fails.
        LocalizationScope german(nullptr);
        awaitTask(german.initialize(QStringLiteral("de_DE")));
        // Makes sure that the toolkit's texts really have changed. If the translation weren't
        // loaded, the English line below would prove nothing.
        QVERIFY(QSslError(QSslError::CertificateExpired).errorString() !=
                "The certificate has expired");

        auto client = std::make_shared<HttpClient>(m_tls);
        const qint64 logged = logSize();
        QVERIFY_THROWS_EXCEPTION(
            HttpFailure,
            awaitTask(client->post(QStringLiteral("https://127.0.0.1:%1/x").arg(port), {})));
        LogFileSink::current()->flush();
        const QByteArray added = logText().mid(logged);
        // The " (subject" right after the problem makes this a match of the whole sentence, where
        // the patterns above look for one word.
        QVERIFY2(added.contains(": TLS certificate problem: " + problem.toUtf8() + " (subject"),
                 added.constData());
    }

private:
    // What a row asks the simulator to do wrong; faultOf() turns it into the fault.
    enum FaultKind { none, slow, cut, status500, large, html };

    static Fault faultOf(FaultKind kind) {
        Fault fault;
        switch (kind) {
        case none:
            break;
        case slow:
            // Well past the 400 ms receive time-out of the clients in the table.
            fault.delayMs = 1500;
            break;
        case cut:
            fault.status = 200;
            // 10 bytes before the letters and 2 after make 612, under the limit of 1000. The
            // answer is thus refused for being cut and not for its size.
            fault.body = std::string(R"({"data": ")") + std::string(600, 'x') + "\"}";
            fault.truncate = true;
            break;
        case status500:
            fault.status = 500;
            break;
        case large:
            fault.status = 200;
            // 4012 bytes of valid JSON, so that only the size can be at fault.
            fault.body = std::string(R"({"data": ")") + std::string(4000, 'x') + "\"}";
            break;
        case html:
            fault.status = 200;
            fault.body = "<html>down</html>";
            break;
        }
        return fault;
    }

    // Empty when the file can't be opened. logSize() is then 0, and a test that follows sees the
    // file from its start.
    QByteArray logText() const {
        QFile file(LogFileSink::current()->filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    qint64 logSize() const { return logText().size(); }

    QTemporaryDir m_dir;
    Simulator m_simulator;
    RefusingPort m_refusing;
    // Both times are in seconds from now: valid from two days ago until one day ago. A full day's
    // margin keeps clock differences out of the result.
    FaultyTlsServer m_expired{{.notBefore = -2L * 24 * 60 * 60, .notAfter = -24L * 60 * 60}};
    FaultyTlsServer m_wrongHost{{.commonName = "wrong.example", .altNames = "DNS:wrong.example"}};
    FaultyTlsServer m_commonNameOnly{{.commonName = "127.0.0.1", .altNames = ""}};
    QSslConfiguration m_tls;
};

TAVREL_CORE_TEST_MAIN(TestHttpFailureLog)
#include "test_http_failure_log.moc"
