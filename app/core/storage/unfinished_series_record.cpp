#include "core/storage/unfinished_series_record.h"

#include "core/storage/disk_full.h"
#include "core/storage/regular_file.h"
#include "core/storage/storage_links.h"
#include "core/util/logger_util.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

#include <optional>

namespace {

const QString kSeries = QStringLiteral("series");
const QString kLager = QStringLiteral("lager");
const QString kUser = QStringLiteral("user");
const QString kStored = QStringLiteral("stored");
const QString kTotal = QStringLiteral("total");
const QString kTime = QStringLiteral("time");
const QString kSeen = QStringLiteral("seen");

// Lager numbers and user ids come from the services: a reason names none of them.
QList<UnfinishedSeries> ignored(const char* reason) {
    LoggerUtil::logs(QStringLiteral("unfinished series record ignored: ") +
                     QString::fromLatin1(reason));
    return {};
}

std::optional<int> wholeNumber(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != static_cast<int>(number))
        return std::nullopt;
    return static_cast<int>(number);
}

std::optional<UnfinishedSeries> seriesFrom(const QJsonValue& value) {
    const QJsonObject entry = value.toObject();
    if (!value.isObject() || entry.size() != 6)
        return std::nullopt;
    const QJsonValue lager = entry.value(kLager);
    const QJsonValue user = entry.value(kUser);
    const std::optional<int> stored = wholeNumber(entry.value(kStored));
    const std::optional<int> total = wholeNumber(entry.value(kTotal));
    const QJsonValue seen = entry.value(kSeen);
    const QDateTime time = QDateTime::fromString(entry.value(kTime).toString(), Qt::ISODate);
    if (!lager.isString() || lager.toString().isEmpty() || !user.isString() ||
        user.toString().isEmpty() || !stored || !total || *stored < 1 || *stored >= *total ||
        !seen.isBool() || !entry.value(kTime).isString() || !time.isValid())
        return std::nullopt;
    return UnfinishedSeries{lager.toString(), user.toString(), *stored,
                            *total,           time.toUTC(),    seen.toBool()};
}

QJsonObject toJson(const UnfinishedSeries& series) {
    return {{kLager, series.lagerNumber},
            {kUser, series.userId},
            {kStored, series.stored},
            {kTotal, series.total},
            {kTime, series.time.toUTC().toString(Qt::ISODate)},
            {kSeen, series.seen}};
}

} // namespace

UnfinishedSeriesRecord::UnfinishedSeriesRecord(QString filePath)
    : m_filePath(std::move(filePath)) {}

QList<UnfinishedSeries> UnfinishedSeriesRecord::read() const {
    if (!QFileInfo::exists(m_filePath) && !QFileInfo(m_filePath).isSymLink())
        return {};
    RegularFile file(m_filePath, RegularFile::Links::refuse);
    if (!file.open(QIODevice::ReadOnly))
        return ignored("cannot be opened");
    if (file.size() > kMaxFileSize)
        return ignored("too large");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.read(kMaxFileSize + 1), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return ignored("not a JSON object");
    const QJsonObject top = document.object();
    if (top.size() != 1 || !top.value(kSeries).isArray())
        return ignored("no list of series");
    QList<UnfinishedSeries> all;
    QSet<QString> lagerNumbers;
    for (const QJsonValue& value : top.value(kSeries).toArray()) {
        std::optional<UnfinishedSeries> series = seriesFrom(value);
        if (!series)
            return ignored("a series is not as written");
        if (lagerNumbers.contains(series->lagerNumber))
            return ignored("a Lager number twice");
        lagerNumbers.insert(series->lagerNumber);
        all.append(std::move(*series));
    }
    return all;
}

bool UnfinishedSeriesRecord::keep(UnfinishedSeries series) {
    QList<UnfinishedSeries> all = read();
    all.removeIf([&series](const UnfinishedSeries& earlier) {
        return earlier.lagerNumber == series.lagerNumber;
    });
    series.seen = false;
    all.append(std::move(series));
    return write(all);
}

bool UnfinishedSeriesRecord::remove(const QString& lagerNumber) {
    QList<UnfinishedSeries> all = read();
    if (all.removeIf([&lagerNumber](const UnfinishedSeries& series) {
            return series.lagerNumber == lagerNumber;
        }) == 0)
        return true;
    return write(all);
}

QList<UnfinishedSeries> UnfinishedSeriesRecord::takeUnseen(const QString& userId) {
    QList<UnfinishedSeries> all = read();
    QList<UnfinishedSeries> unseen;
    for (UnfinishedSeries& series : all) {
        if (series.userId != userId || series.seen)
            continue;
        unseen.append(series);
        series.seen = true;
    }
    if (!unseen.isEmpty())
        write(all);
    return unseen;
}

bool UnfinishedSeriesRecord::write(const QList<UnfinishedSeries>& all) const {
    // A link swapped in for the file would have the save replace its target.
    if (StorageLinks::refused(m_filePath))
        return false;
    if (all.isEmpty())
        return !QFile::exists(m_filePath) || QFile::remove(m_filePath);
    QJsonArray series;
    for (const UnfinishedSeries& one : all)
        series.append(toJson(one));
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    const QByteArray content = QJsonDocument(QJsonObject{{kSeries, series}}).toJson();
    QSaveFile file(m_filePath);
    // Flushed before the commit, which alone would put a file short of its bytes (a full disk)
    // in the record's place.
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush() &&
        file.commit())
        return true;
    LoggerUtil::logs(QStringLiteral("unfinished series record: cannot be written") +
                     QString::fromStdString(DiskFull::causeOf(m_filePath)));
    return false;
}
