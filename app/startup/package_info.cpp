/*
 * Splits the build's version text at its first plus; without one the build number is empty.
 */
#include "startup/package_info.h"

#include "package_version.h"

PackageInfo PackageInfo::fromPlatform() {
    return parse(QStringLiteral(TAVREL_PACKAGE_VERSION_TEXT));
}

PackageInfo PackageInfo::parse(const QString& versionText) {
    return {versionText.section(QLatin1Char('+'), 0, 0), versionText.section(QLatin1Char('+'), 1)};
}
