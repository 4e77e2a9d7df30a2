// Drives the real tavrel_app.exe with the test engine and checks what a user, the system and
// the engine see of it. Run as "runner_test GROUP"; each group is one CTest test.
#include "check.h"
#include "runner_process.h"
#include "window_placement.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The value of "key=value" in an event line, or empty.
std::string field(const std::string& line, const std::string& key) {
    // The leading space makes the key match as a whole word, so "size" is not found inside
    // "class-size=". In "frame callbacks=0 visible-after=1" the marker " callbacks=" is found at 5
    // and is 11 long, so the value runs from 16 to the next space: "0". For the last field no
    // space follows, and the oversized count is cut at the line's end. A value that holds spaces
    // would be cut at the first.
    const std::string marker = " " + key + "=";
    const std::size_t at = line.find(marker);
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + marker.size();
    return line.substr(start, line.find(' ', start) - start);
}

// Searching backwards from position 0 can match only at the start, so the rest of the line is not
// scanned.
bool startsWith(const std::string& line, const std::string& prefix) {
    return line.rfind(prefix, 0) == 0;
}

// Reads the log file again on each call, so a later call may return more lines than an earlier
// one. The lines keep the order of the log.
std::vector<std::string> eventsStartingWith(const RunnerProcess& runner,
                                            const std::string& prefix) {
    std::vector<std::string> matching;
    for (const std::string& line : runner.events())
        if (startsWith(line, prefix))
            matching.push_back(line);
    return matching;
}

// Where |prefix| first occurs in the log; the log's length when it does not.
std::size_t positionOf(const std::vector<std::string>& events, const std::string& prefix) {
    // In a check of the form a < b, a missing first event fails, because nothing is greater than
    // the length. A missing second event passes, so its presence has to be checked separately
    // where it matters.
    return static_cast<std::size_t>(
        std::find_if(events.begin(), events.end(),
                     [&](const std::string& line) { return startsWith(line, prefix); }) -
        events.begin());
}

// The tests wait for this line as the sign that start-up is through: the window was visible once
// the frame callback had run.
bool isShownFrame(const std::string& line) {
    return startsWith(line, "frame ") && field(line, "visible-after") == "1";
}

// Decimal, the form in which the event log's handles are compared.
std::string handleText(HWND window) {
    return std::to_string(reinterpret_cast<UINT_PTR>(window));
}

// Puts a whole list into one text, "[a|b]" or "[]" when empty, so that a single CHECK_EQ covers
// content, count and order and prints both lists when they differ.
std::string joined(const std::vector<std::string>& items) {
    std::string text = "[";
    for (const std::string& item : items)
        text += (text.size() > 1 ? "|" : "") + item;
    return text + "]";
}

// The bytes are read as unsigned char because a negative char would give a negative index. 0xc3
// becomes "c3".
std::string hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char byte : bytes) {
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 0xF]);
    }
    return out;
}

void geometry() {
    // The expected values are those for 96 dpi scaled by dpi / 96, with fractions dropped: at 144
    // the position 10 becomes 15 and 1280x720 becomes 1920x1080; at 120 the position is 12.5,
    // hence 12, and the size 1600x900.
    struct Case {
        unsigned int dpi;
        LONG x, y, width, height;
    };
    for (const Case& c : {Case{96, 10, 10, 1280, 720}, Case{144, 15, 15, 1920, 1080},
                          Case{120, 12, 12, 1600, 900}}) {
        check::currentCase = "dpi " + std::to_string(c.dpi);
        RunnerProcess runner({L"", c.dpi, L""});
        CHECK(runner.waitForEvent(isShownFrame));
        HWND window = runner.window();
        CHECK(window != nullptr);
        RECT frame{};
        GetWindowRect(window, &frame);
        // As asked where the work area holds it (the display of the Wine tests does), else
        // shrunk and moved into it (a small display).
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        const window_placement::Rect placed =
            window_placement::fitIntoWorkArea({c.x, c.y, c.x + c.width, c.y + c.height},
                                              {work.left, work.top, work.right, work.bottom});
        CHECK_EQ(frame.left, placed.left);
        CHECK_EQ(frame.top, placed.top);
        CHECK_EQ(frame.right, placed.right);
        CHECK_EQ(frame.bottom, placed.bottom);
        // One monitor is asked about (Xvfb has only one, so which one cannot be told here).
        CHECK_EQ(joined(eventsStartingWith(runner, "dpi-query")), "[dpi-query monitor=some]");
        // The view is created with the client area's physical size.
        RECT client{};
        // A client rectangle starts at 0,0, so right and bottom are its width and height.
        GetClientRect(window, &client);
        CHECK_EQ(joined(eventsStartingWith(runner, "controller-create")),
                 "[controller-create " + std::to_string(client.right) + "x" +
                     std::to_string(client.bottom) + "]");
        runner.close();
        // The exit code 0 shows that the run ended by itself after the close; one still running
        // would be terminated by the destructor with another code.
        CHECK(runner.waitForExit() == std::optional<DWORD>(0));
    }
}

