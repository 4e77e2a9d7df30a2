/*
 * Takes users through the splash screen and both sign-in screens against a simulator, and checks
 * what is shown, what is sent and what stays stored. initTestCase sets up the simulator,
 * configuration, locale and services once; init clears just the preferences and test credentials,
 * so a case that changes the locale or the connection has to put it back. Each case builds its own
 * DesktopScreen, acts on it through clicks, keys or set texts, and waits for a notice or a new top
 * screen. Requests are then read back by path from the simulator's log.
 */
#include "app_config.h"
#include "core/constants/app_colors.h"
#include "core/constants/component_size.h"
#include "core/data/repositories/network_repository.h"
#include "core/services/dio_client_network.h"
#include "core/services/service_locator.h"
#include "core/services/shared_preferences_service.h"
#include "core/util/component/button_component_desktop.h"
#include "core/util/component/elevated_button_component.h"
#include "core/util/component/icon_button_component.h"
#include "core/util/component/notice_area.h"
#include "core/util/component/text_component.h"
#include "core/util/component/text_filed_component.h"
#include "core/util/navigator.h"
#include "core/wrapper/user_res_wrapper.h"
#include "desktop_probe.h"
#include "engine/method_channel.h"
#include "main.h"
#include "platform/desktop_screen.h"
#include "platform/provider_scope.h"
#include "provider/common_provider.h"
#include "simulator_fixture.h"
#include "startup/configuration.h"
#include "startup/test_credentials.h"
#include "stdout_capture.h"
#include "test_support.h"
#include "translations/localization_scope.h"
#include "views/desktop/home_screen.h"
#include "views/desktop/login_screen.h"
#include "views/mobile/Screen/home_screen.h"
#include "views/mobile/Screen/login_page.h"
#include "views/mobile/Screen/splash_screen.h"
#include "views/mobile/Screen/underlined_field.h"

#include <QCoroTask>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

// Points to the environment that lives in main and is set there before the tests run.
// setConnections needs its messenger.
TestEnvironment* g_environment = nullptr;

// Users whose program version differs from ours, next to the demo ones.
const char* kUsers = R"([
  {"user_name": "operator1", "password": "lager2024", "user_id": 17,
   "warehouse_name": "Lager Nord", "app_version": "4.1.8"},
  {"user_name": "jürgen", "password": "Grüße-2024", "user_id": 1234567,
   "warehouse_name": "Lager Süd", "app_version": "4.1.8"},
  {"user_name": "newer", "password": "lager2024", "user_id": 21,
   "warehouse_name": "Lager Nord", "app_version": "4.1.9"},
  {"user_name": "spaced", "password": "lager2024", "user_id": 22,
   "warehouse_name": "Lager Nord", "app_version": "4.1.8 "}
])";

} // namespace

