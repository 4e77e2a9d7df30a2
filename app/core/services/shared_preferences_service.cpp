#include "core/services/shared_preferences_service.h"

#include "core/util/logger_util.h"

SharedPreferencesService::SharedPreferencesService(QString filePath)
    : m_filePath(std::move(filePath)) {}

PreferencesStore& SharedPreferencesService::store() {
    if (!m_store)
        m_store = std::make_unique<PreferencesStore>(m_filePath);
    return *m_store;
}

QCoro::Task<> SharedPreferencesService::addBoolInPrefs(bool value) {
    LoggerUtil::logs(QStringLiteral("addBoolInPrefs login"));
    store().setValue(kLoginKey, value);
    co_return;
}

QCoro::Task<std::optional<bool>> SharedPreferencesService::getBoolFromPrefs() {
    LoggerUtil::logs(QStringLiteral("getBoolFromPrefs login"));
    if (!store().contains(kLoginKey))
        co_return std::nullopt;
    co_return store().value(kLoginKey).toBool();
}

QCoro::Task<> SharedPreferencesService::clearAllPrefs() {
    store().clear();
    co_return;
}
