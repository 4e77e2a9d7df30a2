#pragma once

#include "request_pipeline.h"

#include <filesystem>
#include <mutex>
#include <string>

// The upload gateway: checks the access key and files each uploaded file under its Lager number.
class UploadGateway {
public:
    UploadGateway(std::filesystem::path uploadsDir, std::string accessKey);

    RequestPipeline::Routes routes();

private:
    void upload(const httplib::Request& request, httplib::Response& response);

    std::filesystem::path uploadsDir_;
    std::string accessKey_;
    std::mutex mutex_;
};
