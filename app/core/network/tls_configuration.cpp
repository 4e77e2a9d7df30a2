#include "core/network/tls_configuration.h"

#include "core/storage/regular_file.h"

#include <QSslCertificate>
#include <QThreadPool>

namespace {

// The extra file's text; nothing when none is configured.
QByteArray readCaFile(const QString& caFile) {
    if (caFile.isEmpty())
        return {};
    RegularFile file(caFile);
    if (!file.open(QIODevice::ReadOnly))
        throw TlsConfigurationError("cannot read the CA file " + caFile.toStdString() + ": " +
                                    file.errorString().toStdString());
    return file.readAll();
}

[[noreturn]] void throwNoCertificate(const QString& caFile) {
    throw TlsConfigurationError("no certificate in the CA file " + caFile.toStdString());
}

QList<QSslCertificate> certificatesIn(const QByteArray& pem, const QString& caFile) {
    if (caFile.isEmpty())
        return {};
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(pem);
    if (certificates.isEmpty())
        throwNoCertificate(caFile);
    return certificates;
}

// Whether the text holds a PEM certificate block whose body is Base64: what can be checked
// before the TLS back end is loaded.
bool holdsPemCertificate(const QByteArray& pem) {
    static const QByteArray begin("-----BEGIN CERTIFICATE-----");
    static const QByteArray end("-----END CERTIFICATE-----");
    for (qsizetype from = pem.indexOf(begin); from >= 0; from = pem.indexOf(begin, from + 1)) {
        const qsizetype bodyStart = from + begin.size();
        const qsizetype bodyEnd = pem.indexOf(end, bodyStart);
        if (bodyEnd < 0)
            return false;
        QByteArray body = pem.mid(bodyStart, bodyEnd - bodyStart);
        body.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
        const auto decoded =
            QByteArray::fromBase64Encoding(body, QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && !decoded.decoded.isEmpty())
            return true;
    }
    return false;
}

QSslConfiguration verifyingAgainst(const QList<QSslCertificate>& extra) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // The default configuration may load the system roots only on demand and list none;
    // setting a list replaces them, so start from the system's own.
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
    return configuration;
}

} // namespace

QSslConfiguration TlsConfiguration::withExtraCaFile(const QString& caFile) {
    return verifyingAgainst(certificatesIn(readCaFile(caFile), caFile));
}

QFuture<QSslConfiguration> TlsConfiguration::loadWithExtraCaFile(const QString& caFile,
                                                                 QFuture<void> after) {
    const QByteArray pem = readCaFile(caFile);
    if (!caFile.isEmpty() && !holdsPemCertificate(pem))
        throwNoCertificate(caFile);
    return after.then(QThreadPool::globalInstance(),
                      [pem, caFile] { return verifyingAgainst(certificatesIn(pem, caFile)); });
}
