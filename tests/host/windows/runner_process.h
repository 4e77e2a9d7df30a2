#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// One run of tavrel_app.exe beside this program, with the test engine's event log, observed
// from outside as a user or the system would: through its window and its exit code.
class RunnerProcess {
public:
    struct Options {
        // The command line after the program path.
        std::wstring arguments;
        unsigned int dpi = 96;
        // Which part of the engine cannot be created, if any.
        std::wstring failing;
        // Started under this program as its debugger.
        bool debugged = false;
        // The minimum size the engine's view reports, "WIDTHxHEIGHT"; none when empty.
        std::wstring minimum{};
        // The engine holds the first close and the first end of the session back.
        bool holdClose = false;
    };

    explicit RunnerProcess(const Options& options);
    ~RunnerProcess();
    RunnerProcess(const RunnerProcess&) = delete;
    RunnerProcess& operator=(const RunnerProcess&) = delete;

    std::vector<std::string> events() const;
    // Waits until an event matches; false if none did before the run ended or time ran out.
    bool waitForEvent(const std::function<bool(const std::string&)>& matches) const;
    // The runner's top-level window titled "tavrel_app", or null.
    HWND window() const;
    // Closes the window as the user does.
    void close();
    // The exit code, or nothing if the process did not end in time.
    std::optional<DWORD> waitForExit();
    DWORD processId() const { return m_process.dwProcessId; }
    DWORD threadId() const { return m_process.dwThreadId; }

private:
    void start(const std::wstring& program, std::wstring commandLine, bool debugged);

    std::wstring m_logPath;
    PROCESS_INFORMATION m_process{};
    // A debugger must take the debug events on the thread that started the process.
    std::thread m_debugger;
};
