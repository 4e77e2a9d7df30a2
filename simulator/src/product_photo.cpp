/*
 * Paints a synthetic photograph pixel by pixel. render fixes the geometry with layout, tabulates
 * the terms that depend on one coordinate with axesOf, then asks surface for each pixel's colour
 * and adds noise before storing it. The number on the label is drawn last, over the finished
 * pixels. Only the turn and the size go in, so the same arguments give the same picture.
 */
#include "product_photo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// 5x7 bitmaps, one row per entry, the high bit of five on the left.
constexpr std::array<std::array<std::uint8_t, kGlyphHeight>, 11> kGlyphs = {{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}, // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}, // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}, // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}, // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}, // 9
    {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}, // #
}};

// A small fast generator: the noise only has to look like a sensor's, not be random.
class Noise {
public:
    // Setting the lowest bit keeps the state from being zero, which the shifts and XORs in step
    // would never leave.
    explicit Noise(std::uint32_t seed) : state_(seed | 1u) {}

    // Roughly bell-shaped, -amplitude to +amplitude.
    int next(int amplitude) {
        // Two bytes sum to 0 to 510, so subtracting 255 centres them on zero. With amplitude 14, a
        // sum of 300 gives 45 * 14 / 255 = 2.
        const int a = static_cast<int>(step() & 0xFFu);
        const int b = static_cast<int>(step() & 0xFFu);
        return (a + b - 255) * amplitude / 255;
    }

private:
    std::uint32_t step() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

    std::uint32_t state_;
};

