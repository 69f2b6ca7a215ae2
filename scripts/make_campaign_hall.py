#!/usr/bin/env python3
"""Placeholder art of the campaign hall, the hero choice and the unlock notice, and their layout
sections in the three layout dictionaries (added once, beside the campaign's other sections).
Plain shapes; run from the repo root."""
import math
import os
import plistlib
import re

from pngwrite import write_png

R = "Resources/"
H = "pic/iphone/singgleGame/hall/"
S = "pic/iphone/singgleGame/selecthero/"
U = "pic/iphone/singgleGame/unlock/"


def png(path, w, h, pixel):
    write_png(R + path, w, h, pixel)


def panel(path, w, h, fill, edge, border=3):
    png(path, w, h, lambda x, y: fill if border <= x < w - border and border <= y < h - border else edge)


def disc(path, size, fill, edge=None, back=(0, 0, 0, 0)):
    c = (size - 1) / 2

    def p(x, y):
        d = math.hypot(x - c, y - c)
        if d > c:
            return back
        return edge if edge and d > c - 3 else fill
    png(path, size, size, p)


def star(path, size, fill):
    c = (size - 1) / 2

    def p(x, y):
        a = math.atan2(y - c, x - c)
        r = c * (0.55 + 0.45 * abs(math.cos(2.5 * a)))
        return fill if math.hypot(x - c, y - c) <= r else (0, 0, 0, 0)
    png(path, size, size, p)


