/*
 * Drives the desktop screens against simulated services and compares what the operator is left
 * with after each fault with an expected outcome. A table of rows feeds run, which rebuilds the
 * services, opens the screen, arms the fault, presses the button and polls until the outcome
 * matches or ten seconds pass. A second test marks the texts in the services' answers and checks
 * that standard output holds none of them. Both share the simulator and the steps open, trigger
 * and settled, and arm the simulator's fault after the screen is ready. Results are collected and
 * printed as a table if a row differed.
 */
#include "app_environment.h"
#include "certificate_authority.h"
#include "core/runtime/error_hooks.h"
#include "core/util/component/button_component_desktop.h"
#include "core/util/component/elevated_button_component.h"
#include "core/util/component/notice_area.h"
#include "core/util/component/text_component.h"
#include "core/util/component/text_filed_component.h"
#include "core/util/navigator.h"
#include "core/wrapper/img_check_response_wrapper.h"
#include "core/wrapper/single_file_upload_args.h"
#include "refusing_port.h"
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
#include "views/mobile/Screen/underlined_field.h"

#include <QScopeGuard>

#include <cstdio>
#include <set>

namespace {

using CameraScreen = IndustrialCameraFileUploadScreen;

// Every request the operator can cause, by the screen that sends it.
enum class Request { signInScreen, signInPage, questions, lookup, capture, upload, support };

// The endpoint serves twice: faults are armed on it, and observe counts requests by it. Both
// sign-ins share one endpoint, so only nameOf tells their rows apart. The switches over Request
// have no default label, which lets a compiler point out a new enumerator that lacks its case.
const char* endpointOf(Request request) {
    switch (request) {
    case Request::signInScreen:
    case Request::signInPage:
        return "app/login_auth";
    case Request::questions:
        return "app/ques_trans";
    case Request::lookup:
        return "app/image_check_desktop";
    case Request::capture:
        return "CaptureImage";
    case Request::upload:
        return "upload";
    case Request::support:
        return "camera_web_support";
    }
    return "";
}

const char* nameOf(Request request) {
    switch (request) {
    case Request::signInScreen:
        return "sign-in screen";
    case Request::signInPage:
        return "alternate sign-in";
    case Request::questions:
        return "questions";
    case Request::lookup:
        return "lookup";
    case Request::capture:
        return "capture";
    case Request::upload:
        return "upload";
    case Request::support:
        return "support";
    }
    return "";
}

// Short enough to meet in a test, long enough for a loaded machine's normal answers.
constexpr std::chrono::milliseconds kTimeout{1500};
// Must stay above kTimeout: an answer held back for 2500 ms outlasts the 1500 ms the client waits,
// with a second to spare.
constexpr int kPastTheTimeoutMs = 2500;
// The whole answer's bound, shortened likewise; a trickled answer keeps each pause well within
// the receive time-out and would go on far past the bound and the row's wait.
constexpr std::chrono::milliseconds kAnswerBound{3000};
// Forty pieces with 600 ms between them take about 24 s, against a bound of 3 s for the whole
// answer and a wait of 10 s for the row. If the bound stopped working, the row would therefore
// fail rather than pass late.
constexpr int kTrickledPieces = 40;
// Has to stay below kTimeout, or the receive time-out would end the request first and the row
// would no longer exercise the bound on the whole answer.
constexpr int kTricklePauseMs = 600;

// What the operator is left with once the request has ended.
struct Outcome {
    QString notices;  // shown, then waiting, joined by " + "
    QString routes;   // bottom to top, joined by " > "
    int received = 0; // requests the service received on the endpoint
    int fatal = 0;    // errors recorded by the crash hook

