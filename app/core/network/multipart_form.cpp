#include "core/network/multipart_form.h"

#include <QRandomGenerator>

#include <utility>

namespace {

// A quoted parameter value as RFC 7578 section 4.2 and browsers write it: the quote and line
// breaks percent-encoded, everything else as UTF-8.
QByteArray quotedValue(const QString& value) {
    QByteArray encoded = value.toUtf8();
    encoded.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + encoded + '"';
}

} // namespace

MultipartForm::MultipartForm() {
    // Letters, digits and "-" only: a token, so the boundary needs no quotes.
    QByteArray random(24, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(random.data()),
                                          random.size() / 4);
    m_boundary = "tavrel-form-" + random.toHex();
}

void MultipartForm::addFile(const QString& name, const QString& fileName, QByteArray content,
                            const QByteArray& contentType) {
    m_parts.push_back({name, fileName, std::move(content), contentType});
}

QByteArray MultipartForm::contentType() const {
    return "multipart/form-data; boundary=" + m_boundary;
}

QByteArrayList MultipartForm::body() const {
    QByteArrayList body;
    QByteArray headers;
    for (const auto& part : m_parts) {
        headers += "--" + m_boundary + "\r\n";
        headers += "Content-Disposition: form-data; name=" + quotedValue(part.name) +
                   "; filename=" + quotedValue(part.fileName) + "\r\n";
        headers += "Content-Type: " + part.contentType + "\r\n\r\n";
        body << std::exchange(headers, {}) << part.content;
        headers = "\r\n";
    }
    headers += "--" + m_boundary + "--\r\n";
    body << headers;
    return body;
}
