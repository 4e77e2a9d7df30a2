#include "await_task.h"
#include "core/network/http_client.h"
#include "core_test_support.h"
#include "throttled_peer.h"

// The send time-out bounds a stall, the peer taking no byte; the whole request has a bound of
// its own that grows with its size. A large body over a slow link arrives, a peer that takes
// nothing or too little ends the request.
class TestSendBounds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bodyOverAThrottledLink_data() {
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<int>("wholeBaseMs");
        QTest::addColumn<qint64>("wholeBytesPerSecond");
        QTest::addColumn<qint64>("peerBytes");
        QTest::addColumn<int>("peerEveryMs");
        QTest::addColumn<QString>("outcome");
        // About 2.4 s for the body, more than twice the stall bound, a piece at least every
        // 400 ms or so (the sender's socket wakes as half its buffer is free).
        QTest::newRow("a slow link, steady")
            << 1000 << 2000 << qint64(1024 * 1024) << qint64(256 * 1024) << 50 << "succeeded";
        QTest::newRow("a peer that takes nothing")
            << 1000 << 60000 << qint64(64 * 1024) << qint64(0) << 50 << "sendTimeout";
        // Never a stall, but slower than the whole request's bound allows.
        QTest::newRow("a peer too slow for the whole bound")
            << 5000 << 300 << qint64(100 * 1024 * 1024) << qint64(256 * 1024) << 50
            << "sendTimeout";
    }

    void bodyOverAThrottledLink() {
        QFETCH(int, stallMs);
        QFETCH(int, wholeBaseMs);
        QFETCH(qint64, wholeBytesPerSecond);
        QFETCH(qint64, peerBytes);
        QFETCH(int, peerEveryMs);
        QFETCH(QString, outcome);
        ThrottledPeer peer(peerBytes, peerEveryMs);
        auto client = std::make_shared<HttpClient>(QSslConfiguration::defaultConfiguration());
        client->options().sendTimeout = std::chrono::milliseconds(stallMs);
        client->options().bodyTimeout = std::chrono::milliseconds(wholeBaseMs);
        client->options().bodyBytesPerSecond = wholeBytesPerSecond;
        // Far more than the sockets' buffers take, so that the peer's pace is what counts.
        const QByteArray photo(12 * 1024 * 1024, 'x');
        QString result = QStringLiteral("succeeded");
        try {
            awaitTask(client->post(peer.url(), photo, {.maxBytes = {}, .decode = false}));
        } catch (const HttpFailure& failure) {
            result = HttpFailure::kindName(failure.kind());
        }
        QCOMPARE(result, outcome);
        if (outcome == "succeeded")
            QCOMPARE(peer.bodyBytes(), photo.size());
    }
};

TAVREL_CORE_TEST_MAIN(TestSendBounds)
#include "test_send_bounds.moc"
