#include "core/capture/streamed_photo.h"

#include "core/runtime/off_thread.h"

#include <QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace {

// The JPEG decoder's view of the stream: it waits for the bytes as they are decoded, and
// ends when the photograph does or is replaced.
class StreamDevice : public QIODevice {
public:
    StreamDevice(PhotoByteStream& stream, std::uint64_t photoNumber)
        : m_stream(stream), m_photoNumber(photoNumber) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 count = m_stream.read(m_photoNumber, m_position, data, maxSize);
        if (count <= 0)
            return -1;
        m_position += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    PhotoByteStream& m_stream;
    std::uint64_t m_photoNumber;
    qint64 m_position = 0;
};

// The decoders wait for the network, so they have threads of their own rather than the
// global pool's. Never destroyed: one still waiting at exit must not hold the exit up.
QThreadPool& decoders() {
    static auto* pool = new QThreadPool;
    return *pool;
}

} // namespace

StreamedPhoto::StreamedPhoto(QSize previewBox)
    : m_stream(std::make_shared<PhotoByteStream>()), m_previewBox(previewBox) {
    m_preview = QtConcurrent::run(&decoders(), [stream = m_stream, previewBox]() -> Preview {
        const std::uint64_t number = stream->awaitStart();
        if (number == 0)
            return {};
        StreamDevice device(*stream, number);
        device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        Preview preview{.photoNumber = number, .image = {}, .fullSize = {}};
        try {
            preview.image = CapturedPhoto::readPreview(device, previewBox, &preview.fullSize);
        } catch (...) {
            // Judged once the whole photograph is there.
            return {};
        }
        return preview;
    });
}

StreamedPhoto::~StreamedPhoto() {
    // Not finished: the request failed, and its bytes go at once.
    if (m_stream) {
        m_stream->discard();
        m_stream->close();
    }
}

StreamedPhoto& StreamedPhoto::operator=(StreamedPhoto&& other) noexcept {
    if (this == &other)
        return *this;
    if (m_stream) {
        m_stream->discard();
        m_stream->close();
    }
    m_stream = std::move(other.m_stream);
    m_previewBox = other.m_previewBox;
    m_preview = std::move(other.m_preview);
    return *this;
}

QCoro::Task<CapturedPhoto> StreamedPhoto::finish() {
    const std::shared_ptr<PhotoByteStream> stream = m_stream;
    stream->close();
    Preview streamed = co_await m_preview;
    const std::uint64_t number = stream->number();
    QByteArray jpeg = stream->take();
    if (jpeg.isEmpty())
        throw CapturedPhotoError("an empty photograph");
    CapturedPhoto::requireWholeJpeg(jpeg);
    if (streamed.photoNumber == number && !streamed.image.isNull())
        co_return CapturedPhoto(std::move(jpeg), std::move(streamed.image), streamed.fullSize);
    // Replaced meanwhile or not decodable as it came: the whole bytes tell.
    auto decoding = runOffThread([jpeg, box = m_previewBox] {
        Preview whole;
        whole.image = CapturedPhoto::decodePreview(jpeg, box, &whole.fullSize);
        return whole;
    });
    Preview whole = co_await std::move(decoding);
    co_return CapturedPhoto(std::move(jpeg), std::move(whole.image), whole.fullSize);
}
