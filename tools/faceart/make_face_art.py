#!/usr/bin/env python3
"""Draws every image the program carries: the machine face (buttons, pads, knob, fader cap,
lamps, LCD glass, textures, frame, backgrounds, icons, the launcher's side bar) and plain
labelled stand-ins for the artwork of the later views (effect faceplates, rack, mixer desk), and
the turntable's deck, record, tonearm, mixer side and cue strip. Everything is computed from fixed seeds, so running the script again writes the
same bytes. Needs Debian's python3-pil and fonts-dejavu-core.

    /usr/bin/python3 tools/faceart/make_face_art.py [output folder]

The default output folder is src/resources/faceart next to this script's repository root.

Geometry the program relies on:
  - LCD pictures: the glass sits at insets of 0.049 (left), 0.141 (top), 0.047 (right) and
    0.145 (bottom) of the picture; the two inverted pictures are stored already inverted.
  - sidebar.png is 770 x 3436 with ten 331 x 138 buttons at the launcher's corners;
    sidebarbase.png is the same picture with every button unlit.
  - The textures tile seamlessly.
  - The mixer strips are drawn at twice their design size: 596 x 3372 for the pad and group
    strips, 616 x 3372 for the master, 134 and 136 x 3372 for the side panels; their knobs,
    fader tracks, meters, buttons and text boxes lie at the fractions the desk lays its live
    controls over (see make_mixer).
  - The turntable's pictures are drawn at the sizes its views take as design units, with every
    control where the views look for it: ttbase.png and tonearmoverlay.png 1760 x 2098 (platter
    centre 871, 1223, radius 730; tonearm pivot 412, 248), record.png 1481 x 1500 (its label of
    radius 255 at the centre), tonearm.png 1506 x 347 (its pivot at 309, 86), ttfadercap.png
    105 x 93, mixerbase.png 1344 x 3172, mixerlfader.png 139 x 68, mixerxfader.png 63 x 168,
    cuepoints.png 336 x 1429, leftarrow.png 512 x 512.
  - The effect faceplates are 1342 x 240 (the 5.593 width-to-height ratio the rack lays them
    out at); the rack's slot pictures are 2000 wide (wider than a rack shown at 2x), the top one
    400 tall and the others 340 (middle) and 360 (bottom), so that a faceplate across 0.83 of a
    slot's width fits in it.
"""

import colorsys
import math
import os
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
BOLD = os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf")
CONDENSED_BOLD = os.path.join(FONT_DIR, "DejaVuSansCondensed-Bold.ttf")
if not os.path.exists(CONDENSED_BOLD):
    CONDENSED_BOLD = BOLD

OUT = None


def font(size, path=BOLD):
    return ImageFont.truetype(path, size)


def save(image, name):
    path = os.path.join(OUT, name)
    if name.endswith(".jpg"):
        image.convert("RGB").save(path, "JPEG", quality=86, optimize=True)
    else:
        image.save(path, "PNG", optimize=True)


# ---------------------------------------------------------------- building blocks

def noise(w, h, seed, blur, wrap=True):
    """Grey noise, blurred; tiles seamlessly when wrap is set."""
    rng = random.Random(seed)
    base = Image.frombytes("L", (w, h), rng.randbytes(w * h))
    if blur <= 0:
        return base
    if not wrap:
        return base.filter(ImageFilter.GaussianBlur(blur))
    tiled = Image.new("L", (w * 3, h * 3))
    for i in range(3):
        for j in range(3):
            tiled.paste(base, (i * w, j * h))
    tiled = tiled.filter(ImageFilter.GaussianBlur(blur))
    return tiled.crop((w, h, 2 * w, 2 * h))


def stretch_levels(grey, lo, hi):
    """Maps the grey image's own range onto lo..hi."""
    mn, mx = grey.getextrema()
    span = max(mx - mn, 1)
    return grey.point(lambda v: int(lo + (v - mn) * (hi - lo) / span))


def tinted(grey, rgb_dark, rgb_light):
    """Colours a grey image between two colours."""
    channels = []
    for c in range(3):
        a, b = rgb_dark[c], rgb_light[c]
        channels.append(grey.point(lambda v, a=a, b=b: int(a + (b - a) * v / 255)))
    return Image.merge("RGB", channels)


def vertical_gradient(w, h, top, bottom):
    image = Image.new("RGB", (w, h))
    draw = ImageDraw.Draw(image)
    for y in range(h):
        t = y / max(h - 1, 1)
        draw.line([(0, y), (w, y)], fill=tuple(int(top[c] + (bottom[c] - top[c]) * t) for c in range(3)))
    return image


def rounded_mask(w, h, radius, inset=0):
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle((inset, inset, w - 1 - inset, h - 1 - inset), radius, fill=255)
    return mask


def panel(w, h, seed, dark=(40, 41, 44), light=(70, 72, 76), grain=1.2):
    grey = stretch_levels(noise(w, h, seed, grain), 0, 255)
    return tinted(grey, dark, light)


def centred_text(draw, box, text, size, fill, path=BOLD):
    f = font(size, path)
    left, top, right, bottom = draw.textbbox((0, 0), text, font=f)
    x = box[0] + (box[2] - box[0] - (right - left)) / 2 - left
    y = box[1] + (box[3] - box[1] - (bottom - top)) / 2 - top
    draw.text((x, y), text, font=f, fill=fill)


