/*
 * Keeps one replaceable handler for framework errors and one for uncaught errors, and passes each
 * reported error on as text, or prints it through LoggerUtil while no handler is set. A framework
 * error is turned into text by describe first; an uncaught one arrives as text.
 */
#include "core/runtime/error_hooks.h"

#include "core/util/logger_util.h"

namespace {

// Built on first use, so setting a handler does not depend on the order of static initialisation.
ErrorHooks::Handler& frameworkHandler() {
    static ErrorHooks::Handler handler;
    return handler;
}

ErrorHooks::Handler& uncaughtHandler() {
    static ErrorHooks::Handler handler;
    return handler;
}

} // namespace

void ErrorHooks::setFrameworkErrorHandler(Handler handler) {
    frameworkHandler() = std::move(handler);
}

void ErrorHooks::setUncaughtErrorHandler(Handler handler) {
    uncaughtHandler() = std::move(handler);
}

void ErrorHooks::reportFrameworkError(const std::exception_ptr& error) {
    const QString description = describe(error);
    if (frameworkHandler())
        frameworkHandler()(description);
    else
        LoggerUtil::printException(description);
}

void ErrorHooks::reportUncaughtError(const QString& description) {
    if (uncaughtHandler())
        uncaughtHandler()(description);
    else
        LoggerUtil::printException(description);
}

QString ErrorHooks::describe(const std::exception_ptr& error) {
    try {
        // An exception_ptr shows its content only when thrown again. It must not be null, which
        // rethrow_exception does not allow.
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return QString::fromUtf8(caught.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}
