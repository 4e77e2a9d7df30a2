/*
 * Exercises the Navigator as a stack of page and dialog routes. Each test builds its own
 * navigator, pushes small labelled widgets and compares the resulting stack as a list of names.
 * Pushing yields a future that finishes when the route leaves, whether popped, replaced or
 * removed, and the tests hold such futures to see that results arrive and that no waiter is left
 * behind.
 */
#include "core/util/component/icon_button_component.h"
#include "core/util/component/loading_dialog.h"
#include "core/util/component/top_bar.h"
#include "core/util/navigation_util.h"
#include "core/util/navigator.h"
#include "test_support.h"

#include <QCoroFuture>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// The object name is what stack() reports, so a page built without it would show up as an empty
// string.
QWidget* page(const QString& name) {
    auto* widget = new QLabel(name);
    widget->setObjectName(name);
    return widget;
}

// Lists the routes from bottom to top. A dialog appears as "dialog" whatever it contains, since
// its content has no name of interest here.
QStringList stack(const Navigator& navigator) {
    QStringList names;
    for (Route* route : navigator.routes())
        names << (route->kind() == Route::Kind::dialog ? QStringLiteral("dialog")
                                                       : route->widget()->objectName());
    return names;
}

} // namespace

class TestNavigator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pushPopAndResults() {
        Navigator navigator;
        navigator.resize(800, 600);
        // isVisible() is true only when the ancestors are shown too, so the visibility checks need
        // a shown navigator.
        navigator.show();
        navigator.push(Route::page(page("a")));
        QFuture<QVariant> b = navigator.push(Route::page(page("b"), Route::Transition::slide));
        QCOMPARE(stack(navigator), QStringList({"a", "b"}));
        // A page covered by another page is hidden; it is shown again after the pop below.
        QVERIFY(!navigator.routes().first()->widget()->isVisible());

