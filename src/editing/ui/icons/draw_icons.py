#!/usr/bin/env python3
"""Draws the toolbox's 13 tool icons as 16 x 16 PNG files into this folder.

The pictures are pixel grids written out below; only the standard library is needed.
Run it again after changing a grid and commit the PNG files with the script.
"""

import os
import struct
import zlib

PALETTE = {
    ".": (0, 0, 0, 0),
    "k": (40, 40, 40, 255),       # outline
    "g": (214, 214, 206, 255),    # floor of the square
    "r": (168, 52, 36, 255),      # wall
    "R": (212, 96, 72, 255),      # wall, light joint
    "y": (236, 196, 48, 255),     # pencil
    "p": (240, 170, 150, 255),    # pencil tip wood
    "b": (120, 76, 36, 255),      # brown
    "B": (60, 100, 200, 255),     # blue
    "G": (64, 150, 64, 255),      # green
    "s": (240, 200, 160, 255),    # skin
    "w": (255, 255, 255, 255),
    "o": (230, 130, 30, 255),     # orange
}

SIZE = 16


def square_with_wall(side):
    """A floor square with a thick wall along one side: 0 north, 1 south, 2 east, 3 west."""
    grid = [["." for _ in range(SIZE)] for _ in range(SIZE)]
    for y in range(1, 15):
        for x in range(1, 15):
            edge = x in (1, 14) or y in (1, 14)
            grid[y][x] = "k" if edge else "g"
    for i in range(1, 15):
        for d in range(4):
            if side == 0:
                x, y = i, 1 + d
            elif side == 1:
                x, y = i, 14 - d
            elif side == 2:
                x, y = 14 - d, i
            else:
                x, y = 1 + d, i
            # Brick joints every fourth pixel along the wall.
            grid[y][x] = "R" if (i + (d // 2) * 2) % 4 == 0 else "r"
    return grid


PENCIL = [
    "..........kk",
    ".........kyyk",
    "........kyyk.",
    ".......kyyk..",
    "......kyyk...",
    ".....kyyk....",
    "....kyyk.....",
    "...kpyk......",
    "..kppk.......",
    "..kkk........",
]


def with_pencil(grid, side):
    """The wall picture with a pencil over the floor, away from the wall: "change this wall"."""
    grid = [row[:] for row in grid]
    ox, oy = (3, 5) if side == 0 else (3, 1) if side == 1 else (1, 3) if side == 2 else (5, 3)
    for dy, row in enumerate(PENCIL):
        for dx, c in enumerate(row):
            x, y = ox + dx, oy + dy
            if c != "." and 0 <= x < SIZE and 0 <= y < SIZE:
                grid[y][x] = c
    return grid


def parse(rows):
    assert len(rows) == SIZE and all(len(r) == SIZE for r in rows), rows
    return [list(r) for r in rows]


SELECT_SECTOR = parse([
    "................",
    ".kkkkkkkkkkkkk..",
    ".kgggkgggkgggk..",
    ".kgggkgggkgggk..",
    ".kkkkkkkkkkkkk..",
    ".kgggkBBBkBBBk..",
    ".kgggkBBBkBBBk..",
    ".kkkkkkkkkkkkk..",
    ".kgggkBBBkBBBk..",
    ".kgggkBBBkBBBk..",
    ".kkkkkkkkkkkkk..",
    ".kgggkgggkgggk..",
    ".kgggkgggkgggk..",
    ".kkkkkkkkkkkkk..",
    "................",
    "................",
])

HUMAN = parse([
    "......kkkk......",
    ".....kssssk.....",
    ".....kskskk.....",
    ".....kssssk.....",
    "......kssk......",
    "....kkBBBBkk....",
    "...kBBBBBBBBk...",
    "..kBkBBBBBBkBk..",
    "..ksk.BBBB.ksk..",
    "..kk..BBBB..kk..",
    "......kbbk......",
    ".....kbkkbk.....",
    ".....kbk.kbk....",
    ".....kbk.kbk....",
    "....kkkk.kkkk...",
    "................",
])

CREATURE = parse([
    "................",
    "................",
    "............kk..",
    "...........kGGk.",
    "..........kGwGkk",
    "..kkkkkkkkGGGGGk",
    ".kGGGGGGGGGGGkk.",
    "kGGGGGGGGGGGGk..",
    "kGkGGGGGGGGGGk..",
    ".k.kGGGGGGGGk...",
    "....kGkkkkGk....",
    "....kGk..kGk....",
    "....kGk..kGk....",
    "...kkkk.kkkk....",
    "................",
    "................",
])

ITEM = parse([
    "................",
    "................",
    "................",
    "...kkkkkkkkkk...",
    "..kbbbbbbbbbbk..",
    ".kbbbbbbbbbbbbk.",
    ".kkkkkkkkkkkkkk.",
    ".kbbbbbkkbbbbbk.",
    ".kbbbbkyykbbbbk.",
    ".kbbbbkyykbbbbk.",
    ".kbbbbbkkbbbbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
])

SPRITE = parse([
    ".......kk.......",
    "......kGGk......",
    ".....kGGGGk.....",
    "....kGGGGGGk....",
    "...kGGGGGGGGk...",
    ".....kGGGGk.....",
    "....kGGGGGGk....",
    "...kGGGGGGGGk...",
    "..kGGGGGGGGGGk..",
    "....kGGGGGGk....",
    "...kGGGGGGGGk...",
    "..kGGGGGGGGGGk..",
    ".kkkkkkbbkkkkkk.",
    "......kbbk......",
    "......kbbk......",
    "......kkkk......",
])


def write_png(path, grid):
    raw = b""
    for row in grid:
        raw += b"\x00" + b"".join(bytes(PALETTE[c]) for c in row)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    icons = {}
    for side in range(4):
        icons["Wall%d" % side] = square_with_wall(side)
        icons["Wall%dCfg" % side] = with_pencil(square_with_wall(side), side)
    icons["SelectSector"] = SELECT_SECTOR
    icons["InsH"] = HUMAN
    icons["InsC"] = CREATURE
    icons["InsI"] = ITEM
    icons["InsS"] = SPRITE
    for key, grid in icons.items():
        write_png(os.path.join(here, key + ".png"), grid)


if __name__ == "__main__":
    main()
