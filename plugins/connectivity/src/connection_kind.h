#pragma once

#include <string>
#include <vector>

// The kinds of connection the plugin reports, in the order in which they are listed.
enum class ConnectionKind { bluetooth, wifi, ethernet, mobile, vpn, other };

// The reply of "check": each kind once, in the order above; ["none"] when nothing is up.
std::vector<std::string> connectionKindNames(const std::vector<ConnectionKind>& kinds);