// Follows a single run from its start to its exit. Most checks compare log lines, so they also fix
// the order in which the runner calls the engine, and a deliberate change to that order has to be
// made here too.
void startup() {
    check::currentCase = "start and close";
    RunnerProcess runner({});
    CHECK(runner.waitForEvent(isShownFrame));
    HWND window = runner.window();
    CHECK(window != nullptr);
    CHECK(IsWindowVisible(window));

    // COM is ready for the engine, in a single-threaded apartment.
    CHECK_EQ(joined(eventsStartingWith(runner, "engine-create")),
             "[engine-create assets=data/resources icu=data/icudtl.dat app=data/app.so argc=0 "
             "apartment=sta console=]");
    // The prefix without a space takes in the "registrar-messenger" lines as well, so the plugins,
    // their order and the request for each messenger are compared together. Adding a plugin to the
    // runner changes this text.
    CHECK_EQ(joined(eventsStartingWith(runner, "registrar")),
             "[registrar connectivity_plugin|registrar-messenger connectivity_plugin"
             "|registrar file_selector_plugin|registrar-messenger file_selector_plugin"
             "|registrar cloud_core_plugin|registrar-messenger cloud_core_plugin]");

    // The engine drew once before the runner asked; only the forced frame shows the window,
    // and it is embedded as the window's content by then.
    const std::vector<std::string> frames = eventsStartingWith(runner, "frame ");
    CHECK_EQ(frames.size(), 2u);
    // CHECK_EQ only records a failure and goes on, so the indexing below needs a guard of its own.
    if (frames.size() == 2) {
        CHECK_EQ(field(frames[0], "callbacks"), "0");
        CHECK_EQ(field(frames[0], "visible-after"), "0");
        CHECK_EQ(field(frames[1], "callbacks"), "1");
        CHECK_EQ(field(frames[1], "visible-before"), "0");
        CHECK_EQ(field(frames[1], "parent"), handleText(window));
        CHECK_EQ(field(frames[1], "offered-by"), handleText(window));
        // The view fills the client area and has the keyboard focus before anything is shown.
        CHECK_EQ(field(frames[1], "content"), field(frames[1], "client"));
        CHECK_EQ(field(frames[1], "focus"), handleText(GetWindow(window, GW_CHILD)));
    }
    const std::vector<std::string> events = runner.events();
    // The space after "registrar" leaves the "registrar-messenger" lines out. Together the three
    // checks demand engine, plugins, frame callback and forced redraw in that order.
    CHECK(positionOf(events, "engine-create") < positionOf(events, "registrar "));
    CHECK(positionOf(events, "registrar ") < positionOf(events, "next-frame-callback"));
    CHECK(positionOf(events, "next-frame-callback") < positionOf(events, "force-redraw"));

    // A font change goes to the view first, then the engine reloads the fonts.
    SendMessageW(window, WM_FONTCHANGE, 0, 0);
    // SendMessageW returns only once the window has handled the message, so the log is read
    // without waiting.
    const std::vector<std::string> afterFontChange = runner.events();
    CHECK(positionOf(afterFontChange, "offered-font-change") <
          positionOf(afterFontChange, "reload-fonts"));
    // The comparison above would also hold if the fonts were never reloaded, since positionOf then
    // gives the log's length.
    CHECK(positionOf(afterFontChange, "reload-fonts") < afterFontChange.size());

    runner.close();
    CHECK(runner.waitForExit() == std::optional<DWORD>(0));
    // The log can still be read after the exit because only the destructor of the runner object
    // deletes it.
    CHECK_EQ(eventsStartingWith(runner, "controller-destroy").size(), 1u);
}

