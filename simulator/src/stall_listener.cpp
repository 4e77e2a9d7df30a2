/*
 * Opens a listening socket on a port the system picks and then leaves it alone: nothing here calls
 * accept, so the kernel completes connections that nobody answers.
 */
#include "stall_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

constexpr int kBacklog = 64;

} // namespace

StallListener::~StallListener() {
    close();
}

void StallListener::open() {
    if (socket_ >= 0) {
        return;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    // sin_port stays 0, which asks the system for a free port; getsockname below then overwrites
    // address with the real one.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, kBacklog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error("cannot open the stalling port");
    }
    socket_ = fd;
    port_ = ntohs(address.sin_port);
}

void StallListener::close() {
    if (socket_ >= 0) {
        ::close(socket_);
        // Marks the socket as closed, so that the destructor after close() does not close a reused
        // descriptor number, and open() may be called again.
        socket_ = -1;
    }
}
