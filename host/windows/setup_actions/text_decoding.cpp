#include "text_decoding.h"

#include <windows.h>

namespace {

std::wstring fromCodePage(UINT codePage, DWORD flags, std::string_view bytes, bool* valid) {
    *valid = true;
    if (bytes.empty())
        return {};
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (length == 0) {
        *valid = false;
        return {};
    }
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), size, text.data(), length);
    return text;
}

} // namespace

std::wstring TextDecoding::decode(std::string_view bytes) {
    bool valid = true;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return fromCodePage(CP_UTF8, 0, bytes.substr(3), &valid);
    const bool littleEndian = bytes.starts_with("\xFF\xFE");
    if (littleEndian || bytes.starts_with("\xFE\xFF")) {
        std::wstring text;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto first = static_cast<unsigned char>(bytes[i]);
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            text += static_cast<wchar_t>(littleEndian ? first | second << 8 : second | first << 8);
        }
        return text;
    }
    std::wstring text = fromCodePage(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, &valid);
    return valid ? text : fromCodePage(CP_ACP, 0, bytes, &valid);
}

std::string TextDecoding::utf8(std::wstring_view text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}
