#pragma once

#include <QCoroTask>

// Whether the machine counts as connected, by the connection kinds the connectivity
// plugin reports.
class NetworkUtil {
public:
    // True when the list is empty or holds any kind other than "none". Throws
    // std::runtime_error when the plugin fails.
    static QCoro::Task<bool> checkConnectivity();
};
