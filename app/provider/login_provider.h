#pragma once

#include "core/util/change_notifier.h"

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

private:
    DioClientNetwork& m_client;
    DioClientNetworkBucket& m_bucketClient;
    SharedPreferencesService& m_preferences;
    DioApiServices& m_apiServices;
};
