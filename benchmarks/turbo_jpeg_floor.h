#pragma once

#include <QByteArray>
#include <QSize>

#include <turbojpeg.h>

#include <memory>
#include <vector>

// The floor of a preview's decoding: TurboJPEG decoding a JPEG at the largest DCT scale that
// still gives the preview's size in |box|.
class TurboJpegFloor {
public:
    TurboJpegFloor();
    // One decoding of |jpeg|; throws std::runtime_error for what TurboJPEG refuses.
    void decode(const QByteArray& jpeg, QSize box);

private:
    std::unique_ptr<void, int (*)(tjhandle)> m_decoder;
    std::vector<unsigned char> m_pixels;
};
