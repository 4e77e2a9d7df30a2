// The reader of answers from any server: whatever arrives, and however the connection cuts it,
// the reading ends in one state, holds no more body than allowed, and reads the same when the
// bytes come whole or in pieces.
#include "core/network/http_answer_parser.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr qint64 kMaxBodyBytes = 4096;

HttpAnswerParser readInPieces(QByteArrayView bytes, qsizetype piece) {
    HttpAnswerParser parser(kMaxBodyBytes);
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        parser.feed(bytes.sliced(at, std::min(piece, bytes.size() - at)));
    parser.finish();
    return parser;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks where the connection cuts the rest.
    const qsizetype piece = data[0] % 32 + 1;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1,
                               static_cast<qsizetype>(size - 1));
    const HttpAnswerParser whole = readInPieces(bytes, qMax<qsizetype>(bytes.size(), 1));
    const HttpAnswerParser cut = readInPieces(bytes, piece);
    if (whole.state() == HttpAnswerParser::State::reading || whole.state() != cut.state() ||
        whole.statusCode() != cut.statusCode() || whole.body() != cut.body() ||
        whole.body().size() > kMaxBodyBytes)
        std::abort();
    return 0;
}
