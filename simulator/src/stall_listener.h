#pragma once

// A loopback port that takes connections into its backlog and never serves them: a client's
// TLS handshake (or the sending of a large plain-HTTP body) stalls there, which is how tests
// meet connect and send time-outs.
class StallListener {
public:
    StallListener() = default;
    ~StallListener();
    StallListener(const StallListener&) = delete;
    StallListener& operator=(const StallListener&) = delete;

    // Throws std::runtime_error when no port can be had.
    void open();
    void close();
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};
