#pragma once

#include "core/util/navigator.h"

// The routes of the inner shell, by exact name. Null for an unknown name or an argument
// of the wrong type.
Route* onGenerateRoutes(const RouteSettings& settings);
