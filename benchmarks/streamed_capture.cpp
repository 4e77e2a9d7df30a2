/*
 * Posts the capture request with a reader as the body's sink, so that the photograph is decoded
 * while the answer still arrives. Once the post returns, the reader's verdict decides whether the
 * decoded photograph is awaited and shown.
 */
#include "streamed_capture.h"

#include "capture_answer_input.h"

#include "core/capture/capture_answer_reader.h"
#include "core/capture/streamed_photo.h"
#include "core/data/repositories/network_repository.h"

#include <stdexcept>

QCoro::Task<std::optional<CapturedPhoto>> captureAndShow(HttpClient& client, QString captureUrl,
                                                         QLabel& shown) {
    StreamedPhoto photo(CaptureAnswerInput::kPreviewBox);
    // The reader writes into the photograph's byte stream, so the photograph is declared first and
    // destroyed last.
    CaptureAnswerReader reader(photo.bytes());
    const HttpAnswerOptions options{.maxBytes = NetworkRepository::kMaxCaptureAnswerBytes,
                                    .decode = true,
                                    .bodyReader = &reader};
    bool refused = false;
    try {
        co_await client.post(captureUrl, {}, options);
    } catch (const nlohmann::json::parse_error&) {
        refused = true;
    }
    // Not thrown: QCoro 0.8's waitFor, which the benchmarks use, waits for good on a task that
    // throws.
    if (refused)
        co_return std::nullopt;
    // Checked before finish() is awaited, so that an answer without a photograph never gets that
    // far.
    if (reader.success() != true || reader.path() != CaptureAnswerReader::Path::photo)
        throw std::runtime_error("the capture service did not answer with a photograph");
    CapturedPhoto captured = co_await photo.finish();
    shown.setPixmap(QPixmap::fromImage(captured.preview()));
    co_return captured;
}
