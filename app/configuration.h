#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <stdexcept>

class ConfigurationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The workstation's settings: service addresses, the upload key, the cloud project, the
// extra trusted CA, test credentials and where files are kept. Read at start from an INI
// file (--config FILE, else the per-user default); TAVREL_<SECTION>_<KEY> environment
// variables override single keys.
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

    QString sourceFile;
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
    // Keys the file holds that mean nothing to this program.
    QStringList unknownKeys;

    // Throws ConfigurationError naming the first missing or malformed setting.
    static Configuration load(const QStringList& arguments, const QProcessEnvironment& environment);
    static QString defaultFilePath();
    static QString defaultStorageDir();

    QString preferencesFile() const;
    QString crashReportsDir() const;
};
