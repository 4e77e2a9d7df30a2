#pragma once

#include "core/network/http_client.h"

#include <QString>
#include <QStringList>

// The log line of a client's headers, with the values of secret headers withheld.
class NetworkHeaderLog {
public:
    static QString describe(const HttpHeaders& headers, const QStringList& secretNames);
};
