/*
 * Tracks the work in flight and ends the run once. Activities enter the shared state when built
 * and leave it when destroyed; end() raises the flag, logs their fates, emits ending() and has
 * RunLog write the last line. Coroutines that await Parked leave their handles in the same state,
 * which has no lock, so these calls belong on one thread.
 */
#include "core/runtime/run_end.h"

#include "core/runtime/run_log.h"
#include "core/util/logger_util.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

struct State {
    // Not owned: each activity removes its own pointer in its destructor.
    std::vector<const RunEnd::Activity*> activities;
    std::vector<std::coroutine_handle<>> parked;
    QString screen;
    bool ended = false;
};

// Never destroyed: the parked coroutines stay reachable to the process's very end.
State& state() {
    static State* const instance = new State;
    return *instance;
}

} // namespace

RunEnd::Activity::Activity(QString what, QString fate)
    : m_what(std::move(what)), m_fate(std::move(fate)) {
    state().activities.push_back(this);
}

RunEnd::Activity::~Activity() {
    auto& activities = state().activities;
    activities.erase(std::remove(activities.begin(), activities.end(), this), activities.end());
}

void RunEnd::Parked::await_suspend(std::coroutine_handle<> coroutine) const {
    state().parked.push_back(coroutine);
}

RunEnd& RunEnd::instance() {
    static RunEnd* const instance = new RunEnd;
    return *instance;
}

void RunEnd::end() {
    State& current = state();
    if (current.ended)
        return;
    // Set before the signal, so slots of ending() already see hasEnded() as true and a nested
    // end() returns at once.
    current.ended = true;
    // Copied before the signal, since its slots may destroy activities and so change the list.
    QStringList during;
    QStringList fates;
    for (const Activity* activity : current.activities) {
        during << activity->m_what;
        if (!activity->m_fate.isEmpty())
            fates << activity->m_fate;
    }
    // Without activities and with the screen "home", the last line says "closed during no request,
    // on home".
    if (during.isEmpty())
        during << QStringLiteral("no request, on ") +
                      (current.screen.isEmpty() ? QStringLiteral("no screen") : current.screen);
    for (const QString& fate : std::as_const(fates))
        LoggerUtil::logs(fate);
    Q_EMIT instance().ending();
    // The run's last line, and the log flushed.
    RunLog::ended(QStringLiteral("closed during ") + during.join(QStringLiteral(", ")));
}

bool RunEnd::hasEnded() {
    return state().ended;
}

void RunEnd::setScreen(const QString& name) {
    state().screen = name;
}