    // Compares all four members. The polling in run relies on it to notice the moment the expected
    // outcome is reached, and the final table to mark rows that differ.
    bool operator==(const Outcome&) const = default;
};

// One finished row, kept so that the whole matrix can be printed after the last row has run.
struct MatrixLine {
    QString row;
    Outcome expected;
    Outcome actual;
};

// Turns a route into the short name used in the expected outcomes. The camera screen also carries
// its progress, so that a finished upload shows as a change from "camera 1/4" to "camera 2/4"
// although the screen is of the same type.
QString routeName(Route* route) {
    // Asked before the widget is looked at: a dialog is named by its kind, whatever it contains.
    if (route->kind() == Route::Kind::dialog)
        return QStringLiteral("dialog");
    QWidget* widget = route->widget();
    if (auto* camera = qobject_cast<CameraScreen*>(widget))
        return QStringLiteral("camera %1/%2")
            .arg(camera->args().currentFileCount)
            .arg(camera->args().totalFileCount);
    if (qobject_cast<LoginScreen*>(widget))
        return QStringLiteral("sign-in");
    if (qobject_cast<LoginPage*>(widget))
        return QStringLiteral("alternate sign-in");
    if (qobject_cast<HomeScreen*>(widget))
        return QStringLiteral("Home");
    if (qobject_cast<mobile::HomeScreen*>(widget))
        return QStringLiteral("alternate home");
    if (qobject_cast<UserDetailsScreen*>(widget))
        return QStringLiteral("details");
    if (qobject_cast<SupportScreen*>(widget))
        return QStringLiteral("support");
    // A screen without a name of its own appears under its class name, so an unexpected
    // destination can be read from the failed comparison.
    return QString::fromLatin1(widget->metaObject()->className());
}

QString routesOf(DesktopScreen& desktop) {
    QStringList names;
    for (Route* route : desktop.navigator()->routes())
        names << routeName(route);
    return names.join(QStringLiteral(" > "));
}

// The notice on display comes first and the waiting ones follow, so "login_successful +
// session_expired" means that the second is still queued behind the first. The result is empty
// when there is no notice, which settled uses as its test for "nothing told yet".
QString noticesOf(DesktopScreen& desktop) {
    QStringList messages;
    if (const auto current = desktop.noticeArea()->current())
        messages << current->message;
    for (const auto& waiting : desktop.noticeArea()->pending())
        messages << waiting.message;
    return messages.join(QStringLiteral(" + "));
}

bool hasDialog(DesktopScreen& desktop) {
    for (Route* route : desktop.navigator()->routes())
        if (route->kind() == Route::Kind::dialog)
            return true;
    return false;
}

// Null when the navigator has no route. Callers use the pointer to recognise whether the screen
// has changed since the press.
QWidget* topWidget(DesktopScreen& desktop) {
    Route* route = desktop.navigator()->topRoute();
    return route ? route->widget() : nullptr;
}

// Looks at what is really displayed: a marked text held by a hidden component does not count.
bool showsMarkedText(DesktopScreen& desktop) {
    for (const TextComponent* text : desktop.findChildren<TextComponent*>())
        if (text->isVisible() && text->displayedText().contains(QStringLiteral("MARK")))
            return true;
    return false;
}

// Gives depth opening brackets followed by as many closing ones, so nested(2) is "[[]]". The
// result is valid JSON, and its depth is the one thing that can trouble a parser.
std::string nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// A well-formed answer whose fields have the wrong JSON types, per endpoint.
std::string wrongTypes(Request request) {
    switch (request) {
    case Request::signInScreen:
    case Request::signInPage:
        // The user id is a string and the app version a number, the reverse of the types in
        // markedAnswer. The other fields keep their usual types, so a refusal comes from these
        // two.
        return R"({"success": true, "message": "", "data": {"user_id": "17",
                   "app_version": 4, "warehouse_name": "Lager Nord", "token": "t"}})";
    case Request::questions:
        return R"({"success": true, "message": "", "data": [{"category": "condition",
                   "translated": "Fehlen Teile?", "question_no": "2"}]})";
    case Request::lookup:
        return R"({"success": true, "message": "", "data": {"OVP": false,
                   "article_number": 4006381333931, "brand_name": "Nordwerk",
                   "lager_number": "L-1001"}})";
    case Request::capture:
        return R"({"success": "true", "path": 17, "message": null})";
    case Request::upload:
        return R"({"success": "yes"})";
    case Request::support:
        return R"({"success": "true", "message": 5})";
    }
    return {};
}

// A value a service might send to forge a line of the log and drive the terminal; named for
// the request, as a text is named in the log once only.
std::string marked(Request request) {
    // The doubled backslashes leave the escapes in the JSON text. The raw bytes on the wire are
    // therefore harmless, and the carriage return, line feed and escape character come into being
    // when the client parses the answer.
    return std::string("MARK ") + nameOf(request) +
           "\\r\\n2027-01-04T08:00:00.000Z request failed: forged\\u001b[2J";
}

