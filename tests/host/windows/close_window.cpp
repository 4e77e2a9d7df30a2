// Closes the program's window as the system does (the close button, taskkill without /f):
// WM_CLOSE posted to it. For the program's tests under Wine:
//   close_window
// exits 1 when the program has no window.
#include <windows.h>

#include <cstdio>

int main() {
    HWND window = FindWindowW(L"TAVREL_APP_WINDOW", nullptr);
    if (window == nullptr || !PostMessageW(window, WM_CLOSE, 0, 0)) {
        std::fprintf(stderr, "close_window: no window of the program\n");
        return 1;
    }
    return 0;
}
