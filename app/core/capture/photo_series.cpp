#include "core/capture/photo_series.h"

#include "core/util/logger_util.h"

PhotoSeries::PhotoSeries(UnfinishedSeriesRecord record) : m_record(std::move(record)) {}

void PhotoSeries::photographShown(const SingleFileUploadArgs& args) {
    if (m_inProgress)
        return;
    m_inProgress = true;
    m_stored = args.currentFileCount - 1;
    m_total = args.totalFileCount;
    if (m_stored == 0)
        LoggerUtil::logs(QStringLiteral("series started: %1 photographs").arg(m_total));
}

void PhotoSeries::photographStored(const SingleFileUploadArgs& args) {
    m_inProgress = true;
    m_stored = args.currentFileCount;
    m_total = args.totalFileCount;
    LoggerUtil::logs(
        QStringLiteral("series: photograph %1 of %2 stored").arg(m_stored).arg(m_total));
    if (m_stored < m_total) {
        m_record.keep({args.lagerNumber, args.userId, m_stored, m_total,
                       QDateTime::currentDateTimeUtc(), false});
        return;
    }
    m_inProgress = false;
    m_record.remove(args.lagerNumber);
    LoggerUtil::logs(QStringLiteral("series completed"));
}

void PhotoSeries::screenLeft(const SingleFileUploadArgs& args) {
    // The screen of a stored photograph makes way for the next one.
    if (m_stored < args.currentFileCount)
        abandon();
}

void PhotoSeries::abandon() {
    if (!m_inProgress)
        return;
    m_inProgress = false;
    LoggerUtil::logs(QStringLiteral("series left at %1 of %2").arg(m_stored).arg(m_total));
}