// A well-formed answer whose every text is marked, per endpoint.
std::string markedAnswer(Request request) {
    // The quotation marks are part of the string, so it can be placed wherever JSON expects a
    // value.
    const std::string m = '"' + marked(request) + '"';
    switch (request) {
    case Request::signInScreen:
    case Request::signInPage:
        return R"({"success": true, "message": )" + m +
               R"(, "data": {"user_id": 17, "app_version": )" + m + R"(, "warehouse_name": )" + m +
               R"(, "token": )" + m + "}}";
    case Request::questions:
        return R"({"success": true, "message": )" + m + R"(, "data": [{"category": )" + m +
               R"(, "translated": )" + m + R"(, "question_no": 2}]})";
    case Request::lookup:
        return R"({"success": true, "message": )" + m + R"(, "data": {"OVP": )" + m +
               R"(, "article_number": )" + m + R"(, "brand_name": )" + m + R"(, "lager_number": )" +
               m + "}}";
    // Reported as unsuccessful, so that the message is shown to the operator. The test expects a
    // marked text on the screen for this request.
    case Request::capture:
        // A photograph text that is not Base64 would refuse the answer before its message.
        return R"({"success": false, "path": null, "message": )" + m + "}";
    case Request::upload:
        return R"({"success": )" + m + "}";
    case Request::support:
        return R"({"success": true, "message": )" + m + "}";
    }
    return {};
}

} // namespace

