#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// JSON text from a client or a data file, read with a fixed nesting limit: copying and writing
// a value recurse once per level, so a deeply nested request would exhaust the stack.
namespace bounded_json {

inline constexpr int kMaxDepth = 32;

// The value, or a discarded one when the text is malformed, holds a number out of range (1e400) or
// is nested deeper than kMaxDepth.
template <typename Json> Json parse(std::string_view text) {
    const auto limitDepth = [](int depth, typename Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= kMaxDepth) {
            throw Json::parse_error::create(
                101, 0, "nesting deeper than " + std::to_string(kMaxDepth) + " levels", nullptr);
        }
        return true;
    };
    try {
        return Json::parse(text, limitDepth);
    } catch (const typename Json::exception&) {
        return Json(Json::value_t::discarded);
    }
}

} // namespace bounded_json
