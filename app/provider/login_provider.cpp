/*
 * Signs a user in and does the follow-up work, each step a coroutine that awaits a service held by
 * reference. Nothing a call returns is kept in the object, so the caller carries the user object
 * and the session token from one method to the next. makeLoginRequest turns its failures into an
 * empty result, while the other methods let exceptions reach whoever awaits them.
 */
#include "provider/login_provider.h"

#include "app_config.h"
#include "core/network/http_failure.h"
#include "core/runtime/run_end.h"
#include "core/services/dio_api_services.h"
#include "core/services/dio_client_network.h"
#include "core/services/dio_client_network_bucket.h"
#include "core/services/shared_preferences_service.h"
#include "core/util/logger_util.h"
#include "core/wrapper/api_list_response.h"

// Only references are kept, so the four services must outlive this object and each of its
// coroutines still waiting.
LoginProvider::LoginProvider(DioClientNetwork& client, DioClientNetworkBucket& bucketClient,
                             SharedPreferencesService& preferences, DioApiServices& apiServices)
    : m_client(client), m_bucketClient(bucketClient), m_preferences(preferences),
      m_apiServices(apiServices) {}

QCoro::Task<> LoginProvider::saveUserLoginObjectInPrefs(nlohmann::ordered_json user) {
    co_await m_preferences.setJsonObjectInPrefs(std::move(user));
}

QCoro::Task<> LoginProvider::initDioClientProvider(QString token) {
    // The bucket client is set up only once this step has completed; if it throws, the bucket
    // client is left untouched.
    co_await m_client.initializeDioClientNetwork(token, AppConfig::shared().baseUrl);
    co_await m_bucketClient.initializeBucketDioClientNetwork();
}

QCoro::Task<std::optional<ApiObjResponse<UserResWrapper>>>
LoginProvider::makeLoginRequest(QString password, QString userName) {
    // User "ab" with password "c" becomes "ab:c" and then "YWI6Yw==". The receiver splits at the
    // first colon, so a user name must not contain one.
    const QByteArray credentials = (userName + QLatin1Char(':') + password).toUtf8().toBase64();
    // A header of this request alone, not of the client: requests sent while it waits (a
    // support ticket over plain HTTP among them) never carry it.
    HttpHeaders headers{{QStringLiteral("Authorization"),
                         QStringLiteral("Basic ") + QString::fromLatin1(credentials)}};
    try {
        // Lives in the coroutine frame across the wait and ends when the try block is left, before
        // a handler runs.
        const RunEnd::Activity signingIn(QStringLiteral("sign-in"), {});
        co_return co_await m_apiServices.postRequestAndRead(
            QStringLiteral("app/login_auth"),
            [](const nlohmann::ordered_json& json) {
                return ApiObjResponse<UserResWrapper>::fromJson(json, UserResWrapper::fromJson);
            },
            {}, {}, std::move(headers));
    } catch (const std::exception& error) {
        LoggerUtil::printException(error);
        // A refusal that carries a response is read as the same envelope as a success, so the
        // caller gets the server's own answer. Any other standard exception ends in nullopt.
        const auto* failure = dynamic_cast<const HttpFailure*>(&error);
        if (failure && failure->response()) {
            try {
                co_return ApiObjResponse<UserResWrapper>::fromJson(failure->response()->data,
                                                                   UserResWrapper::fromJson);
            } catch (const std::exception& unreadable) {
                // An error body of another shape is logged and falls through to nullopt; uncaught,
                // it would leave the coroutine as an exception.
                LoggerUtil::printException(unreadable);
            }
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::vector<ProductQuestionsWrapper>>
LoginProvider::getQuestionTranslationsApiProvider(QString locale) {
    // The inner pair makes this a JSON object: for "de_DE" the body is {"locale":"de_DE"}.
    const nlohmann::ordered_json body = {{"locale", locale.toStdString()}};
    auto answer = co_await m_apiServices.postRequestAndRead(
        QStringLiteral("app/ques_trans"),
        [](const nlohmann::ordered_json& json) {
            return ApiListResponse<ProductQuestionsWrapper>::fromJson(
                json, ProductQuestionsWrapper::fromJson);
        },
        QByteArray::fromStdString(body.dump()));
    // A member is not moved implicitly on return, so without std::move the whole list would be
    // copied.
    co_return std::move(answer.data);
}
