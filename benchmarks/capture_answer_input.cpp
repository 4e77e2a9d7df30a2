/*
 * Builds a synthetic capture answer and takes the benchmarks' own options out of the command line.
 * The photograph is encoded once and kept both raw and inside the JSON text, so both members carry
 * the same bytes. The argument helpers shorten argc and argv in place, which leaves the rest for
 * another parser.
 */
#include "capture_answer_input.h"

#include "base64.h"
#include "jpeg_writer.h"
#include "product_photo.h"

#include <QByteArrayList>

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// The capture service's quality: a 24-megapixel photograph comes to about 12 MB.
constexpr int kCameraJpegQuality = 97;

// Moves later arguments down over the gap: for a, b, c, d with at 1 and count 2, d lands in slot 1
// and argc becomes 2.
void removeArguments(int& argc, char** argv, int at, int count) {
    for (int i = at; i + count < argc; ++i)
        argv[i] = argv[i + count];
    argc -= count;
}

} // namespace

CaptureAnswerInput CaptureAnswerInput::make(QSize photoSize) {
    const std::string jpeg = JpegWriter::encode(
        ProductPhoto::render(1, photoSize.width(), photoSize.height()), kCameraJpegQuality);
    // Base64 has no character that JSON needs escaped, so the text is pasted in as it is.
    std::string answer =
        R"({"path":")" + Base64::encode(jpeg) + R"(","success":true,"message":"Photo 1 captured"})";
    return {QByteArray::fromStdString(jpeg), QByteArray::fromStdString(answer)};
}

QSize takePhotoSizeArgument(int& argc, char** argv, QSize fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--photo-size") != 0)
            continue;
        const QByteArrayList sides = QByteArray(argv[i + 1]).split('x');
        // A flag left false refuses the argument: "6000" has one part, so neither is set, and
        // "6000x" leaves tall false.
        bool wide = false;
        bool tall = false;
        const QSize size =
            sides.size() == 2 ? QSize(sides[0].toInt(&wide), sides[1].toInt(&tall)) : QSize();
        if (!wide || !tall || size.width() < 64 || size.height() < 48)
            throw std::invalid_argument("--photo-size wants WIDTHxHEIGHT, at least 64x48");
        removeArguments(argc, argv, i, 2);
        return size;
    }
    return fallback;
}

bool takeFlagArgument(int& argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0) {
            removeArguments(argc, argv, i, 1);
            return true;
        }
    }
    return false;
}
