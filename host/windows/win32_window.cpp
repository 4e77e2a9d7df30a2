#include "win32_window.h"

#include "engine/embedder.h"
#include "resources/resource.h"
#include "window_placement.h"

#include <dwmapi.h>

#include <climits>
#include <utility>

namespace {

constexpr wchar_t kWindowClassName[] = L"TAVREL_APP_WINDOW";

// Immersive dark mode; older SDK headers do not name the attribute.
constexpr DWORD kDarkModeAttribute = 20;
constexpr wchar_t kThemeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightThemeValue[] = L"AppsUseLightTheme";

// Counts the objects, not the native windows, so the class stays registered while an object exists
// without a window.
int liveWindows = 0;
bool windowClassRegistered = false;

// Registers on the first call only; later calls return the same name and ignore the procedure.
const wchar_t* registeredWindowClass(WNDPROC procedure) {
    if (!windowClassRegistered) {
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kWindowClassName;
        RegisterClassW(&windowClass);
        windowClassRegistered = true;
    }
    return kWindowClassName;
}

void unregisterWindowClass() {
    UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr));
    windowClassRegistered = false;
}

// Scales to the monitor and drops the fraction: 1280 at factor 1.5 gives 1920.
int scaled(unsigned int source, double factor) {
    return static_cast<int>(source * factor);
}

// Lets the caption and frame follow the monitor's DPI where the system can; looked up at run
// time because older systems lack the function.
void enableNonClientDpiScaling(HWND window) {
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (user32 == nullptr)
        return;
    using EnableNonClientDpiScaling = BOOL(WINAPI*)(HWND);
    // Through void(*)() because the address comes untyped.
    const auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable != nullptr)
        enable(window);
    // Balances the load above, which only raised the library's reference count.
    FreeLibrary(user32);
}

} // namespace

window_placement::Rect workAreaOf(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info))
        return {LONG_MIN / 2, LONG_MIN / 2, LONG_MAX / 2, LONG_MAX / 2};
    return {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

Win32Window::Win32Window() {
    ++liveWindows;
}

Win32Window::~Win32Window() {
    // Lowered before destroy(), which removes the window class when it finds the count at zero.
    // The hook called from there is this class's empty one, so a derived class must call destroy()
    // in its own destructor.
    --liveWindows;
    destroy();
}

bool Win32Window::create(const std::wstring& title, const Point& origin, const Size& size) {
    destroy();
    const wchar_t* windowClass = registeredWindowClass(&Win32Window::windowProc);

    const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    const double scale = TavrelGetDpiForMonitor(monitor) / 96.0;

    const int left = scaled(origin.x, scale);
    const int top = scaled(origin.y, scale);
    const window_placement::Rect placed = window_placement::fitIntoWorkArea(
        {left, top, left + scaled(size.width, scale), top + scaled(size.height, scale)},
        workAreaOf(monitor));
    HWND window = CreateWindowW(windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, placed.left,
                                placed.top, placed.width(), placed.height(), nullptr, nullptr,
                                GetModuleHandleW(nullptr), this);
    if (window == nullptr)
        return false;
    updateTheme();
    return onCreate();
}

void Win32Window::show() {
    ShowWindow(m_window, SW_SHOWNORMAL);
}

void Win32Window::destroy() {
    // Runs while the native window may still exist, so a derived class can release what lives in
    // it. It can run more than once for one window and must tolerate that.
    onDestroy();
    // Cleared first: destroying the window re-enters through its destroy message.
    if (HWND window = std::exchange(m_window, nullptr))
        DestroyWindow(window);
    if (liveWindows == 0)
        unregisterWindowClass();
}

void Win32Window::setChildContent(HWND content) {
    m_childContent = content;
    // The content must become a child first, as its position is then relative to this window's
    // client area.
    SetParent(content, m_window);
    const RECT frame = clientArea();
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
               TRUE);
    SetFocus(content);
}

RECT Win32Window::clientArea() const {
    RECT frame{};
    GetClientRect(m_window, &frame);
    return frame;
}

LRESULT Win32Window::messageHandler(HWND window, UINT message, WPARAM wparam,
                                    LPARAM lparam) noexcept {
    switch (message) {
    // Windows is already destroying the window, so the handle is cleared to keep destroy() from
    // destroying it again. That call still runs the hook when the user closed the window.
    case WM_DESTROY:
        m_window = nullptr;
        destroy();
        if (m_quitOnClose)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        // Windows suggests a rectangle that fits the new DPI; the resulting size message then
        // resizes the content.
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (m_childContent != nullptr) {
            const RECT frame = clientArea();
            MoveWindow(m_childContent, frame.left, frame.top, frame.right - frame.left,
                       frame.bottom - frame.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        // The top-level window receives the activation, but keyboard input belongs to the content.
        if (m_childContent != nullptr)
            SetFocus(m_childContent);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        updateTheme();
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool Win32Window::onCreate() {
    return true;
}

void Win32Window::onDestroy() {}

LRESULT CALLBACK Win32Window::windowProc(HWND window, UINT message, WPARAM wparam,
                                         LPARAM lparam) noexcept {
    // Messages sent before this one find no object and get the default handling. This one must
    // reach the default procedure too, or the creation would fail.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        auto* self = static_cast<Win32Window*>(creation->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        self->m_window = window;
    } else if (Win32Window* self = fromHandle(window)) {
        return self->messageHandler(window, message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// Null until the creation message has stored the object.
Win32Window* Win32Window::fromHandle(HWND window) noexcept {
    return reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Win32Window::updateTheme() {
    DWORD light = 0;
    DWORD size = sizeof(light);
    // Without a readable setting the frame keeps its current look.
    if (RegGetValueW(HKEY_CURRENT_USER, kThemeKey, kLightThemeValue, RRF_RT_REG_DWORD, nullptr,
                     &light, &size) != ERROR_SUCCESS)
        return;
    // The setting says whether applications use the light theme, so zero means dark.
    const BOOL dark = light == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(m_window, kDarkModeAttribute, &dark, sizeof(dark));
}
