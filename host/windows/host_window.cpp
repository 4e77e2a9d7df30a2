#include "host_window.h"

#include "plugin_registrant.h"

#include <algorithm>
#include <utility>
#include <vector>

HostWindow::HostWindow(EngineProject project) : m_project(std::move(project)) {}

// Destroys while this class is still whole, so its destruction hook runs.
HostWindow::~HostWindow() {
    destroy();
}

bool HostWindow::onCreate() {
    if (!Win32Window::onCreate())
        return false;

    const RECT frame = clientArea();
    std::vector<const char*> arguments;
    for (const std::string& argument : m_project.entrypointArguments)
        arguments.push_back(argument.c_str());
    const TavrelEngineProperties properties{
        sizeof(TavrelEngineProperties),     m_project.assetsPath.c_str(),
        m_project.icuDataPath.c_str(),      m_project.appLibraryPath.c_str(),
        static_cast<int>(arguments.size()), arguments.data()};
    TavrelEngineRef engine = TavrelEngineCreate(&properties);
    m_controller.reset(engine == nullptr
                           ? nullptr
                           : TavrelViewControllerCreate(frame.right - frame.left,
                                                        frame.bottom - frame.top, engine));
    if (!m_controller)
        return false;
    engine = TavrelViewControllerGetEngine(m_controller.get());
    TavrelViewRef view = TavrelViewControllerGetView(m_controller.get());
    if (engine == nullptr || view == nullptr)
        return false;

    registerPlugins(engine);
    setChildContent(static_cast<HWND>(TavrelViewGetNativeWindow(view)));
    tellLargestSize(view);

    TavrelEngineSetNextFrameCallback(
        engine, [](void* self) { static_cast<HostWindow*>(self)->show(); }, this);
    // The first frame may already be drawn; a forced one makes sure the callback runs.
    TavrelViewControllerForceRedraw(m_controller.get());
    return true;
}

void HostWindow::onDestroy() {
    // The unique_ptr becomes null before its deleter runs, so messages that arrive during the
    // destruction skip the engine in messageHandler. A second call does nothing here.
    m_controller.reset();
    Win32Window::onDestroy();
}

LRESULT HostWindow::messageHandler(HWND window, UINT message, WPARAM wparam,
                                   LPARAM lparam) noexcept {
    if (m_controller) {
        intptr_t result = 0;
        if (TavrelViewControllerHandleTopLevelWindowProc(m_controller.get(), window, message,
                                                         wparam, lparam, &result))
            return result;
    }
    if (message == WM_FONTCHANGE && m_controller)
        TavrelEngineReloadSystemFonts(TavrelViewControllerGetEngine(m_controller.get()));
    if (message == WM_GETMINMAXINFO && m_controller) {
        keepMinimumSize(window, *reinterpret_cast<MINMAXINFO*>(lparam));
        return 0;
    }
    return Win32Window::messageHandler(window, message, wparam, lparam);
}

// The view learns the largest client area this window can have on its monitor, so that the
// application's minimum can yield to a small screen.
void HostWindow::tellLargestSize(TavrelViewRef view) const {
    RECT outer{};
    const RECT client = clientArea();
    GetWindowRect(handle(), &outer);
    const window_placement::Rect work =
        workAreaOf(MonitorFromWindow(handle(), MONITOR_DEFAULTTONEAREST));
    const LONG frameWidth = (outer.right - outer.left) - (client.right - client.left);
    const LONG frameHeight = (outer.bottom - outer.top) - (client.bottom - client.top);
    TavrelViewSetLargestSize(view, static_cast<int>(work.width() - frameWidth),
                             static_cast<int>(work.height() - frameHeight));
}

// The client area stays at least as large as the application's content needs; the frame
// around it is taken as it is now, so the DPI and the style count as they are.
void HostWindow::keepMinimumSize(HWND window, MINMAXINFO& limits) const {
    TavrelViewRef view = TavrelViewControllerGetView(m_controller.get());
    if (view == nullptr || IsIconic(window))
        return;
    int width = 0;
    int height = 0;
    TavrelViewGetMinimumSize(view, &width, &height);
    RECT outer{};
    RECT client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    const LONG frameWidth = (outer.right - outer.left) - (client.right - client.left);
    const LONG frameHeight = (outer.bottom - outer.top) - (client.bottom - client.top);
    // Where even the application's minimum does not fit the monitor's work area, the work
    // area wins: the window stays reachable whole, and the screens scroll.
    const window_placement::Size minimum = window_placement::minimumWithinWorkArea(
        {width + frameWidth, height + frameHeight},
        workAreaOf(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)));
    limits.ptMinTrackSize.x = std::max<LONG>(limits.ptMinTrackSize.x, minimum.width);
    limits.ptMinTrackSize.y = std::max<LONG>(limits.ptMinTrackSize.y, minimum.height);
}
