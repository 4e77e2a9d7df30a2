#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QSet>

#include <chrono>

// A barcode scanner is a keyboard that types a whole code a few milliseconds per character and
// ends it with Enter or Tab. Outside a text field such a burst would press whatever has the
// focus, so this application-wide filter takes it as one unit and drops it: the characters
// after the first and the ending key, presses and releases alike. A person's keys pass as they
// are; so does everything typed into a text field.
class ScannerBurstFilter : public QObject {
    Q_OBJECT
public:
    // Scanners send their characters 1 to 20 ms apart; people, even fast typists, rarely press
    // two keys within 50 ms and average over 100 ms.
    static constexpr std::chrono::milliseconds kMaxScannerGap{30};
    // The shortest code taken for a scan: badges and barcodes have at least this many
    // characters, and a person never types this many keys this fast.
    static constexpr int kMinScanLength = 4;

    explicit ScannerBurstFilter(QObject* parent = nullptr);

    // Filters the keys of the whole application for as long as |owner| lives.
    static void installFor(QObject* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filterPress(const QKeyEvent& key);

    int m_runLength = 0;
    quint64 m_lastCharacterAt = 0;
    // Keys whose press was dropped; their releases and repeats are dropped too.
    QSet<int> m_droppedKeys;
};
