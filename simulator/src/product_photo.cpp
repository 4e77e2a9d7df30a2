#include "product_photo.h"

#include <array>
#include <string>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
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

RgbImage ProductPhoto::render(int photoNumber) {
    RgbImage image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        const auto shade = static_cast<std::uint8_t>(225 - y * 60 / kHeight);
        image.fillRect(0, y, kWidth, 1, {shade, shade, static_cast<std::uint8_t>(shade + 20)});
    }
    image.fillRect(0, 360, kWidth, 120, {120, 110, 100}); // table

    constexpr int boxLeft = 170;
    constexpr int boxTop = 110;
    constexpr int boxWidth = 300;
    constexpr int boxHeight = 270;
    image.fillRect(boxLeft + 12, boxTop + 12, boxWidth, boxHeight, {70, 62, 55}); // shadow
    image.fillRect(boxLeft, boxTop, boxWidth, boxHeight, {196, 152, 98});
    image.fillRect(boxLeft + boxWidth / 2 - 15, boxTop, 30, boxHeight, {222, 196, 150}); // tape
    image.fillRect(boxLeft + 40, boxTop + 70, boxWidth - 80, 130, {250, 250, 245});      // label

    const std::string text = "#" + std::to_string(photoNumber);
    const int scale = text.size() <= 3 ? 12 : 6;
    drawCentredText(image, text, boxLeft + boxWidth / 2, boxTop + 135, scale, {20, 20, 20});

    constexpr int marker = 36;
    const std::array<std::array<int, 2>, 4> corners = {
        {{boxLeft + 8, boxTop + 8},
         {boxLeft + boxWidth - marker - 8, boxTop + 8},
         {boxLeft + boxWidth - marker - 8, boxTop + boxHeight - marker - 8},
         {boxLeft + 8, boxTop + boxHeight - marker - 8}}};
    const auto corner = corners[static_cast<std::size_t>(((photoNumber - 1) % 4 + 4) % 4)];
    image.fillRect(corner[0], corner[1], marker, marker, {200, 30, 30});
    return image;
}
