#include "core/util/json_text.h"

// Strings are scanned 16 bytes at a time. The scan reads whole aligned blocks, the last one
// past the text's end (harmless: it never crosses a page), which the address sanitizer
// reports; sanitized builds scan a byte at a time.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVREL_ADDRESS_SANITIZER
#endif
#endif
#if (defined(__SSE2__) || defined(_M_X64)) && !defined(__SANITIZE_ADDRESS__) &&                    \
    !defined(TAVREL_ADDRESS_SANITIZER)
#define RAPIDJSON_SSE2
#endif
// The reader's stack adds to its null pointer before its first allocation: harmless, but the
// undefined-behaviour sanitizer stops on it, so that one check is off for the reader's code.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

#include <QByteArrayView>

#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

const std::string kTooDeep =
    "nesting deeper than " + std::to_string(JsonText::kMaxDepth) + " levels";

[[noreturn]] void refuse(std::size_t offset, const std::string& reason) {
    throw Json::parse_error::create(101, offset, reason, nullptr);
}

// Builds the value from the reader's events. Keys and strings are checked for ill-formed
// UTF-8 here, after escapes are resolved: that covers raw bytes and a lone "\udc00" alike.
// An object's members wait in a plain vector until it closes: growing the object itself would
// copy every member already in it (its keys are const, so its vector cannot move them), the
// megabytes of a photograph included.
class ValueBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ValueBuilder> {
public:
    bool Null() { return add(Json()); }
    bool Bool(bool value) { return add(Json(value)); }
    // Numbers come as their text and are read by nlohmann's own reader: integers stay
    // integers, and a number beyond a double is refused as before.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        try {
            return add(Json::parse(text, text + length));
        } catch (const Json::exception& error) {
            m_failure = error.what();
            return false;
        }
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        return wellFormed(text, length) && add(Json(std::string(text, length)));
    }
    bool StartObject() { return open(true); }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        if (!wellFormed(text, length))
            return false;
        m_open.back().members.emplace_back(std::string(text, length), Json());
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        Open closed = std::move(m_open.back());
        m_open.pop_back();
        Json object = Json::object();
        object.get_ref<Json::object_t&>().reserve(closed.members.size());
        // A repeated key keeps its first place and takes the last value, as nlohmann's does.
        for (auto& [key, value] : closed.members)
            object[std::move(key)] = std::move(value);
        return add(std::move(object));
    }
    bool StartArray() { return open(false); }
    bool EndArray(rapidjson::SizeType) {
        Json array = std::move(m_open.back().array);
        m_open.pop_back();
        return add(std::move(array));
    }

    Json& value() { return m_root; }
    const std::string& failure() const { return m_failure; }

private:
    // An array or object not closed yet.
    struct Open {
        bool isObject = false;
        Json array = Json::array();
        std::vector<std::pair<std::string, Json>> members;
    };

    bool wellFormed(const char* text, rapidjson::SizeType length) {
        if (QByteArrayView(text, length).isValidUtf8())
            return true;
        m_failure = "ill-formed UTF-8 in a string";
        return false;
    }

    bool add(Json value) {
        if (m_open.empty())
            m_root = std::move(value);
        else if (m_open.back().isObject)
            m_open.back().members.back().second = std::move(value);
        else
            m_open.back().array.push_back(std::move(value));
        return true;
    }

    bool open(bool isObject) {
        if (static_cast<int>(m_open.size()) >= JsonText::kMaxDepth) {
            m_failure = kTooDeep;
            return false;
        }
        m_open.emplace_back().isObject = isObject;
        return true;
    }

    Json m_root;
    std::vector<Open> m_open;
    std::string m_failure;
};

// The offset of the first control character JSON text may not hold raw, or -1. Only the tab,
// the line feed and the carriage return may stand between tokens, and none inside a string.
// Checked here because the reader's block scan of strings lets 0x1A to 0x1F through, and it
// takes a NUL for the end of the text.
qsizetype strayControlCharacter(const QByteArray& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.constData());
    const qsizetype size = text.size();
    const auto stray = [](unsigned char c) {
        return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
    };
    // Blocks without any byte below 0x20, nearly all of them, cost one vectorised pass.
    constexpr qsizetype kBlock = 64;
    qsizetype i = 0;
    for (; i + kBlock <= size; i += kBlock) {
        unsigned char low = 0;
        for (qsizetype k = 0; k < kBlock; ++k)
            low |= static_cast<unsigned char>(bytes[i + k] < 0x20);
        if (low)
            for (qsizetype k = 0; k < kBlock; ++k)
                if (stray(bytes[i + k]))
                    return i + k;
    }
    for (; i < size; ++i)
        if (stray(bytes[i]))
            return i;
    return -1;
}

// nlohmann's reader, a character at a time, with the same nesting limit.
Json readByCharacter(const QByteArray& text) {
    const auto limitDepth = [](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= JsonText::kMaxDepth)
            refuse(0, kTooDeep);
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), limitDepth);
    } catch (const Json::out_of_range& error) {
        refuse(0, error.what());
    }
}

} // namespace

Json JsonText::parse(const QByteArray& text) {
    const qsizetype control = strayControlCharacter(text);
    if (control >= 0)
        refuse(static_cast<std::size_t>(control), "a control character outside an escape");
    const char* begin = text.constData();
    // A UTF-8 byte order mark is skipped, as nlohmann's reader does.
    if (text.startsWith("\xEF\xBB\xBF"))
        begin += 3;
    rapidjson::StringStream stream(begin);
    ValueBuilder builder;
    rapidjson::Reader reader;
    const rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseNumbersAsStringsFlag>(stream, builder);
    // The block reader refuses an exponent beyond 308 before it looks at the digits, even
    // where the number is a double ("0e400"): such text is read the slow way.
    if (result.Code() == rapidjson::kParseErrorNumberTooBig)
        return readByCharacter(text);
    if (result.IsError()) {
        const std::size_t offset =
            result.Offset() + static_cast<std::size_t>(begin - text.constData());
        refuse(offset, result.Code() == rapidjson::kParseErrorTermination
                           ? builder.failure()
                           : rapidjson::GetParseError_En(result.Code()));
    }
    return std::move(builder.value());
}
