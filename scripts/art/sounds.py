"""The pack's sounds: short effects and a music loop per scene kind, as
8-bit mono WAV files (SDL2 reads them), and the banks that name them.

The game plays sounds as events ("event:/sfx/explode_small" for a script's
"sound/explode_small.mp3": the directory and extension are dropped), so the
files live beside the banks' event paths, under "sound/", and each event
names its sample in the bank ("sample", "gain", "loop" statements)."""
import math
import random
import struct

RATE = 16000


def wav(samples, rate=RATE):
    """8-bit unsigned PCM, mono."""
    data = bytes(max(0, min(255, int(round(128 + s * 127)))) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    if len(data) % 2:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body


def env(t, attack, length):
    if t < attack:
        return t / attack
    return max(0.0, 1 - (t - attack) / max(1e-6, length - attack)) ** 2


def tone(freqs, length, kind="square", attack=0.005, slide=0.0, vol=0.5):
    n = int(length * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        k = min(len(freqs) - 1, int(t / length * len(freqs)))
        f = freqs[k] * (1 + slide * t / length)
        phase += f / RATE
        p = phase % 1.0
        if kind == "square":
            v = 1.0 if p < 0.5 else -1.0
        elif kind == "tri":
            v = 4 * abs(p - 0.5) - 1
        else:
            v = math.sin(2 * math.pi * p)
        out.append(v * env(t, attack, length) * vol)
    return out


def noise(length, seed, vol=0.8, lowpass=0.5, attack=0.002):
    rng = random.Random(seed)
    n = int(length * RATE)
    out, last = [], 0.0
    for i in range(n):
        t = i / RATE
        last += (rng.uniform(-1, 1) - last) * lowpass * (1 - 0.7 * t / length)
        out.append(last * env(t, attack, length) * vol)
    return out


def mixed(*tracks):
    n = max(len(t) for t in tracks)
    return [max(-1.0, min(1.0, sum(t[i] for t in tracks if i < len(t)))) for i in range(n)]


def effects():
    return {
        "button": tone([880], 0.06, "square", vol=0.3),
        "touch": tone([1320], 0.04, "tri", vol=0.4),
        "switch": tone([660, 990], 0.08, "square", vol=0.3),
        "explode": noise(0.5, 1, lowpass=0.25),
        "explode_small": noise(0.35, 2, lowpass=0.35),
        "explode_big": mixed(noise(0.9, 3, lowpass=0.15), tone([70], 0.9, "sine", slide=-0.5, vol=0.5)),
        "skill": mixed(tone([300], 0.5, "sine", slide=2.5, vol=0.4), noise(0.5, 4, vol=0.2, lowpass=0.6)),
        "get_item": tone([988, 1319], 0.16, "square", vol=0.3),
        "reward": tone([523, 659, 784, 1047], 0.45, "tri", vol=0.5),
        "playerlevelup": tone([523, 659, 784, 1047, 1319], 0.7, "square", vol=0.3),
        "starup": tone([784, 988, 1175], 0.35, "tri", vol=0.5),
        "upgrade": tone([440, 554, 659, 880], 0.4, "square", vol=0.3),
        "upgrade_gongchang": tone([330, 440, 554], 0.4, "square", vol=0.3),
        "go": tone([440, 880], 0.3, "square", vol=0.35),
        "setout": mixed(tone([220], 0.6, "sine", slide=1.5, vol=0.4), noise(0.6, 5, vol=0.25, lowpass=0.3)),
        "collecting": tone([1047, 1319], 0.12, "tri", vol=0.5),
        "collectingcoin": tone([1568, 2093], 0.12, "square", vol=0.25),
        "collectingenergy": tone([880, 1175], 0.15, "tri", vol=0.5),
        "collectinggoil": tone([587, 784], 0.15, "tri", vol=0.5),
        "producingcoin": tone([523], 0.1, "tri", vol=0.4),
        "producingenergy": tone([659], 0.1, "tri", vol=0.4),
        "producingoil": tone([392], 0.1, "tri", vol=0.4),
        "businessman": tone([392, 523, 392], 0.3, "tri", vol=0.5),
        "magiccube": tone([1047, 784, 1319, 1568], 0.4, "sine", vol=0.5),
        "plannet": tone([200], 0.6, "sine", slide=0.8, vol=0.5),
        "radar": tone([1760], 0.25, "sine", vol=0.4),
        "shot": mixed(tone([1200], 0.06, "square", slide=-0.6, vol=0.2), noise(0.06, 6, vol=0.3)),
        "hit": noise(0.08, 7, vol=0.5, lowpass=0.6),
    }


# Music: a bass line, chords and a drum pattern, looped (the last bar leads to the first).
def music(root, scale_steps, tempo, bars, seed, drums=True, length_bars=None):
    rng = random.Random(seed)
    beat = 60.0 / tempo
    bar = beat * 4
    total = bar * bars
    n = int(total * RATE)
    out = [0.0] * n
    def note(freq, start, length, vol, kind):
        for i, v in enumerate(tone([freq], length, kind, attack=0.01, vol=vol)):
            j = int(start * RATE) + i
            if j < n:
                out[j] += v
    prog = [0, 5, 3, 4][:bars] if bars <= 4 else [0, 5, 3, 4] * (bars // 4)
    for b, degree in enumerate(prog):
        base = root * 2 ** (scale_steps[degree % len(scale_steps)] / 12.0)
        for k in range(4):
            note(base / 2, b * bar + k * beat, beat * 0.9, 0.22, "tri")
        for k in range(8):
            step = scale_steps[(degree + rng.choice((0, 2, 4))) % len(scale_steps)]
            note(root * 2 * 2 ** (step / 12.0), b * bar + k * beat / 2, beat / 2 * 0.8, 0.08, "square")
        if drums:
            for k in range(4):
                kick = tone([90], 0.12, "sine", slide=-0.6, vol=0.35)
                for i, v in enumerate(kick):
                    j = int((b * bar + k * beat) * RATE) + i
                    if j < n:
                        out[j] += v
                if k % 2 == 1:
                    for i, v in enumerate(noise(0.08, seed * 100 + b * 4 + k, vol=0.2, lowpass=0.7)):
                        j = int((b * bar + k * beat) * RATE) + i
                        if j < n:
                            out[j] += v
    return [max(-1.0, min(1.0, v)) for v in out]


MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]


def tracks():
    return {
        "BGM_menu": music(262, MAJOR, 100, 4, 11, drums=False),
        "BGM_battle": music(220, MINOR, 132, 4, 12),
        "BGM_boss": music(196, MINOR, 150, 4, 13),
        "BGM_game_01": music(233, MINOR, 128, 4, 14),
        "BGM_game_02": music(247, MINOR, 140, 4, 15),
        "mining": music(330, MAJOR, 110, 2, 16, drums=False),
    }


# The banks: event path, sample, gain, loop.
def bank_events():
    ev = []
    for name in ("BGM_menu", "BGM_battle", "BGM_boss", "BGM_game_01", "BGM_game_02"):
        ev.append(("event:/BMG/" + name, "sound/%s.wav" % name, 0.6, True, ["boss 0 1"] if name == "BGM_battle" else []))
    ev.append(("event:/sfx/mining", "sound/mining.wav", 0.5, True, []))
    for name in sorted(effects()):
        ev.append(("event:/sfx/" + name, "sound/%s.wav" % name, 0.8, False, []))
    return ev


def bank_text():
    lines = ["vireth-bank 1", "# Music and effects of the game: each event names its sample, its gain and whether it loops."]
    for path, sample, gain, loop, params in bank_events():
        lines.append("event " + path)
        for p in params:
            lines.append("param " + p)
        lines.append("sample " + sample)
        lines.append("gain %g" % gain)
        if loop:
            lines.append("loop")
    return "\n".join(lines) + "\n"


def files():
    out = {"sound/%s.wav" % k: wav(v) for k, v in effects().items()}
    out.update({"sound/%s.wav" % k: wav(v) for k, v in tracks().items()})
    out["media/Master Bank.bank"] = bank_text()
    return out
