// The installer's actions for the machine-wide configuration file. Windows Installer's own
// INI action writes in the ANSI code page and rewrites every key at an upgrade or a repair; these
// keep the administrator's file and write it in UTF-8.
//
// ReadMachineConfiguration runs before the older product is removed (its uninstall takes the
// file away) and reads the file; WriteMachineConfiguration writes it, as the system, once the
// folder is there: as it was when no value was given (a repair, an upgrade without
// properties), else in UTF-8 with the given keys set. The property MACHINE_CONFIGURATION_KEYS lists
// the public properties and their keys, "PROPERTY:section:key" separated by ';'.
#include "machine_configuration_text.h"
#include "text_decoding.h"

#include <windows.h>

#include <msi.h>
#include <msiquery.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const wchar_t kFileName[] = L"tavrel_app.ini";

std::wstring property(MSIHANDLE install, const wchar_t* name) {
    wchar_t empty[1] = L"";
    DWORD size = 0;
    if (MsiGetPropertyW(install, name, empty, &size) != ERROR_MORE_DATA)
        return {};
    std::wstring value(++size, L'\0');
    if (MsiGetPropertyW(install, name, value.data(), &size) != ERROR_SUCCESS)
        return {};
    value.resize(size);
    return value;
}

// A line in the installer's log; never a value, which may be a secret. The text is a field of
// its own: in the template "[upload]" would be taken for a property.
void log(MSIHANDLE install, const std::wstring& text) {
    PMSIHANDLE record = MsiCreateRecord(1);
    MsiRecordSetStringW(record, 0, L"Machine-wide configuration: [1]");
    MsiRecordSetStringW(record, 1, text.c_str());
    MsiProcessMessage(install, INSTALLMESSAGE_INFO, record);
}

std::wstring systemError(DWORD code) {
    wchar_t* message = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::wstring text = message ? message : L"error " + std::to_wstring(code);
    LocalFree(message);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r'))
        text.pop_back();
    return text;
}

[[noreturn]] void failWithSystemError(const std::wstring& what) {
    throw std::runtime_error(TextDecoding::utf8(what + L": " + systemError(GetLastError())));
}

// The file's bytes, or nothing when there is no file.
std::optional<std::string> readFile(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND)
            return std::nullopt;
        failWithSystemError(L"cannot read " + path);
    }
    std::string bytes;
    char buffer[16384];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

// Through a file beside it, so that the file is either the old one or the new one whole.
void writeFile(const std::wstring& path, const std::string& bytes) {
    const std::wstring written = path + L".new";
    const HANDLE file = CreateFileW(written.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        failWithSystemError(L"cannot write " + written);
    DWORD count = 0;
    const bool whole =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) &&
        count == bytes.size() && FlushFileBuffers(file);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!whole || !MoveFileExW(written.c_str(), path.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD moveError = whole ? GetLastError() : error;
        DeleteFileW(written.c_str());
        SetLastError(moveError);
        failWithSystemError(L"cannot write " + path);
    }
}

// Bytes through a property, which holds text.
std::wstring hex(const std::string& bytes) {
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring text;
    for (const char byte : bytes) {
        text += digits[static_cast<unsigned char>(byte) >> 4];
        text += digits[static_cast<unsigned char>(byte) & 15];
    }
    return text;
}

std::string unhex(std::wstring_view text) {
    const auto value = [](wchar_t digit) {
        return digit <= L'9' ? digit - L'0' : digit - L'a' + 10;
    };
    std::string bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes += static_cast<char>(value(text[i]) << 4 | value(text[i + 1]));
    return bytes;
}

std::vector<MachineConfigurationText::Setting> givenSettings(MSIHANDLE install) {
    std::vector<MachineConfigurationText::Setting> settings;
    const std::wstring keys = property(install, L"MACHINE_CONFIGURATION_KEYS");
    size_t start = 0;
    while (start < keys.size()) {
        size_t end = keys.find(L';', start);
        if (end == std::wstring::npos)
            end = keys.size();
        const std::wstring entry = keys.substr(start, end - start);
        const size_t first = entry.find(L':');
        const size_t second = entry.find(L':', first + 1);
        if (first == std::wstring::npos || second == std::wstring::npos)
            throw std::invalid_argument(
                "MACHINE_CONFIGURATION_KEYS is not PROPERTY:section:key;...");
        settings.push_back({entry.substr(first + 1, second - first - 1), entry.substr(second + 1),
                            property(install, entry.substr(0, first).c_str())});
        start = end + 1;
    }
    return settings;
}

} // namespace

extern "C" __declspec(dllexport) UINT __stdcall ReadMachineConfiguration(MSIHANDLE install) {
    try {
        const std::wstring path = property(install, L"MACHINECONFIGDIR") + kFileName;
        const std::optional<std::string> bytes = readFile(path);
        const auto settings = givenSettings(install);
        int given = 0;
        for (const auto& setting : settings)
            given += setting.value.empty() ? 0 : 1;
        // What the write action is given: the path, then "bytes" and the file as it was, byte
        // for byte, when nothing changes, or "text" and the new text.
        std::wstring data = path + L'\n';
        if (bytes && given == 0) {
            data += L"bytes\n" + hex(*bytes);
        } else {
            std::optional<std::wstring> existing;
            if (bytes)
                existing = TextDecoding::decode(*bytes);
            data += L"text\n" + MachineConfigurationText::withSettings(existing, settings);
        }
        MsiSetPropertyW(install, L"WriteMachineConfiguration", data.c_str());
        log(install, (bytes ? L"the file is kept, " : L"a new file, ") + std::to_wstring(given) +
                         L" keys given to the installer");
        return ERROR_SUCCESS;
    } catch (const std::exception& error) {
        log(install, TextDecoding::decode(error.what()));
        return ERROR_INSTALL_FAILURE;
    }
}

extern "C" __declspec(dllexport) UINT __stdcall WriteMachineConfiguration(MSIHANDLE install) {
    try {
        const std::wstring data = property(install, L"CustomActionData");
        const size_t pathEnd = data.find(L'\n');
        const size_t kindEnd = data.find(L'\n', pathEnd + 1);
        if (pathEnd == std::wstring::npos || kindEnd == std::wstring::npos)
            throw std::invalid_argument("no file to write");
        const std::wstring path = data.substr(0, pathEnd);
        const std::wstring_view kind =
            std::wstring_view(data).substr(pathEnd + 1, kindEnd - pathEnd - 1);
        const std::wstring_view payload = std::wstring_view(data).substr(kindEnd + 1);
        if (kind == L"bytes") {
            writeFile(path, unhex(payload));
            log(install, L"written as it was");
        } else {
            writeFile(path, "\xEF\xBB\xBF" + TextDecoding::utf8(payload));
            log(install, L"written in UTF-8");
        }
        return ERROR_SUCCESS;
    } catch (const std::exception& error) {
        log(install, TextDecoding::decode(error.what()));
        return ERROR_INSTALL_FAILURE;
    }
}
