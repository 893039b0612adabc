#!/usr/bin/env python3
"""Draws the programs' icons and writes them with 16, 32 and 48 pixel images in
32-bit colour: res/FernholtUpdate.ico, a teal disc with a white upward arrow,
and res/FernholtUndo.ico, an amber disc with a white arrow pointing back.

    make_icon.py [update|undo] [OUT]"""
import struct
import sys
from pathlib import Path


# Disc colour (B, G, R) and which way the arrow points.
ICONS = {
    "update": ("FernholtUpdate.ico", (0x8A, 0x7A, 0x10), "up"),
    "undo": ("FernholtUndo.ico", (0x10, 0x80, 0xD0), "left"),
}


def pixel(size, x, y, colour, direction):
    """BGRA of one pixel, sampled 4x4 for smooth edges."""
    samples = 4
    covered_disc = covered_arrow = 0
    for sy in range(samples):
        for sx in range(samples):
            u = (x + (sx + 0.5) / samples) / size * 2 - 1   # -1..1, left to right
            v = 1 - (y + (sy + 0.5) / samples) / size * 2   # -1..1, bottom to top
            if u * u + v * v <= 0.92 ** 2:
                covered_disc += 1
                if direction == "left":  # the upward arrow, turned a quarter left
                    u, v = v, -u
                head = v >= 0.0 and v <= 0.62 and abs(u) <= (0.62 - v) * 0.9
                shaft = -0.6 <= v < 0.0 and abs(u) <= 0.18
                if head or shaft:
                    covered_arrow += 1
    total = samples * samples
    alpha = round(255 * covered_disc / total)
    white = covered_arrow / max(covered_disc, 1)
    b, g, r = (round(c + (255 - c) * white) for c in colour)
    return bytes((b, g, r, alpha))


def image(size, colour, direction):
    rows = [b"".join(pixel(size, x, y, colour, direction) for x in range(size))
            for y in range(size)]
    xor = b"".join(reversed(rows))  # bottom-up
    mask_row = ((size + 31) // 32) * 4
    and_mask = bytes(mask_row * size)  # alpha decides; the mask stays clear
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(xor) + len(and_mask), 0, 0, 0, 0)
    return header + xor + and_mask


def main():
    which = sys.argv[1] if len(sys.argv) > 1 else "update"
    name, colour, direction = ICONS[which]
    out = (Path(sys.argv[2]) if len(sys.argv) > 2
           else Path(__file__).resolve().parent.parent / "res" / name)
    sizes = (16, 32, 48)
    images = [image(s, colour, direction) for s in sizes]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, img in zip(sizes, images):
        data += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    out.write_bytes(data + b"".join(images))


if __name__ == "__main__":
    main()
