#include "core/network/tls_configuration.h"
#include "core_test_support.h"
#include "refusing_port.h"
#include "simulator_fixture.h"
#include "startup/configuration.h"
#include "startup/service_check.h"
#include "stdout_capture.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <httplib.h>

#include <thread>

namespace {

using Step = ServiceProbe::Step;
using Outcome = ServiceProbe::Outcome;

const HttpPhaseTimer::Timeouts kTimeouts{.connect = std::chrono::seconds(10),
                                         .send = std::chrono::seconds(10),
                                         .receive = std::chrono::seconds(10),
                                         .answer = std::chrono::seconds(20),
                                         .answerBytesPerSecond = 256 * 1024,
                                         .body = std::chrono::seconds(20),
                                         .bodyBytesPerSecond = 64 * 1024};

const ServiceCheck::Row& rowOf(const std::vector<ServiceCheck::Row>& rows, const QString& service) {
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const ServiceCheck::Row& row) {
        return row.service == service;
    });
    if (row == rows.end())
        qFatal("no row for %s", qPrintable(service));
    return *row;
}

// A real nginx on a loopback port of its own, serving files from an empty folder: no
// location passes anything on.
class NginxFront {
public:
    explicit NginxFront(QString program) : m_program(std::move(program)) {}
    ~NginxFront() {
        m_process.kill();
        m_process.waitForFinished();
    }

    // A port another program takes between its choice and nginx's start is chosen again.
    bool start() {
        QDir(m_dir.path()).mkdir("www");
        for (int attempt = 0; attempt < 5; ++attempt) {
            m_port = freePort();
            writeConfiguration();
            m_process.setProcessChannelMode(QProcess::MergedChannels);
            m_process.start(m_program, {"-p", m_dir.path(), "-e", m_dir.filePath("error.log"), "-c",
                                        m_dir.filePath("nginx.conf")});
            if (!m_process.waitForStarted()) {
                m_problem = m_process.errorString();
                return false;
            }
            if (QTest::qWaitFor(
                    [this] { return accepts() || m_process.state() != QProcess::Running; },
                    10000) &&
                m_process.state() == QProcess::Running)
                return true;
            m_process.waitForFinished();
            QFile log(m_dir.filePath("error.log"));
            m_problem = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll())
                                                      : QStringLiteral("nginx did not start");
            if (!m_problem.contains("Address already in use"))
                return false;
        }
        return false;
    }

    quint16 port() const { return m_port; }
    const QString& problem() const { return m_problem; }

private:
    static quint16 freePort() {
        QTcpSocket socket;
        socket.bind(QHostAddress::LocalHost, 0);
        return socket.localPort();
    }

    bool accepts() const {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        return socket.waitForConnected(200);
    }

    void writeConfiguration() const {
        const QString dir = m_dir.path();
        QFile file(m_dir.filePath("nginx.conf"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the nginx configuration");
        file.write(
            QStringLiteral("daemon off;\nmaster_process off;\npid %1/nginx.pid;\n"
                           "error_log %1/error.log;\nevents {}\nhttp {\n"
                           "  access_log off;\n  client_body_temp_path %1/body;\n"
                           "  proxy_temp_path %1/proxy;\n  fastcgi_temp_path %1/fastcgi;\n"
                           "  uwsgi_temp_path %1/uwsgi;\n  scgi_temp_path %1/scgi;\n"
                           "  server {\n    listen 127.0.0.1:%2;\n    root %1/www;\n  }\n}\n")
                .arg(dir)
                .arg(m_port)
                .toUtf8());
    }

    QString m_program;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_problem;
};

} // namespace

