#!/usr/bin/env python3
"""Draws the reward windows' simple pictures (medals, stars, crowns, rank arrows, row bars and
gift icons) into Resources/pic (or the folder given). Plain shapes, no art of anyone's."""
import math
import os
import sys

from pngwrite import write_png


def png(path, w, h, pixel):
    # pixel is sampled at the centre of each picture pixel
    write_png(path, w, h, lambda x, y: pixel(x + 0.5, y + 0.5))


def disc(colour, rim):
    def px(x, y, w=48):
        r = math.hypot(x - w / 2, y - w / 2)
        if r > w / 2 - 1:
            return (0, 0, 0, 0)
        if r > w / 2 - 5:
            return rim + (255,)
        return colour + (255,)
    return px


def star(x, y, w=32):
    dx, dy = x - w / 2, y - w / 2
    r = math.hypot(dx, dy)
    a = math.atan2(dy, dx)
    edge = (w / 2 - 1) * (0.45 + 0.55 * abs(math.cos(a * 2)) ** 3)
    if r > edge:
        return (0, 0, 0, 0)
    k = int(255 * (1 - r / (edge + 1)))
    return (255, 255, 160 + k * 95 // 255, min(255, 80 + k))


def crown(colour):
    def px(x, y, w=40, h=32):
        if y > h - 8 and 4 < x < w - 4:
            return colour + (255,)
        # three points rising from the band
        for cx in (6, w / 2, w - 6):
            if abs(x - cx) < (y - 4) * 0.45 and 4 < y <= h - 8:
                return colour + (255,)
        return (0, 0, 0, 0)
    return px


def arrow(up, colour):
    def px(x, y, w=24):
        t = y if up else w - y
        if 2 < t < 14 and abs(x - w / 2) < (t - 2) * 0.8:
            return colour + (255,)
        if 13 <= t < 22 and abs(x - w / 2) < 4:
            return colour + (255,)
        return (0, 0, 0, 0)
    return px


def dash(x, y, w=24):
    return (200, 200, 200, 255) if abs(y - w / 2) < 3 and 4 < x < w - 4 else (0, 0, 0, 0)


def bar(top, bottom, w, h):
    def px(x, y):
        if x < 3 or x > w - 3 or y < 3 or y > h - 3:
            return (0, 0, 0, 0)
        t = y / h
        return tuple(int(top[i] * (1 - t) + bottom[i] * t) for i in range(3)) + (235,)
    return px


def bag(colour):
    def px(x, y, w=64):
        if 10 < x < w - 10 and 18 < y < w - 8:
            if abs(x - w / 2) < 4 or abs(y - 34) < 4:
                return (255, 220, 80, 255)
            return colour + (255,)
        if 18 < y <= 20 and 16 < x < w - 16:
            return (255, 220, 80, 255)
        if abs(y - 12) < 6 and (abs(x - w / 2 + 8) < 5 or abs(x - w / 2 - 8) < 5):
            return (255, 220, 80, 255)
        return (0, 0, 0, 0)
    return px


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Resources")
    board = os.path.join(root, "pic", "iphone", "common", "wLeaderboard")
    png(os.path.join(board, "medal1.png"), 48, 48, disc((250, 200, 40), (200, 140, 20)))
    png(os.path.join(board, "medal2.png"), 48, 48, disc((210, 210, 220), (150, 150, 160)))
    png(os.path.join(board, "medal3.png"), 48, 48, disc((205, 130, 70), (150, 90, 40)))
    png(os.path.join(board, "star.png"), 32, 32, star)
    for n, c in ((1, (250, 200, 40)), (2, (210, 210, 220)), (3, (205, 130, 70)), (4, (120, 170, 250))):
        png(os.path.join(board, "crown%d.png" % n), 40, 32, crown(c))
    png(os.path.join(board, "rise.png"), 24, 24, arrow(True, (230, 60, 60)))
    png(os.path.join(board, "fall.png"), 24, 24, arrow(False, (60, 190, 80)))
    png(os.path.join(board, "nochange.png"), 24, 24, dash)
    png(os.path.join(board, "barTop.png"), 560, 60, bar((120, 70, 30), (80, 40, 20), 560, 60))
    png(os.path.join(board, "bar.png"), 560, 60, bar((70, 50, 40), (50, 35, 30), 560, 60))
    centre = os.path.join(root, "pic", "iphone", "common", "wGiftBagCentre")
    colours = [(220, 70, 60), (60, 150, 220), (70, 180, 90), (200, 80, 200), (230, 150, 40), (140, 110, 90)]
    for n, c in enumerate(colours):
        png(os.path.join(centre, "bag%d.png" % n), 64, 64, bag(c))
    niuqi = os.path.join(root, "pic", "iphone", "common", "wNiuqiBox")
    def box(colour, w, h):
        def px(x, y):
            if x < 4 or x > w - 4 or y < 4 or y > h - 4:
                return (0, 0, 0, 0)
            if abs(y - h * 0.4) < 6 or abs(x - w / 2) < 6:
                return (250, 200, 40, 255)
            return colour + (255,)
        return px
    png(os.path.join(niuqi, "box.png"), 120, 140, box((150, 60, 40), 120, 140))
    png(os.path.join(niuqi, "openBox.png"), 140, 160, box((250, 230, 160), 140, 160))
    png(os.path.join(niuqi, "bar.png"), 300, 30, bar((250, 180, 40), (220, 120, 20), 300, 30))
    png(os.path.join(niuqi, "barBack.png"), 310, 40, bar((60, 40, 30), (40, 25, 20), 310, 40))
    png(os.path.join(centre, "row.png"), 720, 78, bar((90, 60, 40), (60, 40, 30), 720, 78))
    png(os.path.join(centre, "row1.png"), 720, 78, bar((70, 70, 90), (45, 45, 65), 720, 78))


if __name__ == "__main__":
    main()
