// The capture as the camera screen makes it, against the simulator that the configuration
// (--config FILE) names: the time from the request's being sent to the preview's being shown,
// against curl receiving the same answer plus TurboJPEG's scaled decoding of the photograph;
// and, with --memory, the resident peak a capture adds against the photograph's size, and the
// resident memory left after an answer refused at the bound.

#include "capture_answer_input.h"
#include "endless_capture_server.h"
#include "resident_memory.h"
#include "streamed_capture.h"
#include "turbo_jpeg_floor.h"

#include "core/network/http_client.h"
#include "startup/configuration.h"
#include "test_support.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;
constexpr double kRefusedAllowance = 10 * kMegabyte;

double curlReceiveMs(const QString& captureUrl) {
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("--silent"), QStringLiteral("--show-error"),
                QStringLiteral("--output"), QStringLiteral("/dev/null"),
                QStringLiteral("--data-binary"), QString(), QStringLiteral("--write-out"),
                QStringLiteral("%{http_code} %{time_total}"), captureUrl});
    if (!curl.waitForFinished(120000) || curl.exitCode() != 0)
        throw std::runtime_error("curl failed: " + curl.readAllStandardError().toStdString());
    const QList<QByteArray> written = curl.readAllStandardOutput().split(' ');
    if (written.size() != 2 || written[0] != "200")
        throw std::runtime_error("the capture service refused curl");
    return written[1].toDouble() * 1000;
}

// Request sent -> preview shown, best of the runs, interleaved with its references.
void printTimes(const QString& captureUrl, int repetitions) {
    auto client = std::make_shared<HttpClient>(QSslConfiguration::defaultConfiguration());
    QLabel shown;
    shown.resize(CaptureAnswerInput::kPreviewBox);
    shown.show();
    TurboJpegFloor floor;
    double app = std::numeric_limits<double>::infinity();
    double curl = app;
    double turboJpeg = app;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer clock;
        clock.start();
        const CapturedPhoto photo =
            QCoro::waitFor(captureAndShow(*client, captureUrl, shown)).value();
        shown.repaint();
        app = std::min(app, clock.nsecsElapsed() / 1e6);

        curl = std::min(curl, curlReceiveMs(captureUrl));
        clock.restart();
        floor.decode(photo.jpeg(), CaptureAnswerInput::kPreviewBox);
        turboJpeg = std::min(turboJpeg, clock.nsecsElapsed() / 1e6);
    }
    std::printf("row|capture: request sent -> preview shown|%.1f ms|curl %.1f ms + TurboJPEG %.1f "
                "ms|%.2f|<=|1\n",
                app, curl, turboJpeg, app / (curl + turboJpeg));
}

