#include "core/capture/base64_text.h"

#include "core/capture/base64_decoder.h"

std::optional<QByteArray> Base64Text::decode(QByteArrayView text) {
    QByteArray bytes;
    bytes.reserve(text.size() / 4 * 3);
    Base64Decoder decoder;
    if (!decoder.append(text, bytes) || !decoder.isComplete())
        return std::nullopt;
    return bytes;
}
