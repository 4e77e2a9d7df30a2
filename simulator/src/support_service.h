#pragma once

#include "request_pipeline.h"

#include <filesystem>
#include <mutex>

// The support-ticket server: each accepted request becomes one JSON file in the tickets folder.
class SupportService {
public:
    explicit SupportService(std::filesystem::path ticketsDir);

    RequestPipeline::Routes routes();

private:
    void submit(const httplib::Request& request, httplib::Response& response);

    std::filesystem::path ticketsDir_;
    std::mutex mutex_;
    int ticketsStored_ = 0;
};
