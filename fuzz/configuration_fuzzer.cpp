// The configuration reader on any file: it gives a configuration or refuses with
// ConfigurationError, and what it gives holds every required setting.
#include "startup/configuration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdlib>

namespace {

// Aborts instead of using assert, so a broken promise stops the fuzzer in a build with NDEBUG too.
void check(bool condition) {
    if (!condition)
        std::abort();
}

bool isWebAddress(const QString& text) {
    const QUrl url(text);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("app.ini"));
    {
        // The inner scope closes the file, which flushes it, before the configuration is loaded
        // from its path.
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            std::abort();
        out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    try {
        // The first argument stands in the program name's place, and the empty environment keeps
        // the machine's own variables out of the result.
        const Configuration config =
            Configuration::load({QStringLiteral("tavrel_app"), QStringLiteral("--config"), file},
                                QProcessEnvironment());
        // This is the one address that must also end in a slash.
        check(isWebAddress(config.classificationBaseUrl) &&
              config.classificationBaseUrl.endsWith(QLatin1Char('/')));
        check(isWebAddress(config.uploadBaseUrl) && isWebAddress(config.supportBaseUrl) &&
              isWebAddress(config.captureUrl));
        check(!config.uploadAccessKey.isEmpty() && !config.cloud.apiKey.isEmpty() &&
              !config.storageDir.isEmpty());
    } catch (const ConfigurationError&) {
    }
    QFile::remove(file);
    return 0;
}
