#!/usr/bin/env python3
"""Checks that a window's screenshot shows a drawn screen, and keeps it as a PNG.

Usage: check_screenshot.py [--text COLUMNS] [--min-colours N] WINDOW.xwd OUTPUT.png

The screenshot is xwd's dump of a window or the screen (TrueColor, 24 or 32 bits per pixel). A drawn screen
has text, whose smoothed edges give many colours, and no colour covering nearly all of it;
an empty or one-colour window fails; a photograph's noise gives thousands of colours, which
--min-colours asks for. Prints what it measured; with --text also a rough picture
of the window in characters, for a log that is all one has of a failure: darker cells draw
denser, and cells where red stands out draw as "!".
"""

import collections
import struct
import sys
import zlib

MIN_COLOURS = 64
# The sign-in screen is mostly white: 97.7 % of it on the Linux host.
MAX_SHARE_OF_ONE_COLOUR = 0.995


def read_xwd(path):
    with open(path, "rb") as file:
        data = file.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, version, pixmap_format = fields[0:3]
    width, height = fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    colour_count = fields[19]
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError(f"unsupported xwd dump: version {version}, format {pixmap_format}, "
                         f"{bits_per_pixel} bits per pixel")
    pixels = data[header_size + 12 * colour_count:]
    order = "<" if byte_order == 0 else ">"
    shifts = [(mask & -mask).bit_length() - 1 for mask in (red_mask, green_mask, blue_mask)]
    step = bits_per_pixel // 8
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + step * width]
        values = [int.from_bytes(line[x:x + step], "little" if order == "<" else "big")
                  for x in range(0, step * width, step)]
        rows.append([tuple((value >> shift) & 0xFF for shift in shifts) for value in values])
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(channel for pixel in row for channel in pixel) for row in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n")
        file.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        file.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        file.write(chunk(b"IEND", b""))


def text_picture(width, height, rows, columns):
    shades = " .:-=+*#%@"
    cell = max(1, width // columns)
    # A character is about twice as high as it is wide.
    lines = []
    for top in range(0, height - 2 * cell + 1, 2 * cell):
        line = ""
        for left in range(0, width - cell + 1, cell):
            pixels = [rows[y][x] for y in range(top, top + 2 * cell, 2) for x in range(left, left + cell, 2)]
            red, green, blue = (sum(channel) / len(pixels) for channel in zip(*pixels))
            if red > 120 and red > 1.6 * max(green, blue):
                line += "!"
            else:
                darkness = 1 - (red + green + blue) / (3 * 255)
                line += shades[min(len(shades) - 1, int(darkness * len(shades)))]
        lines.append(line.rstrip())
    return "\n".join(lines)


def main():
    arguments = sys.argv[1:]
    columns = 0
    min_colours = MIN_COLOURS
    while arguments[:1] in (["--text"], ["--min-colours"]):
        if arguments[0] == "--text":
            columns = int(arguments[1])
        else:
            min_colours = int(arguments[1])
        arguments = arguments[2:]
    width, height, rows = read_xwd(arguments[0])
    write_png(arguments[1], width, height, rows)
    counts = collections.Counter(pixel for row in rows for pixel in row)
    colour, most = counts.most_common(1)[0]
    share = most / (width * height)
    print(f"{width} x {height}, {len(counts)} colours, the commonest {colour} on {share:.1%}")
    if columns:
        print(text_picture(width, height, rows, columns))
    return 0 if len(counts) >= min_colours and share <= MAX_SHARE_OF_ONE_COLOUR else 1


if __name__ == "__main__":
    sys.exit(main())
