#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// Padded standard Base64 (RFC 4648, the rules of Base64Text) for text that arrives in pieces:
// a photograph is decoded while its answer is still being read.
class Base64Decoder {
public:
    // Decodes the next characters onto the end of |out|. False once the text so far cannot
    // be Base64; from then on nothing more is taken.
    bool append(QByteArrayView text, QByteArray& out);
    // The text so far is whole: groups of four characters, padding only at the end.
    bool isComplete() const { return m_valid && m_count == 0 && !m_awaitingPadding; }
    bool isValid() const { return m_valid; }

private:
    bool fail();

    std::uint32_t m_bits = 0;
    int m_count = 0;
    bool m_awaitingPadding = false;
    bool m_padded = false;
    bool m_valid = true;
};
