#pragma once

#include "fault_injector.h"
#include "request_log.h"

#include <httplib.h>

#include <functional>
#include <map>
#include <string>

// The path every request to a service takes: it is logged, meets the fault set for its
// endpoint if any, and otherwise reaches the endpoint's handler.
class RequestPipeline {
public:
    using Route = std::function<void(const httplib::Request&, httplib::Response&)>;
    // Endpoint name (the path without its leading "/") to the handler of its POST requests.
    using Routes = std::map<std::string, Route>;

    RequestPipeline(RequestLog& log, FaultInjector& faults) : log_(log), faults_(faults) {}

    void serve(const std::string& service, const Routes& routes, const httplib::Request& request,
               httplib::Response& response);

private:
    RequestLog& log_;
    FaultInjector& faults_;
};