// An answer that grows to 300 MB of valid Base64 after the start of a JPEG, refused at the
// bound: what stays resident afterwards, in the allocator's ordinary settings.
void printRefusedAnswer(const QString& captureUrl) {
    auto client = std::make_shared<HttpClient>(QSslConfiguration::defaultConfiguration());
    QLabel shown;
    // The first capture makes what every later one reuses (threads, pools, fonts).
    QCoro::waitFor(captureAndShow(*client, captureUrl, shown));
    const qint64 before = ResidentMemory::current();
    {
        EndlessCaptureServer server(EndlessCaptureServer::jpegStart(), 300);
        if (QCoro::waitFor(captureAndShow(*client, server.url().toString(), shown)))
            throw std::runtime_error("an answer of 300 MB was taken");
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qint64 after = ResidentMemory::current();
    std::printf("row|capture answer refused at the bound: resident memory after|%+.1f MB|%.1f MB "
                "before, %.0f MB allowed|%.2f|<=|1\n",
                (after - before) / kMegabyte, before / kMegabyte, kRefusedAllowance / kMegabyte,
                // Memory given back meanwhile is no growth.
                std::max<qint64>(0, after - before) / kRefusedAllowance);
}

// The resident peak one capture adds, the photograph it keeps included; large blocks map and
// unmap directly (see ResidentMemory), as the other peak figure has them.
void printPeakMemory(const QString& captureUrl, int repetitions) {
    ResidentMemory::fixAllocatorThresholds();
    auto client = std::make_shared<HttpClient>(QSslConfiguration::defaultConfiguration());
    QLabel shown;
    shown.resize(CaptureAnswerInput::kPreviewBox);
    shown.show();
    QCoro::waitFor(captureAndShow(*client, captureUrl, shown));
    qint64 added = std::numeric_limits<qint64>::max();
    qint64 jpegBytes = 0;
    for (int i = 0; i < repetitions; ++i) {
        shown.clear();
        const qint64 before = ResidentMemory::current();
        ResidentMemory::resetPeak();
        const CapturedPhoto photo =
            QCoro::waitFor(captureAndShow(*client, captureUrl, shown)).value();
        added = std::min(added, ResidentMemory::peak() - before);
        jpegBytes = photo.jpeg().size();
    }
    std::printf("row|peak memory added by a capture|%.1f MB|JPEG %.1f MB|%.2f|<=|1.5\n",
                added / kMegabyte, jpegBytes / kMegabyte, static_cast<double>(added) / jpegBytes);
}

// captureAndShow, with a failed request (a time-out) as no photograph: QCoro 0.8's waitFor
// waits for good on a task that throws.
QCoro::Task<std::optional<CapturedPhoto>> captureOrNothing(HttpClient& client, QString captureUrl,
                                                           QLabel& shown) {
    try {
        co_return co_await captureAndShow(client, std::move(captureUrl), shown);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "capture_stream_bench: %s\n", error.what());
    }
    co_return std::nullopt;
}

// The answer the simulator sends in slow pieces (scripts/bench sets that): the time it takes
// whole against the bound the client gives an answer of its size.
void printSlowLink(const QString& captureUrl) {
    auto client = std::make_shared<HttpClient>(QSslConfiguration::defaultConfiguration());
    const HttpBaseOptions& options = client->options();
    QLabel shown;
    QElapsedTimer clock;
    clock.start();
    const std::optional<CapturedPhoto> photo =
        QCoro::waitFor(captureOrNothing(*client, captureUrl, shown));
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (!photo)
        throw std::runtime_error("the answer on a slow link did not arrive whole");
    const double answerBytes = 4.0 * std::ceil(photo->jpeg().size() / 3.0);
    const double bound = std::chrono::duration<double>(options.answerTimeout).count() +
                         answerBytes / static_cast<double>(options.answerBytesPerSecond);
    std::printf("row|capture answer on a slow link: whole time against its bound|%.1f s|%.1f MB "
                "at %.2f Mbit/s, bound %.1f s|%.2f|<=|1\n",
                seconds, answerBytes / kMegabyte, answerBytes * 8 / seconds / 1e6, bound,
                seconds / bound);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TestEnvironment environment;
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("config"), QStringLiteral("The simulator's app.ini."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("repetitions"), QStringLiteral("Runs; the best counts."),
                      QStringLiteral("count"), QStringLiteral("5")});
    parser.addOption({QStringLiteral("memory"), QStringLiteral("The memory figures.")});
    parser.addOption({QStringLiteral("slow-link"),
                      QStringLiteral("One capture whose answer comes in slow pieces.")});
    parser.process(application);
    try {
        const Configuration config = Configuration::load(
            {QStringLiteral("--config"), parser.value(QStringLiteral("config"))},
            QProcessEnvironment::systemEnvironment());
        const int repetitions = std::max(1, parser.value(QStringLiteral("repetitions")).toInt());
        if (parser.isSet(QStringLiteral("slow-link"))) {
            printSlowLink(config.captureUrl);
        } else if (parser.isSet(QStringLiteral("memory"))) {
            printPeakMemory(config.captureUrl, repetitions);
        } else {
            printTimes(config.captureUrl, repetitions);
            printRefusedAnswer(config.captureUrl);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "capture_stream_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
