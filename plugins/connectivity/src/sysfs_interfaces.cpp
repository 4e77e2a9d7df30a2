/*
 * Collects the facts of each interface from the small files and folders sysfs keeps for it. The
 * helpers turn a missing or unreadable file into an empty text, a fallback number or false, so an
 * interface that disappears during the scan does not stop it. Only listing the top folder can fail
 * with an exception.
 */
#include "sysfs_interfaces.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr unsigned long iffUp = 0x1;

std::string firstLine(const fs::path& file) {
    std::ifstream stream(file);
    std::string line;
    std::getline(stream, line);
    return line;
}

// Sysfs numbers are decimal ("type") or 0x-prefixed hexadecimal ("flags").
unsigned long numberIn(const fs::path& file, int base, unsigned long fallback) {
    const std::string text = firstLine(file);
    try {
        // Throws invalid_argument for text without a number, including the empty text of a missing
        // file, and out_of_range for one too large; both derive from logic_error.
        return std::stoul(text, nullptr, base);
    } catch (const std::logic_error&) {
        return fallback;
    }
}

std::string devTypeIn(const fs::path& ueventFile) {
    std::ifstream stream(ueventFile);
    const std::string prefix = "DEVTYPE=";
    for (std::string line; std::getline(stream, line);) {
        // "DEVTYPE=wlan" yields "wlan"; without such a line the result is empty.
        if (line.starts_with(prefix))
            return line.substr(prefix.size());
    }
    return {};
}

bool isPresent(const fs::path& path) {
    std::error_code error;
    // The overload with an error code returns false on failure where the other would throw.
    return fs::exists(path, error);
}

LinuxInterfaceFacts readInterface(const fs::path& folder) {
    LinuxInterfaceFacts facts;
    facts.name = folder.filename().string();
    facts.operState = firstLine(folder / "operstate");
    // "0x1003" has the lowest bit set and counts as up; a missing file reads as 0, which is down.
    facts.administrativelyUp = (numberIn(folder / "flags", 16, 0) & iffUp) != 0;
    const unsigned long type =
        numberIn(folder / "type", 10, std::numeric_limits<unsigned long>::max());
    // The fallback lies above 0xffff, so a missing type becomes -1, as does a number outside 16
    // bits.
    facts.arpType = type > 0xffff ? -1 : static_cast<int>(type);
    facts.devType = devTypeIn(folder / "uevent");
    facts.wireless = isPresent(folder / "wireless") || isPresent(folder / "phy80211");
    facts.wwan = isPresent(folder / "wwan");
    facts.tun = isPresent(folder / "tun_flags");
    return facts;
}

} // namespace

std::vector<LinuxInterfaceFacts> readSysfsInterfaces(const fs::path& classNet) {
    std::vector<LinuxInterfaceFacts> interfaces;
    for (const fs::directory_entry& entry : fs::directory_iterator(classNet))
        interfaces.push_back(readInterface(entry.path()));
    // Directory order is unspecified, so sorting keeps the result repeatable.
    std::sort(interfaces.begin(), interfaces.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    return interfaces;
}
