/*
 * Drives the support form in a real window against a simulated server, from the click on "Submit"
 * to the request received and the screen left on top. Each slot opens the form over the sign-in
 * screen, fills it and submits. A fault set on the simulator beforehand decides how the server
 * answers. The outcome is then read from the navigator's routes, the notice area, the recorded
 * requests and the errors caught by the hook. The environment is shared by all slots and reset
 * before each run.
 */
#include "app_environment.h"
#include "core/runtime/error_hooks.h"
#include "core/util/component/button_component_desktop.h"
#include "core/util/component/notice_area.h"
#include "core/util/component/text_filed_component.h"
#include "core/util/navigator.h"
#include "desktop_probe.h"
#include "test_support.h"
#include "views/desktop/login_screen.h"
#include "views/desktop/support_screen.h"

#include <QPointer>
#include <QProgressBar>
#include <QTest>

namespace {

// The bare name selects the endpoint when a fault is set; the path with its slash finds the
// recorded requests. The path is built from the name during static initialization, so it has to
// stay below it.
const std::string kSupportEndpoint = "camera_web_support";
const std::string kSupportPath = "/" + kSupportEndpoint;
const QString kTitleMessage = "Bitte geben Sie Ihre ein Titel";
const QString kDescriptionMessage = "Bitte geben Sie Ihre ein Beschreibung";

} // namespace

