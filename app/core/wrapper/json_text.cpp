#include "core/wrapper/json_text.h"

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

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

const std::string kTooDeep =
    "nesting deeper than " + std::to_string(JsonText::kMaxDepth) + " levels";

[[noreturn]] void refuse(std::size_t offset, const std::string& reason) {
    throw Json::parse_error::create(101, offset, reason, nullptr);
}

// Builds the value from the events of either reader: RapidJSON's (capitalised) or, for the
// text it refuses too early, nlohmann's. Keys and strings are checked for ill-formed UTF-8
// here, after escapes are resolved: that covers raw bytes and a lone "\udc00" alike.
// An object's members wait in a plain vector until it closes: growing the object itself would
// copy every member already in it (its keys are const, so its vector cannot move them), the
// megabytes of a photograph included, and inserting through the object searches its members
// one by one.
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
    bool EndObject(rapidjson::SizeType) { return closeObject(); }
    bool StartArray() { return open(false); }
    bool EndArray(rapidjson::SizeType) { return closeArray(); }

    bool null() { return Null(); }
    bool boolean(bool value) { return Bool(value); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string&) { return add(Json(value)); }
    bool string(std::string& text) {
        return wellFormed(text.data(), text.size()) && add(Json(std::move(text)));
    }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(true); }
    bool key(std::string& text) {
        if (!wellFormed(text.data(), text.size()))
            return false;
        m_open.back().members.emplace_back(std::move(text), Json());
        return true;
    }
    bool end_object() { return closeObject(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return closeArray(); }
    [[noreturn]] bool parse_error(std::size_t offset, const std::string&,
                                  const nlohmann::detail::exception& error) {
        if (const auto* parseError = dynamic_cast<const Json::parse_error*>(&error))
            throw *parseError;
        refuse(offset, error.what());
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

    bool wellFormed(const char* text, std::size_t length) {
        if (QByteArrayView(text, static_cast<qsizetype>(length)).isValidUtf8())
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

    bool closeObject() {
        Open closed = std::move(m_open.back());
        m_open.pop_back();
        auto& members = closed.members;
        // A repeated key keeps its first place and takes the last value, as nlohmann's does.
        // Places are found through an open-addressed table of member numbers (one allocation).
        std::size_t tableSize = 8;
        while (tableSize < 2 * members.size())
            tableSize *= 2;
        constexpr std::size_t kFree = std::numeric_limits<std::size_t>::max();
        std::vector<std::size_t> firstPlace(tableSize, kFree);
        std::vector<bool> repeated(members.size(), false);
        for (std::size_t i = 0; i < members.size(); ++i) {
            std::size_t slot = std::hash<std::string>{}(members[i].first) & (tableSize - 1);
            while (firstPlace[slot] != kFree && members[firstPlace[slot]].first != members[i].first)
                slot = (slot + 1) & (tableSize - 1);
            if (firstPlace[slot] == kFree) {
                firstPlace[slot] = i;
            } else {
                members[firstPlace[slot]].second = std::move(members[i].second);
                repeated[i] = true;
            }
        }
        Json object = Json::object();
        auto& built = object.get_ref<Json::object_t&>();
        built.reserve(members.size());
        for (std::size_t i = 0; i < members.size(); ++i)
            if (!repeated[i])
                built.emplace_back(std::move(members[i].first), std::move(members[i].second));
        return add(std::move(object));
    }

    bool closeArray() {
        Json array = std::move(m_open.back().array);
        m_open.pop_back();
        return add(std::move(array));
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

// nlohmann's reader, a character at a time, building the value as above.
Json readByCharacter(const QByteArray& text) {
    ValueBuilder builder;
    if (!Json::sax_parse(text.begin(), text.end(), &builder))
        refuse(0, builder.failure());
    return std::move(builder.value());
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
