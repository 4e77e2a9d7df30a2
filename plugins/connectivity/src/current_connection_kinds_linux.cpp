/*
 * Reads every interface from sysfs and keeps the kinds of those the classifier accepts, in order
 * of interface name.
 */
#include "current_connection_kinds.h"

#include "interface_classification.h"
#include "sysfs_interfaces.h"

std::vector<ConnectionKind> currentConnectionKinds() {
    std::vector<ConnectionKind> kinds;
    for (const LinuxInterfaceFacts& facts : readSysfsInterfaces("/sys/class/net")) {
        if (const auto kind = classifyLinuxInterface(facts))
            kinds.push_back(*kind);
    }
    return kinds;
}
