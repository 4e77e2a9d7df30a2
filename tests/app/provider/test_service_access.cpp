/*
 * Runs the program's network classes against a local simulator and checks the headers that arrive,
 * the error maps that callers receive, the connectivity decision and what is written to the log.
 * Failures come from faults set on the simulator, from ports that stall or refuse, or from
 * exceptions handed straight to NetworkExceptions. The tests share one ServiceEnvironment and one
 * ScreenFrame, which init resets before each of them; the frame shows whether a failure moved the
 * user to another page. A session token takes effect once initializeDioClientNetwork is called
 * with it, so tests that need one make that call after signing in.
 */
#include "await_task.h"
#include "core/network/http_failure.h"
#include "core/services/network_exceptions.h"
#include "core/services/shared_preferences_service.h"
#include "core/util/network_util.h"
#include "json_printing.h"
#include "platform/client_screens.h"
#include "provider/login_provider.h"
#include "refusing_port.h"
#include "screen_frame.h"
#include "service_environment.h"
#include "test_support.h"
#include "views/mobile/Screen/login_page.h"

#include <QPromise>

#include <system_error>

// QTest passes data columns through QVariant, which has to know this type for the kinds column of
// connectivityRule.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

using nlohmann::ordered_json;

// ordered_json keeps members in insertion order and compares them in that order, so success,
// message and code must be listed as the program writes them.
ordered_json errorMap(const std::string& message, int code) {
    return {{"success", false}, {"message", message}, {"code", code}};
}

} // namespace

