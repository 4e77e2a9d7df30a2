#pragma once

#include "core/wrapper/product_questions_wrapper.h"
#include "core/wrapper/user_res_wrapper.h"
#include "provider/change_notifier.h"

#include <QCoroTask>

#include <optional>
#include <vector>

class DioClientNetwork;
class DioClientNetworkBucket;
class SharedPreferencesService;
class QWidget;

// The session state shared by every screen: the stored sign-in flag and user, the set-up
// of both HTTP clients, and what the alternate sign-in page loaded.
class CommonProvider : public ChangeNotifier {
    Q_OBJECT
public:
    CommonProvider(DioClientNetwork& client, DioClientNetworkBucket& bucketClient,
                   SharedPreferencesService& preferences);

    // Both clients without a session token, the main one first.
    QCoro::Task<> initDioClientProvider();
    // An absent flag reads as false.
    QCoro::Task<bool> getStatusUserLogin();
    QCoro::Task<> setStatusUserLogin(bool value);
    QCoro::Task<std::optional<UserResWrapper>> getUserLoginObjPrefs();
    QCoro::Task<> clearAllPrefs();
    // Makes the splash the only route of |context|'s navigator; nothing else is reset.
    void restartApp(QWidget* context);

    DioClientNetwork& dioClientNetwork() { return m_client; }
    // Both throw std::logic_error while unset.
    const std::vector<ProductQuestionsWrapper>& questionList() const;
    void setQuestionList(std::vector<ProductQuestionsWrapper> questions);
    const UserResWrapper& signedInUser() const;
    void setSignedInUser(UserResWrapper user);

private:
    DioClientNetwork& m_client;
    DioClientNetworkBucket& m_bucketClient;
    SharedPreferencesService& m_preferences;
    std::optional<std::vector<ProductQuestionsWrapper>> m_questions;
    std::optional<UserResWrapper> m_user;
};
