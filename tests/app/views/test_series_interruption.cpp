/*
 * Breaks photo series off at different points and checks when closing the window asks, what each
 * answer does and which user's Home names the unfinished series afterwards. Each case builds a
 * ProgramWindow and lets takeSeries photograph and upload a chosen number of photographs through
 * the camera screen, then closes, answers, goes back or starts again. The record of a series is
 * reached through the service locator and not through the window, so openHome can build a new
 * window and still find it. init resets the environment and the count of ended runs before each
 * case.
 */
#include "app_environment.h"
#include "camera_probe.h"
#include "core/capture/photo_series.h"
#include "core/util/component/button_component_desktop.h"
#include "core/util/component/dialog_text_button.h"
#include "core/util/component/icon_button_component.h"
#include "core/util/component/text_component.h"
#include "core/util/component/top_bar.h"
#include "core/util/navigator.h"
#include "desktop_probe.h"
#include "platform/my_app_desktop.h"
#include "stdout_capture.h"
#include "test_support.h"
#include "views/desktop/camera/capture_tile.h"
#include "views/desktop/home_screen.h"
#include "views/desktop/industrial_camera_file_upload_screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

using CameraScreen = IndustrialCameraFileUploadScreen;

// The engine's view as in the program: the outer shell in its layout, and the view the window.
class ProgramWindow {
public:
    explicit ProgramWindow(std::function<void()> endRun) {
        auto* layout = new QVBoxLayout(&view);
        layout->setContentsMargins(0, 0, 0, 0);
        shell = new MyAppDesktop(std::move(endRun));
        layout->addWidget(shell);
        view.resize(1280, 720);
        view.show();
        // One pass of the event loop delivers the show and layout events before a test touches the
        // shell.
        QTest::qWait(0);
    }

    DesktopScreen& desktop() { return *shell->home(); }

    QWidget view;
    // Owned by the view: adding it to the layout makes it a child, so it is deleted with the view.
    MyAppDesktop* shell;
};

// A null route or one that is no dialog gives an empty list, so a comparison fails instead of
// crashing. text() yields the translation keys, where noticeLines reads the displayed words.
QStringList dialogKeys(Route* route) {
    QStringList keys;
    if (route && route->kind() == Route::Kind::dialog)
        for (auto* text : route->content()->findChildren<TextComponent*>())
            keys << text->text();
    return keys;
}

// Needs a dialog on top. With no matching button the case is marked as failed, but QFAIL leaves
// only this helper and the caller runs on.
void answer(DesktopScreen& desktop, const QString& key) {
    for (auto* button :
         desktop.navigator()->topRoute()->content()->findChildren<DialogTextButton*>())
        if (button->label()->text() == key) {
            // Return straight after the click: it may take the dialog away, while the list still
            // points to its buttons.
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    QFAIL(qPrintable("no button " + key));
}

// isVisibleTo asks about the notice relative to home, so a hidden notice gives an empty list
// whatever the state of the window.
QStringList noticeLines(HomeScreen* home) {
    QStringList lines;
    if (home->unfinishedSeriesNotice()->isVisibleTo(home))
        for (auto* text : home->unfinishedSeriesNotice()->findChildren<TextComponent*>())
            lines << text->displayedText();
    return lines;
}

} // namespace

