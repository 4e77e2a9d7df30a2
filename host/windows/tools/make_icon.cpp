// Draws the program's icon and writes it as a Windows icon file with the ten images the
// executable carries: 256 px as 32-bit PNG, and 48, 32 and 16 px at 4, 8 and 32 bits per
// pixel. Runs on the build machine, so it needs nothing but the standard library.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Colour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// Palette order is the drawing's layer order; index 0 stands for "nothing drawn".
constexpr std::array<Colour, 5> kPalette{{
    {0, 0, 0},       // transparent
    {23, 92, 122},   // tile
    {240, 244, 246}, // lens ring
    {32, 40, 48},    // lens
    {242, 146, 29},  // flash
}};

// The picture in unit coordinates: a rounded tile with a camera lens and its flash.
int paletteIndexAt(double x, double y) {
    const auto inCircle = [&](double cx, double cy, double r) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
    const double margin = 0.04;
    const double corner = 0.2;
    // The nearest point of the inner square from 0.24 to 0.76. Measuring the distance to it rounds
    // only the corners: (0.05, 0.5) is 0.19 away and inside, while (0.05, 0.05) is about 0.27 away
    // and outside.
    const double nearestX = std::fmin(std::fmax(x, margin + corner), 1.0 - margin - corner);
    const double nearestY = std::fmin(std::fmax(y, margin + corner), 1.0 - margin - corner);
    const bool inTile =
        x >= margin && x <= 1.0 - margin && y >= margin && y <= 1.0 - margin &&
        (x - nearestX) * (x - nearestX) + (y - nearestY) * (y - nearestY) <= corner * corner;
    if (!inTile)
        return 0;
    // The first match wins, so the upper layers come first: the lens lies wholly inside the ring's
    // circle and would vanish if the ring were tested before it.
    if (inCircle(0.76, 0.24, 0.09))
        return 4;
    if (inCircle(0.48, 0.54, 0.17))
        return 3;
    if (inCircle(0.48, 0.54, 0.29))
        return 2;
    return 1;
}

struct Rgba {
    std::uint8_t red, green, blue, alpha;
};

// Smooth edges for the true-colour images: four by four samples per pixel.
std::vector<Rgba> renderTrueColour(int size) {
    constexpr int kSamples = 4;
    std::vector<Rgba> pixels(static_cast<std::size_t>(size * size));
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            double red = 0, green = 0, blue = 0, covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of a 4 by 4 grid: in pixel 0 they fall at 0.125,
                    // 0.375, 0.625 and 0.875 of its width.
                    const int index = paletteIndexAt((px + (sx + 0.5) / kSamples) / size,
                                                     (py + (sy + 0.5) / kSamples) / size);
                    // Empty samples add no colour and are not counted, so the black of palette
                    // entry 0 does not darken the edges.
                    if (index == 0)
                        continue;
                    red += kPalette[index].red;
                    green += kPalette[index].green;
                    blue += kPalette[index].blue;
                    covered += 1;
                }
            }
            Rgba& pixel = pixels[static_cast<std::size_t>(py * size + px)];
            if (covered > 0) {
                // The colour is the average of the covered samples only, and the coverage goes
                // into alpha. With 8 of 16 samples on the tile, the pixel is 23, 92, 122 with
                // alpha 128.
                pixel = {static_cast<std::uint8_t>(std::lround(red / covered)),
                         static_cast<std::uint8_t>(std::lround(green / covered)),
                         static_cast<std::uint8_t>(std::lround(blue / covered)),
                         static_cast<std::uint8_t>(
                             std::lround(255.0 * covered / (kSamples * kSamples)))};
            } else {
                pixel = {0, 0, 0, 0};
            }
        }
    }
    return pixels;
}

// Hard edges for the palette images, which have no partial transparency.
std::vector<int> renderIndexed(int size) {
    // One sample at the centre of each pixel decides it. At 16 px the first column is sampled at
    // 0.03125, left of the 0.04 margin, so it is transparent.
    std::vector<int> indices(static_cast<std::size_t>(size * size));
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px)
            indices[static_cast<std::size_t>(py * size + px)] =
                paletteIndexAt((px + 0.5) / size, (py + 0.5) / size);
    return indices;
}

