"""Small raster toolkit of the art generator: RGBA images, shapes as signed
distance functions (negative inside, in pixels), shaded fills and a PNG
writer on zlib. Pure Python and deterministic: the same calls give the same
bytes."""
import math
import struct
import zlib


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def shade(c, f):
    """Colour c (r, g, b) made lighter (f > 1) or darker (f < 1)."""
    if f >= 1:
        return tuple(min(255.0, v + (255 - v) * (f - 1)) for v in c)
    return tuple(v * f for v in c)


class Image:
    """Straight (not premultiplied) RGBA floats, row 0 at the top."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def over(self, x, y, r, g, b, a):
        """Composites one pixel of colour (r, g, b) at coverage a over the image."""
        if a <= 0 or x < 0 or y < 0 or x >= self.w or y >= self.h:
            return
        p = self.px[y * self.w + x]
        da = p[3] / 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        p[0] = (r * a + p[0] * da * (1 - a)) / oa
        p[1] = (g * a + p[1] * da * (1 - a)) / oa
        p[2] = (b * a + p[2] * da * (1 - a)) / oa
        p[3] = oa * 255.0

    def add(self, x, y, r, g, b, a):
        """Adds light (glows): colour and alpha grow, capped."""
        if a <= 0 or x < 0 or y < 0 or x >= self.w or y >= self.h:
            return
        p = self.px[y * self.w + x]
        p[0] = min(255.0, p[0] * (p[3] / 255.0) + r * a) if p[3] > 0 else r
        p[1] = min(255.0, p[1] * (p[3] / 255.0) + g * a) if p[3] > 0 else g
        p[2] = min(255.0, p[2] * (p[3] / 255.0) + b * a) if p[3] > 0 else b
        p[3] = min(255.0, p[3] + a * 255.0)

    def paint(self, sdf, colour, box=None, soft=1.0):
        """Fills the shape `sdf`; colour is (r, g, b) or a function (x, y, d) -> (r, g, b, a)."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                d = sdf(x + 0.5, y + 0.5)
                cov = clamp(0.5 - d / soft)
                if cov <= 0:
                    continue
                if callable(colour):
                    r, g, b, a = colour(x + 0.5, y + 0.5, d)
                else:
                    r, g, b = colour[:3]
                    a = colour[3] if len(colour) > 3 else 1.0
                self.over(x, y, r, g, b, a * cov)

    def glow(self, cx, cy, radius, colour, power=2.0, strength=1.0):
        """A soft round light: alpha falls from the centre to the radius."""
        for y in range(max(0, int(cy - radius)), min(self.h, int(cy + radius) + 1)):
            for x in range(max(0, int(cx - radius)), min(self.w, int(cx + radius) + 1)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / radius
                if d >= 1:
                    continue
                self.add(x, y, colour[0], colour[1], colour[2], strength * (1 - d) ** power)

    def blit(self, src, ox, oy):
        for y in range(src.h):
            for x in range(src.w):
                p = src.px[y * src.w + x]
                if p[3] > 0:
                    self.over(ox + x, oy + y, p[0], p[1], p[2], p[3] / 255.0)

    def png(self):
        rows = bytearray()
        for y in range(self.h):
            rows.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                a = int(round(clamp(p[3] / 255.0) * 255))
                if a == 0:
                    rows += b"\0\0\0\0"
                else:
                    rows += bytes((int(round(clamp(p[0], 0, 255))), int(round(clamp(p[1], 0, 255))),
                                   int(round(clamp(p[2], 0, 255))), a))
        return png_bytes(self.w, self.h, bytes(rows))


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(w, h, filtered_rows):
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", ihdr) + _chunk(b"IDAT", zlib.compress(filtered_rows, 9)) +
            _chunk(b"IEND", b""))


# Signed distance functions (pixels; negative inside).

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    def f(x, y):
        k = math.hypot((x - cx) / rx, (y - cy) / ry)
        return (k - 1) * min(rx, ry)
    return f


def rect(x0, y0, x1, y1, radius=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def f(x, y):
        dx, dy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(dx, 0), max(dy, 0)) + min(max(dx, dy), 0) - radius
    return f


def polygon(pts):
    n = len(pts)

    def f(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            ll = ex * ex + ey * ey
            t = clamp((wx * ex + wy * ey) / ll) if ll > 0 else 0
            d = min(d, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (ey if ey else 1e-9):
                inside = not inside
        return -d if inside else d
    return f


def mirrored(half, cx):
    """A polygon from its right half (points with x >= cx), mirrored about x = cx."""
    left = [(2 * cx - x, y) for x, y in reversed(half)]
    return polygon(half + left)


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def segment(ax, ay, bx, by, width):
    def f(x, y):
        ex, ey = bx - ax, by - ay
        ll = ex * ex + ey * ey
        t = clamp(((x - ax) * ex + (y - ay) * ey) / ll) if ll else 0
        return math.hypot(x - ax - ex * t, y - ay - ey * t) - width / 2
    return f


def star(cx, cy, r_out, r_in, points=5, rot=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def bevel(base, depth=6.0, light=(-0.6, -0.8), gloss=0.35):
    """Shading of a raised shape: lighter toward the light near the edge, darker away, a soft inner ridge."""
    lx, ly = light

    def colour_for(sdf):
        def c(x, y, d):
            e = 0.8
            gx = sdf(x + e, y) - sdf(x - e, y)
            gy = sdf(x, y + e) - sdf(x, y - e)
            n = math.hypot(gx, gy) or 1.0
            facing = -(gx * lx + gy * ly) / n  # 1 where the edge faces the light
            inner = clamp(-d / depth)
            f = 1.0 + (1 - inner) * facing * gloss - (1 - inner) * 0.15
            f += inner * 0.12
            r, g, b = shade(base, f)
            return r, g, b, 1.0
        return c
    return colour_for
