// The Linux host: starts the engine with the project in "data" beside the executable and
// shows its view as the program's window once the first frame is drawn.
#include "engine/embedder.h"

#include "plugin_registrant.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The service check is a console command and opens no window: it runs on the window-less
// platform, so that a console or an SSH session without a display runs it as a desktop does.
// A platform chosen in QT_QPA_PLATFORM is kept.
void checkWithoutWindowSystem(const std::vector<const char*>& arguments) {
    for (const char* argument : arguments)
        if (std::strcmp(argument, "--check") == 0) {
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
            return;
        }
}

void showView(void* view) {
    TavrelViewShow(static_cast<TavrelViewRef>(view));
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<const char*> arguments(argv + 1, argv + argc);
    checkWithoutWindowSystem(arguments);
    const TavrelEngineProperties properties{
        sizeof(TavrelEngineProperties),     "data/resources", "data/icudtl.dat", "data/app.so",
        static_cast<int>(arguments.size()), arguments.data()};
    TavrelEngineRef engine = TavrelEngineCreate(&properties);
    if (!engine) {
        std::fputs("tavrel_app: the engine could not be created\n", stderr);
        return 1;
    }
    TavrelViewControllerRef controller = TavrelViewControllerCreate(1280, 720, engine);
    // The application or the engine has said why.
    if (!controller)
        return 1;
    engine = TavrelViewControllerGetEngine(controller);
    registerPlugins(engine);

    TavrelViewRef view = TavrelViewControllerGetView(controller);
    TavrelViewSetTitle(view, "tavrel_app");
    TavrelEngineSetNextFrameCallback(engine, showView, view);
    TavrelViewControllerForceRedraw(controller);

    const int exitCode = TavrelEngineRunLoop();
    TavrelViewControllerDestroy(controller);
    return exitCode;
}
