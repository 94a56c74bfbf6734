#!/usr/bin/env python3
"""Writes the rules tables of this folder that belong to places: traps (traps), afflictions
(poison, disease), placeables, doors (doortypes, genericdoors), load screens and their hints
(loadscreens, loadhints), the visual of each damage kind on a hit (damagehitvisual) and the
persistent areas (vfx_persistent); fills the rows of visualeffects that those name; and prints
their texts (54600 to 54999) for dialog.txt. Numbers and names are our own, made for the demo
and for a module maker.

Run from this folder: python3 placesrules.py > /tmp/placestexts.txt
"""

import re

from itemrules import TextBlock, cell, write  # the same 2DA layout as the item tables

TEXTS = {}
# The places' texts, new numbers in order from 54600.
text = TextBlock(TEXTS, 54600, 55000)


# ---- Visual effects the tables below name (rows of visualeffects that were empty) ----
# Each is a box of the demo's chunks at the impact node, with a tone of the demo's sounds.
VISUALS = {
    # The glow a monk's ki strike leaves on the striking hand while it lasts.
    0: ("KiStrike", "F", None, "vfx_holy", None, None, "sfx_holy", None),
    # row: label, type, impact model, head model, low quality model, low violence row, sound, shake
    20: ("SpikeHit", "F", "vfx_spikes", None, "vfx_spikes_lo", None, "sfx_spike", None),
    21: ("FlameBurst", "F", "vfx_flame", None, "vfx_flame_lo", None, "sfx_flame", 0.4),
    22: ("BloodSpray", "F", "vfx_blood", None, "vfx_blood_lo", 23, "sfx_spike", None),
    23: ("GreySpray", "F", "vfx_dust", None, None, None, None, None),
    24: ("FrostHit", "F", "vfx_frost", None, None, None, "sfx_frost", None),
    25: ("SparkHit", "F", "vfx_spark", None, None, None, "sfx_spark", None),
    26: ("AcidHit", "F", "vfx_acid", None, None, None, "sfx_acid", None),
    27: ("HolyHit", "F", None, "vfx_holy", None, None, "sfx_holy", None),
    28: ("ShadowHit", "F", None, "vfx_shadow", None, None, "sfx_shadow", None),
    29: ("ThunderHit", "F", "vfx_spark", None, None, None, "sfx_thunder", 0.6),
    30: ("SporeMist", "D", "vfx_poison", None, None, None, "sfx_sickly", None),
    51: ("DiseaseTaken", "F", None, "vfx_sickly", None, None, "sfx_sickly", None),
    84: ("PoisonTaken", "F", None, "vfx_poison", None, None, "sfx_poison", None),
}


def write_visualeffects():
    with open("visualeffects.2da", newline="\n") as source:
        lines = source.read().split("\n")
    columns = lines[2].split()
    rows = []
    for line in lines[3:]:
        words = re.findall(r'"[^"]*"|\S+', line)
        if words:
            rows.append(words[1:] + ["****"] * (len(columns) + 1 - len(words)))
    # The persistent areas' middle effects keep to the ground they lie on.
    for wanted in ("Radius", "OrientWithGround"):
        if wanted not in columns:
            columns.append(wanted)
            for row in rows:
                row.append("****")
    at = {c: i for i, c in enumerate(columns)}
    for number, (label, kind, impact, head, low, violence, sound, shake) in VISUALS.items():
        row = rows[number]
        row[at["Label"]] = label
        row[at["Type_FD"]] = kind
        row[at["OrientWithObject"]] = "1" if head is None else "0"
        row[at["Imp_Impact_Node"]] = cell(impact)
        row[at["Imp_HeadCon_Node"]] = cell(head)
        row[at["Imp_Root_H_Node"]] = cell(impact if number in (21, 29) else None)
        row[at["LowQuality"]] = cell(low)
        row[at["LowViolence"]] = cell(violence)
        row[at["SoundImpact"]] = cell(sound)
        row[at["ShakeType"]] = "1" if shake else "****"
        row[at["ShakeDelay"]] = "0.0" if shake else "****"
        row[at["ShakeDuration"]] = cell(shake)
        row[at["OrientWithGround"]] = "1" if kind == "D" else "0"
        row[at["Radius"]] = "3.0" if number == 30 else "****"
    # The glow of the persistent area (row 1) lies on the ground too.
    rows[1][at["OrientWithGround"]] = "1"
    rows[1][at["Radius"]] = "5.0"
    write("visualeffects", ["Label"] + columns[1:], [[r[0]] + r[1:] for r in rows])


# ---- Traps: the kinds a trap kit makes (iprp_traps: kind x strength) and a placed trap's row ----
def write_traps():
    # kind, strength, set, detect, disarm
    kinds = [("Spike", "Minor", 13, 14, 12), ("Spike", "Average", 17, 18, 16), ("Spike", "Strong", 22, 23, 21),
             ("Flame", "Minor", 15, 16, 14), ("Flame", "Average", 19, 21, 18), ("Flame", "Strong", 24, 26, 23)]
    rows = []
    for kind, strength, set_dc, detect, disarm in kinds:
        rows.append([kind + strength, text("%s %s Trap" % (strength, kind)), "qd_trap_" + kind.lower(), set_dc, detect,
                     disarm, "qd_kit_%s%d" % (kind.lower(), len([r for r in rows if r[0].startswith(kind)]) + 1),
                     "iit_trap_" + kind.lower()])
    write("traps", ["Label", "TrapName", "TrapScript", "SetDC", "DetectDCMod", "DisarmDCMod", "ResRef", "IconResRef"], rows)
    return rows


