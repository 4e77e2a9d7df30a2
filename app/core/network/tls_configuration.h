#pragma once

#include <QFuture>
#include <QSslConfiguration>
#include <QString>

#include <stdexcept>

class TlsConfigurationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The TLS settings of every client: peers are always verified, against the system's roots
// plus the CA certificates of an optional extra file.
class TlsConfiguration {
public:
    // Throws TlsConfigurationError when the file cannot be read or holds no certificate.
    static QSslConfiguration withExtraCaFile(const QString& caFile);
    // The same, read on the global thread pool once `after` has finished: parsing the
    // system's roots takes a fifth of a second that the first frame need not wait for. The
    // extra file is read at once, so that a file that cannot be read or holds no PEM
    // certificate block is thrown here; a block that is not a certificate fails the future.
    static QFuture<QSslConfiguration>
    loadWithExtraCaFile(const QString& caFile, QFuture<void> after = QtFuture::makeReadyFuture());
};
