#pragma once

#include "request_pipeline.h"

#include <array>
#include <atomic>
#include <string>

// The local capture service. The photographs are made once, at start: one per quarter turn of
// the item, handed out in turn (capture 1 shows turn 1, capture 5 turn 1 again), each as the
// Base64 text of a JPEG file of the given size.
class CaptureService {
public:
    CaptureService(int photoWidth, int photoHeight);

    RequestPipeline::Routes routes();
    // The JPEG file that capture number |capture| (counted from 1) answers with.
    const std::string& photo(int capture) const;

private:
    void capture(httplib::Response& response);

    static constexpr std::size_t kTurns = 4;
    std::array<std::string, kTurns> photos_;
    std::array<std::string, kTurns> base64_;
    std::atomic<int> capturesTaken_ = 0;
};
