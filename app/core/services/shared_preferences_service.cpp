/*
 * Keeps the sign-in flag as a plain value and the user record as encrypted text in one preferences
 * store, created on first use. Saving a record gets or creates the data key, encrypts the JSON
 * text and stores it; reading reverses this, and also accepts a record stored unencrypted.
 */
#include "core/services/shared_preferences_service.h"

#include "core/storage/user_record_protection.h"
#include "core/util/logger_util.h"
#include "core/wrapper/json_text.h"

#include <QFileInfo>

// The key folder is taken from the member because the parameter has been moved from, so m_filePath
// must stay declared before m_dataKeys.
SharedPreferencesService::SharedPreferencesService(QString filePath)
    : m_filePath(std::move(filePath)), m_dataKeys(QFileInfo(m_filePath).absolutePath()) {}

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

QCoro::Task<> SharedPreferencesService::setJsonObjectInPrefs(nlohmann::ordered_json object) {
    LoggerUtil::logs(QStringLiteral("setJsonObjectInPrefs userObj"));
    // Fetched before the store is touched: if no key can be had, the exception leaves the earlier
    // record as it was.
    const QByteArray dataKey = co_await m_dataKeys.loadOrCreate();
    const std::string text = object.dump();
    store().setValue(kUserKey,
                     UserRecordProtection::protect(QByteArray::fromStdString(text), dataKey));
}

QCoro::Task<std::optional<nlohmann::ordered_json>>
SharedPreferencesService::getJsonObjectFromPrefs() {
    LoggerUtil::logs(QStringLiteral("getJsonObjectFromPrefs userObj"));
    if (!store().contains(kUserKey))
        co_return std::nullopt;
    const QString stored = store().value(kUserKey).toString();
    QByteArray text = stored.toUtf8();
    if (UserRecordProtection::isProtected(stored)) {
        // Uses load() and not loadOrCreate(), as a fresh key could not decrypt a record written
        // under another one.
        const std::optional<QByteArray> dataKey = co_await m_dataKeys.load();
        if (!dataKey)
            throw UserRecordError("the data key of the stored user record is missing");
        text = UserRecordProtection::unprotect(stored, *dataKey);
    }
    nlohmann::ordered_json object;
    try {
        object = JsonText::parse(text);
    } catch (const nlohmann::json::parse_error&) {
        throw UserRecordError("the stored user record is not JSON text");
    }
    // Valid JSON such as [1] or null parses but is refused here.
    if (!object.is_object())
        throw UserRecordError("the stored user record is not a JSON object");
    co_return object;
}

QCoro::Task<> SharedPreferencesService::clearAllPrefs() {
    // The data key is not part of this, so a record saved later can use it again.
    store().clear();
    co_return;
}
