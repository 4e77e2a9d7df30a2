#include "core/util/base64_text.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::uint8_t kInvalid = 0x80;

// The value of each character of the alphabet, kInvalid for every other byte.
constexpr std::array<std::uint8_t, 256> kValues = [] {
    std::array<std::uint8_t, 256> values{};
    values.fill(kInvalid);
    constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::uint8_t value = 0; value < 64; ++value)
        values[static_cast<unsigned char>(kAlphabet[value])] = value;
    return values;
}();

} // namespace

std::optional<QByteArray> Base64Text::decode(QByteArrayView text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    if (text.isEmpty())
        return QByteArray();
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype groups = text.size() / 4;
    const qsizetype padding = in[text.size() - 1] != '=' ? 0 : in[text.size() - 2] != '=' ? 1 : 2;
    QByteArray bytes(groups * 3 - padding, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());

    // Whole groups in one pass: a character outside the alphabet ("=" included) sets the
    // invalid bit of some value, checked once at the end.
    std::uint8_t invalid = 0;
    const qsizetype wholeGroups = padding ? groups - 1 : groups;
    for (qsizetype group = 0; group < wholeGroups; ++group, in += 4, out += 3) {
        const std::uint8_t a = kValues[in[0]], b = kValues[in[1]], c = kValues[in[2]],
                           d = kValues[in[3]];
        invalid |= a | b | c | d;
        const std::uint32_t bits = std::uint32_t(a) << 18 | std::uint32_t(b) << 12 |
                                   std::uint32_t(c) << 6 | std::uint32_t(d);
        out[0] = static_cast<unsigned char>(bits >> 16);
        out[1] = static_cast<unsigned char>(bits >> 8);
        out[2] = static_cast<unsigned char>(bits);
    }
    if (padding) {
        // "xx==" or "xxx=": the characters before the padding, and the bits they carry beyond
        // the last byte are ignored, as Qt's and most decoders do.
        const std::uint8_t a = kValues[in[0]], b = kValues[in[1]];
        const std::uint8_t c = padding == 1 ? kValues[in[2]] : 0;
        invalid |= a | b | c;
        out[0] = static_cast<unsigned char>(a << 2 | b >> 4);
        if (padding == 1)
            out[1] = static_cast<unsigned char>(b << 4 | c >> 2);
    }
    if (invalid & kInvalid)
        return std::nullopt;
    return bytes;
}
