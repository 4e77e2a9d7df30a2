#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

// A throw-away certificate authority made at start, and one server certificate it signed for
// 127.0.0.1 and "localhost". Clients trust the services by trusting caPem().
class CertificateAuthority {
public:
    // The server certificate's names and validity (seconds from now); tests make faulty ones
    // (no alternative names: no subjectAltName at all).
    struct ServerOptions {
        std::string commonName = "127.0.0.1";
        std::string altNames = "IP:127.0.0.1,DNS:localhost";
        long notBefore = -60L * 60; // clocks of clients and this process may differ slightly
        long notAfter = 30L * 24 * 60 * 60;
    };

    CertificateAuthority();
    explicit CertificateAuthority(const ServerOptions& server);

    std::string caPem() const;
    X509* caCertificate() const { return caCertificate_.get(); }
    X509* serverCertificate() const { return serverCertificate_.get(); }
    EVP_PKEY* serverKey() const { return serverKey_.get(); }
    // Whether both numbers of the certificate's ECDSA signature are `width` bytes long.
    static bool hasWholeWidthSignature(const X509* certificate, int width);

private:
    struct KeyDeleter {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    struct CertificateDeleter {
        void operator()(X509* certificate) const { X509_free(certificate); }
    };

    std::unique_ptr<EVP_PKEY, KeyDeleter> caKey_;
    std::unique_ptr<X509, CertificateDeleter> caCertificate_;
    std::unique_ptr<EVP_PKEY, KeyDeleter> serverKey_;
    std::unique_ptr<X509, CertificateDeleter> serverCertificate_;
};
