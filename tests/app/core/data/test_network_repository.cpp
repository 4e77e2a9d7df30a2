#include "await_task.h"
#include "core/network/http_failure.h"
#include "core_test_support.h"
#include "endless_capture_server.h"
#include "json_printing.h"
#include "service_environment.h"

#include "stdout_capture.h"

#include <QDir>

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// What the heap holds now: with the address sanitizer its own count (freed memory waits in
// its quarantine, so resident memory says nothing there).
qint64 heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<qint64>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<qint64>(info.uordblks + info.hblkhd);
#endif
}

} // namespace

// The endpoints as the simulated services receive them.
class TestNetworkRepository : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<ServiceEnvironment>(); }
    void cleanupTestCase() { m_env.reset(); }

    // Qt Test calls this before each test function and each data row, so every one starts with
    // "wifi" reported as the connection.
    void init() { m_env->resetForTest({"wifi"}); }

    void imageCheckSendsUserIdAsText() {
        signIn();
        const auto answer = awaitTask(m_env->repository().imgCheckStatus("17"));
        // back() is the newest request, so the log has to be read before anything else is sent.
        // The id must arrive as the text "17", not as the number.
        QCOMPARE(m_env->requestLog().back()["body"], nlohmann::ordered_json({{"user_id", "17"}}));
        QCOMPARE(answer["success"], true);
        // L-1001 is the first product that the demo data lists for user 17.
        QCOMPARE(answer["data"]["lager_number"], "L-1001");
    }

    // The loopback capture service passes the same hooks, without the session token: it
    // has no use for it, and any program on the machine may hold its port.
    void captureCarriesNoSession() {
        signIn();
        CaptureAnswer answer = awaitTask(m_env->repository().getCameraImageApi({300, 200}));
        QCOMPARE(answer.success, std::optional<bool>(true));
        QVERIFY(answer.photo && !awaitTask(answer.photo->finish()).jpeg().isEmpty());
        const auto headers = m_env->lastHeaders();
        QVERIFY(!headers.count("token"));
        QCOMPARE(headers.at("content-type"), "application/json");
    }

    // A POST without body, the answer asked for uncompressed and read as it arrives, its
    // photograph decoded meanwhile at the size it is shown.
    void captureIsReadAsItArrives() {
        signIn();
        CaptureAnswer answer = awaitTask(m_env->repository().getCameraImageApi({300, 200}));
        const nlohmann::ordered_json request = m_env->requestLog().back();
        QCOMPARE(request["method"], "POST");
        QCOMPARE(request["target"], "/CaptureImage");
        QCOMPARE(request["body"], nullptr);
        QCOMPARE(request["headers"]["Accept-Encoding"], "identity");

        QCOMPARE(answer.success, std::optional<bool>(true));
        QVERIFY(answer.message && answer.message->starts_with("Photo "));
        QVERIFY(answer.photo);
        const CapturedPhoto photo = awaitTask(answer.photo->finish());
        QCOMPARE(photo.fullSize(), QSize(640, 480));
        QCOMPARE(photo.preview().size(), QSize(640, 480).scaled(300, 200, Qt::KeepAspectRatio));
        QVERIFY(photo.jpeg().startsWith("\xFF\xD8\xFF"));
    }

    // A chunked 300 MB answer of valid Base64 is refused at the bound while it is read, as
    // malformed JSON with one log line, and the photograph decoded so far is given back
    // (its decoder was still reading it: the text starts as a JPEG does).
    void refusedCaptureAnswerGivesItsMemoryBack() {
        EndlessCaptureServer server(EndlessCaptureServer::jpegStart(), 300);
        NetworkRepository repository(server.url(), QUrl(), QUrl());
        const qint64 before = heapInUse();
        StdoutCapture output;
        const CaptureAnswer answer = awaitTask(repository.getCameraImageApi({300, 200}));
        const QByteArray log = output.text();
        // The connection's own buffers go with it, once the event loop is back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(answer.success, std::optional<bool>(false));
        QCOMPARE(answer.message, std::optional<std::string>("Unexpected error occurred"));
        QVERIFY(!answer.photo);
        QCOMPARE(log.count("request failed"), 1);
        QVERIFY2(log.contains("answer refused: too large"), log.constData());
        QVERIFY(server.bytesSent() < 200 * 1024 * 1024);
        // About 96 MB of photograph were decoded before the refusal.
        QVERIFY2(heapInUse() - before < 8 * 1024 * 1024,
                 QByteArray::number(heapInUse() - before).constData());
    }

    void captureWithTheServiceStopped() {
        m_env->simulator.stopCapture();
        const auto answer = awaitTask(m_env->repository().getCameraImageApi({300, 200}));
        m_env->simulator.startCapture();
        QCOMPARE(answer.success, std::optional<bool>(false));
        QCOMPARE(answer.message, std::optional<std::string>("Bad Connection Error"));
        QVERIFY(!answer.photo);
    }

    void supportRequestBody() {
        // The call takes the text first and the subject second; the body below would show them
        // swapped if the two were mixed up.
        const auto answer =
            awaitTask(m_env->repository().sendHelpAndSupportApi("Camera is dark", "Camera"));
        QCOMPARE(answer.success, std::optional<bool>(true));
        const auto request = m_env->requestLog().back();
        QCOMPARE(request["path"], "/camera_web_support");
        QCOMPARE(request["body"],
                 nlohmann::ordered_json({{"subject", "Camera"}, {"text", "Camera is dark"}}));
    }

    void uploadAsTheGatewayReceivesIt_data() {
        QTest::addColumn<QString>("lager");
        QTest::newRow("letters and digits") << "L-1001";
        // An ampersand sent unencoded would end the value early: the gateway would see "Regal 7 "
        // and a second parameter.
        QTest::newRow("space and ampersand") << "Regal 7 & 8";
    }

    void uploadAsTheGatewayReceivesIt() {
        QFETCH(QString, lager);
        const QByteArray photo = QByteArray("\xFF\xD8\xFF\xE0 a photograph \r\n--\x00\xFF\xD9", 24);
        const auto status = awaitTask(m_env->repository().uploadImageDio(photo, lager, "P1"));
        QCOMPARE(status, std::optional<int>(200));

        const auto request = m_env->requestLog().back();
        QCOMPARE(request["path"], "/upload");
        QCOMPARE(request["query"], nlohmann::ordered_json({{"lager", lager.toStdString()}}));
        QCOMPARE(request["parts"].size(), 1u);
        QCOMPARE(request["parts"][0]["name"], "image");
        QCOMPARE(request["parts"][0]["filename"], "P1.jpg");
        QCOMPARE(request["parts"][0]["content_type"], "application/octet-stream");
        const auto headers = m_env->lastHeaders();
        QCOMPARE(headers.at("x-api-key"), m_env->simulator.uploadAccessKey());
        QCOMPARE(headers.at("accept"), "*/*");
        QVERIFY(QByteArray::fromStdString(headers.at("content-type"))
                    .startsWith("multipart/form-data; boundary="));
        QVERIFY(headers.at("content-type").find('"') == std::string::npos);
        QVERIFY(!headers.count("token"));

        QFile stored(m_env->dir.filePath("uploads/" + lager + "/P1.jpg"));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), photo);
    }

    // Only the status counts, whatever the gateway's body is.
    void uploadAnswerBodyIsNotRead() {
        Fault notJson;
        notJson.status = 200;
        notJson.body = "<html>stored</html>";
        m_env->simulator.faults().set("upload", notJson);
        const auto status = awaitTask(m_env->repository().uploadImageDio("ABC", "L-1001", "P1"));
        QCOMPARE(status, std::optional<int>(200));
    }

    // Malformed text never becomes a shorter or empty photograph, so nothing is there to be
    // uploaded.
    void malformedPhotosNeverBecomeAPhotograph_data() {
        QTest::addColumn<QString>("base64");
        QTest::newRow("one character") << "Q";
        QTest::newRow("one character left over") << "QUJDR";
        QTest::newRow("padding short") << "QQ=";
        QTest::newRow("three padding characters") << "Q===";
        QTest::newRow("padding inside") << "QQ==QUJD";
        QTest::newRow("line break") << "QUJD\nQUJD";
        QTest::newRow("URL alphabet") << "-_-_";
        QTest::newRow("not Base64") << "no base64!";
    }

    void malformedPhotosNeverBecomeAPhotograph() {
        QFETCH(QString, base64);
        Fault answer;
        answer.status = 200;
        answer.body = nlohmann::ordered_json{{"success", true},
                                             {"message", "m"},
                                             {"path", base64.toStdString()}}
                          .dump();
        m_env->simulator.faults().set("CaptureImage", answer);
        // Refused by the answer's reader as soon as it is seen: a failed capture.
        const CaptureAnswer capture = awaitTask(m_env->repository().getCameraImageApi({300, 200}));
        QCOMPARE(capture.success, std::optional<bool>(false));
        QVERIFY(!capture.photo);
    }

    // A connection closed before the answer is a failure for the caller, and the request is
    // not sent again behind its back.
    void droppedRequestsAreNotSentAgain_data() {
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("support request") << "camera_web_support";
        QTest::newRow("capture, no body") << "CaptureImage";
        QTest::newRow("upload") << "upload";
    }

    void droppedRequestsAreNotSentAgain() {
        QFETCH(QString, endpoint);
        const auto requestsTo = [&] {
            const auto log = m_env->requestLog();
            return std::count_if(log.begin(), log.end(), [&](const nlohmann::ordered_json& line) {
                return line["path"] == "/" + endpoint.toStdString();
            });
        };
        const auto requestsBefore = requestsTo();
        Fault drop;
        drop.drop = true;
        m_env->simulator.faults().set(endpoint.toStdString(), drop);
        const QDir tickets(m_env->dir.filePath("tickets"));
        const auto ticketsBefore = tickets.entryList(QDir::Files).size();
        if (endpoint == "camera_web_support") {
            const auto answer =
                awaitTask(m_env->repository().sendHelpAndSupportApi("Camera is dark", "Camera"));
            QCOMPARE(answer.success, std::optional<bool>(false));
            QCOMPARE(answer.message, std::optional<std::string>("Bad Connection Error"));
            QCOMPARE(tickets.entryList(QDir::Files).size(), ticketsBefore);
        } else if (endpoint == "CaptureImage") {
            const auto answer = awaitTask(m_env->repository().getCameraImageApi({300, 200}));
            QCOMPARE(answer.success, std::optional<bool>(false));
            QCOMPARE(answer.message, std::optional<std::string>("Bad Connection Error"));
        } else {
            try {
                awaitTask(m_env->repository().uploadImageDio("ABC", "Dropped", "P1"));
                QFAIL("a dropped upload succeeded");
            } catch (const HttpFailure& failure) {
                QCOMPARE(failure.kind(), HttpFailure::Kind::connectionError);
            }
            QVERIFY(!QDir(m_env->dir.filePath("uploads/Dropped")).exists());
        }
        QCOMPARE(requestsTo(), requestsBefore + 1);
    }

    // The photograph travels inside the capture answer, which may be far longer than others.
    void captureAnswerHasItsOwnLimit() {
        Fault large;
        large.status = 200;
        large.body = nlohmann::ordered_json{
            {"path", std::string(9 * 1024 * 1024, 'A')},
            {"success",
             true}}.dump();
        m_env->simulator.faults().set("CaptureImage", large);
        const auto answer = awaitTask(m_env->repository().getCameraImageApi({300, 200}));
        QCOMPARE(answer.success, std::optional<bool>(true));
        QVERIFY(answer.photo);

        Fault endless;
        endless.endless = true;
        m_env->simulator.faults().set("CaptureImage", endless);
        const auto refused = awaitTask(m_env->repository().getCameraImageApi({300, 200}));
        QCOMPARE(refused.success, std::optional<bool>(false));
        QCOMPARE(refused.message, std::optional<std::string>("Unexpected error occurred"));
    }

    // No connectivity check, no redirect: every failure reaches the caller.
    void uploadFailuresReachTheCaller() {
        m_env->reportConnectionKinds({"none"});
        Fault forbidden;
        forbidden.status = 403;
        m_env->simulator.faults().set("upload", forbidden);
        try {
            awaitTask(m_env->repository().uploadImageDio("ABC", "L-1", "P2"));
            QFAIL("a 403 upload succeeded");
        } catch (const HttpFailure& failure) {
            QCOMPARE(failure.kind(), HttpFailure::Kind::badResponse);
        }
        QCOMPARE(m_env->signInPagesShown, 0);
        QCOMPARE(m_env->lastNotice(), QString());
    }

private:
    // Fetches a token first and then sets the client up with it and the classification service's
    // address. m_token keeps it for comparison with the headers that arrive.
    void signIn() {
        m_token = tokenFor("operator1", "lager2024");
        awaitTask(m_env->client().initializeDioClientNetwork(QString::fromStdString(m_token),
                                                             m_env->classificationUrl()));
    }

    std::string tokenFor(const QString& user, const QString& password) {
        const auto answer = awaitTask(m_env->apiServices().postRequest(
            "app/login_auth", {}, {},
            {{"Authorization", "Basic " + (user + ":" + password).toUtf8().toBase64()}}));
        return answer["data"]["token"].get<std::string>();
    }

    std::unique_ptr<ServiceEnvironment> m_env;
    std::string m_token;
};

TAVREL_CORE_TEST_MAIN(TestNetworkRepository)
#include "test_network_repository.moc"
