/*
 * Drives the engine through its C interface as a host would: message channels, fonts, the first
 * frame, closing, the minimum size and refused starts. createEngine makes each engine, with or
 * without an application library. A test that keeps the engine to itself destroys it, while one
 * that hands it to a view controller destroys only the controller. The C callbacks cannot capture,
 * so they report through a struct passed as a void pointer, which must outlive the last call.
 */
#include "engine/app_entry.h"
#include "engine/embedder.h"
#include "engine/method_channel.h"
#include "test_support.h"

#include <QDir>
#include <QFontDatabase>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QtMath>

namespace {

// Without a library the engine is created with no application, leaving the view to the test. The
// argument array belongs to this function and is gone once it returns; the strings it points to
// belong to the caller.
TavrelEngineRef createEngine(const char* appLibrary = nullptr, std::vector<const char*> args = {}) {
    const TavrelEngineProperties properties{
        sizeof(TavrelEngineProperties), "data/resources", "data/icudtl.dat", appLibrary,
        static_cast<int>(args.size()),  args.data()};
    return TavrelEngineCreate(&properties);
}

} // namespace

class TestEmbedder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void methodCallsOverTheMessenger() {
        TavrelEngineRef engine = createEngine();
        TavrelMessengerRef messenger = TavrelEngineGetMessenger(engine);
        // Held by pointer so that the test can end it before the engine; a local object would last
        // until after TavrelEngineDestroy.
        auto plugin = std::make_unique<tavrel::MethodChannel>(messenger, "test/echo");
        plugin->setMethodCallHandler([](const std::string& method, const nlohmann::json& args,
                                        const tavrel::MethodChannel::Respond& respond) {
            if (method == "echo")
                respond(tavrel::MethodReply::success(args));
            else
                respond(tavrel::MethodReply::failure("not_implemented", method));
        });
        const tavrel::MethodChannel client(messenger, "test/echo");
        std::vector<tavrel::MethodReply> replies;
        // Shared by the three calls below, so the order of the replies tells which call each one
        // answers.
        const auto collect = [&](const tavrel::MethodReply& reply) { replies.push_back(reply); };
        client.invokeMethod("echo", {{"n", 1}}, collect);
        client.invokeMethod("other", nullptr, collect);
        // No handler is registered under this name, so the reply has to come from the messenger
        // side, as missing_plugin. That differs from not_implemented, which the handler above
        // sends for a method it does not know.
        tavrel::MethodChannel(messenger, "test/nobody").invokeMethod("echo", nullptr, collect);
        // Checked without running the event loop, so the replies must have arrived before each
        // invokeMethod returned.
        QCOMPARE(replies.size(), std::size_t(3));
        QVERIFY(replies[0].ok);
        QCOMPARE(replies[0].result["n"].get<int>(), 1);
        QCOMPARE(replies[1].errorCode, std::string("not_implemented"));
        QCOMPARE(replies[2].errorCode, std::string("missing_plugin"));