class TestSupportRequest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every data row as well as every plain slot. The reset matters because the slots
    // count requests exactly and would otherwise see those of an earlier run. The handler writes
    // into this object's list, which is emptied at the same time.
    void init() {
        m_env.reset();
        m_uncaught.clear();
        ErrorHooks::setUncaughtErrorHandler(
            [this](const QString& description) { m_uncaught << description; });
    }

    // The last row shows that texts are not trimmed before the check: spaces alone count as filled
    // in and give no error.
    void validation_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("titleError");
        QTest::addColumn<QString>("descriptionError");
        QTest::newRow("both empty") << ""
                                    << "" << kTitleMessage << kDescriptionMessage;
        QTest::newRow("title empty") << ""
                                     << "Kamera hängt" << kTitleMessage << "";
        QTest::newRow("description empty") << "Kamera"
                                           << ""
                                           << "" << kDescriptionMessage;
        QTest::newRow("spaces only") << "   "
                                     << " "
                                     << ""
                                     << "";
    }

    // Only an empty text is refused; a refused form sends nothing and opens no dialog.
    void validation() {
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(QString, titleError);
        QFETCH(QString, descriptionError);
        DesktopScreen desktop;
        SupportScreen* support = openSupport(desktop);
        support->problemTitle().setText(title);
        support->description().setText(description);
        QTest::mouseClick(support->submitButton(), Qt::LeftButton);
        QCOMPARE(support->titleField()->errorText(), titleError);
        QCOMPARE(support->descriptionField()->errorText(), descriptionError);
        // The row's expected errors decide which branch is checked: the form is valid when neither
        // field should complain.
        const bool valid = titleError.isEmpty() && descriptionError.isEmpty();
        if (valid) {
            QTRY_VERIFY_WITH_TIMEOUT(top<LoginScreen>(desktop), 5000);
            const auto sent = m_env.requests(kSupportPath);
            QCOMPARE(sent.size(), size_t(1));
            // The texts arrive as typed: a title of three spaces is sent as three spaces. The
            // expected side is wrapped in the JSON type so that both sides of the comparison have
            // the same type.
            QCOMPARE(sent[0]["body"]["subject"], nlohmann::ordered_json(title.toStdString()));
            QCOMPARE(sent[0]["body"]["text"], nlohmann::ordered_json(description.toStdString()));
        } else {
            // Checked before the event loop turns again. An accepted form has its dialog on top as
            // soon as the click returns, so a dialog opened by mistake would show here.
            QCOMPARE(desktop.navigator()->topRoute()->widget(), support);
            // A request that must not come cannot be waited for, so the loop runs for 100 ms to
            // give a wrong one time to arrive.
            QTest::qWait(100);
            QVERIFY(m_env.requests(kSupportPath).empty());
        }
    }

    // The server's message shows over the sign-in screen, which the report returns to.
    void successReturnsToSignIn() {
        DesktopScreen desktop;
        SupportScreen* support = openSupport(desktop);
        fill(support);
        QTest::mouseClick(support->submitButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(top<LoginScreen>(desktop), 5000);
        // One route means the form was removed and not left beneath the sign-in screen.
        QCOMPARE(desktop.navigator()->routes().size(), 1);
        QCOMPARE(notice(desktop), QString("Support request received"));
        QCOMPARE(desktop.noticeArea()->current()->durationMs, 4000);
    }

    // While the server has yet to answer, the dialog's bar shows the report sent whole.
    void dialogBarShowsTheReportSent() {
        Fault slow;
        // The answer is held for 3000 ms. The bar has to fill within 2500 ms, so it can only be
        // showing what was sent and not that the answer came.
        slow.delayMs = 3000;
        m_env.sim.simulator.faults().set(kSupportEndpoint, slow);
        DesktopScreen desktop;
        SupportScreen* support = openSupport(desktop);
        fill(support);
        QTest::mouseClick(support->submitButton(), Qt::LeftButton);
        Route* dialog = desktop.navigator()->topRoute();
        QCOMPARE(dialog->kind(), Route::Kind::dialog);
        // The bar goes away with its dialog. The QPointer then turns null, and the conditions
        // below fail instead of reading a deleted widget.
        const QPointer<QProgressBar> bar =
            dialog->content()->findChild<QProgressBar*>("upload_progress_bar");
        QVERIFY(bar && bar->isVisibleTo(dialog->widget()));
        QTRY_VERIFY_WITH_TIMEOUT(bar && bar->value() == bar->maximum(), 2500);
        // A full bar does not close the dialog; the answer does.
        QCOMPARE(desktop.navigator()->topRoute(), dialog);
        QTRY_VERIFY_WITH_TIMEOUT(top<LoginScreen>(desktop), 5000);
    }

    // Four answers that must count as failure. Status 200 is not enough: the body must be a JSON
    // object, which rules out the HTML page and the array, and it must report success.
    void failureKeepsTheTexts_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("unsuccessful") << 200 << QByteArray(R"({"success":false,"message":"x"})")
                                      << QByteArray("application/json");
        QTest::newRow("server error") << 500 << QByteArray() << QByteArray("application/json");
        QTest::newRow("HTML page")
            << 200 << QByteArray("<html><body>Wartung</body></html>") << QByteArray("text/html");
        QTest::newRow("JSON array")
            << 200 << QByteArray("[true]") << QByteArray("application/json");
    }

    // A report that did not go through leaves the form as it was; "Submit" sends it again.
    void failureKeepsTheTexts() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        // The fault is used up by one request: the second click below succeeds although nothing
        // removes it. An empty body in the row is passed as no body at all.
        m_env.sim.simulator.faults().set(
            kSupportEndpoint,
            AppEnvironment::answer(
                status, body.isEmpty() ? std::nullopt : std::optional(body.toStdString()),
                contentType.toStdString()));
        DesktopScreen desktop;
        SupportScreen* support = openSupport(desktop);
        fill(support);
        QTest::mouseClick(support->submitButton(), Qt::LeftButton);
        // Waits for the request first and then for the dialog to close, since the dialog is on top
        // from the click until the answer has been dealt with.
        QTRY_COMPARE_WITH_TIMEOUT(m_env.requests(kSupportPath).size(), size_t(1), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(desktop.navigator()->topRoute()->widget(), support, 5000);
        QCOMPARE(desktop.navigator()->routes().size(), 2);
        QCOMPARE(support->problemTitle().text(), QString("Kamera"));
        QCOMPARE(support->description().text(), QString("Das Bild bleibt schwarz."));
        QCOMPARE(notice(desktop), QString());
        // These failures are handled by the form itself, unlike those in
        // incompleteAnswerIsRecorded, which reach the handler.
        QVERIFY(m_uncaught.isEmpty());

        QTest::mouseClick(support->submitButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(top<LoginScreen>(desktop), 5000);
        const auto sent = m_env.requests(kSupportPath);
        QCOMPARE(sent.size(), size_t(2));
        // Equal bodies show that the second report was built from texts that the failure left
        // untouched.
        QCOMPARE(sent[1]["body"], sent[0]["body"]);
    }

    // Without "success", or without "message" on success, the form stays and the fault is
    // recorded.
    void incompleteAnswerIsRecorded_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no success") << QByteArray(R"({"message":"ok"})");
        QTest::newRow("success without message") << QByteArray(R"({"success":true})");
    }

    void incompleteAnswerIsRecorded() {
        QFETCH(QByteArray, body);
        m_env.sim.simulator.faults().set(kSupportEndpoint,
                                         AppEnvironment::answer(200, body.toStdString()));
        DesktopScreen desktop;
        SupportScreen* support = openSupport(desktop);
        fill(support);
        QTest::mouseClick(support->submitButton(), Qt::LeftButton);
        // The handler's entry is the sign that the answer was processed, as no notice and no
        // change of screen follows it.
        QTRY_COMPARE_WITH_TIMEOUT(m_uncaught.size(), 1, 5000);
        // Compared without waiting, so the dialog must be closed before the error reaches the
        // handler.
        QCOMPARE(desktop.navigator()->topRoute()->widget(), support);
        QCOMPARE(notice(desktop), QString());
    }

    void keyboardOnly() {
        DesktopScreen desktop;
        SupportScreen* support = openSupport(desktop);
        // Asks the window for its focus widget, which Qt tracks even when the window is not
        // active, so no activation is needed here.
        QWidget* focus = desktop.focusWidget();
        QCOMPARE(focus, support->titleField()->editor());
        QTest::keyClicks(focus, "Kamera");
        // Tab has to leave the field and not end up in its text. The order is title, description,
        // button.
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = desktop.focusWidget();
        QCOMPARE(focus, support->descriptionField()->editor());
        QTest::keyClicks(focus, "Das Bild");
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = desktop.focusWidget();
        QCOMPARE(focus, support->submitButton());
        QCOMPARE(focus->accessibleName(), QString("Submit"));
        // Space presses the focused button, so the whole report is made without the mouse.
        QTest::keyClick(focus, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(top<LoginScreen>(desktop), 5000);
        QCOMPARE(m_env.requests(kSupportPath).back()["body"]["text"],
                 nlohmann::ordered_json("Das Bild"));
    }

private:
    // The support screen above the sign-in screen, as the help icon opens it.
    SupportScreen* openSupport(DesktopScreen& desktop) {
        // Clears the navigator down to the sign-in screen before the form is pushed, which gives
        // the two routes that failureKeepsTheTexts counts.
        desktop.resize(1280, 720);
        desktop.navigator()->pushAndRemoveUntil(Route::page(new LoginScreen));
        desktop.navigator()->pushNamed("support");
        desktop.show();
        // One turn of the event loop lets the events posted by the push and by show be handled
        // before the form is used.
        QTest::qWait(0);
        return top<SupportScreen>(desktop);
    }

    // failureKeepsTheTexts compares the form with these same two texts, so they must be changed
    // together.
    static void fill(SupportScreen* support) {
        support->problemTitle().setText("Kamera");
        support->description().setText("Das Bild bleibt schwarz.");
    }

    AppEnvironment m_env;
    QStringList m_uncaught;
};

TAVREL_TEST_MAIN(TestSupportRequest)
#include "test_support_request.moc"
