// An engine for testing the runner: it implements the embedding interface, records what it is
// asked into the event log, gives the runner a real child window as its view, and draws a
// "frame" only when a redraw is forced. Environment:
//   TAVREL_TEST_ENGINE_LOG   the file the events go to
//   TAVREL_TEST_ENGINE_DPI   what every monitor reports (default 96)
//   TAVREL_TEST_ENGINE_MINIMUM  the view's minimum size, "WIDTHxHEIGHT" (default none, 0 x 0)
//   TAVREL_TEST_ENGINE_HOLD_CLOSE  "1": the first close and the first end of the session are held
//                              back, as an application that asks first
//   TAVREL_TEST_ENGINE_FAIL  "engine", "controller" or "view": that part cannot be created
#include "dwm_attribute_recorder.h"
#include "event_log.h"

#include "engine/embedder.h"

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <io.h>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TavrelMessenger {};

struct TavrelPluginRegistrar {
    std::string name;
    TavrelMessenger* messenger;
};

struct TavrelEngine {
    TavrelMessenger messenger;
    std::map<std::string, std::unique_ptr<TavrelPluginRegistrar>> registrars;
    std::vector<std::pair<TavrelVoidCallback, void*>> frameCallbacks;
};

struct TavrelView {
    HWND window = nullptr;
};

struct TavrelViewController {
    std::unique_ptr<TavrelEngine> engine;
    TavrelView view;
    bool hasView = true;
    HWND offeringWindow = nullptr;
};

namespace {

constexpr wchar_t kViewClassName[] = L"TAVREL_TEST_ENGINE_VIEW";
constexpr UINT kFrameMessage = WM_APP + 1;

std::string environment(const wchar_t* name) {
    wchar_t value[256];
    const DWORD length = GetEnvironmentVariableW(name, value, 256);
    if (length == 0 || length >= 256)
        return {};
    return std::string(value, value + length);
}

bool failing(const char* part) {
    return environment(L"TAVREL_TEST_ENGINE_FAIL") == part;
}

std::string number(UINT_PTR value) {
    return std::to_string(value);
}

std::string windowNumber(HWND window) {
    return number(reinterpret_cast<UINT_PTR>(window));
}

// The processes sharing this process's console, comma-separated; empty without a console.
std::string consoleProcesses() {
    DWORD processes[16];
    const DWORD count = GetConsoleProcessList(processes, 16);
    std::string list;
    for (DWORD i = 0; i < count && i < 16; ++i) {
        if (i > 0)
            list += ',';
        list += std::to_string(processes[i]);
    }
    return list;
}

std::string apartment() {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    if (FAILED(CoGetApartmentType(&type, &qualifier)))
        return "none";
    switch (type) {
    case APTTYPE_STA:
    case APTTYPE_MAINSTA:
        return "sta";
    case APTTYPE_MTA:
        return "mta";
    default:
        return "other";
    }
}

// Whether a C runtime stream writes to a console.
std::string streamTarget(FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    // Writing nothing succeeds on a console only; the stream is opened for writing alone, so
    // the console mode cannot be read from it.
    DWORD written = 0;
    return handle != INVALID_HANDLE_VALUE && WriteConsoleW(handle, L"", 0, &written, nullptr)
               ? "console"
               : "other";
}

// What the window class of |window| holds, compared with what the runner should have put
// there: its own icon 101 and the standard arrow (both shared handles, equal when the same).
std::string classOf(HWND window) {
    const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
    const auto cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrW(window, GCLP_HCURSOR));
    const HICON appIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101));
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    std::string text = "class-style=";
    text += std::to_string(GetClassLongW(window, GCL_STYLE));
    text += " class-icon=";
    text += icon == nullptr ? "none" : icon == appIcon ? "101" : "other";
    text += " class-cursor=";
    text += cursor == nullptr ? "none" : cursor == arrow ? "arrow" : "other";
    return text;
}

