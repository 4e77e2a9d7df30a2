// Asks the program's window for a size, as dragging its frame does, and prints the client
// area the window took, so that the program's tests under Wine can see its limits:
//   window_size WIDTH HEIGHT
// prints "WIDTHxHEIGHT" of the client area, or why it cannot (exit code 1).
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_size WIDTH HEIGHT\n");
        return 2;
    }
    HWND window = FindWindowW(L"TAVREL_APP_WINDOW", L"tavrel_app");
    if (window == nullptr) {
        std::fprintf(stderr, "window_size: no window of the program\n");
        return 1;
    }
    SetWindowPos(window, nullptr, 0, 0, std::atoi(argv[1]), std::atoi(argv[2]),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(window, &client);
    std::printf("%ldx%ld\n", client.right, client.bottom);
    return 0;
}
