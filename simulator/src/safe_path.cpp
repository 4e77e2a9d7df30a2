/*
 * Decides by length and by single bytes whether a text can stand as one folder or file name.
 */
#include "safe_path.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxNameBytes = 255;

} // namespace

bool SafePath::isSingleComponent(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > kMaxNameBytes) {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        // char may be signed: without the cast, the bytes of UTF-8 letters (0x80 and up) could be
        // negative and fail the < 0x20 test.
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
    });
}
