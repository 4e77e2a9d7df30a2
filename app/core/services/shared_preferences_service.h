#pragma once

#include "core/storage/data_key_store.h"
#include "core/storage/preferences_store.h"

#include <QCoroTask>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

// Typed access to the preferences of the current user: the sign-in flag and the
// signed-in user. The user record, which holds the session token, is kept encrypted.
class SharedPreferencesService {
public:
    static inline const QString kLoginKey = QStringLiteral("login");
    static inline const QString kUserKey = QStringLiteral("userObj");

    explicit SharedPreferencesService(QString filePath);

    QCoro::Task<> addBoolInPrefs(bool value);
    QCoro::Task<std::optional<bool>> getBoolFromPrefs();
    QCoro::Task<> setJsonObjectInPrefs(nlohmann::ordered_json object);
    // Throws UserRecordError when the stored record cannot be read back as a JSON object.
    QCoro::Task<std::optional<nlohmann::ordered_json>> getJsonObjectFromPrefs();
    // Empties the store, the saved locale included.
    QCoro::Task<> clearAllPrefs();

private:
    PreferencesStore& store();

    QString m_filePath;
    std::unique_ptr<PreferencesStore> m_store;
    DataKeyStore m_dataKeys;
};
