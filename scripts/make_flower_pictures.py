#!/usr/bin/env python3
"""Draws the donation window's flower pictures (list icons "f<n>.png" and award pictures
"e<n>.png") into Resources/pic/iphone/hall/starRoom (or the folder given). Plain shapes."""
import math
import os
import sys

from pngwrite import write_png


def png(path, w, h, pixel):
    # pixel is sampled at the centre of each picture pixel
    write_png(path, w, h, lambda x, y: pixel(x + 0.5, y + 0.5))


def flower(petal, petals, size):
    def px(x, y):
        dx, dy = x - size / 2, y - size / 2
        r = math.hypot(dx, dy) / (size / 2)
        a = math.atan2(dy, dx)
        if r < 0.22:
            return (250, 220, 60, 255)
        edge = 0.55 + 0.4 * abs(math.cos(a * petals / 2))
        if r < edge:
            k = 1 - 0.35 * r
            return tuple(int(c * k) for c in petal) + (255,)
        return (0, 0, 0, 0)
    return px


KINDS = {1: ((230, 40, 60), 5), 2: ((250, 130, 170), 6), 3: ((150, 80, 220), 8), 4: ((250, 250, 250), 5),
         5: ((250, 150, 40), 10), 10010: ((140, 140, 140), 4)}

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Resources", "pic", "iphone",
                                                          "hall", "starRoom")
for n, (colour, petals) in KINDS.items():
    png(os.path.join(out, "f%d.png" % n), 60, 60, flower(colour, petals, 60))
    if n != 10010:
        png(os.path.join(out, "e%d.png" % n), 120, 120, flower(colour, petals, 120))
