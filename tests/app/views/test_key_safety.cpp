#include "app_environment.h"
#include "core/util/component/button_component_desktop.h"
#include "core/util/component/dialog_text_button.h"
#include "core/util/component/loading_dialog.h"
#include "core/util/navigator.h"
#include "desktop_probe.h"
#include "test_support.h"
#include "views/desktop/camera/capture_tile.h"
#include "views/desktop/camera/photo_preview.h"
#include "views/desktop/home_screen.h"
#include "views/desktop/industrial_camera_file_upload_screen.h"
#include "views/desktop/user_details_screen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

namespace {

using CameraScreen = IndustrialCameraFileUploadScreen;

// captureTile and capturedPhoto are the same camera screen before and after a photo was taken; the
// target moves from the tile to another button.
enum class Place { home, details, captureTile, capturedPhoto, dialog };

enum class MouseOnWeiter { click100MsAfter, pressedBeforeReleased100MsAfter, clickOnceSeen };

// Runs |then| at the first paint of |widget| for which |when| holds.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* widget, std::function<bool()> when, std::function<void()> then)
        : m_when(std::move(when)), m_then(std::move(then)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_then && m_when())
            std::exchange(m_then, {})();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_when;
    std::function<void()> m_then;
};

// One key as the window system delivers it: the press to what has the keyboard, stamped |at|
// milliseconds, then the release to what has it afterwards.
void strike(quint64 at, Qt::Key key, const QString& text = {}) {
    // sendEvent delivers synchronously, so a focus change made by the press is already in effect
    // when the release looks up its receiver.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    press.setTimestamp(at);
    QApplication::sendEvent(QApplication::focusWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    release.setTimestamp(at + 1);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
}

// |code| followed by Enter, the characters |gaps| milliseconds apart in turn.
void type(quint64 start, const QString& code, const QList<int>& gaps) {
    // The last gap separates the final character from Enter. From 100000, "4711" with gaps of 180,
    // 120 and 150 is stamped 100000, 100180, 100300 and 100450; then the gaps start over and Enter
    // comes at 100630.
    quint64 at = start;
    for (qsizetype i = 0; i < code.size(); ++i) {
        // digitValue() is -1 for anything but a digit, so |code| may hold digits only; other
        // characters would get the wrong key.
        strike(at, Qt::Key(Qt::Key_0 + code[i].digitValue()), code.mid(i, 1));
        at += gaps[i % gaps.size()];
    }
    strike(at, Qt::Key_Return, QStringLiteral("\r"));
}

} // namespace

class TestKeySafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so one case's session does
    // not carry over into the next.
    void init() {
        m_env.reset();
        m_env.signIn("operator1", "lager2024");
    }

    void scannerBurstsPressNothing_data() {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("gaps");
        QTest::addColumn<bool>("presses");
        const QList<int> scanner{2, 5, 3, 4};
        const QList<int> person{180, 120, 150};
        const QList<std::pair<const char*, Place>> places{{"home", Place::home},
                                                          {"details", Place::details},
                                                          {"capture tile", Place::captureTile},
                                                          {"captured photo", Place::capturedPhoto},
                                                          {"dialog", Place::dialog}};
        // Three rows per place: the thirteen-digit scan reaches Enter after 44 ms, the four typed
        // digits after 630 ms.
        for (const auto& [name, place] : places) {
            QTest::addRow("%s: scan", name) << place << "4012345678901" << scanner << false;
            QTest::addRow("%s: Enter alone", name) << place << "" << scanner << true;
            QTest::addRow("%s: typed by a person", name) << place << "4711" << person << true;
        }
        // The shortest scan and a person's quick pair of keys around it.
        QTest::addRow("four characters") << Place::home << "1234" << QList<int>{8} << false;
        // As fast as the row above but only two characters, so Enter at 16 ms must still press.
        QTest::addRow("quick pair") << Place::home << "12" << QList<int>{8} << true;
        // Gaps of 25 ms still have to count as a scan: eight digits, then Enter after 200 ms.
        QTest::addRow("slow scanner") << Place::home << "40123456" << QList<int>{25} << false;
    }

    void scannerBurstsPressNothing() {
        QFETCH(Place, place);
        QFETCH(QString, code);
        QFETCH(QList<int>, gaps);
        QFETCH(bool, presses);
        DesktopScreen desktop;
        QAbstractButton* target = open(desktop, place);
        QVERIFY(target);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        QSignalSpy clicked(target, &QAbstractButton::clicked);
        const size_t requestsBefore = m_env.sim.requestLog().size();

        type(100000, code, gaps);

        QCOMPARE(clicked.size(), presses ? 1 : 0);
        const std::string sent = requestOf(place);
        if (presses) {
            // What the press sends has arrived before the next case starts.
            if (!sent.empty())
                QTRY_COMPARE_WITH_TIMEOUT(m_env.sim.requestLog().size(), requestsBefore + 1, 10000);
            if (place == Place::capturedPhoto)
                QVERIFY(uploadFinished(desktop));
            return;
        }
        // Anything the press would have sent leaves at once; give it time to arrive.
        QTest::qWait(200);
        QCOMPARE(m_env.sim.requestLog().size(), requestsBefore);
    }

    // Enter on the details opens the camera screen; its repeats, a second press before the
    // release (a key and its character) and its release reach the new screen's tile.
    void keyThatOpensAScreenDoesNotActThere() {
        DesktopScreen desktop;
        QAbstractButton* next = open(desktop, Place::details);
        QTRY_COMPARE(QApplication::focusWidget(), next);
        const size_t capturesBefore = m_env.requests("/CaptureImage").size();

        quint64 at = 200000;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        press.setTimestamp(at);
        // No release follows yet, so the key counts as held while the screen changes.
        QApplication::sendEvent(next, &press);
        CameraScreen* camera = nullptr;
        // The pointer is assigned inside the condition because QTRY_VERIFY evaluates it again
        // until the camera screen is on top.
        QTRY_VERIFY((camera = top<CameraScreen>(desktop)));
        QTRY_COMPARE(QApplication::focusWidget(), camera->captureTile());
        QSignalSpy tileClicked(camera->captureTile(), &QAbstractButton::clicked);
        // A fresh press and two auto-repeats, stamped 200030, 200060 and 200090; the release
        // follows at 200120.
        for (bool repeat : {false, true, true}) {
            QKeyEvent again(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                            repeat);
            again.setTimestamp(at += 30);
            QApplication::sendEvent(camera->captureTile(), &again);
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        release.setTimestamp(at += 30);
        QApplication::sendEvent(camera->captureTile(), &release);
        QCOMPARE(tileClicked.size(), 0);

        // The tile's own Enter captures.
        strike(at += 500, Qt::Key_Return, QStringLiteral("\r"));
        // This press is stamped 200620, 500 ms after the release, and shows that the tile is not
        // left blocked.
        QCOMPARE(tileClicked.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_env.requests("/CaptureImage").size(), capturesBefore + 1, 5000);
    }

    // Enter on "weiter" just after the photograph appeared, once or twice, does not upload it;
    // a moment later Enter does.
    void keysRightAfterANewPhotoDoNotUpload() {
        DesktopScreen desktop;
        QAbstractButton* tile = open(desktop, Place::captureTile);
        QTRY_COMPARE(QApplication::focusWidget(), tile);
        auto* camera = top<CameraScreen>(desktop);
        QSignalSpy uploads(camera->weiterButton(), &QAbstractButton::clicked);
        bool pressed = false;
        const auto hook =
            connect(qApp, &QApplication::focusChanged, this, [&](QWidget*, QWidget* now) {
                if (pressed || now != camera->weiterButton())
                    return;
                pressed = true;
                strike(300000, Qt::Key_Return, QStringLiteral("\r"));
                strike(300200, Qt::Key_Return, QStringLiteral("\r"));
            });
        strike(299000, Qt::Key_Return, QStringLiteral("\r"));
        QTRY_VERIFY_WITH_TIMEOUT(pressed, 10000);
        disconnect(hook);
        QCOMPARE(uploads.size(), 0);
        QTRY_VERIFY(!camera->weiterButton()->heldOff());
        strike(400000, Qt::Key_Return, QStringLiteral("\r"));
        QCOMPARE(uploads.size(), 1);
        QVERIFY(uploadFinished(desktop));
    }

    // A failed capture leaves the old photograph; the keyboard goes to "retake". A click on
    // "weiter" over that unchanged photograph is not refused, however soon it comes.
    void failedCaptureGivesTheKeyboardToRetake() {
        DesktopScreen desktop;
        QAbstractButton* weiter = open(desktop, Place::capturedPhoto);
        QTRY_COMPARE(QApplication::focusWidget(), weiter);
        auto* camera = top<CameraScreen>(desktop);
        m_env.sim.simulator.faults().set("CaptureImage", AppEnvironment::answer(500));
        camera->retakeButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(),
                                  static_cast<QWidget*>(camera->retakeButton()), 10000);
        QSignalSpy uploads(weiter, &QAbstractButton::clicked);
        QTest::mouseClick(weiter, Qt::LeftButton);
        QCOMPARE(uploads.size(), 1);
        QVERIFY(uploadFinished(desktop));
    }

    void clickNeedsAPhotographThatWasSeen_data() {
        QTest::addColumn<MouseOnWeiter>("mouse");
        QTest::addColumn<bool>("uploads");
        QTest::newRow("click 100 ms after") << MouseOnWeiter::click100MsAfter << false;
        QTest::newRow("pressed before, released 100 ms after")
            << MouseOnWeiter::pressedBeforeReleased100MsAfter << false;
        QTest::newRow("click once it was seen") << MouseOnWeiter::clickOnceSeen << true;
    }

    // A late capture answer replaces the photograph on the screen; the mouse on "weiter" in
    // the moment after does not upload what nobody has looked at yet.
    void clickNeedsAPhotographThatWasSeen() {
        QFETCH(MouseOnWeiter, mouse);
        QFETCH(bool, uploads);
        DesktopScreen desktop;
        QVERIFY(open(desktop, Place::capturedPhoto));
        auto* camera = top<CameraScreen>(desktop);
        auto* weiter = camera->weiterButton();
        const QByteArray before = camera->capturedImage()->jpeg();
        Fault late;
        late.delayMs = 500;
        m_env.sim.simulator.faults().set("CaptureImage", late);
        QTest::mouseClick(camera->retakeButton(), Qt::LeftButton);
        if (mouse == MouseOnWeiter::pressedBeforeReleased100MsAfter)
            QTest::mousePress(weiter, Qt::LeftButton);
        QSignalSpy clicked(weiter, &QAbstractButton::clicked);
        const std::size_t uploadsBefore = m_env.requests("/upload").size();

        // Timed from the new photograph's first frame on screen.
        bool done = false;
        FirstPaint painted(
            camera->preview(),
            [&] { return camera->capturedImage()->jpeg().constData() != before.constData(); },
            [&] {
                if (mouse == MouseOnWeiter::clickOnceSeen) {
                    done = true;
                    return;
                }
                QTimer::singleShot(100, Qt::PreciseTimer, weiter, [&] {
                    if (mouse == MouseOnWeiter::click100MsAfter)
                        QTest::mouseClick(weiter, Qt::LeftButton);
                    else
                        QTest::mouseRelease(weiter, Qt::LeftButton);
                    done = true;
                });
            });
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        if (mouse == MouseOnWeiter::clickOnceSeen) {
            QTRY_VERIFY(!weiter->heldOff());
            QTest::mouseClick(weiter, Qt::LeftButton);
        }

        QCOMPARE(clicked.size(), uploads ? 1 : 0);
        if (uploads) {
            QVERIFY(uploadFinished(desktop));
            return;
        }
        // Nothing has gone out by the time the photograph has been there long enough.
        QTRY_VERIFY(!weiter->heldOff());
        QCOMPARE(desktop.navigator()->topRoute()->widget(), camera);
        QCOMPARE(m_env.requests("/upload").size(), uploadsBefore);
        QVERIFY(!weiter->isDown());
    }

