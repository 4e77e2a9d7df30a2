/*
 * Lays out the desktop shell and its screens at set window sizes and reports what does not fit.
 * Two tests put the shell into a plain view and check the minimum size its layout enforces, with
 * and without a limit named by the host. The other two open a screen per data row: one passes each
 * visible control and text through faultsOf, the other shows a notice and intersects its rectangle
 * with the controls beneath. Faults are gathered as text, so one failing row lists them together.
 * The tests share one environment, which is reset before each row.
 */
#include "app_environment.h"
#include "core/constants/component_size.h"
#include "core/util/component/notice_area.h"
#include "core/util/component/text_component.h"
#include "core/util/navigator.h"
#include "platform/my_app_desktop.h"
#include "screen_walk.h"
#include "test_support.h"

#include "engine/app_entry.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Gives the widget's full rectangle in the window's coordinates, not clipped by any parent, which
// is what lets the callers find clipping by comparing rectangles. The window must be an ancestor
// of the widget or the widget itself, as mapTo requires.
QRect placeIn(QWidget* window, QWidget* widget) {
    return {widget->mapTo(window, QPoint(0, 0)), widget->size()};
}

// Builds the prefix of a fault line: the class name and the accessible name, or for a
// TextComponent the text it displays.
QString describe(QWidget* widget) {
    QString name = widget->accessibleName();
    if (auto* text = qobject_cast<TextComponent*>(widget))
        name = text->displayedText();
    return QStringLiteral("%1 \"%2\"").arg(widget->metaObject()->className(), name);
}

// What is wrong with |widget| as shown in |window|: outside it, partly outside a parent, a
// text cut or given fewer lines than it needs, or a picture blurred by the display scale.
QStringList faultsOf(QWidget* window, QWidget* widget) {
    QStringList faults;
    const QRect place = placeIn(window, widget);
    // A widget outside the window gets this one placement fault; its parents are only examined
    // when it lies inside, so the same overflow is not reported twice.
    if (!window->rect().contains(place)) {
        faults << QStringLiteral("outside the window at (%1, %2) %3 x %4")
                      .arg(place.x())
                      .arg(place.y())
                      .arg(place.width())
                      .arg(place.height());
    } else {
        // A parent cuts off what lies outside it, a scroll area's viewport included.
        for (QWidget* parent = widget->parentWidget(); parent && parent != window;
             parent = parent->parentWidget())
            if (!placeIn(window, parent).contains(place)) {
                faults << QStringLiteral("partly outside its %1")
                              .arg(parent->metaObject()->className());
                // The walk goes from the nearest parent outwards and stops at the first one that
                // clips, so a widget has at most one such fault.
                break;
            }
    }
    if (auto* text = qobject_cast<TextComponent*>(widget)) {
        // The lines are asked for at the width the text really has after layout, not at the width
        // it would like.
        const QStringList lines = text->linesForWidth(text->width());
        // Joining the lines with spaces and simplifying both sides makes line breaks and repeated
        // spaces count as equal, so only a real difference, such as words dropped or an ellipsis
        // added, is a fault.
        if (lines.join(' ').simplified() != text->displayedText().simplified())
            faults << QStringLiteral("cut to \"%1\"").arg(lines.join('|'));
        // Complete lines can still be too tall for the widget: a text that needs 60 px at its
        // width but was given 40 is reported here even though no word is missing.
        if (text->heightForWidth(text->width()) > text->height())
            faults << QStringLiteral("%1 lines in %2 px").arg(lines.size()).arg(text->height());
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // A wrapping label's height depends on the width it was given, so it is asked for that
        // width; any other label has a height that does not depend on it.
        const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                             : label->minimumSizeHint().height();
        // Only a label that does not wrap is held to its preferred width; a wrapping one can trade
        // width for lines, which the height check below covers.
        if (!label->wordWrap() && label->sizeHint().width() > label->width())
            faults << QStringLiteral("%1 px wide in %2")
                          .arg(label->sizeHint().width())
                          .arg(label->width());
        if (needed > label->height())
            faults << QStringLiteral("%1 px high in %2").arg(needed).arg(label->height());
        // A picture with fewer pixels than the screen has under it is drawn enlarged, blurred.
        const QPixmap picture = label->pixmap();
        // A picture with a ratio of 1 on a display with a ratio of 2 is a fault, one with 2 or
        // more is not. A label without a picture returns a null pixmap and is skipped.
        if (!picture.isNull() && picture.devicePixelRatio() < label->devicePixelRatioF())
            faults << QStringLiteral("a picture of %1 device pixels a pixel at %2")
                          .arg(picture.devicePixelRatio())
                          .arg(label->devicePixelRatioF());
    }
    return faults;
}

