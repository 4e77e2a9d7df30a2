#pragma once

#include "connection_kind.h"

#include <optional>
#include <string>

// What the Linux kernel tells about one network interface under /sys/class/net/NAME.
struct LinuxInterfaceFacts {
    std::string name;
    std::string operState;     // "operstate"
    bool administrativelyUp{}; // IFF_UP in "flags"
    int arpType = -1;          // "type": ARPHRD_*
    std::string devType;       // DEVTYPE= in "uevent"
    bool wireless{};           // a "wireless" directory or a "phy80211" link
    bool wwan{};               // a "wwan" directory
    bool tun{};                // a "tun_flags" file: tun and tap devices
};

// What Windows tells about one adapter (IP_ADAPTER_ADDRESSES).
struct WindowsAdapterFacts {
    unsigned long ifType = 0; // IF_TYPE_*
    bool operUp{};            // OperStatus is IfOperStatusUp
    std::string description;  // UTF-8
};

// The kind of connection an interface gives, or nothing when it gives none (down, loopback).
std::optional<ConnectionKind> classifyLinuxInterface(const LinuxInterfaceFacts& facts);
std::optional<ConnectionKind> classifyWindowsAdapter(const WindowsAdapterFacts& facts);
