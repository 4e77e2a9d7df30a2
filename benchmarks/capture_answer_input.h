#pragma once

#include <QByteArray>
#include <QSize>

// A capture answer as the capture service sends it, made here: a photo-like JPEG of the
// camera's size and the JSON text that carries it as Base64 in "path".
struct CaptureAnswerInput {
    // The picture box of the camera screen in a 1920 x 1080 window, in device pixels.
    static constexpr QSize kPreviewBox{422, 756};

    QByteArray jpeg;
    QByteArray answer;

    static CaptureAnswerInput make(QSize photoSize);
};

// "6000x4000" from the arguments' "--photo-size", removed from them; |fallback| without one.
QSize takePhotoSizeArgument(int& argc, char** argv, QSize fallback);
// Whether |flag| is among the arguments; removed from them.
bool takeFlagArgument(int& argc, char** argv, const char* flag);
