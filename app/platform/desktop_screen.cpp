/*
 * Builds the inner shell and keeps its minimum size within what the host can show. The constructor
 * registers recipes for the state holders, connects the navigator to the global navigation service
 * and only then opens the first page, so that page finds everything in place. After that the
 * screen is driven by events: being shown makes it watch its window, a change of the window's
 * largest-size property recomputes the minimum, and a resize is passed on to the navigator. The
 * recipes take their services from the service locator, which must be filled before a holder is
 * first looked up.
 */
#include "platform/desktop_screen.h"

#include "core/capture/photo_series.h"
#include "core/constants/app_colors.h"
#include "core/constants/component_size.h"
#include "core/data/repositories/network_repository.h"
#include "core/input/caret_blink_timeout.h"
#include "core/input/scanner_burst_filter.h"
#include "core/input/single_action_key_filter.h"
#include "core/services/dio_api_services.h"
#include "core/services/dio_client_network.h"
#include "core/services/dio_client_network_bucket.h"
#include "core/services/service_locator.h"
#include "core/services/shared_preferences_service.h"
#include "core/ui/route/route_generator.h"
#include "core/util/component/notice_area.h"
#include "core/util/navigation_util.h"
#include "platform/provider_scope.h"
#include "provider/common_provider.h"
#include "provider/get_camera_provider.h"
#include "provider/home_provider.h"
#include "provider/login_provider.h"
#include "provider/splash_provider.h"
#include "provider/support_provider.h"
#include "provider/user_details_provider.h"
#include "views/mobile/Screen/login_page.h"

#include "engine/app_entry.h"

#include <QEvent>
#include <QLayout>

namespace {

// Only stores the builders. Each service lookup inside them runs when a screen first reads that
// holder, so registering here builds nothing.
void addStateHolders(ProviderScope& scope) {
    ServiceLocator& services = serviceLocatorInstance();
    scope.add<SplashProvider>([] { return new SplashProvider; });
    scope.add<LoginProvider>([&services] {
        return new LoginProvider(
            services.get<DioClientNetwork>(), services.get<DioClientNetworkBucket>(),
            services.get<SharedPreferencesService>(), services.get<DioApiServices>());
    });
    scope.add<GetCameraProvider>([&services] {
        return new GetCameraProvider(services.get<NetworkRepository>(),
                                     services.get<PhotoSeries>());
    });
    scope.add<CommonProvider>([&services] {
        return new CommonProvider(services.get<DioClientNetwork>(),
                                  services.get<DioClientNetworkBucket>(),
                                  services.get<SharedPreferencesService>());
    });
    scope.add<HomeProvider>([&services] {
        return new HomeProvider(services.get<NetworkRepository>(),
                                services.get<PhotoSeries>().record());
    });
    scope.add<SupportProvider>(
        [&services] { return new SupportProvider(services.get<NetworkRepository>()); });
    scope.add<UserDetailsProvider>([] { return new UserDetailsProvider; });
}

} // namespace

// The three children share this widget as parent, which also deletes them. The notice area is
// created after the navigator and so is stacked above it.
DesktopScreen::DesktopScreen(QWidget* parent)
    : QWidget(parent), m_providers(new ProviderScope(this)), m_navigator(new Navigator(this)),
      m_noticeArea(new NoticeArea(this)) {
    setObjectName(QStringLiteral("DesktopScreen"));
    QPalette theme = palette();
    theme.setColor(QPalette::Window, AppColors::white);
    theme.setColor(QPalette::Base, AppColors::white);
    // Replaces, for this screen and its children, the deep purple highlight that MyAppDesktop sets
    // on the shell around it.
    theme.setColor(QPalette::Highlight, AppColors::blue);
    theme.setColor(QPalette::Button, AppColors::white);
    theme.setColor(QPalette::ButtonText, AppColors::blue);
    setPalette(theme);
    // A plain child widget does not paint its palette's window colour unless this is set.
    setAutoFillBackground(true);
    // The window that holds the screen cannot be made smaller than this (see
    // followLargestSize).
    setMinimumSize(ComponentSize::kMinimumWindowSize);

    // Input is followed for the whole application, dialogs and notices included.
    ScannerBurstFilter::installFor(this);
    SingleActionKeyFilter::installFor(this);
    CaretBlinkTimeout::installFor(this);

    addStateHolders(*m_providers);
    // The generator, the navigator key and the sign-in factory are all set before the first push,
    // because the splash and whatever follows it may navigate at once.
    m_navigator->setRouteGenerator(onGenerateRoutes);
    navigationService().navigatorKey.attach(m_navigator);
    navigationService().makeSignInPage = [] { return new LoginPage; };
    m_navigator->pushNamed(QStringLiteral("splash"));
}

void DesktopScreen::showEvent(QShowEvent* event) {
    // The view that holds the screen is known once it is shown in it.
    window()->removeEventFilter(this);
    // Runs on every show, and removing the filter first keeps a single registration however often
    // the screen is hidden and shown.
    window()->installEventFilter(this);
    // The property may have been set before the filter was installed, in which case no change
    // event would arrive for it.
    followLargestSize();
    QWidget::showEvent(event);
}

bool DesktopScreen::eventFilter(QObject* watched, QEvent* event) {
    // Comparing with the current window ignores events from one the screen has since left. The
    // event is only observed here and still goes on to its receiver.
    if (watched == window() && event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() ==
            TAVREL_VIEW_LARGEST_SIZE_PROPERTY)
        followLargestSize();
    return QWidget::eventFilter(watched, event);
}

void DesktopScreen::followLargestSize() {
    // An invalid variant means the host has set no limit, so the full minimum applies. Otherwise
    // each dimension is capped separately: a minimum of 800x600 with a largest size of 1000x500
    // would give 800x500.
    const QVariant largest = window()->property(TAVREL_VIEW_LARGEST_SIZE_PROPERTY);
    // Where even the minimum does not fit the screen, the pages scroll instead.
    setMinimumSize(largest.isValid() ? ComponentSize::kMinimumWindowSize.boundedTo(largest.toSize())
                                     : ComponentSize::kMinimumWindowSize);
    // The shells between here and the view keep their sizes from before; and at once, not on
    // the next turn: the host sizes the view right after telling it.
    for (QWidget* shell = parentWidget(); shell && !shell->isWindow();
         shell = shell->parentWidget())
        shell->updateGeometry();
    if (QLayout* layout = window()->layout())
        layout->activate();
}

void DesktopScreen::resizeEvent(QResizeEvent* event) {
    // No layout manages the navigator, so it has to be given the full area by hand on each resize.
    m_navigator->setGeometry(rect());
    QWidget::resizeEvent(event);
}
