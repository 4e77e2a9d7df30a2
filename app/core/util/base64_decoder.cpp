#include "core/util/base64_decoder.h"

#include <array>

namespace {

constexpr std::uint8_t kInvalid = 0x80;

// The value of each character of the alphabet, kInvalid for every other byte ("=" included).
constexpr std::array<std::uint8_t, 256> kValues = [] {
    std::array<std::uint8_t, 256> values{};
    values.fill(kInvalid);
    constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::uint8_t value = 0; value < 64; ++value)
        values[static_cast<unsigned char>(kAlphabet[value])] = value;
    return values;
}();

} // namespace

bool Base64Decoder::fail() {
    m_valid = false;
    return false;
}

bool Base64Decoder::append(QByteArrayView text, QByteArray& out) {
    if (!m_valid)
        return false;
    const qsizetype start = out.size();
    out.resize(start + (m_count + text.size()) / 4 * 3 + 3);
    auto* to = reinterpret_cast<unsigned char*>(out.data()) + start;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = in + text.size();
    while (in != end) {
        const std::uint8_t value = kValues[*in];
        if (!(value & kInvalid) && !m_padded && !m_awaitingPadding) {
            m_bits = m_bits << 6 | value;
            if (++m_count == 4) {
                to[0] = static_cast<unsigned char>(m_bits >> 16);
                to[1] = static_cast<unsigned char>(m_bits >> 8);
                to[2] = static_cast<unsigned char>(m_bits);
                to += 3;
                m_count = 0;
                m_bits = 0;
            }
            ++in;
            continue;
        }
        // "xx==" or "xxx=" ends the text; the bits beyond the last byte are ignored, as Qt's
        // and most decoders do.
        if (*in != '=' || m_padded) {
            out.resize(start);
            return fail();
        }
        if (m_awaitingPadding) {
            *to++ = static_cast<unsigned char>(m_bits >> 4);
            m_awaitingPadding = false;
            m_padded = true;
            m_count = 0;
        } else if (m_count == 2) {
            m_awaitingPadding = true;
        } else if (m_count == 3) {
            *to++ = static_cast<unsigned char>(m_bits >> 10);
            *to++ = static_cast<unsigned char>(m_bits >> 2);
            m_padded = true;
            m_count = 0;
        } else {
            out.resize(start);
            return fail();
        }
        ++in;
    }
    out.resize(to - reinterpret_cast<unsigned char*>(out.data()));
    return true;
}
