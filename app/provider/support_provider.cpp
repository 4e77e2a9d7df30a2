/*
 * Passes a support report on to the repository. Description and title are both QString, so
 * swapping them would still compile.
 */
#include "provider/support_provider.h"

#include "core/data/repositories/network_repository.h"

SupportProvider::SupportProvider(NetworkRepository& repository) : m_repository(repository) {}

QCoro::Task<SupportResponseWrapper>
SupportProvider::supportProvider(QString description, QString title, HttpBodyProgress onBodySent) {
    co_return co_await m_repository.sendHelpAndSupportApi(description, title,
                                                          std::move(onBodySent));
}
