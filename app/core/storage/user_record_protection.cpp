#include "core/storage/user_record_protection.h"

#include <sodium.h>

namespace {

const QString kPrefix = QStringLiteral("v1:");
// Binds the ciphertext to its purpose and format version.
constexpr char kAssociatedData[] = "tavrel userObj v1";
constexpr auto kKeySize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
static_assert(kKeySize == UserRecordProtection::kDataKeySize);
constexpr auto kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr auto kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

void initialiseSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw PreferencesError("the cryptography library cannot start");
}

const unsigned char* bytesOf(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

unsigned char* bytesOf(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}

void requireKey(const QByteArray& dataKey) {
    if (dataKey.size() != static_cast<qsizetype>(kKeySize))
        throw PreferencesError("the data key has the wrong size");
}

} // namespace

QByteArray UserRecordProtection::newDataKey() {
    initialiseSodium();
    QByteArray key(kKeySize, Qt::Uninitialized);
    crypto_aead_xchacha20poly1305_ietf_keygen(bytesOf(key));
    return key;
}

bool UserRecordProtection::isProtected(const QString& text) {
    return text.startsWith(kPrefix);
}

QString UserRecordProtection::protect(const QByteArray& plain, const QByteArray& dataKey) {
    initialiseSodium();
    requireKey(dataKey);
    QByteArray sealed(kNonceSize + plain.size() + kTagSize, Qt::Uninitialized);
    unsigned char* nonce = bytesOf(sealed);
    randombytes_buf(nonce, kNonceSize);
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + kNonceSize, nullptr, bytesOf(plain), plain.size(),
        reinterpret_cast<const unsigned char*>(kAssociatedData), sizeof kAssociatedData - 1,
        nullptr, nonce, bytesOf(dataKey));
    return kPrefix + QString::fromLatin1(sealed.toBase64());
}

QByteArray UserRecordProtection::unprotect(const QString& text, const QByteArray& dataKey) {
    initialiseSodium();
    requireKey(dataKey);
    if (!isProtected(text))
        throw UserRecordError("the stored user record is not in protected form");
    const auto decoded = QByteArray::fromBase64Encoding(text.mid(kPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < static_cast<qsizetype>(kNonceSize + kTagSize))
        throw UserRecordError("the stored user record is damaged");
    const QByteArray& sealed = decoded.decoded;
    QByteArray plain(sealed.size() - kNonceSize - kTagSize, Qt::Uninitialized);
    const unsigned char* nonce = bytesOf(sealed);
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            bytesOf(plain), nullptr, nullptr, nonce + kNonceSize, sealed.size() - kNonceSize,
            reinterpret_cast<const unsigned char*>(kAssociatedData), sizeof kAssociatedData - 1,
            nonce, bytesOf(dataKey)) != 0)
        throw UserRecordError("the stored user record was altered or protected with another key");
    return plain;
}
