#include "core/capture/captured_photo.h"

#include "core/runtime/off_thread.h"

#include <QBuffer>
#include <QImageReader>

#include <utility>

CapturedPhoto::CapturedPhoto(QByteArray jpeg, QImage preview, QSize fullSize)
    : m_jpeg(std::move(jpeg)), m_preview(std::move(preview)), m_fullSize(fullSize) {}

QCoro::Task<QImage> CapturedPhoto::previewOf(QByteArray jpeg, QSize previewBox) {
    return runOffThread(
        [jpeg = std::move(jpeg), previewBox] { return decodePreview(jpeg, previewBox); });
}

// A whole JPEG starts with its start-of-image marker and ends with its end-of-image marker;
// the reader would paint the missing rest of a cut-off file grey without complaint.
void CapturedPhoto::requireWholeJpeg(const QByteArray& jpeg) {
    if (!jpeg.startsWith("\xFF\xD8\xFF") || !jpeg.endsWith("\xFF\xD9"))
        throw CapturedPhotoError("the photograph is not a whole JPEG file");
}

QImage CapturedPhoto::decodePreview(const QByteArray& jpeg, QSize previewBox, QSize* fullSize) {
    requireWholeJpeg(jpeg);
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    return readPreview(buffer, previewBox, fullSize);
}

QImage CapturedPhoto::readPreview(QIODevice& device, QSize previewBox, QSize* fullSize) {
    QImageReader reader(&device, "jpeg");
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        throw CapturedPhotoError("the photograph is not a JPEG image");
    // The reader lets the JPEG decoder scale while decoding, so the full-size picture is
    // never made.
    const QSize box = previewBox.expandedTo(QSize(1, 1));
    if (size.width() > box.width() || size.height() > box.height())
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage preview = reader.read();
    if (preview.isNull())
        throw CapturedPhotoError("the photograph is not a decodable JPEG image: " +
                                 reader.errorString().toStdString());
    if (fullSize)
        *fullSize = size;
    return preview;
}