# ---- Afflictions ----
def write_afflictions():
    # Ability damage at once (1) and a minute later (2); a script may add hit point damage.
    poisons = [("ThornSap", "Thorn Sap", 11, 1, 2, "DEX", None, 1, 4, "DEX", None),
               ("Sleeproot", "Sleeproot", 15, 1, 2, "WIS", None, 2, 2, "WIS", None),
               ("Gloomcap", "Gloomcap Paste", 13, 1, 2, "STR", "qd_poi_sting", 1, 3, "STR", "qd_poi_sting"),
               ("RatBite", "Cellar Rat Spittle", 12, 1, 1, "CON", None, 1, 2, "CON", "qd_poi_sting")]
    write("poison", ["Label", "Name", "Save_DC", "Dam_1", "Dice_1", "Default_1", "Script_1", "Dam_2", "Dice_2", "Default_2",
                     "Script_2"],
          [[label, text(name), dc, n1, d1, a1, s1, n2, d2, a2, s2] for label, name, dc, n1, d1, a1, s1, n2, d2, a2, s2 in poisons])
    # Abilities by number (0 strength ... 5 charisma); an incubation in game hours.
    diseases = [("MarshFever", "Marsh Fever", 12, 13, 1, 4, 1, 2, None, None, None, None, None, None, None, None),
                ("GreyRot", "Grey Rot", 15, 16, 2, 6, 1, 0, 3, 2, 1, None, None, None, "qd_dis_incubate", "qd_dis_daily"),
                ("CellarCough", "Cellar Cough", 10, 11, 1, 2, 1, 2, None, None, None, None, None, None, "qd_dis_incubate", None)]
    write("disease", ["Label", "Name", "First_Save", "Subs_Save", "Incu_Hours", "Dice_1", "Dam_1", "Type_1", "Dice_2", "Dam_2",
                      "Type_2", "Dice_3", "Dam_3", "Type_3", "End_Incu_Script", "24_Hour_Script"],
          [[d[0], text(d[1])] + list(d[2:]) for d in diseases])


# ---- Placeables and doors ----
def write_placeables():
    # label, name, model, light colour row, light offsets, static allowed, low gore, reflection,
    # sounds (placeableobjsnds), shadow size, body bag
    rows = [("Default", "Pillar", "demo_pillar", None, None, 1, None, None, None, None, 0),
            ("Chest", "Chest", "demo_chest", None, None, 0, None, None, 2, 1, 0),
            ("Torch", "Torch (lit)", "demo_torch", 3, (0.0, 0.0, 1.85), 1, None, None, None, 1, 0),
            ("Barrel", "Barrel", "demo_barrel", None, None, 1, None, None, None, 1, 0),
            ("Well", "Well", "demo_well", None, None, 1, None, None, None, 1, 0),
            ("Column", "Column", "demo_column", None, None, 1, None, None, None, 1, 0),
            ("IronColumn", "Column (polished)", "demo_column", None, None, 1, None, "qd_iron", None, 1, 0),
            ("BluePost", "Torch (cold flame)", "demo_torch", 11, (0.0, 0.0, 1.85), 1, None, None, None, 1, 0),
            ("BonePile", "Pile of Bones", "red_l_bone", None, None, 1, "grn_m_bone", None, None, None, 0)]
    write("placeables", ["Label", "StrRef", "ModelName", "LightColor", "LightOffsetX", "LightOffsetY", "LightOffsetZ", "Static",
                         "LowGore", "Reflection", "SoundAppType", "ShadowSize", "BodyBag"],
          [[r[0], text(r[1]), r[2], r[3]] + (list(r[4]) if r[4] else [None] * 3) + [r[5], r[6], r[7], r[8], r[9], r[10]]
           for r in rows])
    # Every door of ours blocks sight while it is closed.
    write("doortypes", ["Label", "StringRefGame", "Model", "TileSet", "VisibleModel", "SoundAppType", "BlockSight", "TemplateResRef"],
          [["Default", text("Wall Door"), "demo_wall", "demo", 1, None, 1, None],
           ["Cellar", text("Cellar Door"), "demo_door", "demo", 1, 1, 1, "qd_door_cellar"],
           ["Stairs", text("Stairs Door"), "demo_door_up", "demo", 1, 1, 1, "qd_door_stairs"]])
    write("genericdoors", ["Label", "Name", "ModelName", "SoundAppType", "VisibleModel", "BlockSight"],
          [["Default", text("Plank Door"), "demo_door", 1, 1, 1],
           ["Stairs", text("Grey Plank Door"), "demo_door_up", 1, 1, 1]])


