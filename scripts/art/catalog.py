"""What the generator makes: every image file (path -> drawing), every sprite
sheet (its frames, packed into one texture) and the particle definitions."""
import shapes as S
from draw import Image

ICON = 64  # frame size of the icon sheets
NUMBER_FONT = "fonts/numbers.fnt"  # the bitmap labels' font (scripts/art/fonts.py)


def _planes():
    looks = {"plane_p%d" % i: "player%d" % i for i in range(1, 7)}
    looks.update({"plane_wingman": "wingman", "enemy_scout": "scout", "enemy_fighter": "fighter",
                  "enemy_bomber": "bomber", "boss_titan": "titan", "boss_twin": "twin", "boss_ertu": "ertu"})
    sizes = {"enemy_scout": (60, 52), "enemy_fighter": (64, 60), "enemy_bomber": (64, 60), "boss_titan": (96, 84),
             "boss_twin": (96, 84), "boss_ertu": (96, 84), "plane_wingman": (48, 48)}
    out = {}
    for name, look in looks.items():
        w, h = sizes.get(name, (60, 64))
        out["armature/%s0.png" % name] = (lambda w=w, h=h, look=look: S.plane(w, h, look))
    return out


# Armatures made from the sample plane's bones (same bones, contours and
# movements; only the body's image differs): name -> body image.
PLANE_ARMATURES = ["plane_p%d" % i for i in range(1, 7)] + [
    "plane_wingman", "enemy_scout", "enemy_fighter", "enemy_bomber", "boss_titan", "boss_twin", "boss_ertu"]

# Single-bone effect armatures in the sample plane's frame (for the element
# data that shows an armature as an effect or a beam).
EFFECT_ARMATURES = {
    "fx_muzzle": "armature/fx_muzzle0.png",
    "fx_skill": "armature/fx_skill0.png",
    "fx_finger": "armature/fx_finger0.png",
    "bullet_laser": "armature/bullet_laser0.png",
    "bullet_laser_enemy": "armature/bullet_laser_enemy0.png",
}