// Checks how the command line is split and converted: it goes in as UTF-16 and is expected back as
// UTF-8. The arguments are compared in hex, so spaces, quotes and other bytes cannot be confused
// with the layout of a log line.
void arguments() {
    struct Case {
        const char* name;
        std::wstring commandLine;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"none", L"", {}},
        {"text and quoting",
         L"alpha \"two words\" Gr\u00fc\u00dfe \u65e5\u672c \"\" \U0001F600",
         {"alpha", "two words",
          "Gr\xc3\xbc\xc3\x9f"
          "e",
          "\xe6\x97\xa5\xe6\x9c\xac", "", "\xf0\x9f\x98\x80"}},
        {"backslashes", L"say\\\"hi C:\\dir\\ \"back\\\\\"", {"say\"hi", "C:\\dir\\", "back\\"}},
        {"invalid UTF-16", L"before \xD800 after", {"before", "", "after"}},
    };
    for (const Case& c : cases) {
        check::currentCase = c.name;
        RunnerProcess runner({c.commandLine, 96, L""});
        CHECK(runner.waitForEvent(isShownFrame));
        std::vector<std::string> expected;
        for (const std::string& argument : c.expected)
            expected.push_back("argument " + hex(argument));
        CHECK_EQ(joined(eventsStartingWith(runner, "argument ")), joined(expected));
        // The count is checked as well as the list, because it is what the engine was given at its
        // creation.
        CHECK_EQ(field(eventsStartingWith(runner, "engine-create").at(0), "argc"),
                 std::to_string(c.expected.size()));
        runner.close();
        CHECK(runner.waitForExit() == std::optional<DWORD>(0));
    }
}

// Makes one part of the engine fail per run. The runner has to give up by itself with exit code 1,
// without registering plugins or showing a window. The exit is awaited before the log is read, so
// the absence of a line is final.
void failures() {
    struct Case {
        const wchar_t* failing;
        const char* name;
        // True only where the controller exists and just its view is missing; only then is one
        // destroy call expected.
        bool controllerMade;
    };
    for (const Case& c :
         {Case{L"engine", "no engine", false}, Case{L"controller", "no view controller", false},
          Case{L"view", "controller without a view", true}}) {
        check::currentCase = c.name;
        RunnerProcess runner({L"", 96, c.failing});
        CHECK(runner.waitForExit() == std::optional<DWORD>(1));
        CHECK(eventsStartingWith(runner, "registrar").empty());
        const std::vector<std::string> events = runner.events();
        CHECK(std::none_of(events.begin(), events.end(), isShownFrame));
        // A controller that was made is destroyed again on the way out.
        CHECK_EQ(eventsStartingWith(runner, "controller-destroy").size(),
                 c.controllerMade ? 1u : 0u);
    }
}

const wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Without a value the entry is deleted, which is the state "no preference" and differs from both 0
// and 1. The change lasts beyond this process, so the theme tests set the state they need before
// each start.
void setLightTheme(std::optional<DWORD> light) {
    HKEY key = nullptr;
    // Opens the key, or creates it where the user has none yet; the right to set values also
    // covers deleting them.
    RegCreateKeyExW(HKEY_CURRENT_USER, kThemeKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                    nullptr);
    if (light)
        RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&*light), sizeof(DWORD));
    else
        RegDeleteValueW(key, L"AppsUseLightTheme");
    RegCloseKey(key);
}

// The complete log line of one call, so that the window, the attribute, the size and the value are
// compared in one go.
std::string darkModeCall(HWND window, const char* value) {
    return "dwm-attribute hwnd=" + handleText(window) + " attribute=20 size=4 value=" + value;
}

