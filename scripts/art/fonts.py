"""The pack's bitmap font (".fnt" in the BMFont text format, one page) and the
second texture of the masking shader."""
import math

from draw import Image, clamp

# 5 x 7 cells of the characters the bitmap labels show (numbers, VIP grades).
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
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    "/": ["00001", "00010", "00010", "00100", "01000", "01000", "10000"],
    ":": ["00000", "01100", "01100", "00000", "01100", "01100", "00000"],
    "%": ["11001", "11010", "00010", "00100", "01000", "01011", "10011"],
    "x": ["00000", "00000", "10001", "01010", "00100", "01010", "10001"],
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
}
CELL = 3      # pixels per cell
PAD = 1       # outline width
GAP = 2       # pixels between glyphs on the page
TOP = (255, 246, 190)
BOTTOM = (244, 150, 30)
OUTLINE = (70, 36, 10)


def _glyph(rows):
    w, h = len(rows[0]) * CELL + 2 * PAD, len(rows) * CELL + 2 * PAD
    img = Image(w, h)

    def on(x, y):
        cx, cy = (x - PAD) // CELL, (y - PAD) // CELL
        return 0 <= cx < len(rows[0]) and 0 <= cy < len(rows) and x >= PAD and y >= PAD and rows[cy][cx] == "1"

    for y in range(h):
        for x in range(w):
            if on(x, y):
                t = clamp((y - PAD) / max(1.0, h - 2 * PAD - 1))
                c = tuple(TOP[i] + (BOTTOM[i] - TOP[i]) * t for i in range(3))
                img.over(x, y, c[0], c[1], c[2], 1.0)
            elif any(on(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                img.over(x, y, OUTLINE[0], OUTLINE[1], OUTLINE[2], 1.0)
    return img


def bitmap_font(page_name):
    """(fnt text, page image) of the number font."""
    glyphs = [(ch, _glyph(rows)) for ch, rows in GLYPHS.items()]
    gw, gh = glyphs[0][1].w, glyphs[0][1].h
    columns = 8
    rows_n = int(math.ceil(len(glyphs) / columns))
    page = Image(columns * (gw + GAP), rows_n * (gh + GAP))
    line_height = gh + 2
    lines = ['info face="vireth_numbers" size=%d bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=0 aa=1 '
             'padding=0,0,0,0 spacing=%d,%d' % (gh, GAP, GAP),
             "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (line_height, gh, page.w, page.h),
             'page id=0 file="%s"' % page_name,
             "chars count=%d" % (len(glyphs) + 1),
             # The space: an advance only.
             "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15" % (gw // 2)]
    for i, (ch, img) in enumerate(glyphs):
        x, y = (i % columns) * (gw + GAP), (i // columns) * (gh + GAP)
        page.blit(img, x, y)
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=1 xadvance=%d page=0 chnl=15"
                     % (ord(ch), x, y, gw, gh, gw - 1))
    return "\n".join(lines) + "\n", page


def round_mask(w, h):
    """Opaque inside a circle filling the image, clear outside, one soft pixel between."""
    img = Image(w, h)
    r = min(w, h) / 2.0
    for y in range(h):
        for x in range(w):
            d = math.hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) - (r - 1)
            a = clamp(0.5 - d)
            if a > 0:
                img.over(x, y, 255, 255, 255, a)
    return img
