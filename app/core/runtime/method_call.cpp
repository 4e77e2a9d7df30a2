/*
 * Turns a plugin call that answers through a callback into one a coroutine can await: the callback
 * fills a promise and the coroutine waits for its future. Without a messenger, or once the run has
 * ended, no call is made and the caller gets a "missing_plugin" failure to handle like another
 * failed reply.
 */
#include "core/runtime/method_call.h"

#include "core/runtime/engine_binding.h"
#include "core/runtime/run_end.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <memory>

QCoro::Task<tavrel::MethodReply> invokeMethod(const QString& channel, const QString& method,
                                              const nlohmann::json& args) {
    if (!EngineBinding::messenger())
        co_return tavrel::MethodReply::failure("missing_plugin", "no engine messenger");
    // The engine and its messenger go with the window once the run has ended.
    if (RunEnd::hasEnded())
        co_return tavrel::MethodReply::failure("missing_plugin", "the run has ended");
    // A QPromise can be moved but not copied. Sharing it lets the callback be copied and keeps the
    // promise alive for as long as the callback is held.
    auto promise = std::make_shared<QPromise<tavrel::MethodReply>>();
    promise->start();
    QFuture<tavrel::MethodReply> future = promise->future();
    const tavrel::MethodChannel methodChannel(EngineBinding::messenger(), channel.toStdString());
    methodChannel.invokeMethod(method.toStdString(), args,
                               [promise](const tavrel::MethodReply& reply) {
                                   promise->addResult(reply);
                                   promise->finish();
                               });
    co_return co_await future;
}
