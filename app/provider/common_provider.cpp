#include "provider/common_provider.h"

CommonProvider::CommonProvider(DioClientNetwork& client, DioClientNetworkBucket& bucketClient,
                               SharedPreferencesService& preferences)
    : m_client(client), m_bucketClient(bucketClient), m_preferences(preferences) {}
