#pragma once

#include "core/wrapper/json_text.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// The fuzz input read as the client reads a service's JSON answer; nothing when the reader
// refuses it. Any other exception escapes, and the fuzzer reports it as a crash.
inline std::optional<nlohmann::ordered_json> answerJson(const std::uint8_t* data,
                                                        std::size_t size) {
    try {
        // A copy: the reader wants the terminating NUL the fuzzer's buffer lacks.
        return JsonText::parse(
            QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } catch (const nlohmann::json::parse_error&) {
        return std::nullopt;
    }
}
