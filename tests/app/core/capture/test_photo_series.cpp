/*
 * Plays scripted steps into a PhotoSeries and compares what comes out: the lines on standard
 * output, inProgress(), and the record of unfinished series. A row's steps are turned into calls
 * in their order, and the results are looked at once, after the last step. Each run keeps its
 * record in a temporary directory of its own, so nothing carries over from row to row. The second
 * test puts records in place first and checks which of them a completed series removes.
 */
#include "core/capture/photo_series.h"
#include "core_test_support.h"
#include "stdout_capture.h"

#include <QTemporaryDir>

namespace {

// The test also checks that this number is absent from the log, so it must be a text that no
// expected line contains.
const QString kLager = QStringLiteral("L-4711");
const QString kUser = QStringLiteral("17");

SingleFileUploadArgs photograph(int current, int total) {
    return {current, total, kLager, kUser};
}

} // namespace

class TestPhotoSeries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Steps: "shown N", "stored N", "left N" (the screen of photograph N is gone), "abandon".
    void seriesIsLoggedAndRecorded_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("inProgress");
        // The stored count the record must hold at the end; 0 means that no record may be left at
        // all.
        QTest::addColumn<int>("recorded");
        // Storing the last photograph completes the series, so "left 3" must not add a "series
        // left at 3 of 3" line.
        QTest::newRow("completed")
            << 3 << QStringList{"shown 1", "stored 1", "left 1",   "shown 2", "stored 2",
                                "left 2",  "shown 3",  "stored 3", "left 3"}
            << QStringList{"series started: 3 photographs", "series: photograph 1 of 3 stored",
                           "series: photograph 2 of 3 stored", "series: photograph 3 of 3 stored",
                           "series completed"}
            << false << 0;
        QTest::newRow("one photograph")
            << 1 << QStringList{"shown 1", "stored 1", "left 1"}
            << QStringList{"series started: 1 photographs", "series: photograph 1 of 1 stored",
                           "series completed"}
            << false << 0;
        // The second "shown 1" is a retake: it must not log another start. The series still runs
        // at the end, yet its record is already there with 1 stored.
        QTest::newRow("retaken, then taken on")
            << 4 << QStringList{"shown 1", "shown 1", "stored 1", "left 1", "shown 2"}
            << QStringList{"series started: 4 photographs", "series: photograph 1 of 4 stored"}
            << true << 1;
        // "left 1" and "left 2" follow a store and do not end the series. "left 3" comes with
        // photograph 3 not stored, so it ends the series at 2 of 4.
        QTest::newRow("left at 2 of 4")
            << 4 << QStringList{"shown 1",  "stored 1", "left 1", "shown 2",
                                "stored 2", "left 2",   "left 3"}
            << QStringList{"series started: 4 photographs", "series: photograph 1 of 4 stored",
                           "series: photograph 2 of 4 stored", "series left at 2 of 4"}
            << false << 2;
        // The leaving is logged, but with nothing stored there is nothing to record.
        QTest::newRow("left before anything was stored")
            << 4 << QStringList{"shown 1", "left 1"}
            << QStringList{"series started: 4 photographs", "series left at 0 of 4"} << false << 0;
        // The record holds 2 while the series is still in progress, so it does not depend on the
        // series being left or abandoned.
        QTest::newRow("photograph 3 shown, its upload not done")
            << 4 << QStringList{"shown 1",  "stored 1", "left 1", "shown 2",
                                "stored 2", "left 2",   "shown 3"}
            << QStringList{"series started: 4 photographs", "series: photograph 1 of 4 stored",
                           "series: photograph 2 of 4 stored"}
            << true << 2;
        // abandon() ends the series and logs it; the "left 2" that comes after finds none running
        // and must not log a second end.
        QTest::newRow("the program ends in the middle")
            << 2 << QStringList{"shown 1", "stored 1", "left 1", "abandon", "left 2"}
            << QStringList{"series started: 2 photographs", "series: photograph 1 of 2 stored",
                           "series left at 1 of 2"}
            << false << 1;
        // Without a "shown" no series has started, so leaving must neither log nor record.
        QTest::newRow("a screen left with nothing taken")
            << 2 << QStringList{"left 1"} << QStringList{} << false << 0;
    }

    void seriesIsLoggedAndRecorded() {
        QFETCH(int, total);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, lines);
        QFETCH(bool, inProgress);
        QFETCH(int, recorded);
        QTemporaryDir dir;
        PhotoSeries series(UnfinishedSeriesRecord(dir.filePath("unfinished_series.json")));
        StdoutCapture output;
        // "stored 2" splits into the call and the number 2. "abandon" has no second part: value(1)
        // then gives an empty string and the number 0, which abandon() does not use.
        for (const QString& step : std::as_const(steps)) {
            const QStringList parts = step.split(' ');
            const SingleFileUploadArgs args = photograph(parts.value(1).toInt(), total);
            if (parts[0] == "shown")
                series.photographShown(args);
            else if (parts[0] == "stored")
                series.photographStored(args);
            else if (parts[0] == "left")
                series.screenLeft(args);
            else
                series.abandon();
        }
        const QString log = QString::fromUtf8(output.text());
        // Dropping empty parts removes the piece after the last line feed, and makes an empty log
        // equal to an empty list.
        QCOMPARE(log.split('\n', Qt::SkipEmptyParts), lines);
        QVERIFY(!log.contains(kLager));
        QCOMPARE(series.inProgress(), inProgress);
        const QList<UnfinishedSeries> record = series.record().read();
        QCOMPARE(record.size(), recorded > 0 ? 1 : 0);
        if (recorded > 0) {
            QCOMPARE(record[0].lagerNumber, kLager);
            QCOMPARE(record[0].userId, kUser);
            QCOMPARE(record[0].stored, recorded);
            QCOMPARE(record[0].total, total);
            // Both times are in UTC; a minute's leeway either way allows for a slow run.
            QVERIFY(qAbs(record[0].time.secsTo(QDateTime::currentDateTimeUtc())) < 60);
            QVERIFY(!record[0].seen);
        }
    }

    // A redo of a Lager number that completes ends the record its earlier attempt left.
    void completedRedoEndsTheEarlierRecord() {
        QTemporaryDir dir;
        PhotoSeries series(UnfinishedSeriesRecord(dir.filePath("unfinished_series.json")));
        // The earlier attempt stopped at 2 of 3 for the same Lager number and user; the next
        // record belongs to another number and must survive.
        series.record().keep({kLager, kUser, 2, 2 + 1, QDateTime::currentDateTimeUtc(), true});
        series.record().keep({"L-other", kUser, 1, 2, QDateTime::currentDateTimeUtc(), false});
        // screenLeft() is not called here: storing photograph 3 of 3 must be enough to end the
        // record.
        for (int photo = 1; photo <= 3; ++photo) {
            series.photographShown(photograph(photo, 3));
            series.photographStored(photograph(photo, 3));
        }
        const QList<UnfinishedSeries> record = series.record().read();
        QCOMPARE(record.size(), 1);
        QCOMPARE(record[0].lagerNumber, QString("L-other"));
    }
};

TAVREL_CORE_TEST_MAIN(TestPhotoSeries)
#include "test_photo_series.moc"
