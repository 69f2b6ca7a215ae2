"""Armature frames, atlases and descriptions of art/manifest.toml, written under Resources/.

Each armature gets one atlas (a PNG sheet and its plist, beside the description and named like
it) and the description JSON the engine's armature loader reads. Frame names carry the
description's path, so two armatures of one name in different folders never share a frame.
"""
import json
import math
import os
import plistlib

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
SHEET_WIDTH = 2048


def rgb(palette, key, alpha=255):
    h = palette[key].lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), alpha)


def font(size):
    try:
        return ImageFont.truetype(FONT, max(6, int(size)))
    except OSError:
        return ImageFont.load_default()


def blank(w, h):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


def ease_out_back(t):
    c = 1.70158
    return 1 + (c + 1) * (t - 1) ** 3 + c * (t - 1) ** 2


def centred_text(draw, cx, cy, text, f, fill, stroke=None):
    box = draw.textbbox((0, 0), text, font=f, stroke_width=2 if stroke else 0)
    x = cx - (box[0] + box[2]) / 2
    y = cy - (box[1] + box[3]) / 2
    draw.text((x, y), text, font=f, fill=fill, stroke_width=2 if stroke else 0, stroke_fill=stroke)


# ---- one drawing function a kind: (w, h, t in [0, 1), the armature, the palette, text) -> image

def draw_glow(w, h, t, a, p, text):
    im = blank(w, h)
    d = ImageDraw.Draw(im)
    pulse = 0.5 + 0.5 * math.sin(2 * math.pi * t)
    for k in range(6):
        inset = 4 + k * 3 + pulse * 4
        alpha = int((60 + 150 * pulse) * (1 - k / 6))
        d.rounded_rectangle([inset, inset, w - 1 - inset, h - 1 - inset], radius=int(min(w, h) / 4),
                            outline=rgb(p, "gold", alpha), width=3)
    # a spark running round the ring
    ang = 2 * math.pi * t
    sx, sy = w / 2 + (w / 2 - 10) * math.cos(ang), h / 2 + (h / 2 - 10) * math.sin(ang)
    d.ellipse([sx - 5, sy - 5, sx + 5, sy + 5], fill=rgb(p, "white", 230))
    return im


def draw_finger(w, h, t, a, p, text):
    im = blank(w, h)
    d = ImageDraw.Draw(im)
    press = max(0.0, math.sin(2 * math.pi * t))
    # the ripple where the finger taps
    r = 8 + 30 * t
    d.ellipse([w * 0.35 - r, h * 0.3 - r, w * 0.35 + r, h * 0.3 + r], outline=rgb(p, "gold", int(220 * (1 - t))), width=3)
    ox, oy = w * 0.35, h * 0.3 + 6 * (1 - press)
    skin, edge = (250, 214, 170, 255), rgb(p, "text_dark")
    d.rounded_rectangle([ox - 7, oy, ox + 7, oy + h * 0.4], radius=7, fill=skin, outline=edge, width=2)
    d.rounded_rectangle([ox - 6, oy + h * 0.3, ox + w * 0.35, oy + h * 0.62], radius=12, fill=skin, outline=edge, width=2)
    for k in range(3):
        x = ox + 8 + k * w * 0.09
        d.line([x, oy + h * 0.33, x, oy + h * 0.45], fill=edge, width=2)
    return im


def coin(d, cx, cy, r, turn, p):
    rx = max(1.5, r * abs(math.cos(turn)))
    d.ellipse([cx - rx, cy - r, cx + rx, cy + r], fill=rgb(p, "gold"), outline=rgb(p, "gold_dark"), width=2)
    if rx > r * 0.5:
        d.ellipse([cx - rx * 0.55, cy - r * 0.55, cx + rx * 0.55, cy + r * 0.55], outline=rgb(p, "gold_dark"), width=1)


