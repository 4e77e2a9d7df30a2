// Capture answer received -> preview image ready, the program's own code against the floor of
// TurboJPEG decoding the same JPEG at the nearest DCT scale. With --peak-memory, instead, the
// memory that path adds at its peak, against the JPEG's size.

#include "capture_answer_input.h"
#include "resident_memory.h"

#include "core/util/base64_text.h"
#include "core/util/captured_photo.h"
#include "core/util/json_text.h"
#include "core/wrapper/get_camera_img_res_wrapper.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Shared by all the benchmarks; main() fills it before it registers or measures anything.
CaptureAnswerInput input;

// The whole measured path: the JSON is parsed, its Base64 text taken out and decoded to a preview
// that fits the box. value() throws if the answer has no path.
QImage appPreview(const QByteArray& answer) {
    auto capture = GetCameraImgResWrapper::fromJson(JsonText::parse(answer));
    return CapturedPhoto::fromBase64(std::move(capture.path.value()),
                                     CaptureAnswerInput::kPreviewBox)
        .preview();
}

// The largest DCT scale that still gives at least the preview's size.
tjscalingfactor nearestScale(QSize full, QSize wanted) {
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    // Full size is the fallback when no smaller scale is large enough. Enlarging factors are never
    // chosen, as a candidate has to be narrower than the best so far.
    tjscalingfactor best{1, 1};
    for (int i = 0; i < count; ++i) {
        const tjscalingfactor factor = factors[i];
        const int width = TJSCALED(full.width(), factor);
        const int height = TJSCALED(full.height(), factor);
        if (width >= wanted.width() && height >= wanted.height() &&
            width < TJSCALED(full.width(), best))
            best = factor;
    }
    return best;
}

void floorTurboJpeg(benchmark::State& state) {
    // The handle is freed through tjDestroy on every way out, the exceptions below included.
    std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), tjDestroy);
    const auto* jpeg = reinterpret_cast<const unsigned char*>(input.jpeg.constData());
    const auto size = static_cast<unsigned long>(input.jpeg.size());
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        int width = 0;
        int height = 0;
        int subsampling = 0;
        int colourspace = 0;
        // The header is read in every pass, so that finding out the photograph's size is part of
        // the timed work.
        if (tjDecompressHeader3(decoder.get(), jpeg, size, &width, &height, &subsampling,
                                &colourspace) != 0)
            throw std::runtime_error(tjGetErrorStr2(decoder.get()));
        const QSize full(width, height);
        // For 6000x4000 the box of 422x756 allows 422x281; the scale 1/8 gives 750x500, the
        // smallest on offer that still covers it.
        const tjscalingfactor scale =
            nearestScale(full, full.scaled(CaptureAnswerInput::kPreviewBox, Qt::KeepAspectRatio));
        const int scaledWidth = TJSCALED(width, scale);
        const int scaledHeight = TJSCALED(height, scale);
        // Four bytes a pixel, so 750x500 takes 1,500,000 bytes. The size is the same in each pass,
        // so only the first one allocates.
        pixels.resize(static_cast<size_t>(scaledWidth) * scaledHeight * 4);
        // The 0 after the buffer is the pitch and means rows without padding, which matches the
        // size reserved above.
        if (tjDecompress2(decoder.get(), jpeg, size, pixels.data(), scaledWidth, 0, scaledHeight,
                          TJPF_BGRX, 0) != 0)
            throw std::runtime_error(tjGetErrorStr2(decoder.get()));
        benchmark::DoNotOptimize(pixels.data());
    }
}

void appCapturePreview(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(appPreview(input.answer));
}

// The three steps of the path, to show where its time goes.
void stepJsonRead(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(GetCameraImgResWrapper::fromJson(JsonText::parse(input.answer)));
}

void stepBase64(benchmark::State& state) {
    // Encoded before the loop, so that only the decoding is timed.
    const std::string base64 = input.jpeg.toBase64().toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(Base64Text::decode(base64));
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
    // The program's own options are taken out first, so that benchmark::Initialize() is handed
    // only what is left.
    const QSize photoSize = takePhotoSizeArgument(argc, argv, QSize(6000, 4000));
    const bool peakMemory = takeFlagArgument(argc, argv, "--peak-memory");
    input = CaptureAnswerInput::make(photoSize);
    // Memory is measured instead of time: no benchmark is registered or run in this mode.
    if (peakMemory) {
        printPeakMemory();
        return 0;
    }
    registerBenchmark("floor_turbojpeg", floorTurboJpeg);
    registerBenchmark("app_capture_preview", appCapturePreview);
    registerBenchmark("step_json_read", stepJsonRead);
    registerBenchmark("step_base64", stepBase64);
    registerBenchmark("step_jpeg_preview", stepJpegPreview);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
