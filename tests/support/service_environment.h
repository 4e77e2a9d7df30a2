/*
 * Runs the simulator in a temporary directory and wires the program's services to its ports, so
 * that tests exercise the real clients end to end. The constructor prepares what lasts for the
 * whole run: simulator, trusted authority, connectivity channel, translations and configuration.
 * It registers no services, so resetForTest or registerServices must come before client(),
 * repository() and the other accessors. What the clients ask to show lands in shownNotices and
 * signInPagesShown, and what they sent is read back from the simulator's log file.
 */
#pragma once

#include "app_config.h"
#include "core/data/repositories/network_repository.h"
#include "core/network/tls_configuration.h"
#include "core/runtime/engine_binding.h"
#include "core/services/dio_api_services.h"
#include "core/services/dio_client_network.h"
#include "core/services/dio_client_network_bucket.h"
#include "core/services/service_locator.h"
#include "engine/method_channel.h"
#include "simulator.h"
#include "stdout_capture.h"
#include "translations/localization_scope.h"

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

// The simulator on free loopback ports, the services registered against it as the program
// registers them, a connectivity plugin that reports what the test says, and a record of what
// the classification client asked the screens to show.
class ServiceEnvironment {
public:
    ServiceEnvironment() {
        // Comes first because the rest depends on it: the addresses below are made from the ports
        // it really got, and ca.pem is read from its directory.
        simulator.start(dir.path().toStdString(),
                        {.capturePort = 0, .photoWidth = 640, .photoHeight = 480});
        trustedTls = TlsConfiguration::withExtraCaFile(dir.filePath("ca.pem"));
        connectivity = std::make_unique<tavrel::MethodChannel>(EngineBinding::messenger(),
                                                               "tavrel/connectivity");
        // The reply is looked up at each call, so a change made by reportConnectionKinds shows at
        // the next question without a new handler.
        connectivity->setMethodCallHandler(
            [this](const std::string&, const nlohmann::json&,
                   tavrel::MethodChannel::Respond respond) { respond(connectivityReply); });
        scope = std::make_unique<LocalizationScope>(nullptr);
        // Blocks until the translations are loaded, running the event loop meanwhile.
        QCoro::waitFor(scope->initialize(QStringLiteral("en_US")));
        AppConfig::create({.baseUrl = classificationUrl(), .flavor = FlavorEnum::staging});
    }

    ~ServiceEnvironment() {
        // The clients go before the server they talk to. Their screen handlers also hold a pointer
        // to this object, so they must not outlive it.
        serviceLocatorInstance().reset();
        simulator.stop();
    }

    QString classificationUrl() const {
        return QStringLiteral("https://127.0.0.1:%1/").arg(simulator.classificationPort());
    }
    QString uploadUrl() const {
        return QStringLiteral("https://127.0.0.1:%1/").arg(simulator.uploadPort());
    }

    // Registers fresh services, as at start-up, and initialises both clients without a token.
    void registerServices(const QSslConfiguration& tls) {
        ServiceLocator& services = serviceLocatorInstance();
        services.reset();
        // The handler is set on the client as it is registered, so it is in place before the
        // initialisation below. A screenHandler set by the test takes the recorder's place, and
        // then shownNotices and signInPagesShown no longer change.
        services
            .registerSingleton(std::make_unique<DioClientNetwork>(QtFuture::makeReadyFuture(tls)))
            .setScreenHandler(screenHandler.value_or(recordingScreenHandler()));
        services.registerSingleton(std::make_unique<DioClientNetworkBucket>(
            uploadUrl(), QString::fromStdString(simulator.uploadAccessKey()),
            QtFuture::makeReadyFuture(tls)));
        services.registerSingleton(std::make_unique<DioApiServices>());
        services.registerSingleton(std::make_unique<NetworkRepository>(
            QUrl(QStringLiteral("http://127.0.0.1:%1/CaptureImage").arg(simulator.capturePort())),
            QUrl(QStringLiteral("http://127.0.0.1:%1").arg(simulator.supportPort())),
            QUrl(uploadUrl())));
        // The accessors look the clients up in the locator, so this works only after the
        // registrations above. Each wait runs the event loop until its client is ready.
        QCoro::waitFor(client().initializeDioClientNetwork(std::nullopt, classificationUrl()));
        QCoro::waitFor(bucket().initializeBucketDioClientNetwork());
    }

    DioClientNetwork& client() const { return serviceLocatorInstance().get<DioClientNetwork>(); }
    DioClientNetworkBucket& bucket() const {
        return serviceLocatorInstance().get<DioClientNetworkBucket>();
    }
    DioApiServices& apiServices() const { return serviceLocatorInstance().get<DioApiServices>(); }
    NetworkRepository& repository() const {
        return serviceLocatorInstance().get<NetworkRepository>();
    }

    void reportConnectionKinds(const std::vector<std::string>& kinds) {
        // The list becomes a JSON array of strings; no kinds at all gives an empty array, which is
        // also the reply before the first call.
        connectivityReply = tavrel::MethodReply::success(kinds);
    }

    // Every request the simulator received, oldest first.
    std::vector<nlohmann::ordered_json> requestLog() const {
        // The log holds one JSON value per line and is read afresh on each call. A file that can't
        // be opened gives an empty list, while a line that is not JSON throws.
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(dir.filePath("requests.jsonl").toStdString());
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }

    // The headers of the last request the simulator received, names in lower case.
    std::map<std::string, std::string> lastHeaders() const {
        std::map<std::string, std::string> headers;
        const auto log = requestLog();
        if (log.empty())
            return headers;
        // A value that is not a string is kept as its JSON text, so a list of "a" and "b" becomes
        // ["a","b"]. Names that differ only in case share one entry, and the later one wins.
        for (const auto& [name, value] : log.back()["headers"].items())
            headers[QString::fromStdString(name).toLower().toStdString()] =
                value.is_string() ? value.get<std::string>() : value.dump();
        return headers;
    }

    // What every test starts from: no faults, the given connection, fresh clients, nothing
    // shown.
    void resetForTest(const std::vector<std::string>& connectionKinds) {
        simulator.faults().reset();
        reportConnectionKinds(connectionKinds);
        // Registering comes before the records are cleared, so anything shown while the clients
        // start does not count towards the test.
        registerServices(trustedTls);
        shownNotices.clear();
        signInPagesShown = 0;
    }

    // The last notice the client asked for, if any.
    QString lastNotice() const { return shownNotices.isEmpty() ? QString() : shownNotices.last(); }

    // Declared first and so destroyed last: the simulator and the channel are gone before the
    // directory is removed.
    QTemporaryDir dir;
    Simulator simulator;
    QSslConfiguration trustedTls;
    tavrel::MethodReply connectivityReply = tavrel::MethodReply::success(nlohmann::json::array());
    std::unique_ptr<tavrel::MethodChannel> connectivity;
    std::unique_ptr<LocalizationScope> scope;
    // The screens the clients registered from now on show; empty: recorded below.
    std::optional<ClientScreenHandler> screenHandler;
    QStringList shownNotices;
    int signInPagesShown = 0;

private:
    ClientScreenHandler recordingScreenHandler() {
        // Both functions write to this object's members, so they are valid only as long as it
        // lives.
        return {.showNotice = [this](const QString& key) { shownNotices.append(key); },
                .showSignInPage = [this] { ++signInPagesShown; }};
    }
};
