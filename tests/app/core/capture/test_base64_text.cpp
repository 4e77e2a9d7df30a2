/*
 * Checks the decoding of padded standard Base64 in two forms: Base64Text::decode takes a whole
 * text, Base64Decoder one that comes in pieces. The round trips start from Qt's toBase64, so the
 * expected bytes do not rest on the code under test. A table of malformed texts then holds decode
 * to refusing, not skipping, what does not belong.
 */
#include "core/capture/base64_decoder.h"
#include "core/capture/base64_text.h"

#include <QTest>

class TestBase64Text : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every byte value, and every length around the group size, so that each padding form
    // and each table entry is crossed.
    void decodesWhatTheEncoderWrites() {
        QByteArray everyByte;
        for (int value = 0; value < 256; ++value)
            everyByte.append(static_cast<char>(value));
        for (int length = 0; length <= 10; ++length) {
            // Each length takes other bytes, so length 10 covers the values 70 to 79. Length 0
            // must decode to an empty array, not to a refusal.
            const QByteArray bytes = everyByte.mid(length * 7, length);
            QCOMPARE(Base64Text::decode(bytes.toBase64()).value_or("not decoded"), bytes);
        }
        // 256 bytes leave one over after groups of three and end in "=="; two more in front make
        // 258, without padding, and move every value to another place in its group.
        for (const QByteArray& bytes : {everyByte, QByteArray(everyByte).prepend("xy")})
            QCOMPARE(Base64Text::decode(bytes.toBase64()).value_or("not decoded"), bytes);
    }

    // Text that arrives in pieces decodes as the whole does, wherever the pieces end, and a
    // bad character is refused in whichever piece it comes.
    void decodesInPiecesOfAnySize() {
        QByteArray everyByte;
        for (int value = 0; value < 256; ++value)
            everyByte.append(static_cast<char>(value));
        for (const QByteArray& bytes : {everyByte, everyByte.left(254), everyByte.left(253)}) {
            const QByteArray text = bytes.toBase64();
            QByteArray broken = text;
            // Index 101 is the second character of the 26th group, with good text after it. The
            // result of append is therefore not checked below: the decoder must still be invalid
            // once the good pieces have followed.
            broken[101] = '!';
            for (qsizetype piece = 1; piece <= 9; ++piece) {
                Base64Decoder decoder;
                Base64Decoder brokenDecoder;
                QByteArray decoded;
                QByteArray brokenDecoded;
                for (qsizetype at = 0; at < text.size(); at += piece) {
                    QVERIFY(decoder.append(text.mid(at, piece), decoded));
                    brokenDecoder.append(broken.mid(at, piece), brokenDecoded);
                }
                QVERIFY(decoder.isComplete());
                QCOMPARE(decoded, bytes);
                QVERIFY(!brokenDecoder.isValid());
            }
        }
    }

    void refusesWhatIsNotPaddedStandardBase64_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("length not a multiple of four") << QByteArray("QUJDRA");
        QTest::newRow("a stray last character") << QByteArray("QUJDQ");
        QTest::newRow("padding only") << QByteArray("====");
        QTest::newRow("three padding characters") << QByteArray("QQ==").replace(1, 1, "=");
        QTest::newRow("padding inside") << QByteArray("QQ==QUJD");
        QTest::newRow("padding in the middle of the last group") << QByteArray("QUJDQ=Q=");
        QTest::newRow("URL alphabet") << QByteArray("-_-_");
        QTest::newRow("a line break") << QByteArray("QUJD\r\nQUJD");
        QTest::newRow("a space") << QByteArray("QUJ QUJD");
        QTest::newRow("a byte beyond ASCII") << QByteArray("QUJ\xC3QUJD");
        // The length is given because a QByteArray made from a plain C string would end at the
        // NUL.
        QTest::newRow("a NUL byte") << QByteArray("QUJ\0QUJD", 8);
        QTest::newRow("bad character before padding") << QByteArray("Q!==");
        QTest::newRow("bad character in the last whole group") << QByteArray("QUJDQU!D");
    }

    void refusesWhatIsNotPaddedStandardBase64() {
        QFETCH(QByteArray, text);
        QVERIFY(!Base64Text::decode(text));
    }
};

QTEST_GUILESS_MAIN(TestBase64Text)
#include "test_base64_text.moc"
