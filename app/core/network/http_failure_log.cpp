/*
 * Turns a failed request into one log line that names the server by the first configured service
 * with the same origin, or by host and port when none matches.
 */
#include "core/network/http_failure_log.h"

#include "core/util/logger_util.h"

namespace {

std::vector<std::pair<QString, QUrl>>& services() {
    static std::vector<std::pair<QString, QUrl>> known;
    return known;
}

// Fills in the scheme's default port, so an https address without a port equals one that spells
// out 443; any other scheme falls back to 80.
int portOf(const QUrl& url) {
    return url.port(url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 ? 443
                                                                                            : 80);
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

} // namespace

void HttpFailureLog::setServices(std::vector<std::pair<QString, QUrl>> known) {
    services() = std::move(known);
}

QString HttpFailureLog::serviceOf(const QUrl& url) {
    for (const auto& [name, address] : services())
        if (sameOrigin(url, address))
            return name;
    return url.host() + QLatin1Char(':') + QString::number(portOf(url));
}

void HttpFailureLog::record(const QByteArray& method, const QUrl& url, const QString& cause) {
    // All four values go into one arg() call, which replaces in a single pass: an encoded "%20" in
    // the path is not taken for a placeholder.
    LoggerUtil::logs(
        QStringLiteral("request failed: %1 %2 %3: %4")
            .arg(serviceOf(url), QString::fromLatin1(method), url.path(QUrl::FullyEncoded), cause));
}
