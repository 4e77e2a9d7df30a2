/*
 * Shows the program name, logo and progress indicator, and at the first show starts the coroutine
 * that leads to the sign-in screen. That coroutine waits for the display time, then reads the
 * stored login data and prepares the client one after the other, so the splash stays up for the
 * delay plus the time these steps take. An exception in a step is reported and does not stop the
 * sequence.
 */
#include "views/mobile/Screen/splash_screen.h"

#include "core/constants/font_styles_constants.h"
#include "core/runtime/async_task.h"
#include "core/runtime/engine_binding.h"
#include "core/runtime/error_hooks.h"
#include "core/runtime/precached_images.h"
#include "core/util/component/progress_indicator.h"
#include "core/util/component/text_component.h"
#include "core/util/navigator.h"
#include "platform/provider_scope.h"
#include "provider/common_provider.h"
#include "provider/splash_provider.h"
#include "views/desktop/login_screen.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kLogoSize = 150;
constexpr QSize kLogoBox(kLogoSize, kLogoSize);

const QString kLogoAsset = QStringLiteral("assets/icon.png");

// The logo in device pixels of the sharpest screen, so it is drawn unscaled at every scale
// up to the asset's own size (twice the box).
QSize logoPixels() {
    // At a ratio of 2 this is 300 by 300, at 1.25 it is 188 by 188. The constructor and
    // precacheLogo() both use it, so they ask for the same size.
    return kLogoBox * qApp->devicePixelRatio();
}

// A failed step is recorded; the splash still ends on the sign-in screen.
template <typename Step> QCoro::Task<> recordingFailure(Step step) {
    try {
        // The step is called inside the try, so a throw before its first wait is caught too. Being
        // a by-value parameter, the lambda and its captures live in this coroutine's frame until
        // the step ends.
        co_await step();
    } catch (...) {
        ErrorHooks::reportUncaughtError(ErrorHooks::describe(std::current_exception()));
    }
}

} // namespace

SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SplashScreen"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(24);
    layout->addStretch(1);
    layout->addWidget(new TextComponent(QStringLiteral("app_name"), Qt::AlignHCenter,
                                        FontStylesConstants::muliHeadingOne()),
                      0, Qt::AlignHCenter);
    auto* logo = new QLabel;
    logo->setAccessibleName(QStringLiteral("logo"));
    logo->setFixedSize(kLogoSize, kLogoSize);
    logo->setAlignment(Qt::AlignCenter);
    QPixmap picture = QPixmap::fromImage(
        PrecachedImages::fitted(EngineBinding::assetPath(kLogoAsset), logoPixels()));
    // Makes 300 device pixels count as 150 logical ones at a ratio of 2; without it the picture
    // would be too large for the label and be cut.
    picture.setDevicePixelRatio(qApp->devicePixelRatio());
    logo->setPixmap(picture);
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addWidget(new ProgressIndicator, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void SplashScreen::precacheLogo(const QString& assetsPath) {
    PrecachedImages::precache(QDir(assetsPath).filePath(kLogoAsset), logoPixels());
}

void SplashScreen::initState() {
    ProviderScope* scope = ProviderScope::of(this);
    _commonProvider = &scope->read<CommonProvider>();
    scope->read<SplashProvider>();
    startTask(checkLoginStatus());
}

void SplashScreen::showEvent(QShowEvent* event) {
    // The state holders are read once the screen is in the navigator, before any input.
    if (!_commonProvider)
        initState();
    QWidget::showEvent(event);
}

QCoro::Task<> SplashScreen::checkLoginStatus() {
    QPointer<SplashScreen> self(this);
    CommonProvider* common = _commonProvider;
    const bool shownLongEnough = co_await waitFor(kDisplayTime, this);
    // Ends the start-up without navigating when the wait reports false or the splash was deleted
    // meanwhile.
    if (!shownLongEnough || !self)
        co_return;
    // If the first read throws, the second is skipped, but the client is still prepared below. The
    // lambda captures the provider, not this, as the splash may go during a wait.
    co_await recordingFailure([common]() -> QCoro::Task<> {
        co_await common->getStatusUserLogin();
        co_await common->getUserLoginObjPrefs();
    });
    co_await recordingFailure([common] { return common->initDioClientProvider(); });
    if (!self)
        co_return;
    Navigator::of(this)->pushAndRemoveUntil(Route::page(new LoginScreen));
}
