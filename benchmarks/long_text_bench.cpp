// A service text of megabytes on the screen: the GUI thread's longest stall from the press
// that asks for the waiting product to its details shown, when the lookup answer's brand name
// is 8 MB long. The program and a simulator run in this process, as in the tests.

#include "app_environment.h"
#include "event_loop_stall_probe.h"
#include "test_support.h"

#include "core/util/component/button_component_desktop.h"
#include "core/util/navigator.h"
#include "views/desktop/home_screen.h"
#include "views/desktop/user_details_screen.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr double kFrameMs = 16.0;
// Within the main client's 8 MiB answer limit, with the rest of the answer.
constexpr std::size_t kBrandNameBytes = 8'000'000;
// Time for the details to be laid out and painted once they are the top route.
constexpr int kShownMs = 300;

std::string lookupAnswer() {
    return nlohmann::ordered_json{{"success", true},
                                  {"message", ""},
                                  {"data",
                                   {{"OVP", "No"},
                                    {"article_number", "4006381333931"},
                                    {"brand_name", std::string(kBrandNameBytes, 'N')},
                                    {"lager_number", "L-1001"}}}}
        .dump();
}

bool detailsShown(DesktopScreen& desktop) {
    Route* route = desktop.navigator()->topRoute();
    return route && qobject_cast<UserDetailsScreen*>(route->widget());
}

double stallOfOneLookup(AppEnvironment& environment, const std::string& answer) {
    environment.reset();
    environment.signIn("operator1", "lager2024");
    Fault lookup;
    lookup.status = 200;
    lookup.body = answer;
    environment.sim.simulator.faults().set("app/image_check_desktop", lookup);

    DesktopScreen desktop;
    desktop.resize(1280, 720);
    desktop.show();
    desktop.navigator()->pushNamedAndRemoveUntil("Home", QStringLiteral("17"));
    QTest::qWait(0);
    auto* home = qobject_cast<HomeScreen*>(desktop.navigator()->topRoute()->widget());
    if (!home)
        throw std::runtime_error("Home is not shown");

    EventLoopStallProbe probe;
    probe.start();
    QTest::mouseClick(home->nextButton(), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return detailsShown(desktop); }, 60000))
        throw std::runtime_error("the details were not shown");
    QTest::qWait(kShownMs);
    probe.stop();
    return probe.longestStall();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TestEnvironment testEnvironment;
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    try {
        AppEnvironment environment;
        const std::string answer = lookupAnswer();
        double stall = std::numeric_limits<double>::infinity();
        for (int i = 0; i < repetitions; ++i)
            stall = std::min(stall, stallOfOneLookup(environment, answer));
        std::printf("row|GUI stall: lookup answer with an 8 MB brand name -> details "
                    "shown|%.1f ms|frame %.1f ms|%.2f|<=|%.2f\n",
                    stall, kFrameMs, stall / kFrameMs, 50.0 / kFrameMs);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "long_text_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
