#include "core/runtime/async_task.h"

#include "core/runtime/error_hooks.h"

#include <QTimer>

#include <utility>

namespace {

QCoro::Task<> runReportingErrors(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        ErrorHooks::reportUncaughtError(ErrorHooks::describe(std::current_exception()));
    }
}

// Resumes its coroutine once the duration is over, or at once when the context is destroyed,
// so that no coroutine stays suspended for good behind a screen that is gone. Its timer's
// signal carries Qt's private tag, which rules out awaiting the signal itself.
class Delay {
public:
    Delay(std::chrono::milliseconds duration, const QObject* context)
        : m_duration(duration), m_context(context) {
        m_timer.setSingleShot(true);
        // A coarse timer may end a wait up to a twentieth early: the splash's two seconds
        // would be 1.9.
        m_timer.setTimerType(Qt::PreciseTimer);
    }
    Delay(const Delay&) = delete;
    Delay& operator=(const Delay&) = delete;
    ~Delay() { QObject::disconnect(m_contextGone); }

    auto operator co_await() {
        // The awaiter only refers to the delay: the compiler copies awaiters.
        struct Awaiter {
            Delay& delay;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> awaiting) { delay.start(awaiting); }
            bool await_resume() const noexcept { return delay.m_elapsed; }
        };
        return Awaiter{*this};
    }

private:
    void start(std::coroutine_handle<> awaiting) {
        m_awaiting = awaiting;
        QObject::connect(&m_timer, &QTimer::timeout, [this] { resume(true); });
        if (m_context)
            m_contextGone =
                QObject::connect(m_context, &QObject::destroyed, [this] { resume(false); });
        m_timer.start(m_duration);
    }

    void resume(bool elapsed) {
        m_timer.stop();
        QObject::disconnect(m_contextGone);
        m_elapsed = elapsed;
        std::exchange(m_awaiting, nullptr).resume();
    }

    std::chrono::milliseconds m_duration;
    const QObject* m_context;
    QTimer m_timer;
    QMetaObject::Connection m_contextGone;
    std::coroutine_handle<> m_awaiting;
    bool m_elapsed = false;
};

} // namespace

void startTask(QCoro::Task<> task) {
    runReportingErrors(std::move(task));
}

QCoro::Task<bool> waitFor(std::chrono::milliseconds duration, const QObject* context) {
    Delay delay(duration, context);
    co_return co_await delay;
}
