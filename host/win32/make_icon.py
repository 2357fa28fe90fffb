#!/usr/bin/env python3
"""Draws the program's icon (a white "T" on a rounded green square, the brand colour) and writes it as
trameloapp.ico beside this script: 16, 32 and 48 pixels, 32-bit images with their transparency masks.
Run it again only to change the picture; the .ico is kept in the repository."""
import os
import struct

GREEN = (0x0F, 0x6E, 0x56)
WHITE = (0xFF, 0xFF, 0xFF)


def pixel(x, y, n):
    """The colour and opacity at (x, y) of an n-by-n picture, measured on a 48-unit grid."""
    u, v = (x + 0.5) * 48 / n, (y + 0.5) * 48 / n
    radius = 10
    cx = min(max(u, radius), 48 - radius)
    cy = min(max(v, radius), 48 - radius)
    if (u - cx) ** 2 + (v - cy) ** 2 > radius ** 2:
        return (0, 0, 0, 0)
    in_bar = 11 <= u <= 37 and 10 <= v <= 17
    in_stem = 20 <= u <= 28 and 10 <= v <= 38
    return (*(WHITE if in_bar or in_stem else GREEN), 255)


def image(n):
    rows = []
    for y in reversed(range(n)):  # bottom-up, as a DIB is stored
        rows.append(b"".join(struct.pack("BBBB", b, g, r, a) for (r, g, b, a) in
                             (pixel(x, y, n) for x in range(n))))
    colour = b"".join(rows)
    mask_row = ((n + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(n)):
        bits = bytearray(mask_row)
        for x in range(n):
            if pixel(x, y, n)[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return header + colour + bytes(mask)


def main():
    sizes = [16, 32, 48]
    images = [image(n) for n in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "trameloapp.ico"), "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
