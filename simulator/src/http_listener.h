#pragma once

#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// One HTTP or HTTPS server on 127.0.0.1 that hands every request, whatever its method and path,
// to one handler. It can be closed and opened again on the same port.
class HttpListener {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    struct TlsIdentity {
        X509* certificate = nullptr;
        EVP_PKEY* key = nullptr;
    };

    explicit HttpListener(Handler handler, const TlsIdentity* tls = nullptr);
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Listens on the port, 0 for a free one; throws std::runtime_error when it cannot.
    void open(int port);
    void close();
    int port() const { return port_; }

private:
    Handler handler_;
    const TlsIdentity* tls_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> acceptLoopEnded_ = false;
    std::atomic<int> port_ = 0;
    std::mutex lifecycleMutex_;
};
