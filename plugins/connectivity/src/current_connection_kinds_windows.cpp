/*
 * Asks Windows for its adapter list, reduces each adapter to the few facts the classifier needs
 * and collects the kinds it accepts. Any failure other than an empty list is thrown.
 */
#include "current_connection_kinds.h"

#include "interface_classification.h"

// The order matters: winsock2.h before windows.h, iphlpapi.h after both.
#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string toUtf8(const wchar_t* text) {
    if (text == nullptr || *text == L'\0')
        return {};
    // The length -1 makes the size include the terminator: "LAN" gives 4, and the resize below
    // cuts it back to 3. A size of 0 means failure and 1 an empty text.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(size - 1));
    return utf8;
}

} // namespace

std::vector<ConnectionKind> currentConnectionKinds() {
    // Only type, status and description are read, so the address lists are left out to keep the
    // result small.
    constexpr ULONG flags = GAA_FLAG_SKIP_UNICAST | GAA_FLAG_SKIP_ANYCAST |
                            GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    // The adapter list can grow between the size query and the call: retry a few times.
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    // Starting with the overflow code lets the loop run its first attempt. Each overflow stores
    // the needed size in size, which the next resize uses; a third overflow ends in the throw
    // below.
    ULONG result = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        result =
            GetAdaptersAddresses(AF_UNSPEC, flags, nullptr,
                                 reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (result == ERROR_NO_DATA)
        return {};
    if (result != ERROR_SUCCESS)
        throw std::runtime_error("GetAdaptersAddresses failed with error " +
                                 std::to_string(result));

    std::vector<ConnectionKind> kinds;
    // The entries are linked inside buffer, so it must stay alive and unresized during this walk.
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
         adapter = adapter->Next) {
        const WindowsAdapterFacts facts{adapter->IfType, adapter->OperStatus == IfOperStatusUp,
                                        toUtf8(adapter->Description)};
        if (const auto kind = classifyWindowsAdapter(facts))
            kinds.push_back(*kind);
    }
    return kinds;
}
