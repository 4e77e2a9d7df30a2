/*
 * Starts the Windows program: console, COM, project paths and arguments, then the window and its
 * message loop. Creating the window also starts the engine, so the project must be complete before
 * that.
 */
#include "engine_project.h"
#include "host_window.h"
#include "utils.h"

#include <windows.h>

#include <objbase.h>

#include <cstdlib>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    // Started from a console, print there; under a debugger without one, open a console.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        createAndAttachConsole();

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project = EngineProject::fromFolder("data");
    project.entrypointArguments = commandLineArguments();

    HostWindow window(project);
    if (!window.create(L"tavrel_app", {10, 10}, {1280, 720}))
        return EXIT_FAILURE;
    window.setQuitOnClose(true);

    MSG message;
    // Zero means the quit message and -1 an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    return EXIT_SUCCESS;
}
