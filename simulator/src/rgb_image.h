/*
 * A small in-memory picture for drawing code: pixels start black, and writes outside the bounds
 * are dropped, so a shape may overlap the edge without clipping by its caller.
 */
#pragma once

#include <cstdint>
#include <vector>

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// Packed 8-bit RGB pixels, row by row from the top.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    RgbImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 3) {}

    void set(int x, int y, Rgb colour) {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return;
        }
        // Three bytes per pixel: in an image 10 wide, pixel (2, 1) starts at (1 * 10 + 2) * 3 =
        // 36. The cast makes the whole product std::size_t, so large images do not overflow int.
        const auto offset = (static_cast<std::size_t>(y) * width + x) * 3;
        pixels[offset] = colour.red;
        pixels[offset + 1] = colour.green;
        pixels[offset + 2] = colour.blue;
    }

    void fillRect(int left, int top, int w, int h, Rgb colour) {
        for (int y = top; y < top + h; ++y) {
            for (int x = left; x < left + w; ++x) {
                set(x, y, colour);
            }
        }
    }
};
