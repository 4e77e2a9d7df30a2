/*
 * Holds JsonText::parse against nlohmann's parser on valid texts and against a table of malformed
 * ones. Valid rows are read by both and compared by sameValue(), which is stricter than the
 * library's equality; malformed rows must throw parse_error. A separate test builds an object of
 * 100,000 members to check order and repeated keys at a size where searching for each key would be
 * slow.
 */
#include "core/wrapper/json_text.h"

#include <QTest>

#include <cstring>

using Json = nlohmann::ordered_json;

namespace {

// Equal values of equal types, members in the same order; reals equal to the bit.
bool sameValue(const Json& a, const Json& b) {
    // The type also tells signed, unsigned and real numbers apart, which == does not: there 1 and
    // 1.0 are equal.
    if (a.type() != b.type())
        return false;
    if (a.is_object() || a.is_array()) {
        if (a.size() != b.size())
            return false;
        // Walks both in step, so the order of members counts. The equal sizes checked above keep
        // |right| from running past its end.
        for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right)
            if ((a.is_object() && left.key() != right.key()) || !sameValue(*left, *right))
                return false;
        return true;
    }
    if (a.is_number_float()) {
        const double left = a.get<double>();
        const double right = b.get<double>();
        // Comparing bytes separates 0.0 from -0.0, which == treats as equal, and shows a
        // difference in the last bit.
        return std::memcmp(&left, &right, sizeof left) == 0;
    }
    return a == b;
}

// A string long enough to be scanned in blocks, with |inside| past the first blocks.
QByteArray longString(const QByteArray& inside) {
    // With the quotes the result is |inside| plus 2002 bytes, and plain letters on both sides
    // force the scan to stop in mid-string and go on.
    return '"' + QByteArray(1000, 'A') + inside + QByteArray(1000, 'B') + '"';
}

} // namespace

