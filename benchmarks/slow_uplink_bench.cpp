// A photograph's upload through a slow uplink: a loopback peer that takes the request at
// 1.5 Mbit/s (throttled_peer.h), the client with the program's own bounds. The row: the time
// the whole photograph took to arrive against the bound the whole request is given.

#include "core/network/http_client.h"
#include "throttled_peer.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// 1.5 Mbit/s in pieces of a tenth of a second.
constexpr qint64 kPieceBytes = 1'500'000 / 8 / 10;
constexpr int kPieceMs = 100;

QCoro::Task<std::optional<int>> upload(std::shared_ptr<HttpClient> client, QString url,
                                       QByteArray photo) {
    MultipartForm form;
    form.addFile(QStringLiteral("image"), QStringLiteral("P1.jpg"), photo);
    const HttpResponse response =
        co_await client->post(url, std::move(form), {.maxBytes = std::nullopt, .decode = false});
    co_return response.statusCode;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Megabytes of photograph; 12 unless given.
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 12;
    const QByteArray photo(megabytes * 1'000'000, 'x');
    ThrottledPeer peer(kPieceBytes, kPieceMs);
    auto client = std::make_shared<HttpClient>(QSslConfiguration::defaultConfiguration());
    const HttpBaseOptions& options = client->options();
    const double boundSeconds =
        std::chrono::duration<double>(options.bodyTimeout).count() +
        static_cast<double>(photo.size()) / static_cast<double>(options.bodyBytesPerSecond);
    QElapsedTimer clock;
    clock.start();
    std::optional<int> status;
    try {
        status = QCoro::waitFor(upload(client, peer.url(), photo));
    } catch (const HttpFailure& failure) {
        std::fprintf(stderr, "slow_uplink_bench: %s\n", failure.what());
    }
    const double seconds = clock.elapsed() / 1000.0;
    const bool whole = status == 200 && peer.bodyBytes() > photo.size();
    // A photograph that did not arrive whole is the bound missed, whatever the time.
    std::printf("row|upload of %lld MB at 1.5 Mbit/s: time, within the whole request's "
                "bound|%.1f s%s|bound %.1f s|%.2f|<=|1\n",
                static_cast<long long>(megabytes), seconds, whole ? "" : " (not arrived)",
                boundSeconds, whole ? seconds / boundSeconds : 99.0);
    return 0;
}
