#pragma once

#include "request_pipeline.h"
#include "workstation_data.h"

#include <httplib.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

// The classification service: sign-in with Basic credentials, the translated product questions
// and the image check that hands out the product waiting for the signed-in operator.
class ClassificationService {
public:
    explicit ClassificationService(WorkstationData& data) : data_(data) {}

    RequestPipeline::Routes routes();

private:
    void signIn(const httplib::Request& request, httplib::Response& response);
    void questionTranslations(const httplib::Request& request, httplib::Response& response);
    void imageCheck(const httplib::Request& request, httplib::Response& response);
    // The user of the request's "token" header; answers 403 and gives nothing when it is unknown.
    std::optional<std::int64_t> sessionUser(const httplib::Request& request,
                                            httplib::Response& response);

    WorkstationData& data_;
    std::mutex mutex_;
    std::map<std::string, std::int64_t> sessions_;
};
