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
    return Json::parse(text.begin(), text.end(), limitDepth);
}
