#include "provider/login_provider.h"

LoginProvider::LoginProvider(DioClientNetwork& client, DioClientNetworkBucket& bucketClient,
                             SharedPreferencesService& preferences, DioApiServices& apiServices)
    : m_client(client), m_bucketClient(bucketClient), m_preferences(preferences),
      m_apiServices(apiServices) {}
