/*
 * Drives the desktop application through a whole work shift against a simulated backend and then
 * searches what the program wrote or sent for the secrets used on the way. The setup routes crash
 * reports into a byte array and opens the log file, so both collect from the start. The shift
 * itself fills the captured streams, the two preferences snapshots and the ticket server's record.
 * Afterwards the list of secrets is built from the fixed credentials and the simulator's request
 * log, and each is looked up in each output. The shift must therefore finish before the secrets
 * are gathered, and positive checks come before the search.
 */
#include "app_environment.h"
#include "core/runtime/async_task.h"
#include "core/runtime/cloud_core.h"
#include "core/runtime/error_hooks.h"
#include "core/runtime/log_file_sink.h"
#include "core/util/component/button_component.h"
#include "core/util/component/button_component_desktop.h"
#include "core/util/component/dialog_text_button.h"
#include "core/util/component/elevated_button_component.h"
#include "core/util/component/notice_area.h"
#include "core/util/component/text_filed_component.h"
#include "core/util/logger_util.h"
#include "core/util/navigator.h"
#include "desktop_probe.h"
#include "stdout_capture.h"
#include "test_support.h"
#include "views/desktop/camera/capture_tile.h"
#include "views/desktop/home_screen.h"
#include "views/desktop/industrial_camera_file_upload_screen.h"
#include "views/desktop/login_screen.h"
#include "views/desktop/support_screen.h"
#include "views/desktop/user_details_screen.h"
#include "views/mobile/Screen/home_screen.h"
#include "views/mobile/Screen/login_page.h"
#include "views/mobile/Screen/settings_screen.h"
#include "views/mobile/Screen/settings_tile.h"
#include "views/mobile/Screen/underlined_field.h"

#include <QFile>

#include <httplib.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

namespace {

using CameraScreen = IndustrialCameraFileUploadScreen;

// The user name is not itself treated as a secret; it matters as the first half of the Basic
// credential. Neither password contains the other, so a hit for one cannot be mistaken for the
// other.
const QByteArray kUser = "operator1";
const QByteArray kPassword = "lager2024";
const QByteArray kWrongPassword = "falsch-2024";

// A plain-HTTP support-ticket server, as the workstation's is: every request kept as it arrived.
// Tests reach loopback only; which request may carry a secret does not depend on the host.
class PlainSupportServer {
public:
    PlainSupportServer() {
        m_server.Post("/camera_web_support", [this](const httplib::Request& request,
                                                    httplib::Response& response) {
            // The library runs handlers on its own threads while the test thread may be reading,
            // so the record is guarded on both sides.
            const std::lock_guard lock(m_mutex);
            m_received += request.method + " " + request.target + "\n";
            // Headers are kept as well as the body, because a credential or token would normally
            // travel in a header and be missed by a look at the form data.
            for (const auto& [name, value] : request.headers)
                m_received += name + ": " + value + "\n";
            m_received += request.body + "\n";
            response.set_content(R"({"success": true, "message": "Support request received"})",
                                 "application/json");
        });
    }

