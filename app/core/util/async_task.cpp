#include "core/util/async_task.h"

#include "core/util/error_hooks.h"

#include <QCoroFuture>
#include <QPromise>
#include <QTimer>

#include <memory>

namespace {

QCoro::Task<> runReportingErrors(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        ErrorHooks::reportUncaughtError(ErrorHooks::describe(std::current_exception()));
    }
}

} // namespace

void startTask(QCoro::Task<> task) {
    runReportingErrors(std::move(task));
}

QCoro::Task<> waitFor(std::chrono::milliseconds duration) {
    // A future rather than the timer's signal: awaiting a signal that carries Qt's private
    // tag binds a reference to the null pointer Qt passes for it.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QTimer::singleShot(duration, [promise] { promise->finish(); });
    QFuture<void> elapsed = promise->future();
    co_await elapsed;
}
