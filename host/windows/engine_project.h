#pragma once

#include <string>
#include <vector>

// What the engine is started with: paths relative to the executable's folder, in UTF-8.
struct EngineProject {
    std::string assetsPath;
    std::string icuDataPath;
    std::string appLibraryPath;
    std::vector<std::string> entrypointArguments;

    // The deployment layout: everything inside |folder| beside the executable.
    static EngineProject fromFolder(const std::string& folder);
};
