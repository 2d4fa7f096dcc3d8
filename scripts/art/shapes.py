"""The pack's pictures: planes, bullets, effects, icons, frames and buttons,
each a function that draws one image of a given size."""
import math
import random

from draw import (Image, bevel, circle, clamp, ellipse, mirrored, mix, polygon, rect, ring, segment, shade,
                  star, subtract, union)

# Grade colours (white, green, blue, purple, orange) and family colours.
GRADES = [(220, 224, 230), (90, 200, 90), (70, 140, 240), (170, 90, 230), (250, 150, 40)]
BLUE = (60, 130, 220)
YELLOW = (240, 190, 50)
RED = (220, 60, 60)
GREY = (130, 134, 140)
GOLD = (250, 200, 60)


def seeded(name):
    """A random source fixed by the picture's name (deterministic output)."""
    h = 2166136261
    for ch in name.encode():
        h = ((h ^ ch) * 16777619) & 0xFFFFFFFF
    return random.Random(h)


# ---------------------------------------------------------------- planes

PLANE_LOOKS = {
    # name: (colour, accent, nose, body width, wing span, wing root, wing sweep, tail span, facing down)
    "player1": ((70, 140, 230), (230, 240, 255), 0.50, 0.14, 0.96, 0.42, 0.20, 0.42, False),
    "player2": ((220, 70, 60), (255, 210, 80), 0.46, 0.16, 0.90, 0.50, 0.30, 0.36, False),
    "player3": ((70, 190, 110), (220, 255, 220), 0.50, 0.12, 1.00, 0.36, 0.10, 0.46, False),
    "player4": ((160, 90, 220), (250, 220, 255), 0.48, 0.18, 0.84, 0.46, 0.40, 0.40, False),
    "player5": ((240, 160, 40), (255, 245, 200), 0.52, 0.14, 0.92, 0.40, 0.26, 0.50, False),
    "player6": ((60, 200, 210), (230, 255, 255), 0.50, 0.15, 0.98, 0.44, 0.34, 0.44, False),
    "wingman": ((150, 170, 200), (240, 245, 255), 0.48, 0.16, 0.86, 0.40, 0.20, 0.40, False),
    "scout": ((150, 160, 80), (230, 230, 160), 0.44, 0.14, 0.80, 0.30, 0.34, 0.38, True),
    "fighter": ((190, 70, 70), (250, 180, 160), 0.46, 0.16, 0.96, 0.40, 0.46, 0.46, True),
    "bomber": ((90, 100, 120), (200, 210, 230), 0.36, 0.24, 1.00, 0.52, 0.12, 0.50, True),
    "titan": ((120, 60, 140), (250, 120, 90), 0.30, 0.34, 1.00, 0.60, 0.18, 0.60, True),
    "twin": ((60, 80, 150), (250, 90, 90), 0.34, 0.30, 1.00, 0.56, 0.28, 0.56, True),
    "ertu": ((150, 90, 50), (250, 220, 120), 0.34, 0.30, 1.00, 0.56, 0.22, 0.56, True),
}


def plane(w, h, look, scale=1.0):
    colour, accent, nose, body, span, root, sweep, tail, down = PLANE_LOOKS[look]
    img = Image(w, h)
    cx = w / 2
    # Everything is laid out nose up in a unit box, then flipped for planes that face down.
    def P(x, y):
        yy = (1 - y) if down else y
        return (cx + x * w / 2 * scale, h / 2 + (yy - 0.5) * h * scale)
    fuselage = mirrored([P(0, 0.02), P(body * 0.6, 0.12), P(body, nose), P(body * 0.9, 0.86), P(body * 0.45, 0.98),
                         P(0, 0.98)], cx)
    wings = mirrored([P(0, root - 0.04), P(span, root + sweep), P(span, root + sweep + 0.14), P(0, root + 0.24)], cx)
    tails = mirrored([P(0, 0.76), P(tail, 0.94), P(tail, 1.0), P(0, 0.96)], cx)
    # A drop shadow below and to the right, then the shaded body.
    shadow = union(fuselage, wings, tails)
    img.paint(lambda x, y: shadow(x - 2, y - 3), (0, 0, 0, 0.35), soft=2.0)
    img.paint(wings, bevel(shade(colour, 0.85))(wings))
    img.paint(tails, bevel(shade(colour, 0.8))(tails))
    img.paint(fuselage, bevel(colour, depth=4)(fuselage))
    # Wing stripes, cockpit and engine glow.
    for sx in (-1, 1):
        tip = P(sx * span * 0.78, root + sweep + 0.04)
        img.paint(circle(tip[0], tip[1], max(1.2, w * 0.035)), accent)
    cp = P(0, nose - 0.08)
    img.paint(ellipse(cp[0], cp[1], max(1.5, w * body * 0.28), max(2.0, h * 0.07)),
              lambda x, y, d: (*mix((30, 50, 80), (180, 220, 255), clamp(1 - (y - cp[1] + h * 0.07) / (h * 0.14))), 1.0))
    ex, ey = P(0, 1.0)
    img.glow(ex, ey, max(3.0, w * 0.09), (255, 190, 90), strength=0.9)
    return img


