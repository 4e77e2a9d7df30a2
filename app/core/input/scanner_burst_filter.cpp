/*
 * Tells a burst of keys from typing by the time between presses. eventFilter() hands presses to
 * filterPress(), which keeps the length and last time of the current run, while m_droppedKeys
 * carries its verdict over to the repeats and the release. The first character of a run passes,
 * since nothing yet shows that a burst has begun.
 */
#include "core/input/scanner_burst_filter.h"

#include "core/input/key_delivery.h"

#include <QApplication>
#include <QWidget>

namespace {

bool isPrintable(const QKeyEvent& key) {
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return !key.text().isEmpty() && key.text().at(0).isPrint() && !(key.modifiers() & commands);
}

bool endsScan(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Tab;
}

bool inTextField() {
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus->testAttribute(Qt::WA_InputMethodEnabled);
}

} // namespace

ScannerBurstFilter::ScannerBurstFilter(QObject* parent) : QObject(parent) {}

void ScannerBurstFilter::installFor(QObject* owner) {
    qApp->installEventFilter(new ScannerBurstFilter(owner));
}

bool ScannerBurstFilter::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    // Without the delivery check, a press passed on to a parent widget would count again, with a
    // gap of 0 ms.
    if ((!press && event->type() != QEvent::KeyRelease) || !isFirstKeyDelivery(watched))
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!press) {
        if (key.isAutoRepeat())
            return m_droppedKeys.contains(key.key());
        return m_droppedKeys.remove(key.key());
    }
    return filterPress(key);
}

bool ScannerBurstFilter::filterPress(const QKeyEvent& key) {
    if (key.isAutoRepeat())
        return m_droppedKeys.contains(key.key());
    // Keys made by the program or assistive technology carry no time: never a scan.
    if (key.timestamp() == 0 || inTextField()) {
        m_runLength = 0;
        return false;
    }
    const quint64 at = key.timestamp();
    const bool close = m_runLength > 0 && at - m_lastCharacterAt <= quint64(kMaxScannerGap.count());
    if (isPrintable(key)) {
        m_runLength = close ? m_runLength + 1 : 1;
        m_lastCharacterAt = at;
        if (m_runLength == 1)
            return false;
        m_droppedKeys.insert(key.key());
        return true;
    }
    // With characters at 1000, 1010, 1020 and 1030 ms, Enter at 1040 finds a run of 4 and is
    // dropped; at 1061, 31 ms after the last character, it would pass.
    const bool scanEnds = endsScan(key) && close && m_runLength >= kMinScanLength;
    m_runLength = 0;
    if (!scanEnds)
        return false;
    m_droppedKeys.insert(key.key());
    return true;
}