// Runs the callbacks waiting for a frame, noting whether the host window was visible
// before and after them.
void drawFrame(TavrelViewController* controller) {
    HWND parent = GetParent(controller->view.window);
    RECT client{};
    RECT content{};
    GetClientRect(parent, &client);
    GetWindowRect(controller->view.window, &content);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&content), 2);
    const HWND focus = GetFocus();
    const auto callbacks = std::exchange(controller->engine->frameCallbacks, {});
    const bool visibleBefore = IsWindowVisible(parent) != FALSE;
    for (const auto& [callback, userData] : callbacks)
        callback(userData);
    logEvent("frame callbacks=" + std::to_string(callbacks.size()) + " parent=" +
             windowNumber(parent) + " offered-by=" + windowNumber(controller->offeringWindow) +
             " content=" + std::to_string(content.left) + "," + std::to_string(content.top) + "," +
             std::to_string(content.right - content.left) + "x" +
             std::to_string(content.bottom - content.top) + " client=0,0," +
             std::to_string(client.right) + "x" + std::to_string(client.bottom) +
             " focus=" + windowNumber(focus) + " " + classOf(parent) +
             " visible-before=" + std::to_string(visibleBefore) +
             " visible-after=" + std::to_string(IsWindowVisible(parent) != FALSE));
}