# ---------------------------------------------------------------- battle effects

def soft_dot(w, h, colour, core=(255, 255, 255), power=1.6):
    img = Image(w, h)
    img.glow(w / 2, h / 2, min(w, h) / 2, colour, power=power)
    img.glow(w / 2, h / 2, min(w, h) / 5, core, power=1.0, strength=0.8)
    return img


def tracer(w, h, colour):
    img = Image(w, h)
    img.paint(ellipse(w / 2, h / 2, w / 2 - 0.5, h / 2 - 0.5),
              lambda x, y, d: (*mix(colour, (255, 255, 255), clamp(-d / 3)), clamp(0.4 + (1 - y / h) * 0.8)))
    return img


def enemy_ball(w, h):
    img = Image(w, h)
    img.glow(w / 2, h / 2, w / 2, (255, 60, 120), power=1.2)
    img.paint(circle(w / 2, h / 2, w * 0.26), lambda x, y, d: (*mix((255, 120, 170), (255, 255, 255), clamp(-d / 2)), 1))
    return img


def missile(w, h):
    img = Image(w, h)
    body = rect(w * 0.35, h * 0.12, w * 0.65, h * 0.85, w * 0.15)
    img.paint(body, bevel((200, 200, 210))(body))
    fins = mirrored([(w / 2, h * 0.62), (w * 0.95, h * 0.85), (w * 0.95, h * 0.95), (w / 2, h * 0.85)], w / 2)
    img.paint(fins, (170, 60, 60))
    img.glow(w / 2, h * 0.93, w * 0.4, (255, 170, 60))
    return img


def laser(w, h, colour):
    img = Image(w, h)
    for x in range(w):
        t = 1 - abs((x + 0.5) / w * 2 - 1)
        for y in range(h):
            c = mix(colour, (255, 255, 255), clamp((t - 0.55) * 2.5))
            img.over(x, y, c[0], c[1], c[2], clamp(t * 1.4) ** 1.5)
    return img


def spark(w, h):
    img = Image(w, h)
    img.glow(w / 2, h / 2, w / 2, (255, 200, 90), power=2.5)
    for a in range(4):
        ang = a * math.pi / 4
        dx, dy = math.cos(ang) * w * 0.48, math.sin(ang) * h * 0.48
        img.paint(segment(w / 2 - dx, h / 2 - dy, w / 2 + dx, h / 2 + dy, 1.2 if a % 2 else 2.0), (255, 240, 200, 0.9))
    return img


def ring_flash(w, h, colour):
    img = Image(w, h)
    img.paint(ring(w / 2, h / 2, w * 0.38, w * 0.1), lambda x, y, d: (*colour, clamp(-d / 2) * 0.9), soft=1.5)
    img.glow(w / 2, h / 2, w / 2, colour, power=3, strength=0.5)
    return img


def smoke(w, h):
    img = Image(w, h)
    rng = seeded("smoke")
    for _ in range(6):
        x, y = w / 2 + rng.uniform(-w * 0.15, w * 0.15), h / 2 + rng.uniform(-h * 0.15, h * 0.15)
        img.glow(x, y, w * rng.uniform(0.25, 0.4), (190, 180, 170), power=1.5, strength=0.5)
    return img