// Qt Test runs the slots on this one object, which is how they share the members. A slot ending in
// _data supplies the rows for the slot it is named after, and init runs before every row.
class TestSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Written and closed before the simulator starts, so that the whole user list is on disk
        // by then.
        QFile users(QString::fromStdString((m_sim.dir() / "users.json").string()));
        QVERIFY(users.open(QIODevice::WriteOnly));
        users.write(kUsers);
        users.close();
        m_sim.start();
        const QString ini = QString::fromStdString((m_sim.dir() / "app.ini").string());
        m_config = Configuration::load({"--config", ini}, {});
        // Set before preferencesFile() and setupDependencies use the configuration, so the tests
        // keep their files in the temporary folder.
        m_config.storageDir = m_storage.path();
        m_scope = std::make_unique<LocalizationScope>(
            std::make_unique<PreferencesStore>(m_config.preferencesFile()));
        // waitFor runs the event loop until the coroutine is done. German is the locale the button
        // and field names in the cases rely on, such as "Anmeldung".
        QCoro::waitFor(m_scope->initialize(QStringLiteral("de_DE")));
        app::setupDependencies(m_config);
        AppConfig::create(
            {.baseUrl = m_config.classificationBaseUrl, .flavor = FlavorEnum::production});
        // The default for all cases; one that changes it must set it back.
        setConnections({"ethernet"});
    }

    void init() {
        // A user stored by the case before would otherwise still be there, and checks that nothing
        // was stored would fail.
        QCoro::waitFor(serviceLocatorInstance().get<SharedPreferencesService>().clearAllPrefs());
        // With empty credentials a click on the version text has nothing to fill in.
        TestCredentials::configure({});
    }

    void splashLeadsToTheSignInScreenOnly_data() {
        QTest::addColumn<QString>("storedUser");
        // The null string matches neither branch of the test, so nothing is stored for a first
        // run.
        QTest::newRow("first run") << QString();
        QTest::newRow("signed in before") << QString("valid");
        QTest::newRow("corrupt stored user") << QString("corrupt");
    }

    void splashLeadsToTheSignInScreenOnly() {
        QFETCH(QString, storedUser);
        auto& preferences = serviceLocatorInstance().get<SharedPreferencesService>();
        if (storedUser == "valid") {
            QCoro::waitFor(preferences.addBoolInPrefs(true));
            QCoro::waitFor(preferences.setJsonObjectInPrefs(
                UserResWrapper{17, "4.1.8", "Lager Nord", "t0k3n", "operator1"}.toJson()));
        } else if (storedUser == "corrupt") {
            // Well-formed JSON whose user_id is text where the user record holds a number: it can
            // be read from the store but is no valid user.
            QCoro::waitFor(preferences.setJsonObjectInPrefs(
                nlohmann::ordered_json::object({{"user_id", "not a number"}})));
        }
        // No route is pushed here: the desktop opens on the splash screen by itself.
        DesktopScreen desktop;
        desktop.resize(1280, 720);
        desktop.show();
        QVERIFY(top<SplashScreen>(desktop));
        // The splash screen must still be up after 1.5 seconds and give way within 3 more, even
        // for a user who signed in before.
        QTest::qWait(1500);
        QVERIFY(top<SplashScreen>(desktop));
        QTRY_VERIFY_WITH_TIMEOUT(top<LoginScreen>(desktop), 3000);
        // A single route means that the splash screen was replaced and not covered, so going back
        // cannot reach it.
        QCOMPARE(desktop.navigator()->routes().size(), 1);
    }

    void signInSucceeds() {
        DesktopScreen desktop;
        desktop.resize(1280, 720);
        LoginScreen* login = openLoginScreen(desktop);
        // Umlauts in both name and password make the encoding of the credentials visible in the
        // header checked below.
        login->userName().setText("jürgen");
        login->password().setText("Grüße-2024");
        clickButton(login, "Anmeldung");

        HomeScreen* home = nullptr;
        // The macro evaluates its condition repeatedly, so home is assigned inside it and holds
        // the screen once the wait succeeds.
        QTRY_VERIFY_WITH_TIMEOUT((home = top<HomeScreen>(desktop)), 5000);
        // Seven digits would reveal a number formatted for the German locale, which reads
        // 1.234.567.
        QCOMPARE(home->userId(), QString("1234567"));
        QCOMPARE(desktop.navigator()->routes().size(), 1);

        const auto stored = QCoro::waitFor(
            serviceLocatorInstance().get<SharedPreferencesService>().getJsonObjectFromPrefs());
        QVERIFY(stored);
        const UserResWrapper user = UserResWrapper::fromJson(*stored);
        QCOMPARE(user.userId, 1234567);
        QVERIFY(!user.token.empty());

        const auto signInRequest = lastRequest("/app/login_auth");
        // QByteArray takes the bytes of the literal as they are, so the expected header is the
        // Base64 form of name, colon and password in UTF-8.
        QCOMPARE(signInRequest["headers"]["Authorization"].get<std::string>(),
                 "Basic " + QByteArray("jürgen:Grüße-2024").toBase64().toStdString());
        // The next request to the classification service carries the session token and no
        // credentials; the ticket server gets neither.
        QCoro::waitFor(serviceLocatorInstance().get<NetworkRepository>().imgCheckStatus(
            QString::number(user.userId)));
        const auto lookup = lastRequest("/app/image_check_desktop");
        // Compared with the stored token, which ties the header to what the sign-in saved.
        QCOMPARE(lookup["headers"]["token"].get<std::string>(), user.token);
        QVERIFY(!lookup["headers"].contains("Authorization"));
        const auto support = sendSupportRequest();
        QVERIFY(!support["headers"].contains("token"));
        QVERIFY(!support["headers"].contains("Authorization"));
    }

    void signInFailsAndKeepsTheFields() {
        DesktopScreen desktop;
        desktop.resize(1280, 720);
        LoginScreen* login = openLoginScreen(desktop);
        login->userName().setText("operator1");
        login->password().setText("wrong");
        clickButton(login, "Anmeldung");
        QTRY_COMPARE_WITH_TIMEOUT(notice(desktop), QString("errInvalid"), 5000);
        // Comparing pointers shows that it is the same screen object and not a new one with the
        // texts copied over.
        QCOMPARE(top<LoginScreen>(desktop), login);
        QCOMPARE(login->userName().text(), QString("operator1"));
        QCOMPARE(login->password().text(), QString("wrong"));
        // Makes sure the credentials did go out, so that their absence from the next request means
        // something.
        QVERIFY(lastRequest("/app/login_auth")["headers"].contains("Authorization"));
        // The services are shared, so a header left over from the failed sign-in would show up in
        // this later request.
        const auto support = sendSupportRequest();
        QVERIFY(!support["headers"].contains("Authorization"));
    }

    // The token goes out as a header with every later request: one that cannot be sent, or
    // a very long one, fails the sign-in with one log line and leaves nothing stored.
    void signInWithAnUnsendableTokenFails_data() {
        QTest::addColumn<std::string>("token");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("carriage return") << std::string("abc\rdef") << false;
        // Put into a header as it is, this token would end the line and begin a second header.
        QTest::newRow("line feed") << std::string("abc\nX-Injected: 1") << false;
        // The explicit length of 7 keeps the NUL and the three letters after it; without it the
        // string would end at "abc".
        QTest::newRow("NUL") << std::string("abc\0def", 7) << false;
        // 5120 bytes are refused while the next row's 4096 pass, so the limit itself is still
        // allowed.
        QTest::newRow("5 KB") << std::string(5 * 1024, 'a') << false;
        QTest::newRow("4 KB exactly") << std::string(4096, 'a') << true;
    }

    void signInWithAnUnsendableTokenFails() {
        QFETCH(std::string, token);
        QFETCH(bool, accepted);
        // Stands in for the simulator's own answer: a successful sign-in whose only unusual part
        // is the token.
        Fault answer;
        answer.body = nlohmann::ordered_json{{"success", true},
                                             {"message", "Login successful"},
                                             {"data",
                                              {{"user_id", 17},
                                               {"app_version", "4.1.8"},
                                               {"warehouse_name", "Lager Nord"},
                                               {"token", token}}}}
                          .dump();
        m_sim.simulator.faults().set("app/login_auth", answer);
        QCoro::waitFor(serviceLocatorInstance().get<DioClientNetwork>().initializeDioClientNetwork(
            std::nullopt, m_config.classificationBaseUrl));
        DesktopScreen desktop;
        desktop.resize(1280, 720);
        LoginScreen* login = openLoginScreen(desktop);
        login->userName().setText("operator1");
        login->password().setText("lager2024");
        auto& preferences = serviceLocatorInstance().get<SharedPreferencesService>();
        // Reads the store anew on every call, so the retrying check below can poll it until the
        // user arrives.
        const auto stored = [&preferences] {
            return QCoro::waitFor(preferences.getJsonObjectFromPrefs());
        };
        // Opened before the click, so that it catches every line the sign-in prints.
        StdoutCapture log;
        clickButton(login, "Anmeldung");
        if (accepted) {
            QTRY_VERIFY_WITH_TIMEOUT(stored(), 5000);
            QCOMPARE(UserResWrapper::fromJson(*stored()).token, token);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(notice(desktop), QString("errInvalid"), 5000);
        QVERIFY(top<LoginScreen>(desktop));
        // The refusal names the field, in the exception's line and in the request's, never
        // its value.
        const QByteArrayList lines = log.text().split('\n');
        QCOMPARE(std::count_if(lines.begin(), lines.end(),
                               [](const QByteArray& line) { return line.contains("token"); }),
                 2);
        QVERIFY(log.text().contains("request failed: classification POST /app/login_auth: answer "
                                    "refused: wrong types: JSON field \"token\""));
        // Checked after the notice, when the refusal has been handled. init emptied the store, so
        // anything found here would come from this sign-in.
        QVERIFY(!stored());
    }

    void keyboardOnTheDesktopSignInScreen() {
        DesktopScreen desktop;
        desktop.resize(1280, 720);
        LoginScreen* login = openLoginScreen(desktop);
        desktop.activateWindow();
        // Keyboard focus needs an active window; without one, focusWidget() is null and
        // tabSequence returns an empty list.
        QVERIFY(QTest::qWaitForWindowActive(&desktop));
        auto fields = login->findChildren<TextFiledComponent*>();
        QCOMPARE(fields.size(), 2);
        fields[0]->editor()->setFocus(Qt::TabFocusReason);
        // Top to bottom: user name, password, eye, sign-in, help, version text.
        QCOMPARE(tabSequence(6), QStringList({"username*", "password*", "visibility_off",
                                              "Anmeldung", "help", "V. 2.0.2"}));

        // The eye and the help icon answer Space and Enter like a click.
        fields[1]->trailingIcon()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(fields[1]->trailingIcon(), Qt::Key_Space);
        // Compared as an optional: the value must be present and false, so an empty one would
        // fail.
        QCOMPARE(fields[1]->showPassword(), std::optional<bool>(false));

        // Typing only types; Enter in the password field presses sign-in.
        QTest::keyClicks(fields[0]->editor(), "operator1");
        QTest::keyClicks(fields[1]->editor(), "wrong");
        // Still no notice, so the typing alone has not signed in.
        QCOMPARE(notice(desktop), QString());
        QTest::keyClick(fields[1]->editor(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(notice(desktop), QString("errInvalid"), 5000);
        // The header carries exactly what was typed, so every key reached its field and Enter used
        // the current texts.
        QCOMPARE(lastRequest("/app/login_auth")["headers"]["Authorization"].get<std::string>(),
                 "Basic " + QByteArray("operator1:wrong").toBase64().toStdString());
    }

    void keyboardOnTheAlternateSignInPage() {
        DesktopScreen desktop;
        desktop.resize(1280, 720);
        LoginPage* page = openLoginPage(desktop);
        desktop.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&desktop));
        page->userNameField()->input()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(page->userNameField()->input(), "operator1");
        // The page takes the texts over at a redraw. At this point there is a user name but no
        // password.
        page->redraw();
        QCOMPARE(tabSequence(3), QStringList({"Benutzername", "Passwort", "visibility"}));
        QTest::keyClicks(page->passwordField()->input(), "short");
        QCOMPARE(notice(desktop), QString());
        // Enter presses the button as the page stands after the typing.
        QTest::keyClick(page->passwordField()->input(), Qt::Key_Return);
        // "short" has 5 characters, one fewer than the shortest password accepted, so the notice
        // comes from the length check.
        QCOMPARE(notice(desktop), QString("is_short_short"));
        QVERIFY(page->signInButton()->isEnabled());
        page->passwordField()->input()->setFocus(Qt::TabFocusReason);
        // A disabled button is no Tab stop. Enabled by now, sign-in follows the eye in the
        // sequence.
        QCOMPARE(tabSequence(3), QStringList({"Passwort", "visibility", "Anmeldung"}));
    }

    void equalUnderlinesOnTheAlternatePage() {
        DesktopScreen desktop;
        desktop.resize(1280, 720);
        LoginPage* page = openLoginPage(desktop);
        QCOMPARE(page->userNameField()->width(), page->passwordField()->width());
        // The field with the keyboard draws its underline as the focus mark.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        const QPair<int, int> user = underline(page->userNameField());
        const QPair<int, int> password = underline(page->passwordField());
        // Two fields without any grey would both give {0, 0} and compare equal. Asking for more
        // than half the width rules that out.
        QVERIFY(user.second > page->userNameField()->width() / 2);
        // Start and length must both agree, so lines of equal length that are shifted against each
        // other fail as well.
        QCOMPARE(password, user);
        const QString screenshots = qEnvironmentVariable("TAVREL_SCREENSHOTS");
        // Pictures are saved only when the variable names a folder; the checks above do not depend
        // on it.
        if (!screenshots.isEmpty()) {
            desktop.grab().save(screenshots + "/login_page_1280x720.png");
            desktop.resize(ComponentSize::kMinimumWindowSize);
            // The page follows the window's new size through the event loop, so the picture has to
            // wait for it.
            QTRY_COMPARE(page->width(), ComponentSize::kMinimumWindowSize.width());
            desktop.grab().save(screenshots + "/login_page_minimum.png");
        }
    }

    void smallestWindowNeitherScrollsNorSqueezes_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("minimum") << ComponentSize::kMinimumWindowSize;
        QTest::newRow("full size") << QSize(1280, 720);
    }

    void smallestWindowNeitherScrollsNorSqueezes() {
        QFETCH(QSize, size);
        DesktopScreen desktop;
        desktop.resize(size);
        LoginScreen* login = openLoginScreen(desktop);
        for (auto* field : login->findChildren<TextFiledComponent*>()) {
            QVERIFY(field->width() >= 280);
            // A layout short of space can press a field below its preferred height, which would
            // cut its content.
            QVERIFY(field->height() >= field->sizeHint().height());
        }
        // If there are several such buttons the last one is taken; the label check below confirms
        // that it is sign-in.
        ButtonComponentDesktop* signIn = nullptr;
        for (auto* button : login->findChildren<ButtonComponentDesktop*>())
            signIn = button;
        QVERIFY(signIn);
        // One entry in the list means that the label fits its width without wrapping.
        QCOMPARE(signIn->label()->linesForWidth(signIn->label()->width()),
                 QStringList{"Anmeldung"});
        auto* scroll = login->findChild<QScrollArea*>();
        QVERIFY(scroll);
        // The maximum is the height of the content beyond the viewport, so 0 means there is
        // nothing to scroll.
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        const QString screenshots = qEnvironmentVariable("TAVREL_SCREENSHOTS");
        // For the full size the picture is named login_screen_1280x720.png.
        if (!screenshots.isEmpty())
            desktop.grab().save(QStringLiteral("%1/login_screen_%2x%3.png")
                                    .arg(screenshots)
                                    .arg(size.width())
                                    .arg(size.height()));
    }

    void rejectedSessionSilencesTheRemovedScreen() {
        DesktopScreen desktop;
        desktop.resize(1280, 720);
        // Turns null by itself when the screen is deleted, which the wait for its end below relies
        // on.
        QPointer<LoginScreen> login = openLoginScreen(desktop);
        Fault forbidden;
        forbidden.status = 403;
        m_sim.simulator.faults().set("app/login_auth", forbidden);
        login->userName().setText("operator1");
        login->password().setText("lager2024");
        clickButton(login, "Anmeldung");
        // A 403 on the sign-in leads to the other sign-in page, not back to the screen that sent
        // the request.
        QTRY_VERIFY_WITH_TIMEOUT(top<LoginPage>(desktop), 5000);
        QCOMPARE(notice(desktop), QString("session_expired"));
        // Wait for the deletion before counting notices: until then the old screen could still add
        // its own.
        QTRY_VERIFY(!login);
        // The sign-in screen had left: its "errInvalid" never comes.
        QCOMPARE(desktop.noticeArea()->queued(), 0);
    }

    void unstorableUserKeepsTheSignInScreen() {
        DesktopScreen desktop;
        desktop.resize(1280, 720);
        LoginScreen* login = openLoginScreen(desktop);
        // A folder where the file should be: the store cannot write (even for root).
        const QString file = m_config.preferencesFile();
        // Any file at this path has to go first, since mkpath cannot create a folder where a file
        // stands.
        QFile::remove(file);
        QVERIFY(QDir().mkpath(file));
        login->userName().setText("operator1");
        login->password().setText("lager2024");
        clickButton(login, "Anmeldung");
        QTRY_COMPARE_WITH_TIMEOUT(notice(desktop), QString("try_again"), 5000);
        // Frees the path again for the cases that follow. rmdir removes only an empty folder, so
        // this also shows that nothing was written into it.
        QVERIFY(QDir().rmdir(file));
        QCOMPARE(top<LoginScreen>(desktop), login);
        QCOMPARE(login->userName().text(), QString("operator1"));
    }

    void versionTextFillsTestCredentials() {
        DesktopScreen desktop;
        desktop.resize(1280, 720);
        LoginScreen* login = openLoginScreen(desktop);
        // init has emptied the test credentials, so this first click must leave the fields alone.
        clickButton(login, "V. 2.0.2");
        QCOMPARE(login->userName().text(), QString());
        // Set after the screen was built: the credentials are looked up at the click, not when the
        // screen opens.
        TestCredentials::configure({"operator1", "lager2024"});
        clickButton(login, "V. 2.0.2");
        QCOMPARE(login->userName().text(), QString("operator1"));
        QCOMPARE(login->password().text(), QString("lager2024"));
        bool flavorShown = false;
        for (auto* text : login->findChildren<TextComponent*>())
            flavorShown |= text->displayedText() == "FlavorEnum.production";
        QVERIFY(flavorShown);
    }

    void loginPageValidation_data() {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "enter_id_pass";
        QTest::newRow("no user") << ""
                                 << "abcdef"
                                 << "enter_user_id";
        QTest::newRow("no password") << "operator1"
                                     << ""
                                     << "enter_password";
        // The next four rows sit on both sides of the limits: 5 is too short, 15 too long, while 6
        // and 14 pass the page's check. Those two go on to the server, which refuses them because
        // operator1 has another password.
        QTest::newRow("5 characters") << "operator1"
                                      << "abcde"
                                      << "is_short_short";
        QTest::newRow("15 characters") << "operator1"
                                       << "abcdefghijklmno"
                                       << "is_long_long";
        QTest::newRow("6 characters") << "operator1"
                                      << "abcdef"
                                      << "user_authentication_failed";
        QTest::newRow("14 characters") << "operator1"
                                       << "abcdefghijklmn"
                                       << "user_authentication_failed";
    }

    void loginPageValidation() {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        DesktopScreen desktop;
        desktop.resize(1280, 720);
        LoginPage* page = openLoginPage(desktop);
        // The button follows the texts of the last redraw: enable it, then set the case.
        page->userNameField()->input()->setText("x");
        page->passwordField()->input()->setText("x");
        page->redraw();
        page->userNameField()->input()->setText(userName);
        page->passwordField()->input()->setText(password);
        // No redraw between setting the texts and this click, so the button is still enabled even
        // when both are empty.
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        // The wait covers both kinds of row: those answered on the page and those that need the
        // server's reply.
        QTRY_COMPARE_WITH_TIMEOUT(notice(desktop), expected, 5000);
        QCOMPARE(desktop.navigator()->topRoute()->widget(), page);
    }

    void loginPageVersionCheck_data() {
        // The users file gives operator1 version 4.1.8, newer 4.1.9 and spaced 4.1.8 with a space
        // behind it. Only the first counts as equal, so the comparison does not trim.
        QTest::addColumn<QString>("userName");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same version") << "operator1" << true;
        QTest::newRow("newer version") << "newer" << false;
        QTest::newRow("trailing space") << "spaced" << false;
    }

    void loginPageVersionCheck() {
        QFETCH(QString, userName);
        QFETCH(bool, equal);
        DesktopScreen desktop;
        desktop.resize(1280, 720);
        LoginPage* page = openLoginPage(desktop);
        // Changed after the page is open: the request for the questions has to carry the current
        // locale, not the one from the start.
        QCoro::waitFor(m_scope->setLocale(AppLocale::parse("ro_RO")));
        signInOnPage(page, userName, "lager2024");
        auto& preferences = serviceLocatorInstance().get<SharedPreferencesService>();
        if (equal) {
            QTRY_VERIFY_WITH_TIMEOUT(top<mobile::HomeScreen>(desktop), 5000);
            // The page was the only route, so two routes mean that Home lies on top of it. The
            // desktop sign-in leaves just one.
            QCOMPARE(desktop.navigator()->routes().size(), 2);
            // A flag that was never stored counts as false here, so it fails the check as a stored
            // false would.
            QVERIFY(QCoro::waitFor(preferences.getBoolFromPrefs()).value_or(false));
            QCOMPARE(lastRequest("/app/ques_trans")["body"]["locale"].get<std::string>(),
                     std::string("ro_RO"));
            auto& common = desktop.providers()->read<CommonProvider>();
            // The providers belong to this desktop, so the user found here was put there by this
            // sign-in.
            QCOMPARE(common.signedInUser().userName, userName.toStdString());
            QVERIFY(!common.questionList().empty());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(desktop.navigator()->topRoute()->kind() == Route::Kind::dialog,
                                     5000);
            // The server accepted the password, yet neither the user nor the signed-in flag may be
            // stored when the versions differ.
            QVERIFY(!QCoro::waitFor(preferences.getJsonObjectFromPrefs()));
            QVERIFY(!QCoro::waitFor(preferences.getBoolFromPrefs()));
        }
        // The locale scope is shared, and the German names in other cases depend on it.
        QCoro::waitFor(m_scope->setLocale(AppLocale::parse("de_DE")));
    }

    void loginPageWithoutConnectionAfterSignIn() {
        DesktopScreen desktop;
        desktop.resize(1280, 720);
        LoginPage* page = openLoginPage(desktop);
        // Connected for the sign-in request, gone when the questions are due.
        int checks = 0;
        // The first check reports ethernet, the second and later ones none. checks is captured by
        // reference, so this handler must not be called once the case has ended.
        setConnections([&checks] {
            return ++checks == 1 ? std::vector<std::string>{"ethernet"}
                                 : std::vector<std::string>{"none"};
        });
        signInOnPage(page, "operator1", "lager2024");
        // The two notices have to come in this order: the sign-in itself succeeds, and only the
        // request after it finds no connection.
        QTRY_COMPARE_WITH_TIMEOUT(notice(desktop), QString("login_successful"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(notice(desktop), QString("no_internet"), 8000);
        // Puts the plain handler back while checks is still alive, and gives the next cases their
        // connection.
        setConnections({"ethernet"});
        QCOMPARE(desktop.navigator()->topRoute()->widget(), page);
        auto& preferences = serviceLocatorInstance().get<SharedPreferencesService>();
        // User and flag are stored before the questions are fetched, so losing the connection in
        // between does not undo the sign-in.
        QVERIFY(QCoro::waitFor(preferences.getBoolFromPrefs()).value_or(false));
        QVERIFY(QCoro::waitFor(preferences.getJsonObjectFromPrefs()));
    }

private:
    // The list is copied into the handler, which gives the same answer until the next call.
    void setConnections(std::vector<std::string> kinds) {
        setConnections([kinds] { return kinds; });
    }

    // Answers the connectivity channel through the environment's messenger, so main must have set
    // g_environment. kinds is called for each request, which lets a case change the answer between
    // two checks.
    void setConnections(std::function<std::vector<std::string>()> kinds) {
        m_connectivity = std::make_unique<tavrel::MethodChannel>(g_environment->messenger(),
                                                                 "tavrel/connectivity");
        m_connectivity->setMethodCallHandler(
            [kinds](const std::string&, const nlohmann::json&,
                    const tavrel::MethodChannel::Respond& respond) {
                respond(tavrel::MethodReply::success(kinds()));
            });
    }

    // Waits for the call to finish before reading the log, so the request returned is the one just
    // sent. The cases use it to see which headers a request outside the classification service
    // carries.
    nlohmann::ordered_json sendSupportRequest() {
        QCoro::waitFor(serviceLocatorInstance().get<NetworkRepository>().sendHelpAndSupportApi(
            "message", "subject"));
        return lastRequest("/camera_web_support");
    }

    // Leaves the new screen as the only route, which the route counts in the cases start from.
    // Callers resize the desktop first; the pass through the event loop then settles the layout
    // before anything is measured or clicked.
    LoginScreen* openLoginScreen(DesktopScreen& desktop) {
        desktop.navigator()->pushAndRemoveUntil(Route::page(new LoginScreen));
        desktop.show();
        QTest::qWait(0);
        return top<LoginScreen>(desktop);
    }

    LoginPage* openLoginPage(DesktopScreen& desktop) {
        desktop.navigator()->pushAndRemoveUntil(Route::page(new LoginPage));
        desktop.show();
        QTest::qWait(0);
        return top<LoginPage>(desktop);
    }

    // The accessible names of the next |count| focus stops, Tab by Tab.
    static QStringList tabSequence(int count) {
        // The current focus widget is the first name, so callers set the focus beforehand. From
        // the user name, a count of 3 gives user name, password and eye, and leaves the focus on
        // the stop after them.
        QStringList names;
        for (int i = 0; i < count; ++i) {
            QWidget* focused = QApplication::focusWidget();
            // Without focus the list stays shorter than count, and the comparison in the test
            // fails.
            if (!focused)
                break;
            names << focused->accessibleName();
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        return names;
    }

    // Start and length of the longest run of the underline's grey in |field|'s lowest rows.
    static QPair<int, int> underline(QWidget* field) {
        const QImage image = field->grab().toImage();
        QPair<int, int> longest{0, 0};
        // With a height of 40 these are rows 37, 38 and 39, low enough to leave out the text and
        // icon above.
        for (int y = image.height() - 3; y < image.height(); ++y) {
            int start = -1;
            // Goes one step past the last pixel, where grey is false, so a run touching the right
            // edge is closed too. At width 10 with grey from 2 to 9, start is 2 and x = 10 closes
            // it as {2, 8}.
            for (int x = 0; x <= image.width(); ++x) {
                // The range test comes first, so pixelColor is not asked for the column beyond the
                // image.
                const bool grey = x < image.width() && image.pixelColor(x, y) == AppColors::grey;
                if (grey && start < 0)
                    start = x;
                if (!grey && start >= 0) {
                    // Strictly longer, so among runs of equal length the first one found is kept.
                    if (x - start > longest.second)
                        longest = {start, x - start};
                    start = -1;
                }
            }
        }
        return longest;
    }

    void clickButton(QWidget* screen, const QString& name) {
        // Looks the button up by its accessible name, which follows the locale, and clicks the
        // first match only. When none matches, the case is marked as failed but the caller runs
        // on.
        for (auto* button : screen->findChildren<QAbstractButton*>()) {
            if (button->accessibleName() == name) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable("no button " + name));
    }

    void signInOnPage(LoginPage* page, const QString& userName, const QString& password) {
        page->userNameField()->input()->setText(userName);
        page->passwordField()->input()->setText(password);
        // The button follows the texts of the last redraw; still disabled, it would ignore the
        // click.
        page->redraw();
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
    }

    nlohmann::ordered_json lastRequest(const std::string& path) {
        // Later matches overwrite earlier ones, so the last request in the log wins. A path that
        // was not requested gives null JSON.
        nlohmann::ordered_json found;
        for (const auto& request : m_sim.requestLog())
            if (request["path"] == path)
                found = request;
        return found;
    }

    // Members are destroyed in reverse order, so the simulator and the temporary folder outlast
    // the locale scope and the channel declared after them.
    SimulatorFixture m_sim;
    QTemporaryDir m_storage;
    Configuration m_config;
    std::unique_ptr<LocalizationScope> m_scope;
    std::unique_ptr<tavrel::MethodChannel> m_connectivity;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Created after the application and before the test object, so it is still there when the
    // test's channel is destroyed.
    TestEnvironment environment;
    // Has to be set before qExec, because initTestCase already registers a connectivity handler
    // through it.
    g_environment = &environment;
    TestSession test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_session.moc"
