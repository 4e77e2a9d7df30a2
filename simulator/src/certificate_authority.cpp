/*
 * Builds a two-level certificate chain in memory with OpenSSL: a self-signed authority, then a
 * server certificate signed with the authority's key. The constructor does the work in a fixed
 * order for both: key, bare certificate, issuer name, extensions, signature. The signature comes
 * last because it covers all the rest, and the authority comes first because the server
 * certificate takes its issuer name and key identifier from it. A failed step throws through
 * check(), so a constructed object holds two signed certificates.
 */
#include "certificate_authority.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("certificate generation failed: ") + what);
    }
}

// The caller owns the key; the constructor hands it straight to a unique_ptr.
EVP_PKEY* newKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    check(key != nullptr, "key");
    return key;
}

void setName(X509_NAME* name, const char* commonName) {
    check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>("tavrel simulator"), -1,
                                     -1, 0) == 1,
          "organisation");
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                                     0) == 1,
          "common name");
}

// Some values are computed from the context: "hash" digests the certificate's own public key, so
// the key must be set before, and "keyid:always" copies the issuer's subject key identifier, so
// the issuer must already carry one. For a self-signed certificate, pass it as both arguments.
void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, value);
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    // X509_add_ext stored a copy, so this one is freed before check() can throw.
    X509_EXTENSION_free(extension);
    check(added, value);
}

// Returns an unsigned certificate, owned by the caller, that still lacks its issuer name and
// extensions.
X509* newCertificate(EVP_PKEY* key, const char* commonName,
                     const CertificateAuthority::ServerOptions& validity) {
    X509* certificate = X509_new();
    check(certificate != nullptr, "certificate");
    check(X509_set_version(certificate, X509_VERSION_3) == 1, "version");

    unsigned char serial[16];
    check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // DER integers are signed: a first byte of 0x9C would read as negative, and the mask makes it
    // 0x1C.
    serial[0] &= 0x7F; // a positive serial number
    BIGNUM* serialNumber = BN_bin2bn(serial, sizeof serial, nullptr);
    check(serialNumber != nullptr &&
              BN_to_ASN1_INTEGER(serialNumber, X509_get_serialNumber(certificate)) != nullptr,
          "serial");
    BN_free(serialNumber);

    // Both offsets count from now in seconds, so a negative one lies in the past.
    check(X509_gmtime_adj(X509_getm_notBefore(certificate), validity.notBefore) != nullptr,
          "not before");
    check(X509_gmtime_adj(X509_getm_notAfter(certificate), validity.notAfter) != nullptr,
          "not after");
    check(X509_set_pubkey(certificate, key) == 1, "public key");
    setName(X509_get_subject_name(certificate), commonName);
    return certificate;
}

// Signs until both halves of the ECDSA signature take the curve's whole width. Wine's
// certificate chain check joins the two numbers without their leading zero bytes, so about one
// signature in 128 (a half below 2^248) fails there as "signature invalid" and the Windows
// program's tests would fail now and then for no fault of the program.
void signWholeWidth(X509* certificate, EVP_PKEY* key, const char* what) {
    // Bits rounded up to bytes: for P-256, (256 + 7) / 8 = 32.
    const int width = (EVP_PKEY_get_bits(key) + 7) / 8;
    for (int attempt = 0; attempt < 64; ++attempt) {
        // ECDSA uses a fresh nonce each time, so signing the same content again gives different
        // numbers.
        check(X509_sign(certificate, key, EVP_sha256()) > 0, what);
        if (CertificateAuthority::hasWholeWidthSignature(certificate, width))
            return;
    }
    check(false, what);
}

} // namespace

bool CertificateAuthority::hasWholeWidthSignature(const X509* certificate, int width) {
    const ASN1_BIT_STRING* signature = nullptr;
    X509_get0_signature(&signature, nullptr, certificate);
    // d2i_ECDSA_SIG advances the pointer it is given, hence the local copy; the bytes stay the
    // certificate's.
    const unsigned char* der = signature->data;
    ECDSA_SIG* parsed = d2i_ECDSA_SIG(nullptr, &der, signature->length);
    if (parsed == nullptr)
        return false;
    const BIGNUM* r = nullptr;
    const BIGNUM* s = nullptr;
    ECDSA_SIG_get0(parsed, &r, &s);
    // BN_num_bytes leaves out leading zero bytes, so a number below 2^248 counts as 31 at most and
    // fails a width of 32. Both numbers belong to the parsed signature, so compare before freeing
    // it.
    const bool whole = BN_num_bytes(r) == width && BN_num_bytes(s) == width;
    ECDSA_SIG_free(parsed);
    return whole;
}

CertificateAuthority::CertificateAuthority() : CertificateAuthority(ServerOptions{}) {}

CertificateAuthority::CertificateAuthority(const ServerOptions& server) {
    caKey_.reset(newKey());
    // The default validity is used here, so an expired server certificate asked for by a test
    // still hangs under a currently valid authority.
    caCertificate_.reset(newCertificate(caKey_.get(), "tavrel simulator CA", ServerOptions{}));
    X509* ca = caCertificate_.get();
    check(X509_set_issuer_name(ca, X509_get_subject_name(ca)) == 1, "CA issuer");
    // A path length of 0 lets this authority sign end certificates but no further authorities.
    addExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    addExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(ca, ca, NID_subject_key_identifier, "hash");
    signWholeWidth(ca, caKey_.get(), "CA signature");

    serverKey_.reset(newKey());
    serverCertificate_.reset(newCertificate(serverKey_.get(), server.commonName.c_str(), server));
    X509* certificate = serverCertificate_.get();
    check(X509_set_issuer_name(certificate, X509_get_subject_name(ca)) == 1, "server issuer");
    addExtension(certificate, ca, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(certificate, ca, NID_key_usage, "critical,digitalSignature");
    addExtension(certificate, ca, NID_ext_key_usage, "serverAuth");
    if (!server.altNames.empty())
        addExtension(certificate, ca, NID_subject_alt_name, server.altNames.c_str());
    addExtension(certificate, ca, NID_subject_key_identifier, "hash");
    addExtension(certificate, ca, NID_authority_key_identifier, "keyid:always");
    signWholeWidth(certificate, caKey_.get(), "server signature");
}

std::string CertificateAuthority::caPem() const {
    BIO* memory = BIO_new(BIO_s_mem());
    check(memory != nullptr && PEM_write_bio_X509(memory, caCertificate_.get()) == 1, "PEM");
    char* data = nullptr;
    const long length = BIO_get_mem_data(memory, &data);
    // The data pointer leads into the BIO's own buffer, which has no terminating zero: copy by
    // length, before the BIO is freed.
    std::string pem(data, static_cast<std::size_t>(length));
    BIO_free(memory);
    return pem;
}