def files():
    f = {}
    f.update(_planes())
    f.update({
        "armature/fx_muzzle0.png": lambda: S.soft_dot(24, 24, (255, 220, 120)),
        "armature/fx_skill0.png": lambda: S.ring_flash(96, 96, (120, 220, 255)),
        "armature/fx_finger0.png": lambda: S.finger(48, 64),
        "armature/bullet_laser0.png": lambda: S.laser(16, 64, (90, 200, 255)),
        "armature/bullet_laser_enemy0.png": lambda: S.laser(16, 64, (255, 80, 120)),
        "armature/sample_plane0.png": lambda: S.plane(48, 48, "wingman"),
        "armature/sample_beam0.png": lambda: S.laser(24, 64, (255, 230, 120)),
        "armature/kinds_button0.png": lambda: S.button(96, 32, S.BLUE, "n"),
        "newEffect/korvan_UI_effect_dianjipingmu0.png": lambda: S.ring_flash(48, 48, (140, 220, 255)),
        # Bullets, sparks, explosions, pickups.
        "bullet/vulcan.png": lambda: S.tracer(8, 20, (255, 230, 110)),
        "bullet/enemy_ball.png": lambda: S.enemy_ball(14, 14),
        "bullet/missile.png": lambda: S.missile(12, 24),
        "bullet/short_circuit.png": lambda: S.spark(24, 24),
        "particle/fire.png": lambda: S.soft_dot(32, 32, (255, 150, 50), core=(255, 240, 200)),
        "particle/flame.png": lambda: S.soft_dot(32, 32, (255, 110, 30), core=(255, 230, 120), power=1.2),
        "particle/explode.png": lambda: S.soft_dot(32, 32, (255, 170, 60), core=(255, 255, 220), power=1.0),
        "particle/smoke.png": lambda: S.smoke(32, 32),
        "particle/spark.png": lambda: S.spark(24, 24),
        "fx/hurt_flash.png": lambda: S.ring_flash(64, 64, (255, 80, 80)),
        "fx/aura.png": lambda: S.ring_flash(64, 64, (255, 255, 255)),
        "fx/skill_flash.png": lambda: S.ring_flash(72, 72, (130, 230, 255)),
        "loot/coin.png": lambda: S.coin(20, 20),
        "loot/hp_bottle.png": lambda: S.bottle(24, 24),
        "loot/upgrade.png": lambda: S.badge(24, 24, (80, 170, 250), S.arrow_up),
        "loot/dead_skill.png": lambda: S.badge(24, 24, (200, 80, 220), S.bolt),
        "loot/rage.png": lambda: S.badge(20, 20, (240, 90, 50), S.bolt),
        "loot/gem_red.png": lambda: S.stone(40, 40, (240, 70, 70)),
        "loot/gem_green.png": lambda: S.stone(40, 40, (70, 220, 90)),
        "loot/gem_blue.png": lambda: S.stone(40, 40, (70, 130, 250)),
        "loot/box.png": lambda: S.box(32, 32),
        "bg/battle_bg.png": lambda: S.battle_background(240, 400),
        # The HUD and the frame of every screen.
        "screen_border.png": lambda: S.panel(480, 800, (225, 230, 238), (160, 170, 185), radius=0, bw=24),
        "logo.png": lambda: S.logo(360, 160, (120, 200, 255), (250, 200, 80)),
        "logo2.png": lambda: S.logo(360, 160, (250, 200, 80), (120, 200, 255)),
        "ui/title.png": lambda: S.logo(240, 80, (250, 210, 90), (255, 255, 255)),
        "ui/while_rect.png": lambda: Image(8, 8, (255, 255, 255, 255)),
        "ui/red_dot.png": lambda: S.badge(16, 16, (230, 40, 40), lambda img, w, h: None),
        "ui/kinds_bar.png": lambda: S.bar(160, 16, (80, 210, 120)),
        "ui/kinds_gem.png": lambda: S.stone(16, 16, (120, 220, 255)),
        "ui/waiting_ring.png": lambda: S.ring_flash(48, 48, (200, 230, 255)),
        "ui/stage_preview.png": lambda: S.plane(120, 120, "titan"),
        "ui/bar_fill.png": lambda: S.bar(200, 16, (80, 180, 250)),
        "ui/dialog_frame.png": lambda: S.panel(360, 240, (36, 52, 86), (120, 160, 220), radius=14, bw=5),
        "ui/slot_frame.png": lambda: S.panel(80, 80, (40, 48, 64), (110, 130, 160), radius=8, bw=3),
        "ui/highlight.png": lambda: S.grade_frame(80, 80, 4, 0),
        "ui/list_item.png": lambda: S.panel(440, 100, (44, 60, 92), (90, 120, 170), radius=10, bw=3),
        "ui/check_box.png": lambda: S.panel(40, 40, (30, 36, 48), (150, 170, 200), radius=6, bw=3),
        "ui/check_mark.png": lambda: S.check_mark(40, 40),
        "ui/star.png": lambda: S.stone(24, 24, S.GOLD),
        "ui/arrow.png": lambda: S.badge(24, 24, (80, 170, 250), S.arrow_up),
        "ui/res_gold.png": lambda: S.coin(24, 24),
        "ui/res_diamond.png": lambda: S.stone(24, 24, (120, 220, 255)),
        "ui/res_tili.png": lambda: S.badge(24, 24, (60, 170, 90), S.bolt),
        "ui/lamp_on.png": lambda: S.lamp(16, 16, True),
        "ui/lamp_off.png": lambda: S.lamp(16, 16, False),
        "ui/skill_icon/skill/plane1_a.png": lambda: S.icon(72, 72, (40, 90, 170), S.star_symbol((120, 200, 255))),
        "source/red.png": lambda: S.stone(40, 40, (240, 70, 70)),
        "source/green.png": lambda: S.stone(40, 40, (70, 220, 90)),
        "source/blue.png": lambda: S.stone(40, 40, (70, 130, 250)),
    })
    for state in "npd":
        f["ui/btn_blue_%s.png" % state] = lambda s=state: S.button(120, 48, S.BLUE, s)
        f["ui/btn_yellow_%s.png" % state] = lambda s=state: S.button(120, 48, S.YELLOW, s)
        f["ui/btn_close_%s.png" % state] = lambda s=state: S.round_button(44, 44, S.RED, s, S.cross_symbol)
        f["ui/btn_pause_%s.png" % state] = lambda s=state: S.round_button(48, 48, (70, 90, 130), s, S.pause_symbol)
        f["ui/btn_item_%s.png" % state] = lambda s=state: S.panel(
            440, 100, (44, 60, 92) if s == "n" else (70, 90, 130) if s == "p" else (60, 62, 66),
            (90, 120, 170), radius=10, bw=3)
    return f


