#pragma once

#include "rgb_image.h"

#include <string>

class JpegWriter {
public:
    // A baseline JPEG file of the image; quality 1 to 100.
    static std::string encode(const RgbImage& image, int quality);
};
