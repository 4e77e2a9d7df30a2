/*
 * Feeds raw HTTP answers to an HttpAnswerParser and compares the state, status and body it ends
 * with. A row gives the bytes, the longest body allowed and whether the connection then closes,
 * which the test passes on as finish(). The rows show how far an answer got: the status is there
 * once the head has been read to its end, and body bytes that arrived stay readable after a cut. A
 * second test covers the limit on the head, which is separate from that on the body.
 */
#include "core/network/http_answer_parser.h"
#include "core_test_support.h"

#include <QTest>

namespace {

using State = HttpAnswerParser::State;

// Lets the rows hold states as text and a failed comparison print them. There is no default label,
// so a compiler can warn when a new state is not handled here.
QString nameOf(State state) {
    switch (state) {
    case State::reading:
        return QStringLiteral("reading");
    case State::complete:
        return QStringLiteral("complete");
    case State::malformed:
        return QStringLiteral("malformed");
    case State::tooLarge:
        return QStringLiteral("tooLarge");
    case State::refused:
        return QStringLiteral("refused");
    case State::headTooLarge:
        return QStringLiteral("headTooLarge");
    case State::truncated:
        break;
    }
    return QStringLiteral("truncated");
}

} // namespace

// Answers as servers send them, well and badly: each is read whole and again a byte at a
// time, since a connection may cut it anywhere.
class TestHttpAnswerParser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answers_data() {
        QTest::addColumn<QByteArray>("answer");
        // Bounds the body alone: the row with a limit of 3 has a much longer head and still
        // completes.
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<bool>("thenClosed");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("status"); // 0: none
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("sized") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello")
                               << 100LL << false << "complete" << 200 << QByteArray("hello");
        QTest::newRow("bytes after the answer are not the body")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokHTTP/1.1 500 No\r\n")
            << 100LL << false << "complete" << 200 << QByteArray("ok");
        // Sizes are hexadecimal: 3 bytes, then A for 10, make a body of 13. The extension after
        // the semicolon and the trailer after the 0 chunk must not end up in it.
        QTest::newRow("chunked, with an extension and a trailer")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "3;x=y\r\nabc\r\nA\r\n0123456789\r\n0\r\nX-Sum: 1\r\n\r\n")
            << 100LL << false << "complete" << 200 << QByteArray("abc0123456789");
        // With neither a length nor chunks, the close is what ends the body, so this is complete
        // only after finish().
        QTest::newRow("to the end of the connection")
            << QByteArray("HTTP/1.0 200 OK\r\n\r\nuntil closed") << 100LL << true << "complete"
            << 200 << QByteArray("until closed");
        QTest::newRow("interim answers passed over")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: x\r\n\r\n"
                          "HTTP/1.1 413 Too Large\r\nContent-Length: 0\r\n\r\n")
            << 100LL << false << "complete" << 413 << QByteArray();
        // A 204 has no body by definition, so it is complete at the end of its head, without
        // waiting for a close.
        QTest::newRow("no body for 204") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << 100LL
                                         << false << "complete" << 204 << QByteArray();
        QTest::newRow("bare line feeds, no reason")
            << QByteArray("HTTP/1.1 404\nContent-Length: 1\n\nx") << 100LL << false << "complete"
            << 404 << QByteArray("x");
        QTest::newRow("sized, cut short")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello") << 100LL << true
            << "truncated" << 200 << QByteArray("hello");
        // The one chunk is whole, but the closing 0 chunk never came, so the close makes this
        // truncated and not complete.
        QTest::newRow("chunked, cut short")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n")
            << 100LL << true << "truncated" << 200 << QByteArray("abc");
        // The status line has arrived whole, yet the status stays unset because the head has not
        // ended.
        QTest::newRow("head cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-") << 100LL
                                        << true << "truncated" << 0 << QByteArray();
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << 100LL << false
                                  << "malformed" << 0 << QByteArray();
        QTest::newRow("status not three digits") << QByteArray("HTTP/1.1 20 OK\r\n\r\n") << 100LL
                                                 << false << "malformed" << 0 << QByteArray();
        QTest::newRow("header without a name")
            << QByteArray("HTTP/1.1 200 OK\r\n folded\r\n\r\n") << 100LL << false << "malformed"
            << 0 << QByteArray();
        // The head itself is well formed, so the status is known; the fault is in how the body is
        // measured, and none of "ab" is taken.
        QTest::newRow("lengths that disagree")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab")
            << 100LL << false << "malformed" << 200 << QByteArray();
        QTest::newRow("negative length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n") << 100LL << false
            << "malformed" << 200 << QByteArray();
        QTest::newRow("chunk size not hexadecimal")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n") << 100LL
            << false << "malformed" << 200 << QByteArray();
        // The digits are valid but exceed a signed 64-bit length. That must count as malformed and
        // not wrap round to a small or negative size.
        QTest::newRow("chunk size beyond any length")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "fffffffffffffffff\r\n")
            << 100LL << false << "malformed" << 200 << QByteArray();
        // 101 is in the 1xx range but must not be passed over like 100 and 103: what follows it
        // would no longer be HTTP.
        QTest::newRow("protocol switch nobody asked for")
            << QByteArray("HTTP/1.1 101 Switching\r\nUpgrade: x\r\n\r\n") << 100LL << false
            << "malformed" << 0 << QByteArray();
        // Refused on the announced length alone, before a byte of the body has come.
        QTest::newRow("announced longer than allowed")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 101\r\n\r\n") << 100LL << false
            << "tooLarge" << 200 << QByteArray();
        QTest::newRow("exactly as long as allowed")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc") << 3LL << false
            << "complete" << 200 << QByteArray("abc");
        // The first chunk fits the limit of 3; the second would make 4. The bound is on the sum of
        // the chunks.
        QTest::newRow("chunks longer than allowed")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "2\r\nab\r\n2\r\ncd\r\n")
            << 3LL << false << "tooLarge" << 200 << QByteArray("ab");
        // finish() is still called after the limit is passed, and must not turn the refusal into a
        // complete answer.
        QTest::newRow("to the end, longer than allowed")
            << QByteArray("HTTP/1.1 200 OK\r\n\r\nabcd") << 3LL << true << "tooLarge" << 200
            << QByteArray();
    }

    void answers() {
        QFETCH(QByteArray, answer);
        QFETCH(qint64, maxBytes);
        QFETCH(bool, thenClosed);
        QFETCH(QString, state);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        for (const qsizetype step : {answer.size(), qsizetype(1)}) {
            HttpAnswerParser parser(maxBytes);
            // Feeding goes on after the parser has reached its final state, so later bytes must
            // leave state, status and body as they are.
            for (qsizetype at = 0; at < answer.size(); at += step)
                parser.feed(QByteArrayView(answer).sliced(at, std::min(step, answer.size() - at)));
            if (thenClosed)
                parser.finish();
            QCOMPARE(nameOf(parser.state()), state);
            QCOMPARE(parser.statusCode().value_or(0), status);
            // How much of a body that is too long was kept may depend on how the bytes were cut,
            // so the body given in those rows is not compared.
            if (parser.state() != State::tooLarge)
                QCOMPARE(parser.body(), body);
        }
    }

    // A head that never ends is refused as too large once it passes the limit, not held
    // without bound.
    void endlessHeadIsRefused() {
        HttpAnswerParser parser(100);
        parser.feed("HTTP/1.1 200 OK\r\n");
        const QByteArray header = "X-Filler: " + QByteArray(1000, 'x') + "\r\n";
        // A header line is 1012 bytes, so at most about 101,000 bytes are fed; a head limit above
        // that would need more rounds. The loop stops once the parser has left the reading state.
        for (int i = 0; i < 100 && parser.state() == State::reading; ++i)
            parser.feed(header);
        QCOMPARE(nameOf(parser.state()), "headTooLarge");
        // The same limit must hold inside a single line that has not ended: the filler alone is as
        // long as the limit, and the text before it takes the head past it.
        HttpAnswerParser oneLine(100);
        oneLine.feed("HTTP/1.1 200 OK\r\nX-Long: " +
                     QByteArray(HttpAnswerParser::kMaxHeadBytes, 'x'));
        QCOMPARE(nameOf(oneLine.state()), "headTooLarge");
    }
};

TAVREL_CORE_TEST_MAIN(TestHttpAnswerParser)
#include "test_http_answer_parser.moc"
