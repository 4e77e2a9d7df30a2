#pragma once

#include "core/capture/streamed_photo.h"

#include <optional>
#include <string>

// The capture service's answer as it was read off the connection: the record's "success" and
// "message", and its photograph when it had a "path" (decoded meanwhile; see StreamedPhoto).
// A failed request reads as its error map does: no photograph, "success" false, the text.
struct CaptureAnswer {
    std::optional<bool> success;
    std::optional<std::string> message;
    std::optional<StreamedPhoto> photo;
};
