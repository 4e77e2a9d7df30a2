#pragma once

#include "core/capture/base64_text.h"
#include "core/wrapper/json_text.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

// What the capture answer's reader is held to, read the slow way: whether a "path" of the
// record, any of them, is a text that is not Base64 before the text stops being JSON (the
// reader refuses the answer at the first such text).
inline bool aPathIsNotBase64(const QByteArray& text) {
    using Json = nlohmann::ordered_json;
    bool afterPathKey = false;
    bool found = false;
    // Nesting deeper than JsonText allows ends the text as JSON first.
    int open = 0;
    bool tooDeep = false;
    const Json::parser_callback_t check = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)
            tooDeep = tooDeep || ++open > JsonText::kMaxDepth;
        else if (event == Json::parse_event_t::object_end ||
                 event == Json::parse_event_t::array_end)
            --open;
        if (event == Json::parse_event_t::key) {
            afterPathKey = depth == 1 && parsed == "path";
            return true;
        }
        if (afterPathKey && !tooDeep && event == Json::parse_event_t::value && parsed.is_string() &&
            !Base64Text::decode(QByteArray::fromStdString(parsed.get<std::string>())))
            found = true;
        afterPathKey = false;
        return true;
    };
    [[maybe_unused]] const Json whole = Json::parse(text.begin(), text.end(), check, false);
    return found;
}
