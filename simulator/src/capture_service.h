#pragma once

#include "request_pipeline.h"

#include <atomic>

// The local capture service: every capture is a freshly rendered photograph, numbered in the
// order of the captures since start, handed out as Base64 text.
class CaptureService {
public:
    RequestPipeline::Routes routes();

private:
    void capture(httplib::Response& response);

    std::atomic<int> capturesTaken_ = 0;
};
