/*
 * Holds the streaming reader of capture answers to the result of reading the same text whole. Each
 * text goes through readWhole, which is checked against the table, and then through readStreamed
 * in many cuts; both give an Outcome, and the two must be equal. A second table sends complete
 * HTTP answers through HttpAnswerParser, which hands body pieces to the reader, which in turn
 * fills a PhotoByteStream. In both, the stream may hold bytes at the end only when a photograph
 * was read, so a refused or replaced photograph must leave nothing behind.
 */
#include "base64_path_oracle.h"
#include "core/capture/base64_text.h"
#include "core/capture/capture_answer_reader.h"
#include "core/capture/photo_byte_stream.h"
#include "core/network/answer_refused.h"
#include "core/network/http_answer_parser.h"
#include "core/wrapper/get_camera_img_res_wrapper.h"
#include "core/wrapper/json_text.h"
#include "core/wrapper/json_type_error.h"
#include "core_test_support.h"

#include <QTest>

#include <optional>
#include <string>

namespace {

using Path = CaptureAnswerReader::Path;

// How a capture answer ends, in a form both ways of reading it give.
struct Outcome {
    // The kinds are told apart by the exception that ends the reading; "read" means that none
    // came.
    QString kind; // "not JSON", "not Base64", "not a record" or "read"
    std::optional<bool> success;
    std::optional<std::string> message;
    QString path;         // "unset" or the photograph's bytes in hex
    // Stays empty in each outcome of readWhole, so equality also demands that the streaming reader
    // has dropped the bytes of a photograph that does not count.
    QByteArray heldAfter; // what the stream still holds when the reading is over

    // Compares all five fields, so one QCOMPARE covers the kind, the members and the leftover
    // bytes.
    bool operator==(const Outcome&) const = default;
};

// QCOMPARE finds this by argument-dependent lookup to print a mismatch, and frees the result with
// delete[], hence qstrdup. The texts go into one arg call because chained calls would replace a
// "%1" that stands in a message.
char* toString(const Outcome& outcome) {
    return qstrdup(QStringLiteral("%1 success=%2 message=%3 path=%4 held=%5")
                       .arg(outcome.kind,
                            outcome.success ? QString::number(*outcome.success) : "unset",
                            outcome.message ? QString::fromStdString(*outcome.message) : "unset",
                            outcome.path, QString::number(outcome.heldAfter.size()))
                       .toUtf8()
                       .constData());
}

// The answer read whole, as JsonText and the record's reader read it.
Outcome readWhole(const QByteArray& text) {
    // Asked before the parser runs, because the streaming reader stops at a bad photograph and
    // never sees a JSON fault behind it. A whole parse alone would report that later fault
    // instead.
    if (aPathIsNotBase64(text))
        return {"not Base64", {}, {}, "unset", {}};
    try {
        // An empty body stands for a null value here. The parser would call it malformed, while
        // the expected end is "not a record".
        const GetCameraImgResWrapper record = GetCameraImgResWrapper::fromJson(
            text.isEmpty() ? nlohmann::ordered_json() : JsonText::parse(text));
        QString path = QStringLiteral("unset");
        // The decoded value is taken unchecked because the test at the top has already turned away
        // a path that does not decode. An empty photograph gives "", which stays distinct from
        // "unset".
        if (record.path)
            path = QString::fromLatin1(
                Base64Text::decode(QByteArray::fromStdString(*record.path))->toHex());
        return {"read", record.success, record.message, path, {}};
    } catch (const nlohmann::json::parse_error&) {
        return {"not JSON", {}, {}, "unset", {}};
    } catch (const JsonTypeError&) {
        return {"not a record", {}, {}, "unset", {}};
    }
}

// The answer streamed in the given pieces.
Outcome readStreamed(const QByteArrayList& pieces) {
    // The stream is declared before the reader that refers to it, so it is also destroyed after
    // it.
    PhotoByteStream photo;
    CaptureAnswerReader reader(photo);
    Outcome outcome{"read", {}, {}, "unset", {}};
    try {
        bool reading = true;
        // Once feed returns false the short circuit keeps the remaining pieces from the reader.
        // finish is called all the same, so that a refusal comes out as an exception and sets the
        // kind.
        for (const QByteArray& piece : pieces)
            reading = reading && reader.feed(piece);
        reader.finish();
    } catch (const nlohmann::json::parse_error&) {
        outcome.kind = "not JSON";
    } catch (const AnswerRefused&) {
        outcome.kind = "not Base64";
    } catch (const JsonTypeError&) {
        outcome.kind = "not a record";
    }
    // Done after a failure too, so that the bytes still in the stream can be compared in every
    // case.
    photo.close();
    const QByteArray bytes = photo.take();
    if (outcome.kind != "read") {
        // Success and message stay unset after a failure, as in readWhole, whatever the reader had
        // met before the fault.
        outcome.heldAfter = bytes;
        return outcome;
    }
    outcome.success = reader.success();
    outcome.message = reader.message();
    if (reader.path() == Path::photo)
        outcome.path = QString::fromLatin1(bytes.toHex());
    // Without a photograph at the end the bytes are leftovers. For a path that is followed by a
    // null path, "QUJD" has been decoded by then and must be gone again.
    if (reader.path() != Path::photo)
        outcome.heldAfter = bytes;
    return outcome;
}

// The surrounding object is the first level, so depth 32 means 31 arrays inside it. A depth of at
// least 1 is required. The path comes first, so a refusal for depth happens after the photograph
// has been decoded.
QByteArray nested(int depth) {
    return QByteArray("{\"path\":\"QUJD\",\"x\":") + QByteArray(depth - 1, '[') +
           QByteArray(depth - 1, ']') + "}";
}

} // namespace

