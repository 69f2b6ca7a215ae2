#!/usr/bin/env python3
"""Placeholder art of the bag, exchange, quick gift, treasure box and sign-in windows, and the
digits bitmap font their amounts use. Plain shapes; run from the repo root."""
import math
import os

from pngwrite import write_png

R = "Resources/"


def png(path, w, h, pixel):
    write_png(R + path, w, h, pixel)


def panel(path, w, h, fill, edge, border=3):
    def p(x, y):
        inside = border <= x < w - border and border <= y < h - border
        return fill if inside else edge
    png(path, w, h, p)


def disc(path, size, fill, back=(0, 0, 0, 0)):
    c = (size - 1) / 2
    png(path, size, size, lambda x, y: fill if math.hypot(x - c, y - c) <= c else back)


# Sign-in.
panel("pic/iphone/common/wLoginGift/imgDay0.png", 100, 72, (250, 236, 205, 255), (170, 120, 60, 255))
disc("pic/iphone/common/wLoginGift/checked.png", 44, (60, 170, 70, 230))
for i, c in enumerate([(240, 200, 40, 255), (90, 160, 230, 255), (200, 80, 200, 255), (230, 90, 60, 255)]):
    disc("pic/iphone/common/wLoginGift/giftimg%d.png" % i, 40, c)
for i in range(4):
    panel("pic/iphone/common/wLoginGift/accum%d.png" % i, 40, 40, (255, 210, 80 + 40 * i, 255), (150, 90, 20, 255))
panel("pic/iphone/common/wLoginGift/vipDouble.png", 34, 18, (220, 40, 40, 255), (120, 10, 10, 255), 2)
panel("pic/iphone/common/wLoginGift/back.png", 120, 120, (120, 60, 30, 240), (240, 200, 120, 255), 4)
panel("pic/iphone/common/wLoginGift/right.png", 60, 60, (90, 45, 20, 240), (200, 160, 90, 255), 3)
panel("pic/iphone/common/wLoginGift/btnPick.png", 140, 48, (240, 170, 40, 255), (130, 70, 10, 255))

# Treasure box.
def light(x, y):
    d = math.hypot(x - 109.5, y - 109.5) / 110
    v = max(0, int(255 * (1 - d)))
    return (v, v, int(v * 0.7), 255)
png("pic/iphone/common/wTreasureBox/imgBoxLight.png", 220, 220, light)
panel("pic/iphone/common/wTreasureBox/boxClosed.png", 170, 190, (150, 90, 40, 255), (240, 200, 60, 255), 6)
panel("pic/iphone/common/wTreasureBox/boxOpen.png", 170, 190, (200, 140, 60, 255), (255, 230, 120, 255), 6)
panel("pic/iphone/common/wTreasureBox/back.png", 220, 300, (70, 30, 20, 230), (200, 150, 80, 255), 4)
panel("pic/iphone/common/wTreasureBox/shade.png", 220, 300, (0, 0, 0, 140), (0, 0, 0, 140), 1)
panel("pic/iphone/common/wTreasureBox/giftFrame.png", 80, 80, (255, 250, 220, 255), (220, 160, 40, 255), 4)
disc("pic/iphone/common/Items/28w.png", 60, (250, 200, 30, 255))
panel("pic/iphone/common/Items/2008.png", 60, 60, (80, 170, 240, 255), (20, 60, 140, 255))
panel("pic/iphone/common/Items/0.png", 60, 60, (200, 200, 200, 255), (110, 110, 110, 255))

# Bag and exchange.
panel("pic/iphone/common/bag/cell.png", 96, 96, (235, 225, 200, 255), (150, 120, 80, 255), 3)
panel("pic/iphone/common/bag/select.png", 96, 96, (255, 240, 170, 255), (240, 150, 20, 255), 5)
panel("pic/iphone/common/bag/numBg.png", 36, 20, (0, 0, 0, 160), (0, 0, 0, 160), 1)
panel("pic/iphone/common/bag/btnUse.png", 120, 44, (80, 180, 80, 255), (20, 90, 20, 255))
panel("pic/iphone/common/exchange/itemBack.png", 230, 125, (245, 235, 210, 255), (160, 110, 60, 255), 4)
panel("pic/iphone/common/exchange/btnBuy.png", 120, 40, (230, 120, 40, 255), (120, 50, 10, 255))
panel("pic/iphone/common/exchange/prize.png", 90, 90, (200, 220, 250, 255), (60, 90, 160, 255))
panel("pic/iphone/common/quickGift/gift0.png", 170, 150, (250, 210, 120, 255), (200, 80, 40, 255), 5)
panel("pic/iphone/common/quickGift/title0.png", 160, 34, (220, 60, 40, 255), (255, 220, 120, 255), 3)

# Digits font: 5 x 7 cells scaled by 3, white.
GLYPHS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    "x": ["00000", "00000", "10001", "01010", "00100", "01010", "10001"],
    "/": ["00001", "00010", "00010", "00100", "01000", "01000", "10000"],
}
S, GW, GH = 3, 18, 24
order = list(GLYPHS)
def font_pixel(x, y):
    i = x // GW
    gx, gy = (x % GW) // S, (y // S)
    if i >= len(order) or gx >= 5 or gy >= 7:
        return (0, 0, 0, 0)
    return (255, 255, 255, 255) if GLYPHS[order[i]][gy][gx] == "1" else (0, 0, 0, 0)
png("fonts/digits.png", GW * len(order), GH, font_pixel)
lines = ['info face="digits" size=24 bold=0',
         'common lineHeight=24 base=21 scaleW=%d scaleH=%d pages=1' % (GW * len(order), GH),
         'page id=0 file="digits.png"', 'chars count=%d' % len(order)]
for i, ch in enumerate(order):
    lines.append("char id=%d x=%d y=0 width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0"
                 % (ord(ch), i * GW, 15, 21, 17))
with open(R + "fonts/digits.fnt", "w") as f:
    f.write("\n".join(lines) + "\n")
