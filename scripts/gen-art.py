#!/usr/bin/env python3
"""Generates the content pack's art and sounds under assets/ (deterministic:
the same run gives the same bytes), then checks that every image file and
sheet frame the pack names exists.

    python3 scripts/gen-art.py [--check]

--check writes nothing and only lists what is missing (exit 1 when anything is).
Pictures: scripts/art/shapes.py; what is made: scripts/art/catalog.py;
the bitmap font and the mask shader's second texture: scripts/art/fonts.py;
sounds: scripts/art/sounds.py; the list of named files: scripts/art/names.py.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "art"))

import catalog  # noqa: E402
import fonts  # noqa: E402
import names  # noqa: E402
import sounds  # noqa: E402
from draw import Image  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "assets"))


def write(rel, data):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": "\n"})) as f:
        f.write(data)


def frame_entry(name, x, y, w, h):
    return ("        <key>%s</key>\n        <dict>\n"
            "            <key>x</key><integer>%d</integer>\n            <key>y</key><integer>%d</integer>\n"
            "            <key>width</key><integer>%d</integer>\n            <key>height</key><integer>%d</integer>\n"
            "        </dict>\n") % (name, x, y, w, h)


def write_sheet(plist, texture, size, frames):
    """Packs the frames in rows (their order) into one texture beside the sheet."""
    items = []
    for name, entry in frames.items():
        if size is None:
            w, h, draw = entry
        else:
            w, h, draw = size, size, entry
        items.append((name, w, h, draw))
    columns = max(1, int(math.ceil(math.sqrt(len(items)))))
    width = sum(sorted((w for _, w, _, _ in items), reverse=True)[:columns])
    placed, x, y, row_h = [], 0, 0, 0
    for name, w, h, draw in items:
        if x + w > width:
            x, y, row_h = 0, y + row_h, 0
        placed.append((name, x, y, w, h, draw))
        x += w
        row_h = max(row_h, h)
    height = y + row_h
    atlas = Image(width, height)
    for name, fx, fy, w, h, draw in placed:
        atlas.blit(draw(w, h), fx, fy)
    text = ['<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n    <key>frames</key>\n    <dict>\n']
    text += [frame_entry(name, fx, fy, w, h) for name, fx, fy, w, h, _ in placed]
    text.append("    </dict>\n    <key>metadata</key>\n    <dict>\n        <key>textureFileName</key><string>%s</string>\n"
                "    </dict>\n</dict>\n</plist>\n" % texture)
    write(plist, "".join(text))
    write(os.path.join(os.path.dirname(plist), texture), atlas.png())


def armature_text(name, bones, movements):
    """An armature file: `bones` a list of (bone, parent, z, displays JSON text)."""
    b = ",\n".join('        { "name": "%s", "parent": "%s", "z": %d,\n          "displays": [\n%s\n          ] }'
                   % (bn, parent, z, displays) for bn, parent, z, displays in bones)
    return ('{\n  "armatures": [\n    {\n      "name": "%s",\n      "bones": [\n%s\n      ]\n    }\n  ],\n'
            '  "animations": [\n    {\n      "name": "%s",\n      "movements": [\n%s\n      ]\n    }\n  ],\n'
            '  "textures": [ "armature/%s0.png" ]\n}\n') % (name, b, name, movements, name)


PLANE_MOVEMENTS = ('        { "name": "normal", "frames": 30, "loop": true,\n'
                   '          "bones": [ { "name": "body", "display": 0 }, { "name": "flame", "display": 0 } ] },\n'
                   '        { "name": "move_left", "frames": 10, "loop": false },\n'
                   '        { "name": "move_right", "frames": 10, "loop": false },\n'
                   '        { "name": "dead", "frames": 24, "loop": false }')


def write_armatures():
    # The planes keep the sample plane's bones, contour and movements.
    for name in catalog.PLANE_ARMATURES:
        body = ('            { "name": "armature/%s0.png", "displayType": 0,\n'
                '              "contours": [ [[-8, -8], [8, -8], [8, 8], [-8, 8]] ] }') % name
        flame = '            { "name": "fire", "displayType": 2, "plist": "particle/fire.plist" }'
        write("armature/%s.ExportJson" % name,
              armature_text(name, [("body", "", 0, body), ("flame", "body", -1, flame)], PLANE_MOVEMENTS))
    for name, image in catalog.EFFECT_ARMATURES.items():
        body = '            { "name": "%s", "displayType": 0 }' % image
        write("armature/%s.ExportJson" % name, armature_text(
            name, [("body", "", 0, body)],
            '        { "name": "normal", "frames": 30, "loop": true,\n'
            '          "bones": [ { "name": "body", "display": 0 } ] }'))


def generate():
    for rel, draw in sorted(catalog.files().items()):
        write(rel, draw().png())
    for plist, (texture, size, frames) in sorted(catalog.sheets().items()):
        write_sheet(plist, texture, size, frames)
    for rel, text in sorted(catalog.particles().items()):
        write(rel, text)
    write_armatures()
    fnt, page = fonts.bitmap_font("numbers.png")
    write(catalog.NUMBER_FONT, fnt)
    write(os.path.join(os.path.dirname(catalog.NUMBER_FONT), "numbers.png"), page.png())
    write("shaders/mask_sp0_mask.png", fonts.round_mask(64, 64).png())
    for rel, data in sorted(sounds.files().items()):
        write(rel, data)


def check():
    n = names.Names(ASSETS)
    missing = n.missing()
    for kind, name in missing:
        users = sorted((n.files if kind == "file" else n.frames)[name]["users"])
        print("missing %s %s (%s)" % (kind, name, ", ".join(users[:3])))
    return not missing


if __name__ == "__main__":
    if "--check" not in sys.argv:
        generate()
    sys.exit(0 if check() else 1)
