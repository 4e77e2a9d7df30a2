#include "core/util/network_util.h"

#include "core/runtime/method_call.h"

#include <algorithm>
#include <stdexcept>

QCoro::Task<bool> NetworkUtil::checkConnectivity() {
    const tavrel::MethodReply reply = co_await invokeMethod(
        QStringLiteral("tavrel/connectivity"), QStringLiteral("check"), nlohmann::json());
    if (!reply.ok)
        throw std::runtime_error("connectivity check failed: " + reply.errorCode);
    if (!reply.result.is_array())
        throw std::runtime_error("connectivity check answered no list");
    // A wired or VPN-only machine is as connected as one on wifi; only "none" everywhere
    // means no connection.
    const auto& kinds = reply.result;
    co_return kinds.empty() || std::any_of(kinds.begin(), kinds.end(), [](const auto& kind) {
        return !(kind.is_string() && kind.template get<std::string>() == "none");
    });
}