# ---- Load screens and hints ----
def write_loadscreens():
    # Rows 0 (a random picture) and 1 (the area's own) are what a door or area names; the server
    # draws from row 2 on.
    write("loadscreens", ["Label", "StrRef", "BMPResRef", "TileSet"],
          [["Random", text("Random"), None, None],
           ["AreaDefault", text("The area's own"), None, None],
           ["Yard", text("The Yard"), "ld_yard", "demo"],
           ["Cellar", text("The Cellar"), "ld_cellar", "demo"]])
    hints = ["A rogue who searches finds traps before they are sprung; a trap found can be disarmed.",
             "Poison works twice: once when it strikes and again a minute later unless you resist it.",
             "A closed door hides you from those on its other side.",
             "Torches light the cellar; the dark corners hide more than rats.",
             "Rest to heal your wounds, but not where enemies can see you."]
    write("loadhints", ["Label", "Hint", "CampaignOnly"], [["Hint%d" % i, text(h), 0] for i, h in enumerate(hints)])


# ---- The damage kinds' hit visuals (rows by damage kind: 0 bludgeoning ... 11 sonic) ----
def write_damagehitvisual():
    kinds = [("Bludgeoning", 23), ("Piercing", 22), ("Slashing", 22), ("Magical", 30), ("Acid", 26), ("Cold", 24),
             ("Divine", 27), ("Electrical", 25), ("Fire", 21), ("Negative", 28), ("Positive", 27), ("Sonic", 29)]
    write("damagehitvisual", ["Label", "VisualEffectID", "RangedEffectID"],
          [[label, visual, 20 if visual == 22 else visual] for label, visual in kinds])


# ---- Persistent areas ----
def write_vfx_persistent():
    columns = ["Label", "SHAPE", "RADIUS", "WIDTH", "LENGTH", "ONENTER", "ONEXIT", "HEARTBEAT", "OrientWithGround",
               "DurationVFX", "MODEL01", "NUMACT01", "DURATION01", "EDGEWGHT01", "MODEL02", "NUMACT02", "DURATION02",
               "EDGEWGHT02", "MODEL03", "NUMACT03", "DURATION03", "EDGEWGHT03", "MODELMIN01", "MODELMIN02", "MODELMIN03",
               "SoundOneShot", "SoundOneShotPercentage", "SoundCessation", "SoundImpact", "SoundDuration"]
    empty = [None] * (len(columns) - 1)

    def row(label, **cells):
        values = dict(zip(columns[1:], empty))
        values.update(cells)
        return [label] + [values[c] for c in columns[1:]]

    write("vfx_persistent", columns, [
        row("Default"),
        row("GlowCircle", SHAPE="C", RADIUS=5.0, ONENTER="qd_aoe_glow_in", ONEXIT="qd_aoe_glow_out", OrientWithGround=1,
            DurationVFX=1, MODEL01="vfx_glowmist", NUMACT01=4, DURATION01=2000, EDGEWGHT01=0.5, MODELMIN01="vfx_glowmin",
            SoundOneShot="sfx_glowhum", SoundOneShotPercentage=0.25, SoundCessation="sfx_glowend", SoundImpact="sfx_glowstart",
            SoundDuration="sfx_glowloop"),
        row("FlashWall", SHAPE="R", WIDTH=2.0, LENGTH=8.0, ONENTER="qd_aoe_flame_in", HEARTBEAT="qd_aoe_flame_hb",
            OrientWithGround=0, DurationVFX=2, MODEL01="vfx_flame", NUMACT01=6, DURATION01=1500, EDGEWGHT01=1.0,
            MODEL02="vfx_spark", NUMACT02=2, DURATION02=900, EDGEWGHT02=0.8, MODELMIN01="vfx_flame_lo", MODELMIN02="vfx_spark",
            SoundImpact="sfx_flame", SoundDuration="sfx_flameloop", SoundCessation="sfx_spark"),
        row("SporeCloud", SHAPE="C", RADIUS=3.0, ONENTER="qd_aoe_spore_in", HEARTBEAT="qd_aoe_spore_hb", OrientWithGround=1,
            DurationVFX=30, MODEL01="vfx_poison", NUMACT01=5, DURATION01=2500, EDGEWGHT01=0.3, MODEL03="vfx_sickly",
            NUMACT03=2, DURATION03=3000, EDGEWGHT03=0.6, MODELMIN01="vfx_poison", MODELMIN03="vfx_sickly",
            SoundOneShot="sfx_sickly", SoundOneShotPercentage=0.1, SoundImpact="sfx_poison"),
        # The globe of the darkness spells (36, 345): no model, as it is the absence of light; its
        # scripts wrap whoever is inside in darkness round by round.
        row("Darkness", SHAPE="C", RADIUS=5.0, ONENTER="qd_aoe_dark_in", HEARTBEAT="qd_aoe_dark_hb", OrientWithGround=1),
    ])


if __name__ == "__main__":
    write_traps()
    write_afflictions()
    write_placeables()
    write_loadscreens()
    write_damagehitvisual()
    write_vfx_persistent()
    write_visualeffects()
    for number in sorted(TEXTS):
        print(number, TEXTS[number])