// The casts keep only the low byte, so 0x1234 becomes 34 12 and higher bits are dropped.
void putLe16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putLe32(Bytes& out, std::uint32_t value) {
    putLe16(out, value & 0xFFFF);
    putLe16(out, value >> 16);
}

// PNG and the zlib checksum store the high byte first, unlike the icon structures: 256 becomes 00
// 00 01 00.
void putBe32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The CRC-32 that PNG requires, computed bit by bit without a table.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        // Subtracting the low bit from zero gives all ones or all zeros, so the polynomial is
        // applied only when the bit shifted out was set.
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The type must have at least four characters. The length counts the data alone, but the checksum
// covers type and data, so an empty chunk still has a checksum over its type.
void putPngChunk(Bytes& out, const char* type, const Bytes& data) {
    putBe32(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBe32(out, crc32(typed.data(), typed.size()));
}

// Uncompressed deflate blocks keep the encoder trivial; the size does not matter here.
Bytes png(const std::vector<Rgba>& pixels, int size) {
    // Each row is one filter byte and four bytes per pixel; at 256 px that makes 256 * 1025 =
    // 262400 bytes.
    Bytes raw;
    for (int y = 0; y < size; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < size; ++x) {
            const Rgba& p = pixels[static_cast<std::size_t>(y * size + x)];
            raw.insert(raw.end(), {p.red, p.green, p.blue, p.alpha});
        }
    }
    Bytes zlib{0x78, 0x01};
    // A stored block's length field has 16 bits, so longer data must be split: 262400 bytes become
    // four full blocks and one of 260.
    constexpr std::size_t kBlock = 65535;
    for (std::size_t offset = 0; offset < raw.size(); offset += kBlock) {
        const std::size_t length = std::min(kBlock, raw.size() - offset);
        // Only the last block carries the final flag; a decoder would stop early if an earlier one
        // did.
        zlib.push_back(offset + length == raw.size() ? 1 : 0);
        putLe16(zlib, static_cast<std::uint32_t>(length));
        // The format repeats the length with its bits inverted: 260 is 0x0104, followed by 0xFEFB.
        putLe16(zlib, static_cast<std::uint32_t>(~length & 0xFFFF));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                    raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
    }
    // Adler-32 over the uncompressed rows, not over the blocks. The remainder is taken at every
    // step, so neither sum can overflow.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBe32(zlib, (b << 16) | a);

    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    // Width, then height; the picture is square.
    putBe32(header, static_cast<std::uint32_t>(size));
    putBe32(header, static_cast<std::uint32_t>(size));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA
    // The header has to come first and the end chunk last.
    putPngChunk(out, "IHDR", header);
    putPngChunk(out, "IDAT", zlib);
    putPngChunk(out, "IEND", {});
    return out;
}

// Bitmap rows are padded to whole 32-bit words: 16 pixels at 1 bit need 2 bytes and take 4, and 48
// pixels at 1 bit need 6 and take 8.
std::size_t rowBytes(int size, int bitsPerPixel) {
    return static_cast<std::size_t>((size * bitsPerPixel + 31) / 32 * 4);
}

