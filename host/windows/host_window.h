/*
 * Joins a native window to the engine's view controller: the project is kept from construction
 * until creation starts the engine with it, and messages go to the controller first for as long as
 * it exists.
 */
#pragma once

#include "engine_project.h"
#include "win32_window.h"

#include "engine/embedder.h"

#include <memory>

// The program's window: its content is the engine's view, which runs the application.
class HostWindow : public Win32Window {
public:
    explicit HostWindow(EngineProject project);
    ~HostWindow() override;

protected:
    LRESULT messageHandler(HWND window, UINT message, WPARAM wparam,
                           LPARAM lparam) noexcept override;
    bool onCreate() override;
    void onDestroy() override;

private:
    void keepMinimumSize(HWND window, MINMAXINFO& limits) const;
    void tellLargestSize(TavrelViewRef view) const;

    struct ControllerDeleter {
        void operator()(TavrelViewControllerRef controller) const {
            TavrelViewControllerDestroy(controller);
        }
    };
    using Controller = std::unique_ptr<TavrelViewController, ControllerDeleter>;

    EngineProject m_project;
    // Null until creation has made the controller and again once the window's destruction has
    // reset it, so message handling tests it before use.
    Controller m_controller;
};
