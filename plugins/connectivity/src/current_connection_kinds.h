#pragma once

#include "connection_kind.h"

#include <vector>

// The kinds of the machine's interfaces that are up now, one entry per interface. Throws
// std::exception when the operating system cannot be asked.
std::vector<ConnectionKind> currentConnectionKinds();
