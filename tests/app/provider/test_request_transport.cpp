#include "await_task.h"
#include "core/network/http_failure.h"
#include "core/services/shared_preferences_service.h"
#include "core/wrapper/json_type_error.h"
#include "provider/login_provider.h"
#include "raw_services.h"
#include "service_environment.h"
#include "test_support.h"

#include <QTemporaryDir>

namespace {

// Each request of the program, by the operation that sends it.
enum class Operation { signIn, questions, imageCheck, capture, support, upload };

struct Endpoint {
    Operation operation;
    const char* name;
    bool overTls;
};

constexpr Endpoint kEndpoints[] = {
    {Operation::signIn, "sign-in", true},         {Operation::questions, "questions", true},
    {Operation::imageCheck, "image check", true}, {Operation::capture, "capture", false},
    {Operation::support, "support", false},       {Operation::upload, "upload", true},
};

// What the first connection to the endpoint's service meets.
enum class FirstMeets { interimAnswer, stall, cut, untrustedCertificate };

const QByteArray kAnswered = "answered";

QByteArray normalAnswer(const RawHttpServer::Request& request) {
    if (request.target() == "/app/login_auth")
        return RawHttpServer::answer(200, R"({"success": true, "message": "answered", "data":
            {"user_id": 17, "app_version": "1.0", "warehouse_name": "Nord", "token": "t"}})");
    if (request.target() == "/app/ques_trans")
        return RawHttpServer::answer(200, R"({"success": true, "message": "ok", "data":
            [{"category": "c", "translated": "answered", "question_no": 1}]})");
    return RawHttpServer::answer(200, R"({"success": true, "message": "answered"})");
}

} // namespace

Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(FirstMeets)

// Every operation's request over servers of the test's own: whatever the first connection met
// (a time-out, a refused certificate, a cut), the next request goes over a new one and is
// answered; an interim answer before the real one is passed over; no answer is asked for
// compressed, and every request is HTTP/1.1.
class TestRequestTransport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        m_env = std::make_unique<ServiceEnvironment>();
        m_env->reportConnectionKinds({"wifi"});
        m_services.registerServices(std::chrono::milliseconds(500));
    }

    void cleanupTestCase() { m_env.reset(); }

    void init() { m_services.clear(); }

    void firstConnectionThenNext_data() {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<FirstMeets>("firstMeets");
        for (const Endpoint& endpoint : kEndpoints) {
            QTest::addRow("%s, 103 before the answer", endpoint.name)
                << endpoint.operation << FirstMeets::interimAnswer;
            QTest::addRow("%s, %s", endpoint.name,
                          endpoint.overTls ? "handshake stalls" : "answer never comes")
                << endpoint.operation << FirstMeets::stall;
            QTest::addRow("%s, cut without an answer", endpoint.name)
                << endpoint.operation << FirstMeets::cut;
            if (endpoint.overTls)
                QTest::addRow("%s, certificate refused", endpoint.name)
                    << endpoint.operation << FirstMeets::untrustedCertificate;
        }
    }

    void firstConnectionThenNext() {
        QFETCH(Operation, operation);
        QFETCH(FirstMeets, firstMeets);
        RawHttpServer& server = serverOf(operation);
        m_firstMeets = firstMeets;
        if (firstMeets == FirstMeets::stall)
            server.stallConnections(1);
        if (firstMeets == FirstMeets::untrustedCertificate)
            server.useTlsOnNextConnection(RawServices::serverTls(m_strangerAuthority));

        const QByteArray first = run(operation);
        if (firstMeets == FirstMeets::interimAnswer) {
            QCOMPARE(first, kAnswered);
        } else {
            QVERIFY2(first != kAnswered, first.constData());
            // The service recovered; the next request must not wait on what the first met.
            m_firstMeets.reset();
            QCOMPARE(run(operation), kAnswered);
            QCOMPARE(server.connections(), 2);
            QCOMPARE(server.requests().constLast().connection, 2);
        }

        for (const RawHttpServer::Request& request : server.requests()) {
            QVERIFY2(request.head.startsWith(request.method() + ' ' + request.target() +
                                             " HTTP/1.1\r\n"),
                     request.head.constData());
            QCOMPARE(request.header("Accept-Encoding"), std::optional<QByteArray>("identity"));
        }
    }

private:
    // What the operation's caller got: "answered" for the servers' normal answer, else what
    // came instead.
    QByteArray run(Operation operation) {
        NetworkRepository& repository = serviceLocatorInstance().get<NetworkRepository>();
        switch (operation) {
        case Operation::signIn: {
            const auto answer = awaitTask(loginProvider().makeLoginRequest("pw", "user"));
            return answer ? QByteArray::fromStdString(answer->message) : "nothing";
        }
        case Operation::questions:
            try {
                const auto questions = awaitTask(
                    loginProvider().getQuestionTranslationsApiProvider(QStringLiteral("de_DE")));
                return questions.empty() ? "no question"
                                         : QByteArray::fromStdString(questions.front().translated);
            } catch (const JsonTypeError& error) {
                return error.what();
            }
        case Operation::imageCheck:
            return QByteArray::fromStdString(
                awaitTask(repository.imgCheckStatus(QStringLiteral("17")))["message"]
                    .get<std::string>());
        case Operation::capture:
            return QByteArray::fromStdString(
                awaitTask(repository.getCameraImageApi({300, 200})).message.value_or("no message"));
        case Operation::support:
            return QByteArray::fromStdString(
                awaitTask(
                    repository.sendHelpAndSupportApi(QStringLiteral("m"), QStringLiteral("s")))
                    .message.value_or("no message"));
        case Operation::upload:
            try {
                const auto status = awaitTask(
                    repository.uploadImageDio("jpeg", QStringLiteral("L-1"), QStringLiteral("P1")));
                return status == 200 ? kAnswered
                                     : "status " + QByteArray::number(status.value_or(0));
            } catch (const HttpFailure& failure) {
                return HttpFailure::kindName(failure.kind()).toUtf8();
            }
        }
        return {};
    }

    RawHttpServer& serverOf(Operation operation) {
        switch (operation) {
        case Operation::capture:
            return m_services.capture;
        case Operation::support:
            return m_services.support;
        case Operation::upload:
            return m_services.upload;
        default:
            return m_services.classification;
        }
    }

    std::optional<QByteArray> answer(const RawHttpServer::Request& request) const {
        if (m_firstMeets == FirstMeets::cut)
            return QByteArray();
        if (m_firstMeets == FirstMeets::interimAnswer)
            return "HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n\r\n" +
                   normalAnswer(request);
        return normalAnswer(request);
    }

    LoginProvider loginProvider() {
        return LoginProvider(serviceLocatorInstance().get<DioClientNetwork>(),
                             serviceLocatorInstance().get<DioClientNetworkBucket>(), m_preferences,
                             serviceLocatorInstance().get<DioApiServices>());
    }

    std::optional<FirstMeets> m_firstMeets;
    CertificateAuthority m_strangerAuthority;
    RawServices m_services{[this](const auto& request) { return answer(request); },
                           [this](const auto& request) { return answer(request); },
                           [this](const auto& request) { return answer(request); },
                           [this](const auto& request) { return answer(request); }};
    std::unique_ptr<ServiceEnvironment> m_env;
    QTemporaryDir m_storage;
    SharedPreferencesService m_preferences{m_storage.filePath("prefs.ini")};
};

TAVREL_TEST_MAIN(TestRequestTransport)
#include "test_request_transport.moc"