// Selects the widgets that are checked for fit. Plain containers are left out here, yet they still
// count as clipping parents in faultsOf.
bool isControlOrText(QWidget* widget) {
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<TextComponent*>(widget) ||
           qobject_cast<QLabel*>(widget) || qobject_cast<QLineEdit*>(widget) ||
           qobject_cast<QPlainTextEdit*>(widget);
}

// Narrower than isControlOrText: labels and other texts are missing, so a notice may cover them
// but not something the user clicks or types into.
bool isControl(QWidget* widget) {
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
           qobject_cast<QPlainTextEdit*>(widget);
}

} // namespace

// Needed for the kind to be stored in a QVariant, which is how a test data column carries it from
// the _data function to QFETCH.
Q_DECLARE_METATYPE(NoticeArea::Kind)

class TestWindowFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each data row, not just once per test function, so a locale set
    // for one row is followed by a reset before the next.
    void init() { m_env.reset(); }

    // As in the program: the engine's view holds the outer shell in its layout, so the view
    // (on Linux the window itself) cannot be made smaller than the screens need.
    void windowCannotBeMadeSmallerThanItsScreensNeed() {
        QWidget view;
        auto* layout = new QVBoxLayout(&view);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the shell to the layout makes the view its parent, so the view deletes it when it
        // goes out of scope.
        layout->addWidget(new MyAppDesktop([] {}));
        view.resize(1280, 720);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Nothing here sets a minimum on the view: a top-level widget's layout takes it from its
        // content, so this holds only while the shell passes its own minimum up.
        QCOMPARE(view.minimumSize(), ComponentSize::kMinimumWindowSize);
        view.resize(640, 480);
        QCOMPARE(view.size(), ComponentSize::kMinimumWindowSize);
        // The two sides are limited separately: the width of 1100 is kept while the height of 480
        // is raised to the minimum.
        view.resize(1100, 480);
        QCOMPARE(view.size(), QSize(1100, ComponentSize::kMinimumWindowSize.height()));
    }

    // Where the host's window cannot be as large as the minimum on its monitor (120 % on a
    // 1280 x 720 screen), the minimum yields to what the host can give, before the view is
    // shown and when the host names another size later; elsewhere it holds.
    void minimumYieldsToTheLargestSizeTheHostCanGive() {
        QFETCH(QSize, largest);
        QFETCH(QSize, minimum);
        // Runs each row with both orders: the property set before the view is shown, then, on a
        // fresh view, after it is exposed.
        for (const bool named : {true, false}) {
            QWidget view;
            auto* layout = new QVBoxLayout(&view);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new MyAppDesktop([] {}));
            // An invalid size, as in the first row, means that the host names nothing, so the
            // property stays unset in both passes.
            if (named && largest.isValid())
                view.setProperty(TAVREL_VIEW_LARGEST_SIZE_PROPERTY, largest);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            if (!named && largest.isValid())
                view.setProperty(TAVREL_VIEW_LARGEST_SIZE_PROPERTY, largest);
            // No events are processed between setting the property and this check, so the new
            // minimum has to be in force when setProperty returns.
            QCOMPARE(view.minimumSize(), minimum);
            // Shows that the view can really take the reduced size and that nothing inside it
            // holds it larger.
            view.resize(minimum);
            QCOMPARE(view.size(), minimum);
        }
    }
    void minimumYieldsToTheLargestSizeTheHostCanGive_data() {
        QTest::addColumn<QSize>("largest");
        QTest::addColumn<QSize>("minimum");
        QTest::newRow("none named") << QSize() << ComponentSize::kMinimumWindowSize;
        QTest::newRow("full HD at 100 %") << QSize(1904, 1001) << ComponentSize::kMinimumWindowSize;
        QTest::newRow("1280 x 720 at 120 %") << QSize(1024, 519) << QSize(1024, 519);
        QTest::newRow("1280 x 720 at 150 %") << QSize(853, 432) << QSize(853, 432);
        // Each side yields on its own: 900 is less than the minimum width and replaces it, while
        // 700 is more than the minimum height of 600, which stays.
        QTest::newRow("narrow only") << QSize(900, 700) << QSize(900, 600);
    }

    // Crosses three locales, three window sizes and the screens. The loop counts from 0 to
    // supplierList, so it depends on the enumerators being contiguous and on supplierList being
    // the last; a screen added after it would go untested.
    void everyScreenShowsItsContentWhole_data() {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("locale");
        const QList<std::pair<QString, QSize>> sizes{{"minimum", ComponentSize::kMinimumWindowSize},
                                                     {"1280x720", {1280, 720}},
                                                     {"1920x1080", {1920, 1080}}};
        for (const char* locale : {"de_DE", "ro_RO", "en_US"})
            for (const auto& [sizeName, size] : sizes)
                for (int screen = 0; screen <= static_cast<int>(Screen::supplierList); ++screen)
                    QTest::addRow("%s %s %s", locale, qPrintable(sizeName),
                                  qPrintable(nameOf(Screen(screen))))
                        << Screen(screen) << size << QString::fromLatin1(locale);
    }

    // Every screen and dialog, in every language, at the smallest window, the default size and
    // full HD: no scroll bar, every control and text inside the window and its parents, no text
    // cut. TAVREL_SCREENSHOTS=<folder> keeps a picture of each for looking at.
    void everyScreenShowsItsContentWhole() {
        QFETCH(Screen, screen);
        QFETCH(QSize, window);
        QFETCH(QString, locale);
        // The locale is set, and waited for, before the window is built, so the screen is laid out
        // with that language's texts from the start.
        QCoro::waitFor(m_env.scope->setLocale(AppLocale::parse(locale)));
        DesktopScreen desktop;
        desktop.resize(window);
        desktop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&desktop));
        openScreen(desktop, screen);
        // Opening a screen must not have made the window grow; otherwise the checks below would
        // pass for a larger size than the row names.
        QCOMPARE(desktop.size(), window);
        // Lets pending events run once, so that posted layout requests are handled before
        // positions are read.
        QTest::qWait(0);

        // Saved before the checks, so a row that fails leaves its picture as well. The locale,
        // size and screen in the name keep rows from overwriting each other.
        if (const QString folder = qEnvironmentVariable("TAVREL_SCREENSHOTS"); !folder.isEmpty())
            desktop.grab().save(QDir(folder).filePath(QStringLiteral("%1-%2x%3-%4.png")
                                                          .arg(locale)
                                                          .arg(window.width())
                                                          .arg(window.height())
                                                          .arg(nameOf(screen).replace(' ', '_'))));
        QStringList faults;
        // Looks through the whole window. A maximum above 0 means that the content exceeds its
        // viewport by that much; a bar with nothing to scroll is no fault.
        for (QScrollBar* bar : desktop.findChildren<QScrollBar*>())
            if (bar->isVisibleTo(&desktop) && bar->maximum() > 0)
                faults << QStringLiteral("a scroll bar of %1").arg(bar->maximum());
        // Only the topmost route is checked, because screens below it may be covered. The notice
        // area is not part of the route, so its widgets are added separately.
        QWidget* shown = desktop.navigator()->topRoute()->widget();
        QList<QWidget*> checked = shown->findChildren<QWidget*>();
        checked += desktop.noticeArea()->findChildren<QWidget*>();
        for (QWidget* widget : checked) {
            // isVisibleTo rejects widgets hidden by themselves or by a parent, but not those
            // merely scrolled out of view or clipped, which faultsOf then finds.
            if (!isControlOrText(widget) || !widget->isVisibleTo(&desktop))
                continue;
            for (const QString& fault : faultsOf(&desktop, widget))
                faults << describe(widget) + ": " + fault;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void noNoticeCoversAControl_data() {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<NoticeArea::Kind>("kind");
        QTest::addColumn<QString>("message");
        // A service's message may be long: the notice shows up to three lines of it.
        const QString longMessage = QStringLiteral(
            "Die Kamera meldet eine Störung am Objektiv und kann gerade kein Bild aufnehmen. "
            "Bitte prüfen Sie die Verbindung des Kabels und die Beleuchtung des Arbeitsplatzes, "
            "und versuchen Sie es danach noch einmal.");
        const QList<std::pair<QString, QSize>> sizes{{"minimum", ComponentSize::kMinimumWindowSize},
                                                     {"1280x720", {1280, 720}}};
        for (const auto& [sizeName, size] : sizes)
            for (int screen = 0; screen <= static_cast<int>(Screen::supplierList); ++screen) {
                // Kept in a variable because constData() points into it, and up to three rows use
                // it.
                const QByteArray name = nameOf(Screen(screen)).toLatin1();
                QTest::addRow("%s %s standard", qPrintable(sizeName), name.constData())
                    << Screen(screen) << size << NoticeArea::Kind::standard
                    << QStringLiteral("uploadFail");
                // The support form's one notice is the standard "no_internet"; the service's
                // answer is shown over the sign-in screen.
                if (Screen(screen) == Screen::support || Screen(screen) == Screen::supportMessages)
                    continue;
                QTest::addRow("%s %s floating", qPrintable(sizeName), name.constData())
                    << Screen(screen) << size << NoticeArea::Kind::floating
                    << QStringLiteral("pleaseScan");
                // Same kind as the row before but with a text long enough to wrap, since a taller
                // notice reaches further over the screen.
                QTest::addRow("%s %s floating, three lines", qPrintable(sizeName), name.constData())
                    << Screen(screen) << size << NoticeArea::Kind::floating << longMessage;
            }
    }

    // Wherever a notice appears, every control of the screen beneath stays free to see and to
    // click.
    void noNoticeCoversAControl() {
        QFETCH(Screen, screen);
        QFETCH(QSize, window);
        QFETCH(NoticeArea::Kind, kind);
        QFETCH(QString, message);
        QCoro::waitFor(m_env.scope->setLocale(AppLocale::parse(QStringLiteral("de_DE"))));
        DesktopScreen desktop;
        desktop.resize(window);
        desktop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&desktop));
        // Keeps the opened screen's widget, so the search for controls below stays within it and
        // does not pick up buttons of the notice itself.
        QWidget* shown = openScreen(desktop, screen);
        desktop.noticeArea()->enqueue({message, kind, 5000, NoticeArea::Tone::failure});
        QTest::qWait(0);
        NoticeArea* notice = desktop.noticeArea();
        // Without this check a notice that never appeared would cover nothing and the test would
        // pass.
        QVERIFY(notice->isVisible());
        if (const QString folder = qEnvironmentVariable("TAVREL_SCREENSHOTS"); !folder.isEmpty())
            desktop.grab().save(QDir(folder).filePath(
                QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') +
                QStringLiteral(".png")));

        QStringList faults;
        const QRect noticePlace = placeIn(&desktop, notice);
        if (!desktop.rect().contains(noticePlace))
            faults << QStringLiteral("the notice lies outside the window");
        for (QWidget* widget : shown->findChildren<QWidget*>()) {
            if (!isControl(widget) || !widget->isVisibleTo(&desktop))
                continue;
            // The intersection of both rectangles in window coordinates. A control from y 480 to
            // 520 under a notice starting at y 500 overlaps by 20 px; rectangles that only touch
            // give an empty result and are allowed.
            const QRect overlap = placeIn(&desktop, widget) & noticePlace;
            if (!overlap.isEmpty())
                faults << describe(widget) + QStringLiteral(": %1 x %2 px under the notice")
                                                 .arg(overlap.width())
                                                 .arg(overlap.height());
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

private:
    // Lives as long as the test object, so it is set up once and shared by all rows.
    AppEnvironment m_env;
};

TAVREL_TEST_MAIN(TestWindowFit)
#include "test_window_fit.moc"
