#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <optional>
#include <string>

// What the next requests to one endpoint meet instead of, or before, the normal answer.
struct Fault {
    int status = 0;                  // forced status; 0 keeps the normal answer unless body is set
    int delayMs = 0;                 // wait before answering (or dropping)
    std::optional<std::string> body; // raw answer body, sent as is
    std::string contentType = "application/json";
    std::optional<std::string> location; // the answer's Location header (for redirects)
    bool drop = false;                   // close the connection without an answer
    bool truncate = false; // announce the whole body, close the connection after half of it
    bool reset = false;    // like truncate, but the connection ends with a reset (RST)
    int chunks = 1;        // send the body in this many pieces,
    int chunkPauseMs = 0;  // pausing this long before each piece after the first
    bool endless = false;  // a body of filler bytes that never ends, until the client goes
    int times = 1;         // how many requests it applies to; -1 = until reset

    // Throws std::invalid_argument for a malformed or out-of-range description.
    static Fault fromJson(const nlohmann::ordered_json& description);
    bool replacesAnswer() const {
        return status != 0 || body.has_value() || location.has_value() || endless;
    }
};

// Faults per endpoint name ("app/login_auth", "CaptureImage", "camera_web_support", "upload"),
// shared by all services and set from tests or the control service.
class FaultInjector {
public:
    void set(const std::string& endpoint, Fault fault);
    void reset();
    // The fault for this request, counting it against the fault's times.
    std::optional<Fault> take(const std::string& endpoint);

private:
    std::mutex mutex_;
    std::map<std::string, Fault> faults_;
};
