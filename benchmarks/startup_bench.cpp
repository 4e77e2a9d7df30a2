// Start-up: the whole process from exec to its first frame, the program (bin/tavrel_app against
// the simulator that --config names) against a bare Qt Widgets window of the same size, started
// in turn, best of --repetitions. frame_probe_plugin, loaded into both through Qt's generic
// plugin mechanism, reports the frames. The program's first frame is the splash's; its sign-in
// screen follows the splash's two seconds, counted from the splash's appearance, and the second
// figure is what the program takes beyond them.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace {

constexpr double kSplashMs = 2000.0;

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Runs |program| until the probe has reported the first paint of each of |widgetClasses|, or
// without any its first frame; milliseconds from just before exec, by event: "frame", "show
// <class>", "paint <class>".
QHash<QString, double> timeFrames(const QString& program, const QStringList& arguments,
                                  const QString& folder, const QStringList& widgetClasses) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("frameprobe"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"),
                       QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
    environment.insert(QStringLiteral("FRAME_PROBE_WIDGETS"), widgetClasses.join(','));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long started = monotonicNs();
    process.start(program, arguments);
    QHash<QString, double> frames;
    // A window whose children cover it is not painted itself: with classes to wait for, their
    // paints are the frames that count.
    const auto allPainted = [&] {
        if (widgetClasses.isEmpty())
            return frames.contains(QStringLiteral("frame"));
        return std::all_of(widgetClasses.begin(), widgetClasses.end(), [&](const QString& name) {
            return frames.contains(QStringLiteral("paint ") + name);
        });
    };
    while (!allPainted()) {
        if (!process.canReadLine() && !process.waitForReadyRead(30000))
            throw std::runtime_error(program.toStdString() + " showed no frame");
        // "frame <ns>", "show <class> <ns>" or "paint <class> <ns>" among the program's output
        const QList<QByteArray> words = process.readLine().trimmed().split(' ');
        if (words.size() == 2 && words[0] == "frame")
            frames.insert(QStringLiteral("frame"), (words[1].toLongLong() - started) / 1e6);
        else if (words.size() == 3 && (words[0] == "show" || words[0] == "paint"))
            frames.insert(QString::fromLatin1(words[0] + ' ' + words[1]),
                          (words[2].toLongLong() - started) / 1e6);
    }
    process.kill();
    process.waitForFinished();
    return frames;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("config"), QStringLiteral("The simulator's app.ini."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("repetitions"), QStringLiteral("Runs; the best counts."),
                      QStringLiteral("count"), QStringLiteral("5")});
    parser.process(application);

    const QDir benchmarks(QCoreApplication::applicationDirPath());
    const QString programFolder = benchmarks.absoluteFilePath(QStringLiteral("../bin"));
    const QStringList programArguments{QStringLiteral("--config"),
                                       QDir().absoluteFilePath(parser.value("config"))};
    const QStringList screens{QStringLiteral("SplashScreen"), QStringLiteral("LoginScreen")};
    constexpr double kNever = std::numeric_limits<double>::infinity();
    double bare = kNever;
    double splash = kNever;
    double signIn = kNever;
    try {
        for (int i = 0; i < std::max(1, parser.value(QStringLiteral("repetitions")).toInt()); ++i) {
            bare = std::min(bare, timeFrames(benchmarks.absoluteFilePath("bare_window"), {},
                                             benchmarks.path(), {})
                                      .value(QStringLiteral("frame")));
            const auto program = timeFrames(programFolder + QStringLiteral("/tavrel_app"),
                                            programArguments, programFolder, screens);
            splash = std::min(splash, program.value(QStringLiteral("paint SplashScreen")));
            // The splash holds the screen for two seconds from its appearance; what the
            // program adds to those is the time to the sign-in screen's first frame.
            signIn = std::min(signIn, program.value(QStringLiteral("paint LoginScreen")) -
                                          program.value(QStringLiteral("show SplashScreen")) -
                                          kSplashMs);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "startup_bench: %s\n", error.what());
        return 1;
    }
    std::printf(
        "row|start to first frame (the splash)|%.1f ms|bare Qt window %.1f ms|%.2f|<=|2.5\n",
        splash, bare, splash / bare);
    std::printf("row|sign-in screen's first frame after the splash's 2 s|%.1f ms|bare Qt window "
                "%.1f ms|%.2f|<=|2.5\n",
                signIn, bare, signIn / bare);
    return 0;
}
