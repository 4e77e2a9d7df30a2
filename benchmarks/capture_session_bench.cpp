// The capture-to-upload path over loopback, against the simulator that the configuration
// (--config FILE) names, through the program's own services: the GUI thread's longest stall
// while a capture answer arrives and its preview is made and shown, and while the photograph is
// uploaded; and the upload's throughput against curl sending the same form to the same gateway.

#include "capture_answer_input.h"
#include "event_loop_stall_probe.h"
#include "streamed_capture.h"

#include "app_config.h"
#include "core/capture/captured_photo.h"
#include "core/data/repositories/network_repository.h"
#include "core/network/http_client.h"
#include "core/network/tls_configuration.h"
#include "core/services/dio_client_network_bucket.h"
#include "core/services/service_locator.h"
#include "startup/configuration.h"
#include "test_support.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

constexpr double kFrameMs = 16.0;
constexpr double kMegabyte = 1024.0 * 1024.0;

// Times start at infinity so that the first std::min always takes the measured value; photoBytes
// isn't a minimum but the size of the latest photograph.
struct Figures {
    double captureStallMs = std::numeric_limits<double>::infinity();
    double uploadStallMs = std::numeric_limits<double>::infinity();
    double appUploadSeconds = std::numeric_limits<double>::infinity();
    double curlUploadSeconds = std::numeric_limits<double>::infinity();
    qint64 photoBytes = 0;
};

// Must run before measure(), because the upload helpers fetch both services from the locator. The
// TLS settings are already loaded, so they go in as a future that is ready at once.
void registerServices(const Configuration& config, const QSslConfiguration& tls) {
    ServiceLocator& services = serviceLocatorInstance();
    services.registerSingleton(std::make_unique<DioClientNetworkBucket>(
        config.uploadBaseUrl, config.uploadAccessKey, QtFuture::makeReadyFuture(tls)));
    services.registerSingleton(std::make_unique<NetworkRepository>(
        QUrl(config.captureUrl), QUrl(config.supportBaseUrl), QUrl(config.uploadBaseUrl)));
}

// The photograph is taken by value so that the coroutine frame owns it across the suspensions;
// QByteArray shares its data, so the copy costs no duplicate of the bytes.
QCoro::Task<> uploadOnFreshConnection(QByteArray photo) {
    // A new client, as curl makes a new connection: both pay for the TLS handshake.
    co_await serviceLocatorInstance()
        .get<DioClientNetworkBucket>()
        .initializeBucketDioClientNetwork();
    const auto status = co_await serviceLocatorInstance().get<NetworkRepository>().uploadImageDio(
        std::move(photo), QStringLiteral("BENCH-1"), QStringLiteral("P1"));
    if (status != 200)
        throw std::runtime_error("the gateway refused the upload");
}

// Returns the total time curl itself reports, in seconds, so starting the process isn't counted.
double curlUploadSeconds(const Configuration& config, const QString& trustFile,
                         const QString& photoFile) {
    // The address comes from the repository that also does the program's upload, so both send to
    // the same place for the same order.
    const QUrl url =
        serviceLocatorInstance().get<NetworkRepository>().uploadUrl(QStringLiteral("BENCH-1"));
    QProcess curl;
    curl.start(
        QStringLiteral("curl"),
        {QStringLiteral("--silent"), QStringLiteral("--show-error"), QStringLiteral("--output"),
         QStringLiteral("/dev/null"), QStringLiteral("--cacert"), trustFile,
         QStringLiteral("--header"), QStringLiteral("x-api-key: ") + config.uploadAccessKey,
         QStringLiteral("--form"),
         QStringLiteral("image=@%1;filename=P1.jpg;type=application/octet-stream").arg(photoFile),
         QStringLiteral("--write-out"), QStringLiteral("%{http_code} %{time_total}"),
         url.toString(QUrl::FullyEncoded)});
    // waitForFinished also returns false when curl could not be started, so a missing program ends
    // here as well as a run beyond 120 seconds.
    if (!curl.waitForFinished(120000) || curl.exitCode() != 0)
        throw std::runtime_error("curl failed: " + curl.readAllStandardError().toStdString());
    // The answer's body goes to /dev/null, so standard output holds just the --write-out text:
    // "200 0.153" splits into the status and 0.153 seconds. The status needs its own check because
    // curl exits with 0 on an HTTP error unless told to fail.
    const QList<QByteArray> written = curl.readAllStandardOutput().split(' ');
    if (written.size() != 2 || written[0] != "200")
        throw std::runtime_error("the gateway refused curl's upload");
    return written[1].toDouble();
}

