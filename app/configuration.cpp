#include "configuration.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <optional>

namespace {

// Decides the check in load(): text is taken as it is, url must be http or https with a host, file
// must name an existing file.
enum class Kind { text, url, file };

const QString kDefaultCaptureUrl = QStringLiteral("http://127.0.0.1:5000/CaptureImage");

// Maps a key to its variable: "upload/access_key" becomes TAVREL_UPLOAD_ACCESS_KEY.
QString environmentName(const QString& key) {
    return QStringLiteral("TAVREL_") +
           QString(key).replace(QLatin1Char('/'), QLatin1Char('_')).toUpper();
}

// Understands both "--config FILE" and "--config=FILE"; the first match wins. A name standing last
// without a value gives an empty text, which load() treats like an absent argument.
QString argumentValue(const QStringList& arguments, const QString& name) {
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == name && i + 1 < arguments.size())
            return arguments[i + 1];
        if (arguments[i].startsWith(name + QLatin1Char('=')))
            return arguments[i].mid(name.size() + 1);
    }
    return {};
}

} // namespace

// The generic location does not depend on the application's name, so the folder "tavrel" is
// spelled out here.
QString Configuration::defaultFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("tavrel/tavrel_app.ini"));
}

QString Configuration::defaultStorageDir() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("tavrel"));
}

// Composes a path without creating anything, as do the two functions below.
QString Configuration::preferencesFile() const {
    return QDir(storageDir).filePath(QStringLiteral("preferences.ini"));
}

QString Configuration::crashReportsDir() const {
    return QDir(storageDir).filePath(QStringLiteral("crash_reports"));
}

Configuration Configuration::load(const QStringList& arguments,
                                  const QProcessEnvironment& environment) {
    Configuration config;
    const QString explicitFile = argumentValue(arguments, QStringLiteral("--config"));
    config.sourceFile = explicitFile.isEmpty() ? defaultFilePath() : explicitFile;
    if (!explicitFile.isEmpty() && !QFileInfo(explicitFile).isFile())
        throw ConfigurationError("configuration file not found: " + explicitFile.toStdString());

    std::optional<QSettings> file;
    if (QFileInfo(config.sourceFile).isFile()) {
        file.emplace(config.sourceFile, QSettings::IniFormat);
        if (file->status() != QSettings::NoError)
            throw ConfigurationError("cannot read the configuration file " +
                                     config.sourceFile.toStdString());
    }

    struct Entry {
        QString key;
        bool required;
        Kind kind;
        QString* target;
        QString fallback;
    };
    Cloud& cloud = config.cloud;
    const QList<Entry> entries{
        {QStringLiteral("classification/base_url"),
         true,
         Kind::url,
         &config.classificationBaseUrl,
         {}},
        {QStringLiteral("upload/base_url"), true, Kind::url, &config.uploadBaseUrl, {}},
        {QStringLiteral("upload/access_key"), true, Kind::text, &config.uploadAccessKey, {}},
        {QStringLiteral("support/base_url"), true, Kind::url, &config.supportBaseUrl, {}},
        {QStringLiteral("capture/url"), false, Kind::url, &config.captureUrl, kDefaultCaptureUrl},
        {QStringLiteral("tls/extra_ca_file"), false, Kind::file, &config.extraCaFile, {}},
        {QStringLiteral("cloud/api_key"), true, Kind::text, &cloud.apiKey, {}},
        {QStringLiteral("cloud/app_id"), true, Kind::text, &cloud.appId, {}},
        {QStringLiteral("cloud/messaging_sender_id"),
         true,
         Kind::text,
         &cloud.messagingSenderId,
         {}},
        {QStringLiteral("cloud/project_id"), true, Kind::text, &cloud.projectId, {}},
        {QStringLiteral("cloud/auth_domain"), true, Kind::text, &cloud.authDomain, {}},
        {QStringLiteral("cloud/storage_bucket"), true, Kind::text, &cloud.storageBucket, {}},
        {QStringLiteral("cloud/measurement_id"), true, Kind::text, &cloud.measurementId, {}},
        {QStringLiteral("test/username"), false, Kind::text, &config.testUsername, {}},
        {QStringLiteral("test/password"), false, Kind::text, &config.testPassword, {}},
        {QStringLiteral("storage/dir"), false, Kind::text, &config.storageDir, defaultStorageDir()},
    };

    QStringList known;
    for (const Entry& entry : entries) {
        known << entry.key;
        const QString variable = environmentName(entry.key);
        QString value = environment.contains(variable)
                            ? environment.value(variable)
                            : (file ? file->value(entry.key).toString() : QString());
        value = value.trimmed();
        const QString where = "[" + entry.key.section('/', 0, 0) + "] " +
                              entry.key.section('/', 1) + " (in " + config.sourceFile + " or " +
                              variable + ")";
        if (value.isEmpty()) {
            if (entry.required)
                throw ConfigurationError("missing required setting " + where.toStdString());
            value = entry.fallback;
        } else if (entry.kind == Kind::url) {
            const QUrl url(value, QUrl::StrictMode);
            if (!url.isValid() || url.host().isEmpty() ||
                (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
                throw ConfigurationError(
                    "setting " + where.toStdString() +
                    " is not an http or https address: " + value.toStdString());
        } else if (entry.kind == Kind::file && !QFileInfo(value).isFile()) {
            throw ConfigurationError("setting " + where.toStdString() +
                                     " names a file that does not exist: " + value.toStdString());
        }
        *entry.target = value;
    }
    // The clients append endpoint paths to these.
    if (!config.classificationBaseUrl.endsWith(QLatin1Char('/')))
        config.classificationBaseUrl += QLatin1Char('/');

    if (file) {
        for (const QString& key : file->allKeys()) {
            if (!known.contains(key))
                config.unknownKeys << key;
        }
    }
    return config;
}
