#include "request_pipeline.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

void answer(httplib::Response& response, int status, const std::string& message) {
    response.status = status;
    const nlohmann::ordered_json body = {{"success", false}, {"message", message}};
    response.set_content(body.dump(), "application/json");
}

int portOf(const sockaddr_in& address) {
    return ntohs(address.sin_port);
}

// httplib gives a handler no access to its connection, so find the socket by its two ports
// among the process's descriptors; -1 when it is gone.
int connectionOf(int localPort, int remotePort) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const std::string name = entry.path().filename().string();
        int fd = -1;
        if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc{}) {
            continue;
        }
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localLength = sizeof local;
        socklen_t peerLength = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
            local.sin_family != AF_INET ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
            continue;
        }
        if (portOf(local) == localPort && portOf(peer) == remotePort) {
            return fd;
        }
    }
    return -1;
}

// The client sees the connection closed without an answer.
void dropConnection(const httplib::Request& request) {
    const int fd = connectionOf(request.local_port, request.remote_port);
    if (fd >= 0) {
        shutdown(fd, SHUT_RDWR);
    }
}

// When httplib closes the socket, the kernel answers with a reset instead of an orderly end.
void resetOnClose(int localPort, int remotePort) {
    const int fd = connectionOf(localPort, remotePort);
    if (fd >= 0) {
        const linger abortive{.l_onoff = 1, .l_linger = 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    }
}

// The answer as the fault shapes its delivery: without end, cut short or in slow pieces.
void shapeDelivery(const Fault& fault, const httplib::Request& request,
                   httplib::Response& response) {
    if (fault.endless) {
        response.body.clear();
        response.headers.erase("Content-Type");
        // Announced as a terabyte, sent until the client goes. (A chunked body would pass the
        // server's compression, which holds it back.)
        constexpr std::size_t kEndlessLength = std::size_t(1) << 40;
        response.set_content_provider(kEndlessLength, "application/octet-stream",
                                      [](size_t, size_t length, httplib::DataSink& sink) {
                                          static const std::string filler(64 * 1024, '7');
                                          return sink.write(filler.data(),
                                                            std::min(filler.size(), length));
                                      });
        return;
    }
    const bool cutShort = fault.truncate || fault.reset;
    if ((!cutShort && fault.chunks <= 1) || response.body.empty()) {
        return;
    }
    auto body = std::make_shared<const std::string>(std::move(response.body));
    response.body.clear();
    const std::string contentType = response.get_header_value("Content-Type");
    response.headers.erase("Content-Type");
    const std::size_t end = cutShort ? body->size() / 2 : body->size();
    const std::size_t piece = (body->size() + fault.chunks - 1) / fault.chunks;
    const auto pause = std::chrono::milliseconds(fault.chunkPauseMs);
    response.set_content_provider(
        body->size(), contentType,
        [body, end, piece, pause, reset = fault.reset, localPort = request.local_port,
         remotePort = request.remote_port](size_t offset, size_t, httplib::DataSink& sink) {
            // Returning false closes the connection with the rest of the body unsent.
            if (offset >= end) {
                if (reset) {
                    resetOnClose(localPort, remotePort);
                }
                return false;
            }
            if (offset > 0) {
                std::this_thread::sleep_for(pause);
            }
            return sink.write(body->data() + offset, std::min(piece, end - offset));
        });
}

// The services played here send their answers as they are. The server library would compress a
// JSON answer for a client that accepts it (with brotli, a 16 MB photograph takes a minute);
// a body given with its length goes out unchanged.
void sendUncompressed(httplib::Response& response) {
    if (response.body.empty()) {
        return;
    }
    auto body = std::make_shared<const std::string>(std::move(response.body));
    response.body.clear();
    const std::string contentType = response.get_header_value("Content-Type");
    response.headers.erase("Content-Type");
    response.set_content_provider(
        body->size(), contentType, [body](size_t offset, size_t length, httplib::DataSink& sink) {
            return sink.write(body->data() + offset, std::min(length, body->size() - offset));
        });
}

} // namespace

void RequestPipeline::serve(const std::string& service, const Routes& routes,
                            const httplib::Request& request, httplib::Response& response) {
    log_.append(service, request);

    const std::string endpoint =
        request.path.starts_with('/') ? request.path.substr(1) : request.path;
    const auto route = routes.find(endpoint);
    if (route == routes.end()) {
        answer(response, 404, "No such endpoint");
        return;
    }
    const auto fault = faults_.take(endpoint);
    if (fault) {
        std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
        if (fault->drop) {
            dropConnection(request);
            return;
        }
    }
    if (fault && fault->replacesAnswer()) {
        response.status = fault->status != 0 ? fault->status : 200;
        if (fault->body) {
            response.set_content(*fault->body, fault->contentType);
        } else {
            answer(response, response.status, "Simulated failure");
        }
        if (fault->location) {
            response.set_header("Location", *fault->location);
        }
    } else if (request.method != "POST") {
        answer(response, 405, "Only POST is served here");
        response.set_header("Allow", "POST");
    } else {
        route->second(request, response);
    }
    if (fault) {
        shapeDelivery(*fault, request, response);
    }
    sendUncompressed(response);
}
