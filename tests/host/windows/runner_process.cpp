/*
 * Starts tavrel_app.exe and follows it through its process handle, its window and a log file. The
 * constructor picks a log path, hands the settings over in environment variables the child
 * inherits, and creates the process, either directly or on a second thread that stays on as its
 * debugger. The log is the way back: events() reads it anew on every call, and waitForEvent polls
 * it until a line matches, the process ends or the deadline passes. The destructor deletes the
 * log, so events have to be read while the object lives.
 */
#include "runner_process.h"

#include <fstream>
#include <future>

namespace {

// Generous, since the first start of a Wine prefix is slow; never reached when all is well.
constexpr DWORD kPatienceMs = 30000;

// Keeps the trailing separator so that a file name can be appended as it is: "C:\t\a.exe" gives
// "C:\t\". Without a separator, npos + 1 wraps to 0 and the folder is empty.
std::wstring folderOfThisProgram() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// The process id keeps test programs running side by side apart, the counter the runs within one
// program.
std::wstring freshLogPath() {
    static int runs = 0;
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"tavrel_runner_" +
                              std::to_wstring(GetCurrentProcessId()) + L"_" +
                              std::to_wstring(++runs) + L".log";
    // Events are appended, so a file left under a reused process id would mix old lines into this
    // run.
    DeleteFileW(path.c_str());
    return path;
}

// Variables stay set in this process after a run, so an empty value must remove the one an earlier
// run left behind.
void setOrClear(const wchar_t* name, const std::wstring& value) {
    SetEnvironmentVariableW(name, value.empty() ? nullptr : value.c_str());
}

} // namespace

RunnerProcess::RunnerProcess(const Options& options) : m_logPath(freshLogPath()) {
    const std::wstring program = folderOfThisProgram() + L"tavrel_app.exe";
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!options.arguments.empty())
        commandLine += L" " + options.arguments;

    // The runner inherits these; the test engine inside it reads them.
    setOrClear(L"TAVREL_TEST_ENGINE_LOG", m_logPath);
    setOrClear(L"TAVREL_TEST_ENGINE_DPI", std::to_wstring(options.dpi));
    setOrClear(L"TAVREL_TEST_ENGINE_FAIL", options.failing);
    setOrClear(L"TAVREL_TEST_ENGINE_MINIMUM", options.minimum);
    setOrClear(L"TAVREL_TEST_ENGINE_HOLD_CLOSE", options.holdClose ? L"1" : L"");
    if (!options.debugged) {
        start(program, commandLine, false);
        return;
    }
    // The constructor waits for this signal because the other methods read m_process, which the
    // thread fills.
    std::promise<void> started;
    std::future<void> hasStarted = started.get_future();
    m_debugger = std::thread([&, this] {
        start(program, commandLine, true);
        started.set_value();
        if (m_process.hProcess == nullptr)
            return;
        // Lets the process run on: every event is passed over, exceptions to the process.
        for (DEBUG_EVENT event; WaitForDebugEvent(&event, INFINITE);) {
            // The process stands still until each event is answered. Breakpoints are taken as
            // handled, since the system raises one in every debugged process at its start; other
            // exceptions go back to the process's own handlers. The file handles that come with
            // two of the events are the debugger's to close.
            DWORD status = DBG_CONTINUE;
            if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT)
                CloseHandle(event.u.CreateProcessInfo.hFile);
            else if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT)
                CloseHandle(event.u.LoadDll.hFile);
            else if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
                     event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                status = DBG_EXCEPTION_NOT_HANDLED;
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
            if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT)
                return;
        }
    });
    hasStarted.wait();
}

// The command line is taken by value because CreateProcessW may write into its buffer. After a
// failure the null hProcess is what the other methods test for.
void RunnerProcess::start(const std::wstring& program, std::wstring commandLine, bool debugged) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        debugged ? DEBUG_ONLY_THIS_PROCESS : 0, nullptr, nullptr, &startup,
                        &m_process))
        m_process = {};
}

RunnerProcess::~RunnerProcess() {
    // A wait of zero only asks whether the process still runs. It must be ended before the join
    // below, as the debugger's thread returns only at the exit event.
    if (m_process.hProcess != nullptr && WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(m_process.hProcess, 99);
    // The debugger's thread ends with the process.
    if (m_debugger.joinable())
        m_debugger.join();
    if (m_process.hProcess != nullptr) {
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    DeleteFileW(m_logPath.c_str());
}

std::vector<std::string> RunnerProcess::events() const {
    std::vector<std::string> lines;
    std::ifstream file(m_logPath.c_str());
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

bool RunnerProcess::waitForEvent(const std::function<bool(const std::string&)>& matches) const {
    if (m_process.hProcess == nullptr)
        return false;
    const ULONGLONG deadline = GetTickCount64() + kPatienceMs;
    for (;;) {
        for (const std::string& line : events())
            if (matches(line))
                return true;
        // The wait on the process doubles as the 20 ms pause between two looks at the log, so an
        // early exit is noticed at once.
        if (GetTickCount64() > deadline ||
            WaitForSingleObject(m_process.hProcess, 20) != WAIT_TIMEOUT) {
            // One last look: the event may have come just before the process ended.
            for (const std::string& line : events())
                if (matches(line))
                    return true;
            return false;
        }
    }
}

HWND RunnerProcess::window() const {
    struct Search {
        DWORD processId;
        HWND found;
    } search{m_process.dwProcessId, nullptr};
    // Returning FALSE stops the enumeration at the first match. The owner is compared as well as
    // the title, since another process may show a window with the same title.
    EnumWindows(
        [](HWND candidate, LPARAM context) -> BOOL {
            auto* search = reinterpret_cast<Search*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(candidate, &owner);
            wchar_t title[64] = {};
            GetWindowTextW(candidate, title, 64);
            if (owner != search->processId || std::wstring(title) != L"tavrel_app")
                return TRUE;
            search->found = candidate;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void RunnerProcess::close() {
    if (HWND target = window())
        PostMessageW(target, WM_CLOSE, 0, 0);
}

std::optional<DWORD> RunnerProcess::waitForExit() {
    if (m_process.hProcess == nullptr ||
        WaitForSingleObject(m_process.hProcess, kPatienceMs) != WAIT_OBJECT_0)
        return std::nullopt;
    // Asked only after the process has ended; before that the system would report STILL_ACTIVE as
    // the code.
    DWORD code = 0;
    GetExitCodeProcess(m_process.hProcess, &code);
    return code;
}
