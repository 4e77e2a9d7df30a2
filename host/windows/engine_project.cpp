#include "engine_project.h"

namespace {

// The folder name the engine looks for its assets under.
constexpr char kAssetsFolder[] = "resources";

} // namespace

EngineProject EngineProject::fromFolder(const std::string& folder) {
    return {folder + "/" + kAssetsFolder, folder + "/icudtl.dat", folder + "/app.so", {}};
}
