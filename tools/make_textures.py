#!/usr/bin/env python3
"""Writes the demo floor and ceiling textures: 0001.bmp ... 0012.bmp, 32 x 32, 24 bit.

The pictures are committed together with this script, so neither the build nor the tests
need Python. The output is deterministic (a fixed pseudo-random sequence per picture), so
running the script again reproduces the committed files byte for byte.

Usage: tools/make_textures.py [FOLDER]   (default: demo/Shared/Images/Textures)
"""

import math
import os
import sys

import bmpfile

SIZE = 32


class Noise:
    """A small linear congruential generator, so the bytes never depend on Python's version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self, n):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 8) % n


def clamp(v):
    return max(0, min(255, int(v)))


def shade(rgb, d):
    return tuple(clamp(c + d) for c in rgb)


def stone(x, y, rnd):
    # square slabs with dark mortar joints
    if x % 16 == 0 or y % 16 == 0:
        return (70, 68, 64)
    return shade((150, 148, 142), rnd.next(24) - 12)


def grass(x, y, rnd):
    base = (60, 140, 50) if rnd.next(5) else (40, 105, 35)
    return shade(base, rnd.next(30) - 15)


def water(x, y, rnd):
    wave = math.sin((x + 2 * math.sin(y / 3.0)) / 2.5)
    return shade((40, 90, 170), wave * 25 + rnd.next(8))


def sand(x, y, rnd):
    if rnd.next(9) == 0:
        return (180, 150, 90)
    return shade((220, 200, 140), rnd.next(16) - 8)


def planks(x, y, rnd):
    # horizontal boards 8 pixels high, joints offset per board
    board = y // 8
    if y % 8 == 0 or (x + board * 11) % 32 == 0:
        return (80, 50, 25)
    grain = 12 if (x * 3 + board * 5) % 7 == 0 else 0
    return shade((150, 100, 55), grain + rnd.next(10) - 5)


def cobble(x, y, rnd):
    # bricks 8 high and 16 wide, every other row offset by half a brick
    row = y // 8
    if y % 8 == 0 or (x + (row % 2) * 8) % 16 == 0:
        return (60, 55, 50)
    return shade((130, 115, 100), rnd.next(30) - 15)


def earth(x, y, rnd):
    if rnd.next(12) == 0:
        return (60, 40, 25)
    return shade((110, 80, 50), rnd.next(20) - 10)


def snow(x, y, rnd):
    if rnd.next(10) == 0:
        return (200, 215, 240)
    return shade((245, 245, 250), rnd.next(8) - 8)


def marble(x, y, rnd):
    light = ((x // 8) + (y // 8)) % 2 == 0
    return shade((230, 228, 220) if light else (40, 40, 45), rnd.next(10) - 5)


def lava(x, y, rnd):
    glow = (math.sin((x + y) / 3.0) + math.sin(x / 5.0 - y / 4.0)) * 0.5
    return (clamp(200 + glow * 50), clamp(70 + glow * 60 + rnd.next(20)), 10)


def rock(x, y, rnd):
    if (x + 2 * y) % 23 == 0 or (3 * x - y) % 29 == 0:
        return (45, 45, 48)
    return shade((105, 102, 98), rnd.next(36) - 18)


def beams(x, y, rnd):
    # ceiling beams 8 wide with dark gaps between them
    if x % 10 in (8, 9):
        return (35, 25, 15)
    return shade((125, 85, 45), (6 if y % 5 == 0 else 0) + rnd.next(8) - 4)


TEXTURES = [stone, grass, water, sand, planks, cobble, earth, snow, marble, lava, rock, beams]


def bmp_bytes(painter, seed):
    rnd = Noise(seed)
    pixels = [[painter(x, y, rnd) for x in range(SIZE)] for y in range(SIZE)]
    return bmpfile.bmp_bytes(pixels)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, "..", "demo", "Shared", "Images", "Textures")
    os.makedirs(folder, exist_ok=True)
    for number, painter in enumerate(TEXTURES, start=1):
        path = os.path.join(folder, "%04d.bmp" % number)
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(bmp_bytes(painter, number * 7919))
        os.replace(tmp, path)
        print(path)


if __name__ == "__main__":
    main()
