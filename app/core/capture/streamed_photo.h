#pragma once

#include "core/capture/captured_photo.h"
#include "core/capture/photo_byte_stream.h"

#include <QCoroTask>
#include <QFuture>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>

// A photograph decoded while its answer arrives: a thread of its own decodes the preview
// from the bytes as the answer's reader puts them into the stream, so receiving, Base64 and
// the JPEG decoding overlap, and only the JPEG's bytes are held.
class StreamedPhoto {
public:
    // Starts the decoder, which waits for the first bytes.
    explicit StreamedPhoto(QSize previewBox);
    // Unfinished, the bytes go at once and the decoder ends; its result is dropped.
    ~StreamedPhoto();
    StreamedPhoto(StreamedPhoto&&) noexcept = default;
    StreamedPhoto& operator=(StreamedPhoto&& other) noexcept;

    // Where the answer's reader puts the photograph's bytes.
    PhotoByteStream& bytes() { return *m_stream; }

    // Once the whole answer is read: the photograph and its preview (decoded once more from
    // the whole bytes when the streamed decoding did not see them all). Throws
    // CapturedPhotoError for a path that is no photograph: empty, not a whole or not a
    // decodable JPEG.
    QCoro::Task<CapturedPhoto> finish();

    struct Preview {
        std::uint64_t photoNumber = 0;
        QImage image;
        QSize fullSize;
    };

private:
    std::shared_ptr<PhotoByteStream> m_stream;
    QSize m_previewBox;
    QFuture<Preview> m_preview;
};
