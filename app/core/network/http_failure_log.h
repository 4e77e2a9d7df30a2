#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <utility>
#include <vector>

// One log line for every failed request, for the technician: the service, the method and path
// (never the query) and the precise cause. The operator's notices are the callers' business.
class HttpFailureLog {
public:
    // The services by name and address; a request goes to the one with its scheme, host and
    // port, else it is named by its host and port.
    static void setServices(std::vector<std::pair<QString, QUrl>> services);

    static void record(const QByteArray& method, const QUrl& url, const QString& cause);
    static QString serviceOf(const QUrl& url);
};
