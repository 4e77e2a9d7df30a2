#pragma once

#include <QObject>
#include <QString>

// The end of the program's run, when its window is closed. The work then in flight is given
// up: every request is dropped without an answer, so that nothing resumes into screens the
// closing takes down, and the log says what was going on and what became of it.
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

    static RunEnd& instance();

    // Logs each activity's fate, gives up every request, and ends the run's log with "closed
    // during <what>" (the work in flight, else the screen shown). Only the first call acts.
    static void end();
    static bool hasEnded();
    // The screen on top, for a close while no work is in flight.
    static void setScreen(const QString& name);

Q_SIGNALS:
    // Requests in flight give themselves up here, without an answer.
    void ending();

private:
    RunEnd() = default;
};
