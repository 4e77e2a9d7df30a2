#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace tavrel {

// The registrar gives no signal when it goes away, so every plugin instance lives until the
// process ends; it is never destroyed, since its channel would unregister itself from a
// messenger that may already be gone. The list stays reachable, so a leak checker sees the
// instances as kept rather than lost.
template <typename Plugin> void keepUntilProcessEnds(std::unique_ptr<Plugin> plugin) {
    static auto* living = new std::vector<std::unique_ptr<Plugin>>();
    living->push_back(std::move(plugin));
}

} // namespace tavrel
