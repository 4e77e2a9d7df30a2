/*
 * Runs the alternate home, supplier list, settings and language pages against a local simulator
 * and checks texts, sizes, navigation, stored preferences and the chosen language. initTestCase()
 * sets up the services once, with storage in a temporary directory; init() then clears the
 * preferences and builds a new LocalizationScope and window for a test, in that order, so nothing
 * saved earlier is read back. The open helpers build on each other: sign-in page, home, settings,
 * language page, which fixes the route counts the tests expect. Most tests click through widgets,
 * answer the dialog with answerDialog() and look at the top route, the scope's locale and the
 * preferences file.
 */
#include "app_config.h"
#include "core/constants/component_size.h"
#include "core/runtime/engine_binding.h"
#include "core/services/service_locator.h"
#include "core/services/shared_preferences_service.h"
#include "core/storage/preferences_store.h"
#include "core/util/component/button_component.h"
#include "core/util/component/country_flag.h"
#include "core/util/component/dialog_text_button.h"
#include "core/util/component/elevated_button_component.h"
#include "core/util/component/icon_button_component.h"
#include "core/util/component/text_component.h"
#include "core/util/component/top_bar.h"
#include "core/util/navigator.h"
#include "core/wrapper/user_res_wrapper.h"
#include "engine/method_channel.h"
#include "main.h"
#include "platform/desktop_screen.h"
#include "platform/provider_scope.h"
#include "provider/common_provider.h"
#include "simulator_fixture.h"
#include "startup/configuration.h"
#include "stdout_capture.h"
#include "test_support.h"
#include "translations/codegen_loader.h"
#include "translations/localization_scope.h"
#include "views/desktop/login_screen.h"
#include "views/mobile/Screen/change_questions_language_screen.h"
#include "views/mobile/Screen/checkbox_list_view.h"
#include "views/mobile/Screen/home_screen.h"
#include "views/mobile/Screen/login_page.h"
#include "views/mobile/Screen/rounded_card.h"
#include "views/mobile/Screen/settings_screen.h"
#include "views/mobile/Screen/settings_tile.h"
#include "views/mobile/Screen/splash_screen.h"
#include "views/mobile/Screen/supplier_list_screen.h"
#include "views/mobile/Screen/underlined_field.h"

#include <QAccessible>
#include <QCoroTask>
#include <QListWidget>
#include <QRadioButton>
#include <QSettings>

