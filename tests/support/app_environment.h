#pragma once

#include "app_config.h"
#include "core/runtime/engine_binding.h"
#include "core/services/dio_client_network.h"
#include "core/services/dio_client_network_bucket.h"
#include "core/services/service_locator.h"
#include "core/services/shared_preferences_service.h"
#include "core/wrapper/user_res_wrapper.h"
#include "engine/method_channel.h"
#include "main.h"
#include "platform/desktop_screen.h"
#include "simulator_fixture.h"
#include "startup/configuration.h"
#include "translations/localization_scope.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

// The program's five services registered as at start-up against a simulator in process, the
// preferences in a temporary folder, a connectivity plugin that reports a wired connection,
// and the locale the test chooses. Screens run inside a DesktopScreen, as in the program.
class AppEnvironment {
public:
    explicit AppEnvironment(const QString& locale = QStringLiteral("de_DE")) {
        sim.start();
        const QString ini = QString::fromStdString((sim.dir() / "app.ini").string());
        config = Configuration::load({"--config", ini}, {});
        config.storageDir = m_storage.path();
        scope = std::make_unique<LocalizationScope>(
            std::make_unique<PreferencesStore>(config.preferencesFile()));
        QCoro::waitFor(scope->initialize(locale));
        app::setupDependencies(config);
        AppConfig::create({.baseUrl = config.classificationBaseUrl, .flavor = FlavorEnum::staging});
        m_connectivity = std::make_unique<tavrel::MethodChannel>(EngineBinding::messenger(),
                                                                 "tavrel/connectivity");
        m_connectivity->setMethodCallHandler([](const std::string&, const nlohmann::json&,
                                                const tavrel::MethodChannel::Respond& respond) {
            respond(tavrel::MethodReply::success(std::vector<std::string>{"ethernet"}));
        });
    }

    ~AppEnvironment() { serviceLocatorInstance().reset(); }

    // What every test starts from: no faults, nothing stored, no unfinished series, both
    // clients without a token, no requests seen.
    void reset() {
        m_requestsBefore = sim.requestLog().size();
        QFile::remove(config.unfinishedSeriesFile());
        sim.simulator.faults().reset();
        QCoro::waitFor(preferences().clearAllPrefs());
        QCoro::waitFor(
            client().initializeDioClientNetwork(std::nullopt, config.classificationBaseUrl));
        QCoro::waitFor(serviceLocatorInstance()
                           .get<DioClientNetworkBucket>()
                           .initializeBucketDioClientNetwork());
    }

    // Signs |name| in at the simulator and leaves things as the sign-in screen does: the user
    // stored, both clients with the user's session token.
    UserResWrapper signIn(const std::string& name, const std::string& password) {
        const auto result = sim.signIn(name, password);
        const auto answer = nlohmann::ordered_json::parse(result->body);
        const UserResWrapper user = UserResWrapper::fromJson(answer["data"]);
        QCoro::waitFor(preferences().setJsonObjectInPrefs(user.toJson()));
        useToken(QString::fromStdString(user.token));
        return user;
    }

    void useToken(const QString& token) {
        QCoro::waitFor(client().initializeDioClientNetwork(token, config.classificationBaseUrl));
        QCoro::waitFor(serviceLocatorInstance()
                           .get<DioClientNetworkBucket>()
                           .initializeBucketDioClientNetwork());
    }

    // The requests the simulator received on |path| ("/app/image_check_desktop") since the
    // last reset, oldest first.
    std::vector<nlohmann::ordered_json> requests(const std::string& path) const {
        const auto log = sim.requestLog();
        std::vector<nlohmann::ordered_json> found;
        for (size_t i = m_requestsBefore; i < log.size(); ++i)
            if (log[i]["path"] == path)
                found.push_back(log[i]);
        return found;
    }

    // A fault that answers the next request with |status| and, when given, |body| instead of
    // the normal answer.
    static Fault answer(int status, std::optional<std::string> body = std::nullopt,
                        const std::string& contentType = "application/json") {
        Fault fault;
        fault.status = status;
        fault.body = std::move(body);
        fault.contentType = contentType;
        return fault;
    }

    static SharedPreferencesService& preferences() {
        return serviceLocatorInstance().get<SharedPreferencesService>();
    }
    static DioClientNetwork& client() { return serviceLocatorInstance().get<DioClientNetwork>(); }

    SimulatorFixture sim;
    Configuration config;
    std::unique_ptr<LocalizationScope> scope;

private:
    QTemporaryDir m_storage;
    size_t m_requestsBefore = 0;
    std::unique_ptr<tavrel::MethodChannel> m_connectivity;
};
