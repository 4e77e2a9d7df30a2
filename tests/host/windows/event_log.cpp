/*
 * Appends test events to a log file and turns bytes into printable text for them.
 */
#include "event_log.h"

#include <windows.h>

#include <cstdio>

void logEvent(const std::string& line) {
    const wchar_t* variable = L"TAVREL_TEST_ENGINE_LOG";
    wchar_t path[MAX_PATH];
    // Without the variable, logging is silently off.
    if (GetEnvironmentVariableW(variable, path, MAX_PATH) == 0)
        return;
    if (FILE* file = _wfopen(path, L"ab")) {
        std::fputs((line + "\n").c_str(), file);
        std::fclose(file);
    }
}

std::string hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    // Unsigned, so that a byte such as 0xA7 indexes digits 10 and 7, giving "a7", and not a
    // negative place.
    for (unsigned char byte : bytes) {
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 0xF]);
    }
    return out;
}