def stone(w, h, colour=(235, 235, 245)):
    img = Image(w, h)
    gem = polygon([(w * 0.5, h * 0.06), (w * 0.92, h * 0.38), (w * 0.72, h * 0.94), (w * 0.28, h * 0.94),
                   (w * 0.08, h * 0.38)])
    img.paint(gem, bevel(colour, depth=w * 0.2, gloss=0.6)(gem))
    facet = polygon([(w * 0.5, h * 0.06), (w * 0.7, h * 0.4), (w * 0.5, h * 0.6), (w * 0.3, h * 0.4)])
    img.paint(facet, (*shade(colour, 1.35), 0.7))
    return img


def coin(w, h):
    img = Image(w, h)
    c = circle(w / 2, h / 2, w * 0.44)
    img.paint(c, bevel(GOLD, depth=w * 0.12, gloss=0.6)(c))
    img.paint(ring(w / 2, h / 2, w * 0.3, max(1.0, w * 0.06)), shade(GOLD, 0.7))
    return img


def bottle(w, h):
    img = Image(w, h)
    body = union(circle(w / 2, h * 0.62, w * 0.34), rect(w * 0.4, h * 0.12, w * 0.6, h * 0.4))
    img.paint(body, bevel((230, 60, 80), gloss=0.5)(body))
    img.paint(rect(w * 0.44, h * 0.46, w * 0.56, h * 0.78), (255, 255, 255, 0.9))
    img.paint(rect(w * 0.34, h * 0.56, w * 0.66, h * 0.68), (255, 255, 255, 0.9))
    return img


def badge(w, h, colour, symbol):
    """A round pickup: a bevelled disc with a symbol."""
    img = Image(w, h)
    c = circle(w / 2, h / 2, w * 0.44)
    img.paint(c, bevel(colour, depth=w * 0.15, gloss=0.5)(c))
    symbol(img, w, h)
    return img


def arrow_up(img, w, h, colour=(255, 255, 255)):
    img.paint(polygon([(w * 0.5, h * 0.2), (w * 0.78, h * 0.52), (w * 0.6, h * 0.52), (w * 0.6, h * 0.8),
                       (w * 0.4, h * 0.8), (w * 0.4, h * 0.52), (w * 0.22, h * 0.52)]), colour)


def bolt(img, w, h, colour=(255, 250, 200)):
    img.paint(polygon([(w * 0.58, h * 0.12), (w * 0.3, h * 0.55), (w * 0.48, h * 0.55), (w * 0.4, h * 0.88),
                       (w * 0.72, h * 0.42), (w * 0.54, h * 0.42)]), colour)


def box(w, h):
    img = Image(w, h)
    body = rect(w * 0.12, h * 0.3, w * 0.88, h * 0.88, 3)
    img.paint(body, bevel((170, 100, 50))(body))
    lid = rect(w * 0.08, h * 0.18, w * 0.92, h * 0.42, 3)
    img.paint(lid, bevel((200, 130, 60))(lid))
    img.paint(rect(w * 0.42, h * 0.3, w * 0.58, h * 0.55, 1), GOLD)
    return img


def finger(w, h):
    img = Image(w, h)
    hand = union(rect(w * 0.38, h * 0.1, w * 0.62, h * 0.6, w * 0.12), rect(w * 0.25, h * 0.45, w * 0.8, h * 0.92, w * 0.16))
    img.paint(hand, bevel((250, 220, 190))(hand))
    img.paint(ring(w * 0.5, h * 0.12, w * 0.2, 2), (255, 255, 255, 0.8))
    return img


# ---------------------------------------------------------------- background

