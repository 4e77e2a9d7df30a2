#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>

// Waits for a task in a nested event loop and hands back its result or rethrows its error.
// QCoro::waitFor alone never returns when the task throws.
template <typename T> T awaitTask(QCoro::Task<T> task) {
    std::exception_ptr error;
    auto guarded = [](QCoro::Task<T> inner,
                      std::exception_ptr& caught) -> QCoro::Task<std::optional<T>> {
        try {
            co_return co_await std::move(inner);
        } catch (...) {
            caught = std::current_exception();
        }
        co_return std::nullopt;
    };
    std::optional<T> result = QCoro::waitFor(guarded(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void awaitTask(QCoro::Task<> task) {
    std::exception_ptr error;
    auto guarded = [](QCoro::Task<> inner, std::exception_ptr& caught) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
            caught = std::current_exception();
        }
    };
    QCoro::waitFor(guarded(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
}