void theme() {
    struct Case {
        const char* name;
        std::optional<DWORD> light;
        // The opposite of the stored preference, since that one speaks of light and the window
        // attribute of dark. Null means that no call at all may be made.
        const char* dark;
    };
    for (const Case& c : {Case{"dark preferred", 0, "1"}, Case{"light preferred", 1, "0"},
                          Case{"no preference", std::nullopt, nullptr}}) {
        check::currentCase = c.name;
        setLightTheme(c.light);
        RunnerProcess runner({});
        CHECK(runner.waitForEvent(isShownFrame));
        HWND window = runner.window();
        CHECK_EQ(joined(eventsStartingWith(runner, "dwm-attribute")),
                 c.dark ? "[" + darkModeCall(window, c.dark) + "]" : std::string("[]"));
        runner.close();
        CHECK(runner.waitForExit() == std::optional<DWORD>(0));
    }

    check::currentCase = "preference changed while running";
    // Starting from light, the two changes must give exactly three calls, with the values 0, 1 and
    // 0. Each message is sent, not posted, so the runner has handled it before the preference is
    // written again.
    setLightTheme(1);
    RunnerProcess runner({});
    CHECK(runner.waitForEvent(isShownFrame));
    HWND window = runner.window();
    setLightTheme(0);
    SendMessageW(window, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    setLightTheme(1);
    SendMessageW(window, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    CHECK_EQ(joined(eventsStartingWith(runner, "dwm-attribute")),
             "[" + darkModeCall(window, "0") + "|" + darkModeCall(window, "1") + "|" +
                 darkModeCall(window, "0") + "]");
    runner.close();
    CHECK(runner.waitForExit() == std::optional<DWORD>(0));
    // Leaves the user's registry without a preference, whatever the last case had set.
    setLightTheme(std::nullopt);
}

// The focused window of the runner's interface thread.
HWND focusOf(const RunnerProcess& runner) {
    // GetFocus would see only this thread's own focus, so the runner's thread is asked by its id.
    // The call fails unless cbSize is set.
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(runner.threadId(), &info) ? info.hwndFocus : nullptr;
}

// Polls |condition| for a while, since the runner handles what it is sent on its own thread.
bool eventually(const std::function<bool()>& condition) {
    // 250 attempts with 20 ms between them make about 5 seconds. The last call after the loop
    // counts a change that came during the final sleep.
    for (int attempt = 0; attempt < 250; ++attempt) {
        if (condition())
            return true;
        Sleep(20);
    }
    return condition();
}

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Lets CHECK_EQ print a rectangle, which has no stream output of its own: "40,30,1040,730".
std::string rectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// The view's rectangle in the client coordinates of |window|, against the client area.
bool viewFillsClient(HWND window) {
    // Takes the window's first child as the view; without a child the answer is false.
    HWND view = GetWindow(window, GW_CHILD);
    RECT client{};
    RECT content{};
    GetClientRect(window, &client);
    GetWindowRect(view, &content);
    // GetWindowRect gives screen coordinates while the client area starts at 0,0. The rectangle is
    // converted as two points, its top left and its bottom right corner.
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&content), 2);
    return view != nullptr && sameRect(client, content);
}

