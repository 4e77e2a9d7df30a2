#include "core/util/json_text.h"

#include <simdjson.h>

#include <string>

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void refuse(const std::string& reason) {
    throw Json::parse_error::create(101, 0, reason, nullptr);
}

[[noreturn]] void refuseTooDeep() {
    refuse("nesting deeper than " + std::to_string(JsonText::kMaxDepth) + " levels");
}

Json parseSmall(QByteArrayView text) {
    const auto limitDepth = [](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= JsonText::kMaxDepth)
            refuseTooDeep();
        return true;
    };
    return Json::parse(text.begin(), text.end(), limitDepth);
}

// The same value as the other reader makes: non-negative integers unsigned, a repeated key's
// last value in its first place. |depth| counts the arrays and objects around |element|.
Json toJson(simdjson::dom::element element, int depth) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::ARRAY: {
        if (depth >= JsonText::kMaxDepth)
            refuseTooDeep();
        Json array = Json::array();
        for (simdjson::dom::element item : simdjson::dom::array(element))
            array.push_back(toJson(item, depth + 1));
        return array;
    }
    case Type::OBJECT: {
        if (depth >= JsonText::kMaxDepth)
            refuseTooDeep();
        Json object = Json::object();
        for (const simdjson::dom::key_value_pair field : simdjson::dom::object(element))
            object[std::string(field.key)] = toJson(field.value, depth + 1);
        return object;
    }
    case Type::INT64: {
        const std::int64_t value = std::int64_t(element);
        return value >= 0 ? Json(static_cast<std::uint64_t>(value)) : Json(value);
    }
    case Type::UINT64:
        return std::uint64_t(element);
    case Type::DOUBLE:
        return double(element);
    case Type::STRING:
        return std::string_view(element);
    case Type::BOOL:
        return bool(element);
    case Type::NULL_VALUE:
        return nullptr;
    }
    refuse("unknown JSON value");
}

Json parseLarge(QByteArrayView text) {
    simdjson::dom::parser parser;
    // The parser itself does not recurse; the nesting limit is kept while converting.
    simdjson::dom::element root;
    const simdjson::error_code error =
        parser.parse(text.data(), static_cast<size_t>(text.size())).get(root);
    if (error != simdjson::SUCCESS)
        refuse(simdjson::error_message(error));
    return toJson(root, 0);
}

} // namespace

nlohmann::ordered_json JsonText::parse(QByteArrayView text) {
    return text.size() < kLargeTextBytes ? parseSmall(text) : parseLarge(text);
}
