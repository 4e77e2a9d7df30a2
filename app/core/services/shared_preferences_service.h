#pragma once

#include "core/services/preferences_store.h"

#include <QCoroTask>

#include <memory>
#include <optional>

// Typed access to the preferences of the current user: the sign-in flag and the
// signed-in user.
class SharedPreferencesService {
public:
    static inline const QString kLoginKey = QStringLiteral("login");
    static inline const QString kUserKey = QStringLiteral("userObj");

    explicit SharedPreferencesService(QString filePath);

    QCoro::Task<> addBoolInPrefs(bool value);
    QCoro::Task<std::optional<bool>> getBoolFromPrefs();
    // Empties the store, the saved locale included.
    QCoro::Task<> clearAllPrefs();

private:
    PreferencesStore& store();

    QString m_filePath;
    std::unique_ptr<PreferencesStore> m_store;
};
