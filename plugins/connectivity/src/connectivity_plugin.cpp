/*
 * Connects the connectivity channel to the platform query: a "check" call collects the kinds of
 * the active interfaces, turns them into names and replies with the list. The query runs afresh on
 * each call and nothing is cached between calls.
 */
#include "connectivity/connectivity_plugin.h"

#include "connection_kind.h"
#include "current_connection_kinds.h"

#include "engine/method_channel.h"
#include "engine/plugin_lifetime.h"

#include <exception>
#include <memory>

namespace {

// Answers "check" on "tavrel/connectivity" with the machine's current connection kinds.
class ConnectivityPlugin {
public:
    explicit ConnectivityPlugin(TavrelMessengerRef messenger)
        : m_channel(messenger, "tavrel/connectivity") {
        // The handler captures nothing, because the answer depends only on the system's state at
        // the time of the call.
        m_channel.setMethodCallHandler([](const std::string& method, const nlohmann::json&,
                                          const tavrel::MethodChannel::Respond& respond) {
            if (method != "check") {
                respond(tavrel::MethodReply::failure("unimplemented", "unknown method: " + method));
                return;
            }
            // A query that fails is answered with "unavailable", which keeps it apart from the
            // successful reply ["none"] of a machine without connections.
            try {
                respond(
                    tavrel::MethodReply::success(connectionKindNames(currentConnectionKinds())));
            } catch (const std::exception& error) {
                respond(tavrel::MethodReply::failure("unavailable", error.what()));
            }
        });
    }

private:
    tavrel::MethodChannel m_channel;
};

} // namespace

void ConnectivityPluginRegisterWithRegistrar(TavrelPluginRegistrarRef registrar) {
    tavrel::keepUntilProcessEnds(
        std::make_unique<ConnectivityPlugin>(TavrelPluginRegistrarGetMessenger(registrar)));
}
