/*
 * Runs the HTTP client over real sockets against a simulator in the same process and compares how
 * each request ends with what is expected. A test usually sets a fault on one simulator endpoint,
 * builds a client with time-outs or limits chosen for that case, posts, and passes the task to
 * outcomeOf(), which turns the result or the exception into a word that a table row can hold. The
 * tables run most cases twice, with raw bytes and with a form. The simulator, its directory and
 * the TLS configuration are shared by the whole class, so its start has to come first and its
 * faults are reset before each row. The last tests turn to the TLS configuration itself and load
 * good and bad CA files, at once and in the background.
 */
#include "await_task.h"
#include "core/network/http_client.h"
#include "core/network/tls_configuration.h"
#include "core/wrapper/json_text.h"
#include "core_test_support.h"
#include "refusing_port.h"
#include "simulator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPromise>
#include <QTemporaryDir>

#include <fstream>

namespace {

// The kind of the failure a request ended with, "malformed" for an answer refused as such, or
// "succeeded".
QString outcomeOf(QCoro::Task<HttpResponse> request) {
    // Only these two exception types become words. Anything else leaves the function and fails the
    // calling test, so an error of an unforeseen type can't pass as an expected outcome.
    try {
        awaitTask(std::move(request));
    } catch (const HttpFailure& failure) {
        return HttpFailure::kindName(failure.kind());
    } catch (const nlohmann::json::parse_error&) {
        return QStringLiteral("malformed");
    }
    return QStringLiteral("succeeded");
}

// The bytes as they are, or as the one file of a form: every case of a table runs with both
// kinds of body.
HttpBody bodyOf(const QByteArray& bytes, bool asForm) {
    // Empty bytes still make a form with one empty file in it, so the form rows always send a body
    // while the byte rows may send none.
    if (!asForm)
        return bytes;
    MultipartForm form;
    form.addFile(QStringLiteral("image"), QStringLiteral("p.jpg"), bytes);
    return form;
}

const char* transportName(bool asForm) {
    return asForm ? "form" : "bytes";
}

// An answer of |depth| nested arrays.
std::string nestedArrays(int depth) {
    // A depth of 3 gives "[[[]]]": the innermost array is empty, so the depth is exactly the count
    // of opening brackets.
    return std::string(depth, '[') + std::string(depth, ']');
}

// A JSON text of exactly |size| bytes.
std::string jsonTextOfSize(std::size_t size) {
    // The two quotes take 2 of the bytes: 5000 gives 4998 letters between them. |size| has to be
    // at least 2, as the subtraction is unsigned and would wrap around.
    return '"' + std::string(size - 2, 'x') + '"';
}

} // namespace

