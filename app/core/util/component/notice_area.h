#pragma once

#include "translations/text_origin.h"

#include <QPointer>
#include <QQueue>
#include <QTimer>
#include <QWidget>

class QLabel;
class TextComponent;

// The strip at the bottom of a screen frame where notices appear, one at a time; a notice
// asked for while another is shown waits for it to go.
class NoticeArea : public QWidget {
    Q_OBJECT
public:
    enum class Kind { floating, standard };
    // What the notice tells: a failure is red with an error mark, a success has a check mark,
    // so the two differ by more than their words.
    enum class Tone { information, success, failure };
    struct Notice {
        QString message;
        Kind kind;
        int durationMs;
        Tone tone = Tone::information;
        TextOrigin origin = TextOrigin::program;
    };

    explicit NoticeArea(QWidget* parent);

    // How far a notice of |kind| and up to |lines| lines reaches up from the bottom of its
    // frame; a screen keeps its controls above the band its notices need, so no notice covers
    // one.
    static int bandHeight(int lines = kMaxLines, Kind kind = Kind::floating);
    static constexpr int kMaxLines = 3;

    // The notice area of the nearest screen frame around |context|; none for a screen that
    // has left its navigator.
    static NoticeArea* of(const QWidget* context);

    void enqueue(const Notice& notice);
    // The notice on screen, if any.
    std::optional<Notice> current() const { return m_current; }
    int queued() const { return static_cast<int>(m_queue.size()); }
    // The notices waiting to be shown, first to come first.
    const QQueue<Notice>& pending() const { return m_queue; }
    int remainingMs() const { return m_timer.remainingTime(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showNext();
    void reposition();

    QQueue<Notice> m_queue;
    std::optional<Notice> m_current;
    QTimer m_timer;
    QLabel* m_mark;
    TextComponent* m_text;
};
