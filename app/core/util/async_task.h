#pragma once

#include <QCoroTask>

// Starts a coroutine that nobody awaits. Whatever escapes it is reported as an uncaught
// error instead of vanishing. A coroutine started from a screen must check its QPointer
// to the screen after every co_await: the screen may have left the navigator meanwhile.
void startTask(QCoro::Task<> task);