class TestSeriesInterruption : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        m_env.reset();
        m_endRuns = 0;
    }

    // Closing asks from the first photograph shown to the last one stored, and only then.
    void closeAsksWhileASeriesIsUnfinished_data() {
        // Here "stored" counts uploaded photographs and "shown" tells whether one more is taken
        // but not uploaded. With 2 in total, 1 stored and 1 shown, an upload is still due and the
        // close asks; with 2 of 2 stored, takeSeries has ended at Home and it does not.
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("asks");
        QTest::newRow("camera open, nothing taken") << 2 << 0 << false << false;
        QTest::newRow("first photograph shown") << 2 << 0 << true << true;
        QTest::newRow("one stored, the next not taken") << 3 << 1 << false << true;
        QTest::newRow("last photograph shown") << 2 << 1 << true << true;
        QTest::newRow("series complete, at Home") << 2 << 2 << false << false;
    }

    void closeAsksWhileASeriesIsUnfinished() {
        QFETCH(int, total);
        QFETCH(int, stored);
        QFETCH(bool, shown);
        QFETCH(bool, asks);
        ProgramWindow window([this] { ++m_endRuns; });
        takeSeries(window.desktop(), SingleFileUploadArgs::copyWith("L-71", total, "17"), stored);
        if (shown)
            capturePhotograph(top<CameraScreen>(window.desktop()));
        // Counted before the first close, so that two requests can be shown to add one dialog and
        // not two.
        const int routes = window.desktop().navigator()->routes().size();

        // close() returns false when the close event is ignored: a question means a refused close
        // and a view still visible.
        QCOMPARE(window.view.close(), !asks);
        QCOMPARE(window.view.isVisible(), asks);
        if (!asks)
            return;
        QCOMPARE(dialogKeys(window.desktop().navigator()->topRoute()),
                 (QStringList{"alert_Alert", "are_sure", "no_No", "yes_Yes"}));
        // A second request while the question is open asks nothing more.
        QVERIFY(!window.view.close());
        QCOMPARE(window.desktop().navigator()->routes().size(), routes + 1);
        QCOMPARE(m_endRuns, 0);
    }

    // "No" keeps the window and the series as they were; "yes" ends the run, with the series
    // left where it was, and lets the close through.
    void answerDecidesTheClose() {
        ProgramWindow window([this] { ++m_endRuns; });
        DesktopScreen& desktop = window.desktop();
        takeSeries(desktop, SingleFileUploadArgs::copyWith("L-72", 3, "17"), 1);
        CameraScreen* camera = top<CameraScreen>(desktop);
        // The second photograph is taken but not uploaded, so the count stays at 1, as "1 of 3"
        // confirms below.
        capturePhotograph(camera);

        QVERIFY(!window.view.close());
        answer(desktop, "no_No");
        QCOMPARE(top<CameraScreen>(desktop), camera);
        QVERIFY(window.view.isVisible());
        QVERIFY(camera->capturedImage());
        QCOMPARE(m_endRuns, 0);

        QVERIFY(!window.view.close());
        // Capture has to begin before the answer, since the line is printed while the answer is
        // handled.
        StdoutCapture output;
        answer(desktop, "yes_Yes");
        QCOMPARE(m_endRuns, 1);
        QVERIFY(output.text().contains("series left at 1 of 3\n"));
        // The callback only counts here, so the test closes the view itself; this time no question
        // may hold it back.
        QVERIFY(window.view.close());
    }

    // How the series was left does not matter: the next Home of that user names it, once; the
    // Home of another user does not. The Lager number is shown as it is and never logged.
    void nextHomeOfThatUserShowsTheUnfinishedSeries_data() {
        QTest::addColumn<QString>("leftBy");
        QTest::newRow("closing the window") << "close";
        QTest::newRow("going back") << "back";
    }

    void nextHomeOfThatUserShowsTheUnfinishedSeries() {
        QFETCH(QString, leftBy);
        // The number holds %1 and %2, which a chained arg() would replace, and an ampersand, which
        // Qt can take for a mnemonic. It must come through unchanged.
        const QString lager = "L-%1 & %2";
        {
            // The inner scope destroys this window before a Home opens. Two of 4 are uploaded and
            // the third is only taken, so the notice has to say 2 of 4.
            ProgramWindow window([this] { ++m_endRuns; });
            DesktopScreen& desktop = window.desktop();
            takeSeries(desktop, SingleFileUploadArgs::copyWith(lager, 4, "17"), 2);
            CameraScreen* third = top<CameraScreen>(desktop);
            capturePhotograph(third);
            if (leftBy == "close") {
                QVERIFY(!window.view.close());
                answer(desktop, "yes_Yes");
                QCOMPARE(m_endRuns, 1);
            } else {
                QTest::mouseClick(third->titleBar()->backButton(), Qt::LeftButton);
                QTRY_VERIFY(!top<CameraScreen>(desktop));
            }
        }
        StdoutCapture output;
        // The other user comes first: that Home must show nothing and must not use up the notice
        // meant for user 17.
        QCOMPARE(noticeLines(openHome("23")), QStringList());
        HomeScreen* home = openHome("17");
        const QStringList lines = noticeLines(home);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith("Photo series not completed: Lager no. L-%1 & %2, 2 of 4 "
                                     "photos uploaded"),
                 qPrintable(lines[0]));
        QVERIFY(!output.text().contains(lager.toUtf8()));
        QCOMPARE(noticeLines(openHome("17")), QStringList());
    }

    // Done again to its end, the series of that Lager number is complete: no Home names it.
    void completedRedoEndsTheRecord() {
        {
            ProgramWindow window([this] { ++m_endRuns; });
            takeSeries(window.desktop(), SingleFileUploadArgs::copyWith("L-73", 2, "17"), 1);
        }
        {
            ProgramWindow window([this] { ++m_endRuns; });
            // The redo starts from the first photograph in a new window and uploads both, with the
            // same number and user as the broken series.
            takeSeries(window.desktop(), SingleFileUploadArgs::copyWith("L-73", 2, "17"), 2);
        }
        QCOMPARE(noticeLines(openHome("17")), QStringList());
        QVERIFY(serviceLocatorInstance().get<PhotoSeries>().record().read().isEmpty());
    }

