#include "await_task.h"
#include "core/capture/photo_series.h"
#include "core/network/http_failure_log.h"
#include "core/runtime/log_file_sink.h"
#include "core/services/shared_preferences_service.h"
#include "provider/get_camera_provider.h"
#include "provider/home_provider.h"
#include "provider/login_provider.h"
#include "provider/support_provider.h"
#include "service_environment.h"
#include "test_support.h"

#include <QFile>

#include <functional>

// An answer that a record's reader refuses leaves one log line for its request, as every other
// failed request does; the error map of a request that failed already adds none.
class TestAnswerTypeLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        m_env = std::make_unique<ServiceEnvironment>();
        LogFileSink::open(m_storage.filePath("logs"));
        HttpFailureLog::setServices(
            {{"classification", QUrl(m_env->classificationUrl())},
             {"capture", QUrl(QStringLiteral("http://127.0.0.1:%1/CaptureImage")
                                  .arg(m_env->simulator.capturePort()))},
             {"support",
              QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_env->simulator.supportPort()))}});
    }
    void cleanupTestCase() { m_env.reset(); }
    void init() { m_env->resetForTest({"wifi"}); }

    void wrongTypesLeaveOneLine_data() {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("line"); // empty: no line for a refused answer

        QTest::newRow("sign-in")
            << "app/login_auth" << 200 << R"({"success": true, "data": {"user_id": "17"}})"
            << R"(classification POST /app/login_auth: answer refused: wrong types: JSON field "user_id")";
        QTest::newRow("questions")
            << "app/ques_trans" << 200 << R"({"success": true, "data": {}})"
            << R"(classification POST /app/ques_trans: answer refused: wrong types: JSON field "data")";
        QTest::newRow("image check")
            << "app/image_check_desktop" << 200 << R"({"success": true, "data": {"OVP": 1}})"
            << R"(classification POST /app/image_check_desktop: answer refused: wrong types: JSON field "OVP")";
        QTest::newRow("capture, not a record")
            << "CaptureImage" << 200 << "[1]"
            << "capture POST /CaptureImage: answer refused: wrong types: JSON value";
        QTest::newRow("capture, a field of another type")
            << "CaptureImage" << 200 << R"({"success": true, "path": 1})"
            << R"(capture POST /CaptureImage: answer refused: wrong types: JSON field "path")";
        QTest::newRow("support")
            << "camera_web_support" << 200 << R"({"success": "yes"})"
            << R"(support POST /camera_web_support: answer refused: wrong types: JSON field "success")";
        // The error map has no "data": the list's reader refuses it, but the status was logged.
        QTest::newRow("questions after a failure")
            << "app/ques_trans" << 500 << R"({"success": false})" << QString();
    }

    void wrongTypesLeaveOneLine() {
        QFETCH(QString, endpoint);
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, line);
        Fault fault;
        fault.status = status;
        fault.body = body.toStdString();
        m_env->simulator.faults().set(endpoint.section(' ', 0, 0).toStdString(), fault);

        const qint64 logged = logText().size();
        request(endpoint);
        LogFileSink::current()->flush();
        QStringList failures;
        for (const QByteArray& entry : logText().mid(logged).split('\n'))
            if (entry.contains("request failed: "))
                failures << QString::fromUtf8(entry.mid(entry.indexOf("request failed: ") + 16));
        if (line.isEmpty()) {
            QCOMPARE(failures, QStringList({"classification POST /app/ques_trans: status 500"}));
            return;
        }
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures.first().startsWith(line), qPrintable(failures.first()));
    }

private:
    // Sends the endpoint's request as its state holder does; what it ends with is not looked at.
    void request(const QString& endpoint) {
        LoginProvider login(m_env->client(), m_env->bucket(), m_preferences, m_env->apiServices());
        PhotoSeries series(UnfinishedSeriesRecord(m_storage.filePath("unfinished_series.json")));
        HomeProvider home(m_env->repository(), series.record());
        GetCameraProvider camera(m_env->repository(), series);
        SupportProvider support(m_env->repository());
        const std::map<QString, std::function<void()>> requests{
            {"app/login_auth", [&] { awaitTask(login.makeLoginRequest("pw", "user")); }},
            {"app/ques_trans",
             [&] { awaitTask(login.getQuestionTranslationsApiProvider("de_DE")); }},
            {"app/image_check_desktop", [&] { awaitTask(home.getImgCheckResponse("17")); }},
            {"CaptureImage",
             [&] {
                 awaitTask(camera.getCameraImageApiProvider({300, 200}));
             }},
            {"camera_web_support", [&] { awaitTask(support.supportProvider("text", "subject")); }},
        };
        try {
            requests.at(endpoint)();
        } catch (const JsonTypeError&) {
        }
    }

    QByteArray logText() const {
        QFile file(LogFileSink::current()->filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<ServiceEnvironment> m_env;
    QTemporaryDir m_storage;
    SharedPreferencesService m_preferences{m_storage.filePath("prefs.ini")};
};

TAVREL_TEST_MAIN(TestAnswerTypeLog)
#include "test_answer_type_log.moc"
