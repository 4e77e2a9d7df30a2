#pragma once

#include <QByteArrayView>

#include <algorithm>

// A header name as RFC 9110 section 5.6.2 defines a token.
inline bool isHttpToken(QByteArrayView name) {
    static constexpr QByteArrayView kSymbols = "!#$%&'*+-.^_`|~";
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               kSymbols.contains(c);
    });
}

// A header value that can be sent as it is: control characters other than the tab would end
// the header early or start another one.
inline bool isHttpFieldValue(QByteArrayView value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7F;
    });
}