def screw(draw, cx, cy, r):
    draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(150, 152, 156), outline=(60, 60, 62))
    draw.line((cx - r * 0.6, cy - r * 0.6, cx + r * 0.6, cy + r * 0.6), fill=(70, 70, 72), width=max(1, r // 3))


# ---------------------------------------------------------------- face parts

def face_button(w, h, top, bottom, rim, pressed):
    """A square cap with a soft top light, on a transparent ground (the program draws its shadow)."""
    if pressed:
        top, bottom = tuple(int(c * 0.78) for c in bottom), tuple(int(c * 0.86) for c in top)
    body = vertical_gradient(w, h, top, bottom).convert("RGBA")
    draw = ImageDraw.Draw(body)
    radius = int(min(w, h) * 0.14)
    draw.rounded_rectangle((1, 1, w - 2, h - 2), radius, outline=rim, width=3)
    if not pressed:
        draw.line((radius, 6, w - radius, 6), fill=tuple(min(255, c + 40) for c in top) + (255,), width=3)
    grain = noise(w, h, w * 7 + h, 0.6, wrap=False).point(lambda v: 8 + v // 16)
    body = Image.composite(ImageChops.subtract(body.convert("RGB"), grain.convert("RGB")).convert("RGBA"), body,
                           rounded_mask(w, h, radius, 6))
    body.putalpha(rounded_mask(w, h, radius))
    return body


def make_buttons():
    size = (160, 152)
    grey_top, grey_bottom = (196, 196, 192), (146, 146, 142)
    red_top, red_bottom = (214, 62, 56), (150, 32, 30)
    save(face_button(*size, grey_top, grey_bottom, (92, 92, 90, 255), False), "buttonnew.png")
    save(face_button(*size, grey_top, grey_bottom, (92, 92, 90, 255), True), "buttonpressednew.png")
    save(face_button(*size, red_top, red_bottom, (90, 20, 18, 255), False), "buttonrednew.png")
    save(face_button(*size, red_top, red_bottom, (90, 20, 18, 255), True), "buttonredpressednew.png")


def make_pad():
    w = h = 240
    grey = stretch_levels(noise(w, h, 11, 1.0, wrap=False), 0, 255)
    body = tinted(grey, (58, 58, 60), (84, 84, 88))
    shade = vertical_gradient(w, h, (30, 30, 30), (0, 0, 0))
    body = ImageChops.add(body, shade)
    draw = ImageDraw.Draw(body)
    draw.rounded_rectangle((3, 3, w - 4, h - 4), 22, outline=(36, 36, 38), width=5)
    draw.rounded_rectangle((14, 14, w - 15, h - 15), 16, outline=(96, 96, 100), width=2)
    save(body, "pad.jpg")


def make_knob():
    s = 200
    image = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    # Knurled skirt, then a brushed cap.
    for i in range(72):
        a = i * math.tau / 72
        shade = 48 if i % 2 else 70
        x, y = s / 2 + math.sin(a) * (s / 2 - 2), s / 2 - math.cos(a) * (s / 2 - 2)
        draw.line((s / 2, s / 2, x, y), fill=(shade, shade, shade + 2, 255), width=5)
    draw.ellipse((s * 0.14, s * 0.14, s * 0.86, s * 0.86), fill=(34, 34, 36, 255))
    cap = vertical_gradient(s, s, (120, 120, 124), (52, 52, 56)).convert("RGBA")
    mask = Image.new("L", (s, s), 0)
    ImageDraw.Draw(mask).ellipse((s * 0.17, s * 0.17, s * 0.83, s * 0.83), fill=255)
    image.paste(cap, (0, 0), mask)
    ring = Image.new("L", (s, s), 0)
    ImageDraw.Draw(ring).ellipse((0, 0, s - 1, s - 1), fill=255)
    image.putalpha(ImageChops.multiply(image.getchannel("A"), ring))
    save(image, "knob.png")


def make_fader_cap():
    w, h = 254, 178
    image = vertical_gradient(w, h, (92, 92, 96), (38, 38, 42)).convert("RGBA")
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, h // 2 - 3, w, h // 2 + 3), fill=(232, 232, 232, 255))
    for y in (h // 4, h * 3 // 4):
        draw.line((18, y, w - 18, y), fill=(24, 24, 26, 255), width=2)
    image.putalpha(rounded_mask(w, h, 30))
    save(image, "fadercap.png")


def make_lamps():
    s = 64
    for name, core, rim in (("ledon.png", (255, 70, 60), (150, 20, 20)), ("ledoff.png", (92, 36, 34), (40, 20, 20))):
        image = Image.new("RGBA", (s, s), (0, 0, 0, 0))
        draw = ImageDraw.Draw(image)
        draw.ellipse((1, 1, s - 2, s - 2), fill=(30, 30, 32, 255))
        draw.ellipse((6, 6, s - 7, s - 7), fill=rim + (255,))
        draw.ellipse((12, 12, s - 13, s - 13), fill=core + (255,))
        draw.ellipse((18, 16, 30, 26), fill=(255, 255, 255, 120 if name == "ledon.png" else 50))
        save(image, name)


LCD_SIZE = (1000, 330)
LCD_INSETS = (0.049, 0.141, 0.047, 0.145)


def lcd_picture(glare, seed):
    w, h = LCD_SIZE
    bezel = panel(w, h, seed, (18, 18, 20), (36, 36, 40), 1.0)
    draw = ImageDraw.Draw(bezel)
    draw.rounded_rectangle((0, 0, w - 1, h - 1), 18, outline=(60, 60, 64), width=4)
    gx0 = int(round(LCD_INSETS[0] * w))
    gy0 = int(round(LCD_INSETS[1] * h))
    gx1 = w - int(round(LCD_INSETS[2] * w))
    gy1 = h - int(round(LCD_INSETS[3] * h))
    gw, gh = gx1 - gx0, gy1 - gy0
    r, g, b = colorsys.hsv_to_rgb(0.338, 0.55, 0.78)
    bright = tuple(int(c * 255) for c in (r, g, b))
    r, g, b = colorsys.hsv_to_rgb(0.338, 0.62, 0.58)
    edge = tuple(int(c * 255) for c in (r, g, b))
    glass = Image.new("RGB", (gw, gh), bright)
    # Darker towards the rim, as a backlit panel is.
    vignette = Image.new("L", (gw, gh), 0)
    vd = ImageDraw.Draw(vignette)
    steps = 24
    for i in range(steps):
        vd.rectangle((i, i, gw - 1 - i, gh - 1 - i), outline=int(255 * (1 - i / steps)))
    vignette = vignette.filter(ImageFilter.GaussianBlur(6))
    glass = Image.composite(Image.new("RGB", (gw, gh), edge), glass, vignette)
    grain = noise(gw, gh, seed + 1, 0.7, wrap=False).point(lambda v: v // 40)
    glass = ImageChops.subtract(glass, Image.merge("RGB", (grain, grain, grain)))
    if glare:
        sheen = Image.new("L", (gw, gh), 0)
        sd = ImageDraw.Draw(sheen)
        sd.polygon([(gw * 0.52, 0), (gw * 0.78, 0), (gw * 0.46, gh), (gw * 0.20, gh)], fill=70)
        sd.polygon([(gw * 0.82, 0), (gw * 0.87, 0), (gw * 0.55, gh), (gw * 0.50, gh)], fill=45)
        sheen = sheen.filter(ImageFilter.GaussianBlur(14))
        glass = Image.composite(Image.new("RGB", (gw, gh), (255, 255, 255)), glass, sheen)
    bezel.paste(glass, (gx0, gy0))
    draw.rectangle((gx0 - 2, gy0 - 2, gx1 + 1, gy1 + 1), outline=(8, 8, 8), width=2)
    return bezel.convert("RGBA")


def make_lcd():
    normal = lcd_picture(True, 21)
    flat = lcd_picture(False, 21)
    save(normal, "realisticlcd.png")
    save(flat, "realisticlcdnoreflection.png")
    # Stored inverted: the LCD inverts the picture again when it shows the inverted screen.
    for picture, name in ((normal, "realisticlcdinverted.png"), (flat, "realisticlcdnoreflectioninverted.png")):
        rgb = ImageChops.invert(picture.convert("RGB")).convert("RGBA")
        rgb.putalpha(picture.getchannel("A"))
        save(rgb, name)
    plain = Image.new("RGBA", LCD_SIZE, (24, 24, 26, 255))
    ImageDraw.Draw(plain).rounded_rectangle((0, 0, LCD_SIZE[0] - 1, LCD_SIZE[1] - 1), 18, outline=(60, 60, 64), width=4)
    save(plain, "display.png")


def make_textures():
    # Face grain: a fine, mostly flat tile laid over the faceplate.
    grey = stretch_levels(noise(256, 256, 31, 0.8), 92, 164)
    save(grey.convert("RGB"), "bgtexture.png")
    save(tinted(stretch_levels(noise(256, 128, 32, 1.4), 0, 255), (26, 26, 28), (44, 44, 48)), "headerfooterbg.png")
    save(tinted(stretch_levels(noise(512, 256, 33, 1.1), 0, 255), (30, 31, 34), (50, 51, 55)), "fadersbg.png")


def make_frame():
    for name, size, seed in (("topborder.png", (1600, 36), 41), ("bottomborder.png", (1600, 36), 42),
                             ("leftborder.png", (36, 1000), 43), ("rightborder.png", (36, 1000), 44),
                             ("leftbordertablet.png", (28, 1000), 45), ("rightbordertablet.png", (28, 1000), 46)):
        image = panel(size[0], size[1], seed, (16, 16, 18), (34, 34, 38), 0.9)
        draw = ImageDraw.Draw(image)
        draw.rectangle((0, 0, size[0] - 1, size[1] - 1), outline=(58, 58, 62), width=2)
        save(image, name)


def wood(w, h, seed):
    rng = random.Random(seed)
    streaks = Image.new("L", (w, h))
    draw = ImageDraw.Draw(streaks)
    phase = rng.random() * 10
    for y in range(h):
        v = 0.5 + 0.25 * math.sin(y * 0.045 + phase + 2.0 * math.sin(y * 0.006)) + 0.25 * math.sin(y * 0.31)
        draw.line((0, y, w, y), fill=int(255 * max(0.0, min(1.0, v))))
    grain = noise(w, h, seed + 1, 0.0, wrap=False).resize((w, h // 8)).resize((w, h))
    mixed = Image.blend(streaks, grain, 0.25).filter(ImageFilter.GaussianBlur(1.2))
    return tinted(mixed, (58, 34, 18), (128, 82, 46))


def make_backgrounds():
    save(wood(1600, 1000, 51), "machineviewbackground.jpg")
    stone = tinted(stretch_levels(noise(1200, 800, 52, 3.0, wrap=False), 0, 255), (70, 70, 72), (150, 148, 144))
    save(stone, "stonebackground.jpg")
    marble = stretch_levels(noise(1200, 800, 53, 8.0, wrap=False), 0, 255)
    veins = marble.point(lambda v: 255 if 120 < v < 128 else 0).filter(ImageFilter.GaussianBlur(1.5))
    marble_rgb = tinted(marble, (200, 198, 194), (238, 236, 232))
    marble_rgb = Image.composite(Image.new("RGB", marble.size, (120, 118, 116)), marble_rgb, veins)
    save(marble_rgb, "marblebackground.jpg")


def make_misc():
    for name, top, bottom in (("pianokeywhite.png", (246, 246, 242), (214, 214, 208)),
                              ("pianokeyblack.png", (52, 52, 54), (14, 14, 16))):
        image = vertical_gradient(40, 200, top, bottom).convert("RGBA")
        ImageDraw.Draw(image).rectangle((0, 0, 39, 199), outline=(90, 90, 90, 255))
        save(image, name)
    # The song timeline draws the block cap as a nine-slice that cuts 48 px from each edge and
    # draws no body unless both sides are over 96 px: a cap of 240 x 120 leaves a body to stretch.
    cap = vertical_gradient(240, 120, (220, 220, 216), (150, 150, 146)).convert("RGBA")
    cap.putalpha(rounded_mask(240, 120, 36))
    save(cap, "songblockcap.png")
    user = Image.new("RGBA", (96, 96), (0, 0, 0, 0))
    d = ImageDraw.Draw(user)
    d.ellipse((30, 12, 66, 48), fill=(220, 220, 220, 255))
    d.pieslice((14, 52, 82, 120), 180, 360, fill=(220, 220, 220, 255))
    save(user, "user.png")


# ---------------------------------------------------------------- icons

def glyph_icon(draw_fn, size=96, colour=(232, 232, 232, 255)):
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw_fn(draw, size, colour)
    return image


def letters(text):
    def fn(d, s, c):
        centred_text(d, (0, 0, s, s), text, int(s * (0.5 if len(text) <= 2 else 0.34)), c)
    return fn


def play(d, s, c):
    d.polygon([(s * 0.3, s * 0.2), (s * 0.8, s * 0.5), (s * 0.3, s * 0.8)], fill=c)


def stop(d, s, c):
    d.rectangle((s * 0.26, s * 0.26, s * 0.74, s * 0.74), fill=c)


def plus(d, s, c):
    d.rectangle((s * 0.44, s * 0.2, s * 0.56, s * 0.8), fill=c)
    d.rectangle((s * 0.2, s * 0.44, s * 0.8, s * 0.56), fill=c)


def minus(d, s, c):
    d.rectangle((s * 0.2, s * 0.44, s * 0.8, s * 0.56), fill=c)


def cross(d, s, c):
    d.line((s * 0.22, s * 0.22, s * 0.78, s * 0.78), fill=c, width=int(s * 0.11))
    d.line((s * 0.78, s * 0.22, s * 0.22, s * 0.78), fill=c, width=int(s * 0.11))


def wave(d, s, c):
    pts = [(s * (0.12 + 0.76 * i / 40), s * (0.5 - 0.3 * math.sin(i * 0.6) * math.exp(-i / 30))) for i in range(41)]
    d.line(pts, fill=c, width=int(s * 0.07))


def arrow(direction):
    def fn(d, s, c):
        w = int(s * 0.1)
        if direction in ("undo", "redo"):
            box = (s * 0.2, s * 0.25, s * 0.8, s * 0.85)
            d.arc(box, 200, 340 if direction == "undo" else 340, fill=c, width=w)
            tip = (s * 0.26, s * 0.42) if direction == "undo" else (s * 0.74, s * 0.42)
            sign = -1 if direction == "undo" else 1
            d.polygon([(tip[0] - sign * s * 0.1, tip[1] - s * 0.14), (tip[0] + sign * s * 0.08, tip[1]),
                       (tip[0] - sign * s * 0.12, tip[1] + s * 0.1)], fill=c)
            return
        if direction == "down":
            d.rectangle((s * 0.44, s * 0.15, s * 0.56, s * 0.55), fill=c)
            d.polygon([(s * 0.26, s * 0.5), (s * 0.74, s * 0.5), (s * 0.5, s * 0.76)], fill=c)
            d.rectangle((s * 0.18, s * 0.8, s * 0.82, s * 0.86), fill=c)
        elif direction == "up":
            d.polygon([(s * 0.26, s * 0.5), (s * 0.74, s * 0.5), (s * 0.5, s * 0.22)], fill=c)
            d.rectangle((s * 0.44, s * 0.48, s * 0.56, s * 0.82), fill=c)
        elif direction == "left":
            d.polygon([(s * 0.62, s * 0.2), (s * 0.62, s * 0.8), (s * 0.28, s * 0.5)], fill=c)
        elif direction == "lr":
            d.polygon([(s * 0.1, s * 0.5), (s * 0.32, s * 0.3), (s * 0.32, s * 0.7)], fill=c)
            d.polygon([(s * 0.9, s * 0.5), (s * 0.68, s * 0.3), (s * 0.68, s * 0.7)], fill=c)
            d.rectangle((s * 0.3, s * 0.46, s * 0.7, s * 0.54), fill=c)
    return fn


def magnifier(sign):
    def fn(d, s, c):
        d.ellipse((s * 0.16, s * 0.16, s * 0.64, s * 0.64), outline=c, width=int(s * 0.08))
        d.line((s * 0.58, s * 0.58, s * 0.84, s * 0.84), fill=c, width=int(s * 0.11))
        d.rectangle((s * 0.28, s * 0.37, s * 0.52, s * 0.43), fill=c)
        if sign == "+":
            d.rectangle((s * 0.37, s * 0.28, s * 0.43, s * 0.52), fill=c)
    return fn


def bars(values):
    def fn(d, s, c):
        n = len(values)
        bw = s * 0.7 / n
        for i, v in enumerate(values):
            x = s * 0.15 + i * bw
            d.rectangle((x + 1, s * (0.85 - 0.7 * v), x + bw - 2, s * 0.85), fill=c)
    return fn


def grid(d, s, c):
    for i in range(4):
        for j in range(4):
            if (i + j * 3) % 3 != 1:
                x, y = s * (0.14 + i * 0.19), s * (0.14 + j * 0.19)
                d.rectangle((x, y, x + s * 0.15, y + s * 0.15), fill=c)


def piano(d, s, c):
    d.rectangle((s * 0.12, s * 0.2, s * 0.88, s * 0.82), outline=c, width=int(s * 0.05))
    for i in range(1, 6):
        x = s * (0.12 + i * 0.127)
        d.line((x, s * 0.2, x, s * 0.82), fill=c, width=2)
    for i in (0, 1, 3, 4):
        x = s * (0.2 + i * 0.127)
        d.rectangle((x, s * 0.2, x + s * 0.07, s * 0.55), fill=c)


def record(d, s, c):
    d.ellipse((s * 0.1, s * 0.1, s * 0.9, s * 0.9), outline=c, width=int(s * 0.07))
    d.ellipse((s * 0.4, s * 0.4, s * 0.6, s * 0.6), fill=c)


def faders(d, s, c):
    for i, y in enumerate((0.6, 0.35, 0.5)):
        x = s * (0.25 + i * 0.25)
        d.line((x, s * 0.15, x, s * 0.85), fill=c, width=int(s * 0.04))
        d.rectangle((x - s * 0.08, s * y - s * 0.06, x + s * 0.08, s * y + s * 0.06), fill=c)


def books(d, s, c):
    for i, h in enumerate((0.62, 0.7, 0.55, 0.66)):
        x = s * (0.16 + i * 0.17)
        d.rectangle((x, s * (0.86 - h), x + s * 0.12, s * 0.86), fill=c)


def plug(d, s, c):
    d.rectangle((s * 0.28, s * 0.35, s * 0.72, s * 0.65), fill=c)
    d.rectangle((s * 0.36, s * 0.12, s * 0.44, s * 0.35), fill=c)
    d.rectangle((s * 0.56, s * 0.12, s * 0.64, s * 0.35), fill=c)
    d.rectangle((s * 0.46, s * 0.65, s * 0.54, s * 0.88), fill=c)


def timeline(d, s, c):
    for row, blocks in enumerate(((0.1, 0.4), (0.3, 0.75), (0.5, 0.9))):
        y = s * (0.2 + row * 0.22)
        d.rectangle((s * blocks[0], y, s * blocks[1], y + s * 0.14), fill=c)


def rows(d, s, c):
    for i in range(5):
        y = s * (0.16 + i * 0.15)
        d.rectangle((s * 0.14, y, s * 0.3, y + s * 0.09), fill=c)
        d.rectangle((s * 0.36, y, s * (0.86 - 0.08 * (i % 3)), y + s * 0.09), fill=c)


def gear(d, s, c):
    cx = cy = s / 2
    for i in range(8):
        a = i * math.tau / 8
        d.line((cx, cy, cx + math.cos(a) * s * 0.4, cy + math.sin(a) * s * 0.4), fill=c, width=int(s * 0.14))
    d.ellipse((s * 0.22, s * 0.22, s * 0.78, s * 0.78), fill=c)
    d.ellipse((s * 0.4, s * 0.4, s * 0.6, s * 0.6), fill=(0, 0, 0, 0))


def question(d, s, c):
    d.ellipse((s * 0.06, s * 0.06, s * 0.94, s * 0.94), outline=c, width=int(s * 0.07))
    centred_text(d, (0, 0, s, s), "?", int(s * 0.58), c)


def stretch(d, s, c):
    """Two stops and a double arrow between them: a sound made longer or shorter."""
    w = int(s * 0.08)
    d.rectangle((s * 0.12, s * 0.25, s * 0.12 + w, s * 0.75), fill=c)
    d.rectangle((s * 0.88 - w, s * 0.25, s * 0.88, s * 0.75), fill=c)
    d.rectangle((s * 0.3, s * 0.46, s * 0.7, s * 0.54), fill=c)
    d.polygon([(s * 0.22, s * 0.5), (s * 0.36, s * 0.36), (s * 0.36, s * 0.64)], fill=c)
    d.polygon([(s * 0.78, s * 0.5), (s * 0.64, s * 0.36), (s * 0.64, s * 0.64)], fill=c)


def silence(d, s, c):
    """A burst of sound with its quiet ends cut: flat lines, two cut marks, the wave between."""
    w = int(s * 0.06)
    d.line((s * 0.06, s * 0.5, s * 0.22, s * 0.5), fill=c, width=w)
    d.line((s * 0.78, s * 0.5, s * 0.94, s * 0.5), fill=c, width=w)
    d.rectangle((s * 0.24, s * 0.22, s * 0.24 + w, s * 0.78), fill=c)
    d.rectangle((s * 0.76 - w, s * 0.22, s * 0.76, s * 0.78), fill=c)
    pts = [(s * (0.32 + 0.36 * i / 24), s * (0.5 - 0.26 * math.sin(i * 0.9) * math.exp(-i / 14))) for i in range(25)]
    d.line(pts, fill=c, width=w)


def export_to_pads(d, s, c):
    """An arrow rising out of a tray: chops sent out to other pads."""
    w = int(s * 0.08)
    d.rectangle((s * 0.16, s * 0.62, s * 0.16 + w, s * 0.86), fill=c)
    d.rectangle((s * 0.84 - w, s * 0.62, s * 0.84, s * 0.86), fill=c)
    d.rectangle((s * 0.16, s * 0.86 - w, s * 0.84, s * 0.86), fill=c)
    d.rectangle((s * 0.45, s * 0.3, s * 0.55, s * 0.7), fill=c)
    d.polygon([(s * 0.26, s * 0.36), (s * 0.74, s * 0.36), (s * 0.5, s * 0.1)], fill=c)


def make_icons():
    icons = {
        # pad actions, sound sources, help
        "delete": cross, "editwaveform": wave, "helpbutton": question, "load": arrow("down"),
        "loadsourcefiles": letters("FILE"), "loadsourcelibrary": books, "loadsourcephotos": letters("IMG"),
        "mute": letters("M"), "normalize": bars([0.9, 0.9, 0.9, 0.9]), "rename": letters("Aa"),
        "resample": record, "reverse": arrow("left"), "solo": letters("S"), "switchdrum": grid, "switchpiano": piano,
        # waveform editor
        "add": plus, "autochop": bars([0.3, 0.9, 0.4, 0.8, 0.35]), "copy": letters("CP"), "cut": letters("X"),
        "export": export_to_pads, "finepitch": letters("\u00b1"), "fit": arrow("lr"), "loop": arrow("redo"),
        "paste": letters("PS"), "play": play, "redo": arrow("redo"), "remove": minus, "select": letters("[ ]"),
        "silence": silence, "snap": letters("#"), "stop": stop, "stretch": stretch, "trim": letters("]["),
        "undo": arrow("undo"), "unzoom": magnifier("-"), "zoom": magnifier("+"), "tool": gear,
        # launcher view icons
        "effectsrack": letters("FX"), "gridseq": grid, "library": books, "mixericon": faders, "pianoroll": piano,
        "plugins": plug, "songtracker": rows, "timeline": timeline, "turntableicon": record, "waveformeditor": wave,
        "settings": gear,
    }
    for name, fn in icons.items():
        save(glyph_icon(fn), name + ".png")
    s = 96
    screw_image = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    screw(ImageDraw.Draw(screw_image), s // 2, s // 2, s // 2 - 2)
    save(screw_image, "screw.png")


# ---------------------------------------------------------------- launcher side bar

SIDEBAR_SIZE = (770, 3436)
SIDEBAR_BUTTONS = [  # (label, x, y) in art pixels, index order of the launcher's entries
    ("Sequencer", 219, 888), ("Piano Roll", 219, 1210), ("Waveform Editor", 219, 572), ("Song Timeline", 219, 1520),
    ("Song Tracker", 220, 1828), ("Turntable", 222, 3042), ("Effects", 220, 2138), ("Plugins", 220, 2444),
    ("Library", 219, 265), ("Mixer", 222, 2753)]
SIDEBAR_ICONS = ["gridseq", "pianoroll", "waveformeditor", "timeline", "songtracker", "turntableicon", "effectsrack",
                 "plugins", "library", "mixericon"]
BUTTON_W, BUTTON_H = 331, 138


def sidebar_button(lit_level, icon_fn):
    base = (52, 54, 58)
    top = tuple(int(c + (150 - c) * lit_level) for c in base)
    face = vertical_gradient(BUTTON_W, BUTTON_H, tuple(min(255, c + 26) for c in top), top).convert("RGBA")
    draw = ImageDraw.Draw(face)
    draw.rounded_rectangle((0, 0, BUTTON_W - 1, BUTTON_H - 1), 18, outline=(16, 16, 18, 255), width=4)
    draw.rounded_rectangle((6, 6, BUTTON_W - 7, BUTTON_H - 7), 14, outline=(90, 92, 98, 255), width=2)
    glyph = glyph_icon(icon_fn, 96, (200, 202, 206, 255) if lit_level < 0.5 else (250, 250, 250, 255))
    face.alpha_composite(glyph, ((BUTTON_W - 96) // 2, (BUTTON_H - 96) // 2))
    face.putalpha(rounded_mask(BUTTON_W, BUTTON_H, 18))
    return face


def make_sidebar():
    w, h = SIDEBAR_SIZE
    fns = dict(gridseq=grid, pianoroll=piano, waveformeditor=wave, timeline=timeline, songtracker=rows,
               turntableicon=record, effectsrack=letters("FX"), plugins=plug, library=books, mixericon=faders)
    pictures = {}
    for name, level in (("sidebar.png", 0.16), ("sidebarbase.png", 0.0)):
        image = panel(w, h, 61, (30, 31, 34), (48, 49, 53), 1.1).convert("RGBA")
        draw = ImageDraw.Draw(image)
        draw.rectangle((0, 0, w - 1, h - 1), outline=(14, 14, 16, 255), width=6)
        centred_text(draw, (0, 40, w, 170), "OVRA", 96, (210, 210, 214, 255))
        for (label, bx, by), icon in zip(SIDEBAR_BUTTONS, SIDEBAR_ICONS):
            # Printed label in the strip above the button; the launcher may cover it with its own.
            centred_text(draw, (80, by - 74, 705, by - 11), label.upper(), 40, (150, 150, 156, 255))
            for sx in (40, w - 40):
                screw(draw, sx, by + BUTTON_H // 2, 14)
            button = sidebar_button(level, fns[icon])
            image.alpha_composite(button, (bx, by))
        pictures[name] = image
        save(image.convert("RGB"), name)
    lit = sidebar_button(1.0, letters(""))
    glow = Image.new("RGBA", (BUTTON_W, BUTTON_H), (90, 170, 255, 0))
    glow_alpha = rounded_mask(BUTTON_W, BUTTON_H, 18, 8).filter(ImageFilter.GaussianBlur(10)).point(lambda v: v * 2 // 3)
    glow.putalpha(glow_alpha)
    lit_layer = Image.new("RGBA", (BUTTON_W, BUTTON_H), (0, 0, 0, 0))
    lit_layer.alpha_composite(glow)
    frame = Image.new("RGBA", (BUTTON_W, BUTTON_H), (0, 0, 0, 0))
    ImageDraw.Draw(frame).rounded_rectangle((2, 2, BUTTON_W - 3, BUTTON_H - 3), 18, outline=(140, 200, 255, 255),
                                            width=5)
    lit_layer.alpha_composite(frame)
    save(lit_layer, "sidebarbuttonlit.png")
    del lit
    active = Image.new("RGBA", (BUTTON_W, BUTTON_H), (0, 0, 0, 0))
    ImageDraw.Draw(active).rounded_rectangle((2, 2, BUTTON_W - 3, BUTTON_H - 3), 18, outline=(39, 174, 96, 255),
                                             width=6)
    save(active, "sidebaractivebtn.png")


# ---------------------------------------------------------------- artwork of later views

def labelled_panel(w, h, label, seed, accent, bypassed=False, sub=None):
    image = panel(w, h, seed, (44, 45, 48), (78, 80, 84), 1.0)
    if bypassed:
        image = Image.blend(image, Image.new("RGB", (w, h), (20, 20, 22)), 0.45)
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 0, w - 1, h - 1), outline=(18, 18, 20), width=4)
    band = accent if not bypassed else tuple(c // 3 for c in accent)
    draw.rectangle((4, 4, w - 5, int(h * 0.2)), fill=band)
    centred_text(draw, (0, 4, w, int(h * 0.2)), label.upper(), int(h * 0.12), (250, 250, 250) if not bypassed
                 else (150, 150, 150))
    if sub:
        centred_text(draw, (0, int(h * 0.82), w, h - 6), sub, int(h * 0.07), (180, 180, 184))
    for sx, sy in ((14, int(h * 0.3)), (w - 14, int(h * 0.3)), (14, h - 14), (w - 14, h - 14)):
        screw(draw, sx, sy, 7)
    return image


def knob_piece(size, colour):
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    d.ellipse((1, 1, size - 2, size - 2), fill=colour + (255,), outline=(20, 20, 20, 255), width=2)
    d.line((size / 2, size / 2, size / 2, size * 0.12), fill=(255, 255, 255, 255), width=max(2, size // 16))
    return image


def fader_piece(w, h, colour):
    image = vertical_gradient(w, h, tuple(min(255, c + 40) for c in colour), colour).convert("RGBA")
    ImageDraw.Draw(image).line((4, h // 2, w - 4, h // 2), fill=(255, 255, 255, 255), width=2)
    image.putalpha(rounded_mask(w, h, 4))
    return image


FACEPLATES = [  # (file stem, label, hue)
    ("stereowidth", "Stereo Width", 0.55), ("qorx160", "Qorx 160 Compressor", 0.08),
    ("tapewobble", "Tape Wobble", 0.12), ("vinyl", "Vinyl", 0.02), ("limiter", "Limiter", 0.0),
    ("ducker", "Ducker", 0.75), ("stutter", "Stutter", 0.85), ("reverb", "Reverb", 0.6), ("phaser", "Phaser", 0.45),
    ("bitcrush", "Bitcrush", 0.3), ("chorus", "Chorus", 0.5), ("filter", "Filter", 0.15),
    ("overcompensator", "Overcompensator", 0.95), ("trenshaper", "Trenshaper", 0.7),
    ("zavidevedo", "Zavidevedo", 0.9), ("thicc", "Thicc", 0.05), ("gate", "Gate", 0.35),
    ("tremolo", "Tremolo", 0.65), ("flanger", "Flanger", 0.4), ("gain", "Gain", 0.2),
    ("samplerate", "Sample Rate", 0.25), ("saturation", "Saturation", 0.03),
    ("delaydigital", "Digital Delay", 0.58), ("delaytape", "Tape Delay", 0.1),
    ("delaypingpong", "Ping-Pong Delay", 0.52), ("autowahlfo", "Autowah LFO", 0.8),
    ("autowahenv", "Autowah Envelope", 0.82), ("graphiceq", "Graphic EQ", 0.48), ("qor560", "Qor 560 EQ", 0.18)]
FX_ICON_KEYS = ["autowah", "bitcrush", "zavidevedo", "chorus", "delay", "ducker", "filter", "flanger", "gain", "gate",
                "graphiceq", "qor560", "qorx160", "limiter", "overcompensator", "phaser", "reverb", "samplerate",
                "saturation", "stereowidth", "stutter", "tapewobble", "thicc", "tremolo", "trenshaper", "vinyl"]


# The faceplates' size: the rack draws them at a width-to-height ratio of 5.593.
FACE_W, FACE_H = 1342, 240


def hue_rgb(hue, s=0.6, v=0.62):
    return tuple(int(c * 255) for c in colorsys.hsv_to_rgb(hue, s, v))


def make_faceplates():
    for index, (stem, label, hue) in enumerate(FACEPLATES):
        accent = hue_rgb(hue)
        save(labelled_panel(FACE_W, FACE_H, label, 100 + index, accent), "fp" + stem + "active.jpg")
        save(labelled_panel(FACE_W, FACE_H, label, 100 + index, accent, bypassed=True, sub="BYPASSED"),
             "fp" + stem + "bypassed.jpg")
    save(labelled_panel(FACE_W, FACE_H, "Plug-in", 160, hue_rgb(0.58)), "fpgenericactive.png")
    save(labelled_panel(FACE_W, FACE_H, "Plug-in", 160, hue_rgb(0.58), bypassed=True, sub="BYPASSED"),
         "fpgenericbypassed.png")
    needle = Image.new("RGBA", (12, 120), (0, 0, 0, 0))
    ImageDraw.Draw(needle).rectangle((4, 0, 7, 119), fill=(20, 20, 20, 255))
    save(needle, "fpqorx160vuneedle.png")
    save(knob_piece(96, (40, 40, 42)), "fpvinylknob.png")
    save(knob_piece(64, (150, 40, 30)), "fpvinylseedknob.png")
    save(fader_piece(60, 36, (60, 60, 64)), "fpvinylfader.png")
    thong = Image.new("RGBA", (80, 40), (0, 0, 0, 0))
    ImageDraw.Draw(thong).polygon([(0, 0), (80, 0), (40, 40)], fill=(200, 60, 140, 255))
    save(thong, "fpthiccthong.png")
    save(knob_piece(96, (120, 30, 24)), "fpsaturationknobdrive.png")
    save(knob_piece(96, (40, 40, 42)), "fpsaturationknoboutput.png")
    save(knob_piece(96, (70, 70, 74)), "fpsaturationknobdrywet.png")
    save(fader_piece(40, 24, (70, 70, 74)), "fpgraphiceqfader.png")
    save(fader_piece(48, 28, (70, 70, 74)), "fpqor560fader.png")
    save(fader_piece(48, 28, (170, 40, 34)), "fpqor560faderred.png")
    save(knob_piece(80, (60, 60, 64)), "fpqor560knob.png")
    for key in FX_ICON_KEYS:
        text = key[:2].upper()
        save(glyph_icon(letters(text), 64), "fxicon" + key + ".png")


RACK_W = 2000
RACK_PIECES = (("top", 400), ("space", 340), ("bottom", 360))


def rack_piece(piece, h, outline, fill, filled):
    """One rack slot: two rails with screw holes down the sides, a dark well between them (lit
    when filled), a top lip on the first slot and a foot on the last."""
    w = RACK_W
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    rail = 30
    if fill:
        d.rectangle((rail, 0, w - 1 - rail, h - 1), fill=fill + (255,))
    for x0 in (0, w - rail):
        d.rectangle((x0, 0, x0 + rail - 1, h - 1), fill=(52, 53, 57, 255))
        d.line((x0 + 2, 0, x0 + 2, h), fill=outline + (255,), width=4)
        d.line((x0 + rail - 3, 0, x0 + rail - 3, h), fill=outline + (255,), width=4)
        for y in range(30, h - 20, 80):
            d.ellipse((x0 + 8, y, x0 + rail - 9, y + rail - 17), fill=(20, 20, 22, 255))
    if piece == "top":
        d.rectangle((0, 0, w - 1, 26), fill=(70, 72, 78, 255))
        d.line((0, 4, w, 4), fill=outline + (255,), width=9)
    if piece == "bottom":
        d.rectangle((0, h - 28, w - 1, h - 1), fill=(70, 72, 78, 255))
        d.line((0, h - 5, w, h - 5), fill=outline + (255,), width=9)
    d.line((rail, h - 2, w - rail, h - 2), fill=(30, 30, 33, 255), width=3)
    if not filled:
        # An empty slot's add area: a faint plus in its middle.
        cx, cy = w // 2, int(h * 0.6)
        ink = (outline[0], outline[1], outline[2], 160)
        d.line((cx - 44, cy, cx + 44, cy), fill=ink, width=10)
        d.line((cx, cy - 44, cx, cy + 44), fill=ink, width=10)
    return image


def make_rack():
    for state, outline, fill in (("", (90, 92, 98), None), ("hover", (39, 150, 221), (28, 44, 58)),
                                 ("filled", (90, 92, 98), (56, 58, 62))):
        for piece, h in RACK_PIECES:
            save(rack_piece(piece, h, outline, fill, state == "filled"), piece + state + ".png")
    save(glyph_icon(arrow("up"), 48), "rackarrowup.png")
    save(glyph_icon(arrow("down"), 48), "rackarrowdown.png")
    save(glyph_icon(cross, 48), "rackremove.png")


# The mixer desk's strips, drawn at twice their design size (channel strips 298 x 1686 units,
# the master 308, the side panels 67 and 68). Every place below is a fraction of the strip's
# width (x) or height (y): the program lays its live knobs, fader, meter, texts and buttons over
# exactly these places.
MIXER_SCALE = 2
MIXER_H = 1686 * MIXER_SCALE
CHANNEL_KNOBS = [("GAIN", 0.398658, 0.079063), ("COMP", 0.397987, 0.166963), ("HI", 0.397651, 0.257948),
                 ("HI-MID", 0.397651, 0.319751), ("LO-MID", 0.398322, 0.381198), ("LOW", 0.396644, 0.442408)]
CHANNEL_KNOB_R = 0.105705
MASTER_KNOB_R = 0.103896
# Fader marks, bottom to top, and each scale's positions (fractions of the cap's travel).
FADER_LABELS = ["-\u221e", "-40", "-30", "-20", "-15", "-10", "-5", "0", "+5", "+10"]
PAD_SCALE = [0.0, 0.108108, 0.206259, 0.308677, 0.418208, 0.527738, 0.640114, 0.756757, 0.876245, 1.0]
GROUP_SCALE = [0.0, 0.107498, 0.214544, 0.328139, 0.436089, 0.54449, 0.656504, 0.768293, 0.880759, 1.0]
DARK_MASTER_SCALE = [0.0, 0.107565, 0.212229, 0.324704, 0.434501, 0.548538, 0.660121, 0.771033, 0.883731, 1.0]
# Meter windows (corners) and their segment layouts: count, left column, right column, top,
# segment height and pitch as fractions of the window.
PAD_METER = ((0.144295, 0.597865, 0.352349, 0.83452),
             (21, 0.2258067, 0.435483, 0.596773, 0.8064541, 0.06516251, 0.02756756, 0.04235702))
GROUP_METER = ((0.127517, 0.524318, 0.369128, 0.835706),
               (27, 0.2499969, 0.4305558, 0.5972203, 0.777775, 0.08000001, 0.02095135, 0.03194086))
MASTER_METER = ((0.11039, 0.532622, 0.344156, 0.844009),
                (27, 0.2499979, 0.4305545, 0.5972211, 0.7777777, 0.08000027, 0.02095142, 0.03194096))


class MixerLook:
    def __init__(self, dark):
        self.dark = dark
        self.plate = ((30, 31, 34), (46, 47, 51)) if dark else ((176, 174, 166), (206, 204, 196))
        self.ink = (196, 192, 186) if dark else (44, 40, 36)
        self.faint = (120, 118, 114) if dark else (112, 108, 100)
        self.well = (14, 14, 16) if dark else (40, 40, 42)
        self.label = (34, 34, 37) if dark else (228, 226, 218)
        self.lcd = (150, 196, 170) if dark else (176, 214, 190)


def mixer_plate(w, h, seed, look):
    grey = stretch_levels(noise(w // 4, h // 4, seed, 0.8, wrap=False), 0, 255).resize((w, h), Image.BICUBIC)
    brushed = grey.filter(ImageFilter.BoxBlur(2))
    image = tinted(brushed, *look.plate)
    d = ImageDraw.Draw(image)
    d.rectangle((0, 0, w - 1, h - 1), outline=(8, 8, 10), width=3)
    d.line((3, 3, w - 4, 3), fill=tuple(min(255, c + 30) for c in look.plate[1]), width=2)
    return image


def box(w, h, x, y, bw, bh):
    return (x * w, y * h, (x + bw) * w, (y + bh) * h)


def draw_knob_body(image, cx, cy, r):
    d = ImageDraw.Draw(image)
    for i in range(60):
        a = i * math.tau / 60
        shade = 40 if i % 2 else 62
        d.line((cx, cy, cx + math.sin(a) * r, cy - math.cos(a) * r), fill=(shade, shade, shade + 2), width=4)
    d.ellipse((cx - r * 0.86, cy - r * 0.86, cx + r * 0.86, cy + r * 0.86), fill=(30, 30, 32))
    cap = vertical_gradient(int(2 * r), int(2 * r), (100, 100, 104), (40, 40, 44))
    mask = Image.new("L", cap.size, 0)
    ImageDraw.Draw(mask).ellipse((r * 0.2, r * 0.2, r * 1.8, r * 1.8), fill=255)
    image.paste(cap, (int(cx - r), int(cy - r)), mask)
    d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=(12, 12, 14), width=2)


def draw_knob_scale(d, cx, cy, r, look):
    # Ticks around the knob's 270 degrees of travel.
    for i in range(11):
        a = -2.3561945 + i * 4.712389 / 10
        inner, outer = r * 1.1, r * (1.22 if i in (0, 5, 10) else 1.16)
        d.line((cx + math.sin(a) * inner, cy - math.cos(a) * inner, cx + math.sin(a) * outer,
                cy - math.cos(a) * outer), fill=look.faint, width=3)


def draw_button(d, rect, text, look):
    x0, y0, x1, y1 = rect
    d.rounded_rectangle(rect, 8, fill=(62, 62, 66) if look.dark else (232, 230, 224), outline=look.well, width=3)
    d.line((x0 + 10, y0 + 5, x1 - 10, y0 + 5), fill=(92, 92, 96) if look.dark else (250, 250, 248), width=2)
    size = int((y1 - y0) * 0.42)
    while size > 8:
        left, _, right, _ = d.textbbox((0, 0), text, font=font(size, CONDENSED_BOLD))
        if right - left <= (x1 - x0) * 0.72:
            break
        size -= 1
    centred_text(d, rect, text, size, look.ink, CONDENSED_BOLD)


def draw_meter(d, w, h, window, segments, look):
    (x0, y0, x1, y1), layout = window, segments
    mx0, my0, mx1, my1 = x0 * w, y0 * h, x1 * w, y1 * h
    d.rounded_rectangle((mx0, my0, mx1, my1), 10, fill=look.well, outline=(0, 0, 0), width=3)
    n, lx0, lx1, rx0, rx1, top, seg, pitch = layout
    mw, mh = mx1 - mx0, my1 - my0
    for k in range(n):
        y = my0 + (k * pitch + top) * mh
        t = k / (n - 1) * -60 if n > 1 else 0
        # Unlit segments: dark enough that only the program's lit ones read as signal.
        base = (46, 16, 14) if t >= -3 else (44, 38, 12) if t >= -12 else (14, 34, 17)
        for a, b in ((lx0, lx1), (rx0, rx1)):
            d.rectangle((mx0 + a * mw, y, mx0 + b * mw - 1, y + seg * mh - 1), fill=base)


def draw_fader_track(d, w, h, cx, top, bottom, scale, look, label_side):
    x = cx * w
    y_top, y_bottom = top * h, bottom * h
    d.rounded_rectangle((x - 7, y_top - 12, x + 7, y_bottom + 12), 7, fill=(6, 6, 8), outline=look.faint, width=2)
    f = font(int(h * 0.0085), CONDENSED_BOLD)
    for label, p in zip(FADER_LABELS, scale):
        y = y_bottom - p * (y_bottom - y_top)
        major = label in ("0", "-\u221e", "+10")
        d.line((x + 0.11 * w, y, x + (0.16 if major else 0.145) * w, y), fill=look.ink, width=3 if major else 2)
        left, t, right, b = d.textbbox((0, 0), label, font=f)
        tx = x + 0.175 * w if label_side > 0 else x - 0.175 * w - (right - left)
        d.text((tx - left, y - (b - t) / 2 - t), label, font=f, fill=look.ink)


def draw_channel_strip(w, h, group, look, seed):
    image = mixer_plate(w, h, seed, look)
    d = ImageDraw.Draw(image)
    # The number box and the effects button at the top.
    d.rectangle(box(w, h, 0.667785, 0.019573, 0.265101, 0.024911), fill=look.label, outline=look.well, width=2)
    draw_button(d, box(w, h, 0.671141, 0.058126 + 0.006, 0.265101, 0.049229 - 0.012), "FX", look)
    caption = font(int(h * 0.0095), CONDENSED_BOLD)
    for name, x, y in CHANNEL_KNOBS:
        cx, cy, r = x * w, y * h, CHANNEL_KNOB_R * w
        draw_knob_scale(d, cx, cy, r, look)
        left, t, right, b = d.textbbox((0, 0), name, font=caption)
        d.text((0.035 * w - left, cy - (b - t) / 2 - t), name, font=caption, fill=look.ink)
    for name, x, y in CHANNEL_KNOBS:
        draw_knob_body(image, x * w, y * h, CHANNEL_KNOB_R * w)
    d = ImageDraw.Draw(image)
    d.line((0.06 * w, 0.2135 * h, 0.94 * w, 0.2135 * h), fill=look.faint, width=2)
    centred_text(d, (0.62 * w, 0.2135 * h - 26, 0.96 * w, 0.2135 * h + 26), "EQ", int(h * 0.0095), look.ink,
                 CONDENSED_BOLD)
    if group:
        centred_text(d, box(w, h, 0.06, 0.49, 0.88, 0.03), "GROUP", int(h * 0.012), look.ink, CONDENSED_BOLD)
        meter, scale, track = GROUP_METER, GROUP_SCALE, (0.627517, 0.554448, 0.817082)
    else:
        # The group display: a frame, its window and the two step buttons under it.
        d.rounded_rectangle(box(w, h, 0.080537, 0.494069, 0.855705, 0.05219397 - 0.004), 10, fill=look.well,
                            outline=(0, 0, 0), width=3)
        d.rectangle(box(w, h, 0.144295, 0.505338, 0.728188, 0.02906299), fill=look.lcd, outline=(0, 0, 0), width=2)
        draw_button(d, box(w, h, 0.09396, 0.553381, 0.157718, 0.02728295), "-", look)
        draw_button(d, box(w, h, 0.765101, 0.553381, 0.157718, 0.02728295), "+", look)
        centred_text(d, box(w, h, 0.27, 0.553381, 0.46, 0.02728295), "GROUP", int(h * 0.0085), look.ink,
                     CONDENSED_BOLD)
        meter, scale, track = PAD_METER, PAD_SCALE, (0.627517, 0.612989, 0.821471)
    draw_meter(d, w, h, meter[0], meter[1], look)
    draw_fader_track(d, w, h, *track, scale, look, 1)
    # Mute and solo with their LED sockets, the name plate and the foot.
    draw_button(d, box(w, h, 0.201342, 0.852313, 0.251678, 0.04092503), "MUTE", look)
    draw_button(d, box(w, h, 0.543624, 0.852313, 0.258389, 0.04092503), "SOLO", look)
    for x in (0.288591, 0.627517):
        d.ellipse(box(w, h, x, 0.893238, 0.08053699, 0.01423502), fill=(24, 16, 14), outline=(0, 0, 0), width=2)
    d.rectangle(box(w, h, 0.077181, 0.909846, 0.838926, 0.05160099), fill=look.label, outline=look.well, width=3)
    d.rectangle(box(w, h, 0.033557, 0.963820, 0.932886, 0.021352), fill=look.well)
    return image


def draw_master_strip(w, h, look, seed):
    image = mixer_plate(w, h, seed, look)
    d = ImageDraw.Draw(image)
    centred_text(d, box(w, h, 0.05, 0.03, 0.9, 0.05), "MASTER", int(h * 0.018), look.ink, CONDENSED_BOLD)
    knobs = [("TRIM", 0.508117, 0.177106 if look.dark else 0.175326),
             ("COMP", 0.508117 if look.dark else 0.50487, 0.279062 if look.dark else 0.276691)]
    caption = font(int(h * 0.0095), CONDENSED_BOLD)
    for name, x, y in knobs:
        cx, cy, r = x * w, y * h, MASTER_KNOB_R * w
        draw_knob_scale(d, cx, cy, r, look)
        left, t, right, b = d.textbbox((0, 0), name, font=caption)
        d.text((cx - (right - left) / 2 - left, cy + r * 1.3 - t), name, font=caption, fill=look.ink)
    for name, x, y in knobs:
        draw_knob_body(image, x * w, y * h, MASTER_KNOB_R * w)
    d = ImageDraw.Draw(image)
    # The effects box: a frame and its window, where the program writes the chain.
    d.rounded_rectangle(box(w, h, 0.097403, 0.352313, 0.827922, 0.05219498), 10, fill=look.well,
                        outline=(0, 0, 0), width=3)
    fx = box(w, h, 0.152597, 0.362989, 0.714286, 0.030249) if look.dark else \
        box(w, h, 0.159091, 0.362989, 0.704545, 0.02965599)
    d.rectangle(fx, fill=look.lcd, outline=(0, 0, 0), width=2)
    draw_meter(d, w, h, MASTER_METER[0], MASTER_METER[1], look)
    if look.dark:
        draw_fader_track(d, w, h, 0.608766, 0.563167, 0.828944, DARK_MASTER_SCALE, look, 1)
    else:
        draw_fader_track(d, w, h, 0.603896, 0.560973, 0.823606, GROUP_SCALE, look, 1)
    # The recess of the run/stop button, centred in its band.
    s, lamp, gap = 0.04745 * h, 0.010676 * h, 0.003559 * h
    y = max(0.0, (0.925267 * h - 0.844009 * h - (lamp + gap + s)) / 2) + 0.844009 * h + lamp + gap
    d.rounded_rectangle((w / 2 - s / 2 - 10, y - 10, w / 2 + s / 2 + 10, y + s + 10), 14, fill=look.well)
    centred_text(d, (0, y + s + 14, w, y + s + 70), "RUN / STOP", int(h * 0.0085), look.ink, CONDENSED_BOLD)
    d.rectangle(box(w, h, 0.033557, 0.963820, 0.932886, 0.021352), fill=look.well)
    return image


def mixer_side(w, h, seed, right):
    image = panel(w, h, seed, (20, 20, 22), (38, 38, 42), 1.0)
    d = ImageDraw.Draw(image)
    d.rectangle((0, 0, w - 1, h - 1), outline=(6, 6, 8), width=3)
    edge = 3 if right else w - 5
    d.line((edge, 0, edge, h), fill=(64, 64, 68), width=2)
    for y in (0.03, 0.5, 0.97):
        screw(d, w // 2, int(y * h), 14)
    return image


def make_mixer():
    channel_w, master_w = 298 * MIXER_SCALE, 308 * MIXER_SCALE
    for dark in (False, True):
        look = MixerLook(dark)
        suffix = "dark" if dark else ""
        save(draw_channel_strip(channel_w, MIXER_H, False, look, 200 + dark), "mixerstrip" + suffix + ".jpg")
        save(draw_channel_strip(channel_w, MIXER_H, True, look, 202 + dark), "mixerstripgroup" + suffix + ".jpg")
        save(draw_master_strip(master_w, MIXER_H, look, 204 + dark), "mixermasterstrip" + suffix + ".jpg")
    save(mixer_side(67 * MIXER_SCALE, MIXER_H, 230, False), "mixerleft.jpg")
    save(mixer_side(68 * MIXER_SCALE, MIXER_H, 231, True), "mixerright.jpg")
    # The fader cap: about as wide as the fader, its indicator line at the middle.
    cap_w, cap_h = 112, 192
    cap = vertical_gradient(cap_w, cap_h, (118, 118, 122), (42, 42, 46)).convert("RGBA")
    cd = ImageDraw.Draw(cap)
    for y in range(24, cap_h - 20, 16):
        cd.line((10, y, cap_w - 10, y), fill=(30, 30, 34, 255), width=2)
    cd.rectangle((0, cap_h // 2 - 4, cap_w, cap_h // 2 + 4), fill=(245, 245, 245, 255))
    cap.putalpha(rounded_mask(cap_w, cap_h, 14))
    save(cap, "mixerfadercap.png")
    led = Image.new("RGBA", (48, 48), (0, 0, 0, 0))
    ld = ImageDraw.Draw(led)
    ld.ellipse((2, 2, 45, 45), fill=(255, 150, 40, 110))
    ld.ellipse((8, 8, 39, 39), fill=(255, 196, 64, 255))
    ld.ellipse((15, 12, 26, 21), fill=(255, 248, 220, 220))
    save(led, "solomuteled.png")


# The turntable's pictures, drawn at the sizes its views are laid out in: every control sits where
# the deck, the mixer side and the cue strip look for it (their pixels are the views' design units).

def radial_disc(size, centre, radius, inner, outer):
    """An opaque disc whose colour runs from inner at the centre to outer at the rim."""
    image = Image.new("RGB", size, outer)
    draw = ImageDraw.Draw(image)
    steps = 48
    for i in range(steps, 0, -1):
        t = i / steps
        r = radius * t
        colour = tuple(int(inner[c] + (outer[c] - inner[c]) * t) for c in range(3))
        draw.ellipse((centre[0] - r, centre[1] - r, centre[0] + r, centre[1] + r), fill=colour)
    return image


def deck_button(draw, box, text, size, face=(58, 58, 62), ink=(214, 214, 210), text_box=None):
    l, t, r, b = box
    draw.rounded_rectangle((l - 4, t - 4, r + 4, b + 4), 10, fill=(14, 14, 16))
    draw.rounded_rectangle(box, 8, fill=face, outline=(96, 96, 100), width=3)
    draw.line((l + 10, t + 6, r - 10, t + 6), fill=tuple(min(255, c + 34) for c in face), width=3)
    if text:
        centred_text(draw, text_box or box, text, size, ink, CONDENSED_BOLD)


def dark_lamp(draw, box):
    l, t, r, b = box
    draw.rounded_rectangle((l - 3, t - 3, r + 3, b + 3), 6, fill=(20, 12, 12))
    draw.rounded_rectangle(box, 4, fill=(84, 30, 28))


def make_deck_base():
    w, h = 1760, 2098
    image = vertical_gradient(w, h, (62, 62, 66), (34, 34, 38))
    d = ImageDraw.Draw(image)
    d.rounded_rectangle((6, 6, w - 7, h - 7), 40, outline=(96, 96, 100), width=4)
    d.rounded_rectangle((18, 18, w - 19, h - 19), 32, outline=(24, 24, 26), width=3)
    for sx, sy in ((60, h - 60), (w - 60, h - 60), (w - 60, 210)):
        screw(d, sx, sy, 14)

    # The platter: a ring of strobe dots on its rim and the rubber mat inside.
    cx, cy, r = 871, 1223, 730
    d.ellipse((cx - r - 18, cy - r - 18, cx + r + 18, cy + r + 18), fill=(18, 18, 20))
    platter = radial_disc((2 * r, 2 * r), (r, r), r, (150, 150, 154), (196, 196, 200))
    mask = Image.new("L", (2 * r, 2 * r), 0)
    ImageDraw.Draw(mask).ellipse((0, 0, 2 * r - 1, 2 * r - 1), fill=255)
    image.paste(platter, (cx - r, cy - r), mask)
    for i in range(180):
        a = i * math.tau / 180
        x, y = cx + math.cos(a) * (r - 14), cy + math.sin(a) * (r - 14)
        d.ellipse((x - 5, y - 5, x + 5, y + 5), fill=(70, 70, 74))
    mat = r - 38
    d.ellipse((cx - mat, cy - mat, cx + mat, cy + mat), fill=(30, 30, 32))
    for ring in range(80, mat, 46):
        d.ellipse((cx - ring, cy - ring, cx + ring, cy + ring), outline=(38, 38, 41), width=3)
    d.ellipse((cx - 36, cy - 36, cx + 36, cy + 36), fill=(120, 120, 124))
    d.ellipse((cx - 12, cy - 12, cx + 12, cy + 12), fill=(214, 214, 218))

    # The tonearm's bearing plate and its rest.
    px, py = 412, 248
    d.ellipse((px - 130, py - 130, px + 130, py + 130), fill=(26, 26, 28), outline=(100, 100, 104), width=4)
    d.ellipse((px - 96, py - 96, px + 96, py + 96), fill=(74, 74, 78))
    d.rounded_rectangle((1530, 372, 1600, 452), 14, fill=(22, 22, 24), outline=(110, 110, 114), width=3)
    d.rectangle((1548, 398, 1582, 426), fill=(60, 60, 64))

    # Start/stop, the three speeds with their lamp windows, the x2 range, the quartz reset.
    deck_button(d, (1530, 1860, 1720, 2075), "START", 44, text_box=(1530, 1900, 1720, 1960))
    centred_text(d, (1530, 1965, 1720, 2030), "STOP", 44, (214, 214, 210), CONDENSED_BOLD)
    deck_button(d, (1662, 1732, 1729, 1838), "33", 34, text_box=(1662, 1738, 1729, 1794))
    dark_lamp(d, (1673, 1800, 1718, 1828))
    deck_button(d, (1664, 1608, 1731, 1713), "45", 34, text_box=(1664, 1652, 1731, 1708))
    dark_lamp(d, (1674, 1617, 1720, 1646))
    deck_button(d, (1660, 40, 1727, 145), "78", 34, text_box=(1660, 84, 1727, 140))
    dark_lamp(d, (1670, 49, 1716, 78))
    deck_button(d, (793, 38, 860, 143), "x2", 34, text_box=(793, 82, 860, 138))
    dark_lamp(d, (803, 47, 849, 76))
    centred_text(d, (1550, 1555, 1760, 1600), "RPM", 30, (170, 170, 174), CONDENSED_BOLD)
    qx, qy, qr = 1390, 243, 36
    d.ellipse((qx - qr - 6, qy - qr - 6, qx + qr + 6, qy + qr + 6), fill=(14, 14, 16))
    d.ellipse((qx - qr, qy - qr, qx + qr, qy + qr), fill=(150, 42, 36), outline=(210, 90, 80), width=3)
    centred_text(d, (qx - 120, qy + 44, qx + 120, qy + 84), "QUARTZ", 28, (170, 170, 174), CONDENSED_BOLD)

    # The pitch fader: its slot along y 90 from 935 (minus) to 1477 (plus), with a scale.
    d.rounded_rectangle((925, 45, 1487, 135), 18, fill=(22, 22, 24), outline=(96, 96, 100), width=3)
    d.rounded_rectangle((940, 84, 1472, 96), 6, fill=(6, 6, 8))
    for i in range(17):
        x = 935 + i * (1477 - 935) / 16
        tall = i % 4 == 0
        d.line((x, 138 if tall else 140, x, 162 if tall else 152), fill=(170, 170, 174), width=3 if tall else 2)
    d.rectangle((1204, 40, 1208, 50), fill=(240, 120, 40))
    centred_text(d, (880, 140, 940, 190), "-", 40, (200, 200, 204), CONDENSED_BOLD)
    centred_text(d, (1472, 140, 1532, 190), "+", 40, (200, 200, 204), CONDENSED_BOLD)
    centred_text(d, (1100, 166, 1312, 206), "PITCH", 28, (170, 170, 174), CONDENSED_BOLD)
    save(image, "ttbase.png")

    # Over the tonearm: the cap of its bearing, so the arm turns under it.
    overlay = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    o = ImageDraw.Draw(overlay)
    o.ellipse((px - 58, py - 58, px + 58, py + 58), fill=(44, 44, 48, 255), outline=(140, 140, 146, 255), width=4)
    o.ellipse((px - 30, py - 30, px + 30, py + 30), fill=(172, 172, 178, 255))
    o.ellipse((px - 18, py - 26, px + 2, py - 10), fill=(235, 235, 240, 140))
    save(overlay, "tonearmoverlay.png")


def make_record():
    w, h = 1481, 1500
    cx, cy, r = w / 2, h / 2, 740
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(14, 14, 16, 255))
    for ring in range(262, r - 6, 7):
        shade = 24 if (ring // 7) % 3 else 30
        d.ellipse((cx - ring, cy - ring, cx + ring, cy + ring), outline=(shade, shade, shade + 2, 255), width=2)
    # Lead-in and run-out bands, and a sheen across the grooves.
    for ring, colour in ((r - 12, (40, 40, 44)), (300, (8, 8, 10)), (276, (36, 36, 40))):
        d.ellipse((cx - ring, cy - ring, cx + ring, cy + ring), outline=colour + (255,), width=6)
    sheen = Image.new("L", (w, h), 0)
    ImageDraw.Draw(sheen).pieslice((cx - r, cy - r, cx + r, cy + r), 200, 240, fill=38)
    sheen = sheen.filter(ImageFilter.GaussianBlur(30))
    white = Image.new("RGBA", (w, h), (255, 255, 255, 255))
    white.putalpha(ImageChops.multiply(sheen, image.getchannel("A")))
    image = Image.alpha_composite(image, white)
    d = ImageDraw.Draw(image)
    # The label (the program prints the pad's name and read-outs on it), with its spindle hole.
    label = 255
    d.ellipse((cx - label, cy - label, cx + label, cy + label), fill=(238, 226, 196, 255))
    d.ellipse((cx - label + 10, cy - label + 10, cx + label - 10, cy + label - 10), outline=(230, 120, 40, 255),
              width=8)
    d.ellipse((cx - 14, cy - 14, cx + 14, cy + 14), fill=(30, 30, 32, 255))
    save(image, "record.png")


def make_tonearm():
    w, h = 1506, 347
    px, py = 309, 86
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    # Counterweight behind the pivot, the bearing, the tube and the headshell with its cartridge.
    d.rounded_rectangle((28, 34, 214, 138), 24, fill=(96, 96, 100, 255), outline=(40, 40, 44, 255), width=4)
    for x in range(58, 200, 26):
        d.line((x, 40, x, 132), fill=(70, 70, 74, 255), width=3)
    d.rectangle((210, 74, 270, 98), fill=(150, 150, 156, 255))
    d.ellipse((px - 44, py - 44, px + 44, py + 44), fill=(120, 120, 126, 255), outline=(50, 50, 54, 255), width=4)
    end = (1330, 236)
    d.line((px, py, end[0], end[1]), fill=(40, 40, 44, 255), width=30)
    d.line((px, py, end[0], end[1]), fill=(206, 206, 212, 255), width=22)
    d.line((px, py - 6, end[0], end[1] - 6), fill=(244, 244, 248, 255), width=5)
    head = [(1310, 206), (1490, 232), (1478, 318), (1298, 292)]
    d.polygon(head, fill=(58, 58, 62, 255), outline=(24, 24, 26, 255))
    d.polygon([(1350, 230), (1450, 244), (1442, 300), (1342, 286)], fill=(200, 60, 40, 255))
    d.line((1478, 250, 1500, 268), fill=(180, 180, 186, 255), width=6)
    save(image, "tonearm.png")


def cap_piece(w, h, ink_line, vertical):
    image = vertical_gradient(w, h, (206, 206, 210), (92, 92, 98)).convert("RGBA")
    d = ImageDraw.Draw(image)
    d.rounded_rectangle((1, 1, w - 2, h - 2), max(3, min(w, h) // 8), outline=(28, 28, 30, 255), width=3)
    for k in range(-2, 3):
        if vertical:
            y = h // 2 + k * max(6, h // 12)
            d.line((6, y, w - 7, y), fill=(60, 60, 64, 255), width=2)
        else:
            x = w // 2 + k * max(6, w // 12)
            d.line((x, 6, x, h - 7), fill=(60, 60, 64, 255), width=2)
    if vertical:
        d.line((6, h // 2, w - 7, h // 2), fill=ink_line, width=4)
    else:
        d.line((w // 2, 6, w // 2, h - 7), fill=ink_line, width=4)
    image.putalpha(rounded_mask(w, h, max(3, min(w, h) // 8)))
    return image


def mixer_knob(draw, cx, cy):
    draw.ellipse((cx - 70, cy - 70, cx + 70, cy + 70), fill=(16, 16, 18))
    for i in range(11):
        a = math.radians(-135 + i * 27)
        x1, y1 = cx + math.sin(a) * 74, cy - math.cos(a) * 74
        x2, y2 = cx + math.sin(a) * 90, cy - math.cos(a) * 90
        draw.line((x1, y1, x2, y2), fill=(150, 150, 154), width=4 if i in (0, 5, 10) else 2)
    draw.ellipse((cx - 60, cy - 60, cx + 60, cy + 60), fill=(176, 176, 180), outline=(40, 40, 44), width=4)
    draw.ellipse((cx - 46, cy - 46, cx + 46, cy + 46), fill=(206, 206, 210))


def make_mixer_side():
    w, h = 1344, 3172
    ink = (196, 196, 200)
    dim = (140, 140, 146)
    image = vertical_gradient(w, h, (58, 58, 62), (38, 38, 42))
    d = ImageDraw.Draw(image)
    d.rounded_rectangle((6, 6, w - 7, h - 7), 36, outline=(98, 98, 104), width=4)
    for sx, sy in ((40, 330), (w - 40, 330), (40, h - 40), (w - 40, h - 40)):
        screw(d, sx, sy, 14)
    # Equalisers: the deck's column, the machine's column, the band names between them.
    for cx, cy in ((493, 257), (493, 423), (493, 584), (848, 257), (849, 424), (847, 585)):
        mixer_knob(d, cx, cy)
    for name, cy in (("HI", 257), ("MID", 424), ("LOW", 585)):
        centred_text(d, (600, cy - 24, 740, cy + 24), name, 38, dim, CONDENSED_BOLD)
    centred_text(d, (393, 700, 593, 760), "DECK", 48, ink, CONDENSED_BOLD)
    centred_text(d, (748, 700, 948, 760), "SP", 48, ink, CONDENSED_BOLD)
    d.line((120, 820, w - 120, 820), fill=(26, 26, 28), width=4)
    # The waveform screen's bezel (the screen itself is the program's).
    d.rounded_rectangle((170, 972, 1170, 1234), 20, fill=(12, 12, 14), outline=(110, 110, 116), width=4)
    centred_text(d, (170, 1250, 1170, 1300), "DECK PAD", 34, dim, CONDENSED_BOLD)
    # Upfaders: slots along x 417 and 929, the cap's centre from y 1716 (full) to 2354 (off).
    for cx, name in ((417, "DECK"), (929, "SP")):
        centred_text(d, (cx - 140, 1560, cx + 140, 1630), name, 44, ink, CONDENSED_BOLD)
        d.rounded_rectangle((cx - 70, 1682, cx + 70, 2388), 20, fill=(28, 28, 30), outline=(90, 90, 96), width=3)
        d.rounded_rectangle((cx - 9, 1700, cx + 9, 2370), 8, fill=(4, 4, 6))
        for i in range(11):
            y = 1716 + i * (2354 - 1716) / 10
            d.line((cx - 118, y, cx - 84, y), fill=dim, width=4 if i % 5 == 0 else 2)
            d.line((cx + 84, y, cx + 118, y), fill=dim, width=4 if i % 5 == 0 else 2)
    # The crossfader's curve and the crossfader: its slot along y 2884, the cap from 227 to 1110.
    mixer_knob(d, 660, 2444)
    centred_text(d, (520, 2540, 800, 2590), "CURVE", 36, dim, CONDENSED_BOLD)
    centred_text(d, (460, 2540, 540, 2590), "~", 40, dim, CONDENSED_BOLD)
    centred_text(d, (780, 2540, 860, 2590), "/", 40, dim, CONDENSED_BOLD)
    d.rounded_rectangle((47, 2690, 1290, 3078), 30, fill=(28, 28, 30), outline=(90, 90, 96), width=3)
    d.rounded_rectangle((200, 2874, 1137, 2894), 9, fill=(4, 4, 6))
    for i in range(11):
        x = 227 + i * (1110 - 227) / 10
        d.line((x, 2740, x, 2780 if i % 5 == 0 else 2766), fill=dim, width=4 if i % 5 == 0 else 2)
        d.line((x, 2988, x, 3028 if i % 5 == 0 else 3002), fill=dim, width=4 if i % 5 == 0 else 2)
    centred_text(d, (60, 2860, 190, 2910), "DECK", 34, ink, CONDENSED_BOLD)
    centred_text(d, (1150, 2860, 1280, 2910), "SP", 34, ink, CONDENSED_BOLD)
    centred_text(d, (0, 3090, w, 3140), "CROSSFADER", 36, dim, CONDENSED_BOLD)
    save(image, "mixerbase.png")
    save(cap_piece(139, 68, (240, 240, 244, 255), True), "mixerlfader.png")
    save(cap_piece(63, 168, (240, 240, 244, 255), False), "mixerxfader.png")


def make_cue_strip():
    w, h = 336, 1429
    image = vertical_gradient(w, h, (46, 46, 50), (30, 30, 34))
    d = ImageDraw.Draw(image)
    d.rounded_rectangle((4, 4, w - 5, h - 5), 24, outline=(90, 90, 96), width=3)
    centred_text(d, (0, 40, w, 100), "HOT CUES", 36, (170, 170, 176), CONDENSED_BOLD)
    tops = (132, 288, 443, 599, 756, 912, 1068, 1224)
    bottoms = (234, 390, 546, 703, 858, 1015, 1171, 1326)
    for i, (t, b) in enumerate(zip(tops, bottoms)):
        d.rounded_rectangle((117, t - 6, 238, b + 6), 20, fill=(12, 12, 14))
        pad = vertical_gradient(232 - 123, b - t, (84, 84, 90), (58, 58, 62)).convert("RGBA")
        pad.putalpha(rounded_mask(232 - 123, b - t, 17))
        image.paste(pad, (123, t), pad)
        centred_text(d, (30, t, 110, b), str(i + 1), 44, (200, 200, 204), CONDENSED_BOLD)
    d.rounded_rectangle((38, 1340, 298, 1416), 14, fill=(14, 14, 16))
    save(image, "cuepoints.png")


def make_mixer_arrow():
    s = 512
    image = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    d.ellipse((16, 16, s - 17, s - 17), fill=(20, 20, 22, 150), outline=(200, 200, 204, 255), width=18)
    d.polygon([(150, 256), (330, 120), (330, 392)], fill=(232, 232, 236, 255))
    save(image, "leftarrow.png")


def make_turntable():
    make_deck_base()
    make_record()
    make_tonearm()
    save(cap_piece(105, 93, (240, 120, 40, 255), False), "ttfadercap.png")
    make_mixer_side()
    make_cue_strip()
    make_mixer_arrow()


def main():
    global OUT
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src", "resources", "faceart")
    os.makedirs(OUT, exist_ok=True)
    make_buttons()
    make_pad()
    make_knob()
    make_fader_cap()
    make_lamps()
    make_lcd()
    make_textures()
    make_frame()
    make_backgrounds()
    make_misc()
    make_icons()
    make_sidebar()
    make_faceplates()
    make_rack()
    make_mixer()
    make_turntable()


if __name__ == "__main__":
    main()
