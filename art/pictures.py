"""Draws the pictures, atlases and bitmap fonts of the manifest with Pillow.

Every picture is a function of its manifest entry alone (no clock, no randomness), and PNGs are
written without metadata, so a regeneration gives the same bytes.
"""
import math
import os
import plistlib

from PIL import Image, ImageDraw, ImageFont

FONT_FILE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
_fonts = {}


def font(size):
    size = max(6, int(size))
    if size not in _fonts:
        _fonts[size] = ImageFont.truetype(FONT_FILE, size)
    return _fonts[size]


def rgba(palette, name, alpha=255):
    if isinstance(name, (list, tuple)):
        return tuple(name) if len(name) == 4 else tuple(name) + (alpha,)
    value = palette.get(name, name)
    value = value.lstrip("#")
    r, g, b = int(value[0:2], 16), int(value[2:4], 16), int(value[4:6], 16)
    return (r, g, b, alpha)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def shade(c, f):
    return (min(255, int(c[0] * f)), min(255, int(c[1] * f)), min(255, int(c[2] * f)), c[3])


# ---- primitives -------------------------------------------------------------------------------

def gradient_box(img, box, top, bottom, radius, edge=None, edge_width=0):
    """A rounded box filled with a vertical gradient, with an optional edge line."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    if w <= 0 or h <= 0:
        return
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, w - 1, h - 1), radius=radius, fill=255)
    fill = Image.new("RGBA", (w, h))
    fd = ImageDraw.Draw(fill)
    for y in range(h):
        fd.line((0, y, w, y), fill=mix(top, bottom, y / max(1, h - 1)))
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    layer.paste(fill, (x0, y0), mask)
    img.alpha_composite(layer)
    if edge is not None and edge_width > 0:
        d = ImageDraw.Draw(img)
        d.rounded_rectangle((x0, y0, x1 - 1, y1 - 1), radius=radius, outline=edge, width=edge_width)


def fit_font(text, w, h, start=None):
    size = int(start or h * 0.62)
    size = max(6, size)
    while size > 6:
        f = font(size)
        bx = f.getbbox(text)
        if bx[2] - bx[0] <= w and bx[3] - bx[1] <= h:
            return f
        size -= 1
    return font(6)


def draw_text(img, text, box, colour, outline=None, size=None, lines_gap=4):
    """Text centred in box, shrunk to fit; lines split on newline."""
    if not text:
        return
    x0, y0, x1, y1 = box
    d = ImageDraw.Draw(img)
    lines = text.split("\n")
    w, h = x1 - x0, y1 - y0
    per = (h - lines_gap * (len(lines) - 1)) / len(lines)
    f = None
    for line in lines:
        g = fit_font(line, w, per, size or per * 0.8)
        f = g if f is None or g.size < f.size else f
    total = len(lines) * f.size + lines_gap * (len(lines) - 1)
    y = y0 + (h - total) / 2
    stroke = max(1, f.size // 14) if outline else 0
    for line in lines:
        bx = f.getbbox(line)
        tw = bx[2] - bx[0]
        x = x0 + (w - tw) / 2 - bx[0]
        d.text((int(round(x)), int(round(y - bx[1] + (f.size - (bx[3] - bx[1])) / 2))), line, font=f,
               fill=colour, stroke_width=stroke, stroke_fill=outline)
        y += f.size + lines_gap


def disc(img, cx, cy, r, fill, edge=None, width=0):
    d = ImageDraw.Draw(img)
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=fill, outline=edge, width=width)


def star_points(cx, cy, r, inner=0.45, n=5, turn=-math.pi / 2):
    pts = []
    for i in range(n * 2):
        rr = r if i % 2 == 0 else r * inner
        a = turn + i * math.pi / n
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def glow(img, colour):
    w, h = img.size
    px = img.load()
    for y in range(h):
        for x in range(w):
            dx = (x + 0.5 - w / 2) / (w / 2)
            dy = (y + 0.5 - h / 2) / (h / 2)
            t = max(0.0, 1.0 - math.hypot(dx, dy))
            px[x, y] = colour[:3] + (int(colour[3] * t * t),)


# ---- kinds -----------------------------------------------------------------------------------

def colours_of(entry, pal, default):
    names = entry.get("colours", default)
    out = [rgba(pal, n) for n in names]
    while len(out) < 2:
        out.append(shade(out[0], 0.6))
    return out


def k_button(img, e, pal, down=False):
    w, h = img.size
    face, dark = colours_of(e, pal, ["red", "red_dark"])
    if down:
        face, dark = shade(face, 0.75), shade(dark, 0.75)
    r = max(2, min(w, h) // 4)
    edge = rgba(pal, e.get("edge", "panel_edge"))
    gradient_box(img, (0, 0, w, h), shade(face, 1.25), dark, r, edge, max(1, min(w, h) // 22))
    gradient_box(img, (3, 3, w - 3, max(4, h // 2)), (255, 255, 255, 60), (255, 255, 255, 10), max(1, r - 2))
    pad = max(2, min(w, h) // 8)
    off = 1 if down else 0
    light = e.get("colours", ["red"])[0] in ("gold", "white", "text")
    ink = rgba(pal, e.get("ink", "red_dark" if light else "text"))
    draw_text(img, e.get("caption", ""), (pad, pad + off, w - pad, h - pad + off), ink,
              outline=rgba(pal, "white") if light else shade(dark, 0.6))


def k_tab(img, e, pal):
    on = e.get("state", "up") == "down"
    w, h = img.size
    if on:
        face, dark = rgba(pal, "gold"), rgba(pal, "gold_dark")
        ink = rgba(pal, "text_dark")
    else:
        face, dark = rgba(pal, "panel_light"), rgba(pal, "panel")
        ink = rgba(pal, "grey" if not e.get("caption") else "text")
    if "colours" in e and on:
        face, dark = colours_of(e, pal, ["gold", "gold_dark"])
    r = max(2, min(w, h) // 4)
    gradient_box(img, (0, 0, w, h), shade(face, 1.15), dark, r, rgba(pal, "panel_edge"), max(1, min(w, h) // 24))
    pad = max(2, min(w, h) // 8)
    draw_text(img, e.get("caption", ""), (pad, pad, w - pad, h - pad), ink)


def k_check(img, e, pal):
    on = e.get("state", "up") == "down"
    w, h = img.size
    s = min(w, h)
    x0, y0 = (w - s) // 2, (h - s) // 2
    gradient_box(img, (x0 + 1, y0 + 1, x0 + s - 1, y0 + s - 1), rgba(pal, "white"), rgba(pal, "text"), s // 5,
                 rgba(pal, "gold_dark"), max(2, s // 12))
    if on:
        d = ImageDraw.Draw(img)
        d.line([(x0 + s * 0.22, y0 + s * 0.52), (x0 + s * 0.43, y0 + s * 0.74), (x0 + s * 0.8, y0 + s * 0.28)],
               fill=rgba(pal, "red"), width=max(2, s // 7), joint="curve")


def k_panel(img, e, pal):
    w, h = img.size
    top, bottom = colours_of(e, pal, ["panel_light", "panel"])
    # Palette colours get the panel's alpha; [r, g, b, a] colours keep their own.
    named = [not isinstance(c, list) for c in e.get("colours", ["panel_light", "panel"])] + [True, True]
    alpha = e.get("alpha", 240)
    top = top[:3] + (alpha,) if named[0] else top
    bottom = bottom[:3] + (alpha,) if named[1] else bottom
    r = max(2, min(w, h, 48) // 4)
    ew = max(1, min(w, h, 60) // 20)
    gradient_box(img, (0, 0, w, h), top, bottom, r, rgba(pal, e.get("edge", "panel_edge")), ew)
    if e.get("caption"):
        # caption_box: where the caption goes ([x0, y0, x1, y1] in pixels), the whole panel if not given
        box = tuple(e.get("caption_box", (r, r, w - r, h - r)))
        draw_text(img, e["caption"], box, rgba(pal, e.get("ink", "text")), outline=shade(bottom, 0.5))
    if e.get("places"):
        k_labels(img, e, pal)  # names of the controls laid over the panel


def k_background(img, e, pal):
    w, h = img.size
    top, bottom = colours_of(e, pal, ["felt", "felt_dark"])
    d = ImageDraw.Draw(img)
    for y in range(h):
        d.line((0, y, w, y), fill=mix(top, bottom, y / max(1, h - 1)))
    # A soft lighter oval in the middle, like a lamp over the table.
    light = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(light).ellipse((w * 0.1, h * 0.12, w * 0.9, h * 0.88), fill=(255, 255, 255, 18))
    img.alpha_composite(light)
    if e.get("pattern", True):
        for x in range(0, w, 24):
            for y in range((x // 24) % 2 * 12, h, 24):
                d.point((x, y), fill=(255, 255, 255, 22))
    if e.get("caption"):
        ink = rgba(pal, e["ink"]) if "ink" in e else (255, 255, 255, 60)
        draw_text(img, e["caption"], (w // 4, h // 3, w * 3 // 4, h * 2 // 3), ink,
                  outline=rgba(pal, "red_dark") if "ink" in e else None)


def k_text(img, e, pal):
    w, h = img.size
    if e.get("back"):
        top, bottom = colours_of({"colours": e["back"]}, pal, [])
        gradient_box(img, (0, 0, w, h), top[:3] + (e.get("alpha", 220),), bottom[:3] + (e.get("alpha", 220),),
                     max(2, min(w, h) // 6), rgba(pal, "panel_edge"), max(1, min(w, h) // 30))
    ink = rgba(pal, e.get("ink", "gold"))
    pad = max(2, min(w, h) // 10)
    draw_text(img, e.get("caption", ""), (pad, pad, w - pad, h - pad), ink, outline=rgba(pal, e.get("outline", "black")),
              lines_gap=max(2, h // 40))


def k_page(img, e, pal):
    """A page of running text: lines left-aligned at a fixed size, wrapped to the width."""
    w, h = img.size
    if e.get("back"):
        top, bottom = colours_of({"colours": e["back"]}, pal, [])
        gradient_box(img, (0, 0, w, h), top, bottom, 10, rgba(pal, "panel_edge"), 2)
    ink = rgba(pal, e.get("ink", "text_dark"))
    size = e.get("font", 24)
    f = font(size)
    d = ImageDraw.Draw(img)
    pad = e.get("pad", 12)
    y = pad
    lines = []
    for para in e.get("caption", "").split("\n"):
        line = ""
        for ch in para:
            # Punctuation never starts a line: it hangs at the end of the one before.
            if d.textlength(line + ch, font=f) > w - 2 * pad and ch not in "，。；：、！？）":
                lines.append(line)
                line = ch
            else:
                line += ch
        lines.append(line)
    while lines and size > 10 and len(lines) * (size + 6) > h - 2 * pad:
        size -= 1
        f = font(size)
        return k_page(img, dict(e, font=size), pal)
    for line in lines:
        d.text((pad, y), line, font=f, fill=ink)
        y += size + 6


def k_icon(img, e, pal):
    w, h = img.size
    shape = e.get("shape", "disc")
    face, dark = colours_of(e, pal, ["gold", "gold_dark"])
    d = ImageDraw.Draw(img)
    s = min(w, h)
    cx, cy = w / 2, h / 2
    if shape == "disc":
        disc(img, cx, cy, s / 2 - 1, face, dark, max(1, s // 12))
        disc(img, cx - s * 0.12, cy - s * 0.14, s * 0.14, (255, 255, 255, 90))
    elif shape == "coin":
        disc(img, cx, cy, s / 2 - 1, face, dark, max(1, s // 10))
        disc(img, cx, cy, s * 0.32, None, shade(dark, 0.9), max(1, s // 16))
    elif shape == "star":
        d.polygon(star_points(cx, cy, s / 2 - 1), fill=face, outline=dark)
    elif shape == "diamond":
        d.polygon([(cx, 1), (w - 2, cy * 0.8), (cx, h - 2), (1, cy * 0.8)], fill=face, outline=dark)
    elif shape in ("arrow_up", "arrow_down", "arrow_left", "arrow_right"):
        pts = {"arrow_up": [(cx, 1), (w - 2, h - 2), (1, h - 2)],
               "arrow_down": [(1, 1), (w - 2, 1), (cx, h - 2)],
               "arrow_left": [(1, cy), (w - 2, 1), (w - 2, h - 2)],
               "arrow_right": [(1, 1), (w - 2, cy), (1, h - 2)]}[shape]
        d.polygon(pts, fill=face, outline=dark)
    elif shape == "plus" or shape == "minus":
        disc(img, cx, cy, s / 2 - 1, face, dark, max(1, s // 12))
        t = max(2, s // 7)
        d.rectangle((cx - s * 0.3, cy - t / 2, cx + s * 0.3, cy + t / 2), fill=rgba(pal, "white"))
        if shape == "plus":
            d.rectangle((cx - t / 2, cy - s * 0.3, cx + t / 2, cy + s * 0.3), fill=rgba(pal, "white"))
    elif shape == "cross":
        disc(img, cx, cy, s / 2 - 1, face, dark, max(1, s // 12))
        t = max(2, s // 8)
        k = s * 0.22
        d.line((cx - k, cy - k, cx + k, cy + k), fill=rgba(pal, "white"), width=t)
        d.line((cx - k, cy + k, cx + k, cy - k), fill=rgba(pal, "white"), width=t)
    elif shape == "tick":
        disc(img, cx, cy, s / 2 - 1, face, dark, max(1, s // 12))
        d.line([(cx - s * 0.25, cy), (cx - s * 0.05, cy + s * 0.2), (cx + s * 0.28, cy - s * 0.22)],
               fill=rgba(pal, "white"), width=max(2, s // 8), joint="curve")
    elif shape == "crown":
        base = h * 0.85
        d.polygon([(w * 0.08, base), (w * 0.08, h * 0.3), (w * 0.3, h * 0.55), (w * 0.5, h * 0.12),
                   (w * 0.7, h * 0.55), (w * 0.92, h * 0.3), (w * 0.92, base)], fill=face, outline=dark)
    elif shape == "box":
        gradient_box(img, (2, h // 3, w - 2, h - 2), face, dark, max(2, s // 10), rgba(pal, "gold"), max(1, s // 20))
        gradient_box(img, (0, h // 6, w, h // 3 + 4), shade(face, 1.2), face, max(2, s // 10), rgba(pal, "gold"),
                     max(1, s // 20))
        d.rectangle((cx - s * 0.08, h // 6, cx + s * 0.08, h - 3), fill=rgba(pal, "gold"))
    elif shape == "bar":
        gradient_box(img, (0, 0, w, h), shade(face, 1.2), dark, max(1, h // 2))
    elif shape == "line":
        d.rectangle((0, 0, w, h), fill=face)
    elif shape == "glow":
        glow(img, face)
    elif shape == "ring":
        d.ellipse((1, 1, w - 2, h - 2), outline=face, width=max(2, s // 10))
    elif shape == "frame":
        d.rounded_rectangle((1, 1, w - 2, h - 2), radius=max(2, s // 8), outline=face, width=max(2, s // 16))
    elif shape == "flower":
        petals = 5
        for i in range(petals):
            a = i * 2 * math.pi / petals - math.pi / 2
            disc(img, cx + s * 0.22 * math.cos(a), cy + s * 0.22 * math.sin(a), s * 0.2, face, dark, 1)
        disc(img, cx, cy, s * 0.14, rgba(pal, "gold"), rgba(pal, "gold_dark"), 1)
    elif shape == "leaf":
        d.ellipse((w * 0.1, h * 0.3, w * 0.9, h * 0.7), fill=face, outline=dark)
    elif shape == "cloud":
        for fx, fy, fr in ((0.3, 0.6, 0.28), (0.55, 0.45, 0.34), (0.75, 0.62, 0.24)):
            disc(img, w * fx, h * fy, min(w, h * 1.6) * fr * 0.6, face)
    if e.get("caption"):
        pad = max(1, s // 8)
        draw_text(img, e["caption"], (pad, pad, w - pad, h - pad), rgba(pal, e.get("ink", "text_dark")),
                  outline=None if e.get("ink", "text_dark") == "text_dark" else shade(dark, 0.5))


def k_badge(img, e, pal):
    w, h = img.size
    face, dark = colours_of(e, pal, ["red", "red_dark"])
    gradient_box(img, (0, 0, w, h), shade(face, 1.2), dark, max(2, min(w, h) // 2), rgba(pal, "white"),
                 max(1, min(w, h) // 14))
    pad = max(1, min(w, h) // 7)
    draw_text(img, e.get("caption", ""), (pad, pad, w - pad, h - pad), rgba(pal, e.get("ink", "white")))


def k_chip(img, e, pal):
    w, h = img.size
    face, dark = colours_of(e, pal, ["blue", "blue_dark"])
    s = min(w, h)
    cx, cy = w / 2, h / 2
    disc(img, cx, cy, s / 2 - 1, face, dark, max(1, s // 24))
    d = ImageDraw.Draw(img)
    for i in range(8):
        a = i * math.pi / 4
        x, y = cx + s * 0.4 * math.cos(a), cy + s * 0.4 * math.sin(a)
        d.ellipse((x - s * 0.06, y - s * 0.06, x + s * 0.06, y + s * 0.06), fill=rgba(pal, "white"))
    disc(img, cx, cy, s * 0.3, shade(face, 1.15), rgba(pal, "white"), max(1, s // 30))
    draw_text(img, e.get("caption", ""), (cx - s * 0.27, cy - s * 0.22, cx + s * 0.27, cy + s * 0.22),
              rgba(pal, "white"), outline=dark)


def k_avatar(img, e, pal):
    w, h = img.size
    s = min(w, h)
    girl = e.get("sex", "boy") == "girl"
    n = e.get("index", 0)
    backs = ["blue", "felt", "red", "gold_dark", "blue_dark", "panel_light", "felt_dark", "red_dark", "grey", "blue"]
    back = rgba(pal, backs[n % len(backs)])
    gradient_box(img, (0, 0, w, h), shade(back, 1.3), back, s // 8, rgba(pal, "panel_edge"), max(1, s // 30))
    skin = [(250, 220, 190, 255), (236, 196, 160, 255), (214, 170, 130, 255)][n % 3]
    hair = [(40, 30, 20, 255), (110, 60, 30, 255), (20, 20, 30, 255), (160, 110, 50, 255)][n % 4]
    cx = w / 2
    d = ImageDraw.Draw(img)
    # shoulders
    shirt = rgba(pal, ["red", "blue", "gold", "felt", "panel"][n % 5])
    d.ellipse((cx - s * 0.42, h * 0.72, cx + s * 0.42, h * 1.25), fill=shirt)
    if girl:
        d.ellipse((cx - s * 0.3, h * 0.18, cx + s * 0.3, h * 0.82), fill=hair)
    d.ellipse((cx - s * 0.22, h * 0.26, cx + s * 0.22, h * 0.72), fill=skin)
    if girl:
        d.chord((cx - s * 0.26, h * 0.18, cx + s * 0.26, h * 0.58), 180, 360, fill=hair)
    else:
        d.chord((cx - s * 0.24, h * 0.2, cx + s * 0.24, h * 0.5), 180, 360, fill=hair)
    ey = h * 0.48
    for dx in (-0.08, 0.08):
        disc(img, cx + s * dx, ey, max(1, s * 0.025), (30, 30, 30, 255))
    d.arc((cx - s * 0.08, h * 0.52, cx + s * 0.08, h * 0.64), 20, 160, fill=(170, 60, 60, 255), width=max(1, s // 50))
    if girl:
        disc(img, cx - s * 0.13, h * 0.56, s * 0.035, (240, 140, 150, 160))
        disc(img, cx + s * 0.13, h * 0.56, s * 0.035, (240, 140, 150, 160))
    if e.get("vip"):
        cw, ch = s * 0.44, s * 0.22
        x0, y0 = cx - cw / 2, h * 0.03
        d.polygon([(x0, y0 + ch), (x0, y0 + ch * 0.25), (x0 + cw * 0.25, y0 + ch * 0.6), (x0 + cw / 2, y0),
                   (x0 + cw * 0.75, y0 + ch * 0.6), (x0 + cw, y0 + ch * 0.25), (x0 + cw, y0 + ch)],
                  fill=rgba(pal, "gold"), outline=rgba(pal, "gold_dark"))
        f = fit_font("VIP", s * 0.3, s * 0.14)
        d.text((w - s * 0.05, h - s * 0.04), "VIP", font=f, fill=rgba(pal, "gold"), anchor="rb",
               stroke_width=1, stroke_fill=rgba(pal, "red_dark"))


def k_card_back(img, e, pal):
    w, h = img.size
    gradient_box(img, (0, 0, w, h), rgba(pal, "white"), rgba(pal, "text"), max(2, min(w, h) // 10))
    face, dark = colours_of(e, pal, ["blue", "blue_dark"])
    m = max(2, min(w, h) // 10)
    gradient_box(img, (m, m, w - m, h - m), face, dark, max(2, min(w, h) // 14))
    d = ImageDraw.Draw(img)
    step = max(6, min(w, h) // 6)
    for k in range(-h, w, step):
        d.line((m + k, m, m + k + h, h - m), fill=shade(face, 1.25), width=1)
    disc(img, w / 2, h / 2, min(w, h) * 0.18, rgba(pal, "gold"), rgba(pal, "gold_dark"), 1)


def k_scene(img, e, pal):
    """A figure: a round-shouldered character with its name, for story and campaign pictures."""
    w, h = img.size
    face, dark = colours_of(e, pal, ["blue", "blue_dark"])
    d = ImageDraw.Draw(img)
    s = min(w, h)
    cx = w / 2
    d.ellipse((cx - s * 0.4, h * 0.55, cx + s * 0.4, h * 1.1), fill=face, outline=dark)
    disc(img, cx, h * 0.38, s * 0.22, (240, 205, 170, 255), dark, max(1, s // 60))
    if e.get("horns"):
        d.polygon([(cx - s * 0.2, h * 0.25), (cx - s * 0.32, h * 0.05), (cx - s * 0.08, h * 0.2)], fill=rgba(pal, "text"))
        d.polygon([(cx + s * 0.2, h * 0.25), (cx + s * 0.32, h * 0.05), (cx + s * 0.08, h * 0.2)], fill=rgba(pal, "text"))
    for dx in (-0.08, 0.08):
        disc(img, cx + s * dx, h * 0.37, max(1, s * 0.03), (30, 30, 30, 255))
    if e.get("caption"):
        draw_text(img, e["caption"], (w * 0.05, h * 0.8, w * 0.95, h * 0.98), rgba(pal, "text"), outline=dark)


def k_strip(img, e, pal):
    """Equal cells side by side, one character of the caption in each (a number strip)."""
    w, h = img.size
    text = e.get("caption", "0123456789")
    cw = w / len(text)
    for i, ch in enumerate(text):
        draw_text(img, ch, (int(i * cw), 0, int((i + 1) * cw), h), rgba(pal, e.get("ink", "white")),
                  outline=rgba(pal, "black"))


def k_flat(img, e, pal):
    """One flat colour (a rectangle or a disc) with an optional rim and caption: small status
    widgets whose colour is their meaning (battery, network, alerts)."""
    w, h = img.size
    cols = e.get("colours", ["grey"])
    fill = rgba(pal, cols[0])
    d = ImageDraw.Draw(img)
    rim = rgba(pal, cols[1]) if len(cols) > 1 else None
    width = e.get("rim", 1 if rim else 0)
    if e.get("shape") == "disc":
        d.ellipse((0, 0, w - 1, h - 1), fill=fill, outline=rim, width=width)
    else:
        d.rectangle((0, 0, w - 1, h - 1), fill=fill, outline=rim, width=width)
    if e.get("caption"):
        draw_text(img, e["caption"], (2, 2, w - 2, h - 2), rgba(pal, e.get("ink", "white")))


def k_hills(img, e, pal):
    """A strip of rolling hills, the same height at both ends so the strips tile side by side."""
    w, h = img.size
    top, bottom = colours_of(e, pal, ["blue_dark", "panel"])
    pts = [(0, h)]
    for x in range(w + 1):
        t = 2 * math.pi * x / w
        y = h * (0.45 + 0.22 * math.sin(t) + 0.1 * math.sin(2 * t + 1.0))
        pts.append((x, y))
    pts.append((w, h))
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).polygon(pts, fill=255)
    fill = Image.new("RGBA", (w, h))
    fd = ImageDraw.Draw(fill)
    for y in range(h):
        fd.line((0, y, w, y), fill=mix(top, bottom, y / max(1, h - 1)))
    layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    layer.paste(fill, (0, 0), mask)
    img.alpha_composite(layer)


def k_form(img, e, pal):
    """Rows of a form on a panel: a label at the left of each row, a light box for its edit field
    to the right. Rows are 60 apart from the top, centred 40 down, as the registration windows
    place their edit boxes."""
    w, h = img.size
    k_panel(img, {"colours": ["panel_light", "panel"]}, pal)
    label_w = e.get("label", 88)
    short = e.get("short", [])
    for i, label in enumerate(e.get("rows", [])):
        cy = 40 + 60 * i
        draw_text(img, label, (6, cy - 16, label_w - 6, cy + 16), rgba(pal, "gold"), size=20)
        right = label_w + 142 if i in short else w - 10
        gradient_box(img, (label_w, cy - 20, right, cy + 20), rgba(pal, "black", 150), rgba(pal, "black", 110), 6,
                     rgba(pal, "grey"), 1)


def k_labels(img, e, pal):
    """Captions at given places ([text, x, y, w, h] with y from the bottom, as layouts place
    controls), left-aligned: the names beside a window's value labels."""
    w, h = img.size
    d = ImageDraw.Draw(img)
    ink = rgba(pal, e.get("ink", "gold"))
    for text, x, y, bw, bh in e.get("places", []):
        f = fit_font(text, bw, bh, bh * 0.8)
        top = h - y - bh
        bx = f.getbbox(text)
        d.text((x - bx[0], top + (bh - (bx[3] - bx[1])) / 2 - bx[1]), text, font=f, fill=ink)