// The classification service's client, the request service and its error map, the upload
// client's headers, the connectivity rule and the sign-in requests, against the simulator.
class TestServiceAccess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        m_env = std::make_unique<ServiceEnvironment>();
        m_env->screenHandler = desktopClientScreens();
        m_frame = std::make_unique<ScreenFrame>();
    }
    // The frame goes before the environment, the reverse of the order in which they were made.
    void cleanupTestCase() {
        m_frame.reset();
        m_env.reset();
    }

    // QTest calls this before each data row as well, so the connection kinds reported by one row
    // are replaced by "ethernet" before the next.
    void init() {
        m_env->resetForTest({"ethernet"});
        m_frame->reset();
    }

    void headersBeforeAndAfterSignIn() {
        LoginProvider login = loginProvider();
        const auto signedIn = awaitTask(login.makeLoginRequest("lager2024", "operator1"));
        QVERIFY(signedIn && signedIn->success && signedIn->data);
        // A copy, because indexing with a missing name inserts an empty value. Absent headers are
        // therefore checked with count, and the names are looked up in lower case.
        auto headers = m_env->lastHeaders();
        QCOMPARE(headers["content-type"], "application/json");
        QVERIFY(!headers.count("token"));
        QVERIFY(headers["authorization"].starts_with("Basic "));
        const QString token = QString::fromStdString(signedIn->data->token);
        // The sign-in alone does not put the token on the client; this call does, and the next
        // request must then carry the token in place of the Basic credential.
        awaitTask(m_env->client().initializeDioClientNetwork(token, m_env->classificationUrl()));

        const auto questions = awaitTask(login.getQuestionTranslationsApiProvider("en_US"));
        QCOMPARE(questions.size(), 3u);
        QCOMPARE(questions.front().translated, "Is the packaging damaged?");
        // Read again, since the earlier copy still holds the headers of the sign-in.
        headers = m_env->lastHeaders();
        QCOMPARE(headers["content-type"], "application/json");
        QCOMPARE(headers["token"], token.toStdString());
        QVERIFY(!headers.count("authorization"));
    }

    // RFC 7617: UTF-8 of "name:password", Base64 with padding.
    void basicCredentialsAreExactAndLeaveWithTheirRequest() {
        // The colon in the user name and the two-byte letters in the password test the encoding:
        // "lager:chef:Grüße-2024" is 23 bytes in UTF-8, which gives 32 Base64 characters ending in
        // one "=".
        LoginProvider login = loginProvider();
        const auto rejected = awaitTask(login.makeLoginRequest("Grüße-2024", "lager:chef"));
        // A rejected sign-in comes back as a result with success false, not as an exception.
        QVERIFY(rejected);
        QVERIFY(!rejected->success);
        QCOMPARE(rejected->message, "Unauthorised request");
        const QByteArray expected =
            "Basic " + QStringLiteral("lager:chef:Grüße-2024").toUtf8().toBase64();
        QCOMPARE(m_env->lastHeaders()["authorization"], expected.toStdString());
        // Looks at the client's default headers, which would go out with later requests; the
        // request below then confirms the absence in what the simulator received.
        QVERIFY(!m_env->client().httpClient()->options().headers.count("Authorization"));

        awaitTask(
            m_env->apiServices().postRequest("app/ques_trans", ordered_json{{"locale", "x"}}));
        QVERIFY(!m_env->lastHeaders().count("authorization"));
    }

    void uploadClientHeaders() {
        const auto& headers = m_env->bucket().httpClient()->options().headers;
        QCOMPARE(headers.at("Accept"), "*/*");
        QCOMPARE(headers.at("Connection"), "keep-alive");
        QCOMPARE(headers.at("x-api-key"),
                 QString::fromStdString(m_env->simulator.uploadAccessKey()));
        // The exact count rules out a further header, such as a session token or an Authorization
        // entry.
        QCOMPARE(headers.size(), 3u);
    }

    void errorMapOfAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<ordered_json>("expected");
        QTest::newRow("401") << 401 << "" << errorMap("Unauthorised request", 401);
        // In the rows with an error status, code repeats that status. 402, 502 and 504 have no
        // text of their own and share the one that quotes the number.
        QTest::newRow("402") << 402 << "" << errorMap("Received invalid status code: 402", 402);
        QTest::newRow("404") << 404 << ""
                             << errorMap(
                                    "Service temporarily unavailable. Please contact IT support",
                                    404);
        QTest::newRow("408") << 408 << "" << errorMap("Connection request timeout", 408);
        QTest::newRow("409") << 409 << "" << errorMap("Error due to a conflict", 409);
        QTest::newRow("500") << 500 << "" << errorMap("Internal Server Error", 500);
        QTest::newRow("502") << 502 << "" << errorMap("Received invalid status code: 502", 502);
        QTest::newRow("503") << 503 << "" << errorMap("Service unavailable", 503);
        QTest::newRow("504") << 504 << "" << errorMap("Received invalid status code: 504", 504);
        // The request itself succeeds here and reading the body fails, so the 500 comes from the
        // error map and not from the server.
        QTest::newRow("malformed JSON answer")
            << 200 << "{not json" << errorMap("Unexpected error occurred", 500);
    }

    void errorMapOfAnswers() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(ordered_json, expected);
        // An empty body column leaves the body of the fault at its default instead of setting it
        // to an empty text.
        Fault fault;
        fault.status = status;
        if (!body.isEmpty())
            fault.body = body.toStdString();
        m_env->simulator.faults().set("app/image_check_desktop", fault);
        const auto answer = awaitTask(m_env->repository().imgCheckStatus("17"));
        QCOMPARE(answer, expected);
        // None of these answers may move the user: the single route remains and is not the sign-in
        // page. Status 403 behaves differently and has its own test, forbiddenLeadsToSignInPage.
        QCOMPARE(m_frame->navigator->routes().size(), 1);
        QVERIFY(!qobject_cast<LoginPage*>(m_frame->navigator->topRoute()->content()));
    }

    void errorMapOfTransportFailures_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<ordered_json>("expected");
        // The main client's connection time-out arrives here as kind unknown.
        QTest::newRow("connect time-out")
            << "connect" << errorMap("Send timeout in connection with API server", 500);
        QTest::newRow("send time-out")
            << "send" << errorMap("Send timeout in connection with API server", 500);
        QTest::newRow("receive time-out")
            << "receive" << errorMap("Send timeout in connection with API server", 500);
        // No HTTP status is received in the rows of this table, so the codes are chosen by the
        // error map: 500 for the time-outs, 495 for the certificate and 502 for the refused
        // connection.
        QTest::newRow("bad certificate") << "certificate" << errorMap("Bad SSL Certificate", 495);
        QTest::newRow("refused connection") << "refused" << errorMap("Bad Connection Error", 502);
    }

    void errorMapOfTransportFailures() {
        QFETCH(QString, failure);
        QFETCH(ordered_json, expected);
        // Without an extra CA the simulator's certificate is not trusted and the handshake fails.
        // This has to happen before options is taken below, so that the reference belongs to the
        // client that sends the request.
        if (failure == "certificate")
            m_env->registerServices(TlsConfiguration::withExtraCaFile({}));
        HttpBaseOptions& options = m_env->client().httpClient()->options();
        // Short limits keep the rows quick, and each branch below arranges for one stage to
        // outlast its 400 ms.
        options.connectTimeout = options.sendTimeout = options.receiveTimeout =
            std::chrono::milliseconds(400);
        const int stall = m_env->simulator.stallPort();
        QString path = QStringLiteral("app/ques_trans");
        HttpBody body = ordered_json{{"locale", "de_DE"}};
        if (failure == "connect") {
            // Over https the TLS handshake belongs to connecting, and a peer that stays silent
            // never completes it, so the connection limit runs out.
            path = QStringLiteral("https://127.0.0.1:%1/app/ques_trans").arg(stall);
        } else if (failure == "send") {
            // Connecting gets ten seconds so that the 400 ms send limit is the one that expires.
            // The body of 64 MiB is meant to exceed what the socket buffers take in, which leaves
            // the write unfinished while the peer does not read.
            options.connectTimeout = std::chrono::seconds(10);
            path = QStringLiteral("http://127.0.0.1:%1/camera_web_support").arg(stall);
            body = QByteArray(64 * 1024 * 1024, 'x');
        } else if (failure == "receive") {
            Fault slow;
            // The answer is held back for 1500 ms, well past the 400 ms receive limit.
            slow.delayMs = 1500;
            m_env->simulator.faults().set("app/ques_trans", slow);
        } else if (failure == "refused") {
            path = QStringLiteral("http://127.0.0.1:%1/CaptureImage").arg(m_refusingPort.number());
        }
        QCOMPARE(awaitTask(m_env->apiServices().postRequest(path, std::move(body))), expected);
    }

    // These errors go directly into getDioException, without a request, which also covers kinds
    // that are awkward to provoke over a connection.
    void errorMapOfOtherErrors_data() {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<ordered_json>("expected");
        QTest::newRow("socket error")
            << std::make_exception_ptr(std::system_error(ECONNRESET, std::system_category()))
            << errorMap("No internet connection", 500);
        QTest::newRow("bad response without answer")
            << std::make_exception_ptr(HttpFailure(HttpFailure::Kind::badResponse, "none"))
            << errorMap("Unexpected error occurred", 500);
        // Differs from the row above in having a response, though one with no status set. That is
        // enough to change the result from the unexpected error with 500 to the unauthorised text
        // with 400.
        QTest::newRow("answer without status")
            << std::make_exception_ptr(
                   HttpFailure(HttpFailure::Kind::badResponse, "none", HttpResponse{}))
            << errorMap("Unauthorised request", 400);
        QTest::newRow("cancelled")
            << std::make_exception_ptr(HttpFailure(HttpFailure::Kind::cancel, "aborted"))
            << errorMap("Request Cancelled", 500);
        // Given this kind directly, the map has a text of its own, unlike the connect row of
        // errorMapOfTransportFailures, where the time-out arrives as another kind.
        QTest::newRow("connection time-out as such")
            << std::make_exception_ptr(HttpFailure(HttpFailure::Kind::connectionTimeout, "slow"))
            << errorMap("Connection request timeout", 500);
        QTest::newRow("anything else") << std::make_exception_ptr(std::runtime_error("odd"))
                                       << errorMap("Unexpected error occurred", 500);
    }

    // The system's roots load while the first frame is drawn: the clients are made only once
    // their TLS settings are there, and then trust what those settings trust.
    void clientsWaitForTheirTlsSettings() {
        // The promise is started but has no result yet, so both clients receive a future that the
        // test completes when it chooses.
        QPromise<QSslConfiguration> loading;
        loading.start();
        DioClientNetwork client(loading.future());
        DioClientNetworkBucket bucket(m_env->uploadUrl(), QStringLiteral("key"), loading.future());
        // A QCoro task runs at once up to its first suspension, so both initialisations are
        // already under way and waiting for the settings when the checks below run.
        QCoro::Task<> clientMade =
            client.initializeDioClientNetwork(std::nullopt, m_env->classificationUrl());
        QCoro::Task<> bucketMade = bucket.initializeBucketDioClientNetwork();
        // Gives the coroutines a chance to go on if they did not really wait. Until the settings
        // arrive, asking for the HTTP client must throw std::logic_error.
        QCoreApplication::processEvents();
        QVERIFY_THROWS_EXCEPTION(std::logic_error, client.httpClient());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, bucket.httpClient());

        // The result has to be added before finish, after which a promise accepts no more. These
        // settings trust the simulator's certificate, which the request below depends on.
        loading.addResult(m_env->trustedTls);
        loading.finish();
        awaitTask(std::move(clientMade));
        awaitTask(std::move(bucketMade));
        // No credentials: the service's 401, so the handshake went through.
        try {
            awaitTask(client.httpClient()->post(QStringLiteral("app/login_auth")));
            QFAIL("the sign-in without credentials was accepted");
        } catch (const HttpFailure& failure) {
            // The kind matters because a failed handshake would be caught here too. badResponse
            // means that an HTTP answer came back.
            QCOMPARE(failure.kind(), HttpFailure::Kind::badResponse);
        }
    }

    void errorMapOfOtherErrors() {
        QFETCH(std::exception_ptr, error);
        QFETCH(ordered_json, expected);
        QCOMPARE(NetworkExceptions::getDioException(error), expected);
    }

    void forbiddenLeadsToSignInPage() {
        Fault forbidden;
        forbidden.status = 403;
        m_env->simulator.faults().set("app/image_check_desktop", forbidden);
        // A second route is pushed so that the final count says something: one route afterwards
        // means the stack was replaced, not that the sign-in page was laid on top.
        m_frame->navigator->push(Route::page(new QLabel("details")));
        const auto answer = awaitTask(m_env->repository().imgCheckStatus("17"));
        // The request ends as a failure for its caller, so nothing waits for it.
        QCOMPARE(answer, errorMap("Unauthorised request", 403));
        QCOMPARE(m_frame->navigator->routes().size(), 1);
        QVERIFY(qobject_cast<LoginPage*>(m_frame->navigator->topRoute()->content()));
        QCOMPARE(m_frame->currentNotice(), "session_expired");
        // The session stays as it was.
        QVERIFY(m_env->client().httpClient()->options().headers.count("Content-Type"));
    }

    void noConnectionRefusesBeforeSending() {
        m_env->reportConnectionKinds({"none"});
        // The log length is compared at the end, after two different calls, to show that neither
        // reached the simulator.
        const auto before = m_env->requestLog().size();
        const auto answer = awaitTask(
            m_env->apiServices().postRequest("app/ques_trans", ordered_json{{"locale", "de_DE"}}));
        QCOMPARE(answer, errorMap("Bad Connection Error", 502));
        QCOMPARE(m_frame->currentNotice(), "no_internet");
        // The camera call reports the same refusal through its own result type, so the message of
        // the error map must appear in its fields.
        const auto capture = awaitTask(m_env->repository().getCameraImageApi({300, 200}));
        QCOMPARE(capture.success, std::optional<bool>(false));
        QCOMPARE(capture.message, std::optional<std::string>("Bad Connection Error"));
        QCOMPARE(m_env->requestLog().size(), before);
    }

    // An empty report counts as connected; in these rows only lists made up of "none" give false.
    void connectivityRule_data() {
        QTest::addColumn<std::vector<std::string>>("kinds");
        QTest::addColumn<bool>("connected");
        QTest::newRow("nothing reported") << std::vector<std::string>{} << true;
        QTest::newRow("wifi then ethernet") << std::vector<std::string>{"wifi", "ethernet"} << true;
        // A wired workstation is connected, whatever comes first.
        QTest::newRow("ethernet then wifi") << std::vector<std::string>{"ethernet", "wifi"} << true;
        QTest::newRow("ethernet") << std::vector<std::string>{"ethernet"} << true;
        QTest::newRow("vpn") << std::vector<std::string>{"vpn"} << true;
        QTest::newRow("none") << std::vector<std::string>{"none"} << false;
        QTest::newRow("none twice") << std::vector<std::string>{"none", "none"} << false;
    }

    void connectivityRule() {
        QFETCH(std::vector<std::string>, kinds);
        QFETCH(bool, connected);
        m_env->reportConnectionKinds(kinds);
        QCOMPARE(awaitTask(NetworkUtil::checkConnectivity()), connected);
    }

    // A failing platform reply must surface as an exception and not be turned into "not
    // connected", which would look like a real answer.
    void connectivityFailureReachesTheCaller() {
        m_env->connectivityReply = tavrel::MethodReply::failure("unavailable", "no reporter");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(NetworkUtil::checkConnectivity()));
    }

    // The session token goes to the classification service alone, and never crosses the
    // network unencrypted.
    void tokenGoesOnlyToTheClassificationService_data() {
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("carriesToken");
        // The rows vary scheme, host and port one or more at a time. Names under .invalid do not
        // resolve, which does no harm because the interceptor is called on its own and no request
        // is sent.
        const QString base = QStringLiteral("https://classify.example.invalid:8080/");
        QTest::newRow("classification") << base << base + "app/x" << true;
        // The default port of https is 443, so both addresses name the same service although the
        // text differs. A plain string comparison would withhold the token here.
        QTest::newRow("classification, port written differently")
            << "https://classify.example.invalid/"
            << "https://classify.example.invalid:443/x" << true;
        QTest::newRow("another port of its host")
            << base << "https://classify.example.invalid:8081/x" << false;
        QTest::newRow("another host") << base << "https://other.example.invalid:8080/x" << false;
        QTest::newRow("plain HTTP to its host")
            << base << "http://classify.example.invalid:8080/x" << false;
        QTest::newRow("support server")
            << base << "http://support.example.invalid:800/camera_web_support" << false;
        QTest::newRow("capture service") << base << "http://127.0.0.1:5000/CaptureImage" << false;
        // In this row and the next the request goes to the configured service over plain HTTP.
        // Only the host differs: localhost keeps the token, while a host beyond the machine loses
        // it even though it matches the base address.
        QTest::newRow("classification over plain HTTP on this machine")
            << "http://localhost:8080/"
            << "http://localhost:8080/app/x" << true;
        QTest::newRow("classification over plain HTTP beyond the machine")
            << "http://classify.example.invalid:8080/"
            << "http://classify.example.invalid:8080/app/x" << false;
    }

    void tokenGoesOnlyToTheClassificationService() {
        QFETCH(QString, baseUrl);
        QFETCH(QString, url);
        QFETCH(bool, carriesToken);
        awaitTask(m_env->client().initializeDioClientNetwork(QStringLiteral("secret"), baseUrl));
        HttpRequestOptions request{.method = "POST", .url = QUrl(url), .headers = {}};
        // Set beforehand, so the rows expecting no token pass only if the interceptor removes it.
        request.headers["token"] = "secret";
        // The lambda captures by reference. That holds because the closure lives until the end of
        // this full expression, and awaitTask has finished the coroutine by then.
        awaitTask([&]() -> QCoro::Task<int> {
            co_await m_env->client().requestInterceptor(request);
            co_return 0;
        }());
        QCOMPARE(request.headers.count("token") == 1, carriesToken);
    }

    void logsWithholdSecrets() {
        const std::string key = m_env->simulator.uploadAccessKey();
        QString output;
        {
            // Output is captured within this block alone, and the text is taken before the block
            // ends. The token goes into m_token because the checks after the block need it.
            StdoutCapture capture;
            LoginProvider login = loginProvider();
            const auto signedIn = awaitTask(login.makeLoginRequest("lager2024", "operator1"));
            QVERIFY(signedIn && signedIn->data);
            m_token = signedIn->data->token;
            awaitTask(m_env->client().initializeDioClientNetwork(QString::fromStdString(m_token),
                                                                 m_env->classificationUrl()));
            awaitTask(m_env->bucket().initializeBucketDioClientNetwork());
            awaitTask(login.getQuestionTranslationsApiProvider("de_DE"));
            // With the sign-in answered by 403, the output of a failing sign-in is searched as
            // well, not just that of a successful one.
            Fault forbidden;
            forbidden.status = 403;
            m_env->simulator.faults().set("app/login_auth", forbidden);
            awaitTask(login.makeLoginRequest("lager2024", "operator1"));
            output = capture.text();
        }
        // These three come first because the absence checks below would also pass on empty output.
        // They show that the initialisation was logged and that the header names appear with their
        // values withheld.
        QVERIFY(output.contains("initializeDioClientNetwork"));
        QVERIFY(output.contains("token: <withheld>"));
        QVERIFY(output.contains("x-api-key: <withheld>"));
        QVERIFY(!output.contains(QString::fromStdString(m_token)));
        QVERIFY(!output.contains(QString::fromStdString(key)));
        // The encoded credential needs its own check, since the password cannot be recognised as
        // plain text inside Base64.
        QVERIFY(!output.contains(QStringLiteral("operator1:lager2024").toUtf8().toBase64()));
        QVERIFY(!output.contains("lager2024"));
    }

private:
    // Providers made here use the environment's clients, so a token set through m_env->client()
    // also applies to requests made through them.
    LoginProvider loginProvider() {
        return LoginProvider(m_env->client(), m_env->bucket(), m_preferences, m_env->apiServices());
    }

    std::unique_ptr<ServiceEnvironment> m_env;
    std::unique_ptr<ScreenFrame> m_frame;
    QTemporaryDir m_storage;
    SharedPreferencesService m_preferences{m_storage.filePath("prefs.ini")};
    std::string m_token;
    RefusingPort m_refusingPort;
};

TAVREL_TEST_MAIN(TestServiceAccess)
#include "test_service_access.moc"