def battle_background(w, h):
    """A tiling sea-and-islands view from above: the top row continues the bottom one."""
    img = Image(w, h)
    rng = seeded("battle_bg")
    islands = [(rng.uniform(0, w), rng.uniform(0, h), rng.uniform(10, 26)) for _ in range(7)]
    clouds = [(rng.uniform(0, w), rng.uniform(0, h), rng.uniform(30, 60)) for _ in range(5)]
    for y in range(h):
        for x in range(w):
            # Waves: a tiling pattern of sines (periods divide the size).
            wv = math.sin(2 * math.pi * (x / w * 3 + y / h * 2)) * 0.5 + math.sin(2 * math.pi * (y / h * 7 - x / w)) * 0.5
            r, g, b = mix((14, 40, 78), (22, 58, 104), 0.5 + wv * 0.25)
            land = 0.0
            for ix, iy, ir in islands:
                dx = min(abs(x - ix), w - abs(x - ix))
                dy = min(abs(y - iy), h - abs(y - iy))
                wob = 1 + 0.18 * math.sin(5 * math.atan2(dy, dx) + ix)
                land = max(land, clamp((ir * wob - math.hypot(dx, dy)) / 6))
            if land > 0:
                beach = mix((190, 180, 130), (52, 96, 58), clamp(land * 1.6 - 0.3))
                r, g, b = mix((r, g, b), beach, clamp(land * 3))
            for cx, cy, cr in clouds:
                dx = min(abs(x - cx), w - abs(x - cx))
                dy = min(abs(y - cy), h - abs(y - cy))
                k = clamp(1 - math.hypot(dx, dy * 1.6) / cr)
                if k > 0:
                    r, g, b = mix((r, g, b), (235, 240, 250), k * k * 0.55)
            img.px[y * w + x] = [r, g, b, 255]
    return img


# ---------------------------------------------------------------- frames and buttons

def panel(w, h, fill, border, radius=8, bw=3, inner=None):
    img = Image(w, h)
    outer = rect(0.5, 0.5, w - 0.5, h - 0.5, radius)
    img.paint(outer, lambda x, y, d: (*mix(shade(border, 1.25), shade(border, 0.7), y / h), 1.0))
    body = rect(bw, bw, w - bw, h - bw, max(1, radius - bw))
    top, bottom = inner or (shade(fill, 1.15), shade(fill, 0.85))
    img.paint(body, lambda x, y, d: (*mix(top, bottom, y / h), fill[3] if len(fill) > 3 else 0.94))
    return img


def button(w, h, colour, state):
    """normal: raised; pressed: darker and lowered; disabled: grey."""
    if state == "d":
        colour = (120, 124, 130)
    top = shade(colour, 1.3 if state != "p" else 0.95)
    bottom = shade(colour, 0.8 if state != "p" else 0.6)
    img = Image(w, h)
    r = min(h / 2 - 1, 10)
    outer = rect(0.5, 0.5, w - 0.5, h - 0.5, r)
    img.paint(outer, shade(colour, 0.45))
    body = rect(2, 2 + (1 if state == "p" else 0), w - 2, h - 2, r - 1.5)
    img.paint(body, lambda x, y, d: (*mix(top, bottom, y / h), 1.0))
    if state != "p":
        hl = rect(5, 4, w - 5, h * 0.45, r - 3)
        img.paint(hl, (255, 255, 255, 0.18))
    return img


def round_button(w, h, colour, state, symbol):
    if state == "d":
        colour = (120, 124, 130)
    img = Image(w, h)
    c = circle(w / 2, h / 2, min(w, h) / 2 - 1)
    img.paint(c, bevel(shade(colour, 0.8 if state == "p" else 1.0), depth=w * 0.15, gloss=0.5)(c))
    symbol(img, w, h)
    return img


def cross_symbol(img, w, h, colour=(255, 255, 255)):
    img.paint(union(segment(w * 0.32, h * 0.32, w * 0.68, h * 0.68, w * 0.12),
                    segment(w * 0.68, h * 0.32, w * 0.32, h * 0.68, w * 0.12)), colour)


def pause_symbol(img, w, h):
    img.paint(union(rect(w * 0.33, h * 0.28, w * 0.45, h * 0.72, 1), rect(w * 0.55, h * 0.28, w * 0.67, h * 0.72, 1)),
              (255, 255, 255))


def check_mark(w, h):
    img = Image(w, h)
    m = union(segment(w * 0.2, h * 0.52, w * 0.42, h * 0.74, w * 0.14), segment(w * 0.42, h * 0.74, w * 0.82, h * 0.26, w * 0.14))
    img.paint(lambda x, y: m(x - 1, y - 1.5), (0, 0, 0, 0.4))
    img.paint(m, (120, 240, 120))
    return img


def bar(w, h, colour):
    img = Image(w, h)
    b = rect(0.5, 0.5, w - 0.5, h - 0.5, h / 2 - 0.5)
    img.paint(b, lambda x, y, d: (*mix(shade(colour, 1.45), shade(colour, 0.7), y / h), 1.0))
    return img