// Every request through the real screens against every fault the simulator can make: what
// the operator sees, where they are left, and that nothing was sent behind their back.
class TestFaultMatrix : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Errors that reach the crash hook are collected here instead of ending the test. Their
        // number becomes the fatal column, and settled takes one as the end of a capture.
        ErrorHooks::setUncaughtErrorHandler(
            [this](const QString& description) { m_reports << description; });
        // A temporary file has a name only once it is open. The flush matters because the file
        // stays open here while others read it by that name; without it they could find it empty.
        m_otherCa.open();
        m_otherCa.write(QByteArray::fromStdString(CertificateAuthority().caPem()));
        m_otherCa.flush();
    }

    void cleanupTestCase() {
        // The comparison is repeated over the stored rows, so a run in which every row matched
        // prints no table.
        bool failed = false;
        for (const auto& line : m_lines)
            failed = failed || !(line.actual == line.expected);
        if (failed)
            printMatrix();
    }

    void matrix_data() {
        QTest::addColumn<int>("request");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("notices");
        QTest::addColumn<QString>("routes");
        QTest::addColumn<int>("received");
        QTest::addColumn<int>("fatal");

        // 403 is left out because it ends the session and leads to the alternate sign-in on most
        // screens. It gets rows of its own, except for the upload, which treats it like any other
        // failure.
        const QStringList statuses{"400", "404", "500", "502", "503"};
        // The service's failures all end in the same notice, except a rejected session.
        const QStringList failures{"receive time-out",   "trickled", "cut short",
                                   "reset halfway",      "dropped",  "deep nesting",
                                   "number out of range"};
        // Faults met before the service sees anything.
        const QStringList unreached{"connect time-out", "foreign CA", "nothing listening"};
        // Each program of the matrix takes the rows of its own requests (tests/CMakeLists.txt).
        const std::set<Request> included{FAULT_MATRIX_REQUESTS};
        // Adds a row if its request belongs to this program. The macro above has to expand to a
        // list of Request values. The values are streamed in the order of the columns declared at
        // the top, and fatal defaults to 0 because just one row expects an error in the crash
        // hook.
        const auto row = [&included](Request request, const QString& fault, const QString& notices,
                                     const QString& routes, int received, int fatal = 0) {
            if (!included.count(request))
                return;
            // The tag, for example "lookup, 502", names the row in the test output and again in
            // the printed table.
            QTest::addRow("%s, %s", nameOf(request), qPrintable(fault))
                << static_cast<int>(request) << fault << notices << routes << received << fatal;
        };
        const QString expired = "session_expired";
        const QString alternate = "alternate sign-in";

        // The desktop sign-in screen says "errInvalid" to every failure.
        for (const QString& fault : statuses + failures + QStringList{"HTML", "wrong types"})
            row(Request::signInScreen, fault, "errInvalid", "sign-in", 1);
        // Zero received requests is the point of these rows: the connection fails before the
        // simulator has a request to record, yet the operator is told the same as for a failed
        // answer.
        for (const QString& fault : unreached)
            row(Request::signInScreen, fault, "errInvalid", "sign-in", 0);
        row(Request::signInScreen, "403", expired, alternate, 1);

        // The alternate page: an error map is a failed sign-in, an unreadable answer none.
        for (const QString& fault : statuses + failures)
            row(Request::signInPage, fault, "user_authentication_failed", alternate, 1);
        for (const QString& fault : unreached)
            row(Request::signInPage, fault, "user_authentication_failed", alternate, 0);
        for (const QString& fault : QStringList{"HTML", "wrong types"})
            row(Request::signInPage, fault, "", alternate, 1);
        row(Request::signInPage, "403", expired, alternate, 1);

        // Signed in, but without the questions the page stays.
        for (const QString& fault : statuses + failures + QStringList{"HTML", "wrong types"})
            row(Request::questions, fault, "login_successful", alternate, 1);
        // The sign-in itself succeeds and its notice is still on display when the questions are
        // refused, so the second notice waits behind it. There are no rows for the unreached
        // faults, since addressedFor has no separate address to change for the questions.
        row(Request::questions, "403", "login_successful + " + expired, alternate, 1);

        for (const QString& fault : statuses + failures + QStringList{"HTML", "wrong types"})
            row(Request::lookup, fault, "pleaseScan", "Home", 1);
        for (const QString& fault : unreached)
            row(Request::lookup, fault, "pleaseScan", "Home", 0);
        row(Request::lookup, "403", expired, alternate, 1);

        // The capture shows the error text; an answer that is no object goes to the crash hook,
        // one with members of other types is a bad answer.
        const QString camera = "details > camera 1/4";
        row(Request::capture, "400", "Unauthorised request", camera, 1);
        row(Request::capture, "404", "Service temporarily unavailable. Please contact IT support",
            camera, 1);
        row(Request::capture, "500", "Internal Server Error", camera, 1);
        row(Request::capture, "502", "Received invalid status code: 502", camera, 1);
        row(Request::capture, "503", "Service unavailable", camera, 1);
        row(Request::capture, "403", expired, alternate, 1);
        for (const QString& fault : QStringList{"receive time-out", "trickled"})
            row(Request::capture, fault, "Send timeout in connection with API server", camera, 1);
        // The foreign CA has no row for the capture: addressedFor uses plain http for this
        // service, where no certificate is checked. The support rows below leave it out for the
        // same reason.
        row(Request::capture, "connect time-out", "Send timeout in connection with API server",
            camera, 0);
        for (const QString& fault : QStringList{"cut short", "reset halfway", "dropped"})
            row(Request::capture, fault, "Bad Connection Error", camera, 1);
        row(Request::capture, "nothing listening", "Bad Connection Error", camera, 0);
        for (const QString& fault : QStringList{"deep nesting", "number out of range"})
            row(Request::capture, fault, "Unexpected error occurred", camera, 1);
        // The one row with an error in the crash hook. No notice appears and the screen stays, so
        // settled can recognise the end by the recorded error alone.
        row(Request::capture, "HTML", "", camera, 1, 1);
        row(Request::capture, "wrong types", "Unexpected error occurred", camera, 1);

        // Only a 200 uploads; its body is never read.
        for (const QString& fault :
             statuses + QStringList{"201", "204", "403", "receive time-out", "trickled",
                                    "cut short", "reset halfway", "dropped"})
            row(Request::upload, fault, "uploadFail", camera, 1);
        for (const QString& fault : unreached)
            row(Request::upload, fault, "uploadFail", camera, 0);
        // The same bodies that make other requests fail count as success here, because they arrive
        // with status 200. The count moves from 1/4 to 2/4.
        for (const QString& fault :
             QStringList{"HTML", "wrong types", "deep nesting", "number out of range"})
            row(Request::upload, fault, "fileUploadSuccess", "details > camera 2/4", 1);

        // A report that did not go through leaves the form silently.
        const QString support = "sign-in > support";
        for (const QString& fault : statuses + failures + QStringList{"HTML", "wrong types"})
            row(Request::support, fault, "", support, 1);
        // The notice column is empty, so these rows are told from a request still under way by the
        // dialog, which settled waits to see closed.
        row(Request::support, "connect time-out", "", support, 0);
        row(Request::support, "nothing listening", "", support, 0);
        row(Request::support, "403", expired, alternate, 1);
    }

    void matrix() {
        QFETCH(int, request);
        QFETCH(QString, fault);
        QFETCH(QString, notices);
        QFETCH(QString, routes);
        QFETCH(int, received);
        QFETCH(int, fatal);
        const Outcome expected{notices, routes, received, fatal};
        const auto kind = static_cast<Request>(request);

        const Outcome actual = run(kind, fault, expected);
        // Stored before the comparisons, because a failing QCOMPARE leaves the function at once
        // and the row would be missing from the table.
        m_lines.push_back({QString::fromUtf8(QTest::currentDataTag()), expected, actual});
        // Compared member by member, so that a failure names the part that differs and shows both
        // values.
        QCOMPARE(actual.notices, expected.notices);
        QCOMPARE(actual.routes, expected.routes);
        QCOMPARE(actual.received, expected.received);
        QCOMPARE(actual.fatal, expected.fatal);
    }

    // Every field each service sends, marked and shown where the screens show it: the log
    // says what the program did and never repeats what a service said.
    void serviceTextsStayOutOfTheLog_data() {
        QTest::addColumn<int>("request");
        // False means that the test does not look for the text on the screen, not that it checks
        // for its absence.
        QTest::addColumn<bool>("shown"); // whether a screen or notice shows a marked text
        for (const Request request :
             {Request::signInScreen, Request::signInPage, Request::questions, Request::upload})
            QTest::addRow("%s", nameOf(request)) << static_cast<int>(request) << false;
        for (const Request request : {Request::lookup, Request::capture, Request::support})
            QTest::addRow("%s", nameOf(request)) << static_cast<int>(request) << true;
    }

    void serviceTextsStayOutOfTheLog() {
        QFETCH(int, request);
        QFETCH(bool, shown);
        const auto kind = static_cast<Request>(request);
        // Clears what the previous test armed, before tokens are fetched or screens opened.
        m_sim.simulator.faults().reset();
        registerServices(m_env.config);
        // The lookup starts from the Home screen, which is reached here without signing in, so the
        // client is given a session token directly.
        initializeClients(kind == Request::lookup ? m_sim.tokenFor("operator1", "lager2024")
                                                  : std::string());
        DesktopScreen desktop;
        desktop.resize(1280, 720);
        desktop.show();
        open(kind, desktop);
        if (kind == Request::upload)
            captureOnce(desktop);
        // Armed after captureOnce and after the screens are open, so that the marked answer is met
        // by the request under test.
        m_sim.simulator.faults().set(endpointOf(kind),
                                     AppEnvironment::answer(200, markedAnswer(kind)));
        QWidget* start = topWidget(desktop);
        // Declared before the guard below: locals are destroyed in reverse order, so the guard
        // still finds the capture alive when it reads it. Starting it this late keeps the output
        // of the preparation out of the check.
        StdoutCapture output;
        // A wait that fails writes its message into the capture: it goes to standard error.
        const auto tellFailure = qScopeGuard([&] {
            if (QTest::currentTestFailed())
                std::fputs(output.text().constData(), stderr);
        });
        trigger(kind, desktop);
        QTRY_VERIFY_WITH_TIMEOUT(settled(kind, desktop, start, output), 10000);
        // Waits until the text is on the screen before the output is read. This proves that the
        // marked value got through the client, so its absence from the log means something.
        if (shown)
            QTRY_VERIFY(showsMarkedText(desktop));
        // Three parts are sought because a log might cut or split a text: its start, its forged
        // tail and the raw escape character. Finding any one of them fails the test and shows the
        // whole output.
        const QByteArray written = output.peek();
        for (const char* part : {"MARK", "forged", "\x1b"})
            QVERIFY2(!written.contains(part), written.constData());
    }

