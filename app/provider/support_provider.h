#pragma once

#include "core/network/http_client.h"
#include "core/wrapper/support_response_wrapper.h"
#include "provider/change_notifier.h"

#include <QCoroTask>
#include <QString>

class NetworkRepository;

// State of the support request.
class SupportProvider : public ChangeNotifier {
    Q_OBJECT
public:
    explicit SupportProvider(NetworkRepository& repository);

    // Sends the report, |onBodySent| following it out. Throws JsonTypeError when the server's
    // answer is not a JSON object.
    QCoro::Task<SupportResponseWrapper> supportProvider(QString description, QString title,
                                                        HttpBodyProgress onBodySent = {});

private:
    NetworkRepository& m_repository;
};
