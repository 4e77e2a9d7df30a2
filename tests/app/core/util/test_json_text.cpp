/*
 * Checks how JsonText::parse reads texts of at least kLargeTextBytes. Every row passes through
 * largeAnswer(), which puts a JSON fragment beside a long filler string, so that even a tiny
 * fragment is read as part of a large text. Rows that must be accepted are compared with
 * nlohmann's own parser, by serialized text and by kinds; rows that must be refused have to throw
 * parse_error.
 */
#include "core/util/json_text.h"

#include <QTest>

#include <string>

namespace {

using Json = nlohmann::ordered_json;

// |value| in an answer large enough for the SIMD reader: beside a photograph-like text.
QByteArray largeAnswer(const std::string& value) {
    // The filler alone has the threshold length, so the finished text passes it whatever |value|
    // holds. |value| goes in unquoted and unchecked, which lets rows pass broken JSON.
    const std::string filler(JsonText::kLargeTextBytes, 'A');
    return QByteArray::fromStdString("{\"path\":\"" + filler + "\",\"value\":" + value + "}");
}

// The kind of every value, depth first: signed and unsigned integers differ here.
std::string kindsOf(const Json& json) {
    // type_name() says "number" for integers and reals alike, hence the suffix below: [1,-2] gives
    // "array number(unsigned) number".
    std::string kinds = json.type_name();
    if (json.is_number_unsigned())
        kinds += "(unsigned)";
    if (json.is_structured())
        for (const auto& item : json)
            kinds += " " + kindsOf(item);
    return kinds;
}

std::string nestedArrays(int depth) {
    // A depth of 3 gives "[[[]]]".
    return std::string(depth, '[') + std::string(depth, ']');
}

} // namespace

class TestJsonText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A large answer reads as the same value, of the same kinds, as the small-answer reader
    // makes of it.
    void largeAnswersReadAsSmallOnes_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("numbers") << QByteArray("[1, -2, 3.5, 0.1e2, 18446744073709551615, "
                                               "9223372036854775807, -9223372036854775808, 0]");
        QTest::newRow("objects in order")
            << QByteArray("{\"b\":1,\"a\":{\"c\":[true,false,null]},\"e\":{}}");
        QTest::newRow("escapes") << QByteArray("\"q\\\"b\\\\s\\/ \\u00e9 \\ud83d\\ude00 \\n\\t\"");
        QTest::newRow("a repeated key") << QByteArray("{\"k\":1,\"j\":2,\"k\":3}");
        // The outer object is the first level.
        QTest::newRow("nested to the limit")
            << QByteArray::fromStdString(nestedArrays(JsonText::kMaxDepth - 1));
    }

    void largeAnswersReadAsSmallOnes() {
        QFETCH(QByteArray, value);
        const QByteArray text = largeAnswer(value.toStdString());
        const Json expected = Json::parse(text.begin(), text.end());
        const Json read = JsonText::parse(text);
        QCOMPARE(read.dump(), expected.dump());
        // dump() prints a signed 1 and an unsigned 1 alike, so equal texts alone would not prove
        // equal kinds.
        QCOMPARE(kindsOf(read), kindsOf(expected));
    }

    void malformedLargeAnswersAreRefused_data() {
        QTest::addColumn<QByteArray>("text");
        // With the enclosing object this makes kMaxDepth + 1 levels, one more than the accepted
        // row above.
        QTest::newRow("nested past the limit") << largeAnswer(nestedArrays(JsonText::kMaxDepth));
        QTest::newRow("nested 80,000 deep") << largeAnswer(nestedArrays(80'000));
        QTest::newRow("a trailing comma") << largeAnswer("[1,]");
        QTest::newRow("text after the value") << largeAnswer("1") + "x";
        QTest::newRow("two values") << largeAnswer("1") + "{}";
        // Drops only the closing brace of the outer object.
        QTest::newRow("cut short") << largeAnswer("1").chopped(1);
        // 0xC3 opens a two-byte sequence, but 0x28 is no continuation byte.
        QTest::newRow("invalid UTF-8") << largeAnswer("\"\xC3\x28\"");
        QTest::newRow("a raw control character") << largeAnswer("\"a\tb\"");
        QTest::newRow("single quotes") << largeAnswer("'a'");
        QTest::newRow("a leading zero") << largeAnswer("01");
        QTest::newRow("NaN") << largeAnswer("NaN");
    }

    void malformedLargeAnswersAreRefused() {
        QFETCH(QByteArray, text);
        // Guards the rows themselves: a shorter text would not test the reading of large ones.
        QVERIFY(text.size() >= JsonText::kLargeTextBytes);
        QVERIFY_THROWS_EXCEPTION(nlohmann::json::parse_error, JsonText::parse(text));
    }
};

QTEST_GUILESS_MAIN(TestJsonText)
#include "test_json_text.moc"