# ---------------------------------------------------------------- sheets

PLANE_OF = {i: "player%d" % i for i in range(1, 7)}
SKILL_TILES = [(40, 90, 170), (160, 50, 50), (40, 130, 70), (100, 50, 150), (170, 110, 20), (30, 120, 130)]


def _item_icons():
    t = (60, 80, 110)
    return {
        "item/gold.png": lambda w, h: S.icon(w, h, (140, 110, 30), S.coin_symbol),
        "item/diamond.png": lambda w, h: S.icon(w, h, (40, 90, 150), S.gem_symbol((120, 220, 255))),
        "item/tili.png": lambda w, h: S.icon(w, h, (40, 120, 70), S.bolt),
        "item/exp.png": lambda w, h: S.icon(w, h, (120, 60, 150), S.star_symbol((220, 170, 255))),
        "item/rongyao.png": lambda w, h: S.icon(w, h, (150, 60, 40), S.star_symbol(S.GOLD)),
        "item/refine.png": lambda w, h: S.icon(w, h, t, S.wrench_symbol),
        "item/sweep.png": lambda w, h: S.icon(w, h, (40, 100, 130), S.arrows_symbol),
        "item/speed.png": lambda w, h: S.icon(w, h, (150, 120, 30), S.arrows_symbol),
        "item/iron.png": lambda w, h: S.icon(w, h, t, S.ingot_symbol((170, 176, 186))),
        "item/crystal.png": lambda w, h: S.icon(w, h, (60, 50, 130), S.gem_symbol((200, 140, 255))),
        "item/crystal_shard.png": lambda w, h: S.icon(w, h, (60, 50, 130), S.gem_symbol((160, 120, 220))),
        "item/engine_oil.png": lambda w, h: S.icon(w, h, (50, 70, 60), S.drum_symbol),
        "item/box_boss.png": lambda w, h: S.icon(w, h, (110, 40, 40), lambda img, w, h: img.blit(S.box(w, h), 0, 0)),
        "item/level_orange.png": lambda w, h: S.icon(w, h, (160, 90, 20), S.star_symbol((255, 200, 80), 0.4)),
    }


