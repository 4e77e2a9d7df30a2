/*
 * Starts a sign-in through LoginProvider, sends the program's other requests beside or after it,
 * and searches the bytes recorded by the local servers for the password, its Base64 form and the
 * session token. Both tests go through sendEveryOtherRequest and end in verifySecretsStayed, which
 * reads what the servers in m_services have collected since init cleared them. m_holdSignIn
 * decides whether the classification server answers a sign-in at once or leaves it pending, so it
 * has to be set before the sign-in starts.
 */
#include "await_task.h"
#include "core/services/dio_client_network.h"
#include "core/services/shared_preferences_service.h"
#include "provider/login_provider.h"
#include "raw_services.h"
#include "service_environment.h"
#include "test_support.h"

#include <QTemporaryDir>

namespace {

// The password is searched for in recorded traffic, so it must not occur there by chance. The user
// name by itself is not searched for.
const QString kUser = QStringLiteral("operator1");
const QString kPassword = QStringLiteral("lager2024");
const QByteArray kToken = "session-token-5f1c";

// Leaves out the "Basic " prefix so that the same value can be compared with the header and found
// in a body. The 19 bytes of name, colon and password become 28 Base64 characters.
QByteArray basicCredential() {
    return (kUser + u':' + kPassword).toUtf8().toBase64();
}

// The token is spliced between two raw literals, the first ending with its opening quote and the
// second beginning with its closing one. It must therefore contain nothing that JSON would need
// escaped.
QByteArray signInAnswer() {
    return RawHttpServer::answer(
        200, R"({"success": true, "message": "ok", "data": {"user_id": 17, "app_version": "1.0",
                 "warehouse_name": "Lager Nord", "token": ")" +
                 kToken + R"("}})");
}

QByteArray classificationAnswer(const RawHttpServer::Request& request) {
    if (request.target() == "/app/ques_trans")
        return RawHttpServer::answer(200, R"({"success": true, "message": "ok", "data": []})");
    return RawHttpServer::answer(200, R"({"success": false, "message": "none"})");
}

} // namespace

// Every request the program sends, against servers of the test's own that keep every byte:
// the Basic credential travels on the sign-in request alone, and the session token goes to
// the classification service alone, whether a sign-in is waiting or a token is held.
class TestSecretDestinations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        m_env = std::make_unique<ServiceEnvironment>();
        // A connection must be reported, because with "none" the request service refuses before
        // sending and the servers would have nothing to record.
        m_env->reportConnectionKinds({"wifi"});
        m_services.registerServices();
    }

    void cleanupTestCase() { m_env.reset(); }

    // The tests compare exact request counts, so recordings from the previous test must be gone.
    void init() { m_services.clear(); }

    void credentialOnlyOnTheSignInWhileItWaits() {
        m_holdSignIn = true;
        // The task is kept, not awaited, so that the sign-in stays open during the other requests.
        // makeLoginRequest takes the password first, the reverse of the order inside the
        // credential.
        auto signIn = loginProvider().makeLoginRequest(kPassword, kUser);
        // Runs the event loop until the server really holds the sign-in. Otherwise the other
        // requests could leave before the credential is in use, and a credential set for the whole
        // client would go unnoticed.
        QTRY_COMPARE(m_services.classification.heldRequests(), 1);
        sendEveryOtherRequest();
        m_services.classification.answerHeld(signInAnswer());
        const auto signedIn = awaitTask(std::move(signIn));
        QVERIFY(signedIn && signedIn->success);

        const auto signIns = signInRequests();
        QCOMPARE(signIns.size(), 1);
        QCOMPARE(signIns.front().header("Authorization"),
                 std::optional<QByteArray>("Basic " + basicCredential()));
        verifySecretsStayed();
    }

    void tokenOnlyToTheClassificationService() {
        // The test object keeps its members between tests, and the test above leaves this flag
        // set.
        m_holdSignIn = false;
        awaitTask(client().initializeDioClientNetwork(QString::fromLatin1(kToken),
                                                      m_services.classification.url().toString()));
        awaitTask(loginProvider().makeLoginRequest(kPassword, kUser));
        sendEveryOtherRequest();
        // Where it belongs, the token went out, so that its absence elsewhere means something.
        QCOMPARE(m_services.classification.requests().size(), 3);
        // The three are the sign-in, the question translations and the image status query; the
        // sign-in is expected to carry the token too.
        for (const auto& request : m_services.classification.requests())
            QCOMPARE(request.header("token"), std::optional<QByteArray>(kToken));
        verifySecretsStayed();
    }