class TestJsonText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // nlohmann's character-at-a-time reader is the reference: the same value, of the same
    // types, in the same order.
    void readsWhatTheReferenceReads_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("a capture answer") << "{\"path\":\"" + QByteArray(300'000, 'Q') +
                                                 "\",\"success\":true,\"message\":\"ok\"}";
        // Holds the edges of the integer types: 18446744073709551615 is the largest unsigned
        // 64-bit value and one more becomes a real, as does one below -9223372036854775808.
        QTest::newRow("integers and reals")
            << QByteArray("[0,-0,5,-5,5.0,1e2,-1E-2,18446744073709551615,18446744073709551616,"
                          "-9223372036854775808,-9223372036854775809,0.30000000000000004,"
                          "1.7976931348623157e308,4.9e-324,123.456e-789]");
        // Zero times any power of ten is zero, so the exponent alone must not cause a refusal;
        // 1e400 in the other table is refused.
        QTest::newRow("an exponent beyond 308 that is still a double")
            << QByteArray("[0e400,0.0E+999]");
        QTest::newRow("escapes") << QByteArray(
            "[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\",\"\\u00e9\\ud83d\\ude00\\u0000\"]");
        QTest::newRow("raw UTF-8")
            << QByteArray("{\"k\xC3\xA9\":\"\xE2\x82\xAC\xF0\x9F\x98\x80\"}");
        // The result is {"a":[2,{"d":null}],"b":{"c":[]}}.
        QTest::newRow("a repeated key keeps its place, takes the last value")
            << QByteArray("{\"a\":1,\"b\":{\"c\":[]},\"a\":[2,{\"d\":null}]}");
        QTest::newRow("a long string between escapes") << longString("\\n\\u0041");
        QTest::newRow("whitespace and a byte order mark")
            << QByteArray("\xEF\xBB\xBF \t\r\n[ 1 ,\n\t{ } ] \r\n");
        QTest::newRow("a bare value") << QByteArray("\"text\"");
    }

    void readsWhatTheReferenceReads() {
        QFETCH(QByteArray, text);
        const Json expected = Json::parse(text.begin(), text.end());
        const Json read = JsonText::parse(text);
        // The message is cut to 200 characters because one row holds a string of 300,000.
        QVERIFY2(sameValue(read, expected), read.dump().substr(0, 200).c_str());
    }

    // Members are gathered linearly, not through the object's own search: the value must still
    // be the reference's, order and repeated keys included. The second row takes the
    // character-at-a-time way.
    void readsAnObjectOfManyMembers_data() {
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("block reader") << QByteArray();
        QTest::newRow("character reader") << QByteArray(",\"big\":0e400");
    }

    void readsAnObjectOfManyMembers() {
        QFETCH(QByteArray, tail);
        constexpr int kMembers = 100'000;
        QByteArray text = "{";
        for (int i = 0; i < kMembers; ++i)
            text += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ',';
        // Every generated member ends in a comma, so this one closes the list. It repeats "k7",
        // whose value 7 must become "last" while the member stays at index 7.
        text += "\"k7\":\"last\"" + tail + '}';
        const Json read = JsonText::parse(text);
        // The repeated key adds no member: 100,000 without a tail, 100,001 with "big".
        QCOMPARE(read.size(), std::size_t(kMembers) + (tail.isEmpty() ? 0 : 1));
        auto member = read.begin();
        // Follows an iterator instead of looking up each key, since ordered_json searches linearly
        // and 100,000 lookups would take quadratic time.
        for (int i = 0; i < kMembers; ++i, ++member) {
            QCOMPARE(QByteArray::fromStdString(member.key()), "k" + QByteArray::number(i));
            if (i != 7)
                QCOMPARE(member->get<int>(), i);
        }
        QVERIFY(read.at("k7") == "last");
    }

    void refusesMalformedText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("trailing comma") << QByteArray("[1,]");
        QTest::newRow("two values") << QByteArray("[1] [2]");
        QTest::newRow("a comment") << QByteArray("[1] // one");
        QTest::newRow("a leading zero") << QByteArray("01");
        QTest::newRow("a number beyond a double") << QByteArray("[1e400]");
        // The exponent 308 is not too large in itself; the 17 digits before it bring the value to
        // about 1.8e324, above the largest double of about 1.8e308.
        QTest::newRow("a long number beyond a double") << QByteArray("[17976931348623157e308]");
        QTest::newRow("an unknown escape") << QByteArray("[\"\\x41\"]");
        QTest::newRow("a lone high surrogate") << QByteArray("[\"\\ud800\"]");
        QTest::newRow("a lone low surrogate") << QByteArray("[\"\\udc00\"]");
        QTest::newRow("a raw tab in a string") << QByteArray("[\"a\tb\"]");
        QTest::newRow("a raw control character in a long string") << longString("\x1F");
        // The literal is split because a hex escape takes every hex digit that follows, and the 2
        // would become part of it.
        QTest::newRow("a raw control character between tokens") << QByteArray("[1,\x1A"
                                                                              "2]");
        // The length is given because the literal contains a NUL; without it the array would end
        // after "[1]" and be valid.
        QTest::newRow("a NUL byte after the value") << QByteArray("[1]\0[", 5);
        QTest::newRow("a NUL byte in a long string") << longString(QByteArray(1, '\0'));
        // 0xC0 0xAF spells "/" in two bytes where UTF-8 allows only the one-byte form.
        QTest::newRow("an overlong encoding") << QByteArray("[\"\xC0\xAF\"]");
        // These bytes would decode to U+D800, which is reserved for UTF-16 surrogates.
        QTest::newRow("an encoded surrogate") << QByteArray("[\"\xED\xA0\x80\"]");
        // 0xE2 announces three bytes, but the closing quote comes after two.
        QTest::newRow("a cut-off sequence in a key") << QByteArray("{\"\xE2\x82\":1}");
        // Would decode to U+110000, one past the last code point.
        QTest::newRow("beyond U+10FFFF") << QByteArray("[\"\xF4\x90\x80\x80\"]");
        // The arrays use up the whole limit, so the object inside them is the level too many.
        QTest::newRow("objects nested past the limit")
            << QByteArray(JsonText::kMaxDepth, '[').append("{\"a\":1}") +
                   QByteArray(JsonText::kMaxDepth, ']');
    }

    void refusesMalformedText() {
        QFETCH(QByteArray, text);
        // Every row must end in this one exception type, the numbers beyond a double included;
        // another type would fail the check.
        QVERIFY_THROWS_EXCEPTION(nlohmann::json::parse_error, JsonText::parse(text));
    }
};

QTEST_APPLESS_MAIN(TestJsonText)
#include "test_json_text.moc"
