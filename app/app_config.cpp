#include "app_config.h"

namespace {

AppConfig& current() {
    static AppConfig config;
    return config;
}

} // namespace

const AppConfig& AppConfig::shared() {
    return current();
}

const AppConfig& AppConfig::create(AppConfig config) {
    current() = std::move(config);
    return current();
}