// `tavrel_app --check` against the simulator: every service asked without changing anything on
// it, each problem named as the request log names it, and the exit code.
class TestServiceCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_sim.start(); }
    void cleanupTestCase() { m_sim.simulator.stop(); }
    void init() { m_sim.simulator.faults().reset(); }

    void everyServiceAnswersAndNothingChanges() {
        const Configuration configuration = load(simulatorIni());
        const auto before = m_sim.requestLog().size();
        const std::vector<ServiceCheck::Row> rows = ServiceCheck::run(
            configuration, TlsConfiguration::withExtraCaFile(configuration.extraCaFile), kTimeouts);
        QCOMPARE(rows.size(), std::size_t(4));
        for (const auto& row : rows)
            QVERIFY2(row.verdict() == ServiceCheck::Verdict::answered,
                     qPrintable(row.service + ": " + row.outcome()));
        QCOMPARE(rowOf(rows, "classification").result.outcome(Step::tls), Outcome::passed);
        QCOMPARE(rowOf(rows, "upload").result.status, std::optional<int>(405));
        QCOMPARE(rowOf(rows, "support").result.outcome(Step::tls), Outcome::notTried);
        QCOMPARE(rowOf(rows, "capture").result.outcome(Step::connection), Outcome::passed);
        QCOMPARE(rowOf(rows, "capture").result.outcome(Step::exchange), Outcome::notTried);

        // One OPTIONS each to the three services asked, without a credential; the capture
        // service, which would take a photograph, gets no request at all.
        const auto log = m_sim.requestLog();
        QStringList asked;
        for (auto it = log.begin() + static_cast<std::ptrdiff_t>(before); it != log.end(); ++it) {
            QCOMPARE((*it)["method"].get<std::string>(), std::string("OPTIONS"));
            QVERIFY(!(*it)["headers"].contains("Authorization"));
            QVERIFY(!(*it)["headers"].contains("x-api-key"));
            asked << QString::fromStdString((*it)["service"].get<std::string>() + " " +
                                            (*it)["path"].get<std::string>());
        }
        asked.sort();
        QCOMPARE(asked, QStringList({"classification /app/ques_trans",
                                     "support /camera_web_support", "upload /upload"}));

        StdoutCapture output;
        QCOMPARE(ServiceCheck::runCommand(configuration), 0);
        const QString text = QString::fromUtf8(output.text());
        QVERIFY2(text.contains("configuration: " + simulatorIni()), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(
                     "\nupload +https://127\\.0\\.0\\.1:\\d+/upload +127\\.0\\.0\\.1 +ok +ok +"
                     "OPTIONS 405 +\\d+ ms +answered\n")),
                 qPrintable(text));
        QVERIFY2(text.endsWith("Every service answered.\n"), qPrintable(text));
    }

    // The simulator's CA left out, the support server down and the upload gateway's host
    // mistyped: each named, the capture service still reachable.
    void eachProblemIsNamed() {
        const RefusingPort refusing;
        QString ini = readText(simulatorIni());
        ini.replace(QRegularExpression("\nextra_ca_file=[^\n]*"), QString());
        ini.replace(
            QRegularExpression("\\[support\\]\nbase_url=[^\n]*"),
            QStringLiteral("[support]\nbase_url=http://127.0.0.1:%1").arg(refusing.number()));
        ini.replace(QRegularExpression("\\[upload\\]\nbase_url=[^\n]*"),
                    "[upload]\nbase_url=https://tavrel-upload.invalid/");
        const QString path = m_sim.dir().string().c_str() + QStringLiteral("/broken.ini");
        writeText(path, ini.toUtf8());
        const Configuration configuration = load(path);
        QVERIFY(configuration.extraCaFile.isEmpty());

        StdoutCapture output;
        QCOMPARE(ServiceCheck::runCommand(configuration), 1);
        const QString text = QString::fromUtf8(output.text());
        const auto line = [&](const QString& service) {
            const QRegularExpressionMatch match =
                QRegularExpression("\n(" + service + " [^\n]*)\n").match(text);
            return match.captured(1);
        };
        QVERIFY2(
            line("classification")
                .contains(QRegularExpression(" ok +failed +- +\\d+ ms +TLS certificate "
                                             "problem: .*issuer.* \\(subject \"127\\.0\\.0\\.1\", "
                                             "issuer \"tavrel simulator CA\", valid ")),
            qPrintable(text));
        QVERIFY2(
            line("upload").contains(QRegularExpression(
                "tavrel-upload\\.invalid/upload +failed +- +- +- +\\d+ ms +name not resolved$")),
            qPrintable(text));
        QVERIFY2(line("support").contains(QRegularExpression(
                     " 127\\.0\\.0\\.1 +failed +- +- +\\d+ ms +connection refused$")),
                 qPrintable(text));
        QVERIFY2(
            line("capture").contains(QRegularExpression(" ok +none +not sent +\\d+ ms +reachable")),
            qPrintable(text));
        QVERIFY2(text.endsWith("3 of 4 services did not answer.\n"), qPrintable(text));
    }

    // What the answer to OPTIONS shows of the upload address: served only when it shows POST
    // is taken there; reachable but not confirmed when it shows nothing of the address; the
    // address not served otherwise. The row, the closing line and the exit code follow.
    void whatTheAnswerShows_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("allow"); // empty: no Allow header
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<int>("exitCode");

        const QString every = "Every service answered.";
        const QString unconfirmed = "No service failed; 1 of 4 reachable, not confirmed.";
        const QString failed = "1 of 4 services did not answer.";
        QTest::newRow("allowed") << 200 << QByteArray() << "answered" << every << 0;
        QTest::newRow("no content") << 204 << QByteArray() << "answered" << every << 0;
        QTest::newRow("405 naming POST")
            << 405 << QByteArray("GET, HEAD, POST") << "answered" << every << 0;
        QTest::newRow("405 without Allow")
            << 405 << QByteArray() << "reachable, not confirmed" << unconfirmed << 0;
        QTest::newRow("405 without POST")
            << 405 << QByteArray("GET, HEAD") << "status 405, POST not allowed" << failed << 1;
        QTest::newRow("405 naming post in lower case")
            << 405 << QByteArray("get, post") << "status 405, POST not allowed" << failed << 1;
        QTest::newRow("OPTIONS not implemented")
            << 501 << QByteArray() << "reachable, not confirmed" << unconfirmed << 0;
        QTest::newRow("no credentials")
            << 401 << QByteArray() << "reachable, not confirmed" << unconfirmed << 0;
        QTest::newRow("nothing there") << 404 << QByteArray() << "status 404" << failed << 1;
        QTest::newRow("redirect") << 301 << QByteArray() << "status 301" << failed << 1;
        QTest::newRow("server error") << 500 << QByteArray() << "status 500" << failed << 1;
        QTest::newRow("unavailable") << 503 << QByteArray() << "status 503" << failed << 1;
    }

    void whatTheAnswerShows() {
        QFETCH(int, status);
        QFETCH(QByteArray, allow);
        QFETCH(QString, result);
        QFETCH(QString, closing);
        QFETCH(int, exitCode);
        httplib::Server front;
        front.Options(".*", [&](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            if (!allow.isEmpty())
                response.set_header("Allow", allow.toStdString());
        });
        const int port = front.bind_to_any_port("127.0.0.1");
        QVERIFY(port > 0);
        std::thread serving([&front] { front.listen_after_bind(); });
        const auto stop = qScopeGuard([&] {
            front.stop();
            serving.join();
        });
        Configuration configuration = load(simulatorIni());
        configuration.uploadBaseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(port);

        StdoutCapture output;
        QCOMPARE(ServiceCheck::runCommand(configuration), exitCode);
        const QString text = QString::fromUtf8(output.text());
        QVERIFY2(text.contains(QRegularExpression("\nupload +http://127\\.0\\.0\\.1:\\d+/upload "
                                                  "+127\\.0\\.0\\.1 +ok +none +OPTIONS " +
                                                  QString::number(status) + " +\\d+ ms +" +
                                                  QRegularExpression::escape(result) + "\n")),
                 qPrintable(text));
        QVERIFY2(text.endsWith(closing + "\n"), qPrintable(text));
    }

    // nginx in front of an address it has no proxy location for: OPTIONS is refused with a
    // 405 that names no method, while every POST would meet a 404.
    void nginxWithoutTheService() {
        const QString nginx = QStandardPaths::findExecutable(
            "nginx", {"/usr/sbin", "/usr/local/sbin", "/usr/bin", "/usr/local/bin"});
        if (nginx.isEmpty())
            QSKIP("nginx is not installed (scripts/setup installs it)");
        NginxFront front(nginx);
        QVERIFY2(front.start(), qPrintable(front.problem()));
        Configuration configuration = load(simulatorIni());
        configuration.supportBaseUrl = QStringLiteral("http://127.0.0.1:%1").arg(front.port());

        StdoutCapture output;
        QCOMPARE(ServiceCheck::runCommand(configuration), 0);
        const QString text = QString::fromUtf8(output.text());
        QVERIFY2(text.contains(QRegularExpression("\nsupport +http://127\\.0\\.0\\.1:\\d+/"
                                                  "camera_web_support .* OPTIONS 405 +\\d+ ms +"
                                                  "reachable, not confirmed\n")),
                 qPrintable(text));
        QVERIFY2(text.endsWith("No service failed; 1 of 4 reachable, not confirmed.\n"),
                 qPrintable(text));
    }

private:
    QString simulatorIni() const {
        return QString::fromStdString((m_sim.dir() / "app.ini").string());
    }

    static Configuration load(const QString& path) {
        return Configuration::load({"--config", path}, QProcessEnvironment());
    }

    static QString readText(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        return QString::fromUtf8(file.readAll());
    }

    static void writeText(const QString& path, const QByteArray& text) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(text), text.size());
    }

    SimulatorFixture m_sim;
};

TAVREL_CORE_TEST_MAIN(TestServiceCheck)
#include "test_service_check.moc"
