/*
 * Clicks through the desktop product lookup against a simulated service: "next" on the home screen
 * sends the lookup, a product opens the details screen, and "next" there starts a camera series.
 * Other answers leave the home screen in place with a notice, and an expired session leads to
 * sign-in. The tests share one AppEnvironment, which holds the simulator and is reset before each
 * run. They usually sign a user in, build the route stack with openHome() or openDetails(), click,
 * and then poll, because the results arrive through the event loop.
 */
#include "app_environment.h"
#include "core/util/component/button_component_desktop.h"
#include "core/util/component/icon_button_component.h"
#include "core/util/component/notice_area.h"
#include "core/util/component/text_component.h"
#include "core/util/component/top_bar.h"
#include "core/util/navigator.h"
#include "desktop_probe.h"
#include "stdout_capture.h"
#include "test_support.h"
#include "views/desktop/home_screen.h"
#include "views/desktop/industrial_camera_file_upload_screen.h"
#include "views/desktop/login_screen.h"
#include "views/desktop/user_details_screen.h"
#include "views/mobile/Screen/login_page.h"

#include <QTest>

namespace {

// Faults are set under the name without a slash, while recorded requests are found under the path
// with one. The path is built from the endpoint at start-up, so it has to stay below it.
const std::string kLookupEndpoint = "app/image_check_desktop";
const std::string kLookupPath = "/" + kLookupEndpoint;

// The article number and brand are fixed, so products made here are told apart by their lager
// number.
WaitingProduct product(const std::string& ovp, const std::string& lager) {
    return {ovp, "4006381333931", "Nordwerk", lager};
}

// Collects what the rows display, leaving out the label inside the "next" button and the home
// label. The home label is recognised by text(), which holds the key, because its displayed text
// changes with the locale. The result keeps the order of the child objects, and rowsShowKeyNames()
// compares that order too.
QStringList rowTexts(UserDetailsScreen* details) {
    QStringList texts;
    for (auto* text : details->findChildren<TextComponent*>())
        if (text->parent() != details->nextButton() && text->text() != "home_Home")
            texts << text->displayedText();
    return texts;
}

} // namespace

