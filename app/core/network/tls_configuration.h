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
    // The same, with the system's roots read on the global thread pool: parsing them takes a
    // fifth of a second that the first frame need not wait for. The extra file is read at
    // once, so that its errors are thrown here.
    static QFuture<QSslConfiguration> loadWithExtraCaFile(const QString& caFile);
};
