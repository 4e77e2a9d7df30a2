#include "app_config.h"
#include "cloud_core/cloud_core_plugin.h"
#include "core/services/dio_client_network.h"
#include "core/services/service_locator.h"
#include "core/util/component/button_component.h"
#include "core/util/navigator.h"
#include "main.h"
#include "platform/desktop_screen.h"
#include "platform/provider_scope.h"
#include "provider/home_provider.h"
#include "startup/configuration.h"
#include "startup/configuration_file.h"
#include "startup/package_info.h"
#include "test_support.h"
#include "translations/localization_scope.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStringEncoder>

namespace {

TestEnvironment* g_environment = nullptr;

void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
}

// Keys are "section/key"; the map's order groups each section's keys.
void writeIni(const QString& path, const QMap<QString, QString>& values) {
    QByteArray text;
    QString section;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key().section('/', 0, 0) != section) {
            section = it.key().section('/', 0, 0);
            text += "[" + section.toUtf8() + "]\n";
        }
        text += it.key().section('/', 1).toUtf8() + "=" + it.value().toUtf8() + "\n";
    }
    writeText(path, text);
}

// The text in UTF-16, its byte-order mark included when |text| starts with one.
QByteArray utf16(const char16_t* text, bool bigEndian) {
    QStringEncoder encoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
    return encoder.encode(QStringView(text));
}

