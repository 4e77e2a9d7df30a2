// A shift through the program's real screens (offscreen, the simulator in process, small
// photographs): idling on the sign-in screen and on "Home", then series of four photographs
// from "Home" through the product details and the camera screens and back. Prints the timer
// events and the CPU time while idle, the resident memory after a quarter of the series against
// after the last (growth that stops is the allocator warming up; growth that goes on is a
// leak), and the requests, widgets and timers alive after the first series and the last.

#include "live_objects.h"
#include "resident_memory.h"

#include "app_environment.h"
#include "core/input/caret_blink_timeout.h"
#include "core/runtime/error_hooks.h"
#include "core/util/component/button_component_desktop.h"
#include "core/util/component/text_filed_component.h"
#include "desktop_probe.h"
#include "test_support.h"
#include "views/desktop/camera/capture_tile.h"
#include "views/desktop/home_screen.h"
#include "views/desktop/industrial_camera_file_upload_screen.h"
#include "views/desktop/login_screen.h"
#include "views/desktop/user_details_screen.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QMap>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace {

using CameraScreen = IndustrialCameraFileUploadScreen;
constexpr double kMegabyte = 1024.0 * 1024.0;

// CPU time of the whole process, so the work of background threads counts along with the GUI
// thread's.
double processCpuMs() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    // Seconds and nanoseconds both become milliseconds: 2 s and 500000000 ns give 2500.
    return used.tv_sec * 1e3 + used.tv_nsec / 1e6;
}

// Events are processed while |done| is polled, so the screens keep working during the wait. A
// timeout throws, which ends the run in main() with exit code 1.
template <typename Predicate> void await(Predicate done, const char* what, int timeoutMs = 15000) {
    if (!QTest::qWaitFor(done, timeoutMs))
        throw std::runtime_error(std::string("timed out waiting for ") + what);
}

// Counts the timer events the GUI thread delivers, by receiver class, except |own|'s.
class TimerEventCounter : public QObject {
public:
    explicit TimerEventCounter(const QObject* own) : m_own(own) {
        // A filter on the application object sees an event before its receiver does, whichever
        // object in the GUI thread that is. QObject's destructor removes the filter, so counting
        // lasts as long as the counter lives.
        QCoreApplication::instance()->installEventFilter(this);
    }

    int total() const {
        int sum = 0;
        for (int count : m_byClass)
            sum += count;
        return sum;
    }
    QString summary() const {
        QStringList parts;
        for (auto it = m_byClass.cbegin(); it != m_byClass.cend(); ++it)
            parts << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
        return parts.join(QStringLiteral(", "));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // |m_own| is the timer that ends the measurement; without the exception each idle period
        // would count at least one event of the benchmark's own.
        if ((event->type() == QEvent::Timer || event->type() == QEvent::ZeroTimerEvent) &&
            watched != m_own)
            ++m_byClass[QString::fromLatin1(watched->metaObject()->className())];
        // Returning false passes the event on to its receiver, so counting does not change what
        // the program does.
        return false;
    }

private:
    const QObject* m_own;
    QMap<QString, int> m_byClass;
};

// The percentage is relative to one core, so several busy threads could take it past 100.
struct Idle {
    int timerEvents = 0;
    double cpuPercent = 0;
};

// The event loop left to itself for |seconds| once |desktop| shows no notice and the caret,
// which blinks for a while after the last input, rests.
Idle idle(DesktopScreen& desktop, int seconds, const char* screen) {
    await([&] { return !desktop.noticeArea()->current() && !desktop.noticeArea()->queued(); },
          "the notices to end");
    await(&CaretBlinkTimeout::resting, "the caret to rest");
    QTimer end;
    end.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A second for what a screen does once it is shown (a transition, a focus change).
    end.start(1000);
    loop.exec();
    TimerEventCounter counter(&end);
    const double cpuBefore = processCpuMs();
    end.start(seconds * 1000);
    loop.exec();
    const Idle result{counter.total(), (processCpuMs() - cpuBefore) / (seconds * 10.0)};
    if (result.timerEvents > 0)
        std::fprintf(stderr, "shift_bench: timer events while idle on %s: %s\n", screen,
                     qPrintable(counter.summary()));
    return result;
}

void signIn(DesktopScreen& desktop) {
    await([&] { return top<LoginScreen>(desktop) != nullptr; }, "the sign-in screen", 10000);
    // The fields are told apart by their order among the screen's children: the first takes the
    // user name, the second the password. A change of that order in the screen breaks the sign-in
    // here.
    const auto fields = top<LoginScreen>(desktop)->findChildren<TextFiledComponent*>();
    QTest::keyClicks(fields[0]->editor(), QStringLiteral("operator1"));
    QTest::keyClicks(fields[1]->editor(), QStringLiteral("lager2024"));
    QTest::keyClick(fields[1]->editor(), Qt::Key_Return);
    await([&] { return top<HomeScreen>(desktop) != nullptr; }, "Home after the sign-in");
}

