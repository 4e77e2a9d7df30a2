#include "capture_service.h"

#include "base64.h"
#include "jpeg_writer.h"
#include "json_answer.h"
#include "product_photo.h"

namespace {

constexpr int kJpegQuality = 85;

} // namespace

RequestPipeline::Routes CaptureService::routes() {
    return {{"CaptureImage", [this](const auto&, auto& response) { capture(response); }}};
}

void CaptureService::capture(httplib::Response& response) {
    const int photoNumber = ++capturesTaken_;
    const std::string jpeg = JpegWriter::encode(ProductPhoto::render(photoNumber), kJpegQuality);
    answerJson(response, 200,
               {{"path", Base64::encode(jpeg)},
                {"success", true},
                {"message", "Photo " + std::to_string(photoNumber) + " captured"}});
}
