/*
 * Starts the simulator, either in process through SimulatorFixture or as the tavrel_sim program
 * through QProcess, and checks the files it leaves and how its ports behave. The in-process tests
 * compare those files with what the Simulator object reports about itself. The tests of the
 * program go by its "ready" line, its error output and its exit codes. Each test builds its own
 * folder, and data files that a test supplies have to be in place before the start.
 */
#include "certificate_authority.h"
#include "simulator_fixture.h"
#include "startup/configuration_file.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTest>

#include <csignal>
#include <fstream>

using json = nlohmann::ordered_json;

namespace {

// The temporary stream is closed at the end of the statement, so the content is in the file before
// a simulator started afterwards reads it.
void writeFile(const std::filesystem::path& file, const std::string& content) {
    std::ofstream(file) << content;
}

QString fromPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

// What a started simulator leaves for the application and for tools: the configuration file, a
// CA that verifies its servers, its data files and its command line.
class SimulatorSetupTest : public QObject {
    Q_OBJECT

private slots:
    // The awkward folder name comes back in tls/extra_ca_file and storage/dir, so comparing those
    // two values with the real paths is what proves the quoting.
    void appIniIsCompleteAndReadsBackAsTheProgramReadsIt() {
        // Characters that INI syntax would otherwise take for separators, comments or lists.
        SimulatorFixture fixture(QDir::tempPath() +
                                 QString::fromUtf8("/sim dir, \"ü\"; #1 = x-XXXXXX"));
        fixture.start();
        const Simulator& simulator = fixture.simulator;
        const auto ini = ConfigurationFile::read(fromPath(fixture.dir() / "app.ini"));

        QStringList groups;
        for (const QString& key : ini.keys())
            groups << key.section('/', 0, 0);
        // Keys have the form "upload/access_key", of which the part before the slash was kept.
        // Removing duplicates leaves the first of each, and the comparison below depends on order
        // as well as on content.
        groups.removeDuplicates();
        // No [test] section: a file copied from this one must not carry sign-in data.
        QCOMPARE(groups, (QStringList{"capture", "classification", "cloud", "storage", "support",
                                      "tls", "upload"}));
        const auto url = [](const char* scheme, int port, const char* path) {
            return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port).arg(path);
        };
        QCOMPARE(ini.value("classification/base_url"),
                 url("https", simulator.classificationPort(), "/"));
        QCOMPARE(ini.value("upload/base_url"), url("https", simulator.uploadPort(), "/"));
        QCOMPARE(ini.value("support/base_url"), url("http", simulator.supportPort(), ""));
        QCOMPARE(ini.value("capture/url"), url("http", simulator.capturePort(), "/CaptureImage"));

        const QString accessKey = ini.value("upload/access_key");
        QVERIFY(QRegularExpression("^[A-Za-z0-9]{40}$").match(accessKey).hasMatch());
        QCOMPARE(accessKey.toStdString(), simulator.uploadAccessKey());

        const QString caFile = ini.value("tls/extra_ca_file");
        QCOMPARE(caFile, fromPath(fixture.dir() / "ca.pem"));
        QVERIFY(QFileInfo(caFile).isAbsolute());
        QVERIFY(QFileInfo(caFile).isFile());
        QCOMPARE(ini.value("storage/dir"), fromPath(fixture.dir() / "storage"));

        QVERIFY(
            QRegularExpression("^[A-Za-z0-9]{39}$").match(ini.value("cloud/api_key")).hasMatch());
        QVERIFY(QRegularExpression("^[0-9]{12}$")
                    .match(ini.value("cloud/messaging_sender_id"))
                    .hasMatch());
        for (const char* key : {"cloud/app_id", "cloud/project_id", "cloud/auth_domain",
                                "cloud/storage_bucket", "cloud/measurement_id"}) {
            QVERIFY2(!ini.value(key).isEmpty(), key);
        }
        // Leaving the sign-in data out of the file does not take the user away: operator1 can
        // still sign in.
        QCOMPARE(fixture.tokenFor("operator1", "lager2024").empty(), false);
    }

