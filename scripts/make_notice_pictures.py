#!/usr/bin/env python3
"""Draws the notice board's pick buttons (quick pay: a coin, sign-in: a calendar, quick start: a
play mark) into Resources/pic/iphone/common/wNotice (or the folder given). Plain shapes."""
import math
import os
import sys

from pngwrite import write_png


def png(path, w, h, pixel):
    # pixel is sampled at the centre of each picture pixel
    write_png(path, w, h, lambda x, y: pixel(x + 0.5, y + 0.5))


W, H = 140, 50


def button(face, mark):
    def px(x, y):
        # rounded corners
        cx = min(max(x, 8), W - 8)
        cy = min(max(y, 8), H - 8)
        if math.hypot(x - cx, y - cy) > 8:
            return (0, 0, 0, 0)
        m = mark(x - W / 2, y - H / 2)
        if m:
            return m + (255,)
        k = 1.0 - 0.25 * y / H
        return tuple(int(c * k) for c in face) + (255,)
    return px


def coin(dx, dy):
    r = math.hypot(dx, dy)
    if r < 13:
        return (250, 225, 90) if r < 10 else (200, 150, 30)
    return None


def calendar(dx, dy):
    if -14 <= dx <= 14 and -13 <= dy <= 13:
        if dy < -7:
            return (220, 60, 60)
        if (int(dx + 14) % 7 == 0) or (int(dy + 13) % 7 == 0):
            return (120, 120, 140)
        return (250, 250, 250)
    return None


def play(dx, dy):
    if -9 <= dx <= 12 and abs(dy) <= (12 - dx) * 0.55:
        return (255, 255, 255)
    return None


out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Resources", "pic", "iphone",
                                                          "common", "wNotice")
png(os.path.join(out, "pick0.png"), W, H, button((230, 140, 30), coin))
png(os.path.join(out, "pick1.png"), W, H, button((60, 110, 200), calendar))
png(os.path.join(out, "pick2.png"), W, H, button((50, 160, 70), play))
