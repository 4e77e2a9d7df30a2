#pragma once

#include <QString>

#include <exception>
#include <functional>

// The two places where errors nobody handled end up: errors escaping a component's
// callback (framework errors) and errors escaping a coroutine or the event loop
// (uncaught errors). Both keep the program running.
class ErrorHooks {
public:
    using Handler = std::function<void(const QString& description)>;

    static void setFrameworkErrorHandler(Handler handler);
    static void setUncaughtErrorHandler(Handler handler);
    static void reportFrameworkError(const std::exception_ptr& error);
    static void reportUncaughtError(const QString& description);

    // Runs a component callback; what it throws goes to the framework error handler.
    template <typename Callback> static void guard(Callback&& callback) {
        try {
            std::forward<Callback>(callback)();
        } catch (...) {
            reportFrameworkError(std::current_exception());
        }
    }

    static QString describe(const std::exception_ptr& error);
};