private:
    // The path of the request a press at |place| sends, if any.
    static std::string requestOf(Place place) {
        switch (place) {
        case Place::home:
            return "/app/image_check_desktop";
        case Place::captureTile:
            return "/CaptureImage";
        case Place::capturedPhoto:
            return "/upload";
        // The details only open another screen and the dialog's callbacks do nothing, so neither
        // has a request to wait for.
        case Place::details:
        case Place::dialog:
            break;
        }
        return {};
    }

    // Opens |place| in |desktop| at the program's window size and returns the control that has
    // the keyboard there.
    QAbstractButton* open(DesktopScreen& desktop, Place place) {
        desktop.resize(1280, 720);
        desktop.show();
        desktop.activateWindow();
        if (!QTest::qWaitForWindowActive(&desktop))
            return nullptr;
        Navigator* navigator = desktop.navigator();
        navigator->pushAndRemoveUntil(navigator->routeNamed("Home", QStringLiteral("17")));
        QTest::qWait(0);
        auto* home = top<HomeScreen>(desktop);
        switch (place) {
        case Place::home:
            return home->nextButton();
        case Place::dialog: {
            LoadingDialog::showOptionsDialog(
                home, [](QWidget*) {}, [](QWidget*) {});
            QTest::qWait(0);
            auto buttons = navigator->topRoute()->content()->findChildren<DialogTextButton*>();
            buttons.first()->setFocus();
            return buttons.first();
        }
        case Place::details:
            navigator->pushNamed("userDetails",
                                 ImgCheckResponseWrapper{"No", "4006381333931", "Nordwerk", "L-1"});
            QTest::qWait(0);
            return top<UserDetailsScreen>(desktop)->nextButton();
        case Place::captureTile:
        case Place::capturedPhoto:
            break;
        }
        navigator->pushNamed("indusrtialCamera", SingleFileUploadArgs::copyWith("L-1", 4, "17"));
        QTest::qWait(0);
        auto* camera = top<CameraScreen>(desktop);
        if (place == Place::captureTile)
            return camera->captureTile();
        QTest::mouseClick(camera->captureTile(), Qt::LeftButton);
        if (!QTest::qWaitFor([camera] { return camera->capturedImage().has_value(); }, 10000))
            return nullptr;
        // Keys on "weiter" count once the new photograph has been there long enough to be seen.
        if (!QTest::qWaitFor([camera] { return !camera->weiterButton()->heldOff(); }, 5000))
            return nullptr;
        return camera->weiterButton();
    }

    // Waits until the upload started by a test is over: one still under way when the test
    // ends would be cut off at the program's end with its coroutine suspended. The series
    // goes on to photograph 2 once it is done.
    static bool uploadFinished(DesktopScreen& desktop) {
        return QTest::qWaitFor(
            [&desktop] {
                auto* camera = top<CameraScreen>(desktop);
                return camera && camera->args().currentFileCount == 2;
            },
            10000);
    }

    AppEnvironment m_env;
};

Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(MouseOnWeiter)

TAVREL_TEST_MAIN(TestKeySafety)
#include "test_key_safety.moc"
