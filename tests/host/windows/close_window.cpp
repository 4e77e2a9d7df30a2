// Closes the program's window as the system does (the close button, taskkill without /f):
// WM_CLOSE posted to it; or asks, as Windows does before a log-off, whether the session may end
// and prints the answer. For the program's tests under Wine:
//   close_window              posts WM_CLOSE
//   close_window end-session  sends WM_QUERYENDSESSION, prints 1 when the end is allowed, else 0
// exits 1 when the program has no window or gives no answer.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool endSession = argc == 2 && std::strcmp(argv[1], "end-session") == 0;
    if (argc > 2 || (argc == 2 && !endSession)) {
        std::fprintf(stderr, "usage: close_window [end-session]\n");
        return 2;
    }
    HWND window = FindWindowW(L"TAVREL_APP_WINDOW", nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "close_window: no window of the program\n");
        return 1;
    }
    if (!endSession) {
        if (PostMessageW(window, WM_CLOSE, 0, 0))
            return 0;
        std::fprintf(stderr, "close_window: no window of the program\n");
        return 1;
    }
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                            10000, &answer) == 0) {
        std::fprintf(stderr, "close_window: no answer\n");
        return 1;
    }
    std::printf("%d\n", answer != 0 ? 1 : 0);
    return 0;
}
