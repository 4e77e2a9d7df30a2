/*
 * Turns each request into one line of JSON and appends it to a file. append builds and serialises
 * the line in local variables and holds the mutex only to write it, so threads can share one
 * RequestLog. RequestPipeline::serve calls it before looking up the route, so requests for unknown
 * endpoints are recorded too.
 */
#include "request_log.h"

#include "bounded_json.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <set>
#include <stdexcept>

namespace {

using nlohmann::ordered_json;

// httplib files the peer's and our own address among the headers; they were never sent.
const std::set<std::string> kPseudoHeaders = {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR",
                                              "LOCAL_PORT"};

// A repeated key becomes an array of its values, in the order received.
template <typename MultiMap> ordered_json objectOf(const MultiMap& entries) {
    ordered_json object = ordered_json::object();
    for (const auto& [key, value] : entries) {
        if (kPseudoHeaders.contains(key)) {
            continue;
        }
        // Values are strings, so an array here comes from an earlier repeat: a=1, a=2, a=3 goes
        // from "1" to ["1","2"] to ["1","2","3"].
        auto existing = object.find(key);
        if (existing == object.end()) {
            object[key] = value;
        } else if (existing->is_array()) {
            existing->push_back(value);
        } else {
            *existing = ordered_json::array({*existing, value});
        }
    }
    return object;
}

std::string timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // gmtime_r fills a local struct, whereas gmtime may share one between threads.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%FT%TZ", &utc);
    return text;
}

} // namespace

RequestLog::RequestLog(const std::filesystem::path& file) : out_(file, std::ios::app) {
    if (!out_) {
        throw std::runtime_error("cannot open " + file.string());
    }
}

void RequestLog::append(const std::string& service, const httplib::Request& request) {
    ordered_json line;
    line["time"] = timestamp();
    line["service"] = service;
    line["method"] = request.method;
    line["path"] = request.path;
    line["target"] = request.target;
    line["query"] = objectOf(request.params);
    line["headers"] = objectOf(request.headers);
    // Multipart uploads are logged with the size of each part instead of its content. Other
    // requests get a body, null when empty or not JSON; in the latter case body_text holds the raw
    // text.
    if (request.is_multipart_form_data()) {
        ordered_json parts = ordered_json::array();
        for (const auto& [name, part] : request.files) {
            parts.push_back({{"name", part.name},
                             {"filename", part.filename},
                             {"content_type", part.content_type},
                             {"size", part.content.size()}});
        }
        line["parts"] = std::move(parts);
    } else if (request.body.empty()) {
        line["body"] = nullptr;
    } else if (auto body = bounded_json::parse<ordered_json>(request.body); !body.is_discarded()) {
        line["body"] = std::move(body);
    } else {
        line["body"] = nullptr;
        line["body_text"] = request.body;
    }

    // Invalid UTF-8 is replaced because dump would otherwise throw. Line breaks inside strings are
    // escaped, so the record stays on one line.
    const std::string text = line.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    const std::lock_guard lock(mutex_);
    out_ << text << '\n';
    // Lets a reader of the file see the line as soon as append returns.
    out_.flush();
}
