#pragma once

#include "rgb_image.h"

// The picture the capture service hands out in place of a camera photograph: a parcel on a
// wooden table in front of a wall, with the light, grain and sensor noise of a real photograph.
// Its label shows the turn (1 to 4), and a red marker moves one corner clockwise with each
// turn, as the item is turned a quarter turn between photographs.
class ProductPhoto {
public:
    // Any size from 64 x 48 up; the scene scales with it.
    static RgbImage render(int turn, int width, int height);
};