QMap<QString, QString> completeSettings(const QString& storage) {
    return {{"classification/base_url", "https://classify.example:8080/"},
            {"upload/base_url", "https://upload.example/"},
            {"upload/access_key", "k3y"},
            {"support/base_url", "http://support.example:800"},
            {"cloud/api_key", "AIzaSyA1234567890abcdefghijklmnopqrstuv"},
            {"cloud/app_id", "1:123456789012:web:abc"},
            {"cloud/messaging_sender_id", "123456789012"},
            {"cloud/project_id", "tavrel-test"},
            {"cloud/auth_domain", "tavrel-test.example"},
            {"cloud/storage_bucket", "tavrel-test.bucket"},
            {"cloud/measurement_id", "G-TEST"},
            {"storage/dir", storage}};
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void appConfigDefaultsAndCreate() {
        QCOMPARE(AppConfig::shared().baseUrl, QString());
        QVERIFY(AppConfig::shared().flavor == FlavorEnum::staging);
        QCOMPARE(toString(FlavorEnum::production), QString("FlavorEnum.production"));
        QCOMPARE(toString(FlavorEnum::staging), QString("FlavorEnum.staging"));
        QCOMPARE(PackageInfo::fromPlatform().version, QString("4.1.8"));
        QCOMPARE(PackageInfo::fromPlatform().buildNumber, QString("1"));
    }

    void configurationFromFileAndEnvironment() {
        QTemporaryDir dir;
        const QString file = dir.filePath("app.ini");
        auto settings = completeSettings(dir.filePath("storage"));
        settings["classification/base_url"] = "https://classify.example:8080";
        settings["upload/colour"] = "blue";
        writeIni(file, settings);
        QProcessEnvironment environment;
        environment.insert("TAVREL_UPLOAD_ACCESS_KEY", "from-env");
        const auto config = Configuration::load({"--config", file}, environment);
        QCOMPARE(config.classificationBaseUrl, QString("https://classify.example:8080/"));
        QCOMPARE(config.uploadAccessKey, QString("from-env"));
        QCOMPARE(config.captureUrl, QString("http://127.0.0.1:5000/CaptureImage"));
        QCOMPARE(config.sourceFiles, QStringList({file}));
        QCOMPARE(config.ignored, QStringList({"unknown setting [upload] colour in " + file}));
        QCOMPARE(config.preferencesFile(), dir.filePath("storage/preferences.ini"));
    }

    void machineWideAndPerUserFiles() {
        QTemporaryDir dir;
        const bool homeWasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        const QByteArray savedHome = qgetenv("XDG_CONFIG_HOME");
        const auto restoreHome = qScopeGuard([&] {
            if (homeWasSet)
                qputenv("XDG_CONFIG_HOME", savedHome);
            else
                qunsetenv("XDG_CONFIG_HOME");
        });
        qputenv("XDG_CONFIG_HOME", dir.filePath("home").toUtf8());
        const QString userFile = dir.filePath("home/tavrel/tavrel_app.ini");
        QCOMPARE(Configuration::defaultFilePath(), userFile);
        QDir().mkpath(dir.filePath("home/tavrel"));
        QDir().mkpath(dir.filePath("first/tavrel"));
        QDir().mkpath(dir.filePath("second/tavrel"));
        const QString machineFile = dir.filePath("first/tavrel/tavrel_app.ini");
        auto machine = completeSettings("/shared/storage");
        machine["test/username"] = "machine-user";
        writeIni(machineFile, machine);
        writeIni(dir.filePath("second/tavrel/tavrel_app.ini"), {{"test/username", "second"}});
        writeIni(userFile, {{"upload/access_key", "user-key"}, {"test/username", " "}});
        QProcessEnvironment environment;
        environment.insert("XDG_CONFIG_DIRS", dir.filePath("none") +
                                                  ":relative:" + dir.filePath("first") + ":" +
                                                  dir.filePath("second"));

        // The first configuration folder holding the file is the machine-wide one; the
        // per-user file overrides it key by key (an empty value overrides nothing), except
        // the storage folder it cannot set.
        auto config = Configuration::load({}, environment);
        QCOMPARE(config.sourceFiles, QStringList({machineFile, userFile}));
        QCOMPARE(config.classificationBaseUrl, QString("https://classify.example:8080/"));
        QCOMPARE(config.testUsername, QString("machine-user"));
        QCOMPARE(config.uploadAccessKey, QString("user-key"));
        QCOMPARE(config.storageDir, Configuration::defaultStorageDir());
        QCOMPARE(config.ignored, QStringList({"storage/dir in " + machineFile +
                                              ": the storage folder is set per user"}));
        writeIni(userFile, {{"storage/dir", dir.filePath("mine")}});
        QCOMPARE(Configuration::load({}, environment).storageDir, dir.filePath("mine"));

        // --config replaces both files.
        const QString explicitFile = dir.filePath("explicit.ini");
        writeIni(explicitFile, completeSettings(dir.filePath("storage")));
        config = Configuration::load({"--config", explicitFile}, environment);
        QCOMPARE(config.sourceFiles, QStringList({explicitFile}));
        QCOMPARE(config.testUsername, QString());
        QCOMPARE(config.uploadAccessKey, QString("k3y"));

        // Without a machine-wide file the per-user one stands alone.
        environment.insert("XDG_CONFIG_DIRS", dir.filePath("none"));
        try {
            Configuration::load({}, environment);
            QFAIL("no error");
        } catch (const ConfigurationError& error) {
            QCOMPARE(QString(error.what()).section('\n', 0, 0),
                     "missing required setting [classification] base_url (in " + userFile +
                         " or TAVREL_CLASSIFICATION_BASE_URL)");
        }
        writeIni(userFile, completeSettings(dir.filePath("mine")));
        config = Configuration::load({}, environment);
        QCOMPARE(config.sourceFiles, QStringList({userFile}));
        QCOMPARE(config.uploadAccessKey, QString("k3y"));
        QCOMPARE(config.testUsername, QString());

        // Something else in the per-user file's place is named, not passed over.
        QVERIFY(QFile::remove(userFile));
        QVERIFY(QDir().mkpath(userFile));
        try {
            Configuration::load({}, environment);
            QFAIL("no error");
        } catch (const ConfigurationError& error) {
            QCOMPARE(QString(error.what()).section('\n', 0, 0),
                     "cannot read the configuration file " + userFile +
                         ": not a regular file (a folder)");
        }
    }

    void configurationFileIsReadVerbatim_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("Windows path")
            << QByteArray("[tls]\nextra_ca_file=C:\\certs\\ca.pem\n") << "tls/extra_ca_file"
            << "C:\\certs\\ca.pem";
        QTest::newRow("commas") << QByteArray("[test]\nusername=a, b,c\n") << "test/username"
                                << "a, b,c";
        QTest::newRow("comment signs and equals inside")
            << QByteArray("; a comment\n# another\n[test]\npassword = p;w #1=x \n")
            << "test/password"
            << "p;w #1=x";
        QTest::newRow("quotes keep blanks")
            << QByteArray("[test]\npassword=\" s \\\"\n") << "test/password"
            << " s \\";
        QTest::newRow("BOM, CRLF, UTF-8")
            << QByteArray("\xEF\xBB\xBF[ upload ]\r\naccess_key = k\xC3\xBCy\r\n")
            << "upload/access_key" << QString::fromUtf8("k\xC3\xBCy");
        QTest::newRow("UTF-8 without BOM")
            << QByteArray("[tls]\nextra_ca_file=C:\\Zertifikate f\xC3\xBCr Lager\\ca.pem\n")
            << "tls/extra_ca_file" << QString::fromUtf8("C:\\Zertifikate f\xC3\xBCr Lager\\ca.pem");
        // As Notepad saves "Unicode" and "Unicode big endian".
        QTest::newRow("UTF-16LE with BOM")
            << utf16(u"\uFEFF[tls]\r\nextra_ca_file=C:\\f\u00FCr\\ca.pem\r\n", false)
            << "tls/extra_ca_file" << QString::fromUtf8("C:\\f\xC3\xBCr\\ca.pem");
        QTest::newRow("UTF-16BE with BOM")
            << utf16(u"\uFEFF[upload]\naccess_key=\u20AC\n", true) << "upload/access_key"
            << QString::fromUtf8("\xE2\x82\xAC");
        QTest::newRow("UTF-8 BOM, then not UTF-8")
            << QByteArray("\xEF\xBB\xBF[upload]\naccess_key=k\xFCy\n") << "upload/access_key"
            << "%1 is not valid UTF-8 text after its byte-order mark";
#ifdef Q_OS_WIN
        QTest::newRow("ANSI") << QByteArray("[tls]\nextra_ca_file=C:\\f\xFCr\\ca.pem\n")
                              << "tls/extra_ca_file"
                              << QString::fromLocal8Bit("C:\\f\xFCr\\ca.pem");
#else
        QTest::newRow("not UTF-8")
            << QByteArray("[tls]\nextra_ca_file=C:\\f\xFCr\\ca.pem\n") << "tls/extra_ca_file"
            << "%1 is not UTF-8 text: save it as UTF-8 or as UTF-16 with "
               "a byte-order mark";
#endif
        QTest::newRow("malformed line")
            << QByteArray("[upload]\n\naccess_key secret\n") << "upload/access_key"
            << "line 3 of %1 is neither a section, a setting nor a comment";
        QTest::newRow("no key") << QByteArray("[upload]\n=secret\n") << "upload/access_key"
                                << "line 2 of %1 is neither a section, a setting nor a comment";
        // A huge file would take seconds and hundreds of megabytes before the first window.
        const QByteArray setting = "[upload]\naccess_key=k\n;";
        const QByteArray atLimit =
            setting + QByteArray(ConfigurationFile::kMaxBytes - setting.size() - 1, 'x') + "\n";
        QTest::newRow("at the size limit") << atLimit << "upload/access_key"
                                           << "k";
        QTest::newRow("one byte above the size limit")
            << atLimit + "\n"
            << "upload/access_key"
            << "the configuration file %1 is too large: 1048577 bytes, at most 1 MiB (1048576 "
               "bytes) is read";
    }

    void configurationFileIsReadVerbatim() {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString file = dir.filePath("app.ini");
        writeText(file, text);
        if (!value.contains("%1")) {
            QCOMPARE(ConfigurationFile::read(file).value(key), value);
            return;
        }
        // The message must not repeat the line: it may hold a secret.
        try {
            ConfigurationFile::read(file);
            QFAIL("no error");
        } catch (const ConfigurationError& error) {
            QCOMPARE(QString(error.what()), value.arg(file));
        }
    }

    void configurationErrors_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing key") << "upload/access_key"
                                     << ""
                                     << "[upload] access_key";
        QTest::newRow("missing cloud") << "cloud/project_id"
                                       << ""
                                       << "[cloud] project_id";
        QTest::newRow("bad address") << "support/base_url"
                                     << "support:800"
                                     << "not an http or https address";
        QTest::newRow("missing CA file") << "tls/extra_ca_file"
                                         << "/nonexistent/ca.pem"
                                         << "does not exist";
        QTest::newRow("CA file a folder") << "tls/extra_ca_file"
                                          << "/"
                                          << "names something that is not a regular file: /";
    }

    void configurationErrors() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath("app.ini");
        auto settings = completeSettings(dir.path());
        settings[key] = value;
        writeIni(file, settings);
        try {
            Configuration::load({"--config", file}, {});
            QFAIL("no error");
        } catch (const ConfigurationError& error) {
            QVERIFY2(QString(error.what()).contains(message), error.what());
        }
        QVERIFY_THROWS_EXCEPTION(ConfigurationError,
                                 Configuration::load({"--config", dir.filePath("none.ini")}, {}));
    }

    // One start names every problem, and a misspelled key with the key it was meant to be.
    void everyProblemIsListedAtOnce() {
        QTemporaryDir dir;
        const QString file = dir.filePath("app.ini");
        auto settings = completeSettings(dir.path());
        settings.remove("upload/access_key");
        settings["upload/acess_key"] = "secret-key";
        settings["support/base_url"] = "support:800";
        settings["tls/extra_ca_file"] = "/nonexistent/ca.pem";
        writeIni(file, settings);
        try {
            Configuration::load({"--config", file}, {});
            QFAIL("no error");
        } catch (const ConfigurationError& error) {
            const QStringList lines = QString::fromUtf8(error.what()).split('\n');
            QCOMPARE(lines.size(), 4);
            QVERIFY2(lines[0].startsWith("missing required setting [upload] access_key"),
                     error.what());
            QVERIFY2(lines[1].startsWith("setting [support] base_url (in " + file +
                                         ") is not an http or https address"),
                     error.what());
            QVERIFY2(lines[2].startsWith("setting [tls] extra_ca_file (in " + file +
                                         ") names a file that does not exist"),
                     error.what());
            QCOMPARE(lines[3], "unknown setting [upload] acess_key in " + file +
                                   ": did you mean [upload] access_key?");
            // Every file was read, so the log file can take the problems too.
            QCOMPARE(error.logsDir(), dir.filePath("logs"));
        }
    }

    // A file that cannot be read may be the one that names the storage folder: the problems
    // then go nowhere but standard error and the window.
    void noLogFolderWhenAFileCannotBeRead() {
        QTemporaryDir dir;
        const QString file = dir.filePath("app.ini");
        writeText(file, "[storage]\ndir=" + dir.path().toUtf8() + "\nthis is no setting\n");
        try {
            Configuration::load({"--config", file}, {});
            QFAIL("no error");
        } catch (const ConfigurationError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).startsWith("line 3 of " + file), error.what());
            QCOMPARE(error.logsDir(), QString());
        }
    }

    void startsAndSurvivesErrorsInHandlers() {
        QTemporaryDir dir;
        const QString file = dir.filePath("app.ini");
        writeIni(file, completeSettings(dir.filePath("storage")));
        CloudCorePluginRegisterWithRegistrar(
            TavrelEngineGetPluginRegistrar(g_environment->engine(), TAVREL_CLOUD_CORE_PLUGIN_NAME));

        QWidget root;
        root.resize(1280, 720);
        root.show();
        app::StartupContext context;
        context.rootWidget = &root;
        context.engine = g_environment->engine();
        context.messenger = g_environment->messenger();
        context.configuration = Configuration::load({"--config", file}, {});
        context.systemLocale = "en_GB";
        app::main(context);

        DesktopScreen* screen = nullptr;
        QTRY_VERIFY((screen = root.findChild<DesktopScreen*>()));
        QCOMPARE(AppConfig::shared().baseUrl, QString("https://classify.example:8080/"));
        QVERIFY(AppConfig::shared().flavor == FlavorEnum::production);
        QVERIFY(serviceLocatorInstance().isRegistered<DioClientNetwork>());
        QCOMPARE(LocalizationScope::current()->currentLocale().toString(), QString("de_DE"));
        QCOMPARE(screen->navigator()->routes().size(), 1);
        QCOMPARE(screen->navigator()->topRoute()->widget()->objectName(), QString("SplashScreen"));

        // State holders are built on first lookup and survive a language change. The splash
        // reads its own once it is shown, so this is one that no screen has looked up yet.
        ProviderScope* providers = screen->providers();
        QVERIFY(!providers->isBuilt<HomeProvider>());
        HomeProvider* before = &providers->read<HomeProvider>();
        QCoro::waitFor(LocalizationScope::current()->setLocale(AppLocale::parse("ro_RO")));
        QCOMPARE(&providers->read<HomeProvider>(), before);

        // An error escaping a handler is recorded once as fatal; the window goes on.
        auto* failing = new ButtonComponent(
            "next", [] { throw std::runtime_error("boom"); }, Qt::blue, screen);
        failing->resize(100, 40);
        failing->show();
        QTest::mouseClick(failing, Qt::LeftButton);
        const QDir reports(dir.filePath("storage/crash_reports"));
        QTRY_COMPARE(reports.entryList({"*.json"}).size(), 1);
        QFile report(reports.filePath(reports.entryList({"*.json"}).first()));
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QByteArray content = report.readAll();
        QVERIFY(content.contains("\"fatal\": true"));
        QVERIFY(content.contains("boom"));
        screen->navigator()->pushNamed("support");
        QCOMPARE(screen->navigator()->routes().size(), 2);
        QTest::qWait(50);
        QCOMPARE(reports.entryList({"*.json"}).size(), 1);
        QCOMPARE(QFile::permissions(dir.filePath("storage")) & QFileDevice::ReadOther,
                 QFileDevice::Permissions());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestEnvironment environment;
    g_environment = &environment;
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_startup.moc"
