#pragma once

#include "core/capture/capture_answer.h"
#include "core/network/http_client.h"
#include "provider/change_notifier.h"

#include <QByteArray>
#include <QCoroTask>
#include <QSize>
#include <QString>

#include <optional>

class NetworkRepository;
class PhotoSeries;

// State of the camera capture and upload; the series in progress is the program's.
class GetCameraProvider : public ChangeNotifier {
    Q_OBJECT
public:
    GetCameraProvider(NetworkRepository& repository, PhotoSeries& series);

    PhotoSeries& series() { return m_series; }

    // The capture service's answer, read as it arrives, its photograph decoded meanwhile for a
    // preview that fits |previewBox|. Throws JsonTypeError for an answer that is no record.
    QCoro::Task<CaptureAnswer> getCameraImageApiProvider(QSize previewBox);
    // The answer's photograph decoded (NetworkRepository::capturedPhoto).
    QCoro::Task<CapturedPhoto> capturedPhotoProvider(StreamedPhoto& photo);
    // The gateway's status for |photo| filed as |nameStem|.jpg under |lagerNumber|, the
    // request's body followed by |onBodySent|. Throws HttpFailure for every failure of the
    // upload.
    QCoro::Task<std::optional<int>> uploadImageDioProvider(QByteArray photo, QString lagerNumber,
                                                           QString nameStem,
                                                           HttpBodyProgress onBodySent = {});

private:
    NetworkRepository& m_repository;
    PhotoSeries& m_series;
};
