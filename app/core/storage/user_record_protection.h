#pragma once

#include "core/storage/preferences_store.h"

#include <QByteArray>
#include <QString>

// A stored user record that cannot be read back: altered, protected with another key, or
// neither protected nor a JSON object.
class UserRecordError : public PreferencesError {
public:
    using PreferencesError::PreferencesError;
};

// The at-rest form of the stored user record: XChaCha20-Poly1305 under the installation's
// data key, as the text "v1:" followed by Base64 of nonce and ciphertext.
class UserRecordProtection {
public:
    static constexpr qsizetype kDataKeySize = 32;

    static QByteArray newDataKey();
    static bool isProtected(const QString& text);
    static QString protect(const QByteArray& plain, const QByteArray& dataKey);
    // Throws UserRecordError for any text this key did not protect, unaltered.
    static QByteArray unprotect(const QString& text, const QByteArray& dataKey);
};
