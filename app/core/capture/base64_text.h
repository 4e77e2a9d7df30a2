#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Base64 as the services write it: the standard alphabet with padding (RFC 4648), nothing else.
class Base64Text {
public:
    // The bytes of |text|; nothing when it is not padded standard Base64 (a length that is not
    // a multiple of four, a character outside the alphabet, "=" other than one or two at the
    // end). The empty text is the empty byte string. |text| is read in place, never copied.
    static std::optional<QByteArray> decode(QByteArrayView text);
};
