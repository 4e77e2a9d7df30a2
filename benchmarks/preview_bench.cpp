// Capture answer received -> preview image ready, the program's own code (the answer read in
// pieces, the photograph decoded meanwhile, as a capture reads it) against the floor of
// TurboJPEG decoding the same JPEG at the nearest DCT scale. With --peak-memory, instead, the
// memory that path adds at its peak, against the JPEG's size.

#include "capture_answer_input.h"
#include "resident_memory.h"
#include "turbo_jpeg_floor.h"

#include "core/capture/capture_answer_reader.h"
#include "core/capture/captured_photo.h"
#include "core/capture/photo_byte_stream.h"
#include "core/capture/streamed_photo.h"

#include <QCoroTask>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

// Shared by all the benchmarks; main() fills it before it registers or measures anything.
CaptureAnswerInput input;

// The pieces a connection hands over.
constexpr qsizetype kPieceBytes = 64 * 1024;

// Reads |answer| in pieces into |photo| as a capture does.
void readAnswer(const QByteArray& answer, PhotoByteStream& photo) {
    CaptureAnswerReader reader(photo);
    for (qsizetype at = 0; at < answer.size(); at += kPieceBytes)
        reader.feed(QByteArrayView(answer).sliced(at, std::min(kPieceBytes, answer.size() - at)));
    reader.finish();
}

// What a capture does with its answer, the network left out: the reader decodes "path" into
// a streamed photograph as the pieces come, its decoder making the preview meanwhile.
QImage appPreview(const QByteArray& answer) {
    StreamedPhoto photo(CaptureAnswerInput::kPreviewBox);
    readAnswer(answer, photo.bytes());
    return QCoro::waitFor(photo.finish()).preview();
}

void floorTurboJpeg(benchmark::State& state) {
    TurboJpegFloor floor;
    for (auto _ : state)
        floor.decode(input.jpeg, CaptureAnswerInput::kPreviewBox);
}

void appCapturePreview(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(appPreview(input.answer));
}

// The two steps of the path, to show where its time goes.
void stepAnswerReader(benchmark::State& state) {
    for (auto _ : state) {
        PhotoByteStream photo;
        readAnswer(input.answer, photo);
        photo.close();
        benchmark::DoNotOptimize(photo.take());
    }
}

void stepJpegPreview(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CapturedPhoto::decodePreview(input.jpeg, CaptureAnswerInput::kPreviewBox));
}

// UseRealTime() lets wall-clock time, not the thread's CPU time, decide how many iterations are
// run.
void registerBenchmark(const char* name, void (*run)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Runs the path once and sets the peak of resident memory against the level just before it. The
// JPEG and the answer are in memory by then, so they do not count as added.
void printPeakMemory() {
    ResidentMemory::fixAllocatorThresholds();
    const QByteArray answer = input.answer;
    // QByteArray shares its data, so the local answer keeps the text alive while the global one
    // lets go of it.
    input = {input.jpeg, {}};
    // Reset before the path starts, or the memory used for rendering and encoding the photograph
    // would set the peak.
    ResidentMemory::resetPeak();
    const qint64 before = ResidentMemory::current();
    const QImage preview = appPreview(answer);
    const qint64 added = ResidentMemory::peak() - before;
    const double megabytes = 1024.0 * 1024.0;
    // An added 30 MB for a 12 MB JPEG prints a ratio of 2.50, within the bound of 3.
    std::printf("row|peak memory added: capture answer -> preview|%.1f MB|JPEG %.1f MB|%.2f|<=|3\n",
                added / megabytes, input.jpeg.size() / megabytes,
                static_cast<double>(added) / input.jpeg.size());
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QSize photoSize = takePhotoSizeArgument(argc, argv, QSize(6000, 4000));
    const bool peakMemory = takeFlagArgument(argc, argv, "--peak-memory");
    input = CaptureAnswerInput::make(photoSize);
    if (peakMemory) {
        printPeakMemory();
        return 0;
    }
    registerBenchmark("floor_turbojpeg", floorTurboJpeg);
    registerBenchmark("app_capture_preview", appCapturePreview);
    registerBenchmark("step_answer_reader", stepAnswerReader);
    registerBenchmark("step_jpeg_preview", stepJpegPreview);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