// The generic client against the simulator: each phase's time-out is told apart, TLS is
// verified, and failures carry their kind and the answer.
class TestHttpClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before the data functions, which need the simulator's ports to build their
    // addresses.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Port 0 leaves the choice to the system, so parallel runs don't collide. The tests ask
        // the simulator for the port afterwards.
        m_simulator.start(m_dir.path().toStdString(),
                          {.capturePort = 0, .photoWidth = 640, .photoHeight = 480});
        // The simulator's CA is read from the directory it was started with, so this has to follow
        // the start.
        m_tls = TlsConfiguration::withExtraCaFile(m_dir.filePath("ca.pem"));
    }

    void cleanupTestCase() { m_simulator.stop(); }

    // Runs before each row of a table as well, so a fault set by one row can't reach the next.
    void init() { m_simulator.faults().reset(); }

    // The column names and types have to match the QFETCH lines of failureKinds(), which looks
    // them up by name at run time.
    void failureKinds_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("asForm");
        QTest::addColumn<bool>("trustSimulator");
        QTest::addColumn<int>("answerDelayMs"); // for the endpoint of the address
        QTest::addColumn<QString>("kind");

        const QString classification =
            QStringLiteral("https://127.0.0.1:%1/").arg(m_simulator.classificationPort());
        // One port serves two phases. An https address waits there for a handshake that isn't
        // answered, while plain http has no handshake and gets as far as sending the body.
        const QString stallTls =
            QStringLiteral("https://127.0.0.1:%1/").arg(m_simulator.stallPort());
        const QString stallPlain =
            QStringLiteral("http://127.0.0.1:%1/upload").arg(m_simulator.stallPort());
        // Far more than the socket buffers take, so the body stalls on its way out.
        const QByteArray largeBody(64 * 1024 * 1024, 'x');

        for (const bool form : {false, true}) {
            const char* via = transportName(form);
            QTest::addRow("handshake never answered, %s", via)
                << stallTls << QByteArray() << form << true << 0 << "connectionTimeout";
            QTest::addRow("body never taken, %s", via)
                << stallPlain << largeBody << form << true << 0 << "sendTimeout";
            // The 1500 ms delay is well past the 400 ms receive time-out set in failureKinds(), so
            // the wait ends first even on a slow machine.
            QTest::addRow("answer too slow, %s", via)
                << classification + "app/login_auth" << QByteArray() << form << true << 1500
                << "receiveTimeout";
            // The same address as in the row above, without a delay: only the missing CA can make
            // this one fail.
            QTest::addRow("server not trusted, %s", via)
                << classification + "app/login_auth" << QByteArray() << form << false << 0
                << "badCertificate";
            QTest::addRow("nobody listening, %s", via)
                << QStringLiteral("http://127.0.0.1:%1/x").arg(m_refusingPort.number())
                << QByteArray() << form << true << 0 << "connectionError";
            QTest::addRow("status 401, %s", via)
                << classification + "app/login_auth" << QByteArray() << form << true << 0
                << "badResponse";
        }
        // Plain HTTP shows no connection for a request without a body.
        QTest::newRow("answer too slow, no body, plain HTTP")
            << QStringLiteral("http://127.0.0.1:%1/CaptureImage").arg(m_simulator.capturePort())
            << QByteArray() << false << true << 1500 << "receiveTimeout";
    }

    void failureKinds() {
        QFETCH(QString, url);
        QFETCH(QByteArray, body);
        QFETCH(bool, asForm);
        QFETCH(bool, trustSimulator);
        QFETCH(QString, kind);
        QFETCH(int, answerDelayMs);
        if (answerDelayMs > 0) {
            Fault slowAnswer;
            slowAnswer.delayMs = answerDelayMs;
            m_simulator.faults().set(QUrl(url).path().mid(1).toStdString(), slowAnswer);
        }

        // Without the simulator's CA the client has only the usual roots to go by, which don't
        // vouch for the simulator's certificate.
        auto client = std::make_shared<HttpClient>(
            trustSimulator ? m_tls : TlsConfiguration::withExtraCaFile({}));
        client->options().connectTimeout = std::chrono::milliseconds(400);
        client->options().sendTimeout = std::chrono::milliseconds(400);
        client->options().receiveTimeout = std::chrono::milliseconds(400);
        // The short connect time-out stays only where it is the one under test. Elsewhere a TLS
        // handshake slower than 400 ms on a busy machine would end the request as
        // "connectionTimeout" and hide the kind the row expects.
        if (kind != "connectionTimeout")
            client->options().connectTimeout = std::chrono::seconds(10);
        QCOMPARE(outcomeOf(client->post(url, bodyOf(body, asForm))), kind);
    }

    // A status outside 2xx throws, yet the caller can still read the service's own message: the
    // failure carries the status and the parsed JSON.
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
            // Checked before the lines below dereference it; QVERIFY leaves the test when there is
            // no answer.
            QVERIFY(failure.response());
            QCOMPARE(failure.response()->statusCode.value_or(0), 409);
            QCOMPARE(failure.response()->data.value("message", ""), "taken");
        }
    }

    // A receive phase that keeps getting data is not cut short by its time-out: the answer
    // takes far longer than the time-out in all, but never between two pieces.
    void slowButSteadyAnswerSucceeds() {
        // Seven pauses between eight pieces already make 1050 ms, about twice the 500 ms time-out,
        // while a single pause is only 150 ms. A time-out that didn't start again with each piece
        // would fail here.
        Fault dribble;
        dribble.chunks = 8;
        dribble.chunkPauseMs = 150;
        m_simulator.faults().set("CaptureImage", dribble);
        auto client = std::make_shared<HttpClient>(m_tls);
        client->options().receiveTimeout = std::chrono::milliseconds(500);
        QElapsedTimer clock;
        clock.start();
        const HttpResponse response = awaitTask(client->post(
            QStringLiteral("http://127.0.0.1:%1/CaptureImage").arg(m_simulator.capturePort())));
        // Proves that the answer really was slow. Without it the test would also pass if the
        // pieces came all at once.
        QVERIFY(clock.elapsed() > 1000);
        QCOMPARE(response.statusCode.value_or(0), 200);
        QVERIFY(response.data.contains("path"));
    }

    // The whole answer is bounded, on both ways a request goes: one that keeps coming, each
    // piece well within the receive time-out, ends at the bound as a receive time-out; a large
    // one arriving at the allowed rate takes longer than the bound's base and passes.
    void wholeAnswerIsBounded_data() {
        QTest::addColumn<int>("bodyBytes");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<bool>("asForm");
        QTest::addColumn<QString>("outcome");
        for (const bool form : {false, true}) {
            const char* via = transportName(form);
            // About 8 s in all, a piece every 100 ms.
            QTest::addRow("trickled, %s", via) << 200 << 80 << 100 << form << "receiveTimeout";
            // 1.4 s in all: past the 1 s base, well within the 10 s its size adds.
            QTest::addRow("large at the allowed rate, %s", via)
                << 300'000 << 8 << 200 << form << "succeeded";
        }
    }

    void wholeAnswerIsBounded() {
        QFETCH(int, bodyBytes);
        QFETCH(int, pieces);
        QFETCH(int, pauseMs);
        QFETCH(bool, asForm);
        QFETCH(QString, outcome);
        Fault answer;
        // An explicit 200 replaces the 401 this endpoint gives to a request without credentials.
        answer.status = 200;
        answer.body =
            nlohmann::ordered_json{{"success", true}, {"message", std::string(bodyBytes, 'x')}}
                .dump();
        answer.chunks = pieces;
        answer.chunkPauseMs = pauseMs;
        m_simulator.faults().set("app/login_auth", answer);
        auto client = std::make_shared<HttpClient>(m_tls);
        client->options().connectTimeout = std::chrono::seconds(10);
        // At 2 s this is far above the pauses of 100 and 200 ms, so it can't be what ends the
        // trickled row; only the bound on the whole answer can.
        client->options().receiveTimeout = std::chrono::seconds(2);
        // The bound is this base plus the size divided by the rate below. The trickled answer of
        // some 230 bytes adds under 10 ms, so it is cut off after about 1 s of its 8 s.
        client->options().answerTimeout = std::chrono::seconds(1);
        client->options().answerBytesPerSecond = 30'000;
        const QString url = QStringLiteral("https://127.0.0.1:%1/app/login_auth")
                                .arg(m_simulator.classificationPort());
        QCOMPARE(outcomeOf(client->post(url, bodyOf("{}", asForm))), outcome);
    }

    // Every 2xx answer here comes from a fault on the sign-in endpoint.
    void answerBodies_data() {
        // A row holds its fault as JSON text, since the rows set different fields; answerBodies()
        // turns it back into a Fault.
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<qint64>("maxBytes"); // 0: the client's default
        QTest::addColumn<bool>("asForm");
        QTest::addColumn<QString>("outcome");
        // Wraps the text as a JSON string, which escapes its quotes. Parsing takes the escapes out
        // again, so the size limits count the bytes of |text| and not those of the wrapped form.
        const auto body = [](const std::string& text) {
            return QByteArray::fromStdString(nlohmann::ordered_json{{"body", text}}.dump());
        };
        for (const bool form : {false, true}) {
            const char* via = transportName(form);
            QTest::addRow("nested 80,000 deep, %s", via)
                << body(nestedArrays(80'000)) << 0LL << form << "malformed";
            // This row and the next stand on either side of the limit, so a check that is off by
            // one fails one of them. The rows of 5000 and 5001 bytes do the same for the size.
            QTest::addRow("nested to the limit, %s", via)
                << body(nestedArrays(JsonText::kMaxDepth)) << 0LL << form << "succeeded";
            QTest::addRow("nested past the limit, %s", via)
                << body(nestedArrays(JsonText::kMaxDepth + 1)) << 0LL << form << "malformed";
            QTest::addRow("as long as allowed, %s", via)
                << body(jsonTextOfSize(5000)) << 5000LL << form << "succeeded";
            QTest::addRow("one byte too long, %s", via)
                << body(jsonTextOfSize(5001)) << 5000LL << form << "malformed";
            // Valid JSON just one byte past 8 MiB. With 0 in the column the client's own limit
            // applies, so changing that default means changing this row.
            QTest::addRow("longer than the default limit, %s", via)
                << body(jsonTextOfSize(8 * 1024 * 1024 + 1)) << 0LL << form << "malformed";
            // nlohmann's parser reports such a number as out_of_range, which outcomeOf() does not
            // catch. The row passes only when the client reports it as a parse_error, like other
            // bad text.
            QTest::addRow("number beyond a double, %s", via)
                << body(R"({"data": -1e400})") << 0LL << form << "malformed";
            QTest::addRow("without end, %s", via)
                << QByteArray(R"({"endless": true})") << 0LL << form << "malformed";
            // An answer that stops before its end counts as a broken connection and not as bad
            // JSON, whatever the part that arrived looks like.
            QTest::addRow("cut short, %s", via)
                << QByteArray(
                       R"({"body": "0123456789", "content_type": "text/plain", "truncate": true})")
                << 0LL << form << "connectionError";
        }
    }

    void answerBodies() {
        QFETCH(QByteArray, fault);
        QFETCH(qint64, maxBytes);
        QFETCH(bool, asForm);
        QFETCH(QString, outcome);
        Fault answer = Fault::fromJson(nlohmann::ordered_json::parse(fault.toStdString()));
        // Set after parsing, so it holds for the rows whose JSON names no status.
        answer.status = 200;
        m_simulator.faults().set("app/login_auth", answer);
        auto client = std::make_shared<HttpClient>(m_tls);
        HttpAnswerOptions options;
        // With 0 the options stay as constructed, which is how the rows reach the client's default
        // limit.
        if (maxBytes > 0)
            options.maxBytes = maxBytes;
        QCOMPARE(outcomeOf(client->post(classificationUrl() + "app/login_auth", bodyOf({}, asForm),
                                        options)),
                 outcome);
    }

    // Nothing follows a redirect: it would carry the request and its headers elsewhere.
    void redirectsAreNotFollowed_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("asForm");
        for (const bool form : {false, true})
            for (const int status : {302, 303, 307, 308})
                QTest::addRow("%d, %s", status, transportName(form)) << status << form;
    }

    void redirectsAreNotFollowed() {
        QFETCH(int, status);
        QFETCH(bool, asForm);
        Fault redirect;
        redirect.status = status;
        redirect.location = QStringLiteral("https://127.0.0.1:%1/upload")
                                .arg(m_simulator.uploadPort())
                                .toStdString();
        m_simulator.faults().set("app/ques_trans", redirect);
        // The target would answer with success, so a client that followed the redirect would reach
        // the QFAIL below instead of failing for some other reason.
        Fault accepted;
        accepted.status = 200;
        accepted.body = "{}";
        m_simulator.faults().set("upload", accepted);
        const auto before = requestCount();
        auto client = std::make_shared<HttpClient>(m_tls);
        client->options().headers["token"] = "secret";
        try {
            awaitTask(client->post(classificationUrl() + "app/ques_trans",
                                   asForm ? bodyOf("{}", true)
                                          : HttpBody(nlohmann::ordered_json{{"locale", "de_DE"}})));
            QFAIL("a redirect succeeded");
        } catch (const HttpFailure& failure) {
            QCOMPARE(failure.kind(), HttpFailure::Kind::badResponse);
            QCOMPARE(failure.response()->statusCode, std::optional<int>(status));
        }
        // Exactly one request was logged: the one that was answered with the redirect.
        QCOMPARE(requestCount(), before + 1);
    }

    // CR or LF in a value would end the header and start one of the sender's choosing.
    void headersThatCannotBeSentAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("CR LF in the value") << "token"
                                            << "abc\r\nX-Injected: 1";
        QTest::newRow("LF in the value") << "token"
                                         << "abc\nX-Injected: 1";
        // The explicit length of 5 keeps the NUL and the "d" after it. Without it the conversion
        // would stop at the NUL and give "abc", a value that can be sent.
        QTest::newRow("NUL in the value") << "token" << QString::fromUtf8("abc\0d", 5);
        QTest::newRow("space in the name") << "X Name"
                                           << "1";
        QTest::newRow("colon in the name") << "X-Injected: 1\r\nX"
                                           << "1";
    }

    // The refusal comes before anything is sent: the request ends as "unknown", the error
    // interceptor isn't called and the simulator logs nothing. The second half shows that the
    // client is still usable and that a tab is allowed in a value.
    void headersThatCannotBeSentAreRefused() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        const auto before = requestCount();
        auto client = std::make_shared<HttpClient>(m_tls);
        bool errorHookRan = false;
        client->setInterceptors({}, [&](const HttpFailure&) -> QCoro::Task<> {
            errorHookRan = true;
            co_return;
        });
        client->options().headers[name] = value;
        QCOMPARE(outcomeOf(client->post(classificationUrl() + "app/login_auth")), "unknown");
        QVERIFY(!errorHookRan);
        QCOMPARE(requestCount(), before);

        // Has to go first, or the next request would be refused for the same header again.
        client->options().headers.erase(name);
        client->options().headers["X-Tabbed"] = QStringLiteral("a tab\tis fine");
        // The simulator's 401 is the success looked for here: the request with the tab did go out.
        QCOMPARE(outcomeOf(client->post(classificationUrl() + "app/login_auth")), "badResponse");
        QCOMPARE(requestCount(), before + 1);
    }

    // A client released by the code its own answer resumed (as a sign-in replaces the client
    // that carried it): the request's connection, still emitting, goes once the event loop is
    // back, and the code goes on.
    void clientReleasedInsideItsAnswer() {
        auto client = std::make_shared<HttpClient>(m_tls);
        std::optional<int> status;
        // The coroutine reaches |client| and |status| through the lambda object, a temporary that
        // lives until the end of this statement. awaitTask() therefore has to run the task to its
        // end within it.
        awaitTask([&]() -> QCoro::Task<> {
            const HttpResponse response = co_await client->post(
                QStringLiteral("http://127.0.0.1:%1/CaptureImage").arg(m_simulator.capturePort()));
            // Drops the test's only reference while the client's answer is still being delivered.
            // |response| belongs to the coroutine, so the next line may still read it.
            client.reset();
            status = response.statusCode;
        }());
        QCOMPARE(status, std::optional<int>(200));
        // Gives the event loop a turn, so that a fault in the delayed clean-up shows in this test
        // and not in a later one.
        QTest::qWait(0);
    }

    void interceptorsSeeMergedHeadersAndReplaceFailures() {
        auto client = std::make_shared<HttpClient>(m_tls);
        client->options().baseUrl =
            QStringLiteral("https://127.0.0.1:%1/").arg(m_simulator.classificationPort());
        client->options().headers["X-Base"] = "1";
        QStringList seen;
        client->setInterceptors(
            [&](HttpRequestOptions& request) -> QCoro::Task<> {
                // The interceptor sees the header from the client's options and the address
                // already joined with the base: "app/login_auth" arrives as the path
                // "/app/login_auth".
                seen << request.headers["X-Base"] << request.url.path();
                co_return;
            },
            [&](const HttpFailure& failure) -> QCoro::Task<> {
                seen << HttpFailure::kindName(failure.kind());
                // An exception thrown here takes the place of the failure. The caller gets it as
                // kind "unknown", although the hook itself was still shown "badResponse".
                throw std::runtime_error("replaced");
            });
        // No credentials: 401.
        QCOMPARE(outcomeOf(client->post("app/login_auth")), "unknown");
        QCOMPARE(seen, QStringList({"1", "/app/login_auth", "badResponse"}));
    }

    void extraCaFileMustHoldCertificates() {
        const CaFiles files;
        for (const QString& bad : {files.noBlock, files.notACertificate, files.missing})
            QVERIFY_THROWS_EXCEPTION(TlsConfigurationError, TlsConfiguration::withExtraCaFile(bad));
        verifiesAgainstTheSystemAndTheExtraCa(
            TlsConfiguration::withExtraCaFile(m_dir.filePath("ca.pem")));
    }

    // In the background the system's roots are read only once the first frame is drawn; what
    // a first look at the file shows is still thrown at once.
    void extraCaFileInTheBackground() {
        const CaFiles files;
        // A future takes one continuation: a frame for each load.
        QPromise<void> frame;
        QPromise<void> otherFrame;
        frame.start();
        otherFrame.start();
        // These have to throw from the call itself, since |frame| isn't finished yet. They must
        // also leave its one continuation free for the valid load below.
        for (const QString& bad : {files.noBlock, files.missing})
            QVERIFY_THROWS_EXCEPTION(TlsConfigurationError,
                                     TlsConfiguration::loadWithExtraCaFile(bad, frame.future()));
        QFuture<QSslConfiguration> valid =
            TlsConfiguration::loadWithExtraCaFile(m_dir.filePath("ca.pem"), frame.future());
        // This file has the markers of a certificate, so it passes the first look. That its
        // content is no certificate comes out only in the background, through the future.
        QFuture<QSslConfiguration> garbage =
            TlsConfiguration::loadWithExtraCaFile(files.notACertificate, otherFrame.future());
        // Nothing has been started before the frame is finished; a load that began early would
        // fail here.
        QVERIFY(!valid.isStarted());
        frame.finish();
        otherFrame.finish();
        // result() waits for the load and throws the exception kept in the future.
        QVERIFY_THROWS_EXCEPTION(TlsConfigurationError, garbage.result());
        verifiesAgainstTheSystemAndTheExtraCa(valid.result());
    }

