/*
 * Classifies an OPTIONS answer by its status and, for a 405 alone, by its Allow header.
 */
#include "startup/options_verdict.h"

#include <QByteArray>
#include <QByteArrayList>

namespace {

bool namesPost(QByteArrayView allow) {
    // "GET, POST" splits into "GET" and " POST", hence the trimming.
    for (const QByteArray& method : QByteArray(allow.data(), allow.size()).split(','))
        if (method.trimmed() == "POST") // method names are case-sensitive
            return true;
    return false;
}

} // namespace

OptionsVerdict::Kind OptionsVerdict::of(int status, QByteArrayView allow) {
    if (status >= 200 && status < 300)
        return Kind::served;
    if (status == 405) {
        if (allow.trimmed().isEmpty())
            return Kind::unconfirmed;
        return namesPost(allow) ? Kind::served : Kind::notServed;
    }
    // Must precede the test for 500 and above, which would otherwise claim 501.
    if (status == 501)
        return Kind::unconfirmed;
    if ((status >= 300 && status < 400) || status == 404 || status >= 500)
        return Kind::notServed;
    // Leaves such codes as 401, and 0.
    return Kind::unconfirmed;
}
