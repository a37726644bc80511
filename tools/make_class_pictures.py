#!/usr/bin/env python3
"""Writes the demo's class pictures: one 32 x 32, 24-bit BMP per human, creature, item and
sprite class, named after the class key, in the picture folder of its kind:

  demo/Games/Demo/Data/Images/HumanIcons     the game's humans
  demo/Games/Demo/Data/Images/CreatureIcons  the game's own creature
  demo/Shared/Images/CreatureIcons           the shared creatures
  demo/Shared/Images/ItemIcons, SpriteIcons  the shared items and sprites

Each class file's "Icon" line names its picture. The pictures are committed together with this
script, so neither the build nor the tests need Python; the output is deterministic.

Usage: tools/make_class_pictures.py [DEMO FOLDER]   (default: demo)
"""

import os
import sys

import bmpfile

SIZE = 32
BACK = (236, 232, 220)
LINE = (40, 36, 32)


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def figure(cloth, skin=(240, 196, 150)):
    """A person: head, body, arms and legs; the clothing colour tells them apart."""
    return [
        (union(rect(11, 20, 15, 30), rect(17, 20, 21, 30)), (70, 60, 50)),
        (union(rect(9, 12, 23, 22), rect(6, 13, 9, 21), rect(23, 13, 26, 21)), cloth),
        (ellipse(16, 7.5, 5, 5), skin),
    ]


def beast(body, eye=(250, 250, 250)):
    """A four-legged creature seen from the side, head to the right."""
    return [
        (union(rect(7, 20, 10, 28), rect(12, 20, 15, 28), rect(18, 20, 21, 28),
               rect(23, 20, 26, 28)), body),
        (ellipse(15, 17, 11, 6), body),
        (ellipse(26, 12, 5, 4.5), body),
        (rect(27, 10, 29, 12), eye),
    ]


def ghost(body):
    return [(union(ellipse(16, 13, 9, 9), rect(7, 13, 25, 27)), body),
            (union(rect(11, 10, 14, 14), rect(18, 10, 21, 14)), LINE)]


def skeleton():
    bone = (230, 226, 210)
    return [(union(rect(15, 11, 17, 22), rect(9, 13, 23, 15), rect(10, 17, 22, 18),
                   rect(12, 22, 14, 30), rect(18, 22, 20, 30)), bone),
            (ellipse(16, 6.5, 4.5, 4.5), bone),
            (union(rect(14, 5, 15, 7), rect(17, 5, 18, 7)), LINE)]


ITEMS = {
    "fackel": [(rect(14, 12, 18, 30), (120, 80, 40)), (ellipse(16, 8, 5, 7), (250, 150, 30)),
               (ellipse(16, 9, 2.5, 4), (255, 230, 90))],
    "goldmuenze": [(ellipse(16, 16, 11, 11), (230, 180, 40)),
                   (ellipse(16, 16, 7, 7), (250, 210, 80))],
    "heiltrank": [(rect(14, 4, 18, 10), (150, 110, 70)), (ellipse(16, 20, 9, 9), (200, 40, 50))],
    "schluessel": [(ellipse(9, 16, 6, 6), (190, 160, 60)), (rect(14, 14, 29, 18), (190, 160, 60)),
                   (union(rect(22, 18, 24, 23), rect(26, 18, 28, 22)), (190, 160, 60)),
                   (ellipse(9, 16, 2.5, 2.5), BACK)],
    "wolfsfell": [(ellipse(16, 17, 13, 9), (130, 125, 120)), (ellipse(16, 17, 8, 5), (160, 155, 150))],
}

SPRITES = {
    "fass": [(ellipse(16, 16, 10, 13), (150, 95, 45)),
             (union(rect(6, 8, 26, 10), rect(6, 22, 26, 24)), (80, 70, 60))],
    "hebel": [(rect(8, 24, 24, 29), (100, 100, 110)), (rect(15, 8, 18, 25), (120, 80, 40)),
              (ellipse(16.5, 7, 3.5, 3.5), (200, 40, 40))],
    "laterne": [(rect(15, 2, 17, 6), LINE), (rect(10, 6, 22, 28), (60, 60, 70)),
                (rect(12, 9, 20, 25), (255, 220, 110))],
    "truhe": [(rect(5, 12, 27, 27), (140, 90, 40)), (rect(5, 10, 27, 13), (110, 70, 30)),
              (rect(14, 15, 18, 20), (220, 180, 50))],
}

# (folder below the demo folder, key, shapes), in a fixed order.
PICTURES = [
    ("Games/Demo/Data/Images/HumanIcons", "fischer", figure((60, 110, 170))),
    ("Games/Demo/Data/Images/HumanIcons", "haendlerin", figure((170, 60, 120))),
    ("Games/Demo/Data/Images/HumanIcons", "wache", figure((120, 120, 130))),
    ("Games/Demo/Data/Images/HumanIcons", "wirt", figure((150, 100, 50))),
    ("Games/Demo/Data/Images/CreatureIcons", "flussgeist", ghost((140, 200, 230))),
    ("Shared/Images/CreatureIcons", "ratte", beast((110, 95, 85), (200, 30, 30))),
    ("Shared/Images/CreatureIcons", "skelett", skeleton()),
    ("Shared/Images/CreatureIcons", "wolf", beast((115, 115, 120))),
] + [("Shared/Images/ItemIcons", k, v) for k, v in ITEMS.items()] + [
    ("Shared/Images/SpriteIcons", k, v) for k, v in SPRITES.items()]


def paint(shapes):
    pixels = [[BACK] * SIZE for _ in range(SIZE)]
    for shape, colour in shapes:
        inside = [[shape(x, y) for x in range(SIZE)] for y in range(SIZE)]
        for y in range(SIZE):
            for x in range(SIZE):
                if inside[y][x]:
                    pixels[y][x] = colour
    # A dark outline around every figure, as the toolbox icons have.
    out = [row[:] for row in pixels]
    for y in range(SIZE):
        for x in range(SIZE):
            if pixels[y][x] != BACK:
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < SIZE and 0 <= ny < SIZE and pixels[ny][nx] != BACK:
                    out[y][x] = LINE
                    break
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    demo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "demo")
    for folder, key, shapes in PICTURES:
        target = os.path.join(demo, folder)
        os.makedirs(target, exist_ok=True)
        path = os.path.join(target, key + ".bmp")
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(bmpfile.bmp_bytes(paint(shapes)))
        os.replace(tmp, path)
        print(path)


if __name__ == "__main__":
    main()