        // The value passed to pop() becomes the result of the future that push() returned for the
        // same route.
        QVERIFY(navigator.pop(42));
        QVERIFY(b.isFinished());
        QCOMPARE(b.result().toInt(), 42);
        QCOMPARE(stack(navigator), QStringList({"a"}));
        QVERIFY(navigator.routes().first()->widget()->isVisible());
        // The last route stays.
        QVERIFY(!navigator.pop());
        QCOMPARE(stack(navigator), QStringList({"a"}));
    }

    void pagesBelowKeepTheirState() {
        Navigator navigator;
        navigator.push(Route::page(page("a")));
        // A QPointer turns null when its widget is destroyed, so the check after the second push
        // shows that the covered page still exists.
        QPointer<QWidget> a = navigator.topRoute()->widget();
        navigator.push(Route::page(page("b")));
        QVERIFY(a);
        navigator.pop();
        QCOMPARE(navigator.topRoute()->widget(), a.data());
    }

    void popClosesTheTopmostDialog() {
        Navigator navigator;
        navigator.push(Route::page(page("a")));
        navigator.push(Route::page(page("b")));
        QFuture<QVariant> dialog = navigator.push(Route::dialog(new QLabel("d"), true));
        // A dialog leaves the page beneath it unhidden. isHidden() is asked because this navigator
        // was never shown, and isVisible() would be false in any case.
        QVERIFY(!navigator.routes()[1]->widget()->isHidden());
        navigator.pop();
        QVERIFY(dialog.isFinished());
        QCOMPARE(stack(navigator), QStringList({"a", "b"}));
    }

    void removeAllTakesDialogsToo() {
        Navigator navigator;
        navigator.push(Route::page(page("a")));
        // The futures are taken while their routes are on the stack; after the removal the routes
        // can no longer be reached through the navigator.
        QFuture<QVariant> a = navigator.topRoute()->popped();
        navigator.push(Route::dialog(new QLabel("d"), false));
        QFuture<QVariant> dialog = navigator.topRoute()->popped();
        // Without a condition for stopping, every earlier route goes and the new page is left
        // alone.
        navigator.pushAndRemoveUntil(Route::page(page("login")));
        QCOMPARE(stack(navigator), QStringList({"login"}));
        // Nothing waits forever on a removed route.
        QVERIFY(a.isFinished());
        QVERIFY(dialog.isFinished());
        QVERIFY(!navigator.canPop());
    }

    void namedSteps() {
        Navigator navigator;
        navigator.setRouteGenerator([](const RouteSettings& settings) -> Route* {
            // A null route means the name is not known, which pushNamed() turns into
            // std::invalid_argument.
            if (settings.name == "unknown")
                return nullptr;
            return Route::page(page(settings.name), Route::Transition::slide);
        });
        navigator.pushNamed("splash");
        navigator.pushNamed("login");
        QFuture<QVariant> login = navigator.topRoute()->popped();
        // The 5 is the result for the replaced "login" route, as its future shows below. "splash"
        // underneath is untouched.
        navigator.pushReplacementNamed("Home", QString("7"), 5);
        QCOMPARE(stack(navigator), QStringList({"splash", "Home"}));
        QCOMPARE(login.result().toInt(), 5);
        navigator.pushNamedAndRemoveUntil("login");
        QCOMPARE(stack(navigator), QStringList({"login"}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, navigator.pushNamed("unknown"));
        // The failed push left the stack as it was.
        QCOMPARE(stack(navigator), QStringList({"login"}));
    }

    void globalKeyMakesAPageTheOnlyRoute() {
        Navigator navigator;
        // navigationService() finds its navigator through this key, so it must be attached before
        // the service is used.
        navigationService().navigatorKey.attach(&navigator);
        navigator.push(Route::page(page("home")));
        navigator.push(Route::page(page("details")));
        // Adds a dialog on top of both pages, so the next call has to clear pages and dialog
        // together.
        LoadingDialog::showLoadingDialog(navigator.topRoute()->widget());
        navigationService().pushAndRemoveUntil(page("LoginPage"));
        QCOMPARE(stack(navigator), QStringList({"LoginPage"}));
        QCOMPARE(navigationService().navigatorKey.currentState(), &navigator);
    }

    // A page that replaced the one below it starts with its arrow shown and the keyboard on it;
    // once it is the only route the arrow goes, the keyboard moves on, and nothing removes the
    // page, not even a press that reaches the hidden arrow.
    void theOnlyRouteHasNoWayBack() {
        Navigator navigator;
        navigator.resize(800, 600);
        // Visibility and the moving of the keyboard focus both depend on the widgets being shown.
        navigator.show();
        navigator.push(Route::page(page("sign-in")));
        auto* home = new QWidget;
        home->setObjectName("home");
        auto* bar = new TopBar(QStringLiteral("home_Home"), home);
        auto* next = new QPushButton(QStringLiteral("next"), home);
        next->move(0, 100);
        navigator.push(Route::page(home));
        QVERIFY(bar->backButton()->isVisible());
        bar->backButton()->setFocus(Qt::OtherFocusReason);
        // Removes the page below, not the top one, so the bar has to notice that its own route
        // became the last without being pushed or popped.
        navigator.removeRoute(navigator.routes().first());
        QCOMPARE(stack(navigator), QStringList({"home"}));
        QVERIFY(!bar->backButton()->isVisible());
        // focusWidget() gives the focus within the window and does not need the window to be
        // active, unlike hasFocus().
        QCOMPARE(home->window()->focusWidget(), next);
        // click() works on a hidden button as long as it is enabled, so this reaches the handler.
        bar->backButton()->click();
        QCOMPARE(stack(navigator), QStringList({"home"}));
    }

    void futureCanBeAwaited() {
        Navigator navigator;
        navigator.push(Route::page(page("a")));
        QFuture<QVariant> future = navigator.push(Route::page(page("b")));
        // The timer fires only once an event loop runs, which waitFor() provides, so the pop comes
        // while the coroutine is already waiting.
        QTimer::singleShot(0, &navigator, [&navigator] { navigator.pop(QString("done")); });
        const QVariant result =
            QCoro::waitFor([](QFuture<QVariant> popped) -> QCoro::Task<QVariant> {
                // The future is a parameter, not a capture, so the coroutine frame holds its own
                // copy across the suspension.
                co_return co_await popped;
            }(future));
        QCOMPARE(result.toString(), QString("done"));
    }
};

TAVREL_TEST_MAIN(TestNavigator)
#include "test_navigator.moc"