private:
    // The camera screen of |args| opened over a page, and its first |stored| photographs taken
    // and uploaded.
    void takeSeries(DesktopScreen& desktop, const SingleFileUploadArgs& args, int stored) {
        // Leaves a single plain page below the camera screen, so that going back has somewhere to
        // lead.
        desktop.navigator()->pushAndRemoveUntil(Route::page(new QLabel("details")));
        desktop.navigator()->pushNamed("indusrtialCamera", args);
        QTest::qWait(0);
        // With 2 stored of 4, the loop ends on the camera screen for the third photograph. stored
        // must not exceed the total, as after the last one Home is on top and the camera check
        // fails.
        for (int photo = 1; photo <= stored; ++photo) {
            CameraScreen* camera = top<CameraScreen>(desktop);
            QVERIFY(camera);
            capturePhotograph(camera);
            QTest::mouseClick(camera->weiterButton(), Qt::LeftButton);
            // Each further photograph gets a new screen object, so the wait compares pointers; the
            // last upload leads to Home instead.
            if (photo < args.totalFileCount)
                QTRY_VERIFY_WITH_TIMEOUT(
                    top<CameraScreen>(desktop) && top<CameraScreen>(desktop) != camera, 10000);
            else
                QTRY_VERIFY_WITH_TIMEOUT(top<HomeScreen>(desktop), 10000);
        }
    }

    // A Home of |userId| in a window of its own, as after a start.
    HomeScreen* openHome(const QString& userId) {
        // Replaces the window of the previous call, so a Home returned earlier must not be used
        // after this.
        m_homeWindow = std::make_unique<ProgramWindow>([] {});
        m_homeWindow->desktop().navigator()->pushNamedAndRemoveUntil("Home", userId);
        QTest::qWait(0);
        HomeScreen* home = top<HomeScreen>(m_homeWindow->desktop());
        return home;
    }

    // The notice is compared in English, so the locale is fixed. Declared before m_homeWindow, the
    // environment is destroyed after it.
    AppEnvironment m_env{QStringLiteral("en_US")};
    int m_endRuns = 0;
    std::unique_ptr<ProgramWindow> m_homeWindow;
};

TAVREL_TEST_MAIN(TestSeriesInterruption)
#include "test_series_interruption.moc"
