/*
 * Runs the simulator as a command-line process until SIGINT or SIGTERM arrives. The arguments are
 * parsed first, then the signals are blocked, the services started and readiness announced, after
 * which the main thread waits in sigwait and finally stops the services. Parsing errors reach main
 * as exceptions and end with the usage text and exit code 2; a failed start ends with 1.
 */
#include "simulator.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

constexpr std::string_view kUsage =
    "usage: tavrel_sim --dir DIR [--capture-port N] [--photo-size WIDTHxHEIGHT] "
    "[--test-credentials]\n"
    "  --photo-size        the capture service's photographs (default 6000x4000, 24 megapixels)\n"
    "  --test-credentials  app.ini's [test] section gets the first user's sign-in (demo only)\n";

struct Arguments {
    std::string dir;
    SimulatorOptions options;
};

// Accepts 0 to 65535. std::stoi stops at the first character it cannot use, so the count exposes
// trailing text: "80x" reads as 80 with 2 of 3 characters used and is refused. Text without a
// number, or a number too large for int, makes std::stoi itself throw.
int parsePort(const std::string& text) {
    std::size_t used = 0;
    const int port = std::stoi(text, &used);
    if (used != text.size() || port < 0 || port > 65535) {
        throw std::invalid_argument("not a port: " + text);
    }
    return port;
}

// "640x480": both sides from 64 x 48 up to 12000 x 12000.
std::pair<int, int> parsePhotoSize(const std::string& text) {
    const auto separator = text.find('x');
    if (separator == std::string::npos) {
        throw std::invalid_argument("not a size: " + text);
    }
    std::size_t usedWidth = 0;
    std::size_t usedHeight = 0;
    const std::string widthText = text.substr(0, separator);
    const std::string heightText = text.substr(separator + 1);
    const int width = std::stoi(widthText, &usedWidth);
    const int height = std::stoi(heightText, &usedHeight);
    // In "640x480x2" the split is at the first x, so the height reads 480 from three of five
    // characters and is refused.
    if (usedWidth != widthText.size() || usedHeight != heightText.size() || width < 64 ||
        height < 48 || width > 12000 || height > 12000) {
        throw std::invalid_argument("not a size from 64x48 to 12000x12000: " + text);
    }
    return {width, height};
}

Arguments parseArguments(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--test-credentials") {
            arguments.options.testCredentials = true;
            continue;
        }
        if (i + 1 >= argc) {
            throw std::invalid_argument(std::string(name) + " needs a value");
        }
        // The next argument is the value whatever it looks like, and advancing i keeps the loop
        // from reading it as an option. A repeated option replaces the earlier value.
        const std::string value = argv[++i];
        if (name == "--dir") {
            arguments.dir = value;
        } else if (name == "--capture-port") {
            arguments.options.capturePort = parsePort(value);
        } else if (name == "--photo-size") {
            std::tie(arguments.options.photoWidth, arguments.options.photoHeight) =
                parsePhotoSize(value);
        } else {
            throw std::invalid_argument("unknown option " + std::string(name));
        }
    }
    if (arguments.dir.empty()) {
        throw std::invalid_argument("--dir is required");
    }
    return arguments;
}

} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    try {
        arguments = parseArguments(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "tavrel_sim: " << error.what() << '\n' << kUsage;
        return 2;
    }

    // Every thread the services start inherits this mask, so the signals reach sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Simulator simulator;
    try {
        simulator.start(arguments.dir, arguments.options);
    } catch (const std::exception& error) {
        std::cerr << "tavrel_sim: " << error.what() << '\n';
        return 1;
    }
    std::cerr << "tavrel_sim: serving from " << simulator.dir().string() << "; configuration in "
              << (simulator.dir() / "app.ini").string() << '\n';
    // Printed once start has returned, and flushed by endl so that a process reading the pipe sees
    // it at once.
    std::cout << "ready" << std::endl;

    int received = 0;
    // sigwait needs the signals blocked. One that arrived during start is still pending and is
    // taken here without waiting.
    sigwait(&stopSignals, &received);
    simulator.stop();
    return EXIT_SUCCESS;
}
