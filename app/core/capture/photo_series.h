#pragma once

#include "core/storage/unfinished_series_record.h"
#include "core/wrapper/single_file_upload_args.h"

// The series of photographs being taken, from its first photograph shown to its last upload.
// It writes the log lines that let IT see half sets (never the Lager number, a service's value)
// and keeps the record of a series that is not complete.
class PhotoSeries {
public:
    explicit PhotoSeries(UnfinishedSeriesRecord record);

    UnfinishedSeriesRecord& record() { return m_record; }
    // Between the first photograph shown and the last one stored.
    bool inProgress() const { return m_inProgress; }
    int stored() const { return m_stored; }

    // A photograph of |args| was captured and is shown.
    void photographShown(const SingleFileUploadArgs& args);
    // The gateway holds the photograph of |args|.
    void photographStored(const SingleFileUploadArgs& args);
    // The screen of |args| is gone; unless its photograph was stored the series ends there.
    void screenLeft(const SingleFileUploadArgs& args);
    // The program ends in the middle of the series.
    void abandon();

private:
    UnfinishedSeriesRecord m_record;
    bool m_inProgress = false;
    int m_stored = 0;
    int m_total = 0;
};