namespace {

// The page on top as the given type, or null when a dialog is on top, there is no route or the
// page is of another type. Tests retry on the null while a navigation is under way.
template <typename Screen> Screen* top(const DesktopScreen& desktop) {
    Route* route = desktop.navigator()->topRoute();
    if (!route || route->kind() != Route::Kind::page)
        return nullptr;
    // The route's widget is tried first because findChild() looks at descendants alone and would
    // miss a page that is itself the route's widget.
    if (auto* screen = qobject_cast<Screen*>(route->widget()))
        return screen;
    return route->widget()->findChild<Screen*>();
}

bool dialogOnTop(const DesktopScreen& desktop) {
    return desktop.navigator()->topRoute()->kind() == Route::Kind::dialog;
}

// Answers the dialog on top by the accessible name of a button, such as "Ja". The special answer
// "outside" presses near the corner of the dialog's route widget, away from its buttons. The test
// fails if no dialog is on top or no button has the name.
void answerDialog(const DesktopScreen& desktop, const QString& answer) {
    Route* dialog = desktop.navigator()->topRoute();
    QVERIFY(dialog->kind() == Route::Kind::dialog);
    if (answer == "outside") {
        QTest::mouseClick(dialog->widget(), Qt::LeftButton, {}, QPoint(5, 5));
        return;
    }
    // Searches the dialog's content and not the window, so a button of the same name on the page
    // below cannot be hit.
    for (auto* button : dialog->content()->findChildren<DialogTextButton*>()) {
        if (button->accessibleName() == answer) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    QFAIL(qPrintable("no dialog button " + answer));
}

// The checked state of the rows from top to bottom, so one comparison shows both that the right
// row is marked and that no other is: {true, false, false} is the first of three.
QList<bool> marks(const CheckboxListView& list) {
    QList<bool> checked;
    for (const QRadioButton* row : list.rows())
        checked << row->isChecked();
    return checked;
}

} // namespace

// The simulator, storage and configuration last for the whole run; the scope and the window are
// replaced for each test row.
class TestSecondaryScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // The simulator has to run first: its directory holds the app.ini that the configuration
        // is loaded from.
        m_sim.start();
        const QString ini = QString::fromStdString((m_sim.dir() / "app.ini").string());
        m_config = Configuration::load({"--config", ini}, {});
        // Set before the dependencies are made, so that the services write their preferences to
        // the temporary directory and not to the place named in the configuration.
        m_config.storageDir = m_storage.path();
        app::setupDependencies(m_config);
        AppConfig::create(
            {.baseUrl = m_config.classificationBaseUrl, .flavor = FlavorEnum::production});
    }

    void init() {
        // Cleared before the new scope opens the preferences file. Otherwise a language saved by
        // an earlier test, such as ro_RO, would win over the de_DE given below.
        QCoro::waitFor(preferences().clearAllPrefs());
        // A scope of its own per test, as at each start of the program.
        m_scope.reset();
        m_scope = std::make_unique<LocalizationScope>(
            std::make_unique<PreferencesStore>(m_config.preferencesFile()));
        // With nothing stored, the system language passed here decides, which is why the tests
        // expect German texts unless they change the language.
        QCoro::waitFor(m_scope->initialize(QStringLiteral("de_DE")));
        // Made after the scope, so the pages find the German texts in place when they are built.
        m_desktop = std::make_unique<DesktopScreen>();
        m_desktop->resize(1280, 720);
        m_desktop->show();
        QVERIFY(QTest::qWaitForWindowActive(m_desktop.get()));
    }

    // Closes the window with its pages after the test, before the next init() replaces the scope
    // they took their texts from.
    void cleanup() { m_desktop.reset(); }

    void homeShowsTheStoredUserNameInCapitals_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // The object is left open on purpose: the rows add either the userName field with the
        // closing brace or the brace alone.
        const QString user =
            R"({"user_id":17,"app_version":"4.1.8","warehouse_name":"Lager Nord","token":"t")";
        QTest::newRow("lower case") << user + R"(,"userName":"operator1"})"
                                    << "OPERATOR1";
        // A letter outside ASCII has to be capitalised too, and the JSON has to pass through
        // storage as UTF-8 unharmed.
        QTest::newRow("umlaut") << user + R"(,"userName":"jürgen"})"
                                << "JÜRGEN";
        QTest::newRow("without userName") << user + "}"
                                          << "";
        QTest::newRow("no stored user") << ""
                                        << "";
    }

    void homeShowsTheStoredUserNameInCapitals() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // For the row without a user nothing is written, and the store stays as empty as init()
        // left it.
        if (!stored.isEmpty())
            QCoro::waitFor(preferences().setJsonObjectInPrefs(
                nlohmann::ordered_json::parse(stored.toStdString())));
        mobile::HomeScreen* home = openHome();
        QCOMPARE(home->topBar()->title()->displayedText(), QString("Startbildschirm"));
        // Read once the stored user has arrived; nothing else changes the name afterwards.
        QTRY_COMPARE(home->shownUserName(), shown);
        // For the rows that expect an empty name the check above passes at once. The pause and
        // second comparison catch a wrong name that turns up later.
        QTest::qWait(50);
        QCOMPARE(home->shownUserName(), shown);
    }

    void sizesFollowTheWindow_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("full size") << QSize(1280, 720);
        QTest::newRow("smallest window") << ComponentSize::kMinimumWindowSize;
    }

    void sizesFollowTheWindow() {
        QFETCH(QSize, window);
        // Resized before Home opens, so the page is laid out for this window from the start.
        m_desktop->resize(window);
        mobile::HomeScreen* home = openHome();
        for (ButtonComponent* button : {home->supplierListButton(), home->settingsButton()}) {
            // The width is waited for because layout may still be pending; the cast cuts off
            // fractions. At 1280 pixels the buttons are 768 wide, while the height stays 50 at
            // either size.
            QTRY_COMPARE(button->width(), static_cast<int>(window.width() * 0.6));
            QCOMPARE(button->height(), 50);
            QVERIFY(button->isEnabled());
            QCOMPARE(button->fillColor(), QColor(0xFF2196F3u));
        }
        QTest::mouseClick(home->settingsButton(), Qt::LeftButton);
        QTest::mouseClick(top<SettingsScreen>(*m_desktop)->languageTile(), Qt::LeftButton);
        QTRY_VERIFY(languageCard() && languageCard()->isVisible());
        // The card takes half the window's height, 360 of 720, in whole pixels.
        QTRY_COMPARE(languageCard()->height(), window.height() / 2);
        QCOMPARE(languageCard()->confirmButton()->width(), static_cast<int>(window.width() * 0.6));
        QCOMPARE(languageCard()->confirmButton()->height(), 50);
        // Every row, the confirm button and the card fit inside the window once laid out.
        const QRect screen = m_desktop->rect();
        // The last row and the confirm button are checked as the ones most likely to be pushed out
        // in the smallest window.
        for (QWidget* widget : QList<QWidget*>{languageCard()->confirmButton(),
                                               languageCard()->listView()->rows().last()}) {
            QTRY_VERIFY(screen.contains(
                QRect(widget->mapTo(m_desktop.get(), QPoint(0, 0)), widget->size())));
            // Being inside the window is not enough: a visible region equal to the full rectangle
            // shows that no parent or neighbour cuts off or covers part of the widget.
            QCOMPARE(widget->visibleRegion(), QRegion(widget->rect()));
        }
    }

    void homeOpensTheSupplierListWithItsOwnStateHolder() {
        // A screen that was just created counts as loading, before it has been shown or put on a
        // navigator. The opened one below has to leave that state.
        QVERIFY(SupplierListScreen().isLoading());
        mobile::HomeScreen* home = openHome();
        QTest::mouseClick(home->supplierListButton(), Qt::LeftButton);
        SupplierListScreen* suppliers = top<SupplierListScreen>(*m_desktop);
        QVERIFY(suppliers);
        QTRY_VERIFY(!suppliers->isLoading());
        // Loading ends with an empty list here, so the screen shows just its title and its prompt.
        QVERIFY(suppliers->supplierList().empty());
        QCOMPARE(suppliers->listView()->count(), 0);
        QCOMPARE(visibleTexts(), (QStringList{"Lieferantenliste", "Lieferant auswählen"}));
        QTest::mouseClick(suppliers->findChild<TopBar*>()->backButton(), Qt::LeftButton);
        // Compared with the pointer from before: going back has to uncover the same Home page, not
        // build another one.
        QTRY_COMPARE(top<mobile::HomeScreen>(*m_desktop), home);
    }

    // "Nein" and a press outside both keep the session but differ in where they lead, so they are
    // separate rows.
    void logOffAnswers_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Nein closes dialog and settings") << "Nein";
        QTest::newRow("tap outside closes only the dialog") << "outside";
    }

    void logOffAnswers() {
        QFETCH(QString, answer);
        // A stored session is needed for the last check to mean anything: after either answer it
        // must still be there.
        storeSession();
        SettingsScreen* settings = openSettings();
        QTest::mouseClick(settings->logOffTile(), Qt::LeftButton);
        QVERIFY(dialogOnTop(*m_desktop));
        QStringList dialogTexts;
        for (auto* text :
             m_desktop->navigator()->topRoute()->content()->findChildren<TextComponent*>())
            dialogTexts << text->displayedText();
        // Compared in the order in which findChildren() returns the texts: title, question, then
        // the two buttons.
        QCOMPARE(dialogTexts, (QStringList{"Achtung", "Sind Sie sicher?", "Nein", "Ja"}));
        answerDialog(*m_desktop, answer);
        if (answer == "Nein") {
            QTRY_VERIFY(top<mobile::HomeScreen>(*m_desktop));
            // Sign-in page and Home remain, two routes. After a press outside, settings is still
            // on top of them, which makes three.
            QCOMPARE(m_desktop->navigator()->routes().size(), 2);
        } else {
            QTRY_COMPARE(top<SettingsScreen>(*m_desktop), settings);
            QCOMPARE(m_desktop->navigator()->routes().size(), 3);
        }
        QVERIFY(QCoro::waitFor(preferences().getJsonObjectFromPrefs()));
    }

    void logOffForgetsTheSessionAndLeavesOnlyTheSignInPage() {
        storeSession();
        // The flag, the user and the language that storeSession() wrote. Counting them first shows
        // that the empty file at the end is the work of the log-off.
        QCOMPARE(QSettings(m_config.preferencesFile(), QSettings::IniFormat).allKeys().size(), 3);
        SettingsScreen* settings = openSettings();
        QTest::mouseClick(settings->logOffTile(), Qt::LeftButton);
        // Capturing starts after the session was stored and just before the answer, since storing
        // the flag in storeSession() could otherwise put the expected line in the log.
        StdoutCapture log;
        answerDialog(*m_desktop, "Ja");
        QTRY_VERIFY(top<LoginPage>(*m_desktop));
        // The flag is written false first, then everything goes.
        QVERIFY(log.text().contains("addBoolInPrefs login"));
        QCOMPARE(m_desktop->navigator()->routes().size(), 1);
        // Looks at the file through its own QSettings instead of asking the service, so the check
        // does not depend on what the service remembers.
        const QSettings file(m_config.preferencesFile(), QSettings::IniFormat);
        QCOMPARE(file.allKeys(), QStringList());
        // The running program keeps its language.
        QCOMPARE(m_scope->currentLocale().toString(), QString("de_DE"));
        // With the sign-in page as the one route, no back key can return to the pages of the
        // session that ended.
        QVERIFY(!m_desktop->navigator()->canPop());
    }

    void languageScreenOpensOnTheCurrentLanguage() {
        ChangeQuestionsLanguageScreen* screen = openLanguageScreen();
        QCOMPARE(visibleTexts(), (QStringList{"Sprache", "DE", "EN", "RO", "Bestätigen"}));
        CheckboxListView* list = languageCard()->listView();
        QCOMPARE(marks(*list), (QList<bool>{true, false, false}));
        // getGroupValue() gives the row's own index for the chosen row and -1 for the others. With
        // German chosen the three rows give 0, -1, -1.
        QCOMPARE(
            (QList<int>{list->getGroupValue(0), list->getGroupValue(1), list->getGroupValue(2)}),
            (QList<int>{0, -1, -1}));
        QList<FlagCode> flags;
        for (const QRadioButton* row : list->rows())
            flags << row->findChild<CountryFlag*>()->code();
        QCOMPARE(flags,
                 (QList<FlagCode>{FlagCode::germany, FlagCode::unitedKingdom, FlagCode::romania}));
        QCOMPARE(list->rows()[1]->accessibleName(), QString("EN"));
        QCOMPARE(list->rows()[1]->findChild<CountryFlag*>()->size(), QSize(35, 25));
        // Finds the entry by its locale code, "ro_RO", and returns the short value that the row
        // displays, "RO".
        QCOMPARE(screen->getSelectedLocaleModel(screen->localeList(), "ro_RO").localeValue,
                 QString("RO"));
        // A choice marks exactly the chosen row; choosing again keeps it.
        QTest::mouseClick(list->rows()[2], Qt::LeftButton, {}, QPoint(200, 20));
        // The first click lands at (200, 20) and the second at the row's centre, so different
        // places on the row are tried, and the second must not clear the mark.
        QCOMPARE(marks(*list), (QList<bool>{false, false, true}));
        QTest::mouseClick(list->rows()[2], Qt::LeftButton);
        QCOMPARE(marks(*list), (QList<bool>{false, false, true}));
        QCOMPARE(languageCard()->selectedModel().localeCode, QString("ro_RO"));
    }

    // No row is clicked here: confirming the language that is already active goes through the same
    // dialog and restart as a change would.
    void confirmingTheCurrentLanguageRestartsAtTheSplash() {
        openLanguageScreen();
        QTest::mouseClick(languageCard()->confirmButton(), Qt::LeftButton);
        answerDialog(*m_desktop, "Ja");
        QTRY_VERIFY(top<SplashScreen>(*m_desktop));
        QCOMPARE(m_desktop->navigator()->routes().size(), 1);
        QCOMPARE(m_scope->currentLocale().toString(), QString("de_DE"));
    }

    void romanianConfirmedRedrawsSavesAndOutlivesTheRun() {
        openLanguageScreen();
        QTest::mouseClick(languageCard()->listView()->rows()[2], Qt::LeftButton);
        QTest::mouseClick(languageCard()->confirmButton(), Qt::LeftButton);
        StdoutCapture log;
        answerDialog(*m_desktop, "Ja");
        QTRY_VERIFY(top<SplashScreen>(*m_desktop));
        // Split into lines so that "ro_RO" has to stand alone on one; a longer line that merely
        // contains it does not count.
        QVERIFY(log.text().split('\n').contains("ro_RO"));
        QCOMPARE(m_desktop->navigator()->routes().size(), 1);
        QCOMPARE(m_scope->currentLocale().toString(), QString("ro_RO"));
        QCOMPARE(visibleTexts(), QStringList{"Aplicație Tavrel"});
        // The splash page moves on to the sign-in page by itself, so this waits up to 5 seconds
        // and then checks the new page in Romanian as well.
        QTRY_VERIFY_WITH_TIMEOUT(top<LoginScreen>(*m_desktop), 5000);
        verifyEveryVisibleTextIn("ro_RO");

        QCOMPARE(QSettings(m_config.preferencesFile(), QSettings::IniFormat).value("locale"),
                 QVariant("ro_RO"));
        // The next start, whatever the system says.
        for (const char* system : {"de_DE", "en_US", "en_GB"}) {
            // Another scope on the same file stands for the next start of the program. The saved
            // ro_RO has to win over each of the system languages, including two English ones.
            LocalizationScope next(std::make_unique<PreferencesStore>(m_config.preferencesFile()));
            QCoro::waitFor(next.initialize(QString::fromLatin1(system)));
            QCOMPARE(next.currentLocale().toString(), QString("ro_RO"));
        }
    }

    // A list of answers, given one after the other, and the language expected at the end. The
    // second row is put off once and then agrees, so it does end in English.
    void declinedLanguageChangeLeavesTheLanguage_data() {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("locale");
        QTest::newRow("EN, Nein") << QStringList{"Nein"} << "de_DE";
        QTest::newRow("EN, tap outside, then Ja") << QStringList{"outside", "Ja"} << "en_US";
    }

    void declinedLanguageChangeLeavesTheLanguage() {
        QFETCH(QStringList, answers);
        QFETCH(QString, locale);
        ChangeQuestionsLanguageScreen* screen = openLanguageScreen();
        CheckboxListView* list = languageCard()->listView();
        QTest::mouseClick(list->rows()[1], Qt::LeftButton);
        for (const QString& answer : answers) {
            // Confirm is pressed again for each answer, as any answer closes the dialog. After
            // "outside" the page and its mark on EN must be unchanged, which lets the following
            // "Ja" apply en_US without choosing again.
            QTest::mouseClick(languageCard()->confirmButton(), Qt::LeftButton);
            answerDialog(*m_desktop, answer);
            if (answer == "outside") {
                QTRY_COMPARE(top<ChangeQuestionsLanguageScreen>(*m_desktop), screen);
                QCOMPARE(marks(*list), (QList<bool>{false, true, false}));
            }
        }
        if (answers.last() == "Nein") {
            QTRY_VERIFY(top<SettingsScreen>(*m_desktop));
            // Sign-in page, Home and settings: the language page is gone, though the language was
            // not changed.
            QCOMPARE(m_desktop->navigator()->routes().size(), 3);
        } else {
            QTRY_VERIFY(top<SplashScreen>(*m_desktop));
        }
        QCOMPARE(m_scope->currentLocale().toString(), locale);
    }

    // The walk docs/operations.md gives a newcomer: a rejected session leads to the alternate
    // sign-in page, and from there to the language and a restart in Romanian.
    void demoWalkFromARejectedSession() {
        // Answers the connectivity channel in place of the platform, whatever method is called,
        // with "ethernet". It is registered before the client provider below is initialised and
        // stays in scope for the whole walk.
        tavrel::MethodChannel connectivity(EngineBinding::messenger(), "tavrel/connectivity");
        connectivity.setMethodCallHandler([](const std::string&, const nlohmann::json&,
                                             const tavrel::MethodChannel::Respond& respond) {
            respond(tavrel::MethodReply::success(std::vector<std::string>{"ethernet"}));
        });
        QCoro::waitFor(m_desktop->providers()->read<CommonProvider>().initDioClientProvider());
        // Tells the simulator to answer app/login_auth with 403, so the session is rejected
        // although the name and password are typed correctly. The request's own 200 shows that the
        // fault was accepted.
        const auto fault = m_sim.control()->Post(
            "/__sim/fault", R"({"endpoint":"app/login_auth","status":403})", "application/json");
        QVERIFY(fault && fault->status == 200);

        m_desktop->navigator()->pushAndRemoveUntil(Route::page(new LoginScreen));
        QTest::qWait(0);
        auto* login = top<LoginScreen>(*m_desktop);
        login->userName().setText("operator1");
        login->password().setText("lager2024");
        clickButton(login, "Anmeldung");
        QTRY_VERIFY_WITH_TIMEOUT(top<LoginPage>(*m_desktop), 5000);
        // The alternate sign-in page has replaced the first one and does not lie on top of it, so
        // the operator cannot go back to the rejected page.
        QCOMPARE(m_desktop->navigator()->routes().size(), 1);

        auto* page = top<LoginPage>(*m_desktop);
        // The page reaches its state holders once the event loop has turned.
        QTest::qWait(10);
        page->userNameField()->input()->setText("operator1");
        page->passwordField()->input()->setText("lager2024");
        page->redraw();
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        mobile::HomeScreen* home = nullptr;
        // From this sign-in on, the walk uses the pages the application itself opened, not the
        // open helpers, so it also covers the links between them.
        QTRY_VERIFY_WITH_TIMEOUT((home = top<mobile::HomeScreen>(*m_desktop)), 5000);
        QTRY_COMPARE(home->shownUserName(), QString("OPERATOR1"));

        QTest::mouseClick(home->settingsButton(), Qt::LeftButton);
        QTest::mouseClick(top<SettingsScreen>(*m_desktop)->languageTile(), Qt::LeftButton);
        QTRY_VERIFY(languageCard() && languageCard()->isVisible());
        QTest::mouseClick(languageCard()->listView()->rows()[2], Qt::LeftButton);
        QTest::mouseClick(languageCard()->confirmButton(), Qt::LeftButton);
        answerDialog(*m_desktop, "Ja");
        QTRY_VERIFY(top<SplashScreen>(*m_desktop));
        QVERIFY(visibleTexts().contains("Aplicație Tavrel"));
    }

    void keyboardWalksSettingsAndLanguage() {
        SettingsScreen* settings = openSettings();
        // Focus is set once by hand as a starting point; after that, Tab and Backtab have to find
        // the neighbouring tile themselves.
        settings->languageTile()->setFocus();
        QTest::keyClick(settings->languageTile(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), settings->logOffTile());
        QTest::keyClick(settings->logOffTile(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), settings->languageTile());
        QTest::keyClick(settings->languageTile(), Qt::Key_Return);
        QTRY_VERIFY(languageCard() && languageCard()->isVisible());
        CheckboxListView* list = languageCard()->listView();
        // Keys go straight to a row, so no focus has to be moved first. Space and Enter both
        // choose, tried on different rows so that the second key visibly moves the mark.
        QTest::keyClick(list->rows()[2], Qt::Key_Space);
        QCOMPARE(marks(*list), (QList<bool>{false, false, true}));
        QTest::keyClick(list->rows()[1], Qt::Key_Enter);
        QTRY_COMPARE(marks(*list), (QList<bool>{false, true, false}));
        QCOMPARE(languageCard()->selectedModel().localeValue, QString("EN"));
    }

    // Five ways to choose the same third row. The first two use the accessibility interface, the
    // others ordinary keys and the mouse.
    void languageRowsAreOneChoiceToAssistiveTechnology_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("accessible press") << "press";
        QTest::newRow("accessible toggle") << "toggle";
        QTest::newRow("Space") << "Space";
        QTest::newRow("click") << "click";
        QTest::newRow("arrow keys") << "Down";
    }

    // A screen reader sees one group of radio buttons with the current language checked, and
    // a row chosen in any way is the language that "Ja" applies.
    void languageRowsAreOneChoiceToAssistiveTechnology() {
        QFETCH(QString, way);
        openLanguageScreen();
        CheckboxListView* list = languageCard()->listView();
        // Asks the accessibility interface afresh on each call, so the comparisons before and
        // after the choice see the current state. Role and mark are kept together for each row.
        const auto announced = [list] {
            QList<std::pair<QAccessible::Role, bool>> rows;
            for (QRadioButton* row : list->rows()) {
                QAccessibleInterface* access = QAccessible::queryAccessibleInterface(row);
                rows.append({access->role(), access->state().checked});
            }
            return rows;
        };
        using Rows = QList<std::pair<QAccessible::Role, bool>>;
        constexpr auto radio = QAccessible::RadioButton;
        QCOMPARE(announced(), (Rows{{radio, true}, {radio, false}, {radio, false}}));

        QRadioButton* romanian = list->rows()[2];
        QAccessibleActionInterface* actions =
            QAccessible::queryAccessibleInterface(romanian)->actionInterface();
        // Checked here because two of the ways, and the repeated toggle further down, call through
        // this pointer.
        QVERIFY(actions);
        // Whatever the way, the third row must end up as the choice; the checks below do not
        // differ between ways.
        if (way == "press")
            actions->doAction(QAccessibleActionInterface::pressAction());
        else if (way == "toggle")
            actions->doAction(QAccessibleActionInterface::toggleAction());
        else if (way == "Space")
            QTest::keyClick(romanian, Qt::Key_Space);
        else if (way == "Down")
            // The group is one tab stop, its checked row; the arrows move the choice.
            for (QRadioButton* row : list->rows().mid(0, 2)) {
                // Down on the first row moves the choice to the second, and Down on the second
                // moves it to the third. Focus is set explicitly before each key, so the loop does
                // not rely on where the last key left it.
                row->setFocus(Qt::TabFocusReason);
                QTest::keyClick(row, Qt::Key_Down);
            }
        else
            QTest::mouseClick(romanian, Qt::LeftButton);
        // Waited for, as a key or an accessible action may take effect after the call returns. The
        // comparison covers all rows, so an old mark that stays would fail too.
        QTRY_COMPARE(announced(), (Rows{{radio, false}, {radio, false}, {radio, true}}));
        QCOMPARE(languageCard()->selectedModel().localeCode, QString("ro_RO"));
        // Toggling the checked row again leaves it the choice.
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(announced(), (Rows{{radio, false}, {radio, false}, {radio, true}}));

        // Goes on to the restart, because a row could look chosen while the page still applied the
        // old language.
        QTest::mouseClick(languageCard()->confirmButton(), Qt::LeftButton);
        answerDialog(*m_desktop, "Ja");
        QTRY_VERIFY(top<SplashScreen>(*m_desktop));
        QCOMPARE(m_scope->currentLocale().toString(), QString("ro_RO"));
    }

    void flagsAreDrawnSharpAtAnyPixelRatio_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1") << qreal(1);
        QTest::newRow("2") << qreal(2);
        QTest::newRow("3") << qreal(3);
    }

    // Compares sampled pixels with the expected colours at one, two and three pixels per point,
    // then counts blurred rows at a band edge, then checks the placement. In a 35 x 25 box the
    // flag is 25 high and 33.3 wide, which leaves 0.83 on the left.
    void flagsAreDrawnSharpAtAnyPixelRatio() {
        QFETCH(qreal, ratio);
        // Points in an 80 x 60 flag and the colour the flag has there.
        struct Sample {
            QPointF at;
            QRgb colour;
        };
        const QList<std::pair<FlagCode, QList<Sample>>> flags{
            {FlagCode::germany,
             {{{40, 10}, 0xFF000000}, {{40, 30}, 0xFFDD0000}, {{40, 50}, 0xFFFFCE00}}},
            {FlagCode::romania,
             {{{12, 30}, 0xFF002B7F}, {{40, 30}, 0xFFFCD116}, {{68, 30}, 0xFFCE1126}}},
            {FlagCode::unitedKingdom,
             {{{40, 30}, 0xFFC8102E},     // centre of the red cross
              {{40, 4}, 0xFFC8102E},      // red cross, upright arm
              {{32, 4}, 0xFFFFFFFF},      // white edge of the cross
              {{20, 4}, 0xFF012169},      // blue field, upper hoist
              {{14.8, 13.6}, 0xFFC8102E}, // red saltire below the diagonal next to the hoist...
              {{17.2, 10.4}, 0xFFFFFFFF}, // ...with the broad white above it
              {{62.8, 10.4}, 0xFFC8102E}, // and above the diagonal in the upper fly
              {{65.2, 13.6}, 0xFFFFFFFF}}},
        };
        for (const auto& [code, samples] : flags) {
            // The size is given in points, the image comes in pixels: 80 x 60 at a ratio of 2 is
            // 160 x 120.
            const QImage image = CountryFlag::pixmap(code, QSize(80, 60), ratio).toImage();
            QCOMPARE(image.size(), QSize(80, 60) * ratio);
            for (const Sample& sample : samples) {
                // Sample points are scaled and then rounded to a whole pixel. (14.8, 13.6) becomes
                // (15, 14) at a ratio of 1 and (30, 27) at a ratio of 2, still on the same stripe.
                const QPoint pixel = (sample.at * ratio).toPoint();
                // Names such as "#c8102e" are compared so that a failure prints readable colours;
                // alpha plays no part.
                QCOMPARE(QColor(image.pixel(pixel)).name(), QColor(sample.colour).name());
            }
        }
        // Drawn at the screen's resolution, each band edge of a 35 x 25 flag blends at most
        // one row of pixels.
        const QImage german =
            CountryFlag::pixmap(FlagCode::germany, QSize(35, 25), ratio).toImage();
        QCOMPARE(german.size(), QSize(35, 25) * ratio);
        int blended = 0;
        for (int y = 0; y < german.height(); ++y) {
            const QRgb pixel = german.pixel(german.width() / 2, y);
            // Adds 1 for a row in the middle column that has none of the three pure colours. At a
            // ratio of 1 the bands are 25 / 3 = 8.33 rows high, so their edges fall inside a row
            // and have to blend.
            blended += pixel != 0xFF000000 && pixel != 0xFFDD0000 && pixel != 0xFFFFCE00;
        }
        // Three bands have two edges, hence at most two blended rows. A small flag scaled up to
        // the ratio would smear over more.
        QVERIFY2(blended <= 2, qPrintable(QString::number(blended)));
        // A flag box of 35 x 25 holds the flag at 4:3, centred.
        QCOMPARE(CountryFlag::flagArea(QRectF(0, 0, 35, 25)),
                 QRectF(35 / 2.0 - 25 * 2 / 3.0, 0, 25 * 4 / 3.0, 25));
    }