// Lit surfaces can exceed a byte: 246 under a light of 1.05 makes 258.3, which becomes 255.
// Converting such a value without the clamp would be undefined behaviour.
std::uint8_t clampByte(double value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

struct Rect {
    int left;
    int top;
    int width;
    int height;

    bool contains(int x, int y) const {
        return x >= left && x < left + width && y >= top && y < top + height;
    }
};

struct Scene {
    int width;
    int height;
    int tableTop;
    Rect box;
    Rect tape;
    Rect label;
    Rect marker;
    Rect barcode;
};

// Parts are placed as integer fractions of what holds them. At 6000 x 4000 the table starts at row
// 2880 and the box covers columns 1800 to 4199 and rows 880 to 3119, so its foot stands on the
// table instead of ending at the wall.
Scene layout(int turn, int width, int height) {
    Scene scene{};
    scene.width = width;
    scene.height = height;
    scene.tableTop = height * 72 / 100;
    scene.box = {width * 30 / 100, height * 22 / 100, width * 40 / 100, height * 56 / 100};
    const Rect& box = scene.box;
    scene.tape = {box.left + box.width * 45 / 100, box.top, box.width / 10, box.height};
    scene.label = {box.left + box.width / 6, box.top + box.height * 28 / 100, box.width * 2 / 3,
                   box.height * 40 / 100};
    const Rect& label = scene.label;
    scene.barcode = {label.left + label.width / 8, label.top + label.height * 68 / 100,
                     label.width * 3 / 4, label.height / 4};
    const int marker = std::max(2, box.width / 9);
    const int inset = std::max(1, box.width / 40);
    const std::array<std::array<int, 2>, 4> corners = {
        {{box.left + inset, box.top + inset},
         {box.left + box.width - marker - inset, box.top + inset},
         {box.left + box.width - marker - inset, box.top + box.height - marker - inset},
         {box.left + inset, box.top + box.height - marker - inset}}};
    // Turns 1 to 4 go clockwise from the top left, and other numbers wrap: 5 gives index 0, and 0
    // gives index 3 because the added 4 lifts the negative remainder.
    const auto corner = corners[static_cast<std::size_t>(((turn - 1) % 4 + 4) % 4)];
    scene.marker = {corner[0], corner[1], marker, marker};
    return scene;
}

// sin() from a table: the scene needs it per pixel, 24 million times.
class SineTable {
public:
    SineTable() {
        for (std::size_t i = 0; i < kSize; ++i)
            values_[i] = std::sin(static_cast<double>(i) * kTwoPi / kSize);
    }

    double operator()(double radians) const {
        // The mask stands in for a modulo, which works only while kSize is a power of two.
        // Negative angles wrap as well: index -1 becomes 4095.
        const auto index = static_cast<long long>(std::floor(radians * kSize / kTwoPi));
        return values_[static_cast<std::size_t>(index & static_cast<long long>(kSize - 1))];
    }

private:
    static constexpr std::size_t kSize = 4096;
    static constexpr double kTwoPi = 6.283185307179586;
    std::array<double, kSize> values_{};
};

// What a row or a column contributes, computed once.
struct Axes {
    // Names ending in X are indexed by column, those ending in Y by row; surface reads them
    // without a range check.
    std::vector<double> lightX, lightY, plasterX, plasterY, grainWobbleX, flutesY;
};

Axes axesOf(const Scene& scene, const SineTable& sine) {
    Axes axes;
    for (int x = 0; x < scene.width; ++x) {
        const double u = static_cast<double>(x) / scene.width;
        axes.lightX.push_back(-0.55 * (u - 0.5) * (u - 0.5));
        axes.plasterX.push_back(sine(u * 211.0));
        axes.grainWobbleX.push_back(u * 9.0);
    }
    for (int y = 0; y < scene.height; ++y) {
        const double v = static_cast<double>(y) / scene.height;
        axes.lightY.push_back(1.08 - 0.55 * (v - 0.15) * (v - 0.15));
        // v times the height is y again, so the flutes repeat about every 38 rows at any image
        // size, while the plaster waves stretch with the picture.
        axes.flutesY.push_back(1.0 + 0.035 * sine(v * scene.height / 6.0));
    }
    return axes;
}

// The light and material of one pixel, before the sensor's noise. Light falls from above the
// parcel and fades to the edges.
Rgb surface(const Scene& scene, const Axes& axes, const SineTable& sine, int x, int y,
            int barcodeModule) {
    const double v = static_cast<double>(y) / scene.height;
    const double light =
        axes.lightY[static_cast<std::size_t>(y)] + axes.lightX[static_cast<std::size_t>(x)];

    // The tests run from front to back. The barcode lies inside the label, the label crosses the
    // tape and the tape lies on the box, so whatever is tested after the part beneath it would
    // disappear there.
    if (scene.marker.contains(x, y))
        return {clampByte(200 * light), clampByte(32 * light), clampByte(30 * light)};
    if (scene.barcode.contains(x, y)) {
        // The pattern depends on the column alone, so the bars run straight down. Column 0 gives 0
        // and is dark; column 1 gives 7919 % 5 = 4 and is light.
        const int column = (x - scene.barcode.left) / barcodeModule;
        const bool bar = ((column * 7919) ^ (column >> 2) * 31) % 5 < 2;
        return bar ? Rgb{25, 25, 28}
                   : Rgb{clampByte(245 * light), clampByte(245 * light), clampByte(238 * light)};
    }
    if (scene.label.contains(x, y))
        return {clampByte(246 * light), clampByte(246 * light), clampByte(240 * light)};
    if (scene.tape.contains(x, y)) {
        const double sheen = 1.0 + 0.12 * sine(v * 90.0);
        return {clampByte(222 * light * sheen), clampByte(196 * light * sheen),
                clampByte(150 * light * sheen)};
    }
    if (scene.box.contains(x, y)) {
        // Corrugated cardboard: faint flutes across, lit from the left.
        const double across = static_cast<double>(x - scene.box.left) / scene.box.width;
        const double shade =
            light * axes.flutesY[static_cast<std::size_t>(y)] * (1.05 - 0.18 * across);
        return {clampByte(196 * shade), clampByte(152 * shade), clampByte(98 * shade)};
    }
    if (y >= scene.tableTop) {
        // Wood: grain lines that wander, darker in the parcel's shadow.
        const double wobble = axes.grainWobbleX[static_cast<std::size_t>(x)] + v * 31.0;
        const double ring = 0.85 + 0.15 * sine(v * 260.0 + 6.0 * sine(wobble));
        const Rect& box = scene.box;
        // The shadow is shifted right, away from the light. At 6000 x 4000 it spans columns 2001
        // to 4399 and reaches down to row 3279.
        const bool shadow = x > box.left + box.width / 12 && x < box.left + box.width * 13 / 12 &&
                            y < box.top + box.height + scene.height / 25;
        const double shade = light * ring * (shadow ? 0.55 : 1.0);
        return {clampByte(132 * shade), clampByte(98 * shade), clampByte(70 * shade)};
    }
    // Painted wall: a faint plaster texture.
    const double plaster =
        1.0 + 0.02 * axes.plasterX[static_cast<std::size_t>(x)] * sine(v * 173.0);
    const double shade = light * plaster * (0.92 + 0.08 * (1.0 - v));
    return {clampByte(196 * shade), clampByte(200 * shade), clampByte(208 * shade)};
}

void drawGlyph(RgbImage& image, std::size_t glyph, int left, int top, int scale, Rgb colour) {
    for (int row = 0; row < kGlyphHeight; ++row) {
        for (int column = 0; column < kGlyphWidth; ++column) {
            if (kGlyphs[glyph][static_cast<std::size_t>(row)] & (0x10 >> column)) {
                image.fillRect(left + column * scale, top + row * scale, scale, scale, colour);
            }
        }
    }
}

void drawCentredText(RgbImage& image, const std::string& text, int centreX, int centreY, int scale,
                     Rgb colour) {
    const int advance = (kGlyphWidth + 1) * scale;
    // The blank column after the last glyph does not count: two characters at scale 57 take 684 -
    // 57 = 627 pixels.
    const int width = static_cast<int>(text.size()) * advance - scale;
    int left = centreX - width / 2;
    const int top = centreY - kGlyphHeight * scale / 2;
    for (const char c : text) {
        if (c != '#' && (c < '0' || c > '9')) {
            continue;
        }
        const std::size_t glyph = c == '#' ? 10 : static_cast<std::size_t>(c - '0');
        drawGlyph(image, glyph, left, top, scale, colour);
        left += advance;
    }
}

} // namespace

