#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QIODevice>
#include <QImage>
#include <QSize>

#include <stdexcept>
#include <string>

// A capture answer whose "path" is not a photograph: not Base64, or not a whole JPEG.
class CapturedPhotoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A photograph from the capture service: the camera's JPEG bytes exactly as they came, and a
// preview decoded no larger than it is shown. The full-size picture is never held in memory.
// Made by StreamedPhoto as the capture answer arrives.
class CapturedPhoto {
public:
    CapturedPhoto() = default;

    // A new preview of the same bytes that fits |previewBox|, on a worker thread.
    static QCoro::Task<QImage> previewOf(QByteArray jpeg, QSize previewBox);
    // The same work on the calling thread. Throws CapturedPhotoError.
    static QImage decodePreview(const QByteArray& jpeg, QSize previewBox,
                                QSize* fullSize = nullptr);

    bool isNull() const { return m_jpeg.isEmpty(); }
    const QByteArray& jpeg() const { return m_jpeg; }
    const QImage& preview() const { return m_preview; }
    void setPreview(QImage preview) { m_preview = std::move(preview); }
    // The size of the photograph as the camera took it.
    QSize fullSize() const { return m_fullSize; }

private:
    friend class StreamedPhoto;

    CapturedPhoto(QByteArray jpeg, QImage preview, QSize fullSize);
    // Throws CapturedPhotoError unless |jpeg| starts and ends as a whole JPEG file does.
    static void requireWholeJpeg(const QByteArray& jpeg);
    // The preview of the JPEG that |device| reads. Throws CapturedPhotoError.
    static QImage readPreview(QIODevice& device, QSize previewBox, QSize* fullSize);

    QByteArray m_jpeg;
    QImage m_preview;
    QSize m_fullSize;
};
