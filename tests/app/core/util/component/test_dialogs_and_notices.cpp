/*
 * Drives dialogs and notices inside a small screen frame and checks what the user sees, what can
 * be tapped and what happens to pages that are gone. A dialog is a route pushed on the navigator
 * above the page, so the number of routes tells whether one is open, and its texts and buttons are
 * searched in the topmost route. Notices go to the notice area, which shows one at a time and
 * queues the rest. Callers pass a page to each helper, and that page decides where something
 * appears, if at all.
 */
#include "core/constants/app_colors.h"
#include "core/util/component/alert_util.h"
#include "core/util/component/dialog_text_button.h"
#include "core/util/component/loading_dialog.h"
#include "core/util/component/notice_area.h"
#include "core/util/component/snackbar_component.h"
#include "core/util/component/text_component.h"
#include "core/util/navigator.h"
#include "test_support.h"
#include "translations/localization_scope.h"

#include <QAccessible>
#include <QCoroTask>
#include <QLabel>

namespace {

// A screen frame: the navigator with a page, and the notice area above it.
struct Frame {
    // Declared first, because the navigator and the notice area are created as its children right
    // after it. The window deletes them, so the plain pointers need no cleanup.
    QWidget window;
    Navigator* navigator = new Navigator(&window);
    NoticeArea* notices = new NoticeArea(&window);
    QWidget* page = new QLabel("page");

    // There is no layout, so the navigator gets the window's size by hand. With the page pushed,
    // one route is the resting state the tests count from.
    Frame() {
        window.resize(1280, 720);
        navigator->resize(1280, 720);
        navigator->push(Route::page(page));
        window.show();
    }

    // Lists the displayed texts of the topmost route, button labels included, since those are text
    // components as well. With a dialog open the page below is left out.
    QStringList dialogTexts() const {
        QStringList texts;
        for (auto* text : navigator->topRoute()->content()->findChildren<TextComponent*>())
            texts << text->displayedText();
        return texts;
    }

    // Finds a button by its accessible name, which is the translated label ("OK" for the key
    // "okay"). Returns null if the topmost route has no such button, so the right dialog has to be
    // open.
    DialogTextButton* button(const QString& name) const {
        for (auto* button : navigator->topRoute()->content()->findChildren<DialogTextButton*>())
            if (button->accessibleName() == name)
                return button;
        return nullptr;
    }

