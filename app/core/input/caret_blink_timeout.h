#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

// A text cursor blinks for a while after the last input and then stays lit, as the desktop's
// own fields do: a screen left waiting for hours wakes nothing twice a second.
class CaretBlinkTimeout : public QObject {
    Q_OBJECT
public:
    // The Windows default; GNOME rests after 10 s.
    static constexpr std::chrono::milliseconds kBlinkFor{5000};

    explicit CaretBlinkTimeout(QObject* parent = nullptr,
                               std::chrono::milliseconds blinkFor = kBlinkFor);
    ~CaretBlinkTimeout() override;

    // Follows the input of the whole application for as long as |owner| lives.
    static void installFor(QObject* owner);

    // Whether the caret currently stays lit.
    static bool resting();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rest();

    QTimer m_rest;
};
