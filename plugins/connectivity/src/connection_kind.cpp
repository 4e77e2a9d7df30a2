/*
 * Turns a list of kinds, possibly with repeats, into the names sent to the caller. It walks the
 * fixed table and not the input, which both orders the names and removes duplicates: wifi, vpn,
 * wifi gives ["wifi", "vpn"].
 */
#include "connection_kind.h"

#include <algorithm>
#include <array>

namespace {

// A kind absent from this table is never reported, so a new enum value needs an entry here as well
// as a name in nameOf.
constexpr std::array allKinds{ConnectionKind::bluetooth, ConnectionKind::wifi,
                              ConnectionKind::ethernet,  ConnectionKind::mobile,
                              ConnectionKind::vpn,       ConnectionKind::other};

const char* nameOf(ConnectionKind kind) {
    switch (kind) {
    case ConnectionKind::bluetooth:
        return "bluetooth";
    case ConnectionKind::wifi:
        return "wifi";
    case ConnectionKind::ethernet:
        return "ethernet";
    case ConnectionKind::mobile:
        return "mobile";
    case ConnectionKind::vpn:
        return "vpn";
    case ConnectionKind::other:
        break;
    }
    return "other";
}

} // namespace

std::vector<std::string> connectionKindNames(const std::vector<ConnectionKind>& kinds) {
    std::vector<std::string> names;
    for (const ConnectionKind kind : allKinds) {
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
            names.emplace_back(nameOf(kind));
    }
    if (names.empty())
        names.emplace_back("none");
    return names;
}
