#pragma once

#include "fault_injector.h"
#include "workstation_data.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

struct SimulatorOptions {
    int capturePort = 5000; // 0 = a free port
    // The capture service's photographs: an industrial camera's 24 megapixels unless told.
    int photoWidth = 6000;
    int photoHeight = 4000;
    // Writes the first user's sign-in into app.ini's [test] section, for the demo only: a file
    // copied from app.ini as a template must not carry sign-in data.
    bool testCredentials = false;
};

// The four services on loopback (classification and upload gateway over HTTPS, capture and
// support over HTTP) plus the control port, all sharing one data folder.
class Simulator {
public:
    Simulator();
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Reads or writes the data files in dir, generates the certificates, opens every port and
    // writes ca.pem, app.ini and control.json. Throws std::runtime_error on any failure.
    void start(const std::filesystem::path& dir, const SimulatorOptions& options = {});
    void stop();

    // Endpoint names as faults take them: the request path without its leading "/".
    static std::set<std::string> endpointNames();

    std::filesystem::path dir() const;
    int classificationPort() const;
    int capturePort() const;
    int supportPort() const;
    int uploadPort() const;
    int controlPort() const;
    int stallPort() const;
    std::string uploadAccessKey() const;

    FaultInjector& faults();
    // Closes the capture service's port (clients are refused) or opens it again on the same port.
    void stopCapture();
    void startCapture();
    void enqueueProduct(std::int64_t userId, WaitingProduct product);
    // The JPEG file that capture number |capture| (counted from 1) answers with.
    const std::string& capturedPhoto(int capture) const;

private:
    struct Running;
    std::unique_ptr<Running> running_;
};
