/*
 * Sends the cloud core's start-up request and its fatal-error report as JSON arguments over one
 * plugin channel, through invokeMethod. Both coroutines wait for the plugin's reply and differ in
 * what a failed one leads to: start-up throws CloudCoreError, a report falls back to the console.
 */
#include "core/runtime/cloud_core.h"

#include "core/runtime/method_call.h"
#include "core/util/logger_util.h"

namespace {
const QString kChannel = QStringLiteral("tavrel/cloud_core");
}

QCoro::Task<> CloudCore::initializeApp(const Configuration::Cloud& options,
                                       const QString& reportsDir) {
    const nlohmann::json args{{"options",
                               {{"apiKey", options.apiKey.toStdString()},
                                {"appId", options.appId.toStdString()},
                                {"messagingSenderId", options.messagingSenderId.toStdString()},
                                {"projectId", options.projectId.toStdString()},
                                {"authDomain", options.authDomain.toStdString()},
                                {"storageBucket", options.storageBucket.toStdString()},
                                {"measurementId", options.measurementId.toStdString()}}},
                              {"reportsDir", reportsDir.toStdString()}};
    // invokeMethod answers with a failed reply when there is no messenger or the run has ended, so
    // these cases also end in the CloudCoreError below.
    const auto reply = co_await invokeMethod(kChannel, QStringLiteral("initializeApp"), args);
    if (!reply.ok)
        throw CloudCoreError("the cloud core could not be initialized: " + reply.errorMessage);
}

QCoro::Task<> CloudCore::recordFatalError(const QString& description) {
    // The lines that led here must be in the log file should the process not survive it.
    LoggerUtil::flush();
    const nlohmann::json args{
        {"fatal", true}, {"reason", description.toStdString()}, {"stack", ""}};
    // The description is a reference that is read again after this wait, so the caller's string
    // must live until the task is done.
    const auto reply = co_await invokeMethod(kChannel, QStringLiteral("recordError"), args);
    // Without the plugin the report still reaches the console.
    if (!reply.ok)
        LoggerUtil::printException(description);
}