    void controlJsonNamesEveryPort() {
        SimulatorFixture fixture;
        fixture.start();
        std::ifstream in(fixture.dir() / "control.json");
        const json control = json::parse(in);
        const Simulator& simulator = fixture.simulator;
        // The json alias is ordered_json, whose objects compare as sequences. The names must
        // therefore come in this order, and a port added to control.json fails the test until it
        // is listed here.
        QCOMPARE(control["ports"], json({{"classification", simulator.classificationPort()},
                                         {"capture", simulator.capturePort()},
                                         {"support", simulator.supportPort()},
                                         {"upload", simulator.uploadPort()},
                                         {"control", simulator.controlPort()},
                                         {"stall", simulator.stallPort()}}));
        QCOMPARE(control["control_url"],
                 json("http://127.0.0.1:" + std::to_string(simulator.controlPort())));
    }

    // The classification server's certificate has to hold for the address and for the name, since
    // host verification compares the certificate with whatever host the client asked for.
    void caPemVerifiesTheServers_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("upload");
        QTest::newRow("classification by address") << "127.0.0.1" << false;
        QTest::newRow("classification by name") << "localhost" << false;
        QTest::newRow("upload gateway by address") << "127.0.0.1" << true;
    }

    // Connects twice to the same port, first trusting just the simulator's CA and then just the
    // system's roots. The second connection has to fail; otherwise the success of the first would
    // say nothing about ca.pem.
    void caPemVerifiesTheServers() {
        QFETCH(QString, host);
        QFETCH(bool, upload);
        SimulatorFixture fixture;
        fixture.start();
        const int port =
            upload ? fixture.simulator.uploadPort() : fixture.simulator.classificationPort();

        QSslSocket trusting;
        QSslConfiguration onlyTheSimulatorsCa = QSslConfiguration::defaultConfiguration();
        // This replaces the default list instead of adding to it, so no system root can help the
        // handshake along. The size check catches a ca.pem that holds no certificate or several.
        onlyTheSimulatorsCa.setCaCertificates(
            QSslCertificate::fromPath(QString::fromStdString(fixture.caFile())));
        QCOMPARE(onlyTheSimulatorsCa.caCertificates().size(), 1);
        trusting.setSslConfiguration(onlyTheSimulatorsCa);
        trusting.connectToHostEncrypted(host, static_cast<quint16>(port));
        QVERIFY2(trusting.waitForEncrypted(10'000), qPrintable(trusting.errorString()));
        QVERIFY(trusting.sslHandshakeErrors().isEmpty());

        QSslSocket systemRootsOnly;
        QSslConfiguration systemRoots = QSslConfiguration::defaultConfiguration();
        systemRoots.setCaCertificates(QSslConfiguration::systemCaCertificates());
        systemRootsOnly.setSslConfiguration(systemRoots);
        systemRootsOnly.connectToHostEncrypted(host, static_cast<quint16>(port));
        QVERIFY(!systemRootsOnly.waitForEncrypted(10'000));
        // A timeout or a refused connection would also make waitForEncrypted return false;
        // recorded handshake errors show that it was the certificate that was turned down.
        QVERIFY(!systemRootsOnly.sslHandshakeErrors().isEmpty());
    }

    // One signature half in 128 is shorter than the curve; Wine's chain check refuses those.
    void everySignatureTakesTheCurvesWholeWidth() {
        // One good certificate could be luck, so an authority is built anew in each round. 400
        // rounds with two certificates each give 800 signatures, and about six would be short even
        // if just one signature in 128 were affected.
        for (int i = 0; i < 400; ++i) {
            const CertificateAuthority authority;
            QVERIFY(CertificateAuthority::hasWholeWidthSignature(authority.caCertificate(), 32));
            QVERIFY(
                CertificateAuthority::hasWholeWidthSignature(authority.serverCertificate(), 32));
        }
    }

    // The TCP connection must succeed while the TLS handshake gets no answer within 300 ms. The
    // socket still being connected afterwards shows that the server holds the connection open
    // instead of closing or resetting it.
    void theStallPortNeverAnswersAHandshake() {
        SimulatorFixture fixture;
        fixture.start();
        QSslSocket socket;
        socket.connectToHostEncrypted("127.0.0.1",
                                      static_cast<quint16>(fixture.simulator.stallPort()));
        QVERIFY(socket.waitForConnected(10'000));
        QVERIFY(!socket.waitForEncrypted(300));
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
    }

    // Two of the data files are written before the start and questions.json is left out, so one
    // start shows both cases: a file that exists is read and left alone, and one that is absent is
    // created.
    void existingDataFilesAreUsedAndKept() {
        SimulatorFixture fixture;
        const std::string users =
            R"([{"user_name": "anna", "password": "p:w ü", "user_id": 7, "warehouse_name": "W", "app_version": "9.9.9"}])";
        const std::string products =
            R"([{"user_id": 7, "OVP": "Yes", "article_number": "A", "brand_name": "B", "lager_number": "C"}])";
        writeFile(fixture.dir() / "users.json", users);
        writeFile(fixture.dir() / "products.json", products);
        // Started directly instead of through fixture.start() because this test needs
        // testCredentials, which puts the [test] section checked at the end into app.ini. Port 0
        // lets the system pick a free port.
        fixture.simulator.start(
            fixture.dir(),
            {.capturePort = 0, .photoWidth = 640, .photoHeight = 480, .testCredentials = true});

        const auto signIn = fixture.signIn("anna", "p:w ü");
        QVERIFY(signIn);
        QCOMPARE(signIn->status, 200);
        QCOMPARE(json::parse(signIn->body)["data"]["app_version"], json("9.9.9"));
        // The users of the file replace the built-in ones instead of joining them, so the usual
        // operator is refused.
        QCOMPARE(fixture.signIn("operator1", "lager2024")->status, 401);
        // The request carries the user id as the text "7", while products.json holds the number 7;
        // the two have to match.
        const auto product = fixture.postJson("/app/image_check_desktop", {{"user_id", "7"}},
                                              fixture.tokenFor("anna", "p:w ü"));
        QCOMPARE(json::parse(product->body)["data"]["lager_number"], json("C"));

        std::ifstream usersFile(fixture.dir() / "users.json");
        // Compared as raw text, so even rewriting the file with the same data in another layout
        // would fail.
        QCOMPARE(std::string(std::istreambuf_iterator<char>(usersFile), {}), users);
        QVERIFY(std::filesystem::exists(fixture.dir() / "questions.json"));
        const auto ini = ConfigurationFile::read(fromPath(fixture.dir() / "app.ini"));
        QCOMPARE(ini.value("test/username"), QStringLiteral("anna"));
        QCOMPARE(ini.value("test/password"), QString::fromUtf8("p:w ü"));
    }

    void malformedDataFilesStopTheStart_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("content");
        QTest::newRow("users not JSON") << "users.json"
                                        << "operator1:lager2024";
        // Valid JSON of the right kind, but a list without users is refused as well.
        QTest::newRow("no users") << "users.json"
                                  << "[]";
        QTest::newRow("user without password")
            << "users.json"
            << R"([{"user_name": "a", "user_id": 1, "warehouse_name": "W", "app_version": "1"}])";
        // In the data file the user id must be a number, although requests send it as text.
        QTest::newRow("product user id as text")
            << "products.json"
            << R"([{"user_id": "17", "OVP": "No", "article_number": "A", "brand_name": "B", "lager_number": "C"}])";
        QTest::newRow("product without OVP")
            << "products.json"
            << R"([{"user_id": 17, "article_number": "A", "brand_name": "B", "lager_number": "C"}])";
        // A list is valid JSON too, but the questions have to be an object keyed by locale.
        QTest::newRow("questions not by locale") << "questions.json"
                                                 << "[]";
    }

    void malformedDataFilesStopTheStart() {
        QFETCH(QString, file);
        QFETCH(QString, content);
        SimulatorFixture fixture;
        writeFile(fixture.dir() / file.toStdString(), content.toStdString());
        // The JSON library's parse_error derives from std::exception and not from
        // std::runtime_error, so the "users not JSON" row passes only when the start reports the
        // failure as a runtime_error.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, fixture.start());
    }

    void theProgramKeepsItsCommandLine() {
        const QString program = simulatorProgram();
        QVERIFY2(QFileInfo(program).isExecutable(), "build the tavrel_sim target first");
        QTemporaryDir dir;
        QProcess simulator;
        simulator.start(program, {"--dir", dir.path(), "--capture-port", "0", "--photo-size",
                                  "640x480", "--test-credentials"});
        QVERIFY(simulator.waitForStarted());
        // "ready" has to be the first line on standard output, and the files are looked for right
        // after it: whoever waits for that line may rely on them being there.
        QVERIFY(simulator.waitForReadyRead(30'000));
        QCOMPARE(simulator.readLine().trimmed(), QByteArray("ready"));
        for (const char* name :
             {"app.ini", "ca.pem", "control.json", "users.json", "products.json"}) {
            QVERIFY2(QFileInfo::exists(dir.filePath(name)), name);
        }
        QCOMPARE(ConfigurationFile::read(dir.filePath("app.ini")).value("test/username"),
                 QStringLiteral("operator1"));
        // On Unix this sends SIGTERM. The program has to handle it and leave with code 0, because
        // a process killed by the signal would count as a crash exit.
        simulator.terminate();
        QVERIFY(simulator.waitForFinished(10'000));
        QCOMPARE(simulator.exitStatus(), QProcess::NormalExit);
        QCOMPARE(simulator.exitCode(), 0);

        QProcess withoutDir;
        withoutDir.start(program, {"--capture-port", "0"});
        QVERIFY(withoutDir.waitForFinished(10'000));
        QCOMPARE(withoutDir.exitCode(), 2);

        // A wrong size is a usage error with code 2, as a missing --dir is. "640" has too few
        // numbers and "640x480x3" too many, while "10x10" and "0x0" have the right form but are
        // refused for their values.
        for (const char* size : {"10x10", "640", "640x480x3", "0x0"}) {
            QProcess badSize;
            badSize.start(program, {"--dir", dir.path(), "--photo-size", size});
            QVERIFY(badSize.waitForFinished(10'000));
            QCOMPARE(badSize.exitCode(), 2);
        }
    }

    // A second simulator on a port the first holds would answer part of its requests.
    void aSecondSimulatorCannotShareAPort() {
        QTemporaryDir firstDir;
        QProcess first;
        first.start(simulatorProgram(),
                    {"--dir", firstDir.path(), "--capture-port", "0", "--photo-size", "640x480"});
        QVERIFY(first.waitForStarted());
        QVERIFY(first.waitForReadyRead(30'000));
        QCOMPARE(first.readLine().trimmed(), QByteArray("ready"));
        std::ifstream in(firstDir.filePath("control.json").toStdString());
        // The first simulator chose its own port, and control.json can be read for it because
        // "ready" has already been seen.
        const int port = json::parse(in)["ports"]["capture"].get<int>();

        QTemporaryDir secondDir;
        QProcess second;
        // The second one gets its own folder, so the port is the one thing the two contend for.
        second.start(simulatorProgram(), {"--dir", secondDir.path(), "--capture-port",
                                          QString::number(port), "--photo-size", "640x480"});
        QVERIFY(second.waitForFinished(30'000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        // Code 1 sets a failed start apart from the usage errors, which end with 2. Standard
        // output must stay empty so that a tool waiting for "ready" is not misled.
        QCOMPARE(second.exitCode(), 1);
        QCOMPARE(second.readAllStandardOutput(), QByteArray());
        const QByteArray error = second.readAllStandardError();
        QVERIFY2(error.contains("127.0.0.1:" + QByteArray::number(port)) &&
                     error.contains("in use"),
                 error.constData());

        // The first simulator must have come through the clash unharmed: it still runs and ends in
        // the normal way.
        first.terminate();
        QVERIFY(first.waitForFinished(10'000));
        QCOMPARE(first.exitCode(), 0);
    }

private:
    // Built from the folder of the test executable, so the result does not depend on the working
    // directory the tests are run from.
    static QString simulatorProgram() {
        return QCoreApplication::applicationDirPath() + "/../bin/tavrel_sim";
    }
};

// Sockets and processes need an application object, but no GUI one, so the tests run without a
// display.
QTEST_GUILESS_MAIN(SimulatorSetupTest)
#include "test_simulator_setup.moc"