    ~PlainSupportServer() {
        // The listening call blocks its thread until the server is stopped, so stopping has to
        // come before the join. If start() failed or was not called there is no thread, hence the
        // joinable check.
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    // The server's base address, or empty when no port could be had.
    QString start() {
        // Binding happens on the calling thread, before listening starts, so the port chosen by
        // the system is known when the address is returned. A failed bind gives a value that is
        // not positive, and no thread is started.
        const int port = m_server.bind_to_any_port("127.0.0.1");
        if (port <= 0)
            return {};
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

    // Returns a copy taken under the lock, so the caller can search it while the server is still
    // running.
    QByteArray received() {
        const std::lock_guard lock(m_mutex);
        return QByteArray::fromStdString(m_received);
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    std::mutex m_mutex;
    std::string m_received;
};

} // namespace

// A shift with every output kept: the operator's password, the Basic credential, the session
// tokens and the upload key must not show in any of them.
class TestSecretHygiene : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        m_crashChannel = std::make_unique<tavrel::MethodChannel>(EngineBinding::messenger(),
                                                                 "tavrel/cloud_core");
        m_crashChannel->setMethodCallHandler([this](const std::string& method,
                                                    const nlohmann::json& arguments,
                                                    const tavrel::MethodChannel::Respond& respond) {
            m_crashReports += QByteArray::fromStdString(method + " " + arguments.dump() + "\n");
            // Every call is answered with success, so the code that reports an error gets a reply.
            respond(tavrel::MethodReply::success(nullptr));
        });
        // As the program does: whatever nobody handled goes to the crash reporter.
        const auto report = [](const QString& description) {
            startTask(CloudCore::recordFatalError(description));
        };
        ErrorHooks::setFrameworkErrorHandler(report);
        ErrorHooks::setUncaughtErrorHandler(report);
        LogFileSink::open(m_env.config.logsDir());
    }

    void shiftKeepsSecretsOutOfEveryOutput() {
        const QString supportUrl = m_support.start();
        QVERIFY2(!supportUrl.isEmpty(), "no loopback port for the ticket server");
        useSupportServer(supportUrl);
        m_env.reset();

        QByteArray standardOutput;
        QByteArray standardError;
        {
            StdoutCapture output;
            StdoutCapture errors(STDERR_FILENO);
            DesktopScreen desktop;
            desktop.resize(1280, 720);
            desktop.show();
            runShift(desktop);
            // The texts are fetched inside the block because both captures end with it; the two
            // byte arrays outlive them.
            standardOutput = output.text();
            standardError = errors.text();
        }
        // Pending log lines must reach the file before it is read back, or the search would run
        // over an incomplete text.
        LoggerUtil::flush();
        QFile logFile(LogFileSink::current()->filePath());
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QByteArray logText = logFile.readAll();
        // A failed check inside runShift() returns from that helper alone, so the failure has to
        // be asked for here. The captured streams are then replayed to the real ones, since they
        // would otherwise be lost to whoever looks into the failure.
        if (QTest::currentTestFailed()) {
            std::fputs(standardOutput.constData(), stdout);
            std::fputs(standardError.constData(), stderr);
            return;
        }

        // The outputs hold what they should, so that looking for the secrets in them means
        // something.
        QVERIFY(standardOutput.contains("initializeDioClientNetwork"));
        QVERIFY(logText.contains("initializeDioClientNetwork"));
        QVERIFY(m_crashReports.contains("recordError"));
        QVERIFY(m_preferencesSignedIn.contains("userObj"));
        QVERIFY(m_support.received().contains("Kamera"));
        const auto secretForms = secrets();
        // Five entries are fixed: two passwords, two Basic credentials and the access key. A sixth
        // can only come from a token header in the request log, so a size of 5 means that no token
        // was seen and the token search would prove nothing.
        QVERIFY2(secretForms.size() > 5, "no session token was sent");

        QStringList leaks;
        const auto places = std::vector<std::pair<QString, QByteArray>>{
            {"standard output", standardOutput},
            {"standard error", standardError},
            {"the log file", logText},
            {"crash reports", m_crashReports},
            {"preferences while signed in", m_preferencesSignedIn},
            {"preferences after log off", m_preferencesLoggedOff},
            {"the plain-HTTP ticket server", m_support.received()}};
        // Each secret is tried against each place, and all hits are gathered before failing. The
        // message names the secret and the place, for example "the password in the log file", and
        // does not print the value.
        for (const auto& [secret, value] : secretForms)
            for (const auto& [place, text] : places)
                if (text.contains(value))
                    leaks << secret + " in " + place;
        QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join(QStringLiteral("; "))));
    }

