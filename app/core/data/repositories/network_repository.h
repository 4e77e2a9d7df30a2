#pragma once

#include "core/capture/capture_answer.h"
#include "core/services/dio_api_services.h"
#include "core/services/service_locator.h"
#include "core/wrapper/support_response_wrapper.h"

#include <QCoroTask>
#include <QSize>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <optional>

// The catalogue of the services' endpoints beyond sign-in: image check, capture, support
// request and photo upload.
class NetworkRepository {
public:
    // A captured photograph travels as Base64 text in the answer; every other answer keeps the
    // client's limit.
    static constexpr qint64 kMaxCaptureAnswerBytes = 128 * 1024 * 1024;

    // The capture service's address, and the base addresses of the support-ticket server and
    // the upload gateway.
    NetworkRepository(QUrl captureUrl, QUrl supportBaseUrl, QUrl uploadBaseUrl);

    // The answer as the request service gives it: the decoded body or the error map.
    QCoro::Task<nlohmann::ordered_json> imgCheckStatus(QString userId);
    // The same read by |read|, as DioApiServices::postRequestAndRead reads.
    template <typename Read> auto imgCheckStatus(QString userId, Read read) {
        return serviceLocatorInstance().get<DioApiServices>().postRequestAndRead(
            QStringLiteral("app/image_check_desktop"), std::move(read), imgCheckBody(userId));
    }
    // The capture: its answer read as it arrives (CaptureAnswerReader), the photograph decoded
    // meanwhile for a preview that fits |previewBox|; neither the answer's text nor the Base64
    // text is held. A failure is the error map read as the record. Throws JsonTypeError for
    // an answer that is no record.
    QCoro::Task<CaptureAnswer> getCameraImageApi(QSize previewBox);
    // The photograph of a capture answer, once decoded. One that cannot be decoded refuses the
    // answer: the request's log line names it and CapturedPhotoError goes on.
    QCoro::Task<CapturedPhoto> capturedPhoto(StreamedPhoto& photo);
    QCoro::Task<SupportResponseWrapper> sendHelpAndSupportApi(QString message, QString subject,
                                                              HttpBodyProgress onBodySent = {});
    // The gateway's status for the photograph's bytes, sent as they are: the capture answer's
    // Base64 text was decoded once, as it arrived. |onBodySent| follows the request's body out.
    // Throws HttpFailure for every failure of the upload.
    QCoro::Task<std::optional<int>> uploadImageDio(QByteArray photo, QString lagerNumber,
                                                   QString nameStem,
                                                   HttpBodyProgress onBodySent = {});

    // The upload address for one Lager number, the number as the one value of "lager".
    QUrl uploadUrl(const QString& lagerNumber) const;
    // The endpoints' addresses, without a query.
    const QUrl& supportUrl() const { return m_supportUrl; }
    const QUrl& uploadEndpoint() const { return m_uploadUrl; }

private:
    static nlohmann::ordered_json imgCheckBody(const QString& userId);

    QUrl m_captureUrl;
    QUrl m_supportUrl;
    QUrl m_uploadUrl;
};