KINDS = {
    "flat": k_flat,
    "labels": k_labels,
    "form": k_form,
    "hills": k_hills,
    "strip": k_strip,
    "button": k_button, "tab": k_tab, "check": k_check, "panel": k_panel, "background": k_background,
    "text": k_text, "page": k_page, "icon": k_icon, "badge": k_badge, "chip": k_chip, "avatar": k_avatar,
    "card": k_card_back, "figure": k_scene,
}


def draw(entry, pal):
    w, h = entry["size"]
    img = Image.new("RGBA", (int(w), int(h)), (0, 0, 0, 0))
    kind = entry["kind"]
    if kind == "button" and entry.get("state") == "down":
        k_button(img, entry, pal, down=True)
    else:
        KINDS[kind](img, entry, pal)
    return img


def save(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    if path.endswith(".jpg"):
        img.convert("RGB").save(tmp, format="JPEG", quality=90)
    else:
        img.save(tmp, format="PNG", optimize=True)
    if os.path.exists(path):
        with open(path, "rb") as a, open(tmp, "rb") as b:
            if a.read() == b.read():
                os.remove(tmp)
                return
    os.replace(tmp, path)


# ---- bitmap fonts -----------------------------------------------------------------------------

def bitmap_font(entry, pal, resources):
    """A .fnt (text form) and its one page: glyphs in a row, each as wide as its text."""
    path = os.path.join(resources, entry["file"])
    name = os.path.splitext(os.path.basename(path))[0]
    height = entry.get("height", 24)
    f = font(entry.get("font", int(height * 0.8)))
    ink = rgba(pal, entry.get("ink", "white"))
    outline = rgba(pal, entry.get("outline", "black"))
    glyphs = []  # (code, text)
    for ch in entry.get("chars", ""):
        glyphs.append((ord(ch), ch))
    for code, text in entry.get("words", {}).items():
        glyphs.append((ord(code), text))
    cells = []
    x = 0
    probe = ImageDraw.Draw(Image.new("RGBA", (1, 1)))
    for code, text in glyphs:
        tw = int(math.ceil(probe.textlength(text, font=f))) + 4
        cells.append((code, text, x, tw))
        x += tw + 2
    page = Image.new("RGBA", (max(1, x), height), (0, 0, 0, 0))
    d = ImageDraw.Draw(page)
    for code, text, cx, tw in cells:
        d.text((cx + 2, height - 3), text, font=f, fill=ink, anchor="ls", stroke_width=1, stroke_fill=outline)
    save(page, os.path.join(os.path.dirname(path), name + ".png"))
    lines = ['info face="%s" size=%d bold=0' % (name, f.size),
             "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1" % (height, height - 3, page.width, height),
             'page id=0 file="%s.png"' % name,
             "chars count=%d" % len(cells)]
    for code, text, cx, tw in cells:
        lines.append("char id=%d x=%d y=0 width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0"
                     % (code, cx, tw, height, tw - 2))
    text = "\n".join(lines) + "\n"
    if not os.path.exists(path) or open(path).read() != text:
        with open(path, "w") as out:
            out.write(text)


# ---- atlases ----------------------------------------------------------------------------------

def atlas(entry, pal, resources):
    """A sprite-frame plist and its sheet: the frames side by side."""
    path = os.path.join(resources, entry["file"])
    image = entry.get("image", os.path.splitext(entry["file"])[0] + ".png")
    frames = entry["frames"]
    w, h = entry["size"]
    sheet = Image.new("RGBA", (w * len(frames), h), (0, 0, 0, 0))
    meta = {}
    for i, fr in enumerate(frames):
        sub = dict(entry, **fr)
        sub["size"] = [w, h]
        sheet.alpha_composite(draw(sub, pal), (i * w, 0))
        meta[fr["name"]] = {"frame": "{{%d,0},{%d,%d}}" % (i * w, w, h), "offset": "{0,0}", "rotated": False,
                            "sourceSize": "{%d,%d}" % (w, h)}
    save(sheet, os.path.join(resources, image))
    data = plistlib.dumps({"frames": meta, "metadata": {"format": 2, "textureFileName": os.path.basename(image),
                                                          "size": "{%d,%d}" % sheet.size}}, sort_keys=True)
    if not os.path.exists(path) or open(path, "rb").read() != data:
        with open(path, "wb") as out:
            out.write(data)


def generate(manifest, resources):
    pal = manifest["palette"]
    count = 0
    for entry in manifest.get("picture", []):
        if entry.get("by"):
            continue  # drawn by another generator
        save(draw(entry, pal), os.path.join(resources, entry["file"]))
        count += 1
    for entry in manifest.get("font", []):
        bitmap_font(entry, pal, resources)
        count += 1
    for entry in manifest.get("atlas", []):
        atlas(entry, pal, resources)
        count += 1
    print("pictures: %d drawn" % count)