private:
    void useSupportServer(const QString& supportUrl) {
        // Works on a copy, so the environment's own configuration keeps its support address. The
        // registered services are dropped first and then set up again from the changed copy.
        Configuration config = m_env.config;
        config.supportBaseUrl = supportUrl;
        serviceLocatorInstance().reset();
        app::setupDependencies(config);
    }

    // Sign-in with a mistyped password first, a series of four photographs (one capture
    // answer successful without its photograph, which the crash hook records), a rejected session
    // and the alternate sign-in, log off in the settings, and a support request.
    void runShift(DesktopScreen& desktop) {
        desktop.navigator()->pushAndRemoveUntil(Route::page(new LoginScreen));
        QTest::qWait(0);
        const auto fields = top<LoginScreen>(desktop)->findChildren<TextFiledComponent*>();
        QTest::keyClicks(fields[0]->editor(), kUser);
        QTest::keyClicks(fields[1]->editor(), kWrongPassword);
        QTest::keyClick(fields[1]->editor(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(desktop.noticeArea()->current(), 5000);
        // Emptied before the second attempt, because key clicks add to what is there: the field
        // would otherwise hold "falsch-2024lager2024".
        top<LoginScreen>(desktop)->password().setText(QString());
        QTest::keyClicks(fields[1]->editor(), kPassword);
        QTest::keyClick(fields[1]->editor(), Qt::Key_Return);

        HomeScreen* home = nullptr;
        // The assignment sits inside the polled condition, so it is repeated on each try and the
        // pointer is set from the check that succeeded.
        QTRY_VERIFY_WITH_TIMEOUT((home = top<HomeScreen>(desktop)), 10000);
        QTest::qWait(0);
        QTest::mouseClick(home->nextButton(), Qt::LeftButton);
        UserDetailsScreen* details = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((details = top<UserDetailsScreen>(desktop)), 5000);
        QTest::qWait(0);
        QCOMPARE(details->product().ovp, std::string("No"));
        QTest::mouseClick(details->nextButton(), Qt::LeftButton);
        for (int photo = 1; photo <= 4; ++photo) {
            CameraScreen* camera = nullptr;
            // All four photographs use the same screen type, so the type alone would also match
            // the screen of the previous photograph. Waiting for the count to equal the loop
            // number makes sure the next screen has arrived.
            QTRY_VERIFY_WITH_TIMEOUT((camera = top<CameraScreen>(desktop)) &&
                                         camera->args().currentFileCount == photo,
                                     5000);
            QTest::qWait(0);
            if (photo == 1) {
                // The answer has status 200 and reports success but carries no image. The first
                // click runs into it and must produce a crash report; the click after this block
                // then takes the photograph normally.
                m_env.sim.simulator.faults().set(
                    "CaptureImage", AppEnvironment::answer(200, R"({"success": true})"));
                QTest::mouseClick(camera->captureTile(), Qt::LeftButton);
                QTRY_VERIFY_WITH_TIMEOUT(m_crashReports.contains("recordError"), 5000);
            }
            QTest::mouseClick(camera->captureTile(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(camera->capturedImage(), 10000);
            QTRY_VERIFY(!camera->weiterButton()->heldOff());
            QTest::mouseClick(camera->weiterButton(), Qt::LeftButton);
        }

        QTRY_VERIFY_WITH_TIMEOUT((home = top<HomeScreen>(desktop)), 10000);
        // Screens find their state holders on the next turn of the event loop.
        QTest::qWait(0);
        // The 403 makes the next click on the home screen end at the alternate sign-in page
        // instead of the details screen.
        Fault forbidden;
        forbidden.status = 403;
        m_env.sim.simulator.faults().set("app/image_check_desktop", forbidden);
        QTest::mouseClick(home->nextButton(), Qt::LeftButton);
        LoginPage* page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((page = top<LoginPage>(desktop)), 5000);
        QTest::qWait(0);
        page->userNameField()->input()->setText(kUser);
        page->passwordField()->input()->setText(kPassword);
        page->redraw();
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);

        mobile::HomeScreen* alternateHome = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((alternateHome = top<mobile::HomeScreen>(desktop)), 10000);
        QTest::qWait(0);
        // Taken while the session is still active; log off follows, and the second snapshot shows
        // what remains on disk after it.
        m_preferencesSignedIn = preferencesFile();
        QTest::mouseClick(alternateHome->settingsButton(), Qt::LeftButton);
        SettingsScreen* settings = nullptr;
        QTRY_VERIFY((settings = top<SettingsScreen>(desktop)));
        QTest::qWait(0);
        QTest::mouseClick(settings->logOffTile(), Qt::LeftButton);
        QTRY_VERIFY(desktop.navigator()->topRoute()->kind() == Route::Kind::dialog);
        // The confirming button is found by its accessible name. If none matches, nothing is
        // clicked and the wait below fails.
        for (auto* button :
             desktop.navigator()->topRoute()->content()->findChildren<DialogTextButton*>())
            if (button->accessibleName() == "Ja")
                QTest::mouseClick(button, Qt::LeftButton);
        // Besides the sign-in page being on top, a single remaining route shows that no signed-in
        // screen is left underneath.
        QTRY_VERIFY(top<LoginPage>(desktop) && desktop.navigator()->routes().size() == 1);
        m_preferencesLoggedOff = preferencesFile();

        desktop.navigator()->pushNamedAndRemoveUntil("login");
        desktop.navigator()->pushNamed("support");
        QTest::qWait(0);
        SupportScreen* support = top<SupportScreen>(desktop);
        QVERIFY(support);
        support->problemTitle().setText("Kamera");
        support->description().setText("Das Bild bleibt schwarz.");
        QTest::mouseClick(support->submitButton(), Qt::LeftButton);
        // Being back at the sign-in screen marks the end of the submission; the ticket server's
        // record is examined after that.
        QTRY_VERIFY_WITH_TIMEOUT(top<LoginScreen>(desktop), 5000);
    }

    QByteArray preferencesFile() const {
        QFile file(m_env.config.preferencesFile());
        // A file that cannot be opened reads as empty, which for the signed-in snapshot fails the
        // later check for "userObj".
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Each secret by name, in every form it travels in.
    std::vector<std::pair<QString, QByteArray>> secrets() const {
        // The Basic scheme sends user and password joined by a colon in Base64. That form does not
        // contain the password as plain text, so a search for the password alone would miss it and
        // the encoded form is listed separately.
        std::vector<std::pair<QString, QByteArray>> found{
            {"the password", kPassword},
            {"the mistyped password", kWrongPassword},
            {"the Basic credential", (kUser + ":" + kPassword).toBase64()},
            {"the mistyped Basic credential", (kUser + ":" + kWrongPassword).toBase64()},
            {"the access key", QByteArray::fromStdString(m_env.sim.simulator.uploadAccessKey())}};
        // A token is repeated over many requests; the set keeps each value once, so one leak is
        // not reported again for every request.
        std::set<std::string> tokens;
        for (const auto& request : m_env.sim.requestLog())
            for (const auto& [name, value] : request["headers"].items())
                if (QString::fromStdString(name).compare("token", Qt::CaseInsensitive) == 0)
                    tokens.insert(value.get<std::string>());
        for (const auto& token : tokens)
            found.emplace_back("a session token", QByteArray::fromStdString(token));
        return found;
    }

    AppEnvironment m_env;
    PlainSupportServer m_support;
    std::unique_ptr<tavrel::MethodChannel> m_crashChannel;
    QByteArray m_crashReports;
    QByteArray m_preferencesSignedIn;
    QByteArray m_preferencesLoggedOff;
};

// The test class is declared in a .cpp file with Q_OBJECT, so the generated moc code has to be
// included after it, at the end.
TAVREL_TEST_MAIN(TestSecretHygiene)
#include "test_secret_hygiene.moc"