def lamp(w, h, on):
    img = Image(w, h)
    c = circle(w / 2, h / 2, w / 2 - 1)
    base = (120, 230, 255) if on else (50, 60, 80)
    img.paint(c, bevel(base, depth=w * 0.3, gloss=0.6)(c))
    if on:
        img.glow(w / 2, h / 2, w / 2, (200, 250, 255), strength=0.6)
    return img


# ---------------------------------------------------------------- icons

def icon_tile(w, h, colour):
    img = Image(w, h)
    t = rect(1, 1, w - 1, h - 1, w * 0.16)
    img.paint(t, lambda x, y, d: (*mix(shade(colour, 0.75), shade(colour, 0.35), y / h), 1.0))
    img.paint(ring(w / 2, h / 2, w * 0.36, 1), (*shade(colour, 1.1), 0.25))
    return img


def gem_symbol(colour):
    def f(img, w, h):
        g = polygon([(w * 0.5, h * 0.18), (w * 0.8, h * 0.42), (w * 0.5, h * 0.84), (w * 0.2, h * 0.42)])
        img.paint(g, bevel(colour, depth=w * 0.12, gloss=0.6)(g))
    return f


def star_symbol(colour, r=0.34):
    def f(img, w, h):
        s = star(w / 2, h / 2, w * r, w * r * 0.45)
        img.paint(s, bevel(colour, depth=w * 0.08, gloss=0.6)(s))
    return f


def coin_symbol(img, w, h):
    c = circle(w / 2, h / 2, w * 0.3)
    img.paint(c, bevel(GOLD, depth=w * 0.08, gloss=0.6)(c))
    img.paint(ring(w / 2, h / 2, w * 0.2, max(1, w * 0.04)), shade(GOLD, 0.7))


def wrench_symbol(img, w, h):
    img.paint(union(segment(w * 0.3, h * 0.7, w * 0.62, h * 0.38, w * 0.12), ring(w * 0.66, h * 0.34, w * 0.13, w * 0.08)),
              (220, 225, 235))


def arrows_symbol(img, w, h):
    for dx in (-0.14, 0.14):
        img.paint(polygon([(w * (0.5 + dx), h * 0.2), (w * (0.68 + dx), h * 0.45), (w * (0.32 + dx), h * 0.45)]), (255, 255, 255))
        img.paint(rect(w * (0.44 + dx), h * 0.44, w * (0.56 + dx), h * 0.8), (255, 255, 255))


def ingot_symbol(colour):
    def f(img, w, h):
        g = polygon([(w * 0.28, h * 0.4), (w * 0.72, h * 0.4), (w * 0.84, h * 0.7), (w * 0.16, h * 0.7)])
        img.paint(g, bevel(colour, depth=w * 0.1, gloss=0.6)(g))
    return f


def drum_symbol(img, w, h):
    d = rect(w * 0.3, h * 0.2, w * 0.7, h * 0.82, w * 0.06)
    img.paint(d, bevel((70, 90, 80))(d))
    for y in (0.4, 0.62):
        img.paint(rect(w * 0.3, h * y, w * 0.7, h * y + 2), (40, 50, 45))
    img.paint(ellipse(w * 0.5, h * 0.24, w * 0.2, h * 0.05), (30, 30, 30))


def plane_symbol(look, broken=False):
    def f(img, w, h):
        p = plane(int(w * 0.8), int(h * 0.8), look)
        img.blit(p, int(w * 0.1), int(h * 0.1))
        if broken:
            img.paint(polygon([(w * 0.5, h * 0.05), (w * 0.58, h * 0.4), (w * 0.46, h * 0.55), (w * 0.56, h * 0.95),
                               (w * 0.5, h * 0.95), (w * 0.4, h * 0.55), (w * 0.5, h * 0.4), (w * 0.42, h * 0.05)]),
                      (20, 24, 30, 0.9))
    return f


def pips(img, w, h, n, colour=GOLD):
    for i in range(n):
        x = w * (0.5 + (i - (n - 1) / 2) * 0.22)
        s = star(x, h * 0.86, w * 0.1, w * 0.045)
        img.paint(s, colour)


