"""Every image file, sheet frame and sound the content pack names, with its
users and the sizes they draw it at.

    python3 scripts/art/names.py [ASSETS_DIR]

prints one line per name: kind (file, frame, sound), the name, whether it
exists, the largest drawn size and the users (file: widget or element).
The generator uses the same lists to check that it leaves nothing unnamed.
"""
import glob
import json
import os
import re
import sys

IMAGE_RE = re.compile(r"\.(png|jpg)$")


class Names:
    def __init__(self, root):
        self.root = root
        self.files = {}   # image file -> {"users": set, "size": (w, h) or None}
        self.frames = {}  # frame name -> same
        self.sounds = {}  # sound name -> users
        self.sheet_frames = {}  # frame name -> sheet
        self._read_sheets()
        self._read_layouts()
        self._read_armatures()
        self._read_element_data()
        self._read_tables()
        self._read_particles()
        self._read_fonts()
        self._read_shaders()

    # Where a name is recorded.
    def _note(self, table, name, user, size=None):
        e = table.setdefault(name, {"users": set(), "size": None})
        e["users"].add(user)
        if size and size[0] and size[1]:
            old = e["size"] or (0, 0)
            e["size"] = (max(old[0], size[0]), max(old[1], size[1]))

    def image(self, name, user, size=None, frame_ok=True):
        """A name that may be a sheet frame or an image file."""
        if frame_ok and name in self.sheet_frames:
            self._note(self.frames, name, user, size)
        else:
            self._note(self.files, name, user, size)

    def _json(self, path):
        with open(path, encoding="utf-8") as f:
            return json.load(f)

    def _rel(self, path):
        return os.path.relpath(path, self.root)

    def _read_sheets(self):
        for path in sorted(glob.glob(os.path.join(self.root, "**", "*.plist"), recursive=True)):
            text = open(path, encoding="utf-8").read()
            if "<key>frames</key>" not in text:
                continue
            rel = self._rel(path)
            for name in re.findall(r"<key>([^<]+\.png)</key>\s*<dict>", text):
                self.sheet_frames[name] = rel
            tex = re.search(r"<key>textureFileName</key>\s*<string>([^<]+)</string>", text)
            tex_name = tex.group(1) if tex else os.path.basename(rel)[:-6] + ".png"
            self._note(self.files, os.path.join(os.path.dirname(rel), tex_name), rel)

    def _read_layouts(self):
        for path in sorted(glob.glob(os.path.join(self.root, "ui", "*.ExportJson"))):
            data = self._json(path)
            if "widgetTree" not in data:
                continue
            rel = self._rel(path)

            def walk(w):
                size = (w.get("width", 0) * w.get("scaleX", 1), w.get("height", 0) * w.get("scaleY", 1))
                user = "%s:%s" % (rel, w.get("name", ""))
                plist = w.get("resType") == 1
                for key in ("normal", "pressed", "disabled", "image", "texture", "background", "cross",
                            "backgroundImage", "charMapFile", "fntFile"):
                    v = w.get(key)
                    if isinstance(v, str) and v:
                        self.image(v, user, size, frame_ok=plist or v in self.sheet_frames)
                for child in w.get("children", []):
                    walk(child)
            walk(data["widgetTree"])

    def _read_armatures(self):
        for path in sorted(glob.glob(os.path.join(self.root, "**", "*.ExportJson"), recursive=True)):
            data = self._json(path)
            if "armatures" not in data:
                continue
            rel = self._rel(path)
            for arm in data["armatures"]:
                for bone in arm.get("bones", []):
                    for d in bone.get("displays", []):
                        if d.get("displayType", 0) == 0:
                            self.image(d["name"], "%s:%s" % (rel, bone["name"]))

    def _element_walk(self, obj, rel):
        if isinstance(obj, dict):
            am = obj.get("am_file")
            user = "%s:%s" % (rel, obj.get("c_name", obj.get("i_name", "")))
            if isinstance(am, str) and IMAGE_RE.search(am):
                size = None
                self.image(am, user, size, frame_ok=False)
            for key in ("scripts", "init_scripts"):
                for s in obj.get(key, []) if isinstance(obj.get(key), list) else []:
                    if isinstance(s, str):
                        m = re.match(r"\s*(playSndEffect|playMusic)\((.*)\)\s*$", s)
                        if m:
                            self.sounds.setdefault(m.group(2).strip(), set()).add("%s (%s)" % (user, m.group(1)))
            for v in obj.values():
                self._element_walk(v, rel)
        elif isinstance(obj, list):
            for v in obj:
                self._element_walk(v, rel)

    def _read_element_data(self):
        for path in sorted(glob.glob(os.path.join(self.root, "newData", "*.json"))):
            self._element_walk(self._json(path), self._rel(path))

    def _read_tables(self):
        for path in sorted(glob.glob(os.path.join(self.root, "data", "*.json"))):
            rel = self._rel(path)
            for m in re.finditer(r'"([^"]*)"\s*:\s*"([^"]+\.png)"', open(path, encoding="utf-8").read()):
                self.image(m.group(2), "%s:%s" % (rel, m.group(1)))

    def _read_particles(self):
        for path in sorted(glob.glob(os.path.join(self.root, "**", "*.plist"), recursive=True)):
            text = open(path, encoding="utf-8").read()
            if "<key>maxParticles</key>" not in text:
                continue
            rel = self._rel(path)
            tex = re.search(r"<key>textureFileName</key>\s*<string>([^<]+)</string>", text)
            if tex:
                self._note(self.files, os.path.join(os.path.dirname(rel), tex.group(1)), rel)

    def _read_fonts(self):
        for path in sorted(glob.glob(os.path.join(self.root, "**", "*.fnt"), recursive=True)):
            rel = self._rel(path)
            for page in re.findall(r'^page .*file="([^"]+)"', open(path, encoding="utf-8").read(), re.M):
                self._note(self.files, os.path.join(os.path.dirname(rel), page), rel)

    def _read_shaders(self):
        # Samplers after the first read "shaders/<key>_<uniform without u_>.png" (the key: the file's stem).
        for path in sorted(glob.glob(os.path.join(self.root, "shaders", "*.fsh"))):
            rel = self._rel(path)
            key = os.path.basename(path)[:-4]
            samplers = re.findall(r"uniform\s+sampler2D\s+(\w+)", open(path, encoding="utf-8").read())
            for name in samplers[1:]:
                stem = name[2:] if name.startswith("u_") else name
                self._note(self.files, "shaders/%s_%s.png" % (key, stem), rel)

    def missing(self):
        out = [("file", n) for n in sorted(self.files) if not os.path.exists(os.path.join(self.root, n))]
        out += [("frame", n) for n in sorted(self.frames) if n not in self.sheet_frames]
        return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    n = Names(os.path.normpath(root))
    for kind, table in (("file", n.files), ("frame", n.frames)):
        for name in sorted(table):
            e = table[name]
            exists = os.path.exists(os.path.join(n.root, name)) if kind == "file" else name in n.sheet_frames
            size = "%gx%g" % e["size"] if e["size"] else "-"
            users = sorted(e["users"])
            print("%s\t%s\t%s\t%s\t%s%s" % (kind, name, "ok" if exists else "MISSING", size, ", ".join(users[:4]),
                                             " (+%d)" % (len(users) - 4) if len(users) > 4 else ""))
    for name in sorted(n.sounds):
        print("sound\t%s\t-\t-\t%s" % (name, ", ".join(sorted(n.sounds[name]))))


if __name__ == "__main__":
    main()