def draw_coins(w, h, t, a, p, text):
    im = blank(w, h)
    d = ImageDraw.Draw(im)
    n = max(3, min(10, w // 24))
    r = max(5, min(w, h) // 8)
    for k in range(n):
        phase = (t + k / n) % 1.0
        cx = (k + 0.5) * w / n + math.sin(k * 2.1 + t * 6) * r * 0.5
        cy = -r + phase * (h + 2 * r)
        coin(d, cx, cy, r, 2 * math.pi * (phase * 2 + k / n), p)
    return im


def draw_chest(w, h, t, a, p, text):
    im = blank(w, h)
    d = ImageDraw.Draw(im)
    opens = a.get("opens", False)
    shake = math.sin(2 * math.pi * t * 3) * (4 if not opens or t < 0.5 else 0)
    bx0, bx1 = w * 0.15 + shake, w * 0.85 + shake
    by0, by1 = h * 0.5, h * 0.9
    lid = 0.0 if not opens else max(0.0, (t - 0.5) * 2)
    if lid > 0:  # light pours out of the open box
        for k in range(8):
            ang = math.pi + math.pi * (k + 0.5) / 8
            ex, ey = w / 2 + math.cos(ang) * w * 0.6, by0 + math.sin(ang) * h * 0.6
            d.polygon([(w / 2 - 6, by0), (w / 2 + 6, by0), (ex, ey)], fill=rgb(p, "gold", int(150 * lid)))
    d.rectangle([bx0, by0, bx1, by1], fill=(140, 82, 40, 255), outline=rgb(p, "gold_dark"), width=3)
    d.rectangle([bx0, by0 + (by1 - by0) * 0.35, bx1, by0 + (by1 - by0) * 0.5], fill=rgb(p, "gold"))
    ly = by0 - (by1 - by0) * 0.5 - lid * h * 0.25
    d.rounded_rectangle([bx0 - 2, ly, bx1 + 2, by0 - lid * h * 0.2], radius=8, fill=(160, 96, 48, 255),
                        outline=rgb(p, "gold_dark"), width=3)
    d.rectangle([w / 2 - 6 + shake, by0 - 8, w / 2 + 6 + shake, by0 + 10], fill=rgb(p, "gold"), outline=rgb(p, "gold_dark"))
    return im


def draw_flower(w, h, t, a, p, text):
    im = blank(w, h)
    d = ImageDraw.Draw(im)
    sway = math.sin(2 * math.pi * t) * w * 0.05
    d.line([w / 2, h * 0.95, w / 2 + sway, h * 0.45], fill=(60, 140, 60, 255), width=max(2, w // 20))
    d.ellipse([w * 0.5, h * 0.6, w * 0.75, h * 0.75], fill=(60, 140, 60, 255))
    cx, cy, r = w / 2 + sway, h * 0.35, min(w, h) * 0.22
    for k in range(6):
        ang = 2 * math.pi * k / 6 + t * 0.6
        px, py = cx + math.cos(ang) * r * 0.7, cy + math.sin(ang) * r * 0.7
        d.ellipse([px - r * 0.6, py - r * 0.6, px + r * 0.6, py + r * 0.6], fill=rgb(p, "red"))
    d.ellipse([cx - r * 0.45, cy - r * 0.45, cx + r * 0.45, cy + r * 0.45], fill=rgb(p, "red_dark"))
    return im


def draw_wreath(w, h, t, a, p, text):
    """Petals round the edge, the middle left clear for what it decorates."""
    im = blank(w, h)
    d = ImageDraw.Draw(im)
    cx, cy, r = w / 2, h / 2, min(w, h) * 0.44
    pr = max(2.0, min(w, h) * 0.07)
    for k in range(10):
        ang = 2 * math.pi * (k / 10 + t / 10)
        px, py = cx + math.cos(ang) * r, cy + math.sin(ang) * r
        d.ellipse([px - pr, py - pr, px + pr, py + pr], fill=rgb(p, "red" if k % 2 else "red_dark"))
    return im


def plate(im, p, fill_key, text, scale, shine):
    w, h = im.size
    d = ImageDraw.Draw(im)
    pw, ph = (w - 6) * scale, (h - 6) * scale
    x0, y0 = (w - pw) / 2, (h - ph) / 2
    if pw < 4 or ph < 4:
        return
    fill = rgb(p, fill_key)
    d.rounded_rectangle([x0, y0, x0 + pw, y0 + ph], radius=int(ph / 3), fill=fill, outline=rgb(p, "panel_edge"), width=2)
    f = font(min(ph * 0.62, pw * 0.9 / max(1, len(text))))
    centred_text(d, w / 2, h / 2, text, f, rgb(p, "text"), stroke=rgb(p, "text_dark"))
    if shine is not None:  # a bright band sweeping across
        band = blank(w, h)
        bd = ImageDraw.Draw(band)
        sx = x0 - ph + (pw + 2 * ph) * shine
        bd.polygon([(sx, y0), (sx + ph * 0.5, y0), (sx - ph * 0.3, y0 + ph), (sx - ph * 0.8, y0 + ph)], fill=(255, 255, 255, 90))
        mask = blank(w, h)
        ImageDraw.Draw(mask).rounded_rectangle([x0, y0, x0 + pw, y0 + ph], radius=int(ph / 3), fill=(255, 255, 255, 255))
        im.alpha_composite(Image.composite(band, blank(w, h), mask.split()[3]))


def draw_badge(w, h, t, a, p, text):
    im = blank(w, h)
    grow = min(1.0, t / 0.4)
    scale = max(0.05, ease_out_back(grow)) if grow < 1 else 1.0
    plate(im, p, a.get("fill", "red"), text, min(scale, 1.08), (t - 0.4) / 0.6 if t >= 0.4 else None)
    return im


def draw_skill(w, h, t, a, p, text):
    im = blank(w, h)
    d = ImageDraw.Draw(im)
    cx, cy = w / 2, h / 2
    for k in range(12):
        ang = 2 * math.pi * (k / 12 + t / 6)
        r = min(w, h) * 0.48
        d.polygon([(cx, cy), (cx + math.cos(ang - 0.08) * r, cy + math.sin(ang - 0.08) * r),
                   (cx + math.cos(ang + 0.08) * r, cy + math.sin(ang + 0.08) * r)], fill=rgb(p, "gold", 110))
    pulse = 0.9 + 0.1 * math.sin(2 * math.pi * t)
    band = blank(w, int(h * 0.36))
    plate(band, p, a.get("fill", "red"), text, pulse, None)
    im.alpha_composite(band, (0, int(h * 0.32)))
    return im


def draw_runner(w, h, t, a, p, text):
    im = blank(w, h)
    d = ImageDraw.Draw(im)
    body, dark = (120, 72, 40, 255), rgb(p, "text_dark")
    bob = abs(math.sin(2 * math.pi * t)) * 4
    legs = math.sin(2 * math.pi * t) * 0.5
    for k, x in enumerate((0.32, 0.42, 0.62, 0.72)):
        ang = legs if k % 2 == 0 else -legs
        hx, hy = w * x, h * 0.62 - bob
        d.line([hx, hy, hx + math.sin(ang) * h * 0.25, hy + math.cos(ang) * h * 0.25], fill=dark, width=5)
    d.ellipse([w * 0.25, h * 0.35 - bob, w * 0.8, h * 0.7 - bob], fill=body, outline=dark, width=2)
    d.ellipse([w * 0.72, h * 0.22 - bob, w * 0.95, h * 0.5 - bob], fill=body, outline=dark, width=2)
    d.polygon([(w * 0.76, h * 0.25 - bob), (w * 0.72, h * 0.08 - bob), (w * 0.8, h * 0.22 - bob)], fill=rgb(p, "text"))
    d.polygon([(w * 0.9, h * 0.25 - bob), (w * 0.95, h * 0.08 - bob), (w * 0.87, h * 0.22 - bob)], fill=rgb(p, "text"))
    d.ellipse([w * 0.85, h * 0.3 - bob, w * 0.88, h * 0.34 - bob], fill=dark)
    return im


def draw_marker(w, h, t, a, p, text):
    im = blank(w, h)
    d = ImageDraw.Draw(im)
    y = math.sin(2 * math.pi * t) * h * 0.12
    d.polygon([(w * 0.2, h * 0.3 + y), (w * 0.8, h * 0.3 + y), (w * 0.5, h * 0.85 + y)], fill=rgb(p, "gold"),
              outline=rgb(p, "red_dark"))
    d.rectangle([w * 0.38, h * 0.05 + y, w * 0.62, h * 0.32 + y], fill=rgb(p, "gold"), outline=rgb(p, "red_dark"))
    return im


KINDS = {"glow": draw_glow, "finger": draw_finger, "coins": draw_coins, "chest": draw_chest, "flower": draw_flower, "wreath": draw_wreath,
         "badge": draw_badge, "skill": draw_skill, "runner": draw_runner, "marker": draw_marker}


def movements_of(a):
    """(movement name, text) pairs."""
    texts = a.get("texts", [""])
    names = a.get("names", [])
    out = []
    for i, text in enumerate(texts):
        out.append((names[i] if i < len(names) else "%s%d" % (a["name"], i), text))
    return out


def frame_name(a, movement, image):
    stem = os.path.splitext(a["file"])[0].replace("/", "_")
    return "%s_%d_%d.png" % (stem, movement, image)


def atlas_files(a):
    """The atlas picture and plist of an armature, relative to Resources/."""
    stem = os.path.splitext(a["file"])[0]
    return stem + ".png", stem + ".plist"


def names(manifest):
    """Every file the animations stage writes, relative to Resources/."""
    out = []
    for a in manifest.get("animations", {}).get("armature", []):
        out += [a["file"], *atlas_files(a)]
    return out


def build(a, palette, resources_dir):
    w, h = a["size"]
    draw = KINDS[a["kind"]]
    images = int(a.get("images", 8))
    moves = movements_of(a)
    total = images * len(moves)
    cols = max(1, min(total, SHEET_WIDTH // w))
    rows = (total + cols - 1) // cols
    sheet = blank(cols * w, rows * h)
    frames, description = {}, []
    for m, (mname, text) in enumerate(moves):
        names_here = []
        for k in range(images):
            index = m * images + k
            x, y = (index % cols) * w, (index // cols) * h
            frame = draw(w, h, k / images, a, palette, text)
            if a.get("fade_out"):  # gone by the last image: a one-shot that must not stay on screen
                keep = min(1.0, (images - 1 - k) / max(1.0, images * 0.4))
                frame.putalpha(frame.getchannel("A").point(lambda v: int(v * keep)))
            sheet.alpha_composite(frame, (x, y))
            name = frame_name(a, m, k)
            names_here.append(name)
            frames[name] = {"frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h), "offset": "{0,0}", "rotated": False,
                            "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h), "sourceSize": "{%d,%d}" % (w, h)}
        description.append({"name": mname, "frameRate": 24, "frameCount": int(a.get("frameCount", images)),
                            "loop": bool(a.get("loop", False)), "frames": names_here})
    png, plist = atlas_files(a)
    out_dir = os.path.dirname(os.path.join(resources_dir, a["file"]))
    os.makedirs(out_dir, exist_ok=True)
    sheet.save(os.path.join(resources_dir, png), optimize=True)
    with open(os.path.join(resources_dir, plist), "wb") as f:
        plistlib.dump({"frames": frames,
                       "metadata": {"format": 2, "textureFileName": os.path.basename(png),
                                    "size": "{%d,%d}" % sheet.size}}, f, sort_keys=True)
    with open(os.path.join(resources_dir, a["file"]), "w", encoding="utf-8") as f:
        json.dump({"name": a["name"], "width": w, "height": h, "movements": description}, f, ensure_ascii=False,
                  indent=1)
        f.write("\n")


def generate(manifest, resources_dir):
    palette = manifest["palette"]
    for a in manifest.get("animations", {}).get("armature", []):
        build(a, palette, resources_dir)
