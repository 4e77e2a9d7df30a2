/*
 * Serves the product lookup and the list of unfinished series, turning a failed lookup into an
 * empty result where the camera provider lets errors through.
 */
#include "provider/home_provider.h"

#include "core/data/repositories/network_repository.h"
#include "core/util/logger_util.h"

HomeProvider::HomeProvider(NetworkRepository& repository, UnfinishedSeriesRecord& unfinishedSeries)
    : m_repository(repository), m_unfinishedSeries(unfinishedSeries) {}

QList<UnfinishedSeries> HomeProvider::takeUnfinishedSeries(const QString& userId) {
    return m_unfinishedSeries.takeUnseen(userId);
}

QCoro::Task<std::optional<ApiObjResponse<ImgCheckResponseWrapper>>>
HomeProvider::getImgCheckResponse(QString userId) {
    try {
        co_return co_await m_repository.imgCheckStatus(
            std::move(userId), [](const nlohmann::ordered_json& answer) {
                return ApiObjResponse<ImgCheckResponseWrapper>::fromJson(
                    answer, ImgCheckResponseWrapper::fromJson);
            });
    } catch (const std::exception& error) {
        // Network failures and unreadable answers both end here when they derive from
        // std::exception, so the caller cannot tell them apart by the result.
        LoggerUtil::printException(error);
    }
    co_return std::nullopt;
}