def equip_symbol(kind):
    def f(img, w, h):
        c = (200, 208, 220)
        if kind == "radar":
            img.paint(ring(w / 2, h * 0.55, w * 0.26, w * 0.08), c)
            img.paint(segment(w / 2, h * 0.55, w * 0.72, h * 0.3, w * 0.06), (120, 240, 140))
        elif kind == "engine":
            e = rect(w * 0.34, h * 0.2, w * 0.66, h * 0.7, w * 0.1)
            img.paint(e, bevel(c)(e))
            img.glow(w / 2, h * 0.78, w * 0.18, (255, 160, 60))
        elif kind == "armor":
            s = polygon([(w * 0.5, h * 0.16), (w * 0.78, h * 0.26), (w * 0.72, h * 0.62), (w * 0.5, h * 0.84),
                         (w * 0.28, h * 0.62), (w * 0.22, h * 0.26)])
            img.paint(s, bevel((110, 150, 220))(s))
        elif kind == "gun":
            g = union(rect(w * 0.2, h * 0.42, w * 0.82, h * 0.56, 2), rect(w * 0.26, h * 0.5, w * 0.42, h * 0.78, 2))
            img.paint(g, bevel(c)(g))
        elif kind == "wing":
            g = polygon([(w * 0.2, h * 0.7), (w * 0.8, h * 0.26), (w * 0.84, h * 0.4), (w * 0.3, h * 0.78)])
            img.paint(g, bevel(c)(g))
        else:  # chip
            g = rect(w * 0.3, h * 0.3, w * 0.7, h * 0.7, 2)
            img.paint(g, bevel((60, 170, 90))(g))
            for i in range(3):
                for sx in (0.22, 0.72):
                    img.paint(rect(w * sx, h * (0.36 + i * 0.1), w * (sx + 0.06), h * (0.4 + i * 0.1)), GOLD)
    return f


def side_symbol(kind):
    colours = {"a": (240, 90, 70), "b": (80, 200, 110), "c": (90, 150, 250)}
    def f(img, w, h):
        c = colours[kind]
        if kind == "a":
            s = polygon([(w / 2, h * 0.2), (w * 0.8, h * 0.76), (w * 0.2, h * 0.76)])
        elif kind == "b":
            s = circle(w / 2, h / 2, w * 0.28)
        else:
            s = rect(w * 0.24, h * 0.24, w * 0.76, h * 0.76, 3)
        img.paint(s, bevel(c, depth=w * 0.1, gloss=0.6)(s))
    return f


def icon(w, h, tile, symbol, grade_pips=0):
    img = icon_tile(w, h, tile)
    symbol(img, w, h)
    if grade_pips:
        pips(img, w, h, grade_pips)
    return img


def grade_frame(w, h, grade, plus):
    img = Image(w, h)
    c = GRADES[grade]
    f = subtract(rect(0.5, 0.5, w - 0.5, h - 0.5, w * 0.14), rect(w * 0.08, h * 0.08, w * 0.92, h * 0.92, w * 0.1))
    img.paint(f, bevel(c, depth=w * 0.05, gloss=0.6)(f))
    for i in range(plus):
        img.paint(circle(w * (0.2 + i * 0.12), h * 0.1, w * 0.045), (255, 255, 255))
    return img


def medal(w, h, colour, n):
    img = Image(w, h)
    img.paint(polygon([(w * 0.3, h * 0.02), (w * 0.46, h * 0.02), (w * 0.56, h * 0.44), (w * 0.4, h * 0.44)]), (200, 50, 60))
    img.paint(polygon([(w * 0.7, h * 0.02), (w * 0.54, h * 0.02), (w * 0.44, h * 0.44), (w * 0.6, h * 0.44)]), (60, 90, 200))
    c = circle(w / 2, h * 0.62, w * 0.32)
    img.paint(c, bevel(colour, depth=w * 0.1, gloss=0.6)(c))
    for i in range(n):
        s = star(w * (0.5 + (i - (n - 1) / 2) * 0.16), h * 0.62, w * 0.08, w * 0.035)
        img.paint(s, shade(colour, 0.6))
    return img


def ribbon(w, h, colour):
    img = Image(w, h)
    r = polygon([(0, h * 0.15), (w, h * 0.15), (w * 0.94, h * 0.5), (w, h * 0.85), (0, h * 0.85), (w * 0.06, h * 0.5)])
    img.paint(r, lambda x, y, d: (*mix(shade(colour, 1.3), shade(colour, 0.7), y / h), 0.95))
    return img


