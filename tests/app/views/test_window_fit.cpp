#include "app_environment.h"
#include "core/constants/component_size.h"
#include "core/util/component/button_component.h"
#include "core/util/component/loading_dialog.h"
#include "core/util/component/notice_area.h"
#include "core/util/component/snackbar_component.h"
#include "core/util/component/text_component.h"
#include "core/util/loading_utils.h"
#include "core/util/navigator.h"
#include "core/wrapper/img_check_response_wrapper.h"
#include "desktop_probe.h"
#include "platform/my_app_desktop.h"
#include "test_support.h"
#include "views/desktop/capture_tile.h"
#include "views/desktop/home_screen.h"
#include "views/desktop/industrial_camera_file_upload_screen.h"
#include "views/desktop/login_screen.h"
#include "views/mobile/Screen/change_questions_language_screen.h"
#include "views/mobile/Screen/home_screen.h"
#include "views/mobile/Screen/login_page.h"
#include "views/mobile/Screen/rounded_card.h"
#include "views/mobile/Screen/settings_screen.h"
#include "views/mobile/Screen/settings_tile.h"
#include "views/mobile/Screen/splash_screen.h"
#include "views/mobile/Screen/supplier_list_screen.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

enum class Screen {
    splash,
    signIn,
    home,
    homeWithNotice,
    details,
    camera,
    cameraWithPhoto,
    uploadDialog,
    support,
    alternateSignIn,
    alternateHome,
    settings,
    language,
    confirmation,
    supplierList
};

QString nameOf(Screen screen) {
    static const QStringList names{"splash",   "sign-in",      "home",         "home notice",
                                   "details",  "camera",       "camera photo", "upload dialog",
                                   "support",  "alt sign-in",  "alt home",     "settings",
                                   "language", "confirmation", "supplier list"};
    return names[static_cast<int>(screen)];
}

QRect placeIn(QWidget* window, QWidget* widget) {
    return {widget->mapTo(window, QPoint(0, 0)), widget->size()};
}

QString describe(QWidget* widget) {
    QString name = widget->accessibleName();
    if (auto* text = qobject_cast<TextComponent*>(widget))
        name = text->displayedText();
    return QStringLiteral("%1 \"%2\"").arg(widget->metaObject()->className(), name);
}

// What is wrong with |widget| as shown in |window|: outside it, partly hidden by its parents,
// or a text cut.
QStringList faultsOf(QWidget* window, QWidget* widget) {
    QStringList faults;
    const QRect place = placeIn(window, widget);
    if (!window->rect().contains(place))
        faults << QStringLiteral("outside the window at (%1, %2) %3 x %4")
                      .arg(place.x())
                      .arg(place.y())
                      .arg(place.width())
                      .arg(place.height());
    for (QWidget* parent = widget->parentWidget(); parent && parent != window;
         parent = parent->parentWidget())
        if (!placeIn(window, parent).contains(place)) {
            faults << QStringLiteral("partly outside %1").arg(parent->metaObject()->className());
            break;
        }
    if (auto* text = qobject_cast<TextComponent*>(widget)) {
        const QStringList lines = text->linesForWidth(text->width());
        if (lines.join(' ').simplified() != text->displayedText().simplified())
            faults << QStringLiteral("cut to \"%1\"").arg(lines.join('|'));
        if (text->heightForWidth(text->width()) > text->height())
            faults << QStringLiteral("%1 lines in %2 px").arg(lines.size()).arg(text->height());
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                             : label->minimumSizeHint().height();
        if (!label->wordWrap() && label->sizeHint().width() > label->width())
            faults << QStringLiteral("%1 px wide in %2")
                          .arg(label->sizeHint().width())
                          .arg(label->width());
        if (needed > label->height())
            faults << QStringLiteral("%1 px high in %2").arg(needed).arg(label->height());
    }
    return faults;
}

bool isCheckedKind(QWidget* widget) {
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<TextComponent*>(widget) ||
           qobject_cast<QLabel*>(widget) || qobject_cast<QLineEdit*>(widget) ||
           qobject_cast<QPlainTextEdit*>(widget);
}

} // namespace

Q_DECLARE_METATYPE(Screen)

class TestWindowFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env.reset(); }

    // As in the program: the engine's view holds the outer shell in its layout, so the view
    // (on Linux the window itself) cannot be made smaller than the screens need.
    void windowCannotBeMadeSmallerThanItsScreensNeed() {
        QWidget view;
        auto* layout = new QVBoxLayout(&view);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new MyAppDesktop);
        view.resize(1280, 720);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.minimumSize(), ComponentSize::kMinimumWindowSize);
        view.resize(640, 480);
        QCOMPARE(view.size(), ComponentSize::kMinimumWindowSize);
        view.resize(1100, 480);
        QCOMPARE(view.size(), QSize(1100, ComponentSize::kMinimumWindowSize.height()));
    }

    void everyScreenShowsItsContentWhole_data() {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("locale");
        const QList<std::pair<QString, QSize>> sizes{{"minimum", ComponentSize::kMinimumWindowSize},
                                                     {"1280x720", {1280, 720}},
                                                     {"1920x1080", {1920, 1080}}};
        for (const char* locale : {"de_DE", "ro_RO", "en_US"})
            for (const auto& [sizeName, size] : sizes)
                for (int screen = 0; screen <= static_cast<int>(Screen::supplierList); ++screen)
                    QTest::addRow("%s %s %s", locale, qPrintable(sizeName),
                                  qPrintable(nameOf(Screen(screen))))
                        << Screen(screen) << size << QString::fromLatin1(locale);
    }

    void everyScreenShowsItsContentWhole() {
        QFETCH(Screen, screen);
        QFETCH(QSize, window);
        QFETCH(QString, locale);
        QCoro::waitFor(m_env.scope->setLocale(AppLocale::parse(locale)));
        DesktopScreen desktop;
        desktop.resize(window);
        desktop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&desktop));
        open(desktop, screen);
        QCOMPARE(desktop.size(), window);
        QTest::qWait(0);

        if (const QString folder = qEnvironmentVariable("TAVREL_SCREENSHOTS"); !folder.isEmpty())
            desktop.grab().save(QDir(folder).filePath(QStringLiteral("%1-%2x%3-%4.png")
                                                          .arg(locale)
                                                          .arg(window.width())
                                                          .arg(window.height())
                                                          .arg(nameOf(screen).replace(' ', '_'))));
        QStringList faults;
        for (QScrollBar* bar : desktop.findChildren<QScrollBar*>())
            if (bar->isVisibleTo(&desktop) && bar->maximum() > 0)
                faults << QStringLiteral("a scroll bar of %1").arg(bar->maximum());
        QWidget* shown = desktop.navigator()->topRoute()->widget();
        QList<QWidget*> checked = shown->findChildren<QWidget*>();
        checked += desktop.noticeArea()->findChildren<QWidget*>();
        for (QWidget* widget : checked) {
            if (!isCheckedKind(widget) || !widget->isVisibleTo(&desktop))
                continue;
            for (const QString& fault : faultsOf(&desktop, widget))
                faults << describe(widget) + ": " + fault;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

private:
    void open(DesktopScreen& desktop, Screen screen) {
        Navigator* navigator = desktop.navigator();
        const auto toAlternateHome = [&] {
            navigator->pushAndRemoveUntil(Route::page(new LoginPage));
            navigator->push(Route::page(new mobile::HomeScreen));
            QTest::qWait(0);
        };
        const auto toCamera = [&] {
            navigator->pushAndRemoveUntil(navigator->routeNamed("Home", QStringLiteral("17")));
            navigator->pushNamed("userDetails", ImgCheckResponseWrapper{"No", "4006381333931",
                                                                        "Nordwerk", "L-4711"});
            navigator->pushNamed("indusrtialCamera",
                                 SingleFileUploadArgs::copyWith("L-4711", 4, "17"));
            QTest::qWait(0);
            return top<IndustrialCameraFileUploadScreen>(desktop);
        };
        switch (screen) {
        case Screen::splash:
            break;
        case Screen::signIn:
            navigator->pushAndRemoveUntil(Route::page(new LoginScreen));
            break;
        case Screen::home:
        case Screen::homeWithNotice:
            navigator->pushAndRemoveUntil(navigator->routeNamed("Home", QStringLiteral("17")));
            if (screen == Screen::homeWithNotice) {
                QTest::qWait(0);
                SnackbarComponent::showSnackbar(navigator->topRoute()->widget(),
                                                QStringLiteral("pleaseScan"));
            }
            break;
        case Screen::details:
            navigator->pushAndRemoveUntil(navigator->routeNamed("Home", QStringLiteral("17")));
            navigator->pushNamed("userDetails", ImgCheckResponseWrapper{"No", "4006381333931",
                                                                        "Nordwerk", "L-4711"});
            break;
        case Screen::camera:
            toCamera();
            break;
        case Screen::cameraWithPhoto:
        case Screen::uploadDialog: {
            IndustrialCameraFileUploadScreen* camera = toCamera();
            QTest::mouseClick(camera->captureTile(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(camera->capturedImage(), 20000);
            if (screen == Screen::uploadDialog)
                LoadingUtils::showLoadingDialog(
                    camera, {.subTitle = QStringLiteral("rotateNintyDeg"), .onBuildContext = {}});
            break;
        }
        case Screen::support:
            navigator->pushAndRemoveUntil(Route::page(new LoginScreen));
            navigator->pushNamed("support");
            break;
        case Screen::alternateSignIn:
            navigator->pushAndRemoveUntil(Route::page(new LoginPage));
            break;
        case Screen::alternateHome:
            toAlternateHome();
            break;
        case Screen::settings:
        case Screen::language:
        case Screen::confirmation:
            toAlternateHome();
            QTest::mouseClick(top<mobile::HomeScreen>(desktop)->settingsButton(), Qt::LeftButton);
            QTest::qWait(0);
            if (screen == Screen::settings)
                break;
            QTest::mouseClick(top<SettingsScreen>(desktop)->languageTile(), Qt::LeftButton);
            QTest::qWait(0);
            if (screen == Screen::confirmation)
                QTest::mouseClick(
                    top<ChangeQuestionsLanguageScreen>(desktop)->card()->confirmButton(),
                    Qt::LeftButton);
            break;
        case Screen::supplierList:
            toAlternateHome();
            QTest::mouseClick(top<mobile::HomeScreen>(desktop)->supplierListButton(),
                              Qt::LeftButton);
            break;
        }
        QTest::qWait(0);
    }

    AppEnvironment m_env;
};

TAVREL_TEST_MAIN(TestWindowFit)
#include "test_window_fit.moc"
