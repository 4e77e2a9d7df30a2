#pragma once

#include "startup/configuration_error.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <stdexcept>
#include <utility>
#include <vector>

// The workstation's settings: service addresses, the upload key, the cloud project, the
// extra trusted CA, test credentials and where files are kept. Read at start from INI
// files: --config FILE alone, else the machine-wide file overridden key by key by the
// per-user one; TAVREL_<SECTION>_<KEY> environment variables override single keys.
struct Configuration {
    struct Cloud {
        QString apiKey;
        QString appId;
        QString messagingSenderId;
        QString projectId;
        QString authDomain;
        QString storageBucket;
        QString measurementId;
    };

    // The files read, the one that wins last.
    QStringList sourceFiles;
    QString classificationBaseUrl;
    QString uploadBaseUrl;
    QString uploadAccessKey;
    QString supportBaseUrl;
    QString captureUrl;
    QString extraCaFile;
    Cloud cloud;
    QString testUsername;
    QString testPassword;
    QString storageDir;
    // What the files hold and the program ignores (unknown keys, per-user keys set machine
    // wide), one line each for the log.
    QStringList ignored;

    // Throws ConfigurationError naming every missing or malformed setting, one a line, and
    // then the unknown keys, each with the known key it most resembles.
    static Configuration load(const QStringList& arguments, const QProcessEnvironment& environment);
    static QString defaultFilePath();
    // The machine-wide file in effect, or empty when there is none: %ProgramData% on
    // Windows, the first XDG configuration folder holding one elsewhere.
    static QString machineFilePath(const QProcessEnvironment& environment);
    static QString defaultStorageDir();

    QString preferencesFile() const;
    QString unfinishedSeriesFile() const;
    QString crashReportsDir() const;
    QString logsDir() const;
    // The four services by name with their configured addresses, as the log and the service
    // check name them.
    std::vector<std::pair<QString, QUrl>> services() const;
};
