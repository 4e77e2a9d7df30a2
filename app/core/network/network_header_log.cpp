/*
 * Joins a client's headers into one log line in which a secret header still appears by name.
 */
#include "core/network/network_header_log.h"

QString NetworkHeaderLog::describe(const HttpHeaders& headers, const QStringList& secretNames) {
    QStringList entries;
    // Header names ignore case, so "authorization" among the secret names also withholds
    // "Authorization".
    for (const auto& [name, value] : headers)
        entries << name + QStringLiteral(": ") +
                       (secretNames.contains(name, Qt::CaseInsensitive)
                            ? QStringLiteral("<withheld>")
                            : value);
    return QStringLiteral("Headers: {") + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}