private:
    // Presses the first button below the screen with this accessible name, and fails the test when
    // there is none, so a renamed button does not pass unnoticed.
    void clickButton(QWidget* screen, const QString& name) {
        for (auto* button : screen->findChildren<QAbstractButton*>()) {
            if (button->accessibleName() == name) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable("no button " + name));
    }

    // The instance registered with the service locator by setupDependencies(), so the tests see
    // the preferences through the same service as the pages.
    SharedPreferencesService& preferences() {
        return serviceLocatorInstance().get<SharedPreferencesService>();
    }

    // Leaves what a signed-in operator leaves behind: the flag, the user as JSON and a language.
    // init() must have run, since the scope is used here.
    void storeSession() {
        QCoro::waitFor(preferences().addBoolInPrefs(true));
        QCoro::waitFor(preferences().setJsonObjectInPrefs(
            UserResWrapper{17, "4.1.8", "Lager Nord", "t0k3n", "operator1"}.toJson()));
        // The scope is already on de_DE, so it goes to en_US first, which makes the second call a
        // real change. The tests go on in German, now with a language in the file.
        QCoro::waitFor(m_scope->setLocale(AppLocale::parse("en_US")));
        QCoro::waitFor(m_scope->setLocale(AppLocale::parse("de_DE")));
    }

    // The alternate home over the alternate sign-in page, as the sign-in leaves them.
    mobile::HomeScreen* openHome() {
        Navigator* navigator = m_desktop->navigator();
        // Replaces whatever was open, so the stack is two pages deep whatever the test did before.
        navigator->pushAndRemoveUntil(Route::page(new LoginPage));
        navigator->push(Route::page(new mobile::HomeScreen));
        QTest::qWait(0);
        return top<mobile::HomeScreen>(*m_desktop);
    }

    // Opens settings by a click on Home, as third route over the sign-in page and Home. The tests
    // that count routes rely on that depth.
    SettingsScreen* openSettings() {
        QTest::mouseClick(openHome()->settingsButton(), Qt::LeftButton);
        QTest::qWait(0);
        return top<SettingsScreen>(*m_desktop);
    }

    ChangeQuestionsLanguageScreen* openLanguageScreen() {
        QTest::mouseClick(openSettings()->languageTile(), Qt::LeftButton);
        auto* screen = top<ChangeQuestionsLanguageScreen>(*m_desktop);
        // On failure QTRY_VERIFY leaves the function with a plain return, which does not compile
        // in one that returns a value, so it is wrapped in a lambda returning nothing. The card is
        // waited for because it may appear after the page.
        [&] { QTRY_VERIFY(screen->card() && screen->card()->isVisible()); }();
        return screen;
    }

    // Looked up anew on each call. The result is null while a dialog or another page is on top, so
    // callers that wait for the card test the pointer before using it.
    RoundedCard* languageCard() const {
        auto* screen = top<ChangeQuestionsLanguageScreen>(*m_desktop);
        return screen ? screen->card() : nullptr;
    }

    // The texts on screen, from top to bottom.
    QStringList visibleTexts() const {
        QList<TextComponent*> shown;
        // Visibility is asked relative to the window, so a text counts if nothing between it and
        // the window is hidden. Empty texts are left out to keep the expected lists short.
        for (TextComponent* text : m_desktop->findChildren<TextComponent*>())
            if (text->isVisibleTo(m_desktop.get()) && !text->displayedText().isEmpty())
                shown << text;
        // Sorted by height in window coordinates, since the texts have different parents. The sort
        // is stable: texts on the same line keep the order of findChildren(), so the result is the
        // same from run to run.
        std::stable_sort(shown.begin(), shown.end(), [this](auto* a, auto* b) {
            return a->mapTo(m_desktop.get(), QPoint()).y() <
                   b->mapTo(m_desktop.get(), QPoint()).y();
        });
        QStringList texts;
        for (TextComponent* text : shown)
            texts << text->displayedText();
        return texts;
    }

    // Compares the texts on screen with the table of the given language. text() is the key and
    // displayedText() what is drawn, so a text left in the former language shows up as a
    // difference.
    void verifyEveryVisibleTextIn(const QString& locale) {
        const auto table = CodegenLoader::tableFor(AppLocale::parse(locale));
        QVERIFY(table);
        int translated = 0;
        for (TextComponent* text : m_desktop->findChildren<TextComponent*>()) {
            if (!text->isVisibleTo(m_desktop.get()))
                continue;
            // A text without an entry in the table is expected to appear as its own key; that
            // covers texts that are not translated.
            QCOMPARE(text->displayedText(), table->lookup(text->text()).value_or(text->text()));
            translated += table->lookup(text->text()).has_value();
        }
        // Without this the check would also pass on a page with no visible texts, or with none
        // that the table knows.
        QVERIFY(translated > 0);
    }

    // Members are destroyed in reverse order: window, scope, configuration, storage directory and
    // last the simulator. Keep this order, so that pages go before the scope and the scope before
    // the directory that holds its file.
    SimulatorFixture m_sim;
    QTemporaryDir m_storage;
    Configuration m_config;
    std::unique_ptr<LocalizationScope> m_scope;
    std::unique_ptr<DesktopScreen> m_desktop;
};

TAVREL_TEST_MAIN(TestSecondaryScreens)
#include "test_secondary_screens.moc"
