#pragma once

#include "engine/embedder.h"

// Registers the native halves of the plugins with |engine|, in the order the application
// expects them.
void registerPlugins(TavrelEngineRef engine);
