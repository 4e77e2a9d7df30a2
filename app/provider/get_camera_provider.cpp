/*
 * Forwards the camera screen's capture, decoding and upload calls to the network repository,
 * catching nothing, so failures reach the awaiting caller.
 */
#include "provider/get_camera_provider.h"

#include "core/data/repositories/network_repository.h"

GetCameraProvider::GetCameraProvider(NetworkRepository& repository, PhotoSeries& series)
    : m_repository(repository), m_series(series) {}

QCoro::Task<CaptureAnswer> GetCameraProvider::getCameraImageApiProvider(QSize previewBox) {
    co_return co_await m_repository.getCameraImageApi(previewBox);
}

// The photo is taken by reference and must outlive the awaited task.
QCoro::Task<CapturedPhoto> GetCameraProvider::capturedPhotoProvider(StreamedPhoto& photo) {
    co_return co_await m_repository.capturedPhoto(photo);
}

QCoro::Task<std::optional<int>>
GetCameraProvider::uploadImageDioProvider(QByteArray photo, QString lagerNumber, QString nameStem,
                                          HttpBodyProgress onBodySent) {
    // The arguments were taken by value and live in the coroutine, so they can be moved on without
    // another copy.
    co_return co_await m_repository.uploadImageDio(std::move(photo), std::move(lagerNumber),
                                                   std::move(nameStem), std::move(onBodySent));
}
