// The entry point the engine calls when it loads this library.
#include "core/runtime/async_task.h"
#include "core/runtime/console_streams.h"
#include "core/runtime/log_file_sink.h"
#include "core/runtime/run_end.h"
#include "core/runtime/run_log.h"
#include "core/storage/storage_folder_lock.h"
#include "core/util/logger_util.h"
#include "main.h"
#include "platform/start_failure_window.h"
#include "startup/configuration.h"
#include "startup/service_check.h"
#include "views/mobile/Screen/splash_screen.h"

#include "engine/app_entry.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// A window only where a person can see it: not on the test platforms (offscreen, minimal)
// and not when CI or TAVREL_NO_ERROR_WINDOW is set, where it would wait for nobody.
bool canShowWindow() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal") &&
           qEnvironmentVariableIsEmpty("CI") &&
           qEnvironmentVariableIsEmpty("TAVREL_NO_ERROR_WINDOW");
}

// Started from the Start menu the program has no console: the problems also go to a window,
// and to the log file when the storage folder is known. The service check is run from a
// console and shows no window.
void reportStartFailure(const ConfigurationError& error, const QStringList& arguments,
                        bool inWindow) {
    const QString problems = QString::fromUtf8(error.what());
    const QStringList lines = problems.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        std::fprintf(stderr, "tavrel_app: %s\n", line.toUtf8().constData());
    if (!error.logsDir().isEmpty()) {
        app::prepareStorage(QFileInfo(error.logsDir()).path());
        LogFileSink::open(error.logsDir());
        RunLog::began(arguments, error.sourceFiles());
        for (const QString& line : lines)
            LoggerUtil::logs(QStringLiteral("start-up failed: ") + line);
        RunLog::ended(QStringLiteral("start-up failed"));
    }
    if (!inWindow || !canShowWindow())
        return;
    StartFailureWindow::exec(problems, QLocale::system().name());
}

// A second program on the same storage folder would share its preferences, key and log.
void reportFolderInUse(const QString& folder) {
    const QString problem =
        QStringLiteral("another tavrel_app already uses the storage folder %1").arg(folder);
    std::fprintf(stderr, "tavrel_app: %s\n", problem.toUtf8().constData());
    if (canShowWindow())
        StartFailureWindow::execFolderInUse(folder, QLocale::system().name());
}

} // namespace

extern "C" TAVREL_APP_EXPORT int tavrel_app_main(const TavrelAppContext* context) {
    QStringList arguments;
    for (int i = 0; i < context->argc; ++i)
        arguments << QString::fromUtf8(context->argv[i]);

    ConsoleStreams::useAttachedConsole();
    const bool check = arguments.contains(QStringLiteral("--check"));

    app::StartupContext startup;
    try {
        startup.configuration =
            Configuration::load(arguments, QProcessEnvironment::systemEnvironment());
    } catch (const ConfigurationError& error) {
        reportStartFailure(error, arguments, !check);
        return 1;
    }
    // The check ends the run without a window: with 1 as a start that fails, else as a closed
    // window does.
    if (check) {
        if (ServiceCheck::runCommand(startup.configuration) != 0)
            return 1;
        TavrelAppEndRun(context->root_widget);
        return 0;
    }
    // Before the log: a second program must not rotate the first one's log file.
    app::prepareStorage(startup.configuration.storageDir);
    if (!StorageFolderLock::acquire(startup.configuration.storageDir)) {
        reportFolderInUse(startup.configuration.storageDir);
        return 1;
    }
    LogFileSink::open(startup.configuration.logsDir());
    RunLog::began(arguments, startup.configuration.sourceFiles);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        RunLog::ended(QStringLiteral("closed"));
        LoggerUtil::flush();
    });
    std::set_terminate([] {
        RunLog::ended(QStringLiteral("crashed: an error nobody handled ended the program"));
        std::abort();
    });
    // Closing the window ends the run: what was in flight is given up and named in the log.
    if (context->engine)
        TavrelAppSetCloseHandler(
            context->engine, [](void*) { RunEnd::end(); }, nullptr);
    for (const QString& line : std::as_const(startup.configuration.ignored))
        LoggerUtil::logs(QStringLiteral("configuration: ignored ") + line);

    // Decoding the splash's logo takes a while; it runs on the thread pool while the start-up
    // steps go on, as the engine's fonts do.
    const QString assets = QString::fromUtf8(context->assets_path);
    SplashScreen::precacheLogo(assets);
    // Texts without a style of their own use the bundled family too.
    QApplication::setFont(QFont(QStringLiteral("Roboto")));
    startup.rootWidget = static_cast<QWidget*>(context->root_widget);
    startup.engine = context->engine;
    startup.messenger = context->messenger;
    startup.assetsPath = assets;
    startup.systemLocale = QLocale::system().name();
    startTask(app::main(std::move(startup)));
    return 0;
}
