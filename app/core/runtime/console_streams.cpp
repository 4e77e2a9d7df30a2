/*
 * Points standard output and standard error at the attached Windows console, each on its own and
 * only if it has no usable target; on other platforms the call does nothing.
 */
#include "core/runtime/console_streams.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace {

bool leadsSomewhere(FILE* stream) {
    // The result is -1 for an invalid descriptor and -2 for a standard stream tied to no output.
    const intptr_t handle = _get_osfhandle(_fileno(stream));
    return handle != -1 && handle != -2 &&
           GetFileType(reinterpret_cast<HANDLE>(handle)) != FILE_TYPE_UNKNOWN;
}

} // namespace

void ConsoleStreams::useAttachedConsole() {
    if (GetConsoleWindow() == nullptr)
        return;
    FILE* reopened = nullptr;
    if (!leadsSomewhere(stdout))
        freopen_s(&reopened, "CONOUT$", "w", stdout);
    if (!leadsSomewhere(stderr))
        freopen_s(&reopened, "CONOUT$", "w", stderr);
    std::ios::sync_with_stdio();
}
#else
void ConsoleStreams::useAttachedConsole() {}
#endif
