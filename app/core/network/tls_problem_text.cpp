/*
 * Maps a TLS error code to a fixed English literal through a single switch, keeping no state and
 * making no translation call; codes without a wording of their own share the text after the
 * switch.
 */
#include "core/network/tls_problem_text.h"

QString TlsProblemText::of(QSslError::SslError error) {
    switch (error) {
    case QSslError::NoError:
        return QStringLiteral("No error");
    // Concerns an issuer missing for a certificate in the chain; UnableToGetLocalIssuerCertificate
    // below usually means that the trusted roots are incomplete or the server left out an
    // intermediate.
    case QSslError::UnableToGetIssuerCertificate:
        return QStringLiteral("The issuer certificate could not be found");
    case QSslError::UnableToDecryptCertificateSignature:
        return QStringLiteral("The certificate signature could not be decrypted");
    case QSslError::UnableToDecodeIssuerPublicKey:
        return QStringLiteral("The public key in the certificate could not be read");
    case QSslError::CertificateSignatureFailed:
        return QStringLiteral("The signature of the certificate is invalid");
    // This and CertificateExpired are judged by the local clock, so a machine set to the wrong
    // date gets them for a good certificate.
    case QSslError::CertificateNotYetValid:
        return QStringLiteral("The certificate is not yet valid");
    case QSslError::CertificateExpired:
        return QStringLiteral("The certificate has expired");
    // The date itself cannot be parsed here, which is different from a readable date that lies in
    // the future or the past.
    case QSslError::InvalidNotBeforeField:
        return QStringLiteral("The certificate's notBefore field contains an invalid time");
    case QSslError::InvalidNotAfterField:
        return QStringLiteral("The certificate's notAfter field contains an invalid time");
    // The server's own certificate is its own issuer. In the next case the chain is complete but
    // ends in a root that is not among the trusted ones; being self-signed is normal for a root.
    case QSslError::SelfSignedCertificate:
        return QStringLiteral("The certificate is self-signed, and untrusted");
    case QSslError::SelfSignedCertificateInChain:
        return QStringLiteral(
            "The root certificate of the certificate chain is self-signed, and untrusted");
    case QSslError::UnableToGetLocalIssuerCertificate:
        return QStringLiteral(
            "The issuer certificate of a locally looked up certificate could not be found");
    // Typically the server sent a single certificate that is not self-signed, and no issuer was
    // found to check it with.
    case QSslError::UnableToVerifyFirstCertificate:
        return QStringLiteral("No certificates could be verified");
    case QSslError::InvalidCaCertificate:
        return QStringLiteral("One of the CA certificates is invalid");
    // A CA with a path length of 0 may issue end certificates but no further CA; one intermediate
    // below it gives this error.
    case QSslError::PathLengthExceeded:
        return QStringLiteral("The basicConstraints path length parameter has been exceeded");
    case QSslError::InvalidPurpose:
        return QStringLiteral("The supplied certificate is unsuitable for this purpose");
    // Trust for this use is absent here, while in the next case it is explicitly refused.
    case QSslError::CertificateUntrusted:
        return QStringLiteral("The root CA certificate is not trusted for this purpose");
    case QSslError::CertificateRejected:
        return QStringLiteral("The root CA certificate is marked to reject the specified purpose");
    case QSslError::SubjectIssuerMismatch:
        return QStringLiteral("The current candidate issuer certificate was rejected because its "
                              "subject name did not match the issuer name of the current "
                              "certificate");
    case QSslError::AuthorityIssuerSerialNumberMismatch:
        return QStringLiteral("The current candidate issuer certificate was rejected because its "
                              "issuer name and serial number was present and did not match the "
                              "authority key identifier of the current certificate");
    case QSslError::NoPeerCertificate:
        return QStringLiteral("The peer did not present any certificate");
    // The chain may be perfectly valid: connecting by IP address to a certificate that lists only
    // names is enough.
    case QSslError::HostNameMismatch:
        return QStringLiteral(
            "The host name did not match any of the valid hosts for this certificate");
    // Revocation is declared by the issuer; the blacklist in the next case is one built into Qt.
    case QSslError::CertificateRevoked:
        return QStringLiteral("The certificate has been revoked");
    case QSslError::CertificateBlacklisted:
        return QStringLiteral("The peer certificate is blacklisted");
    // Two codes share this text, so a log line alone cannot tell whether OCSP was involved.
    case QSslError::CertificateStatusUnknown:
    case QSslError::OcspStatusUnknown:
        return QStringLiteral("The certificate's status is unknown");
    // The OCSP cases from here on arise only when OCSP stapling is enabled in the TLS
    // configuration, which Qt leaves off by default.
    case QSslError::OcspNoResponseFound:
        return QStringLiteral("No OCSP status response found");
    case QSslError::OcspMalformedRequest:
        return QStringLiteral("The OCSP status request had invalid syntax");
    case QSslError::OcspMalformedResponse:
        return QStringLiteral(
            "OCSP response contains an unexpected number of SingleResponse structures");
    // This case and the next three are error statuses of the responder, so they say nothing about
    // whether the certificate is good.
    case QSslError::OcspInternalError:
        return QStringLiteral("OCSP responder reached an inconsistent internal state");
    case QSslError::OcspTryLater:
        return QStringLiteral(
            "OCSP responder was unable to return a status for the requested certificate");
    // The enumerator is spelled this way in Qt itself; a corrected spelling would not compile.
    case QSslError::OcspSigRequred:
        return QStringLiteral("The server requires the client to sign the OCSP request in order "
                              "to construct a response");
    case QSslError::OcspUnauthorized:
        return QStringLiteral("The client is not authorized to request OCSP status from this "
                              "server");
    // Here and in the next two cases a response did arrive but cannot be used: its signer is not
    // verified, it does not match the certificate, or it is out of date.
    case QSslError::OcspResponseCannotBeTrusted:
        return QStringLiteral("OCSP responder's identity cannot be verified");
    case QSslError::OcspResponseCertIdUnknown:
        return QStringLiteral(
            "The identity of a certificate in an OCSP response cannot be established");
    case QSslError::OcspResponseExpired:
        return QStringLiteral("The certificate status response has expired");
    // Listed although they have no text: without a default label, a compiler that warns about
    // unhandled enumerators can point out a missing one.
    case QSslError::NoSslSupport:
    case QSslError::UnspecifiedError:
        break;
    }
    // Also reached by a value that matches no case, so the caller always gets a non-empty text.
    return QStringLiteral("Unknown error");
}
