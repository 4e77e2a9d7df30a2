#pragma once

#include "fault_injector.h"
#include "workstation_data.h"

#include <httplib.h>

#include <functional>
#include <set>
#include <string>

// The tests' handle on a running simulator, on a loopback port of its own (named in
// control.json): POST /__sim/fault, /__sim/reset, /__sim/capture/stop, /__sim/capture/start and
// /__sim/products. Its requests are not logged.
class ControlService {
public:
    struct CaptureSwitch {
        std::function<void()> stop;
        std::function<void()> start;
    };

    ControlService(FaultInjector& faults, WorkstationData& data, std::set<std::string> endpoints,
                   CaptureSwitch capture)
        : faults_(faults), data_(data), endpoints_(std::move(endpoints)),
          capture_(std::move(capture)) {}

    void handle(const httplib::Request& request, httplib::Response& response);

private:
    void setFault(const httplib::Request& request, httplib::Response& response);
    void enqueueProduct(const httplib::Request& request, httplib::Response& response);

    FaultInjector& faults_;
    WorkstationData& data_;
    std::set<std::string> endpoints_;
    CaptureSwitch capture_;
};
