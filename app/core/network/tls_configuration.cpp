#include "core/network/tls_configuration.h"

#include <QFile>
#include <QSslCertificate>

QSslConfiguration TlsConfiguration::withExtraCaFile(const QString& caFile) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // The default configuration may load the system roots only on demand and list none;
    // setting a list replaces them, so start from the system's own.
    QList<QSslCertificate> authorities = QSslConfiguration::systemCaCertificates();
    if (!caFile.isEmpty()) {
        QFile file(caFile);
        if (!file.open(QIODevice::ReadOnly))
            throw TlsConfigurationError("cannot read the CA file " + caFile.toStdString());
        const QList<QSslCertificate> extra = QSslCertificate::fromData(file.readAll());
        if (extra.isEmpty())
            throw TlsConfigurationError("no certificate in the CA file " + caFile.toStdString());
        authorities += extra;
    }
    configuration.setCaCertificates(authorities);
    return configuration;
}
