/*
 * Runs the simulated services on loopback ports and writes the files a client program needs to
 * reach them. start() builds a Running, which owns the state and the listeners, opens the ports
 * and then records them in app.ini and control.json. A request to one of the four services passes
 * from its listener through serving() into the shared RequestPipeline with that service's route
 * table; the control port goes straight to ControlService. Both sides hold the same FaultInjector,
 * so a fault set through the control port or faults() meets the next matching requests. stop()
 * ends it all by destroying Running.
 */
#include "simulator.h"

#include "capture_service.h"
#include "certificate_authority.h"
#include "classification_service.h"
#include "control_service.h"
#include "http_listener.h"
#include "ini_file.h"
#include "request_log.h"
#include "request_pipeline.h"
#include "stall_listener.h"
#include "support_service.h"
#include "upload_gateway.h"

#include <openssl/rand.h>

#include <csignal>
#include <fstream>
#include <stdexcept>

namespace {

using nlohmann::ordered_json;

// Draws one random byte at a time and keeps those that map evenly onto the alphabet, so the number
// of draws varies while the length of the result does not. The alphabet must not be empty, because
// its size is used as a divisor.
std::string randomText(std::size_t length, std::string_view alphabet) {
    std::string text;
    while (text.size() < length) {
        unsigned char byte = 0;
        if (RAND_bytes(&byte, 1) != 1) {
            throw std::runtime_error("no random bytes");
        }
        // Reject the top of the byte range so that every character is equally likely.
        const auto limit = 256 - 256 % alphabet.size();
        // With 62 characters the limit is 256 - 8 = 248: bytes 0 to 247 give each character four
        // chances, and 248 to 255 are drawn again. With the ten digits the limit is 250.
        if (byte < limit) {
            text += alphabet[byte % alphabet.size()];
        }
    }
    return text;
}

std::string randomAlphanumeric(std::size_t length) {
    return randomText(length, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
}

void writeFile(const std::filesystem::path& file, const std::string& content) {
    std::ofstream out(file, std::ios::trunc);
    out << content;
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

std::string loopbackUrl(const char* scheme, int port, const char* path) {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + path;
}

} // namespace

// Everything that lives from start() to stop(). The order of the members matters: they are built
// from top to bottom and destroyed from bottom to top, and several take references to ones above
// them.
struct Simulator::Running {
    std::filesystem::path dir;
    CertificateAuthority authority;
    // Reads the certificate and key from authority and so must stay below it. The two HTTPS
    // listeners receive its address.
    HttpListener::TlsIdentity tls{authority.serverCertificate(), authority.serverKey()};
    RequestLog log;
    FaultInjector faults;
    WorkstationData data;
    // Drawn anew for each run. It stands above upload, whose constructor takes a copy, and
    // writeConfiguration() hands the same value to the client.
    std::string accessKey = randomAlphanumeric(40);
    bool testCredentials;
    RequestPipeline pipeline{log, faults};

    ClassificationService classification{data};
    CaptureService capture;
    SupportService support;
    UploadGateway upload;
    ControlService control;

    // Declared after everything their handlers use, so they close first.
    HttpListener classificationListener;
    HttpListener captureListener;
    HttpListener supportListener;
    HttpListener uploadListener;
    HttpListener controlListener;
    StallListener stallListener;

    // Members are initialised in the order of their declaration, whatever the order written here,
    // so the services exist before the listeners take their routes. The two lambdas given to
    // control name captureListener before it is built; that works because they capture this and
    // look the member up when called, so they must not be called during construction.
    Running(const std::filesystem::path& folder, const SimulatorOptions& options)
        : dir(folder), log(folder / "requests.jsonl"), data(folder),
          testCredentials(options.testCredentials),
          capture(options.photoWidth, options.photoHeight), support(folder / "tickets"),
          upload(folder / "uploads", accessKey),
          control(faults, data, endpointNames(),
                  {[this] { captureListener.close(); },
                   [this] { captureListener.open(captureListener.port()); }}),
          classificationListener(serving("classification", classification.routes()), &tls),
          captureListener(serving("capture", capture.routes())),
          supportListener(serving("support", support.routes())),
          uploadListener(serving("upload", upload.routes()), &tls),
          controlListener(
              [this](const auto& request, auto& response) { control.handle(request, response); }) {}

    // Binds a service's name and route table into a listener's handler. The handler owns both,
    // since routes() returns a temporary, but it reaches the pipeline through this and must not
    // outlive Running.
    HttpListener::Handler serving(std::string service, RequestPipeline::Routes routes) {
        return [this, service = std::move(service), routes = std::move(routes)](
                   const httplib::Request& request, httplib::Response& response) {
            pipeline.serve(service, routes, request, response);
        };
    }

    // Needs every listener to be open already: those opened with port 0 know their real number
    // only afterwards, and these files are how a client learns it.
    void writeConfiguration() const {
        IniFile ini;
        ini.addComment("Written by tavrel_sim for this run. Test controls (faults, stopping the");
        ini.addComment("capture service) are described in control.json beside this file.");
        ini.set("classification", "base_url",
                loopbackUrl("https", classificationListener.port(), "/"));
        ini.set("upload", "base_url", loopbackUrl("https", uploadListener.port(), "/"));
        ini.set("upload", "access_key", accessKey);
        ini.set("support", "base_url", loopbackUrl("http", supportListener.port(), ""));
        ini.set("capture", "url", loopbackUrl("http", captureListener.port(), "/CaptureImage"));
        // The client needs this certificate to accept the two HTTPS services, whose certificate
        // comes from the authority made for this run.
        ini.set("tls", "extra_ca_file", (dir / "ca.pem").string());
        ini.set("cloud", "api_key", randomAlphanumeric(39));
        ini.set("cloud", "app_id", "tavrel-demo-desktop");
        ini.set("cloud", "messaging_sender_id", randomText(12, "0123456789"));
        ini.set("cloud", "project_id", "tavrel-demo");
        ini.set("cloud", "auth_domain", "tavrel-demo.example.invalid");
        ini.set("cloud", "storage_bucket", "tavrel-demo-bucket.example.invalid");
        ini.set("cloud", "measurement_id", "DEMO-" + randomAlphanumeric(10));
        ini.set("storage", "dir", (dir / "storage").string());
        if (testCredentials) {
            ini.set("test", "username", data.firstUser().name);
            ini.set("test", "password", data.firstUser().password);
        }
        ini.save(dir / "app.ini");

        // The names come from a std::set, so the array is sorted by bytes, with "CaptureImage"
        // ahead of the lower-case names.
        ordered_json endpoints = ordered_json::array();
        for (const auto& name : endpointNames()) {
            endpoints.push_back(name);
        }
        const ordered_json controlFile = {
            {"control_url", loopbackUrl("http", controlListener.port(), "")},
            {"operations",
             {{"POST /__sim/fault",
               "{\"endpoint\": NAME, \"status\": 500, \"delay_ms\": 0, "
               "\"body\": \"raw text\", \"content_type\": \"application/json\", "
               "\"location\": \"redirect target\", \"drop\": false, "
               "\"truncate\": false (half the body, then close), "
               "\"reset\": false (half the body, then a connection reset), "
               "\"chunks\": 1, \"chunk_pause_ms\": 0 (the body in slow pieces), "
               "\"endless\": false (a body without end), \"times\": 1 (-1 = until reset)}"},
              {"POST /__sim/reset", "clears every fault and opens the capture service again"},
              {"POST /__sim/capture/stop", "closes the capture service's port"},
              {"POST /__sim/capture/start", "opens it again on the same port"},
              {"POST /__sim/products",
               "{\"user_id\": 17, \"OVP\": \"No\", \"article_number\": \"...\", "
               "\"brand_name\": \"...\", \"lager_number\": \"...\"} joins the user's queue"}}},
            {"endpoints", endpoints},
            {"ports",
             {{"classification", classificationListener.port()},
              {"capture", captureListener.port()},
              {"support", supportListener.port()},
              {"upload", uploadListener.port()},
              {"control", controlListener.port()},
              {"stall", stallListener.port()}}},
        };
        writeFile(dir / "control.json", controlFile.dump(2) + "\n");
    }
};

// Defined here and not in the header, because unique_ptr can destroy a Running only where that
// type is complete.
Simulator::Simulator() = default;

Simulator::~Simulator() {
    stop();
}

// Kept by hand in step with the keys in the services' routes(), such as "upload" in UploadGateway.
// The control service and control.json both take their list from here, so a new endpoint has to be
// added in both places.
std::set<std::string> Simulator::endpointNames() {
    return {"app/login_auth", "app/ques_trans",     "app/image_check_desktop",
            "CaptureImage",   "camera_web_support", "upload"};
}

// Works on a local Running and stores it in running_ as the last step. If a port or a file fails
// on the way, the exception destroys the local one, running_ stays empty and start() can be called
// again.
void Simulator::start(const std::filesystem::path& dir, const SimulatorOptions& options) {
    if (running_) {
        throw std::runtime_error("the simulator is already running");
    }
    // A client that goes away mid-answer must not end the process (writes to its socket would
    // raise SIGPIPE).
    std::signal(SIGPIPE, SIG_IGN);
    // The folder ends up in app.ini, whose reader may have another working directory, so a
    // relative path would not do.
    const auto folder = std::filesystem::absolute(dir);
    std::filesystem::create_directories(folder);
    auto running = std::make_unique<Running>(folder, options);
    writeFile(folder / "ca.pem", running->authority.caPem());
    running->classificationListener.open(0);
    running->captureListener.open(options.capturePort);
    running->supportListener.open(0);
    running->uploadListener.open(0);
    running->controlListener.open(0);
    running->stallListener.open();
    running->writeConfiguration();
    // Only the pointer moves. The handlers and listeners hold addresses inside Running, which
    // stays where it was built.
    running_ = std::move(running);
}

void Simulator::stop() {
    // Does nothing when the simulator is not running, so the destructor may follow an explicit
    // stop().
    running_.reset();
}

// This and the functions below dereference running_ unchecked, so they may be called only between
// a successful start() and stop().
std::filesystem::path Simulator::dir() const {
    return running_->dir;
}
int Simulator::classificationPort() const {
    return running_->classificationListener.port();
}
int Simulator::capturePort() const {
    return running_->captureListener.port();
}
int Simulator::supportPort() const {
    return running_->supportListener.port();
}
int Simulator::uploadPort() const {
    return running_->uploadListener.port();
}
int Simulator::controlPort() const {
    return running_->controlListener.port();
}
int Simulator::stallPort() const {
    return running_->stallListener.port();
}
std::string Simulator::uploadAccessKey() const {
    return running_->accessKey;
}
FaultInjector& Simulator::faults() {
    return running_->faults;
}
void Simulator::stopCapture() {
    running_->captureListener.close();
}
void Simulator::startCapture() {
    // Asks for the number the listener already had, not options.capturePort, which may have been
    // 0; a new free port would no longer match the address in app.ini.
    running_->captureListener.open(running_->captureListener.port());
}

const std::string& Simulator::capturedPhoto(int capture) const {
    return running_->capture.photo(capture);
}

void Simulator::enqueueProduct(std::int64_t userId, WaitingProduct product) {
    running_->data.enqueue(userId, std::move(product));
}
