#pragma once

#include <QObject>
#include <QString>

#include <coroutine>

// The end of the program's run, when its window is closed. The work then in flight is given
// up: every request ends at once and the coroutine that waits for it parks for good, so that
// nothing resumes into screens the closing takes down; the log says what was going on and
// what became of it.
class RunEnd : public QObject {
    Q_OBJECT
public:
    // Work in flight for as long as it lives, named in the log if the run ends meanwhile.
    class Activity {
    public:
        // |what| as in "closed during <what>"; |fate| what becomes of the work given up.
        Activity(QString what, QString fate);
        ~Activity();
        Activity(const Activity&) = delete;
        Activity& operator=(const Activity&) = delete;

    private:
        friend class RunEnd;
        QString m_what;
        QString m_fate;
    };

    // Awaited instead of going on once the run has ended: the coroutine is never resumed, and
    // kept with what it holds until the process ends.
    struct Parked {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> coroutine) const;
        void await_resume() const noexcept {}
    };

    static RunEnd& instance();

    // Logs each activity's fate, ends every request (ending()), and ends the run's log with "closed
    // during <what>" (the work in flight, else the screen shown). Only the first call acts.
    static void end();
    static bool hasEnded();
    // The screen on top, for a close while no work is in flight.
    static void setScreen(const QString& name);

Q_SIGNALS:
    // Requests in flight end here; whoever waits for one awaits Parked instead of going on.
    void ending();

private:
    RunEnd() = default;
};
