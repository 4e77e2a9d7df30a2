#include "startup/configuration.h"

#include "startup/configuration_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

enum class Kind { text, url, file };

const QString kDefaultCaptureUrl = QStringLiteral("http://127.0.0.1:5000/CaptureImage");

QString environmentName(const QString& key) {
    return QStringLiteral("TAVREL_") +
           QString(key).replace(QLatin1Char('/'), QLatin1Char('_')).toUpper();
}

QString argumentValue(const QStringList& arguments, const QString& name) {
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == name && i + 1 < arguments.size())
            return arguments[i + 1];
        if (arguments[i].startsWith(name + QLatin1Char('=')))
            return arguments[i].mid(name.size() + 1);
    }
    return {};
}

// Edits (insertions, deletions, substitutions) that turn one text into the other.
int editDistance(const QString& a, const QString& b) {
    std::vector<int> previous(static_cast<std::size_t>(b.size()) + 1);
    std::vector<int> current(previous.size());
    for (std::size_t j = 0; j < previous.size(); ++j)
        previous[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const auto at = static_cast<std::size_t>(j);
            const int substitution = previous[at - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[at] = std::min({previous[at] + 1, current[at - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous.back();
}

// "[section] key", as the files write it.
QString settingName(const QString& key) {
    return "[" + key.section('/', 0, 0) + "] " + key.section('/', 1);
}

// The known key an unknown one most resembles, when it is near enough to be a slip.
QString closestKey(const QString& unknown, const QStringList& known) {
    QString closest;
    int best = std::max<int>(2, static_cast<int>(unknown.size()) / 4) + 1;
    for (const QString& key : known) {
        const int distance = editDistance(unknown.toLower(), key);
        if (distance < best) {
            best = distance;
            closest = key;
        }
    }
    return closest;
}

// One setting: where its value goes and how it is checked.
struct Entry {
    QString key;
    bool required;
    Kind kind;
    QString* target;
    QString fallback;
    // Whether the machine-wide file may set it.
    bool machineWide = true;
};

std::vector<Entry> entriesOf(Configuration& config) {
    Configuration::Cloud& cloud = config.cloud;
    return {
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
        {QStringLiteral("storage/dir"), false, Kind::text, &config.storageDir,
         Configuration::defaultStorageDir(), false},
    };
}

// The files in the order they are read: --config FILE alone, else the machine-wide file and
// then the per-user one, each when it exists.
QStringList filesToRead(const QString& explicitFile, const QString& machineFile) {
    if (!explicitFile.isEmpty()) {
        if (!QFileInfo::exists(explicitFile))
            throw ConfigurationError("configuration file not found: " + explicitFile.toStdString());
        return {explicitFile};
    }
    QStringList files;
    if (!machineFile.isEmpty())
        files << machineFile;
    // Anything in its place is read, so that what is not a regular file is named.
    if (QFileInfo::exists(Configuration::defaultFilePath()))
        files << Configuration::defaultFilePath();
    return files;
}

// The files, the one read last first since it wins; a problem for each that cannot be read.
std::vector<ConfigurationFile> readFiles(const QStringList& paths, QStringList& problems) {
    std::vector<ConfigurationFile> files;
    for (auto it = paths.crbegin(); it != paths.crend(); ++it) {
        try {
            files.push_back(ConfigurationFile::read(*it));
        } catch (const ConfigurationError& error) {
            problems << QString::fromUtf8(error.what());
        }
    }
    return files;
}

// A setting's value as given, trimmed, and where it was given.
struct Found {
    QString value;
    QString origin;
};

// The environment variable, else the first file that sets the key.
Found lookUp(const Entry& entry, const QProcessEnvironment& environment,
             const std::vector<ConfigurationFile>& files, const QString& machineFile) {
    const QString variable = environmentName(entry.key);
    if (environment.contains(variable))
        return {environment.value(variable).trimmed(), variable};
    for (const auto& file : files) {
        if (file.path() == machineFile && !entry.machineWide)
            continue;
        // An empty line (the installer writes one for a property not given) leaves the key
        // to the file below.
        const QString found = file.value(entry.key).trimmed();
        if (!found.isEmpty())
            return {found, file.path()};
    }
    return {};
}

// What is wrong with the value found for |entry|, or nothing; |searched| names the files.
QString problemWith(const Entry& entry, const Found& found, const QString& searched) {
    const QString name = settingName(entry.key);
    if (found.value.isEmpty()) {
        if (!entry.required)
            return {};
        return "missing required setting " + name + " (in " + searched + " or " +
               environmentName(entry.key) + ")";
    }
    if (entry.kind == Kind::url) {
        const QUrl url(found.value, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty() ||
            (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
            return "setting " + name + " (in " + found.origin +
                   ") is not an http or https address: " + found.value;
    } else if (entry.kind == Kind::file && !QFileInfo(found.value).isFile()) {
        return "setting " + name + " (in " + found.origin + ") names " +
               (QFileInfo::exists(found.value) ? "something that is not a regular file: "
                                               : "a file that does not exist: ") +
               found.value;
    }
    return {};
}

// One line for each key of the files that no entry has, with the known key it most resembles.
QStringList unknownKeys(const std::vector<ConfigurationFile>& files, const QStringList& known) {
    QStringList lines;
    for (const auto& file : files) {
        for (const QString& key : file.keys()) {
            if (known.contains(key))
                continue;
            QString line = "unknown setting " + settingName(key) + " in " + file.path();
            if (const QString closest = closestKey(key, known); !closest.isEmpty())
                line += ": did you mean " + settingName(closest) + "?";
            lines << line;
        }
    }
    return lines;
}

} // namespace

QString Configuration::defaultFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("tavrel/tavrel_app.ini"));
}

QString Configuration::machineFilePath(const QProcessEnvironment& environment) {
#ifdef Q_OS_WIN
    const QString programData =
        QDir::fromNativeSeparators(environment.value(QStringLiteral("ProgramData")));
    const QStringList folders = programData.isEmpty() ? QStringList() : QStringList{programData};
#else
    const QString configDirs = environment.value(QStringLiteral("XDG_CONFIG_DIRS"));
    QStringList folders;
    for (const QString& folder : (configDirs.isEmpty() ? QStringLiteral("/etc/xdg") : configDirs)
                                     .split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    }
#endif
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(QStringLiteral("tavrel/tavrel_app.ini"));
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

QString Configuration::defaultStorageDir() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("tavrel"));
}

QString Configuration::preferencesFile() const {
    return QDir(storageDir).filePath(QStringLiteral("preferences.ini"));
}

QString Configuration::unfinishedSeriesFile() const {
    return QDir(storageDir).filePath(QStringLiteral("unfinished_series.json"));
}

QString Configuration::crashReportsDir() const {
    return QDir(storageDir).filePath(QStringLiteral("crash_reports"));
}

QString Configuration::logsDir() const {
    return QDir(storageDir).filePath(QStringLiteral("logs"));
}

std::vector<std::pair<QString, QUrl>> Configuration::services() const {
    return {{QStringLiteral("classification"), QUrl(classificationBaseUrl)},
            {QStringLiteral("upload"), QUrl(uploadBaseUrl)},
            {QStringLiteral("support"), QUrl(supportBaseUrl)},
            {QStringLiteral("capture"), QUrl(captureUrl)}};
}

Configuration Configuration::load(const QStringList& arguments,
                                  const QProcessEnvironment& environment) {
    Configuration config;
    const QString explicitFile = argumentValue(arguments, QStringLiteral("--config"));
    const QString machineFile = explicitFile.isEmpty() ? machineFilePath(environment) : QString();
    config.sourceFiles = filesToRead(explicitFile, machineFile);

    // Every problem is collected, so that one start lists them all.
    QStringList problems;
    const std::vector<ConfigurationFile> files = readFiles(config.sourceFiles, problems);
    // A file that could not be read may have named another storage folder.
    const bool everyFileRead = problems.isEmpty();
    const QString searched =
        config.sourceFiles.isEmpty() ? defaultFilePath() : config.sourceFiles.join(", ");

    QStringList known;
    for (const Entry& entry : entriesOf(config)) {
        known << entry.key;
        const Found found = lookUp(entry, environment, files, machineFile);
        if (const QString problem = problemWith(entry, found, searched); !problem.isEmpty())
            problems << problem;
        *entry.target = found.value.isEmpty() ? entry.fallback : found.value;
    }
    // The clients append endpoint paths to these.
    if (!config.classificationBaseUrl.endsWith(QLatin1Char('/')))
        config.classificationBaseUrl += QLatin1Char('/');

    const QStringList unknown = unknownKeys(files, known);
    if (!problems.isEmpty())
        throw ConfigurationError((problems + unknown).join(QLatin1Char('\n')).toStdString(),
                                 everyFileRead ? config.logsDir() : QString(), config.sourceFiles);
    config.ignored << unknown;
    if (!machineFile.isEmpty() && !files.empty() &&
        files.back().contains(QStringLiteral("storage/dir")))
        config.ignored << "storage/dir in " + machineFile + ": the storage folder is set per user";
    return config;
}
