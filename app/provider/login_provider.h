#pragma once

#include "core/wrapper/api_obj_response.h"
#include "core/wrapper/product_questions_wrapper.h"
#include "core/wrapper/user_res_wrapper.h"
#include "provider/change_notifier.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

class DioApiServices;
class DioClientNetwork;
class DioClientNetworkBucket;
class SharedPreferencesService;

// State of the sign-in screens.
class LoginProvider : public ChangeNotifier {
    Q_OBJECT
public:
    LoginProvider(DioClientNetwork& client, DioClientNetworkBucket& bucketClient,
                  SharedPreferencesService& preferences, DioApiServices& apiServices);

    // Signs in with HTTP Basic credentials, sent on this request only. Nothing when the answer
    // cannot be read as an envelope.
    QCoro::Task<std::optional<ApiObjResponse<UserResWrapper>>> makeLoginRequest(QString password,
                                                                                QString userName);
    // The product questions in |locale| ("de_DE"). Throws JsonTypeError when the answer is no
    // question list, a failure's error map included.
    QCoro::Task<std::vector<ProductQuestionsWrapper>>
    getQuestionTranslationsApiProvider(QString locale);

    // Keeps the signed-in user; completes once it is stored.
    QCoro::Task<> saveUserLoginObjectInPrefs(nlohmann::ordered_json user);
    // Both clients with the session |token|, the main one first.
    QCoro::Task<> initDioClientProvider(QString token);

private:
    DioClientNetwork& m_client;
    DioClientNetworkBucket& m_bucketClient;
    SharedPreferencesService& m_preferences;
    DioApiServices& m_apiServices;
};
