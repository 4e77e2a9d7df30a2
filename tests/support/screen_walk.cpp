/*
 * Brings the desktop's navigator to a given screen by pushing routes and clicking the real
 * buttons, then hands back the widget on top. Apart from the splash screen, each walk first clears
 * the navigator down to a known page, so screens can be opened in any order. The helpers return to
 * the event loop after navigating, because the next step looks up the page that has just been
 * opened. Steps that need a photograph click the capture tile and wait for the picture to arrive.
 */
#include "screen_walk.h"

#include "core/util/component/button_component.h"
#include "core/util/component/button_component_desktop.h"
#include "core/util/component/snackbar_component.h"
#include "core/util/loading_utils.h"
#include "core/util/navigator.h"
#include "core/wrapper/img_check_response_wrapper.h"
#include "core/wrapper/single_file_upload_args.h"
#include "desktop_probe.h"
#include "views/desktop/camera/capture_tile.h"
#include "views/desktop/industrial_camera_file_upload_screen.h"
#include "views/desktop/login_screen.h"
#include "views/desktop/support_screen.h"
#include "views/mobile/Screen/change_questions_language_screen.h"
#include "views/mobile/Screen/home_screen.h"
#include "views/mobile/Screen/login_page.h"
#include "views/mobile/Screen/rounded_card.h"
#include "views/mobile/Screen/settings_screen.h"
#include "views/mobile/Screen/settings_tile.h"

#include <QStringList>
#include <QTest>

namespace {

const ImgCheckResponseWrapper kProduct{"No", "4006381333931", "Nordwerk", "L-4711"};

// Leaves the home page as the sole route, then lets pending events run so that it is in place for
// the caller.
void toHome(Navigator* navigator) {
    navigator->pushAndRemoveUntil(navigator->routeNamed("Home", QStringLiteral("17")));
    QTest::qWait(0);
}

void toAlternateHome(Navigator* navigator) {
    // The sign-in page stays beneath the home screen, so there is a page to go back to.
    navigator->pushAndRemoveUntil(Route::page(new LoginPage));
    navigator->push(Route::page(new mobile::HomeScreen));
    QTest::qWait(0);
}

// Goes through the details page, so the camera has home and details beneath it. The "L-4711" and
// "17" given to it are the values the product and the home page were opened with.
IndustrialCameraFileUploadScreen* toCamera(DesktopScreen& desktop) {
    Navigator* navigator = desktop.navigator();
    toHome(navigator);
    navigator->pushNamed("userDetails", kProduct);
    navigator->pushNamed("indusrtialCamera", SingleFileUploadArgs::copyWith("L-4711", 4, "17"));
    QTest::qWait(0);
    return top<IndustrialCameraFileUploadScreen>(desktop);
}

void capture(IndustrialCameraFileUploadScreen* camera) {
    QTest::mouseClick(camera->captureTile(), Qt::LeftButton);
    // Polls while running the event loop, for up to 20 seconds. On a timeout the macro fails the
    // test and returns from this function, which therefore has to return void.
    QTRY_VERIFY_WITH_TIMEOUT(camera->capturedImage(), 20000);
}

} // namespace

QString nameOf(Screen screen) {
    // The enum value is the index, so the names must keep the order of Screen: camera is 5 and
    // finds "camera". A screen added to the enum needs its name at the same place here.
    static const QStringList names{"splash",   "sign-in",          "home",         "home notice",
                                   "details",  "camera",           "camera photo", "upload dialog",
                                   "support",  "support messages", "alt sign-in",  "alt home",
                                   "settings", "language",         "confirmation", "supplier list"};
    return names[static_cast<int>(screen)];
}

QWidget* openScreen(DesktopScreen& desktop, Screen screen) {
    Navigator* navigator = desktop.navigator();
    switch (screen) {
    // Nothing is pushed, so this gives the splash screen only while the navigator still shows it;
    // ask for it before the others.
    case Screen::splash:
        break;
    case Screen::signIn:
        navigator->pushAndRemoveUntil(Route::page(new LoginScreen));
        break;
    case Screen::home:
        toHome(navigator);
        break;
    case Screen::homeWithNotice:
        toHome(navigator);
        // The notice is raised from the home page's widget, so home must be on top by now.
        SnackbarComponent::showSnackbar(navigator->topRoute()->widget(),
                                        QStringLiteral("pleaseScan"));
        break;
    case Screen::details:
        toHome(navigator);
        navigator->pushNamed("userDetails", kProduct);
        break;
    case Screen::camera:
        toCamera(desktop);
        break;
    case Screen::cameraWithPhoto:
        capture(toCamera(desktop));
        break;
    case Screen::uploadDialog: {
        IndustrialCameraFileUploadScreen* camera = toCamera(desktop);
        capture(camera);
        // The dialog is given the size of the photograph just taken, so the capture has to come
        // first.
        LoadingUtils::showLoadingDialog(camera,
                                        {.subTitle = QStringLiteral("rotateNintyDeg"),
                                         .photoBytes = camera->capturedImage()->jpeg().size(),
                                         .onBuildContext = {}});
        break;
    }
    case Screen::support:
    case Screen::supportMessages:
        navigator->pushAndRemoveUntil(Route::page(new LoginScreen));
        navigator->pushNamed("support");
        // "Submit" on the empty form shows both fields' messages.
        if (screen == Screen::supportMessages) {
            // The support page must be in place before its button is looked up and clicked.
            QTest::qWait(0);
            QTest::mouseClick(top<SupportScreen>(desktop)->submitButton(), Qt::LeftButton);
        }
        break;
    case Screen::alternateSignIn:
        navigator->pushAndRemoveUntil(Route::page(new LoginPage));
        break;
    case Screen::alternateHome:
        toAlternateHome(navigator);
        break;
    // These three lie on one path: settings, then language, then confirmation. The walk goes on
    // from one to the next and leaves at the one asked for.
    case Screen::settings:
    case Screen::language:
    case Screen::confirmation:
        toAlternateHome(navigator);
        QTest::mouseClick(top<mobile::HomeScreen>(desktop)->settingsButton(), Qt::LeftButton);
        QTest::qWait(0);
        if (screen == Screen::settings)
            break;
        QTest::mouseClick(top<SettingsScreen>(desktop)->languageTile(), Qt::LeftButton);
        // Lets the language page open, since the confirm button is looked up on it next.
        QTest::qWait(0);
        if (screen == Screen::confirmation)
            QTest::mouseClick(top<ChangeQuestionsLanguageScreen>(desktop)->card()->confirmButton(),
                              Qt::LeftButton);
        break;
    case Screen::supplierList:
        toAlternateHome(navigator);
        QTest::mouseClick(top<mobile::HomeScreen>(desktop)->supplierListButton(), Qt::LeftButton);
        break;
    }
    // Lets the last push or click take effect before the top route is read; without it a page
    // opened by a queued event could be missed.
    QTest::qWait(0);
    return navigator->topRoute()->widget();
}