RgbImage ProductPhoto::render(int turn, int width, int height) {
    // Clamped before anything is derived, since the scene, the axes and the image must agree on
    // the size for the pixel loop to stay inside them.
    width = std::max(width, 64);
    height = std::max(height, 48);
    const Scene scene = layout(turn, width, height);
    const SineTable sine;
    const Axes axes = axesOf(scene, sine);
    RgbImage image(width, height);
    // surface divides by this, so it must not be zero: an image 64 pixels wide has a barcode of
    // 12, and 12 / 95 is 0.
    const int barcodeModule = std::max(1, scene.barcode.width / 95);
    // Noise about as strong as a camera's at its base sensitivity, so the file is as large as
    // a real one of this size.
    const int amplitude = 14;
    Noise noise(static_cast<std::uint32_t>(turn) * 2654435761u);
    auto* pixel = image.pixels.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb colour = surface(scene, axes, sine, x, y, barcodeModule);
            // One value moves all three channels together and changes the brightness; smaller
            // separate ones tint the pixel. A channel shifts by at most 14 + 7 = 21.
            const int shared = noise.next(amplitude);
            *pixel++ = clampByte(colour.red + shared + noise.next(amplitude / 2));
            *pixel++ = clampByte(colour.green + shared + noise.next(amplitude / 2));
            *pixel++ = clampByte(colour.blue + shared + noise.next(amplitude / 2));
        }
    }
    const std::string text = "#" + std::to_string(turn);
    const int scale = std::max(1, scene.label.height * 45 / 100 / kGlyphHeight);
    // Has to follow the loop, which overwrites every pixel; the text therefore carries no noise.
    drawCentredText(image, text, scene.label.left + scene.label.width / 2,
                    scene.label.top + scene.label.height * 35 / 100, scale, {20, 20, 24});
    return image;
}
