/*
 * Shows the Windows open-file dialog for a request, converting its texts from UTF-8 to UTF-16 on
 * the way in and the chosen path back on the way out.
 */
#include "open_file_dialog.h"

// The order matters: commdlg.h needs the declarations of windows.h.
#include <windows.h>

#include <commdlg.h>

#include <stdexcept>

namespace {

std::wstring toUtf16(const std::string& utf8) {
    if (utf8.empty())
        return {};
    // The length is passed explicitly so that embedded NULs of the filter text survive.
    const int length = static_cast<int>(utf8.size());
    // The first call only measures and the second fills the buffer. With an explicit length no
    // terminator is counted, so nothing has to be trimmed.
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring utf16(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, utf16.data(), size);
    return utf16;
}

std::string toUtf8(const std::wstring& utf16) {
    if (utf16.empty())
        return {};
    const int length = static_cast<int>(utf16.size());
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

} // namespace

std::optional<std::string> showOpenFileDialog(const OpenFileRequest& request) {
    // The dialog structure holds bare pointers into title, filter and path, so all three must
    // outlive the call.
    const std::wstring title = toUtf16(request.title);
    const std::wstring filter = toUtf16(request.windowsFilterText());
    // Long paths: the dialog may return up to 32767 characters.
    std::wstring path(32768, L'\0');

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = GetActiveWindow();
    dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    // The index counts from 1, so this preselects the first filter.
    dialog.nFilterIndex = 1;
    // The zero-filled buffer also tells the dialog that no file name is suggested.
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    // OFN_NOCHANGEDIR keeps the process's current directory unchanged while the user browses.
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;

    if (!GetOpenFileNameW(&dialog)) {
        const DWORD error = CommDlgExtendedError();
        // The call returns false for both cancelling and failing; an extended error of 0 means the
        // user cancelled.
        if (error == 0)
            return std::nullopt;
        throw std::runtime_error("the open-file dialog failed with error " + std::to_string(error));
    }
    // Drops the unused zeros, which would otherwise be converted as part of the path.
    path.resize(wcslen(path.c_str()));
    return toUtf8(path);
}
