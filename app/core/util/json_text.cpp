#include "core/util/json_text.h"

#include <string>

nlohmann::ordered_json JsonText::parse(QByteArrayView text) {
    using Json = nlohmann::ordered_json;
    const auto limitDepth = [](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= kMaxDepth)
            throw Json::parse_error::create(
                101, 0, "nesting deeper than " + std::to_string(kMaxDepth) + " levels", nullptr);
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), limitDepth);
    } catch (const Json::parse_error&) {
        throw;
    } catch (const Json::exception& error) {
        // A number beyond the range of a double (1e400) is reported as out of range: for the
        // caller it is malformed text like any other.
        throw Json::parse_error::create(101, 0, error.what(), nullptr);
    }
}