private:
    // Runs one row and returns its outcome. The steps depend on their order: the services must be
    // registered before the clients are initialised, and both before the screens are built. The
    // expected outcome is passed in so that the wait can end as soon as it is met.
    Outcome run(Request request, const QString& fault, const Outcome& expected) {
        m_sim.simulator.faults().reset();
        m_reports.clear();
        registerServices(addressedFor(request, fault));
        const std::string token =
            request == Request::lookup ? m_sim.tokenFor("operator1", "lager2024") : std::string();
        initializeClients(token);

        DesktopScreen desktop;
        desktop.resize(1280, 720);
        desktop.show();
        open(request, desktop);
        if (request == Request::upload)
            captureOnce(desktop);
        // Set after the preparation. The faults met before the service is reached, such as
        // "nothing listening", come from the addresses instead and leave an ordinary Fault here.
        m_sim.simulator.faults().set(endpointOf(request), simulatorFault(request, fault));
        // Marks where this row's requests begin. Requests already in the simulator's log, such as
        // those of the preparation, lie before this index and are not counted.
        const std::size_t logBefore = m_sim.requestLog().size();
        QWidget* start = topWidget(desktop);
        // What the operator was left with when the request ended, unless the expected outcome
        // follows shortly (a notice waiting behind another, say).
        std::optional<Outcome> ended;
        {
            StdoutCapture output;
            trigger(request, desktop);
            const bool met = QTest::qWaitFor(
                [&] {
                    if (!settled(request, desktop, start, output))
                        return false;
                    // Looked at only once the request has settled, so an expected outcome that
                    // happens to equal the starting state is not accepted too early. The first
                    // settled outcome is kept in ended, and polling goes on in case a queued
                    // notice completes the picture.
                    const Outcome now = observe(request, desktop, logBefore);
                    if (!ended)
                        ended = now;
                    return now == expected;
                },
                10000);
            // Expected equals what was just observed. Returning it avoids a second look, by which
            // time a notice might have gone.
            if (met)
                return expected;
            // Goes to standard error because standard output is still being captured at this
            // point.
            std::fputs(("Program log of the row:\n" + output.peek()).constData(), stderr);
        }
        // If the request never settled, the state at the end of the wait is reported, so the table
        // shows where the operator was stuck.
        return ended.value_or(observe(request, desktop, logBefore));
    }

    // The services' addresses and trust for this row; the classification service's address
    // also decides the main client's base.
    Configuration addressedFor(Request request, const QString& fault) const {
        Configuration config = m_env.config;
        // Every address stays as it is and only the trusted authority changes, so the failure
        // comes from the certificate.
        if (fault == "foreign CA") {
            config.extraCaFile = m_otherCa.fileName();
            return config;
        }
        int port = 0;
        if (fault == "connect time-out")
            port = m_sim.simulator.stallPort();
        else if (fault == "nothing listening")
            port = m_refusingPort.number();
        else
            return config;
        // Redirects just the service under test. An upload row, for example, leaves captureUrl
        // alone, so the photograph it needs can still be taken before the upload meets the bad
        // port.
        switch (request) {
        case Request::signInScreen:
        case Request::signInPage:
        case Request::lookup:
            config.classificationBaseUrl = QStringLiteral("https://127.0.0.1:%1/").arg(port);
            break;
        case Request::capture:
            config.captureUrl = QStringLiteral("http://127.0.0.1:%1/CaptureImage").arg(port);
            break;
        case Request::upload:
            config.uploadBaseUrl = QStringLiteral("https://127.0.0.1:%1/").arg(port);
            break;
        case Request::support:
            config.supportBaseUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
            break;
        case Request::questions:
            break;
        }
        return config;
    }

    // Starts each row from a new set of services. The locator is emptied before the dependencies
    // are set up again, the shortened limits go to both clients, and the stored preferences are
    // cleared so that nothing saved by an earlier row carries over.
    void registerServices(const Configuration& config) {
        serviceLocatorInstance().reset();
        app::setupDependencies(config);
        AppConfig::create({.baseUrl = config.classificationBaseUrl, .flavor = FlavorEnum::staging});
        serviceLocatorInstance().get<DioClientNetwork>().setTimeouts(kTimeout);
        serviceLocatorInstance().get<DioClientNetworkBucket>().setTimeouts(kTimeout);
        serviceLocatorInstance().get<DioClientNetwork>().setAnswerTimeout(kAnswerBound);
        serviceLocatorInstance().get<DioClientNetworkBucket>().setAnswerTimeout(kAnswerBound);
        QCoro::waitFor(AppEnvironment::preferences().clearAllPrefs());
    }

    // Must follow registerServices, since it uses the locator's clients and the base address held
    // by AppConfig. An empty token is passed on as no token at all.
    static void initializeClients(const std::string& token) {
        QCoro::waitFor(AppEnvironment::client().initializeDioClientNetwork(
            token.empty() ? std::nullopt : std::optional(QString::fromStdString(token)),
            AppConfig::shared().baseUrl));
        QCoro::waitFor(serviceLocatorInstance()
                           .get<DioClientNetworkBucket>()
                           .initializeBucketDioClientNetwork());
    }

    // Translates the name of a fault into the simulator's settings. A name that is a whole number,
    // such as "502", is taken as the status; names that match no branch give a default Fault.
    Fault simulatorFault(Request request, const QString& fault) const {
        Fault made;
        bool ok = false;
        const int status = fault.toInt(&ok);
        if (ok) {
            made.status = status;
        } else if (fault == "receive time-out") {
            made.delayMs = kPastTheTimeoutMs;
        } else if (fault == "trickled") {
            made.chunks = kTrickledPieces;
            made.chunkPauseMs = kTricklePauseMs;
        } else if (fault == "cut short") {
            made.truncate = true;
        } else if (fault == "reset halfway") {
            made.reset = true;
        } else if (fault == "dropped") {
            made.drop = true;
        } else if (fault == "HTML") {
            made = AppEnvironment::answer(
                200, "<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>",
                "text/html");
        } else if (fault == "wrong types") {
            made = AppEnvironment::answer(200, wrongTypes(request));
        } else if (fault == "deep nesting") {
            // 100,000 levels make a body of 200,000 characters.
            made = AppEnvironment::answer(200, nested(100'000));
        } else if (fault == "number out of range") {
            // 1e400 is valid JSON but lies beyond the largest double, about 1.8e308.
            made =
                AppEnvironment::answer(200, R"({"success": true, "message": "", "data": 1e400})");
        }
        return made;
    }

    // Puts the navigator into the state from which the request is sent. The first push clears the
    // stack, so the routes read afterwards contain only what this row opened or was led to.
    void open(Request request, DesktopScreen& desktop) {
        Navigator* navigator = desktop.navigator();
        switch (request) {
        case Request::signInScreen:
            navigator->pushAndRemoveUntil(Route::page(new LoginScreen));
            break;
        case Request::signInPage:
        case Request::questions:
            navigator->pushAndRemoveUntil(Route::page(new LoginPage));
            break;
        case Request::lookup:
            navigator->pushNamedAndRemoveUntil("Home", QStringLiteral("17"));
            break;
        case Request::capture:
        case Request::upload:
            navigator->pushNamedAndRemoveUntil(
                "userDetails",
                ImgCheckResponseWrapper{"No", "4006381333931", "Nordwerk", "L-1001"});
            // Four photographs are to be taken in total, which gives the "camera 1/4" of the
            // expected routes. The details page stays beneath the camera.
            navigator->pushNamed("indusrtialCamera",
                                 SingleFileUploadArgs::copyWith("L-1001", 4, "17"));
            break;
        case Request::support:
            navigator->pushAndRemoveUntil(Route::page(new LoginScreen));
            navigator->pushNamed("support");
            break;
        }
        // The screens find their state holders on the next turn of the event loop.
        QTest::qWait(0);
    }

    // Takes the photograph that an upload needs. It waits for the image and then for the button to
    // be released, because a press while the button is held off would not start the upload.
    static void captureOnce(DesktopScreen& desktop) {
        auto* camera = qobject_cast<CameraScreen*>(topWidget(desktop));
        QVERIFY(camera);
        QTest::mouseClick(camera->captureTile(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(camera->capturedImage(), 10000);
        QTRY_VERIFY(!camera->weiterButton()->heldOff());
    }

    static void trigger(Request request, DesktopScreen& desktop) {
        QWidget* screen = topWidget(desktop);
        switch (request) {
        case Request::signInScreen: {
            // The fields are taken by position: the first receives the user name and the second
            // the password, so the order in which the screen creates them matters. Return in the
            // second field submits the form.
            const auto fields = screen->findChildren<TextFiledComponent*>();
            QTest::keyClicks(fields[0]->editor(), "operator1");
            QTest::keyClicks(fields[1]->editor(), "lager2024");
            QTest::keyClick(fields[1]->editor(), Qt::Key_Return);
            break;
        }
        case Request::signInPage:
        // The questions have no button of their own: they are asked for after a successful sign-in
        // on this page, so both requests begin with the same press.
        case Request::questions: {
            auto* page = qobject_cast<LoginPage*>(screen);
            page->userNameField()->input()->setText("operator1");
            page->passwordField()->input()->setText("lager2024");
            page->redraw();
            QTest::mouseClick(page->signInButton(), Qt::LeftButton);
            break;
        }
        case Request::lookup:
            QTest::mouseClick(qobject_cast<HomeScreen*>(screen)->nextButton(), Qt::LeftButton);
            break;
        case Request::capture:
            QTest::mouseClick(qobject_cast<CameraScreen*>(screen)->captureTile(), Qt::LeftButton);
            break;
        case Request::upload:
            QTest::mouseClick(qobject_cast<CameraScreen*>(screen)->weiterButton(), Qt::LeftButton);
            break;
        case Request::support: {
            auto* support = qobject_cast<SupportScreen*>(screen);
            support->problemTitle().setText("Kamera");
            support->description().setText("Das Bild bleibt schwarz.");
            QTest::mouseClick(support->submitButton(), Qt::LeftButton);
            break;
        }
        }
    }

    // Whether the request has ended as far as the operator can tell.
    bool settled(Request request, DesktopScreen& desktop, QWidget* start,
                 StdoutCapture& output) const {
        // Compares the widgets themselves, not their names, so a new sign-in page that replaces
        // another counts as a move. The old pointer is never dereferenced, as its widget may be
        // gone by now.
        const bool moved = topWidget(desktop) != start;
        const bool told = !noticesOf(desktop).isEmpty();
        switch (request) {
        case Request::signInScreen:
        case Request::lookup:
            return told || moved;
        case Request::signInPage:
        case Request::support:
            // Their dialog opened with the press and closes with the answer.
            return !hasDialog(desktop);
        case Request::questions:
            // A notice cannot serve as the sign here, because the successful sign-in already shows
            // one before the questions are answered. When the page stays, the program's log line
            // is what tells that the request has failed.
            return moved || output.peek().contains("Exception caught: ");
        case Request::capture:
            return told || moved || !m_reports.isEmpty();
        case Request::upload:
            // Both are needed: the dialog must have closed, and a notice or a new screen must tell
            // how the upload ended.
            return !hasDialog(desktop) && (told || moved);
        }
        return false;
    }

    Outcome observe(Request request, DesktopScreen& desktop, std::size_t logBefore) const {
        const auto log = m_sim.requestLog();
        const std::string path = std::string("/") + endpointOf(request);
        int received = 0;
        // Matching the path leaves out other requests of the same press, such as the sign-in that
        // precedes the questions.
        for (std::size_t i = logBefore; i < log.size(); ++i)
            received += log[i]["path"] == path ? 1 : 0;
        return {noticesOf(desktop), routesOf(desktop), received,
                static_cast<int>(m_reports.size())};
    }

    void printMatrix() const {
        const auto describe = [](const Outcome& outcome) {
            // Notices and routes are filled in by one call, so a placeholder-like text in the
            // first is not replaced by the second.
            return QStringLiteral("%1 | %2 | %3 | %4")
                .arg(outcome.notices.isEmpty() ? QStringLiteral("-") : outcome.notices,
                     outcome.routes)
                .arg(outcome.received)
                .arg(outcome.fatal);
        };
        QString table = QStringLiteral(
            "\nrequest, fault | expected: notices | routes | received | fatal || actual\n");
        for (const auto& line : m_lines)
            table +=
                QStringLiteral("%1 %2 | %3 || %4\n")
                    .arg(line.actual == line.expected ? QStringLiteral("  ") : QStringLiteral("XX"),
                         line.row, describe(line.expected),
                         line.actual == line.expected ? QStringLiteral("same")
                                                      : describe(line.actual));
        std::fputs(table.toUtf8().constData(), stderr);
    }

    AppEnvironment m_env;
    // Refers into m_env and so has to be declared after it, as members are initialised in the
    // order of their declaration.
    SimulatorFixture& m_sim = m_env.sim;
    // A member, not a local, because the file is deleted with the object and the rows with the
    // foreign CA read it by name.
    QTemporaryFile m_otherCa;
    RefusingPort m_refusingPort;
    // Filled by the handler set in initTestCase and emptied at the start of each row by run, so
    // its size counts one row's errors.
    QStringList m_reports;
    std::vector<MatrixLine> m_lines;
};

TAVREL_TEST_MAIN(TestFaultMatrix)
#include "test_fault_matrix.moc"
