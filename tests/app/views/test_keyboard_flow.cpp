/*
 * Drives the application's pages in a real window with simulated keys and mouse presses, and
 * checks which widget has the keyboard afterwards. A test builds its own DesktopScreen, shows it
 * through show(), openHome() or open(), puts pages on its navigator and mostly sends keys to
 * QApplication::focusWidget(), so the path of the focus is itself under test. The window must be
 * active first, because Qt reports no focus widget otherwise. Some results arrive through the
 * event loop, hence the QTRY macros and qWait(0) calls. Whether focus can be seen is measured from
 * screenshots. The tests share m_env, which init() resets.
 */
#include "app_environment.h"
#include "core/util/component/button_component.h"
#include "core/util/component/button_component_desktop.h"
#include "core/util/component/dialog_text_button.h"
#include "core/util/component/icon_button_component.h"
#include "core/util/component/loading_dialog.h"
#include "core/util/component/text_filed_component.h"
#include "core/util/component/top_bar.h"
#include "core/util/loading_utils.h"
#include "core/util/navigator.h"
#include "desktop_probe.h"
#include "screen_walk.h"
#include "test_support.h"
#include "views/desktop/home_screen.h"
#include "views/desktop/login_screen.h"
#include "views/desktop/user_details_screen.h"
#include "views/mobile/Screen/change_questions_language_screen.h"
#include "views/mobile/Screen/home_screen.h"
#include "views/mobile/Screen/login_page.h"
#include "views/mobile/Screen/settings_screen.h"
#include "views/mobile/Screen/settings_tile.h"
#include "views/mobile/Screen/underlined_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Relative luminance of an sRGB colour, from 0 for black to 1 for white; alpha is ignored. The
// channels are turned into linear light first, because the weights hold for linear values. The
// weights add up to 1, with green counting most.
double luminance(QColor color) {
    auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

// Contrast ratio of two colours in either order, since the lighter one goes on top. Equal colours
// give 1, and black against white gives (1 + 0.05) / (0 + 0.05) = 21. The 0.05 also keeps the
// divisor above zero.
double contrast(QColor a, QColor b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Pixels around |widget| that its focus changes by a contrast of at least 3:1.
int focusMarkPixels(QWidget* window, QWidget* widget) {
    // In window coordinates and 4 pixels wider on each side, so that a ring painted around the
    // control counts as well as a mark inside it. A 100 x 40 button gives an area of 108 x 48.
    const QRect area =
        QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()).adjusted(-4, -4, 4, 4);
    // The widget must already have the focus here: this grab is taken as the focused picture
    // without a check, and it has to come before clearFocus().
    const QImage focused = window->grab(area).toImage();
    widget->clearFocus();
    const QImage unfocused = window->grab(area).toImage();
    // Focus goes back with the Tab reason, as if the operator had tabbed here, so that the caller
    // can send its next Tab from the same stop.
    widget->setFocus(Qt::TabFocusReason);
    int marked = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            if (contrast(focused.pixelColor(x, y), unfocused.pixelColor(x, y)) >= 3.0)
                ++marked;
    // Pixels that stay the same have a ratio of 1 and drop out, so a widget that looks alike with
    // and without focus gives 0.
    return marked;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the test it
// is named after, and init() runs again before each row of that table.
class TestKeyboardFlow : public QObject {
    Q_OBJECT
public:
    // Where on a field the operator presses.
    enum class Spot { below, above, before, label };
    // Makes the enum known to Qt's meta-object system, so Spot can be a column of the test table
    // and be fetched by type.
    Q_ENUM(Spot)

private Q_SLOTS:
    // Undoes what an earlier test or row left behind. Tests that need a session sign in again
    // afterwards through m_env.signIn().
    void init() { m_env.reset(); }

    // Typed from the start: the user name has the keyboard, Enter goes on to the password and
    // Enter there signs in.
    void signInWithoutTouchingTheMouse() {
        DesktopScreen desktop;
        show(desktop);
        desktop.navigator()->pushAndRemoveUntil(Route::page(new LoginScreen));
        // The order of findChildren() matters: the test takes index 0 as the user name and index 1
        // as the password.
        const auto fields = top<LoginScreen>(desktop)->findChildren<TextFiledComponent*>();
        QTRY_COMPARE(QApplication::focusWidget(), fields[0]->editor());
        QTest::keyClicks(QApplication::focusWidget(), "operator1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Compared without a retry: the focus has to move while the Return key is being handled,
        // or keys typed quickly would still land in the user name.
        QCOMPARE(QApplication::focusWidget(), fields[1]->editor());
        QTest::keyClicks(QApplication::focusWidget(), "lager2024");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The assignment sits inside the retried condition, so the macro keeps asking until top()
        // finds a HomeScreen and leaves the pointer in home. Signing in gets up to 10 seconds.
        HomeScreen* home = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((home = top<HomeScreen>(desktop)), 10000);
        QTRY_COMPARE(QApplication::focusWidget(), home->nextButton());

        // Logged off by keyboard, the next operator types straight away too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // One Tab from Home's next button must have reached the control that logs off; Return then
        // goes to whatever has the focus, so a changed tab order fails here.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        LoginScreen* signIn = nullptr;
        QTRY_VERIFY((signIn = top<LoginScreen>(desktop)));
        QTRY_COMPARE(QApplication::focusWidget(),
                     signIn->findChildren<TextFiledComponent*>()[0]->editor());
    }

    void alternateSignInStartsInTheUserName() {
        DesktopScreen desktop;
        show(desktop);
        desktop.navigator()->pushAndRemoveUntil(Route::page(new LoginPage));
        QTRY_COMPARE(QApplication::focusWidget(),
                     static_cast<QWidget*>(top<LoginPage>(desktop)->userNameField()->input()));
        // Enter in the user name goes on to the password, which it leaves as it was.
        QTest::keyClicks(QApplication::focusWidget(), "operator1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget*>(top<LoginPage>(desktop)->passwordField()->input()));
        QCOMPARE(top<LoginPage>(desktop)->passwordField()->text(), QString());
        QCOMPARE(top<LoginPage>(desktop)->userNameField()->text(), QString("operator1"));
    }

    void pressOnAFieldPutsTheKeyboardInIt_data() {
        QTest::addColumn<bool>("alternate");
        QTest::addColumn<int>("field");
        QTest::addColumn<Spot>("spot");
        // Field 0 is the user name and field 1 the password. Two fields with four spots on the
        // desktop page and one on the alternate page make ten rows.
        for (const int field : {0, 1}) {
            const QByteArray name = field == 0 ? "user name" : "password";
            QTest::newRow(name + ", inside the outline below the text")
                << false << field << Spot::below;
            QTest::newRow(name + ", inside the outline above the text")
                << false << field << Spot::above;
            QTest::newRow(name + ", inside the outline before the text")
                << false << field << Spot::before;
            QTest::newRow(name + ", on the label") << false << field << Spot::label;
            QTest::newRow("alternate " + name + ", on the icon") << true << field << Spot::before;
        }
    }

    // Back from another screen the keyboard is elsewhere; a press anywhere on a field's box,
    // not only on the strip its editor covers, lets the operator type there.
    void pressOnAFieldPutsTheKeyboardInIt() {
        QFETCH(bool, alternate);
        QFETCH(int, field);
        QFETCH(Spot, spot);
        DesktopScreen desktop;
        show(desktop);
        // The cast gives both branches of the conditional a common pointer type; LoginPage* and
        // LoginScreen* have none of their own.
        QWidget* page = alternate ? static_cast<QWidget*>(new LoginPage) : new LoginScreen;
        desktop.navigator()->pushAndRemoveUntil(Route::page(page));
        // The two pages use different field classes, so they are reduced to pairs of plain widgets
        // here and the rest of the test is the same for both.
        QList<QPair<QWidget*, QWidget*>> fields; // the field and its editor
        if (auto* screen = qobject_cast<LoginScreen*>(page)) {
            for (auto* each : screen->findChildren<TextFiledComponent*>())
                fields.append({each, each->editor()});
        } else {
            auto* signIn = static_cast<LoginPage*>(page);
            for (auto* each : {signIn->userNameField(), signIn->passwordField()})
                fields.append({each, each->input()});
        }
        // Guards the indexing below: fields[field] and fields[1 - field] need exactly two entries.
        // With field 1 the other editor is fields[0].
        QCOMPARE(fields.size(), 2);
        const auto [box, editor] = fields[field];
        QWidget* otherEditor = fields[1 - field].second;
        QTRY_VERIFY(editor->isVisible());
        // The keyboard is first put in the other field. Without this the final check could pass on
        // the focus the page started with, even if the press did nothing.
        otherEditor->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), otherEditor);

        // The editor's rectangle in the coordinates of the field. The spots lie just outside it:
        // for an editor from y = 20 to y = 43, below presses at y = 47 and above at y = 16.
        const QRect text(editor->mapTo(box, QPoint(0, 0)), editor->size());
        QPoint at;
        switch (spot) {
        case Spot::below:
            at = QPoint(text.center().x(), text.bottom() + 4);
            break;
        case Spot::above:
            at = QPoint(text.center().x(), text.top() - 4);
            break;
        case Spot::before:
            at = QPoint(text.left() - 6, text.center().y());
            break;
        case Spot::label: {
            const auto labels = box->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
            const auto label = std::find_if(labels.cbegin(), labels.cend(),
                                            [](QLabel* l) { return l->isVisible(); });
            // Checked before the iterator is dereferenced, as a field without a visible label
            // would leave it at the end.
            QVERIFY(label != labels.cend());
            at = (*label)->geometry().center();
            break;
        }
        }
        // Delivered as a real press is: to the innermost widget under the pointer, which here
        // is part of the field but not its editor.
        const QPoint inWindow = box->mapTo(&desktop, at);
        // childAt() gives the deepest visible child at that point, or null when there is none, so
        // the point has to be in window coordinates.
        QWidget* pressed = desktop.childAt(inWindow);
        QVERIFY(pressed);
        QVERIFY2(pressed == box || box->isAncestorOf(pressed), qPrintable(pressed->objectName()));
        // A press on the editor itself would focus it through Qt's own click handling and prove
        // nothing about the field around it.
        QVERIFY(pressed != editor);
        // The point is mapped once more, from the window to the pressed widget, because
        // mouseClick() expects local coordinates.
        QTest::mouseClick(pressed, Qt::LeftButton, {}, pressed->mapFrom(&desktop, inWindow));
        QCOMPARE(QApplication::focusWidget(), editor);
        QTest::keyClicks(QApplication::focusWidget(), "operator1");
        QCOMPARE(qobject_cast<QLineEdit*>(editor)->text(), QString("operator1"));
    }

    // Keys never go nowhere: a page that does not choose starts on its first tab stop.
    void pagesStartOnTheirFirstTabStop() {
        DesktopScreen desktop;
        show(desktop);
        // A page without a tab stop goes first, and its events are processed, so that focus left
        // on an earlier control cannot be taken for the result.
        desktop.navigator()->pushAndRemoveUntil(Route::page(new QLabel("nothing to press")));
        QTest::qWait(0);
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        auto* hidden = new QPushButton("hidden");
        // The hidden button comes first in the layout and the label second. Both have to be passed
        // over: one cannot be seen, the other takes no focus by default.
        hidden->hide();
        auto* first = new QPushButton("first");
        layout->addWidget(hidden);
        layout->addWidget(new QLabel("text"));
        layout->addWidget(first);
        layout->addWidget(new QPushButton("second"));
        desktop.navigator()->push(Route::page(page));
        // No event loop turn in between: the focus has to be in place when push() returns.
        QCOMPARE(QApplication::focusWidget(), first);
    }

    // Key and modifiers travel as ints and are cast back in the test. Backspace and plain Left are
    // the counter-examples that must leave the page where it is.
    void backKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("goesBack");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier) << true;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << false;
        QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier) << false;
    }

    // Like the title bar's arrow, and back on Home the keyboard is where it was.
    void backKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, goesBack);
        m_env.signIn("operator1", "lager2024");
        DesktopScreen desktop;
        HomeScreen* home = openHome(desktop);
        QTRY_COMPARE(QApplication::focusWidget(), home->nextButton());
        desktop.navigator()->pushNamed(
            "userDetails", ImgCheckResponseWrapper{"No", "4006381333931", "Nordwerk", "L-1"});
        auto* details = top<UserDetailsScreen>(desktop);
        QTRY_COMPARE(QApplication::focusWidget(), details->nextButton());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        // Gives a navigation that runs from the event loop the chance to happen. For the rows that
        // expect none, this makes the unchanged page a real result.
        QTest::qWait(0);
        if (!goesBack) {
            QCOMPARE(top<UserDetailsScreen>(desktop), details);
            return;
        }
        QCOMPARE(top<HomeScreen>(desktop), home);
        // The same HomeScreen object has to be on top again, with the focus restored to the button
        // that had it before the details page covered it.
        QCOMPARE(QApplication::focusWidget(), home->nextButton());
        // Nothing to go back to from Home.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        QCOMPARE(top<HomeScreen>(desktop), home);
    }

    // Back with the mouse, Enter presses Home's main action again.
    void focusComesBackAfterTheMouseWentBack() {
        m_env.signIn("operator1", "lager2024");
        DesktopScreen desktop;
        HomeScreen* home = openHome(desktop);
        desktop.navigator()->pushNamed(
            "userDetails", ImgCheckResponseWrapper{"No", "4006381333931", "Nordwerk", "L-1"});
        auto* details = top<UserDetailsScreen>(desktop);
        QTest::qWait(0);
        QTest::mouseClick(details->findChild<TopBar*>()->backButton(), Qt::LeftButton);
        QCOMPARE(top<HomeScreen>(desktop), home);
        QCOMPARE(QApplication::focusWidget(), home->nextButton());
        // The spy is made after the way back, so it counts just the click that Return causes.
        // Exactly one is expected; a doubled key handler would give two.
        QSignalSpy pressed(home->nextButton(), &QAbstractButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(pressed.size(), 1);
    }

    // A dialog starts on "Nein", keeps Tab inside, and Escape closes it, giving the keyboard
    // back; a dialog that cannot be dismissed keeps the page from going back.
    void dialogsByKeyboard() {
        DesktopScreen desktop;
        HomeScreen* home = openHome(desktop);
        desktop.navigator()->pushNamed(
            "userDetails", ImgCheckResponseWrapper{"No", "4006381333931", "Nordwerk", "L-1"});
        auto* details = top<UserDetailsScreen>(desktop);
        QTRY_COMPARE(QApplication::focusWidget(), details->nextButton());
        // Both answers set the same flag, so a false value after Escape shows that closing the
        // dialog ran neither callback.
        bool answered = false;
        LoadingDialog::showOptionsDialog(
            details, [&](QWidget*) { answered = true; }, [&](QWidget*) { answered = true; });
        QTest::qWait(0);
        QCOMPARE(QApplication::focusWidget()->accessibleName(), QString("Nein"));
        // With two buttons, the second Tab shows the wrap from the last to the first, and Backtab
        // from "Nein" shows the wrap the other way, to "Ja".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->accessibleName(), QString("Ja"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->accessibleName(), QString("Nein"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->accessibleName(), QString("Ja"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(top<UserDetailsScreen>(desktop), details);
        QVERIFY(!answered);
        QCOMPARE(QApplication::focusWidget(), details->nextButton());

        LoadingUtils::showLoadingDialog(details, {});
        QTest::qWait(0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
        // Home, details and the loading dialog make three routes. Had Escape or Alt+Left closed
        // the dialog or the page, there would be fewer.
        QCOMPARE(desktop.navigator()->routes().size(), 3);
        QVERIFY(home);
    }

    void everyTabStopShowsItsFocus_data() {
        QTest::addColumn<Screen>("screen");
        QTest::newRow("sign-in") << Screen::signIn;
        QTest::newRow("home") << Screen::home;
        QTest::newRow("details") << Screen::details;
        QTest::newRow("support") << Screen::support;
        QTest::newRow("alternate sign-in") << Screen::alternateSignIn;
        QTest::newRow("alternate home") << Screen::alternateHome;
        QTest::newRow("settings") << Screen::settings;
        QTest::newRow("language") << Screen::language;
    }

    // Tab goes round the screen's controls; each shows a mark of at least 3:1 contrast.
    void everyTabStopShowsItsFocus() {
        QFETCH(Screen, screen);
        m_env.signIn("operator1", "lager2024");
        DesktopScreen desktop;
        QWidget* page = open(desktop, screen);
        QVERIFY(page);
        // Screens without a main action wait for the first Tab.
        if (!QApplication::focusWidget())
            QTest::keyClick(&desktop, Qt::Key_Tab);
        // The stop where the round begins. It is waited for, since the focus may arrive after the
        // page has opened.
        QWidget* first = nullptr;
        QTRY_VERIFY((first = QApplication::focusWidget()));
        QWidget* focused = first;
        QStringList stops;
        // Ends when the focus is back at the first stop: with controls A, B and C it checks all
        // three and breaks when Tab returns to A. The limit of 20 stops a round that never closes,
        // which then fails the comparison after the loop.
        for (int stop = 0; stop < 20; ++stop) {
            QVERIFY2(page->isAncestorOf(focused), qPrintable(focused->objectName()));
            // A control without an accessible name is listed by its class name, so that a failure
            // still says which stop it was.
            const QString name = focused->accessibleName().isEmpty()
                                     ? QString::fromLatin1(focused->metaObject()->className())
                                     : focused->accessibleName();
            stops << name;
            // focusMarkPixels() takes the focus away and puts it back, so the Tab below still
            // starts from this stop.
            QVERIFY2(focusMarkPixels(&desktop, focused) >= 20, qPrintable(name));
            QTest::keyClick(focused, Qt::Key_Tab);
            focused = QApplication::focusWidget();
            if (focused == first)
                break;
        }
        QCOMPARE(focused, first);
        qInfo() << stops;
    }

private:
    // The fixed size keeps layouts comparable between runs. Waiting for activation is what makes
    // focusWidget() usable in the tests.
    void show(DesktopScreen& desktop) {
        desktop.resize(1280, 720);
        desktop.show();
        desktop.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&desktop));
    }

    // Home replaces all routes, so it is the bottom page with nothing to go back to; backKeys()
    // and the route count in dialogsByKeyboard() rely on that.
    HomeScreen* openHome(DesktopScreen& desktop) {
        show(desktop);
        Navigator* navigator = desktop.navigator();
        navigator->pushAndRemoveUntil(navigator->routeNamed("Home", QStringLiteral("17")));
        QTest::qWait(0);
        return top<HomeScreen>(desktop);
    }

    QWidget* open(DesktopScreen& desktop, Screen screen) {
        show(desktop);
        return openScreen(desktop, screen);
    }

    // Lives as long as the test object, while the windows are locals of the tests and are gone
    // before the next reset.
    AppEnvironment m_env;
};

TAVREL_TEST_MAIN(TestKeyboardFlow)
#include "test_keyboard_flow.moc"
