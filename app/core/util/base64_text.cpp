#include "core/util/base64_text.h"

namespace {

bool isAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

} // namespace

std::optional<QByteArray> Base64Text::decode(QByteArrayView text) {
    // Qt's decoder takes a length of 4n+1 as fewer bytes, so the form is checked here first.
    if (text.size() % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    for (qsizetype i = 0; i < text.size() - padding; ++i)
        if (!isAlphabet(text[i]))
            return std::nullopt;
    return QByteArray::fromBase64(QByteArray::fromRawData(text.data(), text.size()));
}
