// Capture answer received -> preview image ready, the program's own code against the floor of
// TurboJPEG decoding the same JPEG at the nearest DCT scale. With --peak-memory, instead, the
// memory that path adds at its peak, against the JPEG's size.

#include "capture_answer_input.h"
#include "resident_memory.h"
#include "turbo_jpeg_floor.h"

#include "core/capture/base64_text.h"
#include "core/capture/captured_photo.h"
#include "core/wrapper/get_camera_img_res_wrapper.h"
#include "core/wrapper/json_text.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

CaptureAnswerInput input;

QImage appPreview(const QByteArray& answer) {
    auto capture = GetCameraImgResWrapper::fromJson(JsonText::parse(answer));
    return CapturedPhoto::fromBase64(std::move(capture.path.value()),
                                     CaptureAnswerInput::kPreviewBox)
        .preview();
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

// The three steps of the path, to show where its time goes.
void stepJsonRead(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(GetCameraImgResWrapper::fromJson(JsonText::parse(input.answer)));
}

void stepBase64(benchmark::State& state) {
    const std::string base64 = input.jpeg.toBase64().toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(Base64Text::decode(base64));
}

void stepJpegPreview(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CapturedPhoto::decodePreview(input.jpeg, CaptureAnswerInput::kPreviewBox));
}

void registerBenchmark(const char* name, void (*run)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void printPeakMemory() {
    ResidentMemory::fixAllocatorThresholds();
    const QByteArray answer = input.answer;
    input = {input.jpeg, {}};
    ResidentMemory::resetPeak();
    const qint64 before = ResidentMemory::current();
    const QImage preview = appPreview(answer);
    const qint64 added = ResidentMemory::peak() - before;
    const double megabytes = 1024.0 * 1024.0;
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
    registerBenchmark("step_json_read", stepJsonRead);
    registerBenchmark("step_base64", stepBase64);
    registerBenchmark("step_jpeg_preview", stepJpegPreview);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
