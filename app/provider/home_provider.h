#pragma once

#include "core/storage/unfinished_series_record.h"
#include "core/wrapper/api_obj_response.h"
#include "core/wrapper/img_check_response_wrapper.h"
#include "provider/change_notifier.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class NetworkRepository;

// State of the product lookup.
class HomeProvider : public ChangeNotifier {
    Q_OBJECT
public:
    HomeProvider(NetworkRepository& repository, UnfinishedSeriesRecord& unfinishedSeries);

    // The product waiting for |userId|. Nothing when the answer cannot be read; the reason
    // goes to the debug log.
    QCoro::Task<std::optional<ApiObjResponse<ImgCheckResponseWrapper>>>
    getImgCheckResponse(QString userId);
    // The series |userId| left unfinished that were not shown yet; shown from now on.
    QList<UnfinishedSeries> takeUnfinishedSeries(const QString& userId);

private:
    NetworkRepository& m_repository;
    UnfinishedSeriesRecord& m_unfinishedSeries;
};
