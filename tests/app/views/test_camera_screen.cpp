/*
 * Drives the camera screen of the desktop program against a simulated gateway: take a photograph,
 * send it, go on to the next one or home. Most slots call openCamera, which puts the screen over a
 * plain page standing for the article's details, then set a fault on the simulator, click or press
 * keys, and wait for the navigator, the notices or the recorded requests to change. Pictures are
 * compared byte for byte with those the simulator hands out and with the files it stores. The
 * environment is shared, so init resets it and restarts a stopped capture service before each run.
 */
#include "app_environment.h"
#include "camera_probe.h"
#include "core/constants/component_size.h"
#include "core/runtime/error_hooks.h"
#include "core/util/component/button_component_desktop.h"
#include "core/util/component/icon_button_component.h"
#include "core/util/component/notice_area.h"
#include "core/util/component/text_component.h"
#include "core/util/component/text_filed_component.h"
#include "core/util/component/top_bar.h"
#include "core/util/navigator.h"
#include "desktop_probe.h"
#include "stdout_capture.h"
#include "test_support.h"
#include "views/desktop/camera/capture_tile.h"
#include "views/desktop/camera/photo_preview.h"
#include "views/desktop/camera/whole_photo_view.h"
#include "views/desktop/home_screen.h"
#include "views/desktop/industrial_camera_file_upload_screen.h"
#include "views/desktop/login_screen.h"
#include "views/desktop/user_details_screen.h"
#include "views/mobile/Screen/login_page.h"

#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using CameraScreen = IndustrialCameraFileUploadScreen;

// Notices shown or waiting.
int notices(DesktopScreen& desktop) {
    // One on screen with two behind it gives 3. Counting the queue matters where a second failure
    // follows while the first notice is still showing, as in captureFailuresLeaveTheScreenAsItWas.
    return (desktop.noticeArea()->current() ? 1 : 0) + desktop.noticeArea()->queued();
}

// The keys of a dialog's texts; the figures of an upload's progress are no key.
QStringList dialogKeys(Route* dialog) {
    // Uses text(), the key, and not displayedText(), its translation, so the result does not
    // depend on the language. The list follows the order of the dialog's children.
    QStringList keys;
    for (auto* text : dialog->content()->findChildren<TextComponent*>())
        if (text->objectName() != "upload_progress_bytes")
            keys << text->text();
    return keys;
}

// Types |text| into what has the keyboard, letters beyond ASCII too.
void type(const QString& text) {
    // The key code comes from the upper-case letter, as Qt's codes for Latin letters do, while the
    // event's text keeps the letter as written: "ü" is sent with the code of "Ü", 0xDC, and the
    // text "ü". The focus widget is asked for again at each letter.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(),
                            Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

} // namespace

class TestCameraScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The hook is installed once for the whole run, so init only has to empty the list it fills.
    void initTestCase() {
        ErrorHooks::setUncaughtErrorHandler(
            [this](const QString& description) { m_reports << description; });
    }

    // A slot may end with the capture service stopped, and the next run needs it back.
    // restartCapture does nothing if it is already running.
    void init() {
        m_env.reset();
        restartCapture();
        m_reports.clear();
    }

    // The second lager number has spaces and an ampersand, which must survive both the upload's
    // query and the name of the folder.
    void seriesUploadsEveryPhotoUnderTheLagerNumber_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("lager");
        QTest::newRow("four photographs") << 4 << "L-4711";
        QTest::newRow("one photograph") << 1 << "Regal 7 & 8";
    }

    void seriesUploadsEveryPhotoUnderTheLagerNumber() {
        QFETCH(int, total);
        QFETCH(QString, lager);
        DesktopScreen desktop;
        openCamera(desktop, SingleFileUploadArgs::copyWith(lager, total, "17"));
        // Starts after the first screen is open, so the log lines sought at the end were written
        // while the series was being worked through.
        StdoutCapture output;
        for (int photo = 1; photo <= total; ++photo) {
            // Fetched anew on each pass, because every photograph has a screen of its own and the
            // one before is gone.
            CameraScreen* camera = top<CameraScreen>(desktop);
            QVERIFY(camera);
            QCOMPARE(camera->args().currentFileCount, photo);
            QCOMPARE(camera->findChild<TextComponent*>("photo_number")->displayedText(),
                     QString("photoNumber %1").arg(photo));
            QVERIFY(!camera->capturedImage());
            QVERIFY(!camera->weiterButton()->isEnabled());
            QVERIFY(camera->retakeButton()->isHidden());
            // Only for the first photograph, as the helper expects the preview to be named
            // "photoNumber 1".
            if (photo == 1)
                checkAccessibleNames(camera);

            capturePhotograph(camera);
            QVERIFY(camera->weiterButton()->isEnabled());
            QVERIFY(camera->retakeButton()->isVisible());
            QVERIFY(camera->preview()->isVisible());
            QVERIFY(camera->captureTile()->isHidden());
            // Copied before the click, since the screen holding the picture is replaced once the
            // upload succeeds.
            const QByteArray bytes = camera->capturedImage()->jpeg();
            // Above 0 means the screen holds exactly the bytes the simulator sent, not a picture
            // encoded again.
            QVERIFY(turnOf(bytes) > 0);

            QTest::mouseClick(camera->weiterButton(), Qt::LeftButton);
            Route* dialog = desktop.navigator()->topRoute();
            QCOMPARE(dialog->kind(), Route::Kind::dialog);
            // Between photographs the dialog also asks for the article to be turned; after the
            // last one there is nothing left to turn. In a series of one the first photograph is
            // already the last.
            const QStringList expectedKeys =
                photo < total ? QStringList{"Wird hochgeladen…", "rotateNintyDeg"}
                              : QStringList{"loading"};
            QCOMPARE(dialogKeys(dialog), expectedKeys);
            if (photo < total) {
                // The upload has gone through when another camera screen is on top. Checking for
                // null first matters, as the top route may be the dialog.
                QTRY_VERIFY_WITH_TIMEOUT(
                    top<CameraScreen>(desktop) && top<CameraScreen>(desktop) != camera, 10000);
                // The next screen replaces the one before it, so a series of any length keeps two
                // routes: the details and one camera screen.
                QCOMPARE(desktop.navigator()->routes().size(), 2);
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(top<HomeScreen>(desktop), 10000);
            }
            QCOMPARE(storedUpload(lager, QString("P%1.jpg").arg(photo)), bytes);
        }
        QCOMPARE(desktop.navigator()->routes().size(), 1);
        // The user number given to openCamera has been passed from screen to screen to the end of
        // the series.
        QCOMPARE(top<HomeScreen>(desktop)->userId(), QString("17"));
        QCOMPARE(notice(desktop), QString("fileUploadSuccess"));
        QCOMPARE(desktop.noticeArea()->current()->tone, NoticeArea::Tone::success);

        const QByteArray log = output.text();
        // One line for each photograph, with two spaces after "totalFileCount". The second of four
        // reads "Log totalFileCount  4 currentFileCount 2".
        for (int photo = 1; photo <= total; ++photo)
            QVERIFY(log.contains(QString("Log totalFileCount  %1 currentFileCount %2\n")
                                     .arg(total)
                                     .arg(photo)
                                     .toUtf8()));
        const auto uploads = requests("/upload");
        // Also keeps the unsigned subtraction in the loop below from wrapping around.
        QVERIFY(uploads.size() >= static_cast<std::size_t>(total));
        for (int photo = 1; photo <= total; ++photo) {
            // Counts back from the end of the list. With four photographs and n uploads, the first
            // is at n - 3 - 1 = n - 4 and the fourth at n - 0 - 1 = n - 1.
            const auto& upload =
                uploads[uploads.size() - static_cast<std::size_t>(total - photo) - 1];
            QCOMPARE(upload["query"]["lager"].get<std::string>(), lager.toStdString());
            QCOMPARE(upload["parts"][0]["filename"].get<std::string>(),
                     QString("P%1.jpg").arg(photo).toStdString());
        }
    }

    // An operator's way through two articles: sign in, the product waiting, its photographs
    // (four when its "OVP" is "No"), and home again for the next one.
    void shiftFromSignInThroughTwoArticles() {
        DesktopScreen desktop;
        desktop.resize(1280, 720);
        desktop.show();
        desktop.navigator()->pushAndRemoveUntil(Route::page(new LoginScreen));
        QTest::qWait(0);
        // The fields come in the order they were added to the screen: the user name first, then
        // the password.
        const auto fields = top<LoginScreen>(desktop)->findChildren<TextFiledComponent*>();
        QTest::keyClicks(fields[0]->editor(), "operator1");
        QTest::keyClicks(fields[1]->editor(), "lager2024");
        QTest::keyClick(fields[1]->editor(), Qt::Key_Return);
        // Runs on over both articles and gives the number of requests expected at the end.
        int photographs = 0;
        for (int article = 1; article <= 2; ++article) {
            HomeScreen* home = nullptr;
            // The assignment sits inside the condition, so the pointer is fetched again at each
            // try and is not null once the wait succeeds.
            QTRY_VERIFY_WITH_TIMEOUT((home = top<HomeScreen>(desktop)), 10000);
            QCOMPARE(desktop.navigator()->routes().size(), 1);
            QTest::mouseClick(home->nextButton(), Qt::LeftButton);
            UserDetailsScreen* details = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((details = top<UserDetailsScreen>(desktop)), 5000);
            // The number and the total are read before the click that leaves the details. An "ovp"
            // of "No" means four photographs, anything else one.
            const QString lager = QString::fromStdString(details->product().lagerNumber);
            const int total = details->product().ovp == "No" ? 4 : 1;
            QTest::mouseClick(details->nextButton(), Qt::LeftButton);
            for (int photo = 1; photo <= total; ++photo, ++photographs) {
                CameraScreen* camera = nullptr;
                // Looking for a camera screen is not enough: until the upload is answered, the
                // screen of the previous photograph can still be found. Its count tells the two
                // apart.
                QTRY_VERIFY_WITH_TIMEOUT((camera = top<CameraScreen>(desktop)) &&
                                             camera->args().currentFileCount == photo,
                                         5000);
                QCOMPARE(camera->args().totalFileCount, total);
                capturePhotograph(camera);
                const QByteArray bytes = camera->capturedImage()->jpeg();
                QTest::mouseClick(camera->weiterButton(), Qt::LeftButton);
                // Waits for the stored file and not for the next screen, which the following pass
                // waits for itself. Until the file is complete, storedUpload gives something else
                // and the comparison is tried again.
                QTRY_COMPARE_WITH_TIMEOUT(storedUpload(lager, QString("P%1.jpg").arg(photo)), bytes,
                                          10000);
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(top<HomeScreen>(desktop), 10000);
        QCOMPARE(desktop.navigator()->routes().size(), 1);
        // Exact counts: each photograph was taken once and sent once, with no silent repeat.
        QCOMPARE(requests("/upload").size(), static_cast<std::size_t>(photographs));
        QCOMPARE(requests("/CaptureImage").size(), static_cast<std::size_t>(photographs));
        QVERIFY(m_reports.isEmpty());
    }

    // Photographs 2 to N say under the header that the article was to be turned, until the
    // photograph is taken; every photograph shows its place in the series and the Lager number.
    void turnInstructionStaysUntilThePhotographIsTaken_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("turned");
        QTest::newRow("first of four") << 1 << 4 << false;
        QTest::newRow("second of four") << 2 << 4 << true;
        QTest::newRow("last of four") << 4 << 4 << true;
        QTest::newRow("only one") << 1 << 1 << false;
    }

    void turnInstructionStaysUntilThePhotographIsTaken() {
        QFETCH(int, current);
        QFETCH(int, total);
        QFETCH(bool, turned);
        DesktopScreen desktop;
        SingleFileUploadArgs args = SingleFileUploadArgs::copyWith("L-&1", total, "17");
        // Puts the screen in the middle of a series without uploading the photographs before it.
        args.currentFileCount = current;
        CameraScreen* camera = openCamera(desktop, args);
        TextComponent* instruction = camera->turnInstruction();
        // isVisibleTo asks whether the line would show with its screen, whatever the state of the
        // window above.
        QCOMPARE(instruction->isVisibleTo(camera), turned);
        QCOMPARE(instruction->displayedText(),
                 QString("Bitte das Gerät um 90 Grad im Uhrzeigersinn drehen"));
        // The second of four reads "2 / 4".
        QCOMPARE(camera->seriesPlace()->displayedText(),
                 QString("%1 / %2").arg(current).arg(total));
        // Label and number are separate widgets, so they are joined for the check. The ampersand
        // must appear as a character and not be taken for a shortcut mark.
        QCOMPARE(camera->lagerLabel()->displayedText() + camera->lagerNumber()->displayedText(),
                 QString("Lager number: L-&1"));
        // Under the header, above the picture, all of it inside the window.
        const auto frame = [&desktop](QWidget* widget) {
            // The widgets have different parents. Mapping each into the window's coordinates makes
            // their positions comparable.
            return QRect(widget->mapTo(&desktop, QPoint()), widget->size());
        };
        const QRect header = frame(camera->findChild<TextComponent*>("photo_number"));
        // The casts give the list a single element type, which a braced list in a range-for needs.
        for (QWidget* line :
             {static_cast<QWidget*>(instruction), static_cast<QWidget*>(camera->seriesPlace()),
              static_cast<QWidget*>(camera->lagerNumber())}) {
            // A hidden line has no place in the layout that could be checked.
            if (!line->isVisibleTo(camera))
                continue;
            QVERIFY(frame(line).top() >= header.bottom());
            QVERIFY(frame(line).bottom() < frame(camera->captureTile()).top());
            QVERIFY(desktop.rect().contains(frame(line)));
            // At least as wide as the text asks for, so nothing is cut off.
            QVERIFY(line->width() >= line->sizeHint().width());
        }
        // The line costs the capture tile no scroll bar at the program's window size.
        QVERIFY(!camera->findChild<QScrollArea*>()->verticalScrollBar()->isVisible());

        // A capture that fails is no photograph, so the instruction must outlast it and go only
        // with the successful one after it.
        failNextCapture({}, 500);
        QTest::mouseClick(camera->captureTile(), Qt::LeftButton);
        awaitOutcome(desktop, "Internal Server Error", false);
        QCOMPARE(instruction->isVisibleTo(camera), turned);
        capturePhotograph(camera);
        QVERIFY(!instruction->isVisibleTo(camera));
        QVERIFY(camera->seriesPlace()->isVisibleTo(camera));
        QVERIFY(camera->lagerNumber()->isVisibleTo(camera));
    }

    // Each refusal also leaves the upload's line in the log.
    void onlyStatus200Advances_data() {
        // 201 and 204 are in the list because a status that reports success elsewhere is still a
        // refusal here. A dropped connection has no status, hence the 0.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("logged");
        QTest::newRow("201") << 201 << false << "status 201";
        QTest::newRow("204") << 204 << false << "status 204";
        QTest::newRow("500") << 500 << false << "status 500";
        // The gateway's own refusal: no session ends, the operator may try again.
        QTest::newRow("403 from the gateway") << 403 << false << "status 403";
        QTest::newRow("connection dropped") << 0 << true << "connection cut";
    }

    void onlyStatus200Advances() {
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(QString, logged);
        DesktopScreen desktop;
        CameraScreen* camera =
            openCamera(desktop, SingleFileUploadArgs::copyWith("L-200", 4, "17"));
        capturePhotograph(camera);
        const QByteArray bytes = camera->capturedImage()->jpeg();
        Fault fault;
        fault.status = status;
        fault.drop = drop;
        // Set after the photograph is taken. The fault serves one upload, so the second click
        // below succeeds without clearing it.
        m_sim.simulator.faults().set("upload", fault);

        StdoutCapture output;
        QTest::mouseClick(camera->weiterButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(notice(desktop), QString("uploadFail"), 10000);
        QCOMPARE(desktop.noticeArea()->current()->tone, NoticeArea::Tone::failure);
        const QByteArray log = output.text();
        // The cause is followed directly by the line's end, so anything added to the log line
        // after it fails the check. The row for 500 expects "request failed: upload POST /upload:
        // status 500".
        QVERIFY2(log.contains("request failed: upload POST /upload: " + logged.toUtf8() + "\n"),
                 log.constData());
        // The dialog is closed, the picture stays, "weiter" tries again.
        QCOMPARE(top<CameraScreen>(desktop), camera);
        QCOMPARE(desktop.navigator()->routes().size(), 2);
        QCOMPARE(camera->capturedImage()->jpeg(), bytes);
        QVERIFY(camera->weiterButton()->isEnabled());
        QVERIFY(m_reports.isEmpty());

        // Taken after the refused upload, which the simulator records too, so one more request is
        // expected and not two.
        const std::size_t uploadsBefore = requests("/upload").size();
        QTest::mouseClick(camera->weiterButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(top<CameraScreen>(desktop) && top<CameraScreen>(desktop) != camera,
                                 10000);
        // The retry leads to the second photograph, so the refused attempt did not move the count.
        QCOMPARE(top<CameraScreen>(desktop)->args().currentFileCount, 2);
        const auto uploads = requests("/upload");
        QCOMPARE(uploads.size(), uploadsBefore + 1);
        // The same bytes under the same name.
        QCOMPARE(uploads[uploads.size() - 2]["parts"][0]["filename"].get<std::string>(), "P1.jpg");
        QCOMPARE(uploads.back()["parts"][0]["filename"].get<std::string>(), "P1.jpg");
        QCOMPARE(storedUpload("L-200", "P1.jpg"), bytes);
    }

    void photographStaysInViewWhileItIsSent_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("smallest window") << QSize(1024, 600);
        QTest::newRow("1280 x 720") << QSize(1280, 720);
    }

    // The upload dialog leaves the photograph as it was drawn, and its bar and megabytes
    // reach the photograph's size while the gateway has yet to answer.
    void photographStaysInViewWhileItIsSent() {
        QFETCH(QSize, window);
        DesktopScreen desktop;
        CameraScreen* camera =
            openCamera(desktop, SingleFileUploadArgs::copyWith("L-600", 4, "17"), window);
        capturePhotograph(camera);
        // The preview's place in the window. The same area is grabbed before and during the
        // upload.
        const QRect photo(camera->preview()->mapTo(&desktop, QPoint(0, 0)),
                          camera->preview()->size());
        const QImage before = desktop.grab(photo).toImage();
        Fault slow;
        // Holds the answer long enough for the full bar to be seen before it: the wait for the bar
        // ends after 2500 ms.
        slow.delayMs = 3000;
        m_sim.simulator.faults().set("upload", slow);

        QTest::mouseClick(camera->weiterButton(), Qt::LeftButton);
        Route* dialog = desktop.navigator()->topRoute();
        QCOMPARE(dialog->kind(), Route::Kind::dialog);
        // Once it has faded in.
        QTRY_VERIFY(!dialog->widget()->graphicsEffect());
        QVERIFY(camera->preview()->isVisible());
        // Pixel for pixel: the dialog neither covers the photograph nor dims it. The fade has to
        // be over first, as the wait above ensures.
        QCOMPARE(desktop.grab(photo).toImage(), before);

        // Guarded, because the dialog and its bar may be deleted while the wait below is running.
        const QPointer<QProgressBar> bar =
            dialog->content()->findChild<QProgressBar*>("upload_progress_bar");
        const auto* bytes = dialog->content()->findChild<TextComponent*>("upload_progress_bytes");
        QVERIFY(bar && bar->isVisible());
        QVERIFY(bytes && bytes->isVisible());
        // Millions of bytes with one decimal, in the default locale's notation. A picture of
        // 2,345,678 bytes would read "2.3" with a decimal point, and the dialog "2.3 / 2.3 MB" at
        // the end.
        const QString size =
            QLocale().toString(camera->capturedImage()->jpeg().size() / 1e6, 'f', 1);
        QTRY_VERIFY_WITH_TIMEOUT(bar && bar->value() == bar->maximum(), 2500);
        QCOMPARE(bytes->displayedText(), size + " / " + size + " MB");
        // The photograph is sent in full, yet the dialog waits for the gateway's answer.
        QCOMPARE(desktop.navigator()->topRoute(), dialog);
        QTRY_VERIFY_WITH_TIMEOUT(top<CameraScreen>(desktop) && top<CameraScreen>(desktop) != camera,
                                 10000);
    }

    // Each row is an answer to a capture and what must follow: a notice, an entry at the crash
    // hook, a cause in the log. An empty "answer" with status 0 stops the service; an empty one
    // with another status sends that status alone.
    void captureFailuresLeaveTheScreenAsItWas_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expectedNotice");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<QString>("logged"); // the cause of the capture's line in the log
        // A genuine photograph, from which the rows below build answers that are nearly right.
        const QByteArray photo = QByteArray::fromStdString(m_sim.simulator.capturedPhoto(1));
        // Stopped service: no answer at all.
        QTest::newRow("service not running")
            << QByteArray() << 0 << "Bad Connection Error" << false << "connection refused";
        QTest::newRow("error status")
            << QByteArray() << 500 << "Internal Server Error" << false << "status 500";
        // The gateway's own words are shown when it sends some; the next row has none and falls
        // back to "try_again".
        QTest::newRow("failure with a message")
            << QByteArray(R"({"success": false, "message": "Camera not ready"})") << 200
            << "Camera not ready" << false << "";
        QTest::newRow("failure without a message")
            << QByteArray(R"({"success": false})") << 200 << "try_again" << false << "";
        // Nothing shown: these go to the crash hook, the first two named in the log.
        const QString notAnObject = "answer refused: wrong types: JSON value: expected an object";
        QTest::newRow("an array") << QByteArray("[1, 2]") << 200 << QString() << true
                                  << notAnObject;
        QTest::newRow("a text") << QByteArray(R"("captured")") << 200 << QString() << true
                                << notAnObject;
        // The empty cause means that no line for the capture may be in the log at all, although
        // the crash hook is called.
        QTest::newRow("success without path")
            << QByteArray(R"({"success": true})") << 200 << QString() << true << "";
        // An answer that cannot be read: the text for a bad answer, the refusal named.
        QTest::newRow("path not Base64")
            << QByteArray(R"({"success": true, "path": "no base64!"})") << 200
            << "Unexpected error occurred" << false << "answer refused: not Base64";
        // A break after 76 characters, as MIME writes Base64. In the JSON it stands as an escape,
        // so the answer is valid JSON and fails only when the text is decoded.
        QTest::newRow("path in MIME lines")
            << QByteArray("{\"success\": true, \"path\": \"" + photo.toBase64().left(76) +
                          "\\r\\n" + photo.toBase64().mid(76) + "\"}")
            << 200 << "Unexpected error occurred" << false << "answer refused: not Base64";
        QTest::newRow("wrong types") << QByteArray(R"({"success": "true", "path": 17})") << 200
                                     << "Unexpected error occurred" << false
                                     << R"(answer refused: wrong types: JSON field "path")";
        // A picture that cannot be shown: the operator is asked to try again.
        QTest::newRow("path not a JPEG")
            << QByteArray(R"({"success": true, "path": "aGVsbG8="})") << 200 << "try_again" << false
            << "answer refused: the photograph is not a whole JPEG file";
        // The bytes are halved before they are encoded. The Base64 is whole, so the refusal comes
        // from the check of the picture itself.
        QTest::newRow("path a JPEG cut short")
            << QByteArray("{\"success\": true, \"path\": \"" +
                          photo.left(photo.size() / 2).toBase64() + "\"}")
            << 200 << "try_again" << false
            << "answer refused: the photograph is not a whole JPEG file";
    }

    // Runs the same failure twice, once on an empty screen and once over a picture already taken,
    // because a failure must neither invent a picture nor lose one.
    void captureFailuresLeaveTheScreenAsItWas() {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QString, expectedNotice);
        QFETCH(bool, reported);
        QFETCH(QString, logged);
        DesktopScreen desktop;
        CameraScreen* camera =
            openCamera(desktop, SingleFileUploadArgs::copyWith("L-300", 4, "17"));

        // Without a picture: the tile stays, nothing to upload.
        failNextCapture(answer, status);
        // Opened after the failure is prepared and before the click, so the log holds this
        // capture.
        StdoutCapture output;
        QTest::mouseClick(camera->captureTile(), Qt::LeftButton);
        awaitOutcome(desktop, expectedNotice, reported);
        const QByteArray log = output.text();
        const QByteArray line = "request failed: capture POST /CaptureImage: " + logged.toUtf8();
        // Works both ways: a row with a cause needs its line, and a row without one must have no
        // capture line of any wording.
        QVERIFY2(logged.isEmpty() ? !log.contains("request failed: capture") : log.contains(line),
                 log.constData());
        if (!expectedNotice.isEmpty())
            QCOMPARE(notice(desktop), expectedNotice);
        QVERIFY(!camera->capturedImage());
        QVERIFY(camera->captureTile()->isVisible());
        QVERIFY(!camera->weiterButton()->isEnabled());

        // With a picture: it stays as it was.
        restartCapture();
        // This succeeds because the fault was used up by the capture before it, and a stopped
        // service has just been restarted.
        capturePhotograph(camera);
        const QByteArray bytes = camera->capturedImage()->jpeg();
        // Kept next to the bytes because the picture shown could change even if the stored
        // photograph did not.
        const QImage preview = camera->preview()->image();
        // The fault was spent on the first capture, so it is set again for the retake.
        failNextCapture(answer, status);
        QTest::mouseClick(camera->retakeButton(), Qt::LeftButton);
        awaitOutcome(desktop, expectedNotice, reported);
        QCOMPARE(camera->capturedImage()->jpeg(), bytes);
        QCOMPARE(camera->preview()->image(), preview);
        QVERIFY(camera->weiterButton()->isEnabled());
        restartCapture();
        QCOMPARE(top<CameraScreen>(desktop), camera);
        // Compared with the count taken in openCamera: no failed capture has led to an upload.
        QCOMPARE(requests("/upload").size(), m_uploadsAtStart);
    }

    // A photograph's text broken into MIME lines is refused where the first break arrives:
    // the rest of an answer that trickles in for half a minute is not waited for.
    void refusedAnswerEndsTheCaptureAtOnce() {
        DesktopScreen desktop;
        CameraScreen* camera =
            openCamera(desktop, SingleFileUploadArgs::copyWith("L-301", 4, "17"));
        const QByteArray base64 =
            QByteArray::fromStdString(m_sim.simulator.capturedPhoto(1)).toBase64();
        Fault fault;
        fault.status = 200;
        // The doubled backslashes put the JSON escapes into the body. The break follows the first
        // 76 characters of the picture's text, near the start of the answer.
        fault.body = ("{\"success\": true, \"path\": \"" + base64.left(76) + "\\r\\n" +
                      base64.mid(76) + "\"}")
                         .toStdString();
        // 40 pieces with 750 ms between them take about 30 seconds. awaitOutcome gives up after 5,
        // so the slot passes only if the refusal does not wait for the rest.
        fault.chunks = 40;
        fault.chunkPauseMs = 750;
        m_sim.simulator.faults().set("CaptureImage", fault);
        StdoutCapture output;
        QTest::mouseClick(camera->captureTile(), Qt::LeftButton);
        awaitOutcome(desktop, "Unexpected error occurred", false);
        QCOMPARE(notice(desktop), QString("Unexpected error occurred"));
        QVERIFY2(output.text().contains("request failed: capture POST /CaptureImage: answer "
                                        "refused: not Base64\n"),
                 "the refusal is not named");
        QVERIFY(!camera->capturedImage());
    }

    // A click that reaches the screen before the event loop has turned once after the push.
    void captureAnswersAtOnce() {
        // Sets the screen up by hand, since openCamera ends with a turn of the event loop, which
        // is just what must not have happened before the click.
        DesktopScreen desktop;
        desktop.resize(1280, 720);
        desktop.navigator()->pushAndRemoveUntil(Route::page(new QLabel("details")));
        desktop.navigator()->pushNamed("indusrtialCamera",
                                       SingleFileUploadArgs::copyWith("L-900", 1, "17"));
        desktop.show();
        QTest::mouseClick(top<CameraScreen>(desktop)->captureTile(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(top<CameraScreen>(desktop)->capturedImage(), 10000);
    }

    // The first click's answer is held back until the second click's has arrived: the picture
    // is that of the answer that arrived last.
    void twoQuickCapturesShowTheLastAnswer() {
        // Both captures are sent from one screen without waiting for a picture in between, so
        // their answers arrive in the opposite order to the clicks.
        DesktopScreen desktop;
        CameraScreen* camera =
            openCamera(desktop, SingleFileUploadArgs::copyWith("L-400", 1, "17"));
        Fault slow;
        // Holds back the first answer only, as the fault is used up by one request.
        slow.delayMs = 1500;
        m_sim.simulator.faults().set("CaptureImage", slow);
        const std::size_t before = requests("/CaptureImage").size();
        QTest::mouseClick(camera->captureTile(), Qt::LeftButton);
        // The first request must have reached the simulator before the second click, or the delay
        // could fall on the wrong one.
        QTRY_COMPARE_WITH_TIMEOUT(requests("/CaptureImage").size(), before + 1, 5000);
        QTest::mouseClick(camera->captureTile(), Qt::LeftButton);

        QTRY_VERIFY_WITH_TIMEOUT(camera->capturedImage(), 5000);
        // The picture seen first belongs to the second click, whose answer was not delayed.
        const int first = turnOf(camera->capturedImage()->jpeg());
        // The simulator's photographs go round from 1 to 4, and the later answer carries the next
        // one: after 2 comes 2 % 4 + 1 = 3, after 4 comes 4 % 4 + 1 = 1.
        const int last = first % 4 + 1;
        QTRY_COMPARE_WITH_TIMEOUT(turnOf(camera->capturedImage()->jpeg()), last, 5000);
        QCOMPARE(requests("/CaptureImage").size(), before + 2);
    }

    void backDuringASeriesReturnsToTheScreenBelow() {
        DesktopScreen desktop;
        CameraScreen* camera =
            openCamera(desktop, SingleFileUploadArgs::copyWith("L-500", 4, "17"));
        // Remembered at the start, to show at the end that the same page is back and not a new
        // one.
        QWidget* details = desktop.navigator()->routes().first()->widget();
        capturePhotograph(camera);
        QTest::mouseClick(camera->weiterButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(top<CameraScreen>(desktop) && top<CameraScreen>(desktop) != camera,
                                 10000);
        CameraScreen* second = top<CameraScreen>(desktop);
        QCOMPARE(second->args().currentFileCount, 2);

        QWidget* back = second->titleBar()->backButton();
        QVERIFY(back->isVisible());
        QTest::mouseClick(back, Qt::LeftButton);
        // The button acts at once, and one step is enough: the first photograph's screen is not
        // waiting below the second's.
        QCOMPARE(desktop.navigator()->topRoute()->widget(), details);
        QCOMPARE(desktop.navigator()->routes().size(), 1);
    }

    void forbiddenCaptureEndsOnTheAlternateSignInPage() {
        DesktopScreen desktop;
        CameraScreen* camera =
            openCamera(desktop, SingleFileUploadArgs::copyWith("L-600", 4, "17"));
        Fault forbidden;
        // A 403 ends the session when it answers a capture. In onlyStatus200Advances the same
        // status on an upload leaves the operator signed in.
        forbidden.status = 403;
        m_sim.simulator.faults().set("CaptureImage", forbidden);
        QTest::mouseClick(camera->captureTile(), Qt::LeftButton);
        // This is LoginPage and not the LoginScreen that the other slots start from.
        QTRY_VERIFY_WITH_TIMEOUT(top<LoginPage>(desktop), 5000);
        QCOMPARE(desktop.navigator()->routes().size(), 1);
        QCOMPARE(notice(desktop), QString("session_expired"));
        // The removed screen shows nothing more.
        QCOMPARE(notices(desktop), 1);
        QVERIFY(m_reports.isEmpty());
    }

    // From a keypad: the window activated once, then keys only, from typing the user name
    // to the home screen after the fourth photograph.
    void keyboardOnlySeriesOfFour() {
        // Keys go to whatever has the keyboard, so each step also proves that the screen before it
        // left the focus in the right place.
        DesktopScreen desktop;
        desktop.resize(1280, 720);
        desktop.navigator()->pushAndRemoveUntil(Route::page(new LoginScreen));
        desktop.show();
        desktop.activateWindow();
        // QApplication has no focus widget until the window is active, and all the keys below rely
        // on one.
        QVERIFY(QTest::qWaitForWindowActive(&desktop));
        // The only product waiting for this operator needs four photographs.
        type(QString("jürgen"));
        // Return in the first field passes the keyboard on to the password, which is typed next
        // without choosing a field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        type(QString("Grüße-2024"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        HomeScreen* home = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((home = top<HomeScreen>(desktop)), 10000);
        // Waited for, because the focus may move a little later than the new screen appears.
        QTRY_COMPARE(QApplication::focusWidget(), home->nextButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        UserDetailsScreen* details = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((details = top<UserDetailsScreen>(desktop)), 10000);
        QTRY_COMPARE(QApplication::focusWidget(), details->nextButton());
        QCOMPARE(details->product().lagerNumber, std::string("L-3001"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        for (int photo = 1; photo <= 4; ++photo) {
            CameraScreen* camera = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((camera = top<CameraScreen>(desktop)) &&
                                         camera->args().currentFileCount == photo,
                                     10000);
            QCOMPARE(camera->args().totalFileCount, 4);
            QCOMPARE(camera->turnInstruction()->isVisibleTo(camera), photo > 1);
            QTRY_COMPARE(QApplication::focusWidget(), camera->captureTile());
            // Odd photographs are taken with Return and even ones with Space, so the tile has to
            // answer to both.
            QTest::keyClick(QApplication::focusWidget(),
                            photo % 2 ? Qt::Key_Return : Qt::Key_Space);
            QTRY_VERIFY_WITH_TIMEOUT(camera->capturedImage(), 5000);
            // With a picture taken the keyboard passes from the tile to "weiter", so the next
            // Return sends it.
            QTRY_COMPARE(QApplication::focusWidget(), camera->weiterButton());
            // The operator looks at the photograph before the key counts, the whole of it
            // once.
            QTRY_VERIFY(!camera->weiterButton()->heldOff());
            // Once in the series, Space on "weiter" opens the whole photograph instead of sending
            // it. A second Space closes it and the keyboard returns to "weiter".
            if (photo == 2) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                QVERIFY(qobject_cast<WholePhotoView*>(QApplication::focusWidget()));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                QTRY_COMPARE(QApplication::focusWidget(), camera->weiterButton());
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(top<HomeScreen>(desktop), 10000);
        // storedUpload gives an empty array for a missing file, so this checks that all four
        // arrived.
        for (int photo = 1; photo <= 4; ++photo)
            QVERIFY(!storedUpload("L-3001", QString("P%1.jpg").arg(photo)).isEmpty());
    }

    // A control beside the preview, or Space on any control of the screen, shows the whole
    // photograph as large as the window allows; Escape, Enter, Space or a click closes it and gives
    // the keyboard back. Nothing is uploaded, and the upload still sends the camera's bytes.
    void wholePhotographByButtonOrSpace_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("closer");
        // Four pairs instead of all sixteen combinations: each way to open and each way to close
        // occurs once.
        const QList<std::pair<QString, QString>> ways{{"click", "Escape"},
                                                      {"Enter", "click"},
                                                      {"Space on weiter", "Space"},
                                                      {"Space on retake", "Enter"}};
        for (const auto& [opener, closer] : ways)
            QTest::addRow("%s, %s", qPrintable(opener), qPrintable(closer)) << opener << closer;
    }

    void wholePhotographByButtonOrSpace() {
        QFETCH(QString, opener);
        QFETCH(QString, closer);
        DesktopScreen desktop;
        // The smallest window: the photograph is still shown far larger than its preview.
        CameraScreen* camera = openCamera(desktop, SingleFileUploadArgs::copyWith("L-910", 1, "17"),
                                          ComponentSize::kMinimumWindowSize);
        // Needed for the checks of the focus widget, which is null while the window is inactive.
        desktop.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&desktop));
        QWidget* button = camera->wholePhotoButton();
        // There is nothing to enlarge yet, so the button is hidden until a photograph is there.
        QVERIFY(!button->isVisibleTo(camera));
        // Before there is a photograph, Space on the tile takes one.
        QTRY_COMPARE(QApplication::focusWidget(), camera->captureTile());
        QTest::keyClick(camera->captureTile(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(camera->capturedImage(), 10000);
        QVERIFY(button->isVisibleTo(camera));
        QCOMPARE(button->accessibleName(), QString("fullscreen"));
        // The preview must never take the keyboard, or keys meant for the buttons beside it would
        // be lost.
        QCOMPARE(camera->preview()->focusPolicy(), Qt::NoFocus);
        const QByteArray bytes = camera->capturedImage()->jpeg();
        const QSize previewSize = camera->capturedImage()->preview().size();

        // The widget that has the keyboard when the view opens; it must have it again after the
        // view closes.
        QWidget* from = opener == "click"             ? button
                        : opener == "Enter"           ? button
                        : opener == "Space on weiter" ? camera->weiterButton()
                                                      : camera->retakeButton();
        from->setFocus();
        // "weiter" ignores keys for a while after a photograph, so the wait comes before the key
        // that may go to it.
        QTRY_VERIFY(!camera->weiterButton()->heldOff());
        if (opener == "click")
            QTest::mouseClick(button, Qt::LeftButton);
        else
            QTest::keyClick(from, opener == "Enter" ? Qt::Key_Return : Qt::Key_Space);
        // Fetched directly after the click or key, so the view must open without a turn of the
        // event loop.
        auto* view = qobject_cast<WholePhotoView*>(desktop.navigator()->topRoute()->content());
        QVERIFY(view);
        QCOMPARE(QApplication::focusWidget(), view);
        // Decoded at its own size on a worker (a fast one may be done already): until then
        // the preview stands in.
        const QSize full = camera->capturedImage()->fullSize();
        // The largest size that keeps the proportions, but never beyond the picture's own. In a
        // box of 1000 x 600 a picture of 4000 x 3000 gives 800 x 600; one of 400 x 300 would be
        // scaled up to that and is cut back to 400 x 300.
        const QSize fitted = full.scaled(view->pictureBox(), Qt::KeepAspectRatio).boundedTo(full);
        QVERIFY(view->image().size() == previewSize || view->image().size() == fitted);
        QTRY_COMPARE_WITH_TIMEOUT(view->image().size(), fitted, 10000);
        // With a preview 200 px wide the view has to show more than 600 px, so a preview merely
        // kept on screen would fail.
        QVERIFY2(fitted.width() > 3 * previewSize.width(),
                 qPrintable(QStringLiteral("shown %1 px wide, preview %2")
                                .arg(fitted.width())
                                .arg(previewSize.width())));
        QVERIFY(desktop.rect().contains(QRect(view->mapTo(&desktop, QPoint()), view->size())));

        if (closer == "click")
            QTest::mouseClick(view, Qt::LeftButton);
        else
            QTest::keyClick(view, closer == "Escape"  ? Qt::Key_Escape
                                  : closer == "Enter" ? Qt::Key_Return
                                                      : Qt::Key_Space);
        QTRY_COMPARE(top<CameraScreen>(desktop), camera);
        QCOMPARE(QApplication::focusWidget(), from);
        // Opening and closing the view, even by a key on "weiter", sends nothing.
        QCOMPARE(requests("/upload").size(), m_uploadsAtStart);

        QTest::keyClick(camera->weiterButton(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(top<HomeScreen>(desktop), 10000);
        // The stored file equals the camera's bytes, so neither the preview nor the enlarged
        // picture was sent in their place.
        QCOMPARE(storedUpload("L-910", "P1.jpg"), bytes);
    }

    // The preview is decoded for the place it has: not larger, and anew when the place grows.
    void previewFollowsTheWindowSize() {
        DesktopScreen desktop;
        desktop.resize(800, 500);
        CameraScreen* camera =
            openCamera(desktop, SingleFileUploadArgs::copyWith("L-800", 1, "17"), {800, 500});
        capturePhotograph(camera);
        const QSize small = camera->capturedImage()->preview().size();
        // The room the preview has for its picture; the decoded size is measured against it.
        const QSize box = camera->preview()->pictureBox();
        QVERIFY(small.width() <= box.width() && small.height() <= box.height());
        // Touching the box on one side is enough, as the proportions are kept: in a box of 300 x
        // 200 a picture twice as wide as high becomes 300 x 150.
        QVERIFY(small.width() == box.width() || small.height() == box.height());

        desktop.resize(1920, 1080);
        // Waited for, since the new decoding follows the resize and need not be done when resize
        // returns.
        QTRY_VERIFY(camera->capturedImage()->preview().width() > small.width());
        // The widget must show the newly decoded picture and not the old one stretched.
        QCOMPARE(camera->preview()->image().size(), camera->capturedImage()->preview().size());
        QVERIFY(camera->capturedImage()->preview().width() <=
                camera->preview()->pictureBox().width());
    }

private:
    // Leaves two routes: a label in place of the details and the camera screen on top. The number
    // of uploads is noted first, so a slot can later show that none was added.
    CameraScreen* openCamera(DesktopScreen& desktop, const SingleFileUploadArgs& args,
                             QSize size = {1280, 720}) {
        m_uploadsAtStart = requests("/upload").size();
        desktop.resize(size);
        desktop.navigator()->pushAndRemoveUntil(Route::page(new QLabel("details")));
        desktop.navigator()->pushNamed("indusrtialCamera", args);
        desktop.show();
        // Lets the events posted by the push and by show be handled before a slot uses the screen.
        QTest::qWait(0);
        return top<CameraScreen>(desktop);
    }

    // Prepares the next capture to fail in one of three ways: no service at all for an empty
    // answer with status 0, a bare status for an empty answer such as ({}, 500), or the given body
    // with its status.
    void failNextCapture(const QByteArray& answer, int status) {
        if (answer.isEmpty() && status == 0) {
            m_sim.simulator.stopCapture();
            // Remembered so that restartCapture knows there is a service to start.
            m_captureStopped = true;
            return;
        }
        Fault fault;
        fault.status = status;
        if (!answer.isEmpty())
            fault.body = answer.toStdString();
        m_sim.simulator.faults().set("CaptureImage", fault);
    }

    void restartCapture() {
        // Reads the flag and clears it in one step. A second call finds false and does not start a
        // running service again.
        if (std::exchange(m_captureStopped, false))
            m_sim.simulator.startCapture();
    }

    // Call this straight after the click, with no turn of the event loop in between, because the
    // starting counts are taken here. With one notice up, a row expecting "try_again" waits for 2
    // notices and the same number of reports; a row with no notice but a report waits for one more
    // report.
    void awaitOutcome(DesktopScreen& desktop, const QString& expectedNotice, bool reported) {
        const int noticesBefore = notices(desktop);
        const qsizetype reportsBefore = m_reports.size();
        const int noticesAfter = noticesBefore + (expectedNotice.isEmpty() ? 0 : 1);
        const qsizetype reportsAfter = reportsBefore + (reported ? 1 : 0);
        // Both counts must match at the same moment, so a failure that shows a notice and also
        // reaches the crash hook does not pass as either one.
        QTRY_VERIFY_WITH_TIMEOUT(
            notices(desktop) == noticesAfter && m_reports.size() == reportsAfter, 5000);
        QCOMPARE(notices(desktop), noticesAfter);
        QCOMPARE(m_reports.size(), reportsAfter);
    }

    void checkAccessibleNames(CameraScreen* camera) {
        QCOMPARE(camera->captureTile()->accessibleName(), QString("Zum Fotografieren anklicken"));
        QCOMPARE(camera->weiterButton()->accessibleName(), QString("Weiter"));
        QCOMPARE(camera->retakeButton()->accessibleName(), QString("Neues Bild aufnehmen"));
        QCOMPARE(camera->preview()->accessibleName(), QString("photoNumber 1"));
        QCOMPARE(camera->titleBar()->backButton()->accessibleName(), QString("Back"));
    }

    // 1 to 4 for the simulator's photographs, 0 for anything else.
    int turnOf(const QByteArray& jpeg) const {
        // Compares whole files, so a picture differing in a single byte counts as unknown and
        // gives 0.
        for (int turn = 1; turn <= 4; ++turn)
            if (jpeg == QByteArray::fromStdString(m_sim.simulator.capturedPhoto(turn)))
                return turn;
        return 0;
    }

    QByteArray storedUpload(const QString& lager, const QString& name) const {
        // The simulator stores each upload as uploads/<lager>/<name>. A file that is not there yet
        // reads as empty, which lets callers repeat the comparison until it appears.
        QFile file(QString::fromStdString((m_sim.dir() / "uploads").string()) + "/" + lager + "/" +
                   name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::vector<nlohmann::ordered_json> requests(const std::string& path) const {
        return m_env.requests(path);
    }

    AppEnvironment m_env{QStringLiteral("en_US")};
    // A shorthand for the simulator inside m_env, bound when the object is built, so m_env has to
    // stay declared above it.
    SimulatorFixture& m_sim = m_env.sim;
    QStringList m_reports;
    // Set by openCamera. Slots that build their window themselves do not refresh it and must not
    // compare with it.
    std::size_t m_uploadsAtStart = 0;
    bool m_captureStopped = false;
};

// The class is declared in a source file, so the moc output has to be included below it for its
// slots to be found.
TAVREL_TEST_MAIN(TestCameraScreen)
#include "test_camera_screen.moc"
