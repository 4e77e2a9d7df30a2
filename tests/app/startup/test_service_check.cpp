#include "core/network/tls_configuration.h"
#include "core_test_support.h"
#include "refusing_port.h"
#include "simulator_fixture.h"
#include "startup/configuration.h"
#include "startup/service_check.h"
#include "stdout_capture.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using Step = ServiceProbe::Step;
using Outcome = ServiceProbe::Outcome;

const HttpPhaseTimer::Timeouts kTimeouts{.connect = std::chrono::seconds(10),
                                         .send = std::chrono::seconds(10),
                                         .receive = std::chrono::seconds(10),
                                         .answer = std::chrono::seconds(20),
                                         .answerBytesPerSecond = 256 * 1024};

const ServiceCheck::Row& rowOf(const std::vector<ServiceCheck::Row>& rows, const QString& service) {
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const ServiceCheck::Row& row) {
        return row.service == service;
    });
    if (row == rows.end())
        qFatal("no row for %s", qPrintable(service));
    return *row;
}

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
            QVERIFY2(row.result.answered(), qPrintable(row.service + ": " + row.result.problem));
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

    // What the status of the exchange says: an address that is not the service's, or a service
    // that is unwell, against a service that refuses a request without credentials.
    void statusesThatSayTheAddressIsWrong_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("answered");
        QTest::newRow("method refused") << 405 << true;
        QTest::newRow("no credentials") << 401 << true;
        QTest::newRow("allowed") << 204 << true;
        QTest::newRow("nothing there") << 404 << false;
        QTest::newRow("redirect") << 301 << false;
        QTest::newRow("unavailable") << 503 << false;
    }

    void statusesThatSayTheAddressIsWrong() {
        QFETCH(int, status);
        QFETCH(bool, answered);
        Fault fault;
        fault.status = status;
        m_sim.simulator.faults().set("upload", fault);
        const Configuration configuration = load(simulatorIni());
        const auto rows = ServiceCheck::run(
            configuration, TlsConfiguration::withExtraCaFile(configuration.extraCaFile), kTimeouts);
        const ServiceProbe::Result& upload = rowOf(rows, "upload").result;
        QCOMPARE(upload.status, std::optional<int>(status));
        QCOMPARE(upload.answered(), answered);
        QCOMPARE(upload.problem, answered ? QString() : QStringLiteral("status %1").arg(status));
        QCOMPARE(ServiceCheck::allAnswered(rows), answered);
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
