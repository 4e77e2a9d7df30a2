#pragma once

#include "open_file_request.h"

#include <optional>
#include <string>

// Shows the system's modal open-file dialog. The chosen path in UTF-8, or nothing when the
// user cancelled. Throws std::runtime_error when the dialog cannot be shown.
std::optional<std::string> showOpenFileDialog(const OpenFileRequest& request);