class TestProductLookup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so faults, sessions and
    // recorded requests of one row do not reach the next.
    void init() { m_env.reset(); }

    // Three outcomes are told apart. A true "success" with a complete record opens the details. A
    // false or missing "success", or null, empty or absent data, asks for the next scan without
    // logging. An answer of the wrong shape asks for the next scan too, but also logs an
    // exception.
    void lookupAnswers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("opensDetails");
        QTest::addColumn<bool>("logged");
        const QByteArray record =
            R"({"OVP":"No","article_number":"A-1","brand_name":"Nordwerk","lager_number":"L-9"})";
        QTest::newRow("product") << R"({"success":true,"message":"Product found","data":)" +
                                        record + "}"
                                 << true << false;
        QTest::newRow("product, no message")
            << R"({"success":true,"data":)" + record + "}" << true << false;
        QTest::newRow("unsuccessful with product")
            << R"({"success":false,"message":"x","data":)" + record + "}" << false << false;
        QTest::newRow("success missing")
            << R"({"message":"x","data":)" + record + "}" << false << false;
        QTest::newRow("success without data")
            << QByteArray(R"({"success":true})") << false << false;
        QTest::newRow("success, data null")
            << QByteArray(R"({"success":true,"data":null})") << false << false;
        QTest::newRow("success, data empty")
            << QByteArray(R"({"success":true,"data":{}})") << false << false;
        QTest::newRow("data not an object")
            << QByteArray(R"({"success":true,"data":[1]})") << false << true;
        // Data that is not empty but lacks fields counts as malformed, unlike the empty object
        // above, so this row expects a log entry.
        QTest::newRow("record incomplete")
            << QByteArray(R"({"success":true,"data":{"OVP":"No"}})") << false << true;
        QTest::newRow("not an object") << QByteArray(R"(["success"])") << false << true;
    }

    // Every answer but a successful one with a product asks for the next scan.
    void lookupAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, opensDetails);
        QFETCH(bool, logged);
        const UserResWrapper user = m_env.signIn("operator1", "lager2024");
        m_env.sim.simulator.faults().set(kLookupEndpoint,
                                         AppEnvironment::answer(200, answer.toStdString()));
        DesktopScreen desktop;
        HomeScreen* home = openHome(desktop, QString::number(user.userId));
        // Capturing starts right before the click, so output from signing in and opening the
        // screen is left out.
        StdoutCapture output;
        QTest::mouseClick(home->nextButton(), Qt::LeftButton);
        if (opensDetails) {
            UserDetailsScreen* details = nullptr;
            // The macro evaluates the expression again on each poll, so the assignment leaves
            // details pointing at the screen once it is on top.
            QTRY_VERIFY_WITH_TIMEOUT((details = top<UserDetailsScreen>(desktop)), 5000);
            QCOMPARE(details->product().lagerNumber, std::string("L-9"));
            QCOMPARE(desktop.navigator()->routes().size(), 2);
            QCOMPARE(notice(desktop), QString());
        } else {
            // The notice has to be awaited first: the home screen is on top before the answer
            // arrives as well, so the next check alone would prove nothing.
            QTRY_COMPARE_WITH_TIMEOUT(notice(desktop), QString("pleaseScan"), 5000);
            QCOMPARE(top<HomeScreen>(desktop), home);
        }
        QCOMPARE(output.text().contains("Exception caught: "), logged);
        const auto lookups = m_env.requests(kLookupPath);
        // One click must send exactly one request, whatever the answer was.
        QCOMPARE(lookups.size(), size_t(1));
        // The user id travels as a JSON string. A number 17 would not compare equal to "17".
        QCOMPARE(lookups[0]["body"]["user_id"], nlohmann::ordered_json("17"));
    }

    // The service does answer here, but with status 500. The user gets the same notice as for an
    // answer without a product.
    void unreachableServiceAsksForTheNextScan() {
        m_env.signIn("operator1", "lager2024");
        m_env.sim.simulator.faults().set(kLookupEndpoint, AppEnvironment::answer(500));
        DesktopScreen desktop;
        HomeScreen* home = openHome(desktop, "17");
        QTest::mouseClick(home->nextButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(notice(desktop), QString("pleaseScan"), 5000);
    }

    // A second Enter on the sign-in screen reaches "next" before the event loop has turned.
    void nextAnswersAtOnce() {
        m_env.signIn("operator1", "lager2024");
        DesktopScreen desktop;
        desktop.resize(1280, 720);
        desktop.show();
        // The steps of openHome() are repeated by hand because its qWait(0) would turn the event
        // loop. The home screen must therefore be on top, with a working button, as soon as this
        // call returns.
        desktop.navigator()->pushAndRemoveUntil(
            desktop.navigator()->routeNamed("Home", QString("17")));
        QTest::mouseClick(top<HomeScreen>(desktop)->nextButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(top<UserDetailsScreen>(desktop), 5000);
    }

    // Each press is its own lookup; each product found opens its own details.
    void twoPressesOpenTwoDetailsScreens() {
        m_env.signIn("operator2", "kamera-42");
        // This queues L-2002 alone; the L-2001 expected below is already waiting for user 42 in
        // the environment.
        m_env.sim.simulator.enqueueProduct(42, product("No", "L-2002"));
        DesktopScreen desktop;
        HomeScreen* home = openHome(desktop, "42");
        QTest::mouseClick(home->nextButton(), Qt::LeftButton);
        QTest::mouseClick(home->nextButton(), Qt::LeftButton);
        // Three routes are the home screen and two details screens. The second click hits the home
        // button before the first answer has been handled.
        QTRY_COMPARE_WITH_TIMEOUT(desktop.navigator()->routes().size(), 3, 5000);
        QCOMPARE(m_env.requests(kLookupPath).size(), size_t(2));
        QStringList lagerNumbers;
        for (Route* route : desktop.navigator()->routes())
            if (auto* details = qobject_cast<UserDetailsScreen*>(route->widget()))
                lagerNumbers << QString::fromStdString(details->product().lagerNumber);
        // The two answers may open their screens in either order, so the numbers are sorted before
        // comparing.
        lagerNumbers.sort();
        QCOMPARE(lagerNumbers, QStringList({"L-2001", "L-2002"}));
    }

    // The lookup's 403 ends the session; the removed home screen says nothing more.
    void sessionExpiryDuringLookup() {
        m_env.signIn("operator1", "lager2024");
        // The token is replaced after signing in, so a stored user exists and it is the lookup
        // itself that gets refused.
        m_env.useToken("expired");
        DesktopScreen desktop;
        HomeScreen* home = openHome(desktop, "17");
        QTest::mouseClick(home->nextButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(top<LoginPage>(desktop), 5000);
        QCOMPARE(desktop.navigator()->routes().size(), 1);
        QCOMPARE(notice(desktop), QString("session_expired"));
        QCOMPARE(desktop.noticeArea()->queued(), 0);
        // A late "pleaseScan" from the home screen would be queued behind the first notice, so the
        // queue is checked again after 100 ms.
        QTest::qWait(100);
        QCOMPARE(desktop.noticeArea()->queued(), 0);
    }

    // Log off leads to the sign-in screen alone and keeps what is stored.
    void logOffKeepsTheStoredSession() {
        m_env.signIn("operator1", "lager2024");
        QCoro::waitFor(AppEnvironment::preferences().addBoolInPrefs(true));
        DesktopScreen desktop;
        HomeScreen* home = openHome(desktop, "17");
        // The only route has nothing to go back to.
        QVERIFY(home->findChild<TopBar*>()->backButton()->isHidden());
        QCOMPARE(home->logOffButton()->accessibleName(), QString("Ausloggen"));
        QTest::mouseClick(home->logOffButton(), Qt::LeftButton);
        // Logging off ends at LoginScreen, whereas session expiry above ends at LoginPage; the two
        // are different classes.
        QTRY_VERIFY(top<LoginScreen>(desktop));
        QCOMPARE(desktop.navigator()->routes().size(), 1);
        QVERIFY(QCoro::waitFor(AppEnvironment::preferences().getJsonObjectFromPrefs()));
        // A missing flag counts as false, so the check fails both when logging off clears the flag
        // and when it removes it.
        QVERIFY(QCoro::waitFor(AppEnvironment::preferences().getBoolFromPrefs()).value_or(false));
    }

    void keyboardStartsAtNext() {
        m_env.signIn("jürgen", "Grüße-2024");
        DesktopScreen desktop;
        HomeScreen* home = openHome(desktop, "58");
        // Focus may arrive only after the window is activated, hence the polling. The key press
        // then goes to the focused widget, not to a named button, so the lookup starts by keyboard
        // alone.
        QTRY_COMPARE(QApplication::focusWidget(), home->nextButton());
        QCOMPARE(home->nextButton()->accessibleName(), QString("Nächste"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        UserDetailsScreen* details = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((details = top<UserDetailsScreen>(desktop)), 5000);
        QTRY_COMPARE(QApplication::focusWidget(), details->nextButton());
    }

    // Just the exact text "No" asks for four photographs. Case, spaces and translation all matter:
    // "no", "No " and "Nein" give one, as does an empty value.
    void photographCount_data() {
        QTest::addColumn<QString>("ovp");
        QTest::addColumn<int>("count");
        QTest::newRow("No") << "No" << 4;
        QTest::newRow("no") << "no" << 1;
        QTest::newRow("NO") << "NO" << 1;
        QTest::newRow("Nein") << "Nein" << 1;
        QTest::newRow("Yes") << "Yes" << 1;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("No with a space") << "No " << 1;
    }

    // "next" on the details starts a series for the stored user, not the home screen's.
    void photographCount() {
        // The home screen is opened for user "17" by openDetails(), while the signed-in user has
        // id 58. Seeing "58" in the camera arguments shows that the id was read from the stored
        // session.
        QFETCH(QString, ovp);
        QFETCH(int, count);
        m_env.signIn("jürgen", "Grüße-2024");
        DesktopScreen desktop;
        UserDetailsScreen* details =
            openDetails(desktop, {ovp.toStdString(), "4022222222222", "Waschgut", "Regal 7 & 8"});
        QTest::mouseClick(details->nextButton(), Qt::LeftButton);
        IndustrialCameraFileUploadScreen* camera = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((camera = top<IndustrialCameraFileUploadScreen>(desktop)), 5000);
        QCOMPARE(camera->args().currentFileCount, 1);
        QCOMPARE(camera->args().totalFileCount, count);
        QCOMPARE(camera->args().lagerNumber, QString("Regal 7 & 8"));
        QCOMPARE(camera->args().userId, QString("58"));
        QCOMPARE(desktop.navigator()->routes().size(), 3);
    }

    void twoPressesOpenTwoSeries() {
        m_env.signIn("operator1", "lager2024");
        DesktopScreen desktop;
        UserDetailsScreen* details = openDetails(desktop, {"No", "A-1", "Nordwerk", "L-1"});
        QTest::mouseClick(details->nextButton(), Qt::LeftButton);
        QTest::mouseClick(details->nextButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(desktop.navigator()->routes().size(), 4, 5000);
        // Routes 0 and 1 are home and details, so 2 and 3 are the camera screens. Both start at
        // photograph 1: the second press does not continue the first series.
        for (int i : {2, 3}) {
            auto* camera = qobject_cast<IndustrialCameraFileUploadScreen*>(
                desktop.navigator()->routes()[i]->widget());
            QVERIFY(camera);
            QCOMPARE(camera->args().currentFileCount, 1);
            QCOMPARE(camera->args().userId, QString("17"));
        }
    }

    void noStoredUserDoesNothing() {
        DesktopScreen desktop;
        UserDetailsScreen* details = openDetails(desktop, {"No", "A-1", "Nordwerk", "L-1"});
        QTest::mouseClick(details->nextButton(), Qt::LeftButton);
        // Nothing is expected to happen, so there is no condition to poll for; the fixed wait
        // gives an unwanted screen time to appear.
        QTest::qWait(200);
        QCOMPARE(top<UserDetailsScreen>(desktop), details);
        QCOMPARE(desktop.navigator()->routes().size(), 2);
    }

    // The rows show the key names in every language, then " : " and the value.
    void rowsShowKeyNames_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("de_DE") << "de_DE";
        QTest::newRow("en_US") << "en_US";
        QTest::newRow("ro_RO") << "ro_RO";
    }

    void rowsShowKeyNames() {
        QFETCH(QString, locale);
        QCoro::waitFor(m_env.scope->setLocale(AppLocale::parse(locale)));
        DesktopScreen desktop;
        UserDetailsScreen* details =
            openDetails(desktop, {"Yes", "4006381333931", "Nordwerk", "L-1001"});
        // Four values go in but three rows come out, as the first one, "Yes", has no row of its
        // own.
        QCOMPARE(rowTexts(details), QStringList({"articleNum : 4006381333931",
                                                 "brandName : Nordwerk", "laggerNum : L-1001"}));
        // Other tests here compare German names such as "Ausloggen" and "Nächste", so the locale
        // is put back.
        QCoro::waitFor(m_env.scope->setLocale(AppLocale::parse("de_DE")));
    }

private:
    // Leaves the home screen as the sole route, which the route counts in the tests build on. The
    // zero wait lets pending events run before the caller clicks. The returned screen belongs to
    // the desktop and must not be used once its route is gone.
    HomeScreen* openHome(DesktopScreen& desktop, const QString& userId) {
        // Shown first, as the sign-in screen is when "Home" replaces it.
        desktop.resize(1280, 720);
        desktop.show();
        desktop.navigator()->pushAndRemoveUntil(desktop.navigator()->routeNamed("Home", userId));
        QTest::qWait(0);
        return top<HomeScreen>(desktop);
    }

    // The details above a home screen, as the lookup leaves them.
    UserDetailsScreen* openDetails(DesktopScreen& desktop, const ImgCheckResponseWrapper& product) {
        openHome(desktop, "17");
        desktop.navigator()->pushNamed("userDetails", product);
        QTest::qWait(0);
        return top<UserDetailsScreen>(desktop);
    }

    AppEnvironment m_env;
};

TAVREL_TEST_MAIN(TestProductLookup)
#include "test_product_lookup.moc"