private:
    // Each of the program's requests but the sign-in, each answered.
    void sendEveryOtherRequest() {
        // Counted before and after, because the leak search would also pass if nothing had been
        // sent. The camera, support and image upload calls add the three; the translations and the
        // status query go to the classification server.
        const qsizetype before = m_services.capture.requests().size() +
                                 m_services.support.requests().size() +
                                 m_services.upload.requests().size();
        awaitTask(loginProvider().getQuestionTranslationsApiProvider(QStringLiteral("de_DE")));
        NetworkRepository& repository = serviceLocatorInstance().get<NetworkRepository>();
        awaitTask(repository.imgCheckStatus(QStringLiteral("17")));
        awaitTask(repository.getCameraImageApi({300, 200}));
        awaitTask(repository.sendHelpAndSupportApi(QStringLiteral("Bild schwarz"),
                                                   QStringLiteral("Kamera")));
        QCOMPARE(awaitTask(repository.uploadImageDio("jpeg bytes", QStringLiteral("L-1"),
                                                     QStringLiteral("P1"))),
                 std::optional<int>(200));
        QCOMPARE(m_services.capture.requests().size() + m_services.support.requests().size() +
                     m_services.upload.requests().size(),
                 before + 3);
    }

    QList<RawHttpServer::Request> signInRequests() const {
        QList<RawHttpServer::Request> found;
        for (const auto& request : m_services.classification.requests())
            if (request.target() == "/app/login_auth")
                found.append(request);
        return found;
    }

    // Neither the password nor its credential anywhere but on a sign-in request; the token
    // nowhere but at the classification service.
    void verifySecretsStayed() const {
        // Leaks are gathered first, so one failure message names each secret together with the
        // place it reached.
        QStringList leaks;
        const std::pair<const char*, const RawHttpServer*> elsewhere[] = {
            {"the capture service", &m_services.capture},
            {"the support-ticket server", &m_services.support},
            {"the upload gateway", &m_services.upload}};
        // Three secrets on three servers make nine searches over the raw bytes, headers and bodies
        // alike. The token is among them here but not in the loop below, since the classification
        // service may have it.
        for (const auto& [name, server] : elsewhere)
            for (const QByteArray& secret : {basicCredential(), kPassword.toUtf8(), kToken})
                if (server->received().contains(secret))
                    leaks << QStringLiteral("\"%1\" at %2")
                                 .arg(QString::fromLatin1(secret), QString::fromLatin1(name));
        for (const auto& request : m_services.classification.requests()) {
            if (request.target() == "/app/login_auth")
                continue;
            for (const QByteArray& secret : {basicCredential(), kPassword.toUtf8()})
                if ((request.head + request.body).contains(secret))
                    leaks << QStringLiteral("\"%1\" on %2")
                                 .arg(QString::fromLatin1(secret),
                                      QString::fromLatin1(request.target()));
        }
        QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join(QStringLiteral("; "))));
    }

    static DioClientNetwork& client() { return serviceLocatorInstance().get<DioClientNetwork>(); }

    LoginProvider loginProvider() {
        return LoginProvider(client(), serviceLocatorInstance().get<DioClientNetworkBucket>(),
                             m_preferences, serviceLocatorInstance().get<DioApiServices>());
    }

    // The handler below reads this when a request arrives, so a change affects later sign-ins and
    // does not release one already held.
    bool m_holdSignIn = false;
    RawServices m_services{
        [this](const RawHttpServer::Request& request) -> std::optional<QByteArray> {
            if (request.target() != "/app/login_auth")
                return classificationAnswer(request);
            // An empty result leaves the request unanswered and counted by heldRequests until
            // answerHeld supplies the bytes.
            if (m_holdSignIn)
                return std::nullopt;
            return signInAnswer();
        },
        [](const RawHttpServer::Request&) {
            return RawHttpServer::answer(200, R"({"success": false, "message": "Kamera aus"})");
        },
        [](const RawHttpServer::Request&) {
            return RawHttpServer::answer(200, R"({"success": true, "message": "ok"})");
        },
        [](const RawHttpServer::Request&) {
            return RawHttpServer::answer(200, R"({"ok": true})");
        }};
    std::unique_ptr<ServiceEnvironment> m_env;
    // Must stand before m_preferences, whose file path is taken from it during construction and
    // whose file lies in this directory.
    QTemporaryDir m_storage;
    SharedPreferencesService m_preferences{m_storage.filePath("prefs.ini")};
};

TAVREL_TEST_MAIN(TestSecretDestinations)
#include "test_secret_destinations.moc"
