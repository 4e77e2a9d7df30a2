#include "core/runtime/async_task.h"
#include "core/util/component/loading_dialog.h"
#include "core/util/component/text_component.h"
#include "core/util/loading_utils.h"
#include "core/util/navigator.h"
#include "test_support.h"
#include "translations/localization_scope.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>

class TestLoadingUtils : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        m_scope = std::make_unique<LocalizationScope>(nullptr);
        QCoro::waitFor(m_scope->initialize(QStringLiteral("en_US")));
    }

    // A wait ends when its time is over, and at once when its context goes, so that no
    // coroutine stays suspended for good behind a screen that is gone.
    void waitForEndsWithItsTimeOrItsContext() {
        auto* context = new QObject;
        QCoro::Task<bool> behindContext = waitFor(std::chrono::hours(1), context);
        QVERIFY(!behindContext.isReady());
        delete context;
        QVERIFY(behindContext.isReady());
        QCOMPARE(QCoro::waitFor(std::move(behindContext)), false);
        QCOMPARE(QCoro::waitFor(waitFor(std::chrono::milliseconds(1), this)), true);
        // Never early: a coarse timer may end a wait a twentieth before its time.
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(QCoro::waitFor(waitFor(std::chrono::milliseconds(400), this)), true);
        QCOMPARE_GE(clock.elapsed(), 400);
    }

    void texts_data() {
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<std::optional<QString>>("subTitle");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("defaults") << std::optional<QString>() << std::optional<QString>()
                                  << QStringList{"Wird hochgeladen…"};
        // Keys show their text; any other text shows unchanged.
        QTest::newRow("key and subtitle")
            << std::optional<QString>("loading") << std::optional<QString>("rotateNintyDeg")
            << QStringList{"Wird hochgeladen…",
                           "Bitte das Gerät um 90 Grad im Uhrzeigersinn drehen"};
        QTest::newRow("plain text") << std::optional<QString>("Sending") << std::optional<QString>()
                                    << QStringList{"Sending"};
    }

    void texts() {
        QFETCH(std::optional<QString>, title);
        QFETCH(std::optional<QString>, subTitle);
        QFETCH(QStringList, shown);
        QWidget window;
        auto* navigator = new Navigator(&window);
        auto* page = new QLabel("page");
        navigator->push(Route::page(page));
        window.resize(800, 500);
        navigator->resize(800, 500);
        window.show();

        LoadingDialogOptions options;
        if (title)
            options.title = *title;
        options.subTitle = subTitle;
        QPointer<QWidget> dialogContext;
        int builds = 0;
        options.onBuildContext = [&](QWidget* context) {
            dialogContext = context;
            ++builds;
        };
        LoadingUtils::showLoadingDialog(page, options);

        QCOMPARE(navigator->routes().size(), 2);
        Route* dialog = navigator->topRoute();
        QCOMPARE(dialog->kind(), Route::Kind::dialog);
        QStringList texts;
        for (auto* text : dialog->content()->findChildren<TextComponent*>())
            texts << text->displayedText();
        QCOMPARE(texts, shown);
        QCOMPARE(builds, 1);
        QVERIFY(dialogContext);
        QCOMPARE(Navigator::of(dialogContext), navigator);

        // Neither a click outside nor Escape closes it; the caller does, with the dialog's
        // own context.
        QTest::mouseClick(dialog->widget(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(navigator, Qt::Key_Escape);
        QCOMPARE(navigator->topRoute(), dialog);
        LoadingDialog::hideLoadingDialog(dialogContext);
        QCOMPARE(navigator->routes().size(), 1);
        QCOMPARE(navigator->topRoute()->widget(), page);
        // A second request finds no progress dialog and leaves the page alone.
        LoadingDialog::hideLoadingDialog(page);
        QCOMPARE(navigator->routes().size(), 1);
    }

private:
    std::unique_ptr<LocalizationScope> m_scope;
};

TAVREL_TEST_MAIN(TestLoadingUtils)
#include "test_loading_utils.moc"