def art():
    # Map pages: grass with a sandy band where the path runs (stretched to the screen).
    def page(tint):
        def p(x, y):
            band = abs(y - 150 - 40 * math.sin(x / 70.0)) < 18
            return (214, 190, 130, 255) if band else (70 + tint, 150, 80 - tint // 2, 255)
        return p
    png(H + "map0.png", 480, 270, page(0))
    png(H + "map1.png", 480, 270, page(40))
    disc(H + "gate0.png", 70, (150, 150, 150, 255), (80, 80, 80, 255))
    disc(H + "gate1.png", 70, (240, 190, 40, 255), (150, 90, 10, 255))
    panel(H + "starBg.png", 70, 24, (40, 30, 20, 200), (120, 90, 40, 255), 2)
    star(H + "star.png", 22, (255, 230, 40, 255))
    panel(H + "tree.png", 100, 140, (40, 110, 40, 255), (90, 60, 30, 255), 8)
    panel(H + "account.png", 960, 100, (30, 40, 70, 210), (200, 170, 90, 255), 3)
    panel(H + "menu.png", 80, 150, (50, 40, 30, 230), (200, 170, 90, 255), 3)
    disc(H + "vit0.png", 26, (90, 90, 90, 255), (40, 40, 40, 255))
    disc(H + "vit1.png", 26, (60, 200, 90, 255), (20, 110, 40, 255))
    panel(H + "vitMax.png", 60, 26, (60, 200, 90, 255), (20, 110, 40, 255), 2)
    panel(H + "plus.png", 30, 30, (240, 160, 30, 255), (130, 70, 10, 255), 3)
    disc(H + "diamond.png", 28, (90, 190, 250, 255), (30, 90, 160, 255))
    disc(H + "sun.png", 160, (255, 240, 150, 120))
    panel(H + "marker.png", 40, 40, (230, 40, 40, 255), (255, 255, 255, 255), 4)
    for b in range(1, 8):
        panel("pic/iphone/singgleGame/boss/%d_0.png" % b, 60, 60, (120, 60 + b * 10, 60, 255), (40, 20, 20, 255), 3)
        panel("pic/iphone/singgleGame/boss/%d_1.png" % b, 60, 60, (220, 80 + b * 10, 80, 255), (90, 30, 30, 255), 3)
    # Hero pictures (the head folder of the layout is the resource root) and hero choice.
    tints = [(220, 120, 60), (200, 90, 180), (80, 140, 220), (150, 120, 80), (90, 180, 120)]
    for i, (r, g, b) in enumerate(tints, 1):
        panel("hw%d.png" % i, 200, 250, (r, g, b, 255), (60, 40, 20, 255), 5)
        panel(S + "shname%d.png" % i, 160, 40, (r, g, b, 255), (255, 240, 200, 255), 3)
    panel(S + "dim.png", 960, 720, (0, 0, 0, 150), (0, 0, 0, 150), 1)
    panel(S + "panel.png", 700, 440, (80, 50, 30, 245), (230, 190, 110, 255), 5)
    panel(S + "frame.png", 240, 290, (40, 30, 20, 255), (200, 160, 90, 255), 4)
    panel(S + "info.png", 400, 290, (60, 45, 30, 255), (200, 160, 90, 255), 3)
    panel(S + "lock.png", 80, 80, (40, 40, 40, 220), (220, 220, 220, 255), 4)
    panel(S + "barFrame.png", 240, 20, (30, 20, 10, 255), (200, 160, 90, 255), 2)
    panel(S + "barFill.png", 240, 20, (220, 40, 40, 255), (220, 40, 40, 255), 1)
    panel(S + "hint.png", 300, 30, (100, 80, 50, 255), (200, 160, 90, 255), 2)
    star(S + "star1img.png", 30, (255, 220, 40, 255))
    star(S + "star2img.png", 30, (110, 110, 110, 255))
    panel(S + "btnStart.png", 140, 50, (60, 170, 60, 255), (20, 80, 20, 255))
    panel(S + "btnBuy.png", 140, 50, (230, 140, 40, 255), (120, 60, 10, 255))
    panel(S + "btnUp.png", 140, 50, (70, 130, 220, 255), (20, 50, 120, 255))
    panel(S + "arrow.png", 50, 60, (230, 200, 120, 255), (120, 90, 40, 255))
    panel(S + "notOpen.png", 300, 100, (60, 60, 60, 230), (160, 160, 160, 255), 4)
    panel(U + "panel.png", 500, 320, (70, 40, 30, 245), (240, 200, 110, 255), 5)
    panel(U + "titleHero.png", 200, 50, (230, 120, 40, 255), (255, 230, 150, 255), 3)
    panel(U + "titleSkill.png", 200, 50, (120, 80, 220, 255), (230, 210, 255, 255), 3)
    panel(U + "frame.png", 120, 120, (40, 30, 20, 255), (220, 180, 100, 255), 4)


def d(pos, size=None, filename=None, **more):
    out = {"pos": "{%d,%d}" % pos}
    if size:
        out["size"] = "{%d,%d}" % size
    if filename:
        out["filename"] = filename
    out.update(more)
    return out


def gate_positions(h):
    # On the sandy band of the page picture (480 x 270, y downwards, stretched to the screen).
    out = {}
    for i in range(20):
        k = i % 10
        x = 50 + k * 88
        band = 150 + 40 * math.sin((x + 35) / 2 / 70.0)
        y = int(h - band * h / 270.0) - 35
        out["pos%d" % i] = "{%d,%d}" % (x, y)
    return out


def hall(h):
    top = h - 100
    return {
        "bgm": "",
        "wback": d((0, 0), (960, h), "pic/iphone/hall/back_960x%d.png" % h),
        "list": d((0, 0), (960, h), ItemHeight="960", columns="1"),
        "listItem": {"bg0": H + "map0.png", "bg1": H + "map1.png"},
        "gateView": {
            "imgS0": d((0, 0), (70, 70), H + "gate0.png"),
            "imgS1": d((0, 0), (70, 70), H + "gate1.png"),
            "imgStartBoos": d((5, 70), (60, 60), stretch=1),
            "imgStartBg": d((0, -26), (70, 24), H + "starBg.png"),
            "imgStart1": d((2, 1), (22, 22), H + "star.png"),
            "imgStart2": d((24, 1), (22, 22), H + "star.png"),
            "imgStart3": d((46, 1), (22, 22), H + "star.png"),
        },
        "gateListPos": gate_positions(h),
        "imgGateTree": d((830, 260), (100, 140), H + "tree.png"),
        "wMenu": dict(d((875, top - 160), (80, 150), H + "menu.png"),
                      btnMenu=d((885, 20), (60, 60), upfile="pic/iphone/hall/btnMenu_60x60.png",
                                downfile="pic/iphone/hall/btnMenu_60x60.png"),
                      btnBack=d((10, 80), (60, 60), "pic/iphone/hall/btnClose_50x50.png"),
                      btnSetup=d((10, 10), (60, 60), "pic/iphone/hall/btnItem_60x60.png")),
        "bgAccCenter": d((0, top), (960, 100), H + "account.png"),
        "wSelectHero": d((0, 0), (10, 10)),
        "headPic": d((10, 10), (64, 80), stretch=1),
        "lbName": d((84, 62), (140, 28), fontsize=22, fontcolor="{255,230,120}"),
        "lbBloodName": d((84, 34), (70, 26), fontsize=18),
        "lbBlood": d((150, 34), (60, 26), fontsize=18),
        "lbSkillName": d((84, 6), (220, 26), fontsize=18, fontcolor="{180,220,255}"),
        "bloodBar0": d((210, 40), (100, 12), S + "barFrame.png", stretch=1),
        "bloodBar1": d((212, 42), (96, 8), S + "barFill.png", stretch=1),
        "wVit": dict(d((330, 14), (300, 72)),
                     vitSprite=d((0, 36), (150, 26)),
                     imgVit0=H + "vit0.png", imgVit1=H + "vit1.png",
                     imgVitMax=d((150, 36), (60, 26), H + "vitMax.png"),
                     btnAddVit=d((220, 34), (30, 30), H + "plus.png"),
                     lbAddVITTime=d((150, 4), (90, 26), fontsize=20, fontcolor="{255,255,255}")),
        "wSilverBack": dict(d((650, 30), (190, 40), "pic/iphone/hall/box_200x36.png"),
                            btnPay=d((150, 4), (32, 32), H + "plus.png"),
                            imgSilver=d((6, 6), (28, 28), H + "diamond.png"),
                            lbSilver=d((40, 6), (100, 28), fontsize=20, fontcolor="{40,30,20}")),
        "imgSunshine": d((720, top - 170), (160, 160), H + "sun.png"),
        "imgClound1": d((80, top - 90), (120, 50), "pic/iphone/hall/cloud_120x50.png"),
        "imgClound2": d((460, top - 60), (120, 50), "pic/iphone/hall/cloud_120x50.png"),
        "aniGateIndicator": {"name": "gateIndicator", "pic": "", "plist": "",
                             "ExportJson": "anim/gateIndicator.json", "pos": "{15,72}"},
    }


def select_hero(h):
    return {
        "path": "",
        "back": d((0, 0), (960, h), S + "dim.png", stretch=1),
        "di": d((130, (h - 440) // 2), (700, 440), S + "panel.png"),
        "hf": d((270, 384), (160, 44)),
        "hw": d((0, 0), (160, 40)),
        "close": d((648, 388), (50, 50), "pic/iphone/hall/btnClose_50x50.png"),
        "qxd": d((20, 80), (660, 290)),
        "txk": d((0, 0), (240, 290), S + "frame.png"),
        "tx": d((20, 20), (200, 250), stretch=1),
        "wjs": d((80, 105), (80, 80), S + "lock.png"),
        "xxk": d((260, 0), (400, 290), S + "info.png"),
        "jsk": d((0, 150), (400, 140)),
        "jsrt": d((12, 10), (376, 120), fontsize=20),
        "smjn": d((10, 112), (50, 24)),
        "smzd": d((70, 114), (240, 20), S + "barFrame.png"),
        "smzls": d((0, 0), (240, 20), S + "barFill.png", stretch=1),
        "smzgg": d((0, 0), (12, 20)),
        "smzsj": d((316, 110), (84, 26), fontsize=18),
        "mxjn": d((50, 66), (300, 30), S + "hint.png"),
        "jn": d((50, 66), (300, 30), fontsize=22, fontcolor="{255,230,120}"),
        "rwxjk": d((10, 12), (380, 40)),
        "rwxj": d((0, 10), (20, 20)),
        "star": d((22, 5), (30, 30), S + "star1img.png"),
        "kscg": d((530, 15), (140, 50), S + "btnStart.png"),
        "tqsy": d((370, 15), (140, 50), S + "btnBuy.png"),
        "sx": d((370, 15), (140, 50), S + "btnUp.png"),
        "lsx": d((40, 10), (60, 30), fontsize=20),
        "zfy": d((-20, 190), (50, 60), S + "arrow.png"),
        "yfy": d((670, 190), (50, 60), S + "arrow.png"),
        "wkf": d((200, 170), (300, 100), S + "notOpen.png"),
        "btnpos1": "{530,15}",
        "btnpos2": "{280,15}",
    }


def unlock(h):
    return {
        "wndBack9": d((0, 0), (960, h), S + "dim.png", stretch=1),
        "wndBack": d((230, (h - 320) // 2), (500, 320), U + "panel.png"),
        "wndTitle": d((150, 258), (200, 50)),
        "imgBack": d((190, 124), (120, 120), U + "frame.png"),
        "imgMain": d((10, 10), (100, 100), stretch=1),
        "btnClose": d((448, 268), (50, 50), "pic/iphone/hall/btnClose_50x50.png"),
        "btnOK": d((180, 12), (140, 50), "pic/iphone/hall/btnOk_140x50.png"),
        "rtDescribe": d((30, 70), (440, 50), fontsize=20),
        "strTitleHero": U + "titleHero.png",
        "strTitleSkill": U + "titleSkill.png",
        "Hero": {"str0": "恭喜你在战斗中获得了英雄", "str1": "恭喜你获得了英雄", "str2": "，快去选他出战吧！"},
        "Skill": {"str0": "恭喜英雄", "str1": "星级升满，解锁了技能", "str2": "！"},
    }


def fragment(key, value, depth):
    body = plistlib.dumps({key: value}, sort_keys=False).decode("utf-8")
    inner = body.split("<dict>", 1)[1].rsplit("</dict>", 1)[0].strip("\n")
    lines = []
    for line in inner.split("\n"):
        stripped = line.lstrip("\t")
        lines.append("\t" * (depth + len(line) - len(stripped) - 1) + stripped)
    return "\n".join(lines) + "\n"


def layouts():
    for name, h in (("iphone", 540), ("iphone4", 640), ("ipad", 720)):
        path = R + name + ".plist"
        text = open(path, encoding="utf-8").read()
        m = re.search(r"\n\t<key>singgleGame</key>\n\t<dict>\n", text)
        if not m:
            raise SystemExit(path + ": no campaign group")
        group_end = text.index("\n\t</dict>\n", m.end())
        group = text[m.end():group_end]
        add = ""
        for key, value in (("singgleHall", hall(h)), ("selectHero", select_hero(h)),
                           ("unlockHeroAndSkill", unlock(h))):
            old = re.search(r"\t\t<key>%s</key>\n\t\t<dict>\n.*?\n\t\t</dict>\n" % key, group, re.S)
            if old:
                group = group[:old.start()] + group[old.end():]
            add += fragment(key, value, 2)
        text = text[:m.end()] + add + group + text[group_end:]
        open(path, "w", encoding="utf-8").write(text)


def armature():
    path = R + "anim/gateIndicator.json"
    with open(path, "w") as f:
        f.write('{\n  "name": "gateIndicator",\n  "width": 40,\n  "height": 40,\n  "movements": [\n'
                '    {\n      "name": "bob",\n      "frameRate": 24,\n      "frameCount": 24,\n'
                '      "loop": true,\n      "frames": [\n        "../%smarker.png"\n      ]\n    }\n  ]\n}\n' % H)


def particle():
    cfg = {
        "maxParticles": 30, "duration": -1.0, "emitterType": 0, "angle": 90.0, "angleVariance": 180.0,
        "speed": 40.0, "speedVariance": 10.0, "gravityx": 0.0, "gravityy": 0.0,
        "particleLifespan": 0.4, "particleLifespanVariance": 0.1,
        "startParticleSize": 10.0, "startParticleSizeVariance": 4.0, "finishParticleSize": 2.0,
        "finishParticleSizeVariance": 0.0, "sourcePositionVariancex": 4.0, "sourcePositionVariancey": 4.0,
        "startColorRed": 0.4, "startColorGreen": 1.0, "startColorBlue": 0.5, "startColorAlpha": 1.0,
        "finishColorRed": 0.2, "finishColorGreen": 0.6, "finishColorBlue": 0.2, "finishColorAlpha": 0.0,
        "textureFileName": H + "vit1.png",
    }
    os.makedirs(R + "pic/iphone/game/animation", exist_ok=True)
    with open(R + "pic/iphone/game/animation/NewParticle2.plist", "wb") as f:
        plistlib.dump(cfg, f)


if __name__ == "__main__":
    art()
    armature()
    particle()
    layouts()
