#pragma once

#include "window_placement.h"

#include <windows.h>

#include <string>

// The part of |monitor| that windows may cover (without the taskbar); unbounded when the system
// cannot tell.
window_placement::Rect workAreaOf(HMONITOR monitor);

// A top-level window that scales with the DPI of its monitor, follows the user's light or
// dark preference in its title bar, and hosts one child window as its content.
class Win32Window {
public:
    struct Point {
        unsigned int x;
        unsigned int y;
    };
    struct Size {
        unsigned int width;
        unsigned int height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the native window hidden, at |origin| and |size| in logical pixels scaled by
    // the DPI of the monitor nearest to |origin|, shrunk and moved into that monitor's work
    // area where it would not fit. Returns whether the window and its content could be
    // created.
    bool create(const std::wstring& title, const Point& origin, const Size& size);
    void show();
    // Runs the destruction hook and releases the native window.
    void destroy();

    void setChildContent(HWND content);
    HWND handle() const { return m_window; }
    // When set, closing the window ends the thread's message loop.
    void setQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }
    RECT clientArea() const;

protected:
    virtual LRESULT messageHandler(HWND window, UINT message, WPARAM wparam,
                                   LPARAM lparam) noexcept;
    virtual bool onCreate();
    virtual void onDestroy();

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam,
                                       LPARAM lparam) noexcept;
    static Win32Window* fromHandle(HWND window) noexcept;
    void updateTheme();

    HWND m_window = nullptr;
    HWND m_childContent = nullptr;
    bool m_quitOnClose = false;
};