def planet(w, h, colour):
    img = Image(w, h)
    p = circle(w / 2, h / 2, w * 0.36)
    img.paint(p, bevel(colour, depth=w * 0.3, gloss=0.7)(p))
    img.paint(subtract(ellipse(w / 2, h / 2, w * 0.48, h * 0.12), ellipse(w / 2, h / 2, w * 0.4, h * 0.08)),
              (*shade(colour, 1.4), 0.8))
    return img


def radar(w, h, lock=False):
    img = Image(w, h)
    c = (120, 240, 140) if not lock else (250, 90, 80)
    img.paint(circle(w / 2, h / 2, w * 0.46), (10, 40, 20, 0.8))
    for r in (0.16, 0.3, 0.44):
        img.paint(ring(w / 2, h / 2, w * r, 1.2), (*c, 0.8))
    img.paint(segment(w / 2, h / 2, w * 0.82, h * 0.22, 1.6), c)
    if lock:
        img.paint(union(segment(w / 2, h * 0.02, w / 2, h * 0.98, 1.2), segment(w * 0.02, h / 2, w * 0.98, h / 2, 1.2)), c)
    return img


def skull(w, h):
    img = Image(w, h)
    s = union(circle(w / 2, h * 0.42, w * 0.3), rect(w * 0.34, h * 0.5, w * 0.66, h * 0.82, 3))
    img.paint(s, bevel((230, 230, 220))(s))
    for ex in (0.4, 0.6):
        img.paint(circle(w * ex, h * 0.44, w * 0.07), (30, 30, 30))
    return img


def ruins(w, h):
    img = Image(w, h)
    for i, (x, hh) in enumerate(((0.2, 0.5), (0.42, 0.7), (0.64, 0.4))):
        c = rect(w * x, h * (0.9 - hh), w * (x + 0.16), h * 0.9, 1)
        img.paint(c, bevel((170, 160, 140))(c))
    img.paint(rect(w * 0.1, h * 0.88, w * 0.9, h * 0.95), (120, 110, 100))
    return img


def factory(w, h, colour, level, small=False, glow=False):
    img = Image(w, h)
    if glow:
        img.glow(w / 2, h / 2, w / 2, colour, power=1.5, strength=0.6)
        return img
    base = rect(w * 0.12, h * 0.45, w * 0.88, h * 0.88, 3)
    img.paint(base, bevel(shade(colour, 0.9))(base))
    for i in range(level):
        ch = rect(w * (0.2 + i * 0.22), h * 0.18, w * (0.32 + i * 0.22), h * 0.5, 1)
        img.paint(ch, bevel((150, 150, 160))(ch))
    img.paint(rect(w * 0.42, h * 0.64, w * 0.58, h * 0.88, 1), (40, 40, 50))
    return img


def portrait(w, h, colour):
    img = icon_tile(w, h, colour)
    head = circle(w / 2, h * 0.42, w * 0.22)
    img.paint(head, bevel((240, 200, 170))(head))
    helmet = subtract(circle(w / 2, h * 0.4, w * 0.25), rect(0, h * 0.4, w, h))
    img.paint(helmet, bevel(shade(colour, 1.2))(helmet))
    img.paint(rect(w * 0.34, h * 0.36, w * 0.66, h * 0.46, 2), (60, 140, 200))
    body = rect(w * 0.22, h * 0.7, w * 0.78, h, w * 0.12)
    img.paint(body, bevel(shade(colour, 0.9))(body))
    return img


def logo(w, h, colour, accent):
    img = Image(w, h)
    p = plane(int(h * 0.9), int(h * 0.9), "player1")
    img.blit(p, int(w / 2 - h * 0.45), int(h * 0.05))
    img.paint(subtract(ring(w / 2, h / 2, h * 0.46, h * 0.06), rect(w / 2 - h * 0.2, h * 0.7, w / 2 + h * 0.2, h)), colour)
    for sx in (-1, 1):
        for i in range(3):
            x0 = w / 2 + sx * (h * 0.56 + i * h * 0.14)
            img.paint(rect(min(x0, x0 + sx * h * 0.08), h * (0.38 + i * 0.04), max(x0, x0 + sx * h * 0.08),
                           h * (0.62 - i * 0.04), 2), accent)
    return img
