"""The one picture format the demo's pictures are written in: 24-bit uncompressed BMP."""

import struct


def bmp_bytes(pixels):
    """A square picture, rows top to bottom of (r, g, b), as BMP file bytes."""
    size = len(pixels)
    row_size = (size * 3 + 3) // 4 * 4  # rows padded to a multiple of four bytes
    padding = bytes(row_size - size * 3)
    image_size = row_size * size
    header = b"BM" + struct.pack("<IHHI", 14 + 40 + image_size, 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, image_size, 2835, 2835, 0, 0)
    body = bytearray()
    for y in reversed(range(size)):  # bottom-up rows
        for r, g, b in pixels[y]:
            body += bytes((b, g, r))
        body += padding
    return header + info + bytes(body)