// The capture answer read as it arrives gives what reading it whole gives, however the
// connection cuts it: at every byte, mid-Base64, mid-escape, mid-UTF-8, in single bytes.
class TestCaptureAnswerReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The path column is the photograph in hex: "QUJD" decodes to "ABC", which is 414243. Success
    // and message have no column, since they are only compared between the two ways of reading.
    void answersCutAnywhere_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");

        QTest::newRow("record") << QByteArray(
                                       "{\"path\":\"QUJD\",\"success\":true,\"message\":\"ok\"}")
                                << "read"
                                << "414243";
        QTest::newRow("path last")
            << QByteArray("{\"success\":true,\"message\":\"ok\",\"path\":\"QUI=\"}") << "read"
            << "4142";
        QTest::newRow("one padding byte") << QByteArray("{\"path\":\"QQ==\"}") << "read"
                                          << "41";
        QTest::newRow("escapes in the photograph")
            << QByteArray("{\"path\":\"QU\\u004aD\\/\\/\\/\\/\",\"success\":true}") << "read"
            << "414243ffffff";
        // An empty text is a photograph of no bytes, unlike a missing or null path.
        QTest::newRow("empty photograph") << QByteArray("{\"path\":\"\"}") << "read"
                                          << "";
        QTest::newRow("byte order mark and spaces")
            << QByteArray("\xEF\xBB\xBF \r\n\t{ \"path\" : \"QUJD\" } \n") << "read"
            << "414243";
        // The path inside the array holds "!", which would be refused as Base64. Only a path
        // directly in the outer object counts.
        QTest::newRow("unknown members of every kind")
            << QByteArray(
                   "{\"x\":[1,-0.5e3,true,false,null,{\"path\":\"!\"}],\"path\":\"QUJD\",\"y\":{}}")
            << "read"
            << "414243";
        // Mixes raw two- and four-byte UTF-8 with a surrogate pair and an escaped NUL. The
        // byte-wise cuts therefore fall inside each of these forms, and the message must keep its
        // NUL.
        QTest::newRow("message in UTF-8 and escapes")
            << QByteArray("{\"success\":false,\"message\":\"K\xC3\xBC\\u00fc\\ud83d\\ude00 "
                          "\\\"\\\\\\b\\f\\n\\r\\t\\u0000\xF0\x9F\x98\x80\"}")
            << "read"
            << "unset";
        // A null member counts as absent, not as one of the wrong type.
        QTest::newRow("nulls") << QByteArray("{\"path\":null,\"success\":null,\"message\":null}")
                               << "read"
                               << "unset";
        QTest::newRow("empty object") << QByteArray("{}") << "read"
                                      << "unset";
        // The deepest nesting that is accepted; one level more is refused further down.
        QTest::newRow("32 levels") << nested(32) << "read"
                                   << "414243";

        // Base64 as strict as before, and refused at once: nothing after it is read.
        QTest::newRow("cut Base64")
            << QByteArray("{\"path\":\"QUJ\",\"success\":true}") << "not Base64"
            << "unset";
        QTest::newRow("three padding") << QByteArray("{\"path\":\"Q===\"}") << "not Base64"
                                       << "unset";
        QTest::newRow("padding inside") << QByteArray("{\"path\":\"QQ==QUJD\"}") << "not Base64"
                                        << "unset";
        // The line break is escaped, so the JSON is well formed and the fault is left to the
        // Base64 check.
        QTest::newRow("line break") << QByteArray("{\"path\":\"QUJD\\nQUJD\"}") << "not Base64"
                                    << "unset";
        QTest::newRow("URL alphabet") << QByteArray("{\"path\":\"-_-_\"}") << "not Base64"
                                      << "unset";
        QTest::newRow("non-ASCII in the photograph")
            << QByteArray("{\"path\":\"QUJD\xC3\xBC==\"}") << "not Base64"
            << "unset";
        // With the outer object this is 34 levels. The depth fault comes before the bad path, and
        // the first fault decides.
        QTest::newRow("too deep, then not Base64")
            << QByteArray("{\"x\":" + QByteArray(33, '[') + QByteArray(33, ']') +
                          ",\"path\":\"!\"}")
            << "not JSON"
            << "unset";
        // The same rule the other way round: the space in the path comes before the misspelt
        // literal.
        QTest::newRow("not Base64, then not JSON")
            << QByteArray("{\"path\":\"QU JD\",\"x\":tru}") << "not Base64"
            << "unset";

        // The last of a repeated key counts.
        QTest::newRow("second path")
            << QByteArray("{\"path\":\"QUJD\",\"path\":\"REVG\"}") << "read"
            << "444546";
        // A bad photograph ends the reading at once, so the good one after it cannot make up for
        // it.
        QTest::newRow("bad path, then good")
            << QByteArray("{\"path\":\"!!\",\"path\":\"QUJD\"}") << "not Base64"
            << "unset";
        QTest::newRow("path, then null")
            << QByteArray("{\"path\":\"QUJD\",\"path\":null}") << "read"
            << "unset";
        QTest::newRow("path, then a number")
            << QByteArray("{\"path\":\"QUJD\",\"path\":7}") << "not a record"
            << "unset";
        // Unlike Base64, a member's type is judged by its last value, so the text "yes" is
        // forgiven once true follows.
        QTest::newRow("wrong success, then right")
            << QByteArray("{\"success\":\"yes\",\"success\":true}") << "read"
            << "unset";
        QTest::newRow("key by escape") << QByteArray("{\"\\u0070ath\":\"QUJD\"}") << "read"
                                       << "414243";

        // Members of another type, and values that are no record.
        QTest::newRow("path a number") << QByteArray("{\"path\":5}") << "not a record"
                                       << "unset";
        QTest::newRow("path an object")
            << QByteArray("{\"path\":{\"a\":\"QUJD\"}}") << "not a record"
            << "unset";
        QTest::newRow("success a text")
            << QByteArray("{\"path\":\"QUJD\",\"success\":\"true\"}") << "not a record"
            << "unset";
        QTest::newRow("message a number") << QByteArray("{\"message\":1}") << "not a record"
                                          << "unset";
        QTest::newRow("array") << QByteArray("[{\"path\":\"QUJD\"}]") << "not a record"
                               << "unset";
        QTest::newRow("text") << QByteArray("\"QUJD\"") << "not a record"
                              << "unset";
        QTest::newRow("number") << QByteArray("12") << "not a record"
                                << "unset";
        // Differs from a body of spaces only, which counts as "not JSON" below.
        QTest::newRow("empty body") << QByteArray() << "not a record"
                                    << "unset";

        // Not JSON, wherever the fault sits.
        QTest::newRow("cut in the photograph") << QByteArray("{\"path\":\"QUJD") << "not JSON"
                                               << "unset";
        QTest::newRow("cut after the photograph")
            << QByteArray("{\"path\":\"QUJD\",\"success\":tr") << "not JSON"
            << "unset";
        // A raw control character is not allowed in a JSON string, so this is "not JSON" although
        // the character is no Base64 either.
        QTest::newRow("raw control character")
            << QByteArray("{\"path\":\"QU\x01JD\"}") << "not JSON"
            << "unset";
        // The explicit length of 3 keeps the NUL in the text; otherwise the row would be a plain
        // empty object.
        QTest::newRow("NUL after the value") << QByteArray("{}\0", 3) << "not JSON"
                                             << "unset";
        QTest::newRow("ill-formed UTF-8") << QByteArray("{\"message\":\"\xC3\x28\"}") << "not JSON"
                                          << "unset";
        // E0 80 AF spells "/" in three bytes where one is enough, which UTF-8 forbids.
        QTest::newRow("overlong UTF-8")
            << QByteArray("{\"message\":\"\xE0\x80\xAF\"}") << "not JSON"
            << "unset";
        // ED A0 80 would be U+D800, a surrogate, which may not be encoded in UTF-8.
        QTest::newRow("surrogate in UTF-8")
            << QByteArray("{\"message\":\"\xED\xA0\x80\"}") << "not JSON"
            << "unset";
        QTest::newRow("lone high surrogate")
            << QByteArray("{\"message\":\"\\ud800x\"}") << "not JSON"
            << "unset";
        QTest::newRow("lone low surrogate") << QByteArray("{\"message\":\"\\udc00\"}") << "not JSON"
                                            << "unset";
        QTest::newRow("unknown escape") << QByteArray("{\"path\":\"QU\\JD\"}") << "not JSON"
                                        << "unset";
        QTest::newRow("short unicode escape") << QByteArray("{\"path\":\"\\u04\"}") << "not JSON"
                                              << "unset";
        // The grammar allows 1e400, but a double ends near 1.8e308, and such a number is refused
        // even in an unknown member.
        QTest::newRow("number beyond a double")
            << QByteArray("{\"path\":\"QUJD\",\"x\":1e400}") << "not JSON"
            << "unset";
        QTest::newRow("leading zero") << QByteArray("{\"x\":01}") << "not JSON"
                                      << "unset";
        QTest::newRow("33 levels") << nested(33) << "not JSON"
                                   << "unset";
        QTest::newRow("text after the value") << QByteArray("{\"path\":\"QUJD\"} x") << "not JSON"
                                              << "unset";
        QTest::newRow("missing comma")
            << QByteArray("{\"path\":\"QUJD\" \"success\":true}") << "not JSON"
            << "unset";
        QTest::newRow("trailing comma") << QByteArray("{\"path\":\"QUJD\",}") << "not JSON"
                                        << "unset";
        QTest::newRow("misspelt literal") << QByteArray("{\"success\":ture}") << "not JSON"
                                          << "unset";
        QTest::newRow("broken byte order mark") << QByteArray("\xEF\xBB{}") << "not JSON"
                                                << "unset";
        QTest::newRow("only spaces") << QByteArray("  ") << "not JSON"
                                     << "unset";
    }

    // The table is checked against readWhole first, so the streamed results below are measured
    // against an outcome already known to be the expected one.
    void answersCutAnywhere() {
        QFETCH(QByteArray, text);
        QFETCH(QString, kind);
        QFETCH(QString, path);
        const Outcome whole = readWhole(text);
        QCOMPARE(whole.kind, kind);
        QCOMPARE(whole.path, path);
        QCOMPARE(readStreamed({text}), whole);
        // Every place the connection can cut the text in two, and a byte at a time.
        for (qsizetype cut = 0; cut <= text.size(); ++cut)
            QCOMPARE(readStreamed({text.first(cut), text.sliced(cut)}), whole);
        // For the empty body this list stays empty: feed is not called, and finish alone has to
        // reach the verdict.
        QByteArrayList bytes;
        for (const char c : text)
            bytes.append(QByteArray(1, c));
        QCOMPARE(readStreamed(bytes), whole);
    }

    // Through the HTTP reader: the body's pieces go to the capture reader as they arrive, a
    // refusal stops the reading with nothing held, and the bound still counts.
    void answersOnTheConnection_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<int>("state");
        // After the end: "read", "not JSON", "not a record"; "held nothing" for a body the
        // reader never saw, and nothing for a refusal at the bound (the caller drops the stream).
        QTest::addColumn<QString>("outcome");

        const QByteArray json = "Content-Type: application/json\r\n";
        // Exactly 30 bytes, the number that the Content-Length heads below and the chunk size 1e
        // state.
        const QByteArray record = "{\"path\":\"QUJD\",\"success\":true}";
        QTest::newRow("by length")
            << "HTTP/1.1 200 OK\r\n" + json + "Content-Length: 30\r\n\r\n"
            << record << qint64(1024) << int(HttpAnswerParser::State::complete) << "read";
        // Chunks of 4 and 1a (26) bytes make up the 30 and split the key "path" in its middle, so
        // the chunk framing must not reach the reader.
        QTest::newRow("chunked") << "HTTP/1.1 200 OK\r\n" + json +
                                        "Transfer-Encoding: chunked\r\n\r\n"
                                 << QByteArray("4\r\n{\"pa\r\n1a\r\nth\":\"QUJD\",\"success\":true}"
                                               "\r\n0\r\n\r\n")
                                 << qint64(1024) << int(HttpAnswerParser::State::complete)
                                 << "read";
        // A "]" stands where the comma belongs, so the fault comes right after a complete
        // photograph, whose bytes must be dropped.
        QTest::newRow("malformed stops the reading")
            << "HTTP/1.1 200 OK\r\n" + json + "Content-Length: 30\r\n\r\n"
            << QByteArray("{\"path\":\"QUJD\"]\"success\":true}") << qint64(1024)
            << int(HttpAnswerParser::State::refused) << "not JSON";
        QTest::newRow("line breaks in the photograph stop the reading")
            << "HTTP/1.1 200 OK\r\n" + json + "Content-Length: 38\r\n\r\n"
            << QByteArray("{\"path\":\"QUJD\\r\\nQUJD\",\"success\":true}") << qint64(1024)
            << int(HttpAnswerParser::State::refused) << "not Base64";
        // Two chunks of 30 bytes pass the bound of 40. The first alone is a complete record and
        // spaces may follow it, so only the bound can end this reading.
        QTest::newRow("too large")
            << "HTTP/1.1 200 OK\r\n" + json + "Transfer-Encoding: chunked\r\n\r\n"
            << "1e\r\n" + record + "\r\n1e\r\n" + QByteArray(30, ' ') + "\r\n0\r\n\r\n"
            << qint64(40) << int(HttpAnswerParser::State::tooLarge) << "";
        // The body is the same plain record as above; the Content-Encoding header alone leads to
        // the refusal.
        QTest::newRow("compressed")
            << "HTTP/1.1 200 OK\r\n" + json + "Content-Encoding: gzip\r\nContent-Length: 30\r\n\r\n"
            << record << qint64(1024) << int(HttpAnswerParser::State::refused) << "not JSON";
        QTest::newRow("not JSON text")
            << QByteArray(
                   "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 30\r\n\r\n")
            << record << qint64(1024) << int(HttpAnswerParser::State::complete) << "not a record";
        // A failure's body is held, for the error map, and never reaches the reader.
        QTest::newRow("error status")
            << "HTTP/1.1 500 Oops\r\n" + json + "Content-Length: 30\r\n\r\n"
            << record << qint64(1024) << int(HttpAnswerParser::State::complete) << "held nothing";
    }

    void answersOnTheConnection() {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(qint64, maxBytes);
        QFETCH(int, state);
        QFETCH(QString, outcome);
        const QByteArray answer = head + body;
        // The whole answer at once, single bytes, and sevens, which cut across header lines and
        // chunk bounds. Each run needs a new stream, reader and parser, as all three keep state.
        for (const qsizetype piece : {answer.size(), qsizetype(1), qsizetype(7)}) {
            PhotoByteStream photo;
            CaptureAnswerReader reader(photo);
            HttpAnswerParser parser(maxBytes, &reader);
            // Feeding goes on after a refusal or at the bound, so the final state must not be
            // changed by the bytes that follow.
            for (qsizetype at = 0; at < answer.size(); at += piece)
                parser.feed(QByteArrayView(answer).sliced(at, std::min(piece, answer.size() - at)));
            QCOMPARE(int(parser.state()), state);
            // The body goes one way only: either the parser holds it or the reader has had it.
            QCOMPARE(parser.body().isEmpty(), parser.bodyWasRead());
            if (outcome.isEmpty())
                continue;
            if (outcome == "held nothing") {
                photo.close();
                QVERIFY(photo.take().isEmpty());
                continue;
            }
            // A refused answer has its reason in refusal(), whose words match the table. For a
            // complete one end() gives the verdict and throws if the body was no record.
            QString ended = QStringLiteral("read");
            try {
                if (parser.state() == HttpAnswerParser::State::refused)
                    ended = QString::fromStdString(reader.refusal());
                else
                    reader.end(parser);
            } catch (const nlohmann::json::parse_error&) {
                ended = QStringLiteral("not JSON");
            } catch (const JsonTypeError&) {
                ended = QStringLiteral("not a record");
            }
            QCOMPARE(ended, outcome);
            photo.close();
            // Each row that ends in "read" carries the photograph "QUJD", hence "ABC"; after every
            // other end the stream must be empty.
            QCOMPARE(photo.take(), ended == "read" ? QByteArray("ABC") : QByteArray());
        }
    }
};

QTEST_GUILESS_MAIN(TestCaptureAnswerReader)
#include "test_capture_answer_reader.moc"