LRESULT CALLBACK viewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kFrameMessage) {
        drawFrame(reinterpret_cast<TavrelViewController*>(lparam));
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND createViewWindow(int width, int height) {
    static const bool registered = [] {
        WNDCLASSW viewClass{};
        viewClass.lpfnWndProc = &viewProc;
        viewClass.hInstance = GetModuleHandleW(nullptr);
        viewClass.lpszClassName = kViewClassName;
        return RegisterClassW(&viewClass) != 0;
    }();
    if (!registered)
        return nullptr;
    // Parked under the message-only parent until the host adopts it, away from the corner and
    // a little too small, so that only the host's placing makes it fill the client area.
    return CreateWindowExW(0, kViewClassName, L"", WS_CHILD | WS_VISIBLE, 3, 5, width - 1,
                           height - 1, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        recordDwmSetWindowAttribute();
    return TRUE;
}

TavrelEngineRef TavrelEngineCreate(const TavrelEngineProperties* properties) {
    if (properties == nullptr || properties->struct_size < sizeof(TavrelEngineProperties))
        return nullptr;
    logEvent(std::string("engine-create assets=") + properties->assets_path +
             " icu=" + properties->icu_data_path + " app=" + properties->app_library_path +
             " argc=" + std::to_string(properties->entrypoint_argc) + " apartment=" + apartment() +
             " console=" + consoleProcesses());
    for (int i = 0; i < properties->entrypoint_argc; ++i)
        logEvent("argument " + hex(properties->entrypoint_argv[i]));
    if (failing("engine"))
        return nullptr;
    return new TavrelEngine;
}

bool TavrelEngineDestroy(TavrelEngineRef engine) {
    logEvent("engine-destroy");
    delete engine;
    return engine != nullptr;
}

TavrelMessengerRef TavrelEngineGetMessenger(TavrelEngineRef engine) {
    return &engine->messenger;
}

void TavrelEngineReloadSystemFonts(TavrelEngineRef) {
    logEvent("reload-fonts");
}

void TavrelEngineSetNextFrameCallback(TavrelEngineRef engine, TavrelVoidCallback callback,
                                      void* userData) {
    logEvent("next-frame-callback");
    engine->frameCallbacks.emplace_back(callback, userData);
}

TavrelPluginRegistrarRef TavrelEngineGetPluginRegistrar(TavrelEngineRef engine,
                                                        const char* pluginName) {
    logEvent(std::string("registrar ") + pluginName);
    auto& registrar = engine->registrars[pluginName];
    if (!registrar)
        registrar = std::make_unique<TavrelPluginRegistrar>(
            TavrelPluginRegistrar{pluginName, &engine->messenger});
    return registrar.get();
}

TavrelViewControllerRef TavrelViewControllerCreate(int width, int height, TavrelEngineRef engine) {
    logEvent("controller-create " + std::to_string(width) + "x" + std::to_string(height));
    auto controller = std::make_unique<TavrelViewController>();
    controller->engine.reset(engine);
    if (failing("controller"))
        return nullptr;
    controller->hasView = !failing("view");
    controller->view.window = createViewWindow(width, height);
    if (controller->view.window == nullptr)
        return nullptr;
    // Like a real engine, the first frame is drawn before anyone asks for it.
    drawFrame(controller.get());
    return controller.release();
}

void TavrelViewControllerDestroy(TavrelViewControllerRef controller) {
    logEvent("controller-destroy");
    if (IsWindow(controller->view.window))
        DestroyWindow(controller->view.window);
    delete controller;
}

TavrelEngineRef TavrelViewControllerGetEngine(TavrelViewControllerRef controller) {
    return controller->engine.get();
}

TavrelViewRef TavrelViewControllerGetView(TavrelViewControllerRef controller) {
    return controller->hasView ? &controller->view : nullptr;
}

void TavrelViewControllerForceRedraw(TavrelViewControllerRef controller) {
    logEvent("force-redraw");
    PostMessageW(controller->view.window, kFrameMessage, 0, reinterpret_cast<LPARAM>(controller));
}

bool TavrelViewControllerHandleTopLevelWindowProc(TavrelViewControllerRef controller, void* hwnd,
                                                  unsigned int message, uintptr_t, intptr_t,
                                                  intptr_t* result) {
    controller->offeringWindow = static_cast<HWND>(hwnd);
    if (message == WM_FONTCHANGE)
        logEvent("offered-font-change");
    if (message != WM_CLOSE && message != WM_QUERYENDSESSION)
        return false;
    static bool closeHeld = false;
    static bool endHeld = false;
    bool& held = message == WM_CLOSE ? closeHeld : endHeld;
    const bool hold = environment(L"TAVREL_TEST_ENGINE_HOLD_CLOSE") == "1" && !held;
    held = held || hold;
    logEvent(std::string(message == WM_CLOSE ? "offered-close" : "offered-end-session") +
             " held=" + (hold ? "1" : "0"));
    if (hold)
        *result = 0;
    return hold;
}

void* TavrelViewGetNativeWindow(TavrelViewRef view) {
    return view->window;
}

void TavrelViewGetMinimumSize(TavrelViewRef, int* width, int* height) {
    *width = 0;
    *height = 0;
    const std::string minimum = environment(L"TAVREL_TEST_ENGINE_MINIMUM");
    if (std::sscanf(minimum.c_str(), "%dx%d", width, height) != 2)
        *width = *height = 0;
    logEvent("minimum-query " + std::to_string(*width) + "x" + std::to_string(*height));
}

void TavrelViewSetLargestSize(TavrelViewRef, int width, int height) {
    logEvent("largest-size " + std::to_string(width) + "x" + std::to_string(height));
}

void TavrelViewSetTitle(TavrelViewRef, const char*) {}

void TavrelViewShow(TavrelViewRef) {}

int TavrelEngineRunLoop(void) {
    return 0;
}

unsigned int TavrelGetDpiForMonitor(void* monitor) {
    logEvent(std::string("dpi-query monitor=") + (monitor != nullptr ? "some" : "none"));
    const std::string dpi = environment(L"TAVREL_TEST_ENGINE_DPI");
    return dpi.empty() ? 96 : static_cast<unsigned int>(std::stoul(dpi));
}

void TavrelEngineResyncOutputStreams(void) {
    // The runner reopened its streams just before; its C runtime is this library's too.
    logEvent("resync-output-streams stdout=" + streamTarget(stdout) +
             " stderr=" + streamTarget(stderr));
}

bool TavrelMessengerSend(TavrelMessengerRef, const char*, const uint8_t*, size_t,
                         TavrelBinaryReply reply, void* userData) {
    if (reply != nullptr)
        reply(nullptr, 0, userData);
    return true;
}

void TavrelMessengerSendResponse(TavrelMessengerRef, TavrelMessageResponseRef, const uint8_t*,
                                 size_t) {}

void TavrelMessengerSetHandler(TavrelMessengerRef, const char* channel, TavrelMessageHandler,
                               void*) {
    logEvent(std::string("channel ") + channel);
}

TavrelMessengerRef TavrelPluginRegistrarGetMessenger(TavrelPluginRegistrarRef registrar) {
    logEvent("registrar-messenger " + registrar->name);
    return registrar->messenger;
}
