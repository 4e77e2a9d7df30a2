/*
 * Stands up four loopback servers whose answers come from the test's handlers, and points freshly
 * registered service objects at them. Construction makes the authority, starts the servers with
 * certificates from it and builds the client configuration that trusts it; registerServices then
 * has to be called before the service locator holds anything that talks to these servers. The
 * servers answer on the event loop of the thread that made them, so a test waiting for a reply
 * must keep that loop running.
 */
#pragma once

#include "certificate_authority.h"
#include "core/data/repositories/network_repository.h"
#include "core/network/tls_configuration.h"
#include "core/services/dio_api_services.h"
#include "core/services/dio_client_network.h"
#include "core/services/dio_client_network_bucket.h"
#include "core/services/service_locator.h"
#include "raw_http_server.h"

#include <QCoroTask>
#include <QSslKey>
#include <QTemporaryDir>

#include <openssl/bio.h>
#include <openssl/pem.h>

#include <chrono>
#include <fstream>
#include <memory>

// The program's four services as servers of the test's own on loopback (RawHttpServer): the
// classification service and the upload gateway over TLS, the capture service and the
// ticket server over plain HTTP, as on a workstation. The service objects are registered
// against them as at start-up, the clients trusting the servers' authority.
class RawServices {
public:
    RawServices(RawHttpServer::Handler classificationHandler, RawHttpServer::Handler captureHandler,
                RawHttpServer::Handler supportHandler, RawHttpServer::Handler uploadHandler)
        : classification(std::move(classificationHandler), serverTls(m_authority)),
          capture(std::move(captureHandler)), support(std::move(supportHandler)),
          upload(std::move(uploadHandler), serverTls(m_authority)) {
        const QString caFile = m_dir.filePath(QStringLiteral("ca.pem"));
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when the next line names it.
        std::ofstream(caFile.toStdString()) << m_authority.caPem();
        clientTls = TlsConfiguration::withExtraCaFile(caFile);
    }

    // Fresh service objects, both clients without a token and with |timeout| for each phase.
    void registerServices(std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        ServiceLocator& services = serviceLocatorInstance();
        // Drops the objects of an earlier call first, so a test can register again with another
        // timeout and start with new clients.
        services.reset();
        auto client = std::make_unique<DioClientNetwork>(QtFuture::makeReadyFuture(clientTls));
        client->setTimeouts(timeout);
        services.registerSingleton(std::move(client));
        auto bucket = std::make_unique<DioClientNetworkBucket>(
            upload.url().toString(), QStringLiteral("upload-key"),
            QtFuture::makeReadyFuture(clientTls));
        bucket->setTimeouts(timeout);
        services.registerSingleton(std::move(bucket));
        services.registerSingleton(std::make_unique<DioApiServices>());
        services.registerSingleton(
            std::make_unique<NetworkRepository>(capture.url(QStringLiteral("/CaptureImage")),
                                                support.url(QString()), upload.url(QString())));
        // Both waits run the event loop until the client is initialised, so callers get clients
        // that are ready for use.
        QCoro::waitFor(services.get<DioClientNetwork>().initializeDioClientNetwork(
            std::nullopt, classification.url().toString()));
        QCoro::waitFor(services.get<DioClientNetworkBucket>().initializeBucketDioClientNetwork());
    }

    void clear() {
        // Requests still held and connections still to be stalled are kept; RawHttpServer::clear()
        // resets just the records and the connection count.
        for (RawHttpServer* server : {&classification, &capture, &support, &upload})
            server->clear();
    }

    // A server configuration with |authority|'s certificate for 127.0.0.1.
    static QSslConfiguration serverTls(const CertificateAuthority& authority) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(
            pem([&](BIO* bio) { return PEM_write_bio_X509(bio, authority.serverCertificate()); })));
        // QSslKey has to be told the kind of key, so the authority's server key must be an
        // elliptic curve one.
        tls.setPrivateKey(QSslKey(pem([&](BIO* bio) {
                                      return PEM_write_bio_PrivateKey(bio, authority.serverKey(),
                                                                      nullptr, nullptr, 0, nullptr,
                                                                      nullptr);
                                  }),
                                  QSsl::Ec));
        // The server asks its clients for no certificate; the clients still check the server's.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        return tls;
    }

private:
    // Runs |write| on a memory BIO and returns the text it produced.
    template <typename Write> static QByteArray pem(Write write) {
        BIO* bio = BIO_new(BIO_s_mem());
        write(bio);
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        // |data| points into the BIO's own memory, so the bytes are copied before the BIO is
        // freed.
        QByteArray text(data, size);
        BIO_free(bio);
        return text;
    }

    // Declared before the servers on purpose: members are built in this order, and two of the
    // servers need the authority's certificate while they are being built.
    CertificateAuthority m_authority;
    QTemporaryDir m_dir;

public:
    RawHttpServer classification;
    RawHttpServer capture;
    RawHttpServer support;
    RawHttpServer upload;
    QSslConfiguration clientTls;
};