// A rectangle handed to another process by address: placed at the same address here and
// there, so it reads the same whether or not the system copies the message's data across.
class SharedRect {
public:
    SharedRect(HANDLE process, const RECT& rect) : m_process(process) {
        // Looks for an address that is free in both processes. The steps are 64 KiB, the
        // granularity at which Windows reserves memory: when 0x7e000000 is taken in either
        // process, 0x7e010000 is next.
        for (auto address = reinterpret_cast<char*>(0x7e000000); !m_address; address += 0x10000) {
            void* local =
                VirtualAlloc(address, sizeof(RECT), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
            if (local == nullptr)
                continue;
            // Only the very same address will do. If the other process cannot provide it, the
            // local block is given back and the search goes on.
            if (VirtualAllocEx(process, local, sizeof(RECT), MEM_RESERVE | MEM_COMMIT,
                               PAGE_READWRITE) == local) {
                m_address = local;
            } else {
                VirtualFree(local, 0, MEM_RELEASE);
            }
        }
        *static_cast<RECT*>(m_address) = rect;
        // The same content goes to both sides: the local copy serves when the system carries the
        // data across, the remote one when the bare address arrives there.
        WriteProcessMemory(process, m_address, &rect, sizeof(rect), nullptr);
    }
    ~SharedRect() {
        VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
        VirtualFree(m_address, 0, MEM_RELEASE);
    }
    LPARAM address() const { return reinterpret_cast<LPARAM>(m_address); }

private:
    HANDLE m_process;
    void* m_address = nullptr;
};

// One run serves all the cases, and each starts from the window as the one before left it, so
// their order matters.
void windowBehaviour() {
    check::currentCase = "style and class";
    RunnerProcess runner({});
    CHECK(runner.waitForEvent(isShownFrame));
    HWND window = runner.window();
    CHECK(window != nullptr);
    if (window == nullptr)
        return;
    const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    // WS_OVERLAPPEDWINDOW is several bits in one; comparing the masked style with the whole
    // constant demands all of them, where a test for non-zero would accept any one.
    CHECK_EQ(style & WS_OVERLAPPEDWINDOW, static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
    CHECK_EQ(style & (WS_POPUP | WS_CHILD), 0ul);
    const auto extendedStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    CHECK_EQ(extendedStyle & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_NOACTIVATE),
             0ul);
    const std::vector<std::string> frames = eventsStartingWith(runner, "frame ");
    CHECK(!frames.empty());
    if (!frames.empty()) {
        // The last frame is the one that showed the window. The window class is described in the
        // engine's log line, and 101 is also the icon group that resources() opens in the
        // executable.
        const std::string& shown = frames.back();
        CHECK_EQ(field(shown, "class-style"), std::to_string(CS_HREDRAW | CS_VREDRAW));
        CHECK_EQ(field(shown, "class-icon"), "101");
        CHECK_EQ(field(shown, "class-cursor"), "arrow");
    }

    check::currentCase = "resized";
    // 900x640 is the outer size. The client area has to come out narrower than 900, which shows
    // that the window still has its frame.
    SetWindowPos(window, nullptr, 0, 0, 900, 640, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CHECK(eventually([&] { return viewFillsClient(window); }));
    RECT client{};
    GetClientRect(window, &client);
    CHECK(client.right > 0 && client.right < 900);

    check::currentCase = "DPI changed";
    // 1000x700 at 40,30, so the corners are 40,30 and 1040,730. The window has to take over
    // exactly this rectangle rather than work out one of its own.
    const RECT suggested{40, 30, 40 + 1000, 30 + 700};
    {
        // The two rights are what SharedRect needs in the runner: one to allocate memory there,
        // the other to write to it.
        HANDLE process =
            OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, runner.processId());
        const SharedRect shared(process, suggested);
        // The new DPI is passed twice, in the low and the high word, for the two axes.
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(120, 120), shared.address());
        CloseHandle(process);
    }
    RECT frame{};
    CHECK(eventually([&] {
        GetWindowRect(window, &frame);
        return sameRect(frame, suggested);
    }));
    // Repeats the result of the polling as text, so that a failure shows the rectangle last seen.
    CHECK_EQ(rectText(frame), rectText(suggested));
    CHECK(eventually([&] { return viewFillsClient(window); }));

    check::currentCase = "activated";
    // The foreground has to go elsewhere first, or the later call would not activate the runner's
    // window anew. STATIC is a class of the system, so none needs to be registered.
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 200,
                                 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(other);
    CHECK(eventually([&] { return GetForegroundWindow() == other; }));
    SetForegroundWindow(window);
    CHECK(eventually([&] { return GetForegroundWindow() == window; }));
    // Activation hands the keyboard focus to the view, not to the frame around it.
    CHECK(eventually([&] { return focusOf(runner) == GetWindow(window, GW_CHILD); }));
    // The same comparison once more, so that a failure prints both handles.
    CHECK_EQ(handleText(focusOf(runner)), handleText(GetWindow(window, GW_CHILD)));
    DestroyWindow(other);

    runner.close();
    CHECK(runner.waitForExit() == std::optional<DWORD>(0));
}

