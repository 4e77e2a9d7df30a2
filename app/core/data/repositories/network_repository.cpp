#include "core/data/repositories/network_repository.h"

#include "core/capture/base64_text.h"
#include "core/capture/capture_answer_reader.h"
#include "core/network/http_failure_log.h"
#include "core/network/multipart_form.h"
#include "core/services/dio_api_services.h"
#include "core/services/dio_client_network_bucket.h"
#include "core/services/service_locator.h"
#include "core/wrapper/get_camera_img_res_wrapper.h"

NetworkRepository::NetworkRepository(QUrl captureUrl, QUrl supportBaseUrl, QUrl uploadBaseUrl)
    : m_captureUrl(std::move(captureUrl)),
      m_supportUrl(supportBaseUrl.resolved(QUrl(QStringLiteral("/camera_web_support")))),
      m_uploadUrl(uploadBaseUrl.resolved(QUrl(QStringLiteral("/upload")))) {}

QCoro::Task<nlohmann::ordered_json> NetworkRepository::imgCheckStatus(QString userId) {
    co_return co_await imgCheckStatus(std::move(userId),
                                      [](nlohmann::ordered_json& json) { return std::move(json); });
}

nlohmann::ordered_json NetworkRepository::imgCheckBody(const QString& userId) {
    return {{"user_id", userId.toStdString()}};
}

QCoro::Task<CaptureAnswer> NetworkRepository::getCameraImageApi(QSize previewBox) {
    StreamedPhoto photo(previewBox);
    CaptureAnswerReader reader(photo.bytes());
    const auto failure = co_await serviceLocatorInstance().get<DioApiServices>().postRequest(
        m_captureUrl.toString(QUrl::FullyEncoded), {},
        {.maxBytes = kMaxCaptureAnswerBytes, .decode = true, .bodyReader = &reader});
    CaptureAnswer answer;
    // The answer went to the reader; anything else is the error map of a failure.
    if (!failure.is_null()) {
        GetCameraImgResWrapper record = GetCameraImgResWrapper::fromJson(failure);
        answer.success = record.success;
        answer.message = std::move(record.message);
        co_return answer;
    }
    answer.success = reader.success();
    answer.message = reader.message();
    if (reader.path() == CaptureAnswerReader::Path::unset)
        co_return answer;
    answer.photo.emplace(std::move(photo));
    co_return answer;
}

QCoro::Task<CapturedPhoto> NetworkRepository::capturedPhoto(StreamedPhoto& photo) {
    try {
        co_return co_await photo.finish();
    } catch (const CapturedPhotoError& error) {
        HttpFailureLog::record("POST", m_captureUrl,
                               QStringLiteral("answer refused: ") +
                                   QString::fromUtf8(error.what()));
        throw;
    }
}

QCoro::Task<SupportResponseWrapper>
NetworkRepository::sendHelpAndSupportApi(QString message, QString subject,
                                         HttpBodyProgress onBodySent) {
    nlohmann::ordered_json body = {{"subject", subject.toStdString()},
                                   {"text", message.toStdString()}};
    // A local, moved in: GCC destroys a temporary made inside a co_await expression twice.
    HttpAnswerOptions answer{.maxBytes = std::nullopt, .onBodySent = std::move(onBodySent)};
    co_return co_await serviceLocatorInstance().get<DioApiServices>().postRequestAndRead(
        m_supportUrl.toString(QUrl::FullyEncoded),
        [](const nlohmann::ordered_json& json) { return SupportResponseWrapper::fromJson(json); },
        std::move(body), std::move(answer));
}

QCoro::Task<std::optional<int>> NetworkRepository::uploadImageDio(QByteArray photo,
                                                                  QString lagerNumber,
                                                                  QString nameStem,
                                                                  HttpBodyProgress onBodySent) {
    MultipartForm form;
    form.addFile(QStringLiteral("image"), nameStem + QStringLiteral(".jpg"), photo);
    const auto client = serviceLocatorInstance().get<DioClientNetworkBucket>().httpClient();
    // Only the status counts: the gateway's body is not read.
    const QUrl url = uploadUrl(lagerNumber);
    // A local, moved in: GCC destroys a temporary made inside a co_await expression twice.
    HttpAnswerOptions answer{
        .maxBytes = std::nullopt, .decode = false, .onBodySent = std::move(onBodySent)};
    const HttpResponse response =
        co_await client->post(url.toString(QUrl::FullyEncoded), std::move(form), std::move(answer));
    // Only 200 files the photograph; any other success of the transport is a refusal too.
    if (response.statusCode != 200)
        HttpFailureLog::record("POST", url,
                               QStringLiteral("status %1").arg(response.statusCode.value_or(0)));
    co_return response.statusCode;
}

QUrl NetworkRepository::uploadUrl(const QString& lagerNumber) const {
    // Works on a copy, so the stored address stays without a query. The number "A&B" gives
    // "lager=A%26B".
    QUrl url = m_uploadUrl;
    // Percent-encoded by RFC 3986, so "&", "=" and "+" stay inside the one value.
    url.setQuery(QStringLiteral("lager=") +
                     QString::fromLatin1(QUrl::toPercentEncoding(lagerNumber)),
                 QUrl::StrictMode);
    return url;
}
