/*
 * Asks the repository for the product check and reads the answer as an envelope. A failed request
 * and an unreadable answer end alike: the exception is logged and the caller gets an empty
 * optional.
 */
#include "provider/home_provider.h"

#include "core/data/repositories/network_repository.h"
#include "core/util/logger_util.h"

HomeProvider::HomeProvider(NetworkRepository& repository) : m_repository(repository) {}

QCoro::Task<std::optional<ApiObjResponse<ImgCheckResponseWrapper>>>
HomeProvider::getImgCheckResponse(QString userId) {
    try {
        const auto answer = co_await m_repository.imgCheckStatus(userId);
        co_return ApiObjResponse<ImgCheckResponseWrapper>::fromJson(
            answer, ImgCheckResponseWrapper::fromJson);
    } catch (const std::exception& error) {
        LoggerUtil::printException(error);
    }
    co_return std::nullopt;
}