// A device-independent bitmap as icons store it: double height, colour rows then the
// transparency mask, both bottom-up.
Bytes iconBitmap(int size, int bitsPerPixel) {
    const std::size_t colourRow = rowBytes(size, bitsPerPixel);
    const std::size_t maskRow = rowBytes(size, 1);
    // 16 or 256 entries, and none at 32 bits, where pixels hold their colour themselves.
    const int paletteSize = bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0;
    Bytes out;
    // The size of the header itself, which the fields up to the palette fill.
    putLe32(out, 40);
    putLe32(out, static_cast<std::uint32_t>(size));
    // Doubled because the header counts the colour rows and the mask rows together.
    putLe32(out, static_cast<std::uint32_t>(size * 2));
    putLe16(out, 1);
    putLe16(out, static_cast<std::uint32_t>(bitsPerPixel));
    putLe32(out, 0); // uncompressed
    // Bytes of both parts: at 16 px and 4 bits, (8 + 4) * 16 = 192.
    putLe32(out,
            static_cast<std::uint32_t>((colourRow + maskRow) * static_cast<std::size_t>(size)));
    // Resolution and colour counts. A zero count means a full palette for this depth, so the loop
    // below must write all 16 or 256 entries.
    for (int i = 0; i < 4; ++i)
        putLe32(out, 0);
    for (int i = 0; i < paletteSize; ++i) {
        // Entries past the drawing's five colours are black padding that no pixel refers to.
        const Colour c = i < static_cast<int>(kPalette.size()) ? kPalette[i] : Colour{0, 0, 0};
        // Bitmap palettes store blue first and end with a reserved zero.
        out.insert(out.end(), {c.blue, c.green, c.red, 0});
    }

    const std::vector<Rgba> trueColour =
        bitsPerPixel == 32 ? renderTrueColour(size) : std::vector<Rgba>{};
    // At 32 bits these indices do not decide anything, since the alpha replaces their transparency
    // below.
    const std::vector<int> indexed = renderIndexed(size);
    Bytes colours;
    Bytes mask;
    // Starts at the picture's last row, because the bitmap is stored from the bottom up.
    for (int y = size - 1; y >= 0; --y) {
        // Filled with zeros to the padded width, so the padding is defined and the bits below can
        // be ORed in.
        Bytes row(colourRow, 0);
        Bytes maskBits(maskRow, 0);
        for (int x = 0; x < size; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * size + x);
            const int index = indexed[at];
            bool transparent = index == 0;
            if (bitsPerPixel == 32) {
                const Rgba& p = trueColour[at];
                const std::size_t offset = static_cast<std::size_t>(x) * 4;
                row[offset] = p.blue;
                row[offset + 1] = p.green;
                row[offset + 2] = p.red;
                row[offset + 3] = p.alpha;
                // Only fully empty pixels enter the mask; partly covered edge pixels keep their
                // alpha.
                transparent = p.alpha == 0;
            } else if (bitsPerPixel == 8) {
                row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(index);
            } else {
                // Two pixels share a byte, the left one in the high half: x = 5 goes to the low
                // half of byte 2. The indices reach only 4, so they fit.
                const int shift = x % 2 == 0 ? 4 : 0;
                row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(index << shift);
            }
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            if (transparent)
                maskBits[static_cast<std::size_t>(x / 8)] |=
                    static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        colours.insert(colours.end(), row.begin(), row.end());
        mask.insert(mask.end(), maskBits.begin(), maskBits.end());
    }
    out.insert(out.end(), colours.begin(), colours.end());
    out.insert(out.end(), mask.begin(), mask.end());
    return out;
}

struct Image {
    int size;
    int bitsPerPixel;
    Bytes data;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.ico\n", argv[0]);
        return 2;
    }
    std::vector<Image> images;
    images.push_back({256, 32, png(renderTrueColour(256), 256)});
    for (int size : {48, 32, 16})
        for (int bits : {4, 8, 32})
            images.push_back({size, bits, iconBitmap(size, bits)});

    Bytes out;
    putLe16(out, 0);
    putLe16(out, 1); // icon
    putLe16(out, static_cast<std::uint32_t>(images.size()));
    // Image data starts after the 6-byte header and a 16-byte entry per image: 166 with ten
    // images.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const Image& image : images) {
        // One byte cannot hold 256, so the format writes that size as 0.
        out.push_back(static_cast<std::uint8_t>(image.size == 256 ? 0 : image.size));
        out.push_back(static_cast<std::uint8_t>(image.size == 256 ? 0 : image.size));
        // The number of colours, with 0 for 256 or more.
        out.push_back(static_cast<std::uint8_t>(image.bitsPerPixel == 4 ? 16 : 0));
        out.push_back(0);
        putLe16(out, 1);
        putLe16(out, static_cast<std::uint32_t>(image.bitsPerPixel));
        putLe32(out, static_cast<std::uint32_t>(image.data.size()));
        // Holds only while the loop below appends the images in this same order.
        putLe32(out, offset);
        offset += static_cast<std::uint32_t>(image.data.size());
    }
    for (const Image& image : images)
        out.insert(out.end(), image.data.begin(), image.data.end());

    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A file that could not be opened ends here too, since the stream stays failed through the
    // write.
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
