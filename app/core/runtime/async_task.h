#pragma once

#include <QCoroTask>
#include <QObject>

#include <chrono>

// Starts a coroutine that nobody awaits. Whatever escapes it is reported as an uncaught
// error instead of vanishing. A coroutine started from a screen must check its QPointer
// to the screen after every co_await: the screen may have left the navigator meanwhile.
void startTask(QCoro::Task<> task);

// Resumes after the duration, on a later turn of the event loop (zero waits for the next
// turn), and yields true; yields false at once when the context is destroyed before.
QCoro::Task<bool> waitFor(std::chrono::milliseconds duration, const QObject* context = nullptr);
