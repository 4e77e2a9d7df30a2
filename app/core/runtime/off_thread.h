#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <type_traits>
#include <utility>
#include <variant>

namespace off_thread_detail {

template <typename T> using Outcome = std::variant<T, std::exception_ptr>;

template <typename T> QCoro::Task<T> awaitOutcome(QFuture<Outcome<T>> future) {
    Outcome<T> outcome = co_await future;
    if (auto* error = std::get_if<std::exception_ptr>(&outcome))
        std::rethrow_exception(*error);
    co_return std::move(std::get<T>(outcome));
}

} // namespace off_thread_detail

// Runs |work| on the global thread pool, so that the event loop stays free; what it throws is
// thrown again to the awaiting coroutine. Not a coroutine itself: the work's captures are made
// in a plain function, and the work must own what it reads (it may move it away).
template <typename Work> auto runOffThread(Work work) {
    using T = std::invoke_result_t<Work>;
    using Outcome = off_thread_detail::Outcome<T>;
    return off_thread_detail::awaitOutcome<T>(
        QtConcurrent::run([work = std::move(work)]() mutable -> Outcome {
            try {
                return work();
            } catch (...) {
                return std::current_exception();
            }
        }));
}
