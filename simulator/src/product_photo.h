#pragma once

#include "rgb_image.h"

// The picture the capture service hands out in place of a camera photograph: a parcel on a
// table, its photo number printed large, and a marker that moves one corner clockwise with each
// number, as the item is turned a quarter turn between photographs.
class ProductPhoto {
public:
    static RgbImage render(int photoNumber);
};
