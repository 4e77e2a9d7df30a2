/*
 * Runs the tests' commands, chosen by exact path once any method but POST is refused, and answers
 * each with {"ok": true} or with {"ok": false} and an error text. The commands act on the fault
 * injector and workstation data held by reference, and on the two functions of the capture switch.
 * Descriptions that fromJson() rejects come back as a 400 with the exception's text.
 */
#include "control_service.h"

#include "json_answer.h"

#include <stdexcept>

namespace {

// The error text alone decides between the two forms, whatever the status, so a failure must pass
// a text that is not empty.
void answerControl(httplib::Response& response, int status, const std::string& error = {}) {
    if (error.empty()) {
        answerJson(response, status, {{"ok", true}});
    } else {
        answerJson(response, status, {{"ok", false}, {"error", error}});
    }
}

} // namespace

void ControlService::handle(const httplib::Request& request, httplib::Response& response) {
    if (request.method != "POST") {
        answerControl(response, 405, "only POST");
    } else if (request.path == "/__sim/fault") {
        setFault(request, response);
    } else if (request.path == "/__sim/reset") {
        // Drops the faults of all endpoints and undoes an earlier capture stop. Products already
        // queued stay.
        faults_.reset();
        capture_.start();
        answerControl(response, 200);
    } else if (request.path == "/__sim/capture/stop") {
        capture_.stop();
        answerControl(response, 200);
    } else if (request.path == "/__sim/capture/start") {
        capture_.start();
        answerControl(response, 200);
    } else if (request.path == "/__sim/products") {
        enqueueProduct(request, response);
    } else {
        answerControl(response, 404, "no such control");
    }
}

void ControlService::setFault(const httplib::Request& request, httplib::Response& response) {
    const auto body = requestObject(request);
    if (body.is_discarded() || !body.contains("endpoint") || !body["endpoint"].is_string()) {
        answerControl(response, 400, "expected a JSON object with the text \"endpoint\"");
        return;
    }
    const std::string endpoint = body["endpoint"].get<std::string>();
    // The injector takes any name, so a misspelled one has to be caught here; otherwise the test
    // would wait for a fault that never strikes.
    if (!endpoints_.contains(endpoint)) {
        answerControl(response, 400, "unknown endpoint " + endpoint);
        return;
    }
    try {
        // The description is parsed before set() is entered, so a malformed one leaves the
        // endpoint's earlier fault in place.
        faults_.set(endpoint, Fault::fromJson(body));
    } catch (const std::invalid_argument& error) {
        answerControl(response, 400, error.what());
        return;
    }
    answerControl(response, 200);
}

void ControlService::enqueueProduct(const httplib::Request& request, httplib::Response& response) {
    const auto body = requestObject(request);
    // An integer here, unlike the image check, where "user_id" is text.
    if (body.is_discarded() || !body.contains("user_id") || !body["user_id"].is_number_integer()) {
        answerControl(response, 400, "expected a JSON object with the integer \"user_id\"");
        return;
    }
    try {
        data_.enqueue(body["user_id"].get<std::int64_t>(), WaitingProduct::fromJson(body));
    } catch (const std::invalid_argument& error) {
        answerControl(response, 400, error.what());
        return;
    }
    answerControl(response, 200);
}
