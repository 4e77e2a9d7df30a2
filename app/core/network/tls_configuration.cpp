#include "core/network/tls_configuration.h"

#include <QFile>
#include <QSslCertificate>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QList<QSslCertificate> extraAuthorities(const QString& caFile) {
    if (caFile.isEmpty())
        return {};
    QFile file(caFile);
    if (!file.open(QIODevice::ReadOnly))
        throw TlsConfigurationError("cannot read the CA file " + caFile.toStdString());
    const QList<QSslCertificate> extra = QSslCertificate::fromData(file.readAll());
    if (extra.isEmpty())
        throw TlsConfigurationError("no certificate in the CA file " + caFile.toStdString());
    return extra;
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
    return verifyingAgainst(extraAuthorities(caFile));
}

QFuture<QSslConfiguration> TlsConfiguration::loadWithExtraCaFile(const QString& caFile) {
    return QtConcurrent::run(verifyingAgainst, extraAuthorities(caFile));
}
