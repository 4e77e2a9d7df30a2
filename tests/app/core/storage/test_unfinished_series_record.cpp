/*
 * Checks how unfinished series survive in a small JSON file: what is kept, handed out once per
 * user, replaced and removed, and which contents are refused. The tests go through one record
 * object on a path in a temporary directory, and some open a second record on the same path to
 * prove that the data reached the disk. The remaining tests write the file by hand, to pin its
 * exact format or to plant a bad one, and then look at what the record returns and prints.
 */
#include "core/storage/unfinished_series_record.h"
#include "core_test_support.h"
#include "stdout_capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Given in UTC and in whole seconds, so it equals the time text in kFields after parsing; a local
// time or added milliseconds would break the comparison.
const QDateTime kTime(QDate(2027, 1, 4), QTime(14, 5, 30), Qt::UTC);

// The last member, false, matches "seen":false in kFields, so a series built here can be compared
// with one read from the hand-written file.
UnfinishedSeries series(const QString& lager, const QString& user, int stored, int total) {
    return {lager, user, stored, total, kTime, false};
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Wraps the fields as the one object of the list. Anything appended to the fields, such as a comma
// and another key, therefore lands inside that object and not beside "series".
QByteArray entry(const QByteArray& fields) {
    return R"({"series":[{)" + fields + "}]}";
}

const QByteArray kFields =
    R"("lager":"L-4711","user":"17","stored":2,"total":4,"time":"2027-01-04T14:05:30Z","seen":false)";

} // namespace

class TestUnfinishedSeriesRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. The directory is shared by
    // them, so the file left by the previous run has to go before a new record starts.
    void init() {
        QFile::remove(path());
        m_record = std::make_unique<UnfinishedSeriesRecord>(path());
    }

    void missingFileHoldsNothingAndSaysNothing() {
        // The capture has to begin before read(), or a line printed by it would be missed.
        StdoutCapture output;
        QVERIFY(m_record->read().isEmpty());
        QCOMPARE(output.text(), QByteArray());
    }

    // A series stays until its Lager number completes; a new attempt at the same Lager number
    // replaces the earlier one and is shown again.
    void seriesAreKeptPerLagerNumberUntilComplete() {
        QVERIFY(m_record->keep(series("L-1", "17", 2, 4)));
        QVERIFY(m_record->keep(series("L-2", "17", 1, 4)));
        QVERIFY(m_record->keep(series("L-3", "23", 3, 4)));
        // Read through a second record, so the series must come from the file and not from the
        // memory of m_record. The order is the order of keeping.
        QCOMPARE(UnfinishedSeriesRecord(path()).read(),
                 (QList{series("L-1", "17", 2, 4), series("L-2", "17", 1, 4),
                        series("L-3", "23", 3, 4)}));

        QCOMPARE(m_record->takeUnseen("17"),
                 (QList{series("L-1", "17", 2, 4), series("L-2", "17", 1, 4)}));
        // The first call marked both series of user 17 as seen, so the second returns nothing,
        // while user 23's series is untouched by it.
        QVERIFY(m_record->takeUnseen("17").isEmpty());
        QCOMPARE(m_record->takeUnseen("23"), QList{series("L-3", "23", 3, 4)});

        // L-1 goes from 2 of 4 back to 1 of 4. The new attempt is unseen again and moves to the
        // end of the list, which is why L-3 comes before L-1 further down.
        QVERIFY(m_record->keep(series("L-1", "17", 1, 4)));
        QCOMPARE(m_record->takeUnseen("17"), QList{series("L-1", "17", 1, 4)});

        QVERIFY(m_record->remove("L-2"));
        // Removing a number that is not in the record counts as success.
        QVERIFY(m_record->remove("L-unknown"));
        QStringList left;
        for (const UnfinishedSeries& one : m_record->read())
            left << one.lagerNumber;
        QCOMPARE(left, (QStringList{"L-3", "L-1"}));
        QVERIFY(m_record->remove("L-3"));
        QVERIFY(m_record->remove("L-1"));
        // With the last series gone the file itself is deleted; no empty list stays behind.
        QVERIFY(!QFile::exists(path()));
    }

    // Only a file exactly as written counts; anything else is ignored whole, with a line that
    // names no Lager number or user.
    void readIgnoresAnyOtherFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("series: L-4711");
        // The three bytes taken off are the closing "}]}", so every field is still complete and
        // just the JSON structure is broken.
        QTest::newRow("cut short") << entry(kFields).chopped(3);
        QTest::newRow("a list") << QByteArray("[" + entry(kFields) + "]");
        QTest::newRow("no list") << QByteArray(R"({"series":{}})");
        // The list is valid and empty here, so the extra key is the sole reason to refuse the
        // file.
        QTest::newRow("another key beside") << QByteArray(R"({"series":[],"more":1})");
        QTest::newRow("a series not an object") << QByteArray(R"({"series":["L-4711"]})");
        QTest::newRow("a field more") << entry(kFields + R"(,"note":"x")");
        QTest::newRow("a field missing") << entry(
            R"("lager":"L-4711","user":"17","stored":2,"total":4,"time":"2027-01-04T14:05:30Z")");
        QTest::newRow("empty Lager number")
            << entry(QByteArray(kFields).replace(R"("L-4711")", R"("")"));
        QTest::newRow("Lager number a number")
            << entry(QByteArray(kFields).replace(R"("L-4711")", "4711"));
        QTest::newRow("user a number") << entry(QByteArray(kFields).replace(R"("17")", "17"));
        QTest::newRow("stored as text")
            << entry(QByteArray(kFields).replace(R"("stored":2)", R"("stored":"2")"));
        QTest::newRow("stored a fraction")
            << entry(QByteArray(kFields).replace(R"("stored":2)", R"("stored":2.5)"));
        // With a total of 4, both 0 and 4 stored are refused: an unfinished series has at least
        // one picture stored and fewer than the total.
        QTest::newRow("none stored")
            << entry(QByteArray(kFields).replace(R"("stored":2)", R"("stored":0)"));
        QTest::newRow("all stored")
            << entry(QByteArray(kFields).replace(R"("stored":2)", R"("stored":4)"));
        QTest::newRow("time not a time")
            << entry(QByteArray(kFields).replace("2027-01-04T14:05:30Z", "gestern"));
        QTest::newRow("seen as text")
            << entry(QByteArray(kFields).replace(R"("seen":false)", R"("seen":"no")"));
        QTest::newRow("a Lager number twice")
            << QByteArray(R"({"series":[{)" + kFields + "},{" + kFields + "}]}");
        // The spaces go in after both opening braces, where JSON allows them. The content stays
        // valid, so nothing but its size can be the reason for refusal.
        QTest::newRow("too large") << entry(kFields).replace(
            "{", "{" + QByteArray(UnfinishedSeriesRecord::kMaxFileSize, ' '));
    }

    void readIgnoresAnyOtherFile() {
        QFETCH(QByteArray, content);
        writeFile(path(), content);
        StdoutCapture output;
        QVERIFY(m_record->read().isEmpty());
        // Taken after read(), so it holds what that one call printed: a single line with a fixed
        // beginning.
        const QByteArray log = output.text();
        QVERIFY2(log.startsWith("unfinished series record ignored: "), log.constData());
        QCOMPARE(log.count('\n'), 1);
        QVERIFY(!log.contains("L-4711"));
        // 17 is the user in kFields, and the rows that get as far as parsing the user must not
        // leak it into the log.
        QVERIFY(!log.contains("17"));
    }

    void readTakesTheFileAsWritten() {
        writeFile(path(), entry(kFields));
        QCOMPARE(m_record->read(), QList{series("L-4711", "17", 2, 4)});
    }

    // A new series written over a file that cannot be read starts the file afresh.
    void keepReplacesAFileThatCannotBeRead() {
        // The old content is lost on purpose: keep() succeeds and the file then holds just the new
        // series.
        writeFile(path(), "not JSON");
        QVERIFY(m_record->keep(series("L-1", "17", 1, 2)));
        QCOMPARE(UnfinishedSeriesRecord(path()).read(), QList{series("L-1", "17", 1, 2)});
    }

    // A link put in the file's place would have the program read, replace or remove its
    // target.
    void aLinkInItsPlaceIsNeitherReadNorWritten() {
        const QString target = m_dir.filePath("elsewhere.json");
        writeFile(target, entry(kFields));
        QVERIFY(QFile::link(target, path()));
        QVERIFY(m_record->read().isEmpty());
        QVERIFY(!m_record->keep(series("L-1", "17", 1, 2)));
        // The result is not checked; what counts is that the link and its target are both still
        // there afterwards.
        m_record->remove("L-4711");
        QVERIFY(QFileInfo(path()).isSymLink());
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compared byte for byte, so a rewrite of the target in another layout would show as well.
        QCOMPARE(file.readAll(), entry(kFields));
        // Removes the link, not its target.
        QFile::remove(path());
    }

private:
    QString path() const { return m_dir.filePath("unfinished_series.json"); }

    // Declared before m_record, so it is destroyed after it and the directory outlives the record
    // that works in it.
    QTemporaryDir m_dir;
    std::unique_ptr<UnfinishedSeriesRecord> m_record;
};

TAVREL_CORE_TEST_MAIN(TestUnfinishedSeriesRecord)
#include "test_unfinished_series_record.moc"
