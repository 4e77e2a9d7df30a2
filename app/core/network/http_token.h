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
