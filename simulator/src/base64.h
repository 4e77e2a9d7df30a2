#pragma once

#include <optional>
#include <string>
#include <string_view>

// Standard Base64 alphabet with padding (RFC 4648), as used by HTTP Basic credentials and the
// capture answer.
class Base64 {
public:
    static std::string encode(std::string_view bytes);
    // Nothing when the text is not canonical padded Base64.
    static std::optional<std::string> decode(std::string_view text);
};
