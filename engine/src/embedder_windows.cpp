// Operations that only mean something on Windows: the host's window messages, the monitor's
// DPI and the standard streams. Built in place of embedder_posix.cpp on Windows.
#include "engine/app_entry.h"
#include "engine/embedder.h"

#include "view_controller.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <memory>

namespace {

// Tells Qt that the host has made the view's native window a child of |host|, so Qt gives it
// child styles and client coordinates. Done when the host is first shown: until then the view
// stays hidden and draws off screen, which is how the host's first frame gets drawn at all.
void embedInHost(ViewController& controller, HWND host) {
    QWidget* view = controller.view();
    QWindow* window = view->windowHandle();
    if (window == nullptr || window->parent() != nullptr)
        return;
    // Not GetParent: until Qt restyles it, the view is a pop-up, for which GetParent names
    // the owner.
    if (GetAncestor(reinterpret_cast<HWND>(view->winId()), GA_PARENT) != host)
        return;
    QWindow* hostWindow = QWindow::fromWinId(reinterpret_cast<WId>(host));
    controller.keepHostWindow(std::unique_ptr<QWindow>(hostWindow));
    window->setParent(hostWindow);
    // The host has already set the parent, so Qt sees no change and keeps the pop-up's style;
    // new window flags make it style the window again, now as a child (which has no frame
    // whatever the flags say).
    window->setFlags(window->flags() & ~Qt::FramelessWindowHint);
    view->show();
    // Restyling and showing keep the widget's idea of its place, which was on the screen and
    // inside a frame: fill the client area again.
    RECT client{};
    GetClientRect(host, &client);
    const qreal ratio = view->devicePixelRatioF();
    view->setGeometry(0, 0, qRound(client.right / ratio), qRound(client.bottom / ratio));
}

using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

// Shcore's per-monitor DPI exists from Windows 8.1 on; it stays loaded for the process.
GetDpiForMonitorFunction perMonitorDpi() {
    static const GetDpiForMonitorFunction function = [] {
        HMODULE shcore = LoadLibraryW(L"Shcore.dll");
        if (shcore == nullptr)
            return GetDpiForMonitorFunction{};
        // Through void(*)() because the address comes untyped.
        return reinterpret_cast<GetDpiForMonitorFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(shcore, "GetDpiForMonitor")));
    }();
    return function;
}

} // namespace

bool TavrelViewControllerHandleTopLevelWindowProc(TavrelViewControllerRef controller, void* hwnd,
                                                  unsigned int message, uintptr_t wparam, intptr_t,
                                                  intptr_t* result) {
    ViewController* self = ViewController::from(controller);
    if (self->view() != nullptr && message == WM_SHOWWINDOW && wparam != 0)
        embedInHost(*self, static_cast<HWND>(hwnd));
    // The view stands for the host's window: the application may hold a close back (to ask the
    // operator first, and end the run itself once they agree), as it may the top-level window's
    // on other systems. Held back, the window stays; the session's end waits (FALSE) too.
    if ((message == WM_CLOSE || message == WM_QUERYENDSESSION) && !self->applicationAllowsClose()) {
        *result = 0;
        return true;
    }
    // Qt handles the view's own messages in the view's window; the host's stay with the host.
    return false;
}

unsigned int TavrelGetDpiForMonitor(void* monitor) {
    constexpr int kEffectiveDpi = 0;
    if (const GetDpiForMonitorFunction function = perMonitorDpi(); function && monitor) {
        UINT dpiX = 0;
        UINT dpiY = 0;
        if (SUCCEEDED(function(static_cast<HMONITOR>(monitor), kEffectiveDpi, &dpiX, &dpiY)))
            return dpiX;
    }
    // Older systems have one DPI for every monitor.
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<unsigned int>(dpi) : 96;
}

void TavrelEngineResyncOutputStreams(void) {
    // The engine's C runtime may be its own, apart from the host's: point its streams at the
    // console the host has just attached.
    if (GetConsoleWindow() == nullptr)
        return;
    FILE* reopened = nullptr;
    freopen_s(&reopened, "CONOUT$", "w", stdout);
    freopen_s(&reopened, "CONOUT$", "w", stderr);
    std::ios::sync_with_stdio();
}

// The host runs its own message loop, which ends when its window is destroyed: closing it is
// the one way out the host knows. By the next turn of the loop the host has made the view its
// window's child.
void TavrelAppEndRun(void* rootWidget) {
    QPointer<QWidget> view = static_cast<QWidget*>(rootWidget);
    QTimer::singleShot(0, qApp, [view] {
        if (view)
            PostMessageW(GetAncestor(reinterpret_cast<HWND>(view->winId()), GA_ROOT), WM_CLOSE, 0,
                         0);
    });
}
