#!/usr/bin/env python3
# Writes the hundred-player table's layout section "game100" into the three layout plists
# (960 x 540, 640, 720): rows near the top follow the top edge, the bet areas and the windows
# stay centred, the chip panel and my info stay at the bottom. Replaces an earlier section.
import plistlib
import re
import sys

FILES = {"iphone.plist": 540, "iphone4.plist": 640, "ipad.plist": 720}


def pt(x, y):
    return "{%d,%d}" % (x, y)


def box(x, y, w, h, **more):
    d = {"pos": pt(x, y), "size": pt(w, h)}
    d.update(more)
    return d


def label(x, y, w, h, size=20, colour=None, align=None):
    d = box(x, y, w, h, fontsize=size)
    if colour:
        d["fontcolor"] = "{%d,%d,%d}" % colour
    if align is not None:
        d["align"] = align
    return d


def font(x, y, file="fonts/hundred.fnt"):
    return {"pos": pt(x, y), "fontname": file}


def button(x, y, w, h, file):
    return box(x, y, w, h, filename=file)


def armature(name, x, y, extra=None):
    d = {"sJson": "ani/%s.json" % name, "sPlist": "", "sPng": "", "sName": name, "pos": pt(x, y)}
    if extra:
        d.update(extra)
    return d


def section(h):
    top = h - 540        # rows that follow the top edge
    mid = (h - 540) // 2  # rows that stay centred
    g = {}
    g["bgm"] = ""
    g["back"] = box(0, 0, 960, h)
    for i in range(4):
        g["betSeat%d" % i] = {
            "pos": pt(40 + 220 * i, 150 + mid), "size": pt(200, 160),
            "filename": "pic/iphone/game/betseat.png",
            "allBet": font(0, 130), "myBet": font(60, 8),
            "myBetBack": box(40, 2, 120, 26),
        }
    g["timer"] = {"pos": pt(650, 400 + top), "size": "{64,64}", "number": "pic/iphone/game/timerNumber.png",
                  "ccpNum": "{0,32}", "sound": "sound/timer",
                  "runner": {"pos": "{0,0}", "filename": "pic/iphone/game/timerRunner.png"}}
    g["btnBack"] = button(890, 470 + top, 60, 60, "pic/iphone/game/btnBack.png")
    g["btnTrend"] = button(890, 400 + top, 60, 60, "pic/iphone/game/btnTrend.png")
    g["btnOrdList"] = button(890, 330 + top, 60, 60, "pic/iphone/game/btnOrdList.png")
    g["btnReady"] = button(420, 110, 120, 44, "pic/iphone/game/btnReady.png")
    g["limitvalue"] = label(300, 112, 360, 26, 20, (197, 152, 56), 1)
    g["selflastgold"] = label(10, 122, 280, 24, 18)
    g["tablestatepos"] = pt(560, 330 + top)
    g["ccpDice"] = pt(720, 470 + top)
    g["someonePath"] = "pic/iphone/common/head0.png"
    g["imgnobanker"] = box(380, 330 + top, 200, 40, filename="pic/iphone/game/nobanker.png")
    g["imgisbanker"] = box(380, 112, 200, 30, filename="pic/iphone/game/isbanker.png")
    g["wchipbtn"] = dict(box(250, 10, 460, 90),
                         **{"btnchip%d" % i: button(10 + 90 * i, 9, 72, 72, "pic/iphone/game/chip%d.png" % i)
                            for i in range(5)})
    g["wchipbtn"]["btnhalo"] = box(0, 0, 84, 84, filename="pic/iphone/game/chiphalo.png")
    g["wbankerinfo"] = dict(box(10, 410 + top, 310, 120),
                            bankername=label(120, 84, 180, 26, 20, (255, 230, 120)),
                            bankergold=label(120, 56, 180, 24, 18, (255, 210, 60)),
                            btnwappbanker=button(120, 8, 100, 40, "pic/iphone/game/btnAppBanker.png"),
                            btnwoffbanker=button(120, 8, 100, 40, "pic/iphone/game/btnOffBanker.png"),
                            imgautobanker=box(230, 8, 70, 40),
                            btnautoappbanker=box(230, 8, 70, 40, upfile="pic/iphone/game/autoUp.png",
                                                 downfile="pic/iphone/game/autoDown.png"))
    g["imgbanker"] = box(10, 10, 100, 100, stretch=1)
    g["tableInfo"] = dict(box(10, 350 + top, 310, 56),
                          bankercount=font(0, 30), bankerLastFnt=font(100, 30), bankerTotalFnt=font(200, 30),
                          rate=label(0, 4, 150, 22, 16), tableID=label(150, 4, 160, 22, 16),
                          matchHint=label(0, -22, 310, 22, 16), tableName=label(0, 0, 300, 26, 20))
    g["wroominfo"] = box(330, 500 + top, 300, 30)
    g["wTimeBack"] = dict(box(776, 488 + top, 180, 44, filename="pic/iphone/game/timeBack.png"),
                          time=label(100, 8, 70, 28, 20),
                          netbattery={"pos": "{10,10}", "size": "{90,24}", "iswidth": 1,
                                      "3g": {"pos": "{0,0}", "filename": "pic/iphone/common/3g.png"},
                                      "wifi": {"pos": "{0,0}", "filename": "pic/iphone/common/wifi.png"},
                                      "batteryBack": {"pos": "{40,1}", "filename": "pic/iphone/common/batteryBack.png"},
                                      "battery": {"pos": "{42,3}", "filename": "pic/iphone/common/battery.png"}})
    g["netbattery"] = g["wTimeBack"]["netbattery"]
    g["wMyInfo"] = dict(box(10, 10, 230, 110),
                        myHeadPic=box(5, 5, 100, 100, stretch=1),
                        myLevelBack=box(5, 5, 40, 20),
                        myname=label(110, 76, 120, 26, 20, (255, 255, 255)),
                        selfgold=label(110, 44, 90, 24, 18, (255, 210, 60)),
                        myLevel=font(10, 8),
                        VIP={"pos": "{5,5}", "size": "{100,100}"})
    g["btnAddOnFace"] = button(200, 44, 26, 26, "pic/iphone/game/btnAdd.png")
    g["btnAddOnTable"] = button(730, 30, 60, 60, "pic/iphone/game/btnAddGold.png")
    g["btnaddmoney"] = button(200, 44, 26, 26, "pic/iphone/game/btnAdd.png")
    g["AniNnType"] = {"sJson": "ani/winType.json", "sPlist": "", "sPng": "", "pos": pt(480, 390 + top)}
    type_pos = [(480, 390 + top)] + [(170 + 210 * i, 195 + mid) for i in range(4)]
    for i, (x, y) in enumerate(type_pos):
        g["AniNnType"]["anipos%d" % i] = pt(x, y)
    g["animation"] = {"ying1": armature("ying1", 115, 60),
                      "aniTong0": armature("tongpei", 480, 270 + mid),
                      "aniTong1": armature("tongchi", 480, 270 + mid),
                      "addGold": armature("addGold", 30, 30)}
    cy = (h - 400) // 2
    g["wAppBanker"] = {
        "pos": pt(230, cy), "size": "{500,400}",
        "back": box(0, 0, 500, 400, filename="pic/iphone/common/infoBack.png"),
        "wMid": box(20, 70, 460, 240), "wTitle": box(150, 350, 200, 40),
        "goldhint": label(20, 316, 460, 26, 18, (120, 40, 20)),
        "bankerlist": dict(box(20, 80, 460, 230), ItemHeight=36, columns=3,
                           column0={"Width": 60}, column1={"Width": 240}, column2={"Width": 160}),
        "btnappbanker": button(190, 20, 120, 44, "pic/iphone/game/btnAppBanker.png"),
        "btnoffbanker": button(190, 20, 120, 44, "pic/iphone/game/btnOffBanker.png"),
        "btnclose": button(456, 356, 40, 40, "pic/iphone/game/btnClose.png"),
        "bankertotal": label(0, 64, 460, 22, 18, (171, 33, 33)),
        "wPayHint": dict(box(50, 100, 400, 200, filename="pic/iphone/common/infoBack.png"),
                         imgPayHint=box(20, 80, 360, 100),
                         btnPay=button(40, 20, 120, 44, "pic/iphone/game/btnPay.png"),
                         btnPayLater=button(240, 20, 120, 44, "pic/iphone/game/btnPayLater.png")),
    }
    hy = (h - 300) // 2
    g["wHistory"] = {
        "pos": pt(130, hy), "size": "{700,300}",
        "wHistoryBack": dict(box(0, 0, 700, 300, filename="pic/iphone/common/infoBack.png"),
                             historylist=dict(box(20, 20, 600, 260), ItemHeight=50, columns=5,
                                              ScrollBar={"SCROLLORIENTATION": 1, "SCROLLBARSTYLE": 0},
                                              **{"column%d" % i: {"Width": 48, "HorzAlign": 1} for i in range(5)})),
        "btnleft": button(636, 160, 50, 50, "pic/iphone/game/btnLeft.png"),
        "btnright": button(636, 80, 50, 50, "pic/iphone/game/btnRight.png"),
        "hwinfont": "fonts/hundredwin.fnt", "hlostfont": "fonts/hundred.fnt",
    }
    by = (h - 320) // 2
    g["balance"] = {
        "pos": pt(230, by), "size": "{500,320}",
        "wBack": box(0, 0, 500, 320),
        "btnReturn": button(40, 20, 100, 44, "pic/iphone/game/btnReturn.png"),
        "btnContinue": button(200, 20, 100, 44, "pic/iphone/game/btnContinue.png"),
        "lbTimer": font(36, 10),
        "lbbanker": label(330, 150, 160, 26, 20, (255, 210, 60)),
        "animation": {str(i): armature(n, x, y + by) for i, (n, x, y) in
                      enumerate([("win0", 480, 260), ("win1", 480, 160), ("lose0", 480, 260), ("lose1", 480, 160)])},
        "wTitle0": box(150, 270, 200, 40, filename="pic/iphone/game/titleWin.png"),
        "wTitle1": box(150, 270, 200, 40, filename="pic/iphone/game/titleLose.png"),
        "sBackFile0": "pic/iphone/game/balanceWin.png", "sBackFile1": "pic/iphone/game/balanceLose.png",
        "headFrame0": box(40, 150, 110, 110, filename="pic/iphone/common/headFrame.png"),
        "headFrame1": box(350, 180, 110, 110, filename="pic/iphone/common/headFrame.png"),
        "imgHead0": box(45, 155, 100, 100, stretch=1),
        "imgHead1": box(355, 185, 100, 100, stretch=1),
        "wExpBack0": {"pos": "{160,110}", "filename": "pic/iphone/common/expBack.png"},
        "wExpBack1": {"pos": "{160,110}", "filename": "pic/iphone/common/expFill.png"},
        "lbExp": label(160, 80, 150, 24, 18, (120, 220, 255)),
        "lbLevel": label(40, 120, 100, 24, 18),
        "myGoldFnt": font(0, 200),
        "winFnt": "fonts/hundredwin.fnt", "lostFnt": "fonts/hundred.fnt",
    }
    return g


def fragment(g):
    xml = plistlib.dumps({"game100": g}, sort_keys=False).decode()
    body = xml.split("<dict>", 1)[1].rsplit("</dict>", 1)[0]
    lines = [l for l in body.split("\n") if l.strip()]
    return "\n".join(l for l in lines) + "\n"


def main(root):
    for name, h in FILES.items():
        path = "%s/%s" % (root, name)
        text = open(path, encoding="utf-8").read()
        text = re.sub(r"\t<key>game100</key>\n\t<dict>\n.*?\n\t</dict>\n", "", text, flags=re.S)
        marker = "\t<key>PKCard100</key>\n"
        if marker not in text:
            sys.exit("%s: no PKCard100 section" % path)
        text = text.replace(marker, fragment(section(h)) + marker, 1)
        open(path, "w", encoding="utf-8").write(text)
        plistlib.loads(text.encode())  # still a plist


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "Resources")