private:
    // Three files that can't serve as an extra CA, each wrong in its own way. |dir| has to stay
    // the first member: the initializers below write into it, and members are set up in the order
    // they are declared.
    struct CaFiles {
        QTemporaryDir dir;
        QString noBlock = write("empty.pem", "no certificate here\n");
        QString notACertificate =
            write("garbage.pem", "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n");
        // Only a path; nothing is written there.
        QString missing = dir.filePath("missing.pem");

        QString write(const char* name, const char* text) const {
            const QString path = dir.filePath(name);
            // The stream is a temporary, so the file is closed and complete at the end of this
            // statement.
            std::ofstream(path.toStdString()) << text;
            return path;
        }
    };

    // The extra CA has to be added to the system's roots, not put in their place: the count must
    // be theirs plus one. This assumes that the system doesn't already trust the simulator's CA.
    void verifiesAgainstTheSystemAndTheExtraCa(const QSslConfiguration& tls) const {
        QCOMPARE(tls.caCertificates().size(), QSslConfiguration::systemCaCertificates().size() + 1);
        QVERIFY(tls.caCertificates().contains(
            QSslCertificate::fromPath(m_dir.filePath("ca.pem")).value(0)));
        QCOMPARE(tls.peerVerifyMode(), QSslSocket::VerifyPeer);
    }

    // Ends with a slash, so callers append the endpoint without one.
    QString classificationUrl() const {
        return QStringLiteral("https://127.0.0.1:%1/").arg(m_simulator.classificationPort());
    }

    // The simulator's log has one line per request and grows through the whole run, so tests
    // compare counts taken before and after. A log that can't be opened counts as 0.
    qsizetype requestCount() const {
        QFile log(m_dir.filePath("requests.jsonl"));
        return log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
    }

    // Declared before the simulator and so destroyed after it: the directory outlasts the server
    // that uses it.
    QTemporaryDir m_dir;
    RefusingPort m_refusingPort;
    Simulator m_simulator;
    QSslConfiguration m_tls;
};

TAVREL_CORE_TEST_MAIN(TestHttpClient)
#include "test_http_client.moc"