// Each pass makes one capture, one upload under the probe, one timed upload and one curl upload,
// so a passing load on the machine touches both sides of the comparison. The minima are kept
// separately and may come from different passes.
Figures measure(const Configuration& config, const QSslConfiguration& tls, int repetitions) {
    Figures figures;
    QLabel shown;
    shown.resize(CaptureAnswerInput::kPreviewBox);
    shown.show();
    EventLoopStallProbe probe;
    QTemporaryFile photoFile;
    // curl trusts what the program trusts, the system's roots and the extra CA: both load the
    // same store for their handshakes.
    QTemporaryFile trustFile;
    if (!trustFile.open())
        throw std::runtime_error("the CA bundle cannot be written for curl");
    for (const QSslCertificate& authority : tls.caCertificates())
        trustFile.write(authority.toPem());
    // curl opens the file by name, so buffered bytes have to be written out first. The file is
    // removed when trustFile goes out of scope, after the last curl run.
    trustFile.flush();
    auto client = std::make_shared<HttpClient>(tls);
    for (int i = 0; i < repetitions; ++i) {
        probe.start();
        // value() throws when the capture gave no photograph, which ends the benchmark through
        // main's handler.
        const CapturedPhoto photo =
            QCoro::waitFor(captureAndShow(*client, config.captureUrl, shown)).value();
        figures.captureStallMs = std::min(figures.captureStallMs, probe.longestStall());
        figures.photoBytes = photo.jpeg().size();

        // Starting the probe again keeps a stall of the capture out of the upload's figure.
        probe.start();
        QCoro::waitFor(uploadOnFreshConnection(photo.jpeg()));
        figures.uploadStallMs = std::min(figures.uploadStallMs, probe.longestStall());
        probe.stop();

        // Timed without the probe: its 1 ms timer wakes the GUI thread, which hands the body to
        // Qt's HTTP thread piece by piece, and curl runs beside no such timer.
        QElapsedTimer clock;
        clock.start();
        QCoro::waitFor(uploadOnFreshConnection(photo.jpeg()));
        figures.appUploadSeconds = std::min(figures.appUploadSeconds, clock.nsecsElapsed() / 1e9);

        // Written on the first pass and kept open, so later passes give curl the same file.
        // Comparing the count written catches a short write, and the flush makes the bytes visible
        // to the other process.
        if (!photoFile.isOpen() &&
            (!photoFile.open() || photoFile.write(photo.jpeg()) != figures.photoBytes ||
             !photoFile.flush()))
            throw std::runtime_error("the photograph cannot be written for curl");
        figures.curlUploadSeconds =
            std::min(figures.curlUploadSeconds,
                     curlUploadSeconds(config, trustFile.fileName(), photoFile.fileName()));
    }
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Fonts and style as the tests have them.
    TestEnvironment environment;
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("config"), QStringLiteral("The simulator's app.ini."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("repetitions"), QStringLiteral("Runs; the best counts."),
                      QStringLiteral("count"), QStringLiteral("5")});
    // Ends the process itself on an unknown option.
    parser.process(application);

    try {
        const Configuration config = Configuration::load(
            {QStringLiteral("--config"), parser.value(QStringLiteral("config"))},
            QProcessEnvironment::systemEnvironment());
        const QSslConfiguration tls = TlsConfiguration::withExtraCaFile(config.extraCaFile);
        AppConfig::create({.baseUrl = config.classificationBaseUrl, .flavor = FlavorEnum::staging});
        registerServices(config, tls);

        // toInt gives 0 for text that is no number, so "abc", "0" and "-3" all become one run;
        // without a run the times would stay infinite.
        const Figures figures =
            measure(config, tls, std::max(1, parser.value(QStringLiteral("repetitions")).toInt()));
        // Bytes to megabytes to a rate: 6,291,456 bytes in 0.05 s are 6 MB, hence 120 MB/s.
        const double appRate = figures.photoBytes / kMegabyte / figures.appUploadSeconds;
        const double curlRate = figures.photoBytes / kMegabyte / figures.curlUploadSeconds;
        // The fields are name, measured value, reference, ratio, comparison and limit. Stalls are
        // given in frames: 24 ms is 1.50, and the limit of 50 ms is 50 / 16 = 3.125 frames.
        std::printf(
            "row|GUI stall: capture answer -> preview shown|%.1f ms|frame %.1f ms|%.2f|<=|%.2f\n",
            figures.captureStallMs, kFrameMs, figures.captureStallMs / kFrameMs, 50.0 / kFrameMs);
        std::printf("row|GUI stall: photo upload|%.1f ms|frame %.1f ms|%.2f|<=|%.2f\n",
                    figures.uploadStallMs, kFrameMs, figures.uploadStallMs / kFrameMs,
                    50.0 / kFrameMs);
        // Here higher is better, so the comparison turns round: 90 MB/s against curl's 100 MB/s
        // gives 0.90, just at the limit.
        std::printf("row|upload throughput, %.1f MB photo|%.1f MB/s|curl %.1f MB/s|%.2f|>=|0.9\n",
                    figures.photoBytes / kMegabyte, appRate, curlRate, appRate / curlRate);
        // Destroys the services while the QApplication still exists, rather than during static
        // destruction after main.
        serviceLocatorInstance().reset();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "capture_session_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
