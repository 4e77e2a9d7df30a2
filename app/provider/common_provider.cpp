/*
 * Gives the screens one place for session state, part of it stored and part held in memory. The
 * login flag and user record are read from the preferences on each call, while the question list
 * and signed-in user exist only here, must be set before they are read, and are not filled from
 * the stored record.
 */
#include "provider/common_provider.h"

#include "app_config.h"
#include "core/services/dio_client_network.h"
#include "core/services/dio_client_network_bucket.h"
#include "core/services/shared_preferences_service.h"
#include "core/util/navigator.h"

#include <stdexcept>

CommonProvider::CommonProvider(DioClientNetwork& client, DioClientNetworkBucket& bucketClient,
                               SharedPreferencesService& preferences)
    : m_client(client), m_bucketClient(bucketClient), m_preferences(preferences) {}

QCoro::Task<> CommonProvider::initDioClientProvider() {
    co_await m_client.initializeDioClientNetwork(std::nullopt, AppConfig::shared().baseUrl);
    co_await m_bucketClient.initializeBucketDioClientNetwork();
}

QCoro::Task<bool> CommonProvider::getStatusUserLogin() {
    co_return (co_await m_preferences.getBoolFromPrefs()).value_or(false);
}

QCoro::Task<> CommonProvider::setStatusUserLogin(bool value) {
    co_await m_preferences.addBoolInPrefs(value);
}

QCoro::Task<std::optional<UserResWrapper>> CommonProvider::getUserLoginObjPrefs() {
    const auto stored = co_await m_preferences.getJsonObjectFromPrefs();
    // Only a missing record gives an empty result. A stored one that fails the checks in fromJson,
    // such as a token of 4097 bytes, throws to the awaiting caller.
    if (!stored)
        co_return std::nullopt;
    co_return UserResWrapper::fromJson(*stored);
}

// Clears the stored values only; the question list and user held in memory stay as they are.
QCoro::Task<> CommonProvider::clearAllPrefs() {
    co_await m_preferences.clearAllPrefs();
}

void CommonProvider::restartApp(QWidget* context) {
    Navigator::of(context)->pushNamedAndRemoveUntil(QStringLiteral("splash"));
}

// The reference points into this object, so a later setQuestionList changes what it refers to;
// copy the list to keep it.
const std::vector<ProductQuestionsWrapper>& CommonProvider::questionList() const {
    if (!m_questions)
        throw std::logic_error("the question list has not been loaded");
    return *m_questions;
}

void CommonProvider::setQuestionList(std::vector<ProductQuestionsWrapper> questions) {
    m_questions = std::move(questions);
}

const UserResWrapper& CommonProvider::signedInUser() const {
    if (!m_user)
        throw std::logic_error("no user has signed in");
    return *m_user;
}

void CommonProvider::setSignedInUser(UserResWrapper user) {
    m_user = std::move(user);
}
