#include "http_listener.h"

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

constexpr std::size_t kMaxPayloadBytes = 64 * 1024 * 1024;

} // namespace

HttpListener::HttpListener(Handler handler, const TlsIdentity* tls)
    : handler_(std::move(handler)), tls_(tls) {}

HttpListener::~HttpListener() {
    close();
}

void HttpListener::open(int port) {
    const std::lock_guard lock(lifecycleMutex_);
    if (server_) {
        return;
    }
    auto server = tls_ ? std::make_unique<httplib::SSLServer>(tls_->certificate, tls_->key)
                       : std::make_unique<httplib::Server>();
    if (!server->is_valid()) {
        throw std::runtime_error("cannot set up the server's TLS context");
    }
    // One request per connection: a closed listener or a dropped connection then takes effect
    // on the very next request, and closing never waits for idle keep-alive connections.
    server->set_keep_alive_max_count(1);
    // The library's default adds SO_REUSEPORT, with which a second simulator on the same port
    // starts and takes a share of the connections. SO_REUSEADDR alone still lets a closed
    // port be opened again at once.
    server->set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server->set_payload_max_length(kMaxPayloadBytes);
    const auto forward = [this](const httplib::Request& request, httplib::Response& response) {
        handler_(request, response);
    };
    const std::string anyPath = ".*";
    server->Get(anyPath, forward);
    server->Post(anyPath, forward);
    server->Put(anyPath, forward);
    server->Patch(anyPath, forward);
    server->Delete(anyPath, forward);
    server->Options(anyPath, forward);

    const std::string host = "127.0.0.1";
    if (port == 0) {
        port_ = server->bind_to_any_port(host);
        if (port_ <= 0) {
            throw std::runtime_error("cannot listen on a free port of " + host);
        }
    } else if (server->bind_to_port(host, port)) {
        port_ = port;
    } else {
        const int error = errno;
        throw std::runtime_error(
            "cannot listen on " + host + ":" + std::to_string(port) + ": " +
            (error == EADDRINUSE ? "the port is in use by another program" : std::strerror(error)));
    }
    acceptLoopEnded_ = false;
    thread_ = std::thread([this, raw = server.get()] {
        raw->listen_after_bind();
        acceptLoopEnded_ = true;
    });
    // stop() is ignored until the accept loop runs, so wait for it before anyone may close.
    while (!server->is_running() && !acceptLoopEnded_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    server_ = std::move(server);
}

void HttpListener::close() {
    const std::lock_guard lock(lifecycleMutex_);
    if (!server_) {
        return;
    }
    server_->stop();
    thread_.join();
    server_.reset();
}
