#include "core/util/async_task.h"

#include "core/util/error_hooks.h"

#include <QCoroSignal>
#include <QTimer>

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
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await qCoro(&timer, &QTimer::timeout);
}
