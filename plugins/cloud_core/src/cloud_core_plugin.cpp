#include "cloud_core/cloud_core_plugin.h"

#include "crash_report_store.h"
#include "engine/method_channel.h"
#include "engine/plugin_lifetime.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr std::size_t kKeptReports = 50;

// The application's cloud core: its project settings and the crash reports kept for it.
class CloudCorePlugin {
public:
    explicit CloudCorePlugin(TavrelMessengerRef messenger)
        : m_channel(messenger, "tavrel/cloud_core") {
        // The handler captures this, so the plugin must stay at one address for as long as the
        // channel can call it; registration therefore puts it on the heap and keeps it there.
        m_channel.setMethodCallHandler([this](const std::string& method, const nlohmann::json& args,
                                              const tavrel::MethodChannel::Respond& respond) {
            respond(handle(method, args));
        });
    }

private:
    tavrel::MethodReply handle(const std::string& method, const nlohmann::json& args) {
        if (method == "initializeApp")
            return initializeApp(args);
        if (method == "recordError")
            return recordError(args);
        return tavrel::MethodReply::failure("not_implemented", "unknown method " + method);
    }

    tavrel::MethodReply initializeApp(const nlohmann::json& args) {
        static const char* const required[] = {"apiKey",       "appId",      "messagingSenderId",
                                               "projectId",    "authDomain", "storageBucket",
                                               "measurementId"};
        // A missing "options" becomes an empty object, so the loop below rejects it at the first
        // key with "missing option apiKey".
        const auto options = args.value("options", nlohmann::json::object());
        // Every key must hold a non-empty string, although only projectId is kept afterwards.
        for (const char* key : required) {
            if (!options.contains(key) || !options[key].is_string() ||
                options[key].get<std::string>().empty())
                return tavrel::MethodReply::failure("invalid_options",
                                                    std::string("missing option ") + key);
        }
        const std::string folder = args.value("reportsDir", "");
        if (folder.empty())
            return tavrel::MethodReply::failure("invalid_options", "missing reportsDir");
        // State changes only after all the checks have passed, so a rejected call leaves an
        // earlier setup as it was. A repeated successful call replaces both the id and the store.
        m_projectId = options["projectId"].get<std::string>();
        m_store.emplace(folder, kKeptReports);
        return tavrel::MethodReply::success(true);
    }

    tavrel::MethodReply recordError(const nlohmann::json& args) {
        nlohmann::ordered_json report;
        report["fatal"] = args.value("fatal", false);
        report["reason"] = args.value("reason", "");
        report["stack"] = args.value("stack", "");
        report["project"] = m_projectId;
        // Shown on the console as the toolkit would show it.
        std::fprintf(stderr, "%s error recorded: %s\n%s\n",
                     report["fatal"].get<bool>() ? "Fatal" : "Non-fatal",
                     report["reason"].get<std::string>().c_str(),
                     report["stack"].get<std::string>().c_str());
        std::fflush(stderr);
        if (!m_store)
            return tavrel::MethodReply::failure("not_initialized",
                                                "the cloud core has not been initialized");
        try {
            return tavrel::MethodReply::success(m_store->store(report).string());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "The crash report was not written: %s\n", error.what());
            std::fflush(stderr);
            return tavrel::MethodReply::failure("io_error", error.what());
        }
    }

    tavrel::MethodChannel m_channel;
    std::string m_projectId;
    std::optional<CrashReportStore> m_store;
};

} // namespace

void CloudCorePluginRegisterWithRegistrar(TavrelPluginRegistrarRef registrar) {
    tavrel::keepUntilProcessEnds(
        std::make_unique<CloudCorePlugin>(TavrelPluginRegistrarGetMessenger(registrar)));
}