    // Clicks near the corner of the widget that covers the whole route, well away from the dialog
    // in the middle, so the barrier gets the click.
    void tapBarrier() const {
        QTest::mouseClick(navigator->topRoute()->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    }
};

} // namespace

// Needed for the tone to be a column of test data.
Q_DECLARE_METATYPE(NoticeArea::Tone)

class TestDialogsAndNotices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        m_scope = std::make_unique<LocalizationScope>(nullptr);
        QCoro::waitFor(m_scope->initialize(QStringLiteral("en_US")));
    }

    void optionsDialogOrderAndClosing() {
        Frame frame;
        QStringList calls;
        // The first action notes how many routes are left when it runs. The expected "one:1" means
        // that just the page was there, so an action may open a dialog of its own without having
        // it closed again.
        LoadingDialog::showOptionsDialog(
            frame.page,
            [&](QWidget*) { calls << "one:" + QString::number(frame.navigator->routes().size()); },
            [&](QWidget*) { calls << "two"; });
        // Title and description come first, then the first button and the second.
        QCOMPARE(frame.dialogTexts(), QStringList({"Alert", "Are you sure?", "No", "Yes"}));
        QTest::mouseClick(frame.button("No"), Qt::LeftButton);
        // Closed before the action ran.
        QCOMPARE(calls, QStringList({"one:1"}));

        LoadingDialog::showOptionsDialog(
            frame.page, [&](QWidget*) { calls << "one"; }, [&](QWidget*) { calls << "two"; });
        // A tap beside the dialog closes it and runs neither action, so the list of calls stays as
        // it was.
        frame.tapBarrier();
        QCOMPARE(frame.navigator->routes().size(), 1);
        QCOMPARE(calls, QStringList({"one:1"}));

        // The first action is empty, yet its button is still shown. mid(2) skips the title and the
        // description, leaving the two button labels.
        LoadingDialog::showOptionsDialog(frame.page, {}, [&](QWidget*) { calls << "two"; },
                                         {.buttonOneText = "okay",
                                          .buttonTwoText = "Submit",
                                          .description = "app_update_title"});
        QCOMPARE(frame.dialogTexts().mid(2), QStringList({"OK", "Submit"}));
        QTest::mouseClick(frame.button("Submit"), Qt::LeftButton);
        QCOMPARE(calls.last(), QString("two"));
    }

    void infoDialogStaysUntilItsButton() {
        Frame frame;
        int okays = 0;
        LoadingDialog::showInfoDialog(frame.page, "app_update_title", [&] { ++okays; });
        QCOMPARE(frame.dialogTexts().first(), QString("Alert"));
        // Unlike the options dialog, this one ignores a tap beside it: page and dialog are both
        // still there, so there are two routes.
        frame.tapBarrier();
        QCOMPARE(frame.navigator->routes().size(), 2);
        QTest::mouseClick(frame.button("OK"), Qt::LeftButton);
        QCOMPARE(okays, 1);
        QCOMPARE(frame.navigator->routes().size(), 1);
    }

    void barrierDimsThePageBelow() {
        Frame frame;
        // A plain white page gives a known colour to compute the dimmed one from.
        frame.page->setAutoFillBackground(true);
        frame.page->setPalette(QPalette(Qt::white));
        const QPoint corner(5, 5);
        const QColor bare = frame.navigator->grab().toImage().pixelColor(corner);
        QCOMPARE(bare, QColor(Qt::white));
        LoadingDialog::showLoadingDialog(frame.page);
        const QColor covered = frame.navigator->grab().toImage().pixelColor(corner);
        // Black at 0x8A over white: darker, and the page still shows through.
        const int expected = qRound(255 * (1 - 0x8A / 255.0));
        // 0x8A is 138, so 255 * (1 - 138 / 255) gives 117. Two steps either way allow for rounding
        // while blending.
        QVERIFY2(qAbs(covered.red() - expected) <= 2, qPrintable(covered.name()));
        // Equal red and blue mean that the barrier dims without a tint.
        QCOMPARE(covered.red(), covered.blue());
    }

    void removedPageShowsNothingMore() {
        Frame frame;
        auto* gone = new QLabel("gone");
        frame.navigator->push(Route::page(gone));
        // Takes the page's route away while the widget still exists, as happens when a page is
        // left with work of its own still running.
        frame.navigator->removeRoute(frame.navigator->topRoute());
        QVERIFY(Navigator::hasLeft(gone));
        QVERIFY(!Navigator::hasLeft(frame.page));
        // Not deleted yet, and still asking: nothing shows.
        AlertUtil::showSnackBar(gone, "errInvalid");
        SnackbarComponent::showSnackbar(gone, "pleaseScan");
        LoadingDialog::showInfoDialog(gone, "app_update_title", [] {});
        LoadingDialog::showOptionsDialog(gone, {}, {});
        // The future returned is already finished, so code that waits for the loading dialog to
        // close does not hang.
        QVERIFY(LoadingDialog::showLoadingDialog(gone).isFinished());
        // Not one of the calls left a notice or a dialog, and the remaining route is the first
        // page.
        QVERIFY(!frame.notices->current());
        QCOMPARE(frame.navigator->routes().size(), 1);
        // The page that stays still speaks.
        AlertUtil::showSnackBar(frame.page, "errInvalid");
        QVERIFY(frame.notices->current());
    }

    void loadingDialogCompletesWhenTapped() {
        Frame frame;
        QFuture<QVariant> closed = LoadingDialog::showLoadingDialog(frame.page);
        QVERIFY(!closed.isFinished());
        // The click goes to the middle of the dialog's content, not to the barrier, and closes it
        // as well.
        QTest::mouseClick(frame.navigator->topRoute()->content(), Qt::LeftButton, {},
                          QPoint(640, 360));
        QVERIFY(closed.isFinished());
        // Hiding it afterwards leaves the page alone.
        LoadingDialog::hideLoadingDialog(frame.page);
        // Had the late hide removed the topmost route regardless, the page would be gone and the
        // count 0.
        QCOMPARE(frame.navigator->routes().size(), 1);

        // The second way to end it: hiding the dialog finishes the future just as a tap does.
        closed = LoadingDialog::showLoadingDialog(frame.page);
        LoadingDialog::hideLoadingDialog(frame.page);
        QVERIFY(closed.isFinished());
        QCOMPARE(frame.navigator->routes().size(), 1);
    }

    void noticesQueueWithTheirDurations() {
        Frame frame;
        SnackbarComponent::showSnackbar(frame.page, "pleaseScan");
        SnackbarComponent::showSnackbar(frame.page, "a message from a service", true);
        AlertUtil::showSnackBar(frame.page, "no_internet");
        QVERIFY(frame.notices->current());
        QCOMPARE(frame.notices->current()->durationMs, 4000);
        QCOMPARE(frame.notices->current()->kind, NoticeArea::Kind::floating);
        // The notice on show is not counted, so three notices make one current and two queued.
        QCOMPARE(frame.notices->queued(), 2);
        // The accessible name follows the text displayed at the moment.
        QCOMPARE(frame.notices->accessibleName(),
                 frame.notices->findChild<TextComponent*>()->displayedText());

        // The first notice lasts 4 seconds, so 6 leave a margin for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(frame.notices->queued(), 1, 6000);
        // The third argument, true, makes the notice last 7 seconds and not 4.
        QCOMPARE(frame.notices->current()->durationMs, 7000);
        QCOMPARE(frame.notices->accessibleName(), QString("a message from a service"));
        // The time runs from the notice's own turn. Counted from the moment it was queued, about 4
        // of its 7 seconds would already be gone and fewer than 6000 ms left.
        QVERIFY(frame.notices->remainingMs() > 6000);
    }

    void standardNoticeIsTranslatedAndLastsFiveSeconds() {
        Frame frame;
        AlertUtil::showSnackBar(frame.page, "no_internet");
        QCOMPARE(frame.notices->current()->durationMs, 5000);
        QCOMPARE(frame.notices->current()->kind, NoticeArea::Kind::standard);
        QVERIFY(frame.notices->accessibleName().startsWith("Oops! No internet connection."));
        // QRect::bottom() is the last row inside the rectangle, 719 for a window 720 px high, so
        // the notice sits flush with the lower edge.
        QCOMPARE(frame.notices->geometry().bottom(), frame.window.height() - 1);
    }

    // Information and success share a fill and differ by the mark; failure has a fill and a mark
    // of its own. An empty mark stands for none shown.
    void failureLooksOtherThanSuccess_data() {
        QTest::addColumn<NoticeArea::Tone>("tone");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QString>("mark");
        QTest::newRow("information")
            << NoticeArea::Tone::information << AppColors::noticeFill << QString();
        QTest::newRow("success") << NoticeArea::Tone::success << AppColors::noticeFill
                                 << QString(QChar(0xe86c));
        QTest::newRow("failure") << NoticeArea::Tone::failure << AppColors::failureFill
                                 << QString(QChar(0xe000));
    }

    // Told apart at a glance, not only by reading: the fill and the mark beside the text.
    void failureLooksOtherThanSuccess() {
        QFETCH(NoticeArea::Tone, tone);
        QFETCH(QColor, fill);
        QFETCH(QString, mark);
        Frame frame;
        AlertUtil::showSnackBar(frame.page, "a message from a service", tone);
        // Lets pending events such as layout and showing run before the picture is taken.
        QTest::qWait(0);
        const QImage shown = frame.notices->grab().toImage();
        // Two pixels from the left edge at half height, where the fill is not covered by the mark
        // or the text.
        QCOMPARE(shown.pixelColor(2, shown.height() / 2), fill);
        auto* label = frame.notices->findChild<QLabel*>();
        QCOMPARE(label->isVisible() ? label->text() : QString(), mark);
        // The line before treats a hidden mark as empty text, so a visible label without text
        // would pass there. This one demands that it is really hidden.
        QVERIFY(label->isVisible() == !mark.isEmpty());
    }

    // To a screen reader a notice is an alert with its text, the one waiting too once its turn
    // comes. (The alert event itself goes out only where the platform's accessibility is on,
    // which the test platform has not.)
    void noticesAreAlertsToAssistiveTechnology() {
        Frame frame;
        AlertUtil::showSnackBar(frame.page, "no_internet", NoticeArea::Tone::failure);
        SnackbarComponent::showSnackbar(frame.page, "pleaseScan");
        // Fetched once and used again after the next notice has come up, so the name has to be
        // worked out on each request and not remembered.
        QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(frame.notices);
        QVERIFY(notice);
        QCOMPARE(notice->role(), QAccessible::AlertMessage);
        QVERIFY(notice->text(QAccessible::Name).startsWith("Oops! No internet connection."));
        // The standard notice lasts 5 seconds; the change to the floating kind shows that the
        // waiting notice has had its turn.
        QTRY_COMPARE_WITH_TIMEOUT(frame.notices->current()->kind, NoticeArea::Kind::floating, 7000);
        QCOMPARE(notice->text(QAccessible::Name),
                 frame.notices->findChild<TextComponent*>()->displayedText());
    }

private:
    // Held for the length of a test and replaced in init(), so the dialogs and notices find their
    // translations while they are shown.
    std::unique_ptr<LocalizationScope> m_scope;
};

TAVREL_TEST_MAIN(TestDialogsAndNotices)
#include "test_dialogs_and_notices.moc"
