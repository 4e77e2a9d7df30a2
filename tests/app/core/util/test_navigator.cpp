#include "core/util/component/loading_dialog.h"
#include "core/util/navigation_util.h"
#include "core/util/navigator.h"
#include "test_support.h"

#include <QCoroFuture>
#include <QLabel>
#include <QTimer>

namespace {

QWidget* page(const QString& name) {
    auto* widget = new QLabel(name);
    widget->setObjectName(name);
    return widget;
}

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
        navigator.show();
        navigator.push(Route::page(page("a")));
        QFuture<QVariant> b = navigator.push(Route::page(page("b"), Route::Transition::slide));
        QCOMPARE(stack(navigator), QStringList({"a", "b"}));
        QVERIFY(!navigator.routes().first()->widget()->isVisible());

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
        QVERIFY(!navigator.routes()[1]->widget()->isHidden());
        navigator.pop();
        QVERIFY(dialog.isFinished());
        QCOMPARE(stack(navigator), QStringList({"a", "b"}));
    }

    void removeAllTakesDialogsToo() {
        Navigator navigator;
        navigator.push(Route::page(page("a")));
        QFuture<QVariant> a = navigator.topRoute()->popped();
        navigator.push(Route::dialog(new QLabel("d"), false));
        QFuture<QVariant> dialog = navigator.topRoute()->popped();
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
            if (settings.name == "unknown")
                return nullptr;
            return Route::page(page(settings.name), Route::Transition::slide);
        });
        navigator.pushNamed("splash");
        navigator.pushNamed("login");
        QFuture<QVariant> login = navigator.topRoute()->popped();
        navigator.pushReplacementNamed("Home", QString("7"), 5);
        QCOMPARE(stack(navigator), QStringList({"splash", "Home"}));
        QCOMPARE(login.result().toInt(), 5);
        navigator.pushNamedAndRemoveUntil("login");
        QCOMPARE(stack(navigator), QStringList({"login"}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, navigator.pushNamed("unknown"));
        QCOMPARE(stack(navigator), QStringList({"login"}));
    }

    void globalKeyMakesAPageTheOnlyRoute() {
        Navigator navigator;
        navigationService().navigatorKey.attach(&navigator);
        navigator.push(Route::page(page("home")));
        navigator.push(Route::page(page("details")));
        LoadingDialog::showLoadingDialog(navigator.topRoute()->widget());
        navigationService().pushAndRemoveUntil(page("LoginPage"));
        QCOMPARE(stack(navigator), QStringList({"LoginPage"}));
        QCOMPARE(navigationService().navigatorKey.currentState(), &navigator);
    }

    void futureCanBeAwaited() {
        Navigator navigator;
        navigator.push(Route::page(page("a")));
        QFuture<QVariant> future = navigator.push(Route::page(page("b")));
        QTimer::singleShot(0, &navigator, [&navigator] { navigator.pop(QString("done")); });
        const QVariant result =
            QCoro::waitFor([](QFuture<QVariant> popped) -> QCoro::Task<QVariant> {
                co_return co_await popped;
            }(future));
        QCOMPARE(result.toString(), QString("done"));
    }
};

TAVREL_TEST_MAIN(TestNavigator)
#include "test_navigator.moc"
