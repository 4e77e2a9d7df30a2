#include "provider/login_provider.h"

#include "app_config.h"
#include "core/network/http_failure.h"
#include "core/services/dio_api_services.h"
#include "core/services/dio_client_network.h"
#include "core/services/dio_client_network_bucket.h"
#include "core/services/shared_preferences_service.h"
#include "core/util/logger_util.h"
#include "core/wrapper/api_list_response.h"

LoginProvider::LoginProvider(DioClientNetwork& client, DioClientNetworkBucket& bucketClient,
                             SharedPreferencesService& preferences, DioApiServices& apiServices)
    : m_client(client), m_bucketClient(bucketClient), m_preferences(preferences),
      m_apiServices(apiServices) {}

QCoro::Task<> LoginProvider::saveUserLoginObjectInPrefs(nlohmann::ordered_json user) {
    co_await m_preferences.setJsonObjectInPrefs(std::move(user));
}

QCoro::Task<> LoginProvider::initDioClientProvider(QString token) {
    co_await m_client.initializeDioClientNetwork(token, AppConfig::shared().baseUrl);
    co_await m_bucketClient.initializeBucketDioClientNetwork();
}

namespace {

// Takes the Basic credentials off the client's base headers when the sign-in request is over,
// however it ended.
class BasicCredentialsScope {
public:
    BasicCredentialsScope(std::shared_ptr<HttpClient> client, const QString& value)
        : m_client(std::move(client)) {
        m_client->options().headers[kAuthorization] = value;
    }
    ~BasicCredentialsScope() { m_client->options().headers.erase(kAuthorization); }
    BasicCredentialsScope(const BasicCredentialsScope&) = delete;
    BasicCredentialsScope& operator=(const BasicCredentialsScope&) = delete;

private:
    static inline const QString kAuthorization = QStringLiteral("Authorization");
    std::shared_ptr<HttpClient> m_client;
};

} // namespace

QCoro::Task<std::optional<ApiObjResponse<UserResWrapper>>>
LoginProvider::makeLoginRequest(QString password, QString userName) {
    const QByteArray credentials = (userName + QLatin1Char(':') + password).toUtf8().toBase64();
    try {
        std::optional<ApiObjResponse<UserResWrapper>> answer;
        {
            const BasicCredentialsScope scope(
                m_client.httpClient(), QStringLiteral("Basic ") + QString::fromLatin1(credentials));
            answer = co_await m_apiServices.postRequestAndRead(
                QStringLiteral("app/login_auth"), [](const nlohmann::ordered_json& json) {
                    return ApiObjResponse<UserResWrapper>::fromJson(json, UserResWrapper::fromJson);
                });
        }
        co_return answer;
    } catch (const std::exception& error) {
        LoggerUtil::printException(error);
        const auto* failure = dynamic_cast<const HttpFailure*>(&error);
        if (failure && failure->response()) {
            try {
                co_return ApiObjResponse<UserResWrapper>::fromJson(failure->response()->data,
                                                                   UserResWrapper::fromJson);
            } catch (const std::exception& unreadable) {
                LoggerUtil::printException(unreadable);
            }
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::vector<ProductQuestionsWrapper>>
LoginProvider::getQuestionTranslationsApiProvider(QString locale) {
    const nlohmann::ordered_json body = {{"locale", locale.toStdString()}};
    auto answer = co_await m_apiServices.postRequestAndRead(
        QStringLiteral("app/ques_trans"),
        [](const nlohmann::ordered_json& json) {
            return ApiListResponse<ProductQuestionsWrapper>::fromJson(
                json, ProductQuestionsWrapper::fromJson);
        },
        QByteArray::fromStdString(body.dump()));
    co_return std::move(answer.data);
}
