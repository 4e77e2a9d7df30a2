// The capture answer read as it arrives: however the connection cuts the bytes, the streamed
// reading ends exactly as reading the whole text does (the same refusals, the same record, the
// same photograph's bytes), and holds no photograph after a refusal. A photograph's text that
// is not Base64 refuses the answer where it is met.
#include "core/capture/base64_text.h"
#include "core/capture/capture_answer_reader.h"
#include "core/capture/photo_byte_stream.h"
#include "core/network/answer_refused.h"
#include "core/network/http_answer_parser.h"
#include "core/wrapper/get_camera_img_res_wrapper.h"
#include "core/wrapper/json_text.h"
#include "core/wrapper/json_type_error.h"

#include "base64_path_oracle.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// How an answer ends: refused as text, refused as a record, or read, with what was read.
struct Outcome {
    enum class Kind { notJson, notBase64, notRecord, read } kind = Kind::read;
    std::optional<bool> success;
    std::optional<std::string> message;
    std::optional<QByteArray> photo; // set when "path" was given: the bytes
    bool pathGiven = false;

    bool operator==(const Outcome&) const = default;
};

Outcome readWhole(const QByteArray& text) {
    if (aPathIsNotBase64(text))
        return {.kind = Outcome::Kind::notBase64};
    Outcome outcome;
    try {
        GetCameraImgResWrapper record = GetCameraImgResWrapper::fromJson(
            text.isEmpty() ? nlohmann::ordered_json() : JsonText::parse(text));
        outcome.success = record.success;
        outcome.message = record.message;
        outcome.pathGiven = record.path.has_value();
        if (record.path)
            outcome.photo = Base64Text::decode(QByteArray::fromStdString(*record.path));
    } catch (const nlohmann::json::parse_error&) {
        return {.kind = Outcome::Kind::notJson};
    } catch (const JsonTypeError&) {
        return {.kind = Outcome::Kind::notRecord};
    }
    return outcome;
}

// The text as an answer of the capture service, chunked, read by the parser with the reader.
Outcome readStreamed(const QByteArray& text, const std::uint8_t* cuts, std::size_t cutCount) {
    QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                        "Transfer-Encoding: chunked\r\n\r\n";
    for (qsizetype at = 0, cut = 0; at < text.size(); ++cut) {
        const qsizetype size = std::min<qsizetype>(
            cutCount ? cuts[cut % cutCount] % 64 + 1 : text.size(), text.size() - at);
        answer += QByteArray::number(size, 16) + "\r\n" + text.mid(at, size) + "\r\n";
        at += size;
    }
    answer += "0\r\n\r\n";

    PhotoByteStream photo;
    CaptureAnswerReader reader(photo);
    HttpAnswerParser parser(1 << 20, &reader);
    // The connection delivers the answer in pieces of its own, unrelated to the chunks.
    for (qsizetype at = 0, cut = 1; at < answer.size(); ++cut) {
        const qsizetype size = cutCount ? cuts[cut % cutCount] % 97 + 1 : answer.size();
        parser.feed(QByteArrayView(answer).sliced(at, std::min(size, answer.size() - at)));
        at += size;
    }
    photo.close();
    if (parser.state() == HttpAnswerParser::State::refused) {
        if (!photo.take().isEmpty())
            std::abort();
        return {.kind = reader.refusal() == "not Base64" ? Outcome::Kind::notBase64
                                                         : Outcome::Kind::notJson};
    }
    if (parser.state() != HttpAnswerParser::State::complete)
        std::abort();
    Outcome outcome;
    try {
        reader.end(parser);
    } catch (const nlohmann::json::parse_error&) {
        return {.kind = Outcome::Kind::notJson};
    } catch (const AnswerRefused&) {
        return {.kind = Outcome::Kind::notBase64};
    } catch (const JsonTypeError&) {
        return {.kind = Outcome::Kind::notRecord};
    }
    outcome.success = reader.success();
    outcome.message = reader.message();
    outcome.pathGiven = reader.path() != CaptureAnswerReader::Path::unset;
    const QByteArray bytes = photo.take();
    if (reader.path() == CaptureAnswerReader::Path::photo)
        outcome.photo = bytes;
    if (reader.path() != CaptureAnswerReader::Path::photo && !bytes.isEmpty())
        std::abort();
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first bytes say where the cuts fall, the rest is the answer's text.
    const std::size_t cutCount = std::min<std::size_t>(data[0] % 8, size - 1);
    const QByteArray text(reinterpret_cast<const char*>(data) + 1 + cutCount,
                          static_cast<qsizetype>(size - 1 - cutCount));
    const Outcome whole = readWhole(text);
    const Outcome streamed = readStreamed(text, data + 1, cutCount);
    if (streamed == whole)
        return 0;
    // A photograph's text that stops being Base64 inside a string that then stops being JSON
    // (a raw control character, a bad escape) is refused for the Base64 as it is met, where the
    // whole text is refused as JSON: either refusal, but the same however the text is cut.
    if (whole.kind != Outcome::Kind::notJson || streamed.kind != Outcome::Kind::notBase64 ||
        readStreamed(text, nullptr, 0) != streamed)
        std::abort();
    return 0;
}
