#pragma once

#include "interface_classification.h"

#include <filesystem>
#include <vector>

// Reads the facts of every interface under |classNet| (normally /sys/class/net), sorted by
// name. Throws std::filesystem::filesystem_error when the folder cannot be listed; a file
// missing inside an interface's folder leaves that fact at its default.
std::vector<LinuxInterfaceFacts> readSysfsInterfaces(const std::filesystem::path& classNet);
