#include "request_pipeline.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <filesystem>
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
// among the process's descriptors and shut it down: the client sees the connection closed
// without an answer.
void dropConnection(const httplib::Request& request) {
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
        if (portOf(local) == request.local_port && portOf(peer) == request.remote_port) {
            shutdown(fd, SHUT_RDWR);
            return;
        }
    }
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
    if (const auto fault = faults_.take(endpoint)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
        if (fault->drop) {
            dropConnection(request);
            return;
        }
        if (fault->replacesAnswer()) {
            response.status = fault->status != 0 ? fault->status : 200;
            if (fault->body) {
                response.set_content(*fault->body, fault->contentType);
            } else {
                answer(response, response.status, "Simulated failure");
            }
            return;
        }
    }
    if (request.method != "POST") {
        answer(response, 405, "Only POST is served here");
        return;
    }
    route->second(request, response);
}
