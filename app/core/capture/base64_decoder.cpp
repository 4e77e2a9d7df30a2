#include "core/capture/base64_decoder.h"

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
        // Whole groups of four, nearly all of a photograph, with the state in registers; a
        // group with padding or a stray byte, and the last few characters, go one by one.
        if (m_count == 0 && !m_padded && !m_awaitingPadding) {
            for (; end - in >= 4; in += 4, to += 3) {
                const std::uint32_t a = kValues[in[0]];
                const std::uint32_t b = kValues[in[1]];
                const std::uint32_t c = kValues[in[2]];
                const std::uint32_t d = kValues[in[3]];
                if ((a | b | c | d) & kInvalid)
                    break;
                const std::uint32_t bits = a << 18 | b << 12 | c << 6 | d;
                to[0] = static_cast<unsigned char>(bits >> 16);
                to[1] = static_cast<unsigned char>(bits >> 8);
                to[2] = static_cast<unsigned char>(bits);
            }
            if (in == end)
                break;
        }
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
