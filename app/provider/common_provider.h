#pragma once

#include "core/util/change_notifier.h"

class DioClientNetwork;
class DioClientNetworkBucket;
class SharedPreferencesService;

// The session state shared by every screen.
class CommonProvider : public ChangeNotifier {
    Q_OBJECT
public:
    CommonProvider(DioClientNetwork& client, DioClientNetworkBucket& bucketClient,
                   SharedPreferencesService& preferences);

private:
    DioClientNetwork& m_client;
    DioClientNetworkBucket& m_bucketClient;
    SharedPreferencesService& m_preferences;
};
