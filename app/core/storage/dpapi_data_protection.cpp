/*
 * Encrypts and decrypts byte strings with the Windows data protection functions, optionally with
 * extra entropy that has to be the same both ways. Each operation checks the sizes, points the
 * system at the caller's bytes without copying them, and reports success or an error text in a
 * Result. The system allocates the output; takeOutput copies, wipes and frees it.
 */
#include "dpapi_data_protection.h"

#include <windows.h>

#include <dpapi.h>

#include <limits>
#include <utility>

namespace {

DATA_BLOB blobOf(std::string_view bytes) {
    // The functions only read their input; the interface merely lacks const.
    return {static_cast<DWORD>(bytes.size()),
            reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

std::string systemMessage(DWORD code) {
    char* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system stores a pointer in text, hence the cast;
    // text stays null on failure, which LocalFree accepts.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : std::string("unknown error");
    LocalFree(text);
    // System messages usually end in a full stop and a line break: "Access is denied.\r\n" with
    // code 5 becomes "Access is denied (error 5)".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message + " (error " + std::to_string(code) + ")";
}

DpapiDataProtection::Result failure(const char* operation, DWORD code) {
    return {false, {}, std::string(operation) + ": " + systemMessage(code)};
}

// Copies the system's output and wipes it before it is freed, as it may be key material.
DpapiDataProtection::Result takeOutput(DATA_BLOB& output) {
    std::string bytes(reinterpret_cast<const char*>(output.pbData), output.cbData);
    SecureZeroMemory(output.pbData, output.cbData);
    LocalFree(output.pbData);
    return {true, std::move(bytes), {}};
}

// Blob lengths are 32-bit: 4294967296 bytes would be narrowed to 0 in blobOf, so this check has to
// come first.
bool fitsBlob(std::string_view bytes) {
    return bytes.size() <= std::numeric_limits<DWORD>::max();
}

} // namespace

DpapiDataProtection::DpapiDataProtection(std::string entropy) : m_entropy(std::move(entropy)) {}

DpapiDataProtection::Result DpapiDataProtection::protect(std::string_view plain) const {
    if (!fitsBlob(plain) || !fitsBlob(m_entropy))
        return {false, {}, "protect: the data is too large"};
    DATA_BLOB input = blobOf(plain);
    DATA_BLOB entropy = blobOf(m_entropy);
    DATA_BLOB output{};
    // With CRYPTPROTECT_UI_FORBIDDEN the call fails where it would otherwise have to prompt the
    // user.
    if (!CryptProtectData(&input, nullptr, m_entropy.empty() ? nullptr : &entropy, nullptr, nullptr,
                          CRYPTPROTECT_UI_FORBIDDEN, &output))
        return failure("protect", GetLastError());
    return takeOutput(output);
}

DpapiDataProtection::Result DpapiDataProtection::unprotect(std::string_view protectedBytes) const {
    if (protectedBytes.empty())
        return {false, {}, "unprotect: there is no data"};
    if (!fitsBlob(protectedBytes) || !fitsBlob(m_entropy))
        return {false, {}, "unprotect: the data is too large"};
    DATA_BLOB input = blobOf(protectedBytes);
    DATA_BLOB entropy = blobOf(m_entropy);
    DATA_BLOB output{};
    if (!CryptUnprotectData(&input, nullptr, m_entropy.empty() ? nullptr : &entropy, nullptr,
                            nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output))
        return failure("unprotect", GetLastError());
    return takeOutput(output);
}
