#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// A series of photographs left before its last upload: its Lager number, whose it was, how many
// of its photographs the gateway holds and when the last of them was stored.
struct UnfinishedSeries {
    QString lagerNumber;
    QString userId;
    int stored = 0;
    int total = 0;
    QDateTime time;
    // Shown on that user's Home since it was left.
    bool seen = false;

    bool operator==(const UnfinishedSeries&) const = default;
};

// The storage folder's file of unfinished series, one per Lager number. Every change is written
// whole through a temporary file, so a kill leaves the file as it was before or after; a file not
// exactly as this class writes it is ignored with a log line, and a symbolic link in its place is
// neither read nor written through.
class UnfinishedSeriesRecord {
public:
    static constexpr qint64 kMaxFileSize = 256 * 1024;

    explicit UnfinishedSeriesRecord(QString filePath);

    const QString& filePath() const { return m_filePath; }
    QList<UnfinishedSeries> read() const;
    // |series| in place of any earlier one of its Lager number, not seen yet.
    bool keep(UnfinishedSeries series);
    // The series of |lagerNumber| is complete.
    bool remove(const QString& lagerNumber);
    // The series of |userId| not shown yet, marked as shown from now on.
    QList<UnfinishedSeries> takeUnseen(const QString& userId);

private:
    bool write(const QList<UnfinishedSeries>& all) const;

    QString m_filePath;
};
