/*
 * Serves the file selector channel: the arguments are parsed into a request, the dialog is shown
 * where the platform has one, and the outcome becomes a reply. The dialog is modal, so the reply
 * is sent only after the user has closed it.
 */
#include "file_selector/file_selector_plugin.h"

#include "open_file_request.h"

#include "engine/method_channel.h"
#include "engine/plugin_lifetime.h"

#ifdef _WIN32
#include "open_file_dialog.h"
#endif

#include <exception>
#include <memory>
#include <stdexcept>

namespace {

tavrel::MethodReply openFile(const nlohmann::json& args) {
    OpenFileRequest request;
    try {
        // Parsing comes before the platform branch, so malformed arguments give "bad_args"
        // everywhere, even where the dialog itself is unsupported.
        request = OpenFileRequest::fromArgs(args);
    } catch (const std::invalid_argument& error) {
        return tavrel::MethodReply::failure("bad_args", error.what());
    }
#ifdef _WIN32
    try {
        const auto path = showOpenFileDialog(request);
        // A default-constructed json is null, so cancelling counts as success with a null value
        // and stays distinct from "dialog_failed".
        return tavrel::MethodReply::success(path ? nlohmann::json(*path) : nlohmann::json());
    } catch (const std::exception& error) {
        return tavrel::MethodReply::failure("dialog_failed", error.what());
    }
#else
    return tavrel::MethodReply::failure("unsupported",
                                        "no native open-file dialog is available on this platform");
#endif
}

// Answers "openFile" on "tavrel/file_selector" with the chosen path or null.
class FileSelectorPlugin {
public:
    explicit FileSelectorPlugin(TavrelMessengerRef messenger)
        : m_channel(messenger, "tavrel/file_selector") {
        m_channel.setMethodCallHandler([](const std::string& method, const nlohmann::json& args,
                                          const tavrel::MethodChannel::Respond& respond) {
            // Each branch responds exactly once, and an unknown method gets a failure instead of
            // silence.
            if (method == "openFile")
                respond(openFile(args));
            else
                respond(tavrel::MethodReply::failure("unimplemented", "unknown method: " + method));
        });
    }

private:
    tavrel::MethodChannel m_channel;
};

} // namespace

void FileSelectorPluginRegisterWithRegistrar(TavrelPluginRegistrarRef registrar) {
    tavrel::keepUntilProcessEnds(
        std::make_unique<FileSelectorPlugin>(TavrelPluginRegistrarGetMessenger(registrar)));
}
