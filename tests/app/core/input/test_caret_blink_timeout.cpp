/*
 * Measures blinking by counting the timer events that reach a focused field, first after it gets
 * the focus, then at rest, then after a key, click or focus wakes it. The CaretBlinkTimeout under
 * test is an event filter on the application, and all waits are multiples of the platform's blink
 * time.
 */
#include "core/input/caret_blink_timeout.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Timer events of |field| and the objects inside it (its text control blinks the caret).
class BlinkCounter : public QObject {
public:
    explicit BlinkCounter(QWidget* field) : m_field(field) { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::Timer)
            return false;
        // The timer may belong to an object inside the field, so the parents are searched; the
        // break counts an event once.
        for (QObject* object = receiver; object; object = object->parent()) {
            if (object == m_field) {
                ++count;
                break;
            }
        }
        // The event must go on to its receiver, or counting would itself stop the blinking.
        return false;
    }

private:
    QWidget* m_field;
};

int blinksWithin(QWidget* field, int ms) {
    BlinkCounter blinks(field);
    QTest::qWait(ms);
    return blinks.count;
}

} // namespace

class TestCaretBlinkTimeout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A field blinks after each input and rests lit once no input came for the time.
    void blinksAfterInputAndRests_data() {
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<QString>("wake");
        for (const char* wake : {"key", "click", "focus"})
            QTest::addRow("line, %s", wake) << false << QString::fromLatin1(wake);
        QTest::addRow("text box, key") << true << QStringLiteral("key");
    }
    void blinksAfterInputAndRests() {
        QFETCH(bool, multiLine);
        QFETCH(QString, wake);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QWidget* field = multiLine ? static_cast<QWidget*>(new QTextEdit) : new QLineEdit;
        QWidget* other = new QLineEdit;
        layout->addWidget(field);
        layout->addWidget(other);
        // Long enough to see a blink at the platform's rate, which the fields keep.
        const int blinkMs = QApplication::cursorFlashTime() / 2;
        QVERIFY(blinkMs > 0);
        // With a flash time of 1000 ms, a blink is 500 ms, the timeout 1000 ms and each count 750
        // ms: long enough for one blink, too short for the rest to begin.
        CaretBlinkTimeout timeout(nullptr, std::chrono::milliseconds(blinkMs * 2));
        qApp->installEventFilter(&timeout);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();

        QVERIFY(blinksWithin(field, blinkMs * 3 / 2) > 0);
        QTRY_VERIFY(CaretBlinkTimeout::resting());
        QCOMPARE(blinksWithin(field, blinkMs * 3 / 2), 0);

        if (wake == "key") {
            QTest::keyClick(field, Qt::Key_A);
        } else if (wake == "click") {
            // A QTextEdit receives its mouse events through its viewport.
            QTest::mouseClick(multiLine ? static_cast<QTextEdit*>(field)->viewport() : field,
                              Qt::LeftButton);
        } else {
            // The field already has the focus, so it must lose it first for setFocus() to send a
            // focus event.
            other->setFocus();
            field->setFocus();
        }
        // Checked before the event loop runs again: the input itself must end the rest.
        QVERIFY(!CaretBlinkTimeout::resting());
        QVERIFY(blinksWithin(field, blinkMs * 3 / 2) > 0);
        QTRY_VERIFY(CaretBlinkTimeout::resting());
    }
};

QTEST_MAIN(TestCaretBlinkTimeout)
#include "test_caret_blink_timeout.moc"
