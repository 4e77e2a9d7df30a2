#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

// JSON text from outside the program, read with a fixed nesting limit: copying, comparing and
// writing a value recurse once per level, so a few hundred kilobytes of brackets would exhaust
// the stack long after the text was read. A capture answer carries megabytes in one string, so
// the text is scanned a block at a time rather than a character at a time; the value is the
// one nlohmann's own reader gives, and the same texts are refused.
class JsonText {
public:
    // Deeper than any record the services exchange, and far from the stack's limit.
    static constexpr int kMaxDepth = 32;

    // Throws nlohmann::json::parse_error, and nothing else of the parser's, for malformed text
    // (ill-formed UTF-8 and numbers out of the range of a double included) and for arrays and
    // objects nested deeper than kMaxDepth. |text| must own its bytes (not made by
    // QByteArray::fromRawData): the reader relies on the terminating NUL every such array has.
    static nlohmann::ordered_json parse(const QByteArray& text);
};