// A close or the session's end is the engine's to hold back first (the application asks the
// operator in the middle of a series); one it lets through closes the window and ends the run.
void closing() {
    struct Case {
        const char* name;
        // Whether the engine refuses the first close and the first end of the session; later ones
        // go through in either case.
        bool held;
    };
    for (const Case& c : {Case{"held back once", true}, Case{"let through", false}}) {
        check::currentCase = c.name;
        RunnerProcess::Options options;
        options.holdClose = c.held;
        RunnerProcess runner(options);
        CHECK(runner.waitForEvent(isShownFrame));
        HWND window = runner.window();
        CHECK(window != nullptr);
        if (window == nullptr)
            return;
        // Sent rather than posted because the window's answer is the return value: non-zero lets
        // the session end.
        const LRESULT endAllowed = SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        CHECK_EQ(endAllowed != 0, !c.held);
        CHECK_EQ(joined(eventsStartingWith(runner, "offered-end-session")),
                 std::string("[offered-end-session held=") + (c.held ? "1" : "0") + "]");
        if (c.held) {
            // The close is offered first and the window stays until the next one.
            SendMessageW(window, WM_CLOSE, 0, 0);
            // The close before this was sent as well, so the refusal is already in the log here,
            // and the window checks that follow cannot run ahead of it.
            CHECK_EQ(joined(eventsStartingWith(runner, "offered-close")), "[offered-close held=1]");
            CHECK(IsWindow(window));
            CHECK(IsWindowVisible(window));
            CHECK(eventsStartingWith(runner, "controller-destroy").empty());
        }
        // The second close in the held case and the first in the other. Two "offered-close" lines
        // are therefore expected in one run and one in the other, which is why only the last line
        // is compared below.
        runner.close();
        CHECK(runner.waitForExit() == std::optional<DWORD>(0));
        const std::vector<std::string> closes = eventsStartingWith(runner, "offered-close");
        CHECK(!closes.empty() && closes.back() == "offered-close held=0");
        CHECK_EQ(eventsStartingWith(runner, "controller-destroy").size(), 1u);
    }
}

// The window cannot be made smaller than the view's content needs: its client area keeps the
// view's minimum, and larger sizes stay the user's choice.
void minimumSize() {
    // Asks for an outer size and returns the client area that came of it; the window may correct
    // the request while it is carried out.
    const auto clientAfterResize = [](HWND window, int width, int height) {
        SetWindowPos(window, nullptr, 0, 0, width, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client{};
        GetClientRect(window, &client);
        return client;
    };
    // The minimum applies to the client area. A request for 300x200 must therefore end at exactly
    // 1100x620 inside the frame, while without a minimum the client area stays below the 300x200
    // asked for.
    for (const std::wstring minimum : {L"1100x620", L""}) {
        check::currentCase = minimum.empty() ? "without a minimum" : "with a minimum";
        RunnerProcess runner({L"", 96, L"", false, minimum});
        CHECK(runner.waitForEvent(isShownFrame));
        HWND window = runner.window();
        CHECK(window != nullptr);
        if (window == nullptr)
            return;
        RECT client = clientAfterResize(window, 300, 200);
        if (minimum.empty()) {
            CHECK(client.right < 300 && client.bottom < 200);
        } else {
            CHECK_EQ(client.right, 1100);
            CHECK_EQ(client.bottom, 620);
            CHECK(eventually([&] { return viewFillsClient(window); }));
            CHECK(!eventsStartingWith(runner, "minimum-query").empty());
            // Shows that the minimum is a lower limit only and does not pin the size.
            client = clientAfterResize(window, 1500, 900);
            CHECK(client.right > 1100 && client.bottom > 620);
        }
        runner.close();
        CHECK(runner.waitForExit() == std::optional<DWORD>(0));
    }
}

// This program is a windowed one without a console of its own, as the runner is when
// started from the desktop.
void console() {
    // Each case has a scope of its own, so its runner is gone before the next one starts under
    // different conditions.
    check::currentCase = "no console, no debugger";
    {
        RunnerProcess runner({});
        CHECK(runner.waitForEvent(isShownFrame));
        const std::vector<std::string> created = eventsStartingWith(runner, "engine-create");
        CHECK_EQ(created.size(), 1u);
        if (!created.empty())
            CHECK_EQ(field(created[0], "console"), "");
        CHECK(eventsStartingWith(runner, "resync-output-streams").empty());
        runner.close();
        CHECK(runner.waitForExit() == std::optional<DWORD>(0));
    }

    check::currentCase = "under a debugger";
    {
        // The fourth option starts the runner under this program as its debugger. The log must
        // then name the runner's own id alone as the user of the console, which rules out a shared
        // one.
        RunnerProcess runner({L"", 96, L"", true});
        CHECK(runner.waitForEvent(isShownFrame));
        // A console of its own, with the output streams on it, before the engine starts.
        const std::vector<std::string> created = eventsStartingWith(runner, "engine-create");
        CHECK_EQ(created.size(), 1u);
        if (!created.empty())
            CHECK_EQ(field(created[0], "console"), std::to_string(runner.processId()));
        CHECK_EQ(joined(eventsStartingWith(runner, "resync-output-streams")),
                 "[resync-output-streams stdout=console stderr=console]");
        const std::vector<std::string> events = runner.events();
        CHECK(positionOf(events, "resync-output-streams") < positionOf(events, "engine-create"));
        runner.close();
        CHECK(runner.waitForExit() == std::optional<DWORD>(0));
    }

    check::currentCase = "started from a console";
    // Must come before the start of the runner, which has to find a console at its parent.
    CHECK(AllocConsole());
    {
        RunnerProcess runner({});
        CHECK(runner.waitForEvent(isShownFrame));
        // The parent's console, shared with this program; none made.
        const std::vector<std::string> created = eventsStartingWith(runner, "engine-create");
        CHECK_EQ(created.size(), 1u);
        if (!created.empty()) {
            // The field lists process ids separated by commas. Commas at both ends let every id be
            // looked up whole: ",34," is not found in ",112,340,".
            const std::string sharing = "," + field(created[0], "console") + ",";
            CHECK(sharing.find("," + std::to_string(GetCurrentProcessId()) + ",") !=
                  std::string::npos);
            CHECK(sharing.find("," + std::to_string(runner.processId()) + ",") !=
                  std::string::npos);
        }
        CHECK(eventsStartingWith(runner, "resync-output-streams").empty());
        runner.close();
        CHECK(runner.waitForExit() == std::optional<DWORD>(0));
    }
    FreeConsole();
}

#pragma pack(push, 2)
// Laid over the bytes of an icon group resource, so its size must be exactly 14. Without the
// packing to 2 bytes it would be padded to 16, and every entry after the first would be read from
// the wrong place.
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitsPerPixel;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// Returns a copy, so the text outlives the module. A resource that is not there gives an empty
// string.
std::string resourceText(HMODULE module, LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(module, name, type);
    if (found == nullptr)
        return {};
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(data, SizeofResource(module, found));
}

// The strings of a version resource lie under a language and code page, so the first pair listed
// is read and put into the path: 0x0409 and 0x04e4 give "\StringFileInfo\040904e4\FileVersion".
// The pointers lead into |info|, and the result is a copy. Each wide character is narrowed to one
// char, which is enough for the plain ASCII texts expected here.
std::string versionString(const std::vector<BYTE>& info, const std::wstring& name) {
    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &size) ||
        size < sizeof(Translation))
        return {};
    wchar_t path[128];
    swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language,
             translation->codePage, name.c_str());
    wchar_t* value = nullptr;
    if (!VerQueryValueW(info.data(), path, reinterpret_cast<void**>(&value), &size))
        return {};
    return std::string(value, value + wcslen(value));
}

