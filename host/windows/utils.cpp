/*
 * Gives the Windows program a console of its own and its arguments as UTF-8. For the console, the
 * C streams are reopened before the C++ streams and the engine are synchronised with them.
 */
#include "utils.h"

#include "engine/embedder.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace {

void reopenOnConsole(FILE* stream, int descriptor) {
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0)
        _dup2(_fileno(stdout), descriptor);
}

} // namespace

void createAndAttachConsole() {
    if (!AllocConsole())
        return;
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    std::ios::sync_with_stdio();
    TavrelEngineResyncOutputStreams();
}

std::vector<std::string> commandLineArguments() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr)
        return {};
    std::vector<std::string> converted;
    // The first is the program's own path.
    for (int i = 1; i < count; ++i)
        converted.push_back(utf8FromUtf16(arguments[i]));
    // CommandLineToArgvW returns one block for the array and its strings, so one call frees both.
    LocalFree(arguments);
    return converted;
}

std::string utf8FromUtf16(const wchar_t* text) {
    if (text == nullptr)
        return {};
    const int length =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    // The length counts the terminating zero; zero means the text cannot be converted.
    if (length <= 1)
        return {};
    // For "ab" the length is 3 and the string gets 2 characters; the second call writes the zero
    // over the string's own terminator.
    std::string converted(static_cast<size_t>(length - 1), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, converted.data(), length,
                            nullptr, nullptr) == 0)
        return {};
    return converted;
}
