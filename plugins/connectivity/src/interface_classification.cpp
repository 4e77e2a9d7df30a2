#include "interface_classification.h"

namespace {

// Values of the kernel's ARPHRD_* and of Windows' IF_TYPE_*, which the headers of the
// other platform do not have.
constexpr int arphrdEther = 1;
constexpr int arphrdPpp = 512;
constexpr int arphrdLoopback = 772;

constexpr unsigned long ifTypeEthernet = 6;
constexpr unsigned long ifTypePpp = 23;
constexpr unsigned long ifTypeSoftwareLoopback = 24;
constexpr unsigned long ifTypePropVirtual = 53;
constexpr unsigned long ifTypeIeee80211 = 71;
constexpr unsigned long ifTypeTunnel = 131;
constexpr unsigned long ifTypeWwanPp = 243;
constexpr unsigned long ifTypeWwanPp2 = 244;

bool isActive(const LinuxInterfaceFacts& facts) {
    // Drivers that do not track their state (tun, WireGuard, PPP) stay "unknown" while
    // they carry traffic; the kernel asks to treat that as up when the interface is up.
    return facts.operState == "up" || (facts.operState == "unknown" && facts.administrativelyUp);
}

} // namespace

std::optional<ConnectionKind> classifyLinuxInterface(const LinuxInterfaceFacts& facts) {
    if (facts.name == "lo" || facts.arpType == arphrdLoopback || !isActive(facts))
        return std::nullopt;
    // Wireless, mobile, Bluetooth and tap devices are Ethernet-like too: ask about them first.
    if (facts.wireless || facts.devType == "wlan")
        return ConnectionKind::wifi;
    if (facts.wwan || facts.devType == "wwan")
        return ConnectionKind::mobile;
    if (facts.devType == "bluetooth" || facts.name.starts_with("bnep"))
        return ConnectionKind::bluetooth;
    if (facts.tun || facts.devType == "wireguard" || facts.arpType == arphrdPpp)
        return ConnectionKind::vpn;
    if (facts.arpType == arphrdEther)
        return ConnectionKind::ethernet;
    return ConnectionKind::other;
}

std::optional<ConnectionKind> classifyWindowsAdapter(const WindowsAdapterFacts& facts) {
    if (!facts.operUp || facts.ifType == ifTypeSoftwareLoopback)
        return std::nullopt;
    switch (facts.ifType) {
    case ifTypeIeee80211:
        return ConnectionKind::wifi;
    case ifTypeWwanPp:
    case ifTypeWwanPp2:
        return ConnectionKind::mobile;
    case ifTypePpp:
    case ifTypeTunnel:
    case ifTypePropVirtual:
        return ConnectionKind::vpn;
    case ifTypeEthernet:
        // A Bluetooth network is an Ethernet adapter to Windows; only its name tells.
        if (facts.description.find("Bluetooth") != std::string::npos)
            return ConnectionKind::bluetooth;
        return ConnectionKind::ethernet;
    default:
        return ConnectionKind::other;
    }
}
