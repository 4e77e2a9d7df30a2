// Reading an object of many members against reading an array of the same text: the members of
// an object are gathered and their repeated keys resolved in time linear in their number, so
// the two take about as long. The second row takes the character-at-a-time way (a number
// beyond the block reader's exponent), which builds the value the same way.

#include "core/wrapper/json_text.h"

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace {

constexpr int kMembers = 100'000;

// {"k0":0,"k1":1,...} or ["k0",0,"k1",1,...]: the same length, the same tokens.
QByteArray text(bool object, const QByteArray& tail) {
    QByteArray text(1, object ? '{' : '[');
    for (int i = 0; i < kMembers; ++i)
        text +=
            "\"k" + QByteArray::number(i) + (object ? "\":" : "\",") + QByteArray::number(i) + ',';
    text += "\"last\"" + QByteArray(object ? ":" : ",") + tail + (object ? '}' : ']');
    return text;
}

// CPU time of this thread: the machine may be shared.
double cpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double readingMilliseconds(const QByteArray& text) {
    const double start = cpuMilliseconds();
    const nlohmann::ordered_json value = JsonText::parse(text);
    const double spent = cpuMilliseconds() - start;
    if (value.empty())
        std::abort();
    return spent;
}

// The two texts in turn, the best of each.
void printRow(const char* figure, const QByteArray& tail, int repetitions) {
    const QByteArray objectText = text(true, tail);
    const QByteArray arrayText = text(false, tail);
    double object = std::numeric_limits<double>::infinity();
    double array = object;
    for (int i = 0; i < repetitions; ++i) {
        object = std::min(object, readingMilliseconds(objectText));
        array = std::min(array, readingMilliseconds(arrayText));
    }
    std::printf("row|%s|%.1f ms|array %.1f ms|%.2f|<=|2\n", figure, object, array, object / array);
}

} // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    printRow("JSON object of 100,000 members", "0", repetitions);
    printRow("the same, read by character", "0e400", repetitions);
    return 0;
}