// Takes the products the simulator's demo data has waiting, so every series is one of ours.
void takeWaitingProducts(const SimulatorFixture& sim) {
    const std::string token = sim.tokenFor("operator1", "lager2024");
    for (;;) {
        const auto result = sim.postJson("/app/image_check_desktop", {{"user_id", "17"}}, token);
        if (!result || result->status != 200)
            throw std::runtime_error("the simulator's products cannot be taken");
        // Each successful answer is followed by another request until one reports no success; an
        // answer without the "success" field ends the loop too.
        if (!nlohmann::json::parse(result->body).value("success", false))
            return;
    }
}

// One article from "Home" through its product details and four photographs back to "Home".
void series(DesktopScreen& desktop, Simulator& simulator, int number) {
    const std::string lager = "L-SHIFT-" + std::to_string(number);
    simulator.enqueueProduct(17, {"No", "4006381333931", "Nordwerk", lager});
    QTest::mouseClick(top<HomeScreen>(desktop)->nextButton(), Qt::LeftButton);
    await([&] { return top<UserDetailsScreen>(desktop) != nullptr; }, "the product details");
    QTest::mouseClick(top<UserDetailsScreen>(desktop)->nextButton(), Qt::LeftButton);
    for (int photo = 1; photo <= 4; ++photo) {
        CameraScreen* camera = nullptr;
        await(
            [&] {
                camera = top<CameraScreen>(desktop);
                return camera && camera->args().currentFileCount == photo;
            },
            "the camera screen");
        QTest::mouseClick(camera->captureTile(), Qt::LeftButton);
        await([&] { return camera->capturedImage().has_value(); }, "the captured photograph");
        // As an operator does: the photograph is looked at before "weiter" takes a click.
        await([&] { return !camera->weiterButton()->heldOff(); }, "the photograph seen");
        QTest::mouseClick(camera->weiterButton(), Qt::LeftButton);
    }
    await([&] { return top<HomeScreen>(desktop) && desktop.navigator()->routes().size() == 1; },
          "Home after the series");
    // What a turn of the event loop would have done by now: removed screens deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Census {
    qint64 resident = 0;
    int requests = 0;
    qsizetype widgets = 0;
    int timers = 0;
};

Census census() {
    return {ResidentMemory::current(), LiveObjects::requests(), QApplication::allWidgets().size(),
            LiveObjects::activeTimers()};
}

} // namespace

int main(int argc, char** argv) {
    LiveObjects::install();
    QApplication application(argc, argv);
    TestEnvironment environment;
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("series"), QStringLiteral("Series of four photographs."),
                      QStringLiteral("count"), QStringLiteral("50")});
    parser.addOption({QStringLiteral("idle-seconds"), QStringLiteral("Idle time on each screen."),
                      QStringLiteral("seconds"), QStringLiteral("10")});
    parser.process(application);
    const int seriesCount = std::max(2, parser.value(QStringLiteral("series")).toInt());
    const int idleSeconds = std::max(1, parser.value(QStringLiteral("idle-seconds")).toInt());

    QStringList errors;
    ErrorHooks::setUncaughtErrorHandler([&](const QString& error) { errors << error; });
    try {
        AppEnvironment app;
        app.reset();
        takeWaitingProducts(app.sim);
        DesktopScreen desktop;
        desktop.resize(1280, 720);
        desktop.show();

        await([&] { return top<LoginScreen>(desktop) != nullptr; }, "the sign-in screen", 10000);
        const Idle onSignIn = idle(desktop, idleSeconds, "the sign-in screen");
        signIn(desktop);
        const Idle onHome = idle(desktop, idleSeconds, "Home");

        const int quarter = std::max(1, seriesCount / 4);
        series(desktop, app.sim.simulator, 1);
        const Census first = census();
        Census warm = first;
        for (int number = 2; number <= seriesCount; ++number) {
            series(desktop, app.sim.simulator, number);
            if (number == quarter)
                warm = census();
        }
        const Census last = census();
        if (!errors.isEmpty())
            throw std::runtime_error("errors reported: " + errors.join("; ").toStdString());

        std::printf("row|idle %d s, sign-in / Home: timer events|%d / %d|none|%d|<=|0\n",
                    idleSeconds, onSignIn.timerEvents, onHome.timerEvents,
                    onSignIn.timerEvents + onHome.timerEvents);
        std::printf(
            "row|idle %d s, sign-in / Home: process CPU|%.2f %% / %.2f %%|0 %%|%.2f|<=|0.1\n",
            idleSeconds, onSignIn.cpuPercent, onHome.cpuPercent,
            std::max(onSignIn.cpuPercent, onHome.cpuPercent));
        const double growth = (last.resident - warm.resident) / kMegabyte;
        std::printf("row|series %d to %d of 4 photos: memory growth|%.1f MB|RSS %.1f MB after "
                    "series %d|%.2f|<=|2\n",
                    quarter, seriesCount, growth, warm.resident / kMegabyte, quarter, growth);
        std::printf("row|%d series: requests, widgets, timers left|%d, %lld, %d|%d, %lld, %d after "
                    "series 1|%d|<=|0\n",
                    seriesCount, last.requests, static_cast<long long>(last.widgets), last.timers,
                    first.requests, static_cast<long long>(first.widgets), first.timers,
                    last.requests +
                        static_cast<int>(std::max<qsizetype>(0, last.widgets - first.widgets)) +
                        std::max(0, last.timers - first.timers));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "shift_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