        // The registrar hands out the engine's messenger, the same one for a name.
        TavrelPluginRegistrarRef registrar = TavrelEngineGetPluginRegistrar(engine, "a");
        QCOMPARE(TavrelEngineGetPluginRegistrar(engine, "a"), registrar);
        QCOMPARE(TavrelPluginRegistrarGetMessenger(registrar), messenger);
        // Takes the handler's channel away while the messenger it was built on still exists.
        plugin.reset();
        QVERIFY(TavrelEngineDestroy(engine));
    }

    // The first engine (the tests' environment, on the tests' asset folder) registered each
    // bundled font by the time it says the fonts are ready.
    void assetFontsRegisteredOnceReady() {
        TavrelEngineRef engine = createEngine();
        // Blocks until the fonts are ready; reading the font database earlier could find some of
        // them not yet registered.
        TavrelEngineWaitForFonts(engine);
        const QDir fonts(qEnvironmentVariable("TAVREL_TEST_ASSETS") + "/fonts");
        const QStringList files = fonts.entryList({"*.ttf"}, QDir::Files);
        QVERIFY(!files.isEmpty());
        QStringList families;
        // Qt numbers application fonts from 0 in the order they are added, so the ids below the
        // file count are the bundled files, provided nothing else in the process registered a font
        // first. An unknown id gives an empty list, and the comparison below then fails.
        for (int id = 0; id < files.size(); ++id)
            families << QFontDatabase::applicationFontFamilies(id);
        // Several files can belong to one family, and registration order need not be alphabetical,
        // so the list is reduced and sorted before it is compared.
        families.removeDuplicates();
        families.sort();
        QCOMPARE(families, QStringList({"Material Icons", "Roboto", "Roboto Medium"}));
        QVERIFY(TavrelEngineDestroy(engine));
    }

    void firstFrameShowsTheWindowAndClosingEndsTheLoop() {
        TavrelViewControllerRef controller = TavrelViewControllerCreate(1280, 720, createEngine());
        QVERIFY(controller);
        TavrelViewRef view = TavrelViewControllerGetView(controller);
        // The view handle is the QWidget itself, which lets the test check the engine's effect
        // through Qt.
        auto* widget = reinterpret_cast<QWidget*>(view);
        QCOMPARE(widget->size(), QSize(1280, 720));
        TavrelViewSetTitle(view, "tavrel_app");
        QCOMPARE(widget->windowTitle(), QString("tavrel_app"));

        struct Frame {
            TavrelViewRef view;
            int frames = 0;
            // Starts as true, so the check for a hidden window can only succeed if the callback
            // ran and found it hidden.
            bool visibleBefore = true;
        } frame{view};
        TavrelEngineSetNextFrameCallback(
            TavrelViewControllerGetEngine(controller),
            [](void* data) {
                auto* frame = static_cast<Frame*>(data);
                frame->visibleBefore = reinterpret_cast<QWidget*>(frame->view)->isVisible();
                ++frame->frames;
                // The view is shown from inside the callback, so it becomes visible only once
                // there is a frame to show.
                TavrelViewShow(frame->view);
            },
            &frame);
        // Gives a frame 20 ms to arrive unasked; none may come until a redraw is forced.
        QTest::qWait(20);
        QCOMPARE(frame.frames, 0);
        TavrelViewControllerForceRedraw(controller);
        // The frame is delivered through the event loop, so the test polls for it. The comparison
        // with 1 also rejects a second call that has already happened.
        QTRY_COMPARE(frame.frames, 1);
        QVERIFY(!frame.visibleBefore);
        QVERIFY(widget->isVisible());
        QVERIFY(TavrelViewGetNativeWindow(view));

        // Queued rather than called, because the close has to happen inside TavrelEngineRunLoop,
        // which blocks until the window is closed.
        QTimer::singleShot(0, widget, &QWidget::close);
        QCOMPARE(TavrelEngineRunLoop(), 0);
        TavrelViewControllerDestroy(controller);
    }

    // The application hears of the close while its interface is still whole.
    void applicationToldOfTheCloseBeforeItsInterfaceGoes() {
        // The argument "0" makes the application add its label on the next pass of the event loop,
        // not during creation, which is why the test waits for it below.
        TavrelViewControllerRef controller =
            TavrelViewControllerCreate(1280, 720, createEngine(TAVREL_INTERFACE_APP, {"0"}));
        QVERIFY(controller);
        auto* view = reinterpret_cast<QWidget*>(TavrelViewControllerGetView(controller));
        QTRY_VERIFY(view->findChild<QWidget*>("interface"));
        // The property lives on the application object and survives other tests that use the same
        // library, so an old value is cleared first. If the close handler did not run, it would
        // stay invalid and the comparison would fail.
        qApp->setProperty("closedWithInterface", QVariant());
        TavrelViewControllerDestroy(controller);
        QCOMPARE(qApp->property("closedWithInterface"), QVariant(true));
    }

    // The first frame is the application's interface: the host shows no empty window first,
    // unless the application puts nothing into the view for a long while.
    void firstFrameWaitsForTheApplicationsInterface() {
        QFETCH(QByteArray, delay);
        QFETCH(bool, withInterface);
        std::vector<const char*> arguments;
        // An empty delay passes no argument at all, and the application then returns without ever
        // adding a label. The pointer refers to the bytes of delay, which last for the whole test.
        if (!delay.isEmpty())
            arguments.push_back(delay.constData());
        TavrelViewControllerRef controller =
            TavrelViewControllerCreate(1280, 720, createEngine(TAVREL_INTERFACE_APP, arguments));
        QVERIFY(controller);
        auto* view = reinterpret_cast<QWidget*>(TavrelViewControllerGetView(controller));
        struct Frame {
            QWidget* view;
            int frames = 0;
            bool hadInterface = false;
        } frame{view, 0, false};
        TavrelEngineSetNextFrameCallback(
            TavrelViewControllerGetEngine(controller),
            [](void* data) {
                auto* frame = static_cast<Frame*>(data);
                // Records what the view held at the moment of the frame; looking afterwards could
                // find a label that came later.
                frame->hadInterface = frame->view->findChild<QWidget*>("interface") != nullptr;
                ++frame->frames;
            },
            &frame);
        TavrelViewControllerForceRedraw(controller);
        // Well short of the 300 ms after which the label appears, so a frame in this time would
        // mean that the engine did not wait despite the forced redraw.
        QTest::qWait(100);
        QCOMPARE(frame.frames, 0);
        // With a label the frame follows soon after 300 ms. Without one the engine must give up
        // waiting by itself, later than the 100 ms above and within these 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(frame.frames, 1, 5000);
        QCOMPARE(frame.hadInterface, withInterface);
        // The callback here does not show the view, so it must still be hidden: delivering a frame
        // does not show the window by itself.
        QVERIFY(!view->isVisible());
        TavrelViewControllerDestroy(controller);
    }
    void firstFrameWaitsForTheApplicationsInterface_data() {
        QTest::addColumn<QByteArray>("delay");
        QTest::addColumn<bool>("withInterface");
        QTest::newRow("interface after 300 ms") << QByteArray("300") << true;
        QTest::newRow("no interface") << QByteArray() << false;
    }

    // What the application's layout asks for, in physical pixels, for a host that holds the
    // view in a window of its own.
    void viewReportsTheMinimumOfItsContent() {
        TavrelViewControllerRef controller = TavrelViewControllerCreate(1280, 720, createEngine());
        QVERIFY(controller);
        TavrelViewRef view = TavrelViewControllerGetView(controller);
        // Starting from -1 tells a call that writes 0 from one that writes nothing.
        int width = -1;
        int height = -1;
        TavrelViewGetMinimumSize(view, &width, &height);
        // A view without a layout asks for nothing, which is reported as 0 x 0.
        QCOMPARE(QSize(width, height), QSize(0, 0));
        auto* root = reinterpret_cast<QWidget*>(view);
        auto* layout = new QVBoxLayout(root);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* content = new QWidget;
        content->setMinimumSize(1024, 600);
        layout->addWidget(content);
        // Asked again at once, with the view never shown and no events run, so the size has to be
        // computed from the layout on each call.
        TavrelViewGetMinimumSize(view, &width, &height);
        const qreal ratio = root->devicePixelRatioF();
        // Rounded up so that the content is never a fraction of a pixel short: at a ratio of 1.3
        // the width is 1024 * 1.3 = 1331.2, reported as 1332. At a ratio of 1 the result is 1024 x
        // 600.
        QCOMPARE(QSize(width, height), QSize(qCeil(1024 * ratio), qCeil(600 * ratio)));
        TavrelViewControllerDestroy(controller);
    }

    void viewFailsWhenTheApplicationCannotStart() {
        QVERIFY(!TavrelViewControllerCreate(1280, 720, createEngine("data/missing.so")));
        // The real application without a configuration refuses to start.
        const QByteArray app =
            QDir(qEnvironmentVariable("TAVREL_TEST_ASSETS")).absoluteFilePath("../app.so").toUtf8();
        // Points both places a configuration could be found at folders under the temporary path.
        // The change lasts for the rest of the process, so a test added after this one would run
        // with it too.
        qputenv("HOME", QDir::tempPath().toUtf8() + "/tavrel-no-home");
        qputenv("XDG_CONFIG_HOME", QDir::tempPath().toUtf8() + "/tavrel-no-config");
        QVERIFY(!TavrelViewControllerCreate(
            1280, 720, createEngine(app.constData(), {"--config", "/none.ini"})));
        // A width of 0 is refused even though the engine itself has no application that could
        // fail.
        QVERIFY(!TavrelViewControllerCreate(0, 720, createEngine()));
    }
};

TAVREL_TEST_MAIN(TestEmbedder)
#include "test_embedder.moc"