// Examines the executable as a file, without starting it. The icon and the manifest are read
// through a module handle, the version through the file's path.
void resources() {
    wchar_t self[MAX_PATH];
    // GetModuleFileNameW fills the buffer and returns its length before the string is built from
    // both.
    std::wstring program(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    program = program.substr(0, program.find_last_of(L"\\/") + 1) + L"tavrel_app.exe";
    // Mapped as data only, so none of the program's code runs.
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    CHECK(module != nullptr);
    if (module == nullptr)
        return;

    check::currentCase = "icon";
    const std::string group = resourceText(module, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    CHECK(group.size() >= 6);
    std::vector<std::string> images;
    // The group starts with three 16-bit values, the last of which, at offset 4, is the number of
    // images; the entries follow at offset 6.
    const WORD count = group.size() >= 6 ? *reinterpret_cast<const WORD*>(group.data() + 4) : 0;
    // The count comes from the file, so each entry must also lie wholly inside the data: ten
    // entries need 6 + 10 * 14 = 146 bytes.
    for (WORD i = 0; i < count && 6 + (i + 1) * sizeof(IconGroupEntry) <= group.size(); ++i) {
        const auto* entry =
            reinterpret_cast<const IconGroupEntry*>(group.data() + 6 + i * sizeof(IconGroupEntry));
        // The width is a single byte, and the format writes 256 as 0.
        const int size = entry->width == 0 ? 256 : entry->width;
        images.push_back(std::to_string(size) + "@" + std::to_string(entry->bitsPerPixel));
        // Every image must be one the system can turn into an icon of its size.
        std::string image = resourceText(module, MAKEINTRESOURCEW(entry->id), RT_ICON);
        // TRUE asks for an icon rather than a cursor, and 0x00030000 is the format version the
        // function requires. It takes a pointer to writable bytes, hence the image in a string
        // that is not const.
        HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(image.data()),
                                              static_cast<DWORD>(image.size()), TRUE, 0x00030000,
                                              size, size, LR_DEFAULTCOLOR);
        CHECK(icon != nullptr);
        ICONINFO iconInfo{};
        BITMAP bitmap{};
        if (icon != nullptr && GetIconInfo(icon, &iconInfo)) {
            // An icon without colours has no colour bitmap, so its mask is measured instead.
            GetObjectW(iconInfo.hbmColor ? iconInfo.hbmColor : iconInfo.hbmMask, sizeof(bitmap),
                       &bitmap);
            CHECK_EQ(bitmap.bmWidth, size);
            // GetIconInfo hands out copies of both bitmaps, which belong to the caller.
            DeleteObject(iconInfo.hbmColor);
            DeleteObject(iconInfo.hbmMask);
        }
        if (icon != nullptr)
            DestroyIcon(icon);
    }
    // Makes the check independent of the order in the file. The items are sorted as text, so 256
    // comes before 32.
    std::sort(images.begin(), images.end());
    CHECK_EQ(joined(images), "[16@32|16@4|16@8|256@32|32@32|32@4|32@8|48@32|48@4|48@8]");

    check::currentCase = "manifest";
    const std::string manifest = resourceText(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    // The manifest is searched as plain text, so quotes and spelling have to match to the letter.
    CHECK(manifest.find("level=\"asInvoker\"") != std::string::npos);
    CHECK(manifest.find(">PerMonitorV2<") != std::string::npos);
    CHECK(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") != std::string::npos);
    // Nothing read so far points into the module, and the version functions below open the file
    // themselves.
    FreeLibrary(module);

    check::currentCase = "version";
    // The size is 0 when the file has no version resource, and the vector is then empty.
    std::vector<BYTE> info(GetFileVersionInfoSizeW(program.c_str(), nullptr));
    CHECK(!info.empty());
    if (info.empty() ||
        !GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(info.size()), info.data()))
        return;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    CHECK(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
    if (fixed != nullptr) {
        const auto dotted = [](DWORD high, DWORD low) {
            return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." +
                   std::to_string(HIWORD(low)) + "." + std::to_string(LOWORD(low));
        };
        CHECK_EQ(dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS), "4.1.8.1");
        CHECK_EQ(dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS), "4.1.8.1");
    }
    // The application reads the program version and build number from this text.
    const std::map<std::wstring, std::string> expected{
        {L"FileVersion", "4.1.8+1"},        {L"ProductVersion", "4.1.8+1"},
        {L"FileDescription", "tavrel_app"}, {L"InternalName", "tavrel_app"},
        {L"ProductName", "tavrel_app"},     {L"OriginalFilename", "tavrel_app.exe"},
    };
    // These texts write the build number after a plus, "4.1.8+1", where the binary fields have it
    // as a fourth part. A new version has to be entered in both forms.
    for (const auto& [name, value] : expected)
        CHECK_EQ(versionString(info, name), value);
}

} // namespace

// Runs one group per process, so the failure count and the exit code belong to that group alone. A
// missing or unknown name ends with 2 before any test runs; failed checks give 1.
int wmain(int argc, wchar_t** argv) {
    const std::map<std::wstring, void (*)()> groups{
        {L"geometry", &geometry},      {L"startup", &startup},     {L"arguments", &arguments},
        {L"failures", &failures},      {L"theme", &theme},         {L"resources", &resources},
        {L"window", &windowBehaviour}, {L"minimum", &minimumSize}, {L"console", &console},
        {L"close", &closing},
    };
    const auto group = argc == 2 ? groups.find(argv[1]) : groups.end();
    if (group == groups.end()) {
        std::fprintf(stderr, "usage: runner_test geometry|startup|arguments|failures|theme|"
                             "resources|window|console|close\n");
        return 2;
    }
    group->second();
    return check::failures == 0 ? 0 : 1;
}