def sheets():
    """sheet path -> (texture name, frame size, {frame name: draw(w, h)})."""
    out = {}
    items = _item_icons()
    out["ui/item_icon1.plist"] = ("item_icon1.png", ICON, {k: v for k, v in items.items() if k != "item/level_orange.png"})
    frag = {"plane/plane%d_fragment.png" % i: (lambda w, h, i=i: S.icon(w, h, (50, 56, 70), S.plane_symbol(PLANE_OF[i], True)))
            for i in range(1, 7)}
    frag["item/level_orange.png"] = items["item/level_orange.png"]
    out["ui/item_icon2.plist"] = ("item_icon2.png", ICON, frag)
    planes = {}
    for i in range(1, 7):
        planes["plane/plane%d.png" % i] = lambda w, h, i=i: S.icon(w, h, (40, 56, 84), S.plane_symbol(PLANE_OF[i]))
        for k in range(3):
            planes["break/plane%d_%d.png" % (i, k)] = (
                lambda w, h, i=i, k=k: S.icon(w, h, S.shade(S.GRADES[k + 2], 0.5), S.plane_symbol(PLANE_OF[i]), k + 1))
    out["ui/plane_icon.plist"] = ("plane_icon.png", ICON, planes)
    skills = {}
    for i in range(1, 7):
        tile = SKILL_TILES[i - 1]
        skills["skill/plane%d_a.png" % i] = lambda w, h, t=tile: S.icon(w, h, t, S.star_symbol(S.shade(t, 1.8)))
        skills["skill/plane%d_p.png" % i] = lambda w, h, t=tile: S.icon(w, h, S.shade(t, 0.7), S.equip_symbol("armor"))
    out["ui/skill_icon.plist"] = ("skill_icon.png", ICON, skills)
    out["ui/equipment_icon.plist"] = ("equipment_icon.png", ICON, {
        "equip/equip_%s1.png" % k: (lambda w, h, k=k: S.icon(w, h, (50, 70, 100), S.equip_symbol(k)))
        for k in ("radar", "engine", "armor", "gun", "wing", "chip")})
    enemies = {"enemy/%s.png" % k: (lambda w, h, k=k: S.icon(w, h, (90, 40, 40), S.plane_symbol(k)))
               for k in ("bomber", "fighter", "scout", "titan")}
    enemies.update({"enemy/side_%s.png" % k: (lambda w, h, k=k: S.icon(w, h, (50, 56, 70), S.side_symbol(k)))
                    for k in "abc"})
    stones = {"red": (240, 70, 70), "green": (70, 220, 90), "blue": (70, 130, 250)}
    enemies.update({"loot/stone_%s.png" % k: (lambda w, h, c=c: S.stone(w, h, c)) for k, c in stones.items()})
    out["ui/enemy_icon.plist"] = ("enemy_icon.png", ICON, enemies)
    out["ui/boss_icon.plist"] = ("boss_icon.png", ICON, {
        "boss/titan.png": lambda w, h: S.icon(w, h, (110, 30, 60), S.plane_symbol("titan"))})
    grades = {}
    names = ["Bai", "Lu", "Lu1", "Lan", "Lan1", "Lan2", "Zi", "Zi1", "Zi2", "Zi3", "Cheng", "Cheng1", "Cheng2"]
    for n in names:
        base = n.rstrip("0123456789")
        g = {"Bai": 0, "Lu": 1, "Lan": 2, "Zi": 3, "Cheng": 4}[base]
        plus = int(n[len(base):] or 0)
        grades["PinJieKuang_%s.png" % n] = lambda w, h, g=g, p=plus: S.grade_frame(w, h, g, p)
    grades["TongYongKuang.png"] = lambda w, h: S.grade_frame(w, h, 0, 0)
    out["ui/gradeFrame.plist"] = ("gradeFrame.png", ICON, grades)
    task = {"source/%s.png" % k: (lambda w, h, k=k, c=c, s=s: S.icon(w, h, c, s)) for k, c, s in (
        ("stage", (40, 80, 140), S.plane_symbol("player1")), ("store", (140, 100, 30), S.coin_symbol),
        ("charge", (40, 90, 150), S.gem_symbol((120, 220, 255))), ("endless", (100, 40, 130), S.star_symbol((230, 180, 255))),
        ("mine", (90, 80, 60), S.ingot_symbol((200, 200, 210))), ("sign", (40, 120, 80), S.star_symbol((180, 255, 180))),
        ("lottery", (140, 50, 50), lambda img, w, h: img.blit(S.box(w, h), 0, 0)))}
    for i in range(1, 4):
        task["task_icon_%d.png" % i] = lambda w, h, i=i: S.icon(w, h, S.shade(S.GRADES[i + 1], 0.5), S.star_symbol(S.GOLD), i)
    for k, c in stones.items():
        task["source/%s.png" % k] = lambda w, h, c=c: S.stone(w, h, c)
    out["ui/task_icon.plist"] = ("task_icon.png", ICON, task)
    out["ui/activity.plist"] = ("activity.png", ICON, {
        "HuoDong_icon_%d.png" % i: (lambda w, h, i=i: S.icon(w, h, SKILL_TILES[i], S.star_symbol(S.GOLD), i)) for i in range(1, 4)})
    medals = [(250, 200, 60), (200, 206, 216), (210, 130, 70)]
    endless = {"HunLuanXingXi_MingCi_%d.png" % (i + 1): (lambda w, h, c=c, i=i: S.medal(w, h, c, 3 - i))
               for i, c in enumerate(medals)}
    endless.update({"TongYong_PaiXingBangLieBiao_%s.png" % k: (lambda w, h, c=c: S.ribbon(w, h, c)) for k, c in (
        ("ZiSe", (150, 80, 210)), ("LanSe", (70, 130, 230)), ("HongSe", (220, 70, 70)))})
    out["ui/endless.plist"] = ("endless.png", ICON, endless)
    out["ui/explorer.plist"] = ("explorer.png", ICON, {
        "TanSuoZheHao_XingQiuHong_Da.png": lambda w, h: S.planet(w, h, (220, 80, 70)),
        "TanSuoZheHao_XingQiuLan_Da.png": lambda w, h: S.planet(w, h, (70, 130, 230)),
        "TanSuoZheHao_XingQiuLu_Da.png": lambda w, h: S.planet(w, h, (80, 200, 100)),
        "TanSuoZheHao_LeiDa_Xiao.png": lambda w, h: S.radar(w, h),
        "TanSuoZheHao_LeiDa.png": lambda w, h: S.radar(w, h),
        "TanSuoZheHao_SuoDingLeiDa.png": lambda w, h: S.radar(w, h, lock=True),
        "TanSuoZheHao_HaiDaoBiaoZhi.png": lambda w, h: S.skull(w, h),
        "explore/iron.png": lambda w, h: S.icon(w, h, (60, 80, 110), S.ingot_symbol((170, 176, 186))),
        "explore/crystal.png": lambda w, h: S.icon(w, h, (60, 50, 130), S.gem_symbol((200, 140, 255))),
        "explore/gold.png": lambda w, h: S.icon(w, h, (140, 110, 30), S.coin_symbol),
        "ruins.png": lambda w, h: S.ruins(w, h),
    })
    mine = {}
    kinds = {"ZhuBiChang": (200, 170, 60), "NengLiangChang": (80, 180, 220), "LianYouChang": (150, 110, 70)}
    for k, c in kinds.items():
        for lv in range(1, 4):
            mine["GongChang_%s_%d.png" % (k, lv)] = lambda w, h, c=c, lv=lv: S.factory(w, h, c, lv)
            mine["GongChang_%s_%d_Xiao.png" % (k, lv)] = lambda w, h, c=c, lv=lv: S.factory(w, h, c, lv)
            mine["GongChang_%s_%d_WaiFaGuang.png" % (k, lv)] = lambda w, h, c=c: S.factory(w, h, c, 0, glow=True)
        mine["GongChang_WenZi_%s.png" % k] = lambda w, h, c=c: S.ribbon(w, h, c)
    mine["GongChang_KongKuang.png"] = lambda w, h: S.factory(w, h, (110, 110, 120), 0)
    mine["GongChang_KongKuang_Xiao.png"] = lambda w, h: S.factory(w, h, (110, 110, 120), 0)
    mine["GongChang_KongKuang_WaiFaGuang.png"] = lambda w, h: S.factory(w, h, (200, 200, 200), 0, glow=True)
    out["ui/mine.plist"] = ("mine.png", ICON, mine)
    out["ui/signIn.plist"] = ("signIn.png", ICON, {
        "QianDao_WenZi_V%dShuangBei.png" % v: (lambda w, h, v=v: S.medal(w, h, S.GRADES[min(4, v // 4 + 1)], min(3, (v + 2) // 5 + 1)))
        for v in range(2, 17)})
    out["ui/vip.plist"] = ("vip.png", ICON, {
        "vip_ZuanShi%d.png" % i: (lambda w, h, i=i: S.icon(w, h, S.shade(S.GRADES[i], 0.5), S.gem_symbol(S.GRADES[i]), i))
        for i in range(1, 5)})
    out["ui/roleUI.plist"] = ("roleUI.png", ICON, {
        "TouXiang_01.png": lambda w, h: S.portrait(w, h, (60, 110, 190)),
        "TouXiang_02.png": lambda w, h: S.portrait(w, h, (190, 80, 110)),
    })
    out["newUi/stage_select.plist"] = ("stage_select.png", None, {
        "stageseltxtbg.png": (40, 32, lambda w, h: S.ribbon(w, h, (60, 90, 150))),
        "stagesel_star.png": (24, 24, lambda w, h: S.stone(w, h, S.GOLD)),
    })
    return out


# ---------------------------------------------------------------- particles

def _plist_value(v):
    if isinstance(v, bool):
        return "<true/>" if v else "<false/>"
    if isinstance(v, int):
        return "<integer>%d</integer>" % v
    if isinstance(v, float):
        return "<real>%g</real>" % v
    return "<string>%s</string>" % v


def particle(texture, max_particles, duration, life, life_var, speed, speed_var, angle, angle_var, start_size,
             end_size, start, end, gravity=(0, 0), rate=None, additive=True, pos_var=(0, 0), size_var=0.0):
    d = {
        "maxParticles": max_particles, "duration": float(duration), "particleLifespan": float(life),
        "particleLifespanVariance": float(life_var), "emitterType": 0, "positionType": 0,
        "speed": float(speed), "speedVariance": float(speed_var), "angle": float(angle),
        "angleVariance": float(angle_var), "gravityx": float(gravity[0]), "gravityy": float(gravity[1]),
        "sourcePositionVariancex": float(pos_var[0]), "sourcePositionVariancey": float(pos_var[1]),
        "startParticleSize": float(start_size), "startParticleSizeVariance": float(size_var),
        "finishParticleSize": float(end_size),
        "startColorRed": start[0], "startColorGreen": start[1], "startColorBlue": start[2], "startColorAlpha": start[3],
        "finishColorRed": end[0], "finishColorGreen": end[1], "finishColorBlue": end[2], "finishColorAlpha": end[3],
        "blendFuncSource": 770, "blendFuncDestination": 1 if additive else 771,
        "textureFileName": texture,
    }
    if rate is not None:
        d["emissionRate"] = float(rate)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>"]
    for k, v in d.items():
        lines.append("    <key>%s</key>%s" % (k, _plist_value(float(v) if "Color" in k else v)))
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


def particles():
    return {
        # Engine flames and burning: a steady short stream downwards.
        "particle/fire.plist": particle("fire.png", 40, -1, 0.35, 0.1, 90, 20, 270, 12, 16, 3,
                                        (1.0, 0.75, 0.3, 0.9), (1.0, 0.2, 0.05, 0.0)),
        # The flame thrower's stream: wide, fast, upwards.
        "particle/flame.plist": particle("flame.png", 60, -1, 0.5, 0.1, 320, 40, 90, 8, 22, 40,
                                         (1.0, 0.85, 0.4, 1.0), (0.9, 0.15, 0.02, 0.0)),
        # Explosions: a burst of fire outwards for 0.45 s (the system removes itself then).
        "particle/explode.plist": particle("explode.png", 80, 0.45, 0.45, 0.12, 170, 60, 0, 180, 46, 12,
                                           (1.0, 0.9, 0.5, 1.0), (0.8, 0.2, 0.05, 0.0), rate=180),
        # Pickups and skill glows: a slow sparkle around the element.
        "particle/sparkle.plist": particle("spark.png", 24, -1, 0.8, 0.3, 30, 15, 90, 180, 14, 2,
                                           (0.7, 0.95, 1.0, 1.0), (0.3, 0.6, 1.0, 0.0), pos_var=(14, 14)),
        # Sprints and dashes: a trail of fire and smoke.
        "particle/sprint.plist": particle("smoke.png", 50, -1, 0.6, 0.2, 160, 30, 270, 10, 20, 44,
                                          (1.0, 0.8, 0.5, 0.8), (0.4, 0.4, 0.45, 0.0), additive=False),
    }
