#include "main.h"

#include "app_config.h"
#include "core/capture/photo_series.h"
#include "core/data/repositories/network_repository.h"
#include "core/network/http_failure_log.h"
#include "core/network/tls_configuration.h"
#include "core/runtime/async_task.h"
#include "core/runtime/cloud_core.h"
#include "core/runtime/engine_binding.h"
#include "core/runtime/error_hooks.h"
#include "core/services/dio_api_services.h"
#include "core/services/dio_client_network.h"
#include "core/services/dio_client_network_bucket.h"
#include "core/services/service_locator.h"
#include "core/services/shared_preferences_service.h"
#include "core/storage/preferences_store.h"
#include "platform/client_screens.h"
#include "platform/my_app_desktop.h"
#include "startup/package_info.h"
#include "startup/test_credentials.h"
#include "translations/localization_scope.h"

#include "engine/app_entry.h"

#include <QDir>
#include <QFile>
#include <QVBoxLayout>

namespace app {

namespace {

void recordFatal(const QString& description) {
    startTask(CloudCore::recordFatalError(description));
}

void showUserInterface(QWidget* root, LocalizationScope* scope) {
    scope->setParent(root);
    auto* layout = root->layout() ? root->layout() : new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MyAppDesktop([root] { TavrelAppEndRun(root); }));
}

} // namespace

void prepareStorage(const QString& dir) {
    QDir().mkpath(dir);
    QFile::setPermissions(dir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void setupDependencies(const Configuration& configuration, QFuture<void> firstFrame) {
    ServiceLocator& services = serviceLocatorInstance();
    HttpFailureLog::setServices(configuration.services());
    // Every peer is verified: against the system's roots and the configured extra CA. The
    // roots are read once the first frame is drawn; the clients need them at the earliest
    // when the splash ends.
    const QFuture<QSslConfiguration> tls =
        TlsConfiguration::loadWithExtraCaFile(configuration.extraCaFile, std::move(firstFrame));
    services.registerSingleton(std::make_unique<DioClientNetwork>(tls))
        .setScreenHandler(desktopClientScreens());
    services.registerSingleton(std::make_unique<DioClientNetworkBucket>(
        configuration.uploadBaseUrl, configuration.uploadAccessKey, tls));
    services.registerSingleton(std::make_unique<DioApiServices>());
    services.registerSingleton(
        std::make_unique<SharedPreferencesService>(configuration.preferencesFile()));
    services.registerSingleton(std::make_unique<PhotoSeries>(
        UnfinishedSeriesRecord(configuration.unfinishedSeriesFile())));
    services.registerSingleton(std::make_unique<NetworkRepository>(
        QUrl(configuration.captureUrl), QUrl(configuration.supportBaseUrl),
        QUrl(configuration.uploadBaseUrl)));
}

QCoro::Task<> main(StartupContext context) {
    // 1. The binding to the engine; the host registers its plugins before the first
    //    turn of the event loop, so the steps below wait for it.
    EngineBinding::ensureInitialized(context.messenger, context.assetsPath);
    co_await waitFor(std::chrono::milliseconds(0));

    // 2. The cloud core with the project settings.
    const Configuration& configuration = context.configuration;
    prepareStorage(configuration.storageDir);
    co_await CloudCore::initializeApp(configuration.cloud, configuration.crashReportsDir());

    // 3. and 4. Errors nobody handled are recorded as fatal, and the program goes on.
    ErrorHooks::setFrameworkErrorHandler(recordFatal);
    ErrorHooks::setUncaughtErrorHandler(recordFatal);
    if (context.engine)
        TavrelEngineSetUncaughtErrorHandler(
            context.engine,
            [](const char* description, void*) {
                ErrorHooks::reportUncaughtError(QString::fromUtf8(description));
            },
            nullptr);

    // 5. The locale saved by an earlier run, else the system's.
    auto* scope =
        new LocalizationScope(std::make_unique<PreferencesStore>(configuration.preferencesFile()));
    co_await scope->initialize(context.systemLocale);

    // 6. Read once; the alternate sign-in page reads it again when it needs it.
    PackageInfo::fromPlatform();

    // 7. A desktop window has no orientation to request; the rest runs on the next turn
    //    of the event loop, after main has returned.
    QPointer<QWidget> root = context.rootWidget;
    startTask([](QPointer<QWidget> root, LocalizationScope* scope, Configuration configuration,
                 TavrelEngineRef engine) -> QCoro::Task<> {
        co_await waitFor(std::chrono::milliseconds(0));
        setupDependencies(configuration, EngineBinding::nextFrame(engine));
        TestCredentials::configure({configuration.testUsername, configuration.testPassword});
        AppConfig::create(
            {.baseUrl = configuration.classificationBaseUrl, .flavor = FlavorEnum::production});
        // Text is laid out only once the bundled fonts are known.
        if (engine)
            TavrelEngineWaitForFonts(engine);
        if (root)
            showUserInterface(root, scope);
    }(root, scope, configuration, context.engine));
}

} // namespace app
