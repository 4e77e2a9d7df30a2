/*
 * Checks how onGenerateRoutes() maps a route name and a std::any argument to a screen. One table
 * lists pairs that must give a page with a certain widget class and transition, the other near
 * misses that must give null. A further test looks into the home screen to see that the argument
 * arrives there.
 */
#include "core/ui/route/route_generator.h"
#include "core/wrapper/single_file_upload_args.h"
#include "test_support.h"
#include "views/desktop/home_screen.h"
#include "views/desktop/industrial_camera_file_upload_screen.h"
#include "views/desktop/login_screen.h"
#include "views/desktop/support_screen.h"
#include "views/desktop/user_details_screen.h"
#include "views/mobile/Screen/splash_screen.h"

#include <memory>

// Qt Test needs this to carry std::any in a table column, and it must stand before the first
// addColumn or QFETCH with that type.
Q_DECLARE_METATYPE(std::any)

class TestRouteGenerator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void routes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::any>("argument");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("slide");
        const auto args = SingleFileUploadArgs::copyWith("L 1", 4, "7");
        QTest::newRow("splash") << "splash" << std::any() << "SplashScreen" << false;
        QTest::newRow("login") << "login" << std::any() << "LoginScreen" << true;
        QTest::newRow("Home") << "Home" << std::any(QString("42")) << "HomeScreen" << true;
        QTest::newRow("support") << "support" << std::any() << "SupportScreen" << true;
        // The name is matched letter by letter: "industrialCamera" stands in noPage_data() as a
        // name without a page.
        QTest::newRow("camera") << "indusrtialCamera" << std::any(args)
                                << "IndustrialCameraFileUploadScreen" << true;
        QTest::newRow("details") << "userDetails" << std::any(ImgCheckResponseWrapper{})
                                 << "UserDetailsScreen" << true;
    }

    void routes() {
        QFETCH(QString, name);
        QFETCH(std::any, argument);
        QFETCH(QString, screen);
        QFETCH(bool, slide);
        // The test takes ownership of the returned route, so it is deleted even when a check below
        // returns early.
        std::unique_ptr<Route> route(onGenerateRoutes({name, argument}));
        QVERIFY(route);
        QCOMPARE(route->widget()->metaObject()->className(), screen.toLatin1());
        QCOMPARE(route->kind(), Route::Kind::page);
        // Rows with false accept whatever transition is not a slide.
        QCOMPARE(route->transition() == Route::Transition::slide, slide);
        // Routes carry no settings of their own.
        QVERIFY(route->objectName().isEmpty());
    }

    void homeGetsTheUserIdText() {
        std::unique_ptr<Route> route(onGenerateRoutes({"Home", QString("1234")}));
        QCOMPARE(qobject_cast<HomeScreen*>(route->widget())->userId(), QString("1234"));
    }

    void noPage_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::any>("argument");
        QTest::newRow("lower-case home") << "home" << std::any(QString("1"));
        QTest::newRow("spelled camera route")
            << "industrialCamera" << std::any(SingleFileUploadArgs{});
        QTest::newRow("unknown") << "settings" << std::any();
        QTest::newRow("Home without argument") << "Home" << std::any();
        // The type held in the std::any decides: the text "42" opens the home screen in
        // routes_data(), the int 42 does not.
        QTest::newRow("Home with a number") << "Home" << std::any(42);
        QTest::newRow("camera with text") << "indusrtialCamera" << std::any(QString("x"));
        QTest::newRow("details with args") << "userDetails" << std::any(SingleFileUploadArgs{});
    }

    void noPage() {
        QFETCH(QString, name);
        QFETCH(std::any, argument);
        QVERIFY(!onGenerateRoutes({name, argument}));
    }
};

TAVREL_TEST_MAIN(TestRouteGenerator)
#include "test_route_generator.moc"
