#include "core/util/base64_text.h"

namespace {

bool isAlphabet(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' ||
           u == '/';
}

} // namespace

std::optional<QByteArray> Base64Text::decode(QStringView text) {
    // Qt's decoder takes a length of 4n+1 as fewer bytes, so the form is checked here first.
    if (text.size() % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == u'=')
        ++padding;
    for (qsizetype i = 0; i < text.size() - padding; ++i)
        if (!isAlphabet(text[i]))
            return std::nullopt;
    return QByteArray::fromBase64(text.toLatin1());
}
