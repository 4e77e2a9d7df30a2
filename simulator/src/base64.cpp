/*
 * Converts between bytes and padded Base64 text, three bytes against four characters at a time,
 * through a 24-bit group. Both directions share one alphabet: encoding indexes it, decoding
 * searches it. Decoding stops at the first malformed group, so a text decodes whole or gives
 * nothing.
 */
#include "base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
    const auto position = kAlphabet.find(c);
    return position == std::string_view::npos ? -1 : static_cast<int>(position);
}

} // namespace

std::string Base64::encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            group <<= 8;
            if (k < count) {
                group |= static_cast<unsigned char>(bytes[i + k]);
            }
        }
        for (std::size_t k = 0; k < 4; ++k) {
            // A group of count bytes fills count + 1 characters and the rest is '='. The single
            // byte "M" (0x4D) gives the sextets 19 and 16, hence "TQ==".
            out += k <= count ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
        }
    }
    return out;
}

std::optional<std::string> Base64::decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::size_t padding = 0;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            int value = 0;
            // '=' counts as padding only in the last two places of the last group. After one,
            // anything but another '=' fails, so "TQ=A" is refused. Padding adds six zero bits,
            // which keeps the group 24 bits wide.
            if (c == '=' && last && k >= 2) {
                ++padding;
            } else if (padding > 0 || (value = sextet(c)) < 0) {
                return std::nullopt;
            }
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        // The bits the padding drops must be zero: otherwise several texts decode alike.
        if ((group & ((1U << (8 * padding)) - 1)) != 0) {
            return std::nullopt;
        }
        const std::array<char, 3> decoded = {static_cast<char>(group >> 16),
                                             static_cast<char>(group >> 8),
                                             static_cast<char>(group)};
        out.append(decoded.data(), 3 - padding);
    }
    return out;
}
