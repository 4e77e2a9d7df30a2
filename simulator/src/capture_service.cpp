#include "capture_service.h"

#include "base64.h"
#include "jpeg_writer.h"
#include "product_photo.h"

#include <future>
#include <vector>

namespace {

// High, like an industrial camera's: a 24-megapixel photograph comes to about 12 MB.
constexpr int kJpegQuality = 97;

std::size_t turnIndex(int capture) {
    return static_cast<std::size_t>(((capture - 1) % 4 + 4) % 4);
}

} // namespace

CaptureService::CaptureService(int photoWidth, int photoHeight) {
    // A large photograph takes a while to render and encode: all turns at once.
    std::vector<std::future<std::string>> jobs;
    for (std::size_t turn = 0; turn < kTurns; ++turn) {
        jobs.push_back(std::async(std::launch::async, [turn, photoWidth, photoHeight] {
            return JpegWriter::encode(
                ProductPhoto::render(static_cast<int>(turn) + 1, photoWidth, photoHeight),
                kJpegQuality);
        }));
    }
    for (std::size_t turn = 0; turn < kTurns; ++turn) {
        photos_[turn] = jobs[turn].get();
        base64_[turn] = Base64::encode(photos_[turn]);
    }
}

RequestPipeline::Routes CaptureService::routes() {
    return {{"CaptureImage", [this](const auto&, auto& response) { capture(response); }}};
}

const std::string& CaptureService::photo(int capture) const {
    return photos_[turnIndex(capture)];
}

void CaptureService::capture(httplib::Response& response) {
    const int captureNumber = ++capturesTaken_;
    // Written by hand: Base64 needs no escaping, and the text is 16 MB at full size.
    std::string body;
    const std::string& path = base64_[turnIndex(captureNumber)];
    body.reserve(path.size() + 80);
    body += R"({"path":")";
    body += path;
    body += R"(","success":true,"message":"Photo )";
    body += std::to_string(captureNumber);
    body += R"( captured"})";
    response.status = 200;
    response.body = std::move(body);
    response.set_header("Content-Type", "application/json");
}
