/*
 * Runs httplib's own request parsing and routing on a byte buffer, with no network involved. The
 * constructor registers one forwarding route per method, and serve() wraps the bytes in a stream
 * and passes it to process_request, which parses them and calls the route. The response is written
 * to the same stream, which drops it.
 */
#pragma once

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

// An httplib server that reads one raw request from the fuzz input instead of a socket and
// hands it, whatever its method and path, to one handler, as the simulator's listeners do.
class SimulatorRequestServer : public httplib::Server {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // The routes capture this and read handler_ at each request, so the object must stay where it
    // was built.
    explicit SimulatorRequestServer(Handler handler) : handler_(std::move(handler)) {
        const auto forward = [this](const httplib::Request& request, httplib::Response& response) {
            handler_(request, response);
        };
        // A regular expression that matches the whole of any path; httplib sends HEAD requests
        // through the Get routes as well.
        const std::string anyPath = ".*";
        Get(anyPath, forward);
        Post(anyPath, forward);
        Put(anyPath, forward);
        Patch(anyPath, forward);
        Delete(anyPath, forward);
        Options(anyPath, forward);
    }

    void serve(const std::uint8_t* data, std::size_t size) {
        InputStream stream(data, size);
        bool closed = false;
        // A protected member of httplib::Server, reachable because this class derives from it. The
        // true asks for the connection to close after this one request.
        process_request(stream, true, closed, [](httplib::Request&) {});
    }

private:
    class InputStream : public httplib::Stream {
    public:
        InputStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

        bool is_readable() const override { return true; }
        bool is_writable() const override { return true; }
        ssize_t read(char* ptr, std::size_t size) override {
            // Never reads past the input: with 10 bytes, reads of 8 return 8, then 2, then 0,
            // which httplib takes as the end of the connection.
            const std::size_t count = std::min(size, size_ - position_);
            std::memcpy(ptr, data_ + position_, count);
            position_ += count;
            return static_cast<ssize_t>(count);
        }
        // Claims that everything was written, so httplib does not see a failed connection.
        ssize_t write(const char*, std::size_t size) override { return static_cast<ssize_t>(size); }
        void get_remote_ip_and_port(std::string& ip, int& port) const override {
            ip = "127.0.0.1";
            port = 40000;
        }
        void get_local_ip_and_port(std::string& ip, int& port) const override {
            ip = "127.0.0.1";
            port = 8080;
        }
        socket_t socket() const override { return INVALID_SOCKET; }

    private:
        // Borrowed from the caller of serve(), whose buffer must outlive the stream.
        const std::uint8_t* data_;
        std::size_t size_;
        std::size_t position_ = 0;
    };

    Handler handler_;
};
