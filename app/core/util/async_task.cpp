#include "core/util/async_task.h"

#include "core/util/error_hooks.h"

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
