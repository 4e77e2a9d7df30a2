/*
 * Reads a JPEG's header, picks a DCT scale from its size and the box, and decodes at that scale
 * into a pixel buffer kept between calls. Later decodes of the same size therefore reuse its
 * memory.
 */
#include "turbo_jpeg_floor.h"

#include <stdexcept>

namespace {

// The largest DCT scale that still gives at least the preview's size.
tjscalingfactor nearestScale(QSize full, QSize wanted) {
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    tjscalingfactor best{1, 1};
    for (int i = 0; i < count; ++i) {
        const tjscalingfactor factor = factors[i];
        const int width = TJSCALED(full.width(), factor);
        const int height = TJSCALED(full.height(), factor);
        // Keeps the narrowest size that still covers |wanted|: for 6000x4000 and 1200x800, 1/4
        // gives 1500x1000 and is taken, 1/8 gives 750x500 and is not. Starting from 1/1 means a
        // picture is never enlarged.
        if (width >= wanted.width() && height >= wanted.height() &&
            width < TJSCALED(full.width(), best))
            best = factor;
    }
    return best;
}

} // namespace

TurboJpegFloor::TurboJpegFloor() : m_decoder(tjInitDecompress(), tjDestroy) {}

void TurboJpegFloor::decode(const QByteArray& jpeg, QSize box) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const auto size = static_cast<unsigned long>(jpeg.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(m_decoder.get(), bytes, size, &width, &height, &subsampling,
                            &colourspace) != 0)
        throw std::runtime_error(tjGetErrorStr2(m_decoder.get()));
    const QSize full(width, height);
    const tjscalingfactor scale = nearestScale(full, full.scaled(box, Qt::KeepAspectRatio));
    const int scaledWidth = TJSCALED(width, scale);
    const int scaledHeight = TJSCALED(height, scale);
    // Four bytes a pixel for BGRX, without row padding, which the pitch of 0 below relies on.
    m_pixels.resize(static_cast<size_t>(scaledWidth) * scaledHeight * 4);
    if (tjDecompress2(m_decoder.get(), bytes, size, m_pixels.data(), scaledWidth, 0, scaledHeight,
                      TJPF_BGRX, 0) != 0)
        throw std::runtime_error(tjGetErrorStr2(m_decoder.get()));
}
