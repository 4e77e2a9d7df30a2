#pragma once

#include <QByteArrayView>

#include <nlohmann/json.hpp>

// JSON text from outside the program, read with a fixed nesting limit: copying, comparing and
// writing a value recurse once per level, so a few hundred kilobytes of brackets would exhaust
// the stack long after the text was read.
class JsonText {
public:
    // Deeper than any record the services exchange, and far from the stack's limit.
    static constexpr int kMaxDepth = 32;

    // Throws nlohmann::json::parse_error, and nothing else of the parser's, for malformed text,
    // numbers out of range and arrays and objects nested deeper than kMaxDepth.
    static nlohmann::ordered_json parse(QByteArrayView text);
};
