#pragma once

#include <QString>

// The program's version and build number, read from the one version of the build.
struct PackageInfo {
    QString version;
    QString buildNumber;

    static PackageInfo fromPlatform();
    // Splits a version text such as "4.1.8+1" at the "+".
    static PackageInfo parse(const QString& versionText);
};
