#!/usr/bin/env python3
"""Writes the item rules tables of this folder: the property definitions (itempropdef), where
each property may go (itemprops), the item property cost tables (iprp_costtable and the tables it
lists), the subtype and parameter tables, armour (armor), item value limits (itemvalue), the
magic device skill limits (skillvsitemcost) and the module editor's item wizard tables (itmwiz*);
and prints their texts (26000 to 26899, and 54000 on) for dialog.txt. Numbers and names are our own.

Run from this folder: python3 itemrules.py > /tmp/itemtexts.txt
"""

class TextBlock:
    """Talk-table numbers for the texts of a block: a text already numbered (in any block that
    shares the same texts) keeps its number, a new one takes the block's next; `end`, when given,
    is the first number past the block."""

    def __init__(self, texts, first, end=None):
        self.texts = texts
        self.next = first
        self.end = end

    def __call__(self, words):
        for number, known in self.texts.items():
            if known == words:
                return number
        number = self.next
        assert self.end is None or number < self.end, "the block of texts from %d is full" % number
        self.next += 1
        self.texts[number] = words
        return number


TEXTS = {}
# The item texts, new numbers in order from 26000.
text = TextBlock(TEXTS, 26000)
# A text's number: its own when it has one, else the next of the block 54000 to 54199.
known_or_new_text = TextBlock(TEXTS, 54000, 54200)


def cell(value):
    if value is None or value == "":
        return "****"
    if isinstance(value, float):
        return ("%.2f" % value).rstrip("0").rstrip(".") if value != int(value) else "%.1f" % value
    value = str(value)
    return '"%s"' % value if " " in value else value


def write(name, columns, rows):
    widths = [max(len(c), *(len(cell(r[i])) for r in rows)) if rows else len(c) for i, c in enumerate(columns)]
    index_width = max(len(str(len(rows))), 2)
    with open(name + ".2da", "w", newline="\n") as out:
        out.write("2DA V2.0\n\n")
        out.write(" " * (index_width + 1) + "  ".join(c.ljust(w) for c, w in zip(columns, widths)).rstrip() + "\n")
        for i, row in enumerate(rows):
            out.write(str(i).ljust(index_width + 1) + "  ".join(cell(v).ljust(w) for v, w in zip(row, widths)).rstrip() + "\n")


# ---- Cost tables (rows of iprp_costtable: the server reads several by number) ----
def bonus_rows(count, cost_step, label="Plus"):
    return [[None, "Random", 0, None]] + [[text("+%d" % n), "%s%d" % (label, n), round(cost_step * n * n, 2), n]
                                          for n in range(1, count + 1)]


def penalty_rows(count):
    return [[None, "Random", 0, None]] + [[text("-%d" % n), "Minus%d" % n, round(-0.5 * n, 2), n] for n in range(1, count + 1)]


COST_TABLES = [
    ("QD_COST_BASE", "Base", 0),
    ("IPRP_BONUSCOST", "Bonus", 1),
    ("IPRP_MELEECOST", "Melee", 1),
    ("QD_COST_CHARGES", "Charges", 1),
    ("IPRP_DAMAGECOST", "Damage", 1),
    ("IPRP_IMMUNCOST", "Immunity", 1),
    ("IPRP_DECABILCOST", "AbilityDown", 1),
    ("IPRP_RESISTCOST", "Resist", 1),
    ("IPRP_SKILLCOST", "Skill", 1),
    ("IPRP_SRCOST", "SpellResist", 1),
    ("IPRP_LIGHTCOST", "Light", 1),
    ("IPRP_SRCOST", "SpellResist2", 1),
    ("IPRP_WEIGHTINC", "Weight", 1),
    ("IPRP_MONSTCOST", "MonsterDamage", 1),
    ("IPRP_AMMOCOST", "Ammunition", 1),
    ("IPRP_WEIGHTCOST", "WeightCut", 1),
    ("IPRP_ONHITCOST", "OnHitDC", 1),
    ("IPRP_SPELLLVCOST", "SpellLevel", 1),
    ("IPRP_ARCSPELL", "ArcaneFailure", 1),
    ("IPRP_BONUSCOST", "Bonus2", 1),
    ("IPRP_NEG5COST", "Penalty5", 1),
    ("IPRP_NEG10COST", "Penalty10", 1),
    ("IPRP_DAMVULCOST", "Vulnerable", 1),
    ("IPRP_REGENCOST", "Regenerate", 1),
    ("IPRP_ONHITCOST", "OnHitDC2", 1),
    ("IPRP_SPELLIMM", "SpellImmunity", 1),
]
COST = {name: i for i, (name, _, _) in reversed(list(enumerate(COST_TABLES)))}


def write_cost_tables():
    write("iprp_costtable", ["Name", "Label", "ClientLoad"], [list(r) for r in COST_TABLES])
    write("qd_cost_base", ["Name", "Label", "Cost"], [[None, "Base", 0]])
    write("iprp_bonuscost", ["Name", "Label", "Cost", "Value"], bonus_rows(10, 1.0))
    write("iprp_meleecost", ["Name", "Label", "Cost", "Value", "VFX"],
          [r + [None if r[3] is None else min(r[3], 5)] for r in bonus_rows(10, 1.0)])
    # Charges a cast-spell property gives: uses per day or charges a use takes.
    # The row is the kind of use the server counts (a cast-spell property's CostValue): 1 a single
    # use, 2 to 6 five to one charges a use, 7 and 13 unlimited, 8 to 12 one to five uses a day.
    # The first six names keep their numbers; the others take new ones of their own block.
    for words in ("One use a day", "Two uses a day", "Three uses a day", "Single use", "Five charges a use",
                  "Unlimited use"):
        text(words)
    charges = [(None, "None", 0, None, None), ("Single use", None, 0.4, 1, None),
               ("Five charges a use", None, 0.3, None, 1), ("Four charges a use", None, 0.35, None, 1),
               ("Three charges a use", None, 0.4, None, 1), ("Two charges a use", None, 0.5, None, 1),
               ("One charge a use", None, 0.6, None, 1), ("No charge a use", None, 5.0, None, None),
               ("One use a day", None, 1.0, None, None), ("Two uses a day", None, 1.8, None, None),
               ("Three uses a day", None, 2.5, None, None), ("Four uses a day", None, 3.1, None, None),
               ("Five uses a day", None, 3.6, None, None), ("Unlimited use", None, 6.0, None, None)]
    write("qd_cost_charges", ["Name", "Label", "Cost", "PotionCost", "WandCost"],
          [[None if n is None else known_or_new_text(n), label or n.replace(" ", ""), c, p, w]
           for n, label, c, p, w in charges])
    dice = [(1, 4), (1, 6), (1, 8), (1, 10), (2, 4), (2, 6), (2, 8), (1, 12), (2, 10), (2, 12)]
    write("iprp_damagecost", ["Name", "Label", "Cost", "NumDice", "Die", "Rank", "GameString", "VFX", "Amount"],
          [[None, "Random", 0, 0, 0, 0, None, None, None]] +
          [[text("%dd%d" % (n, d)), "%dd%d" % (n, d), round(0.2 * n * (d + 1), 2), n, d, i + 1,
            text("%dd%d damage" % (n, d)), 1 if n * d >= 8 else 0, n * (d + 1) // 2] for i, (n, d) in enumerate(dice)])
    write("iprp_immuncost", ["Name", "Label", "Cost", "Value"],
          [[None, "Random", 0, None]] + [[text("%d%%" % p), "Pct%d" % p, round(p / 25, 2), p] for p in (10, 25, 50, 75, 100)])
    write("iprp_decabilcost", ["Name", "Label", "Cost", "Amount"],
          [[None, "Random", 0, None]] + [[text("-%d" % n), "Minus%d" % n, round(-0.6 * n, 2), n] for n in range(1, 11)])
    write("iprp_resistcost", ["Name", "Label", "Cost", "Amount"],
          [[None, "Random", 0, None]] + [[text("Resist %d" % n), "Resist%d" % n, round(n / 5, 2), n] for n in (5, 10, 15, 20, 25, 30)])
    write("iprp_skillcost", ["Name", "Label", "Cost", "Value"], bonus_rows(20, 0.05))
    write("iprp_srcost", ["Name", "Label", "Cost", "Value"],
          [[None, "Random", 0, None]] + [[text("Spell resistance %d" % n), "SR%d" % n, round((n - 8) / 3, 2), n]
                                         for n in range(10, 34, 2)])
    write("iprp_lightcost", ["Name", "Label", "Cost", "Radius"],
          [[None, "Random", 0, None]] + [[text(n), n, c, r] for n, c, r in
                                         (("Dim", 0.1, 5), ("Low", 0.2, 10), ("Normal", 0.3, 15), ("Bright", 0.4, 20))])
    write("iprp_weightinc", ["Name", "Label", "Cost", "Value"],
          [[None, "Random", 0, None]] + [[text("%d pounds heavier" % n), "Plus%dlb" % n, 0, n * 10] for n in (5, 10, 15, 30, 50, 100)])
    write("iprp_monstcost", ["Name", "Label", "Cost", "NumDice", "Die"],
          [[None, "Random", 0, 0, 0]] + [[text("%dd%d" % (n, d)), "%dd%d" % (n, d), 0, n, d] for n, d in dice])
    write("iprp_ammocost", ["Name", "Label", "Cost", "Arrow", "Bolt", "Bullet"],
          [[None, "Random", 0, None, None, None], [text("Basic"), "Basic", 2.0, "qd_ammo_arrow", "qd_ammo_bolt", "qd_ammo_bullet"]])
    write("iprp_weightcost", ["Name", "Label", "Cost", "Value"],
          [[None, "Random", 0, None]] + [[text("%d%% lighter" % p), "Cut%d" % p, round(p / 40, 2), p] for p in (20, 40, 60, 80)])
    write("iprp_onhitcost", ["Name", "Label", "Cost", "Value"],
          [[None, "Random", 0, None]] + [[text("DC %d" % dc), "DC%d" % dc, round((dc - 10) / 4, 2), dc] for dc in range(14, 32, 2)])
    levels = [[text("Level %d" % n) if n else text("Cantrip"), "Level%d" % n, round(0.5 + n, 2)] for n in range(10)]
    write("iprp_spelllvcost", ["Label", "Name", "Cost"], [[l[1], 64920 + i, l[2]] for i, l in enumerate(levels)])
    write("iprp_arcspell", ["Name", "Label", "Cost", "Value"],
          [[None, "Random", 0, None]] + [[text("%d%% less spell failure" % p), "Minus%dpct" % p, round(p / 10, 2), -p]
                                         for p in (5, 10, 15, 20, 25)])
    write("iprp_neg5cost", ["Name", "Label", "Cost", "Value"], penalty_rows(5))
    write("iprp_neg10cost", ["Name", "Label", "Cost", "Value"], penalty_rows(10))
    write("iprp_damvulcost", ["Name", "Label", "Cost", "Value"],
          [[None, "Random", 0, None]] + [[text("%d%% more damage" % p), "Vuln%d" % p, round(-p / 25, 2), p] for p in (10, 25, 50, 75, 100)])
    write("iprp_regencost", ["Name", "Label", "Cost", "Value"], bonus_rows(10, 0.5))
    # The spells a spell immunity property can name (rows of our spell table).
    write("iprp_spellimm", ["Name", "Label", "Cost", "SpellIndex"],
          [[None, "Random", 0, None]] + [[text("Immune to " + n), n.replace(" ", ""), 1.0, s] for n, s in
                                         (("Daze", 12), ("Sleep", 16), ("Charm Person", 23), ("Web", 28))])


# ---- Subtype and parameter tables ----
ABILITIES = ["Strength", "Dexterity", "Constitution", "Intelligence", "Wisdom", "Charisma"]
DAMAGE_TYPES = ["Bludgeoning", "Piercing", "Slashing", "Subdual", "Physical", "Magical", "Acid", "Cold", "Divine",
                "Electrical", "Fire", "Negative", "Positive", "Sonic", "Unholy"]


def write_subtype_tables():
    write("iprp_abilities", ["Name", "Label", "Cost"], [[text(a), a, 1.0] for a in ABILITIES])
    write("iprp_damagetype", ["Name", "Label", "Cost"], [[text(d), d, 1.0] for d in DAMAGE_TYPES])
    write("iprp_combatdam", ["Name", "Label", "Cost"], [[text(d), d, 1.0] for d in DAMAGE_TYPES[:3]])
    write("iprp_aligngrp", ["Name", "Label", "Cost"],
          [[text(g), g.replace(" ", ""), 0.5] for g in ("All", "Neutral", "Lawful", "Chaotic", "Good", "Evil")])
    write("iprp_acmodtype", ["Name", "Label", "Cost"],
          [[text(n), n.replace(" ", ""), 1.0] for n in ("Dodge", "Natural", "Armour", "Shield", "Deflection")])
    write("iprp_saveelement", ["Name", "Label", "Cost"],
          [[text(n), n, 0.5] for n in ("Universal", "Acid", "Cold", "Death", "Disease", "Fear", "Fire", "Mind", "Poison", "Sonic")])
    write("iprp_savingthrow", ["Name", "Label", "Cost"], [[text(n), n, 1.0] for n in ("Fortitude", "Reflex", "Will")])
    write("iprp_immunity", ["Name", "Label", "Cost"],
          [[text(n), n.replace(" ", ""), 2.0] for n in ("Backstab", "Level drain", "Mind effects", "Poison", "Disease",
                                                      "Fear", "Knockdown", "Paralysis", "Critical hits", "Death magic")])
    write("iprp_feats", ["Name", "Label", "Cost", "FeatIndex"],
          [[text("Toughness"), "Toughness", 1.0, 0], [text("Dodge"), "Dodge", 1.0, 1], [text("Alertness"), "Alertness", 1.0, 3],
           [text("Weapon focus"), "WeaponFocus", 1.0, 4], [text("Power attack"), "PowerAttack", 1.5, 5]])
    write("iprp_color", ["Name", "Label", "Red", "Green", "Blue"],
          [[text(n), n, r, g, b] for n, r, g, b in
           (("White", 255, 255, 255), ("Yellow", 255, 230, 120), ("Orange", 255, 150, 60), ("Red", 255, 70, 60),
            ("Green", 90, 255, 110), ("Blue", 90, 140, 255), ("Purple", 190, 90, 255))])
    # The on-hit kinds' names; rulesrows.py writes iprp_onhit in the server's order of kinds.
    for n in ("Sleep", "Stun", "Hold", "Confusion", "Daze", "Blindness", "Poison", "Disease", "Slow", "Fear"):
        text(n)
    write("iprp_onhitdur", ["Name", "Label", "Cost", "EffectChance", "DurationRounds"],
          [[text("%d%% for %d rounds" % (c, r)), "C%dR%d" % (c, r), round(c * r / 100, 2), c, r]
           for c, r in ((5, 5), (10, 4), (25, 3), (50, 2), (75, 1))])
    write("iprp_paramtable", ["Name", "Lable", "TableResRef"],
          [[text("Duration"), "OnHitDuration", "IPRP_ONHITDUR"], [text("Colour"), "LightColour", "IPRP_COLOR"],
           [text("Damage type"), "DamageType", "IPRP_DAMAGETYPE"]])
    # Spells an item can cast: spells of our own spell table (rows 12-29), at a caster level.
    spells = [("Daze", 12, 1, 0), ("Light", 13, 1, 0), ("Resistance", 14, 1, 0), ("Mending", 15, 1, 0),
              ("Sleep", 16, 1, 1), ("Mage Armour", 18, 1, 1), ("Burning Hands", 19, 1, 1), ("Shield", 20, 1, 1),
              ("Invisibility", 27, 3, 2), ("Cat's Grace", 29, 3, 2)]
    rows = []
    for name, spell, level, innate in spells:
        rows.append([text(name + " (%d)" % level), name.replace(" ", "").replace("'", "") + str(level), round(0.5 + innate * level, 2), spell,
                     level, innate, "is_qd%02d" % spell, 1, 1, 1, COST["QD_COST_CHARGES"] if innate == 0 else None])
    write("iprp_spells", ["Name", "Label", "Cost", "SpellIndex", "CasterLvl", "InnateLvl", "Icon", "PotionUse",
                          "WandUse", "GeneralUse", "CostTableResRef"], rows)
    write("iprp_ammotype", ["Name", "Label", "Cost", "AmmoType"],
          [[text("Arrows"), "Arrow", 1.0, 6], [text("Bolts"), "Bolt", 1.0, None], [text("Bullets"), "Bullet", 1.0, None]])
    write("iprp_traps", ["Name", "Label", "Cost", "Minor", "Average", "Strong"],
          [[text("Spike trap"), "Spike", 1.0, 0, 1, 2], [text("Flame trap"), "Flame", 1.5, 3, 4, 5]])


# ---- Property definitions: row = property type, as the server's applier numbers them ----
def write_properties():
    S, C = {}, COST
    defs = {
        0: ("Ability bonus", "IPRP_ABILITIES", None, C["IPRP_BONUSCOST"], None, "Raises one ability score by the bonus."),
        1: ("Armour class bonus", None, None, C["IPRP_MELEECOST"], None, "Adds the bonus to the wearer's armour class."),
        2: ("Armour class bonus against an alignment group", "IPRP_ALIGNGRP", None, C["IPRP_MELEECOST"], None, None),
        3: ("Armour class bonus against a damage type", "IPRP_COMBATDAM", None, C["IPRP_MELEECOST"], None, None),
        4: ("Armour class bonus against a race", "racialtypes", 0.8, C["IPRP_MELEECOST"], None, None),
        5: ("Armour class bonus against an alignment", "IPRP_ALIGNMENT", 0.6, C["IPRP_MELEECOST"], None, None),
        6: ("Enhancement bonus", None, None, C["IPRP_MELEECOST"], None, "Adds the bonus to attack and damage rolls."),
        7: ("Enhancement bonus against an alignment group", "IPRP_ALIGNGRP", None, C["IPRP_MELEECOST"], None, None),
        8: ("Enhancement bonus against a race", "racialtypes", 0.8, C["IPRP_MELEECOST"], None, None),
        9: ("Enhancement bonus against an alignment", "IPRP_ALIGNMENT", 0.6, C["IPRP_MELEECOST"], None, None),
        10: ("Enhancement penalty", None, None, C["IPRP_NEG5COST"], None, None),
        12: ("Bonus feat", "IPRP_FEATS", None, C["QD_COST_BASE"], None, "Grants a feat while equipped."),
        13: ("Bonus spell slot", "classes", 0.5, C["IPRP_SPELLLVCOST"], None, None),
        15: ("Cast spell", "IPRP_SPELLS", None, C["QD_COST_CHARGES"], None, "Casts the spell when used."),
        16: ("Damage bonus", "IPRP_DAMAGETYPE", None, C["IPRP_DAMAGECOST"], None, "Adds damage of a kind to each hit."),
        17: ("Damage bonus against an alignment group", "IPRP_ALIGNGRP", None, C["IPRP_DAMAGECOST"], 2, None),
        18: ("Damage bonus against a race", "racialtypes", 0.8, C["IPRP_DAMAGECOST"], 2, None),
        19: ("Damage bonus against an alignment", "IPRP_ALIGNMENT", 0.6, C["IPRP_DAMAGECOST"], 2, None),
        20: ("Damage immunity", "IPRP_DAMAGETYPE", None, C["IPRP_IMMUNCOST"], None, None),
        21: ("Damage penalty", None, None, C["IPRP_NEG5COST"], None, None),
        22: ("Decreased ability", "IPRP_ABILITIES", None, C["IPRP_DECABILCOST"], None, None),
        23: ("Damage resistance", "IPRP_DAMAGETYPE", None, C["IPRP_RESISTCOST"], None, None),
        24: ("Damage vulnerability", "IPRP_DAMAGETYPE", None, C["IPRP_DAMVULCOST"], None, None),
        26: ("Darkvision", None, 1.0, None, None, None),
        27: ("Ability penalty", "IPRP_ABILITIES", None, C["IPRP_NEG10COST"], None, None),
        28: ("Armour class penalty", None, None, C["IPRP_NEG5COST"], None, None),
        29: ("Skill penalty", "skills", None, C["IPRP_NEG10COST"], None, None),
        35: ("Haste", None, 3.0, None, None, None),
        36: ("Holy weapon", None, 5.0, None, None, None),
        37: ("Immunity", "IPRP_IMMUNITY", None, C["QD_COST_BASE"], None, None),
        38: ("Improved evasion", None, 2.0, None, None, None),
        39: ("Spell resistance", None, None, C["IPRP_SRCOST"], None, None),
        40: ("Saving throw bonus against an element", "IPRP_SAVEELEMENT", None, C["IPRP_BONUSCOST"], None, None),
        41: ("Saving throw bonus", "IPRP_SAVINGTHROW", None, C["IPRP_BONUSCOST"], None, None),
        44: ("Light", None, None, C["IPRP_LIGHTCOST"], 1, None),
        49: ("Saving throw penalty against an element", "IPRP_SAVEELEMENT", None, C["IPRP_NEG5COST"], None, None),
        50: ("Saving throw penalty", "IPRP_SAVINGTHROW", None, C["IPRP_NEG5COST"], None, None),
        51: ("Regeneration", None, None, C["IPRP_REGENCOST"], None, None),
        52: ("Skill bonus", "skills", None, C["IPRP_SKILLCOST"], None, None),
        53: ("Spell immunity", None, None, C["IPRP_SPELLIMM"], None, None),
        55: ("Trap", "IPRP_TRAPS", None, C["QD_COST_BASE"], None, "A trap kit's trap: its kind and strength."),
        54: ("Spell school immunity", "spellschools", 3.0, None, None, None),
        56: ("Attack bonus", None, None, C["IPRP_MELEECOST"], None, "Adds the bonus to attack rolls."),
        57: ("Attack bonus against an alignment group", "IPRP_ALIGNGRP", None, C["IPRP_MELEECOST"], None, None),
        58: ("Attack bonus against a race", "racialtypes", 0.8, C["IPRP_MELEECOST"], None, None),
        59: ("Attack bonus against an alignment", "IPRP_ALIGNMENT", 0.6, C["IPRP_MELEECOST"], None, None),
        60: ("Attack penalty", None, None, C["IPRP_NEG5COST"], None, None),
        61: ("Unlimited ammunition", "IPRP_AMMOTYPE", None, C["IPRP_AMMOCOST"], None, None),
        63: ("Use limited by class", "classes", 0.0, None, None, None),
        71: ("True seeing", None, 4.0, None, None, None),
        73: ("Turn resistance", None, None, C["IPRP_BONUSCOST"], None, None),
        75: ("Freedom of movement", None, 3.0, None, None, None),
        78: ("Weight reduction", None, None, C["IPRP_WEIGHTCOST"], None, None),
        79: ("On hit", "IPRP_ONHIT", None, C["IPRP_ONHITCOST"], 0, None),
        84: ("Arcane spell failure", None, None, C["IPRP_ARCSPELL"], None, None),
        85: ("Weight increase", None, 0.0, C["IPRP_WEIGHTINC"], None, None),
    }
    rows = []
    for t in range(86):
        if t not in defs:
            rows.append([None, "Unused%d" % t, None, None, None, None, None, None])
            continue
        name, sub, cost, table, param, description = defs[t]
        n = text(name)
        rows.append([n, name.title().replace(" ", "")[:32], sub, cost, table, param, n,
                     text(description) if description else text(name + ".")])
    write("itempropdef", ["Name", "Label", "SubTypeResRef", "Cost", "CostTableResRef", "Param1ResRef", "GameStrRef",
                          "Description"], rows)
    # Where each property may go: one column per property column a base item names.
    columns = ["0_Melee", "1_Ranged", "2_Thrown", "3_Staves", "4_Rods", "5_Ammo", "6_Arm_Shld", "7_Helm", "8_Potions",
               "9_Scrolls", "10_Wands", "11_Thieves", "12_TrapKits", "13_Hide", "14_Claw", "15_Misc_Uneq", "16_Misc"]
    weapon = {6, 7, 8, 9, 10, 12, 16, 17, 18, 19, 21, 36, 44, 56, 57, 58, 59, 60, 61, 79, 85, 15}
    wearable = {0, 1, 2, 3, 4, 5, 12, 13, 15, 20, 22, 23, 24, 26, 27, 28, 29, 35, 37, 38, 39, 40, 41, 44, 49, 50, 51, 52,
                53, 54, 71, 73, 75, 78, 84, 85}
    kinds = {0: weapon, 1: weapon, 2: weapon, 3: weapon | {15}, 4: weapon | {15}, 5: {16, 17, 18, 19, 79, 85},
             6: wearable, 7: wearable, 8: {15}, 9: {15}, 10: {15}, 11: {52}, 12: {55}, 13: wearable, 14: weapon,
             15: wearable, 16: wearable}
    props = []
    for t in range(86):
        label = rows[t][1]
        props.append([1 if t in kinds[c] and rows[t][0] is not None else None for c in range(len(columns))] +
                     [rows[t][0], label])
    write("itemprops", columns + ["StringRef", "Label"], props)


# ---- Armour: rows are the armour class of the chest piece ----
def write_armour():
    rows = []
    for ac in range(9):
        names = ["Clothing", "Padded", "Leather", "Studded leather", "Scale", "Chain shirt", "Banded", "Half plate", "Full plate"]
        rows.append([ac, [100, 8, 6, 5, 4, 3, 2, 1, 1][ac], [0, 0, 0, -1, -2, -4, -6, -7, -8][ac],
                     [0, 5, 10, 15, 20, 25, 30, 35, 40][ac], [10, 50, 150, 200, 300, 400, 450, 500, 500][ac],
                     [1, 5, 10, 25, 50, 100, 250, 600, 1500][ac], text(names[ac] + ": armour class %d." % ac),
                     text(names[ac])])
    write("armor", ["ACBONUS", "DEXBONUS", "ACCHECK", "ARCANEFAILURE%", "WEIGHT", "COST", "DESCRIPTIONS",
                    "BASEITEMSTATREF"], rows)


def write_values():
    # The most a single item may be worth at character levels 1 to 40, in gold.
    rows = []
    for level in range(1, 41):
        rows.append(["Level%d" % level, 400 * level * level, level * 2 + 1])
    write("itemvalue", ["LABEL", "MAXSINGLEITEMVALUE", "TOTALVALUEFILTER"], rows)
    # The highest item cost a character may use with the magic device skill at each rank.
    write("skillvsitemcost", ["DeviceCostMax", "SkillReq_Class", "SkillReq_Race", "SkillReq_Align"],
          [[150 * (r + 1) * (r + 1), 5 + r, 10 + r, 12 + r] for r in range(30)])


# ---- The item wizard: by level and quality (Value is the key the wizard picks rows by) ----
def write_wizard():
    C = COST

    def rows(entries):
        return [[label, prop, sub, table, value, param, pvalue, key] for label, prop, sub, table, value, param, pvalue, key in entries]

    columns = ["Label", "Prop", "SubProp", "CostTable", "CostVal", "ParamTable", "Param", "Value"]
    # A glow in a colour (light with its colour parameter) that any wizard item may take.
    glow = ["Glow", 44, None, C["IPRP_LIGHTCOST"], 1, 1, 4, 0]
    # The budget lists pick rows by grade, 2 * level + quality (less 1 from quality 2): 0 to 8.
    melee = []
    for n in range(1, 6):
        melee.append(["Enhance%d" % n, 6, None, C["IPRP_MELEECOST"], n, None, None, min(2 * n - 1, 8)])
    for n in range(1, 5):
        melee.append(["Attack%d" % n, 56, None, C["IPRP_MELEECOST"], n, None, None, 2 * n - 2])
    melee.append(["FireDamage", 16, 10, C["IPRP_DAMAGECOST"], 1, None, None, 3])
    melee.append(["ColdDamage", 16, 7, C["IPRP_DAMAGECOST"], 2, None, None, 5])
    melee.append(["AcidDamage", 16, 6, C["IPRP_DAMAGECOST"], 3, None, None, 7])
    melee.append(["Light", 44, None, C["IPRP_LIGHTCOST"], 2, 1, 0, 0])
    write("itmwizmelee", columns, rows(melee))
    write("itmwizranged", columns, rows([r for r in melee if r[1] in (56, 44)] +
                                         [["Mighty%d" % n, 0, 0, C["IPRP_BONUSCOST"], n, None, None, 3 * n - 1] for n in range(1, 4)]))
    write("itmwizthrow", columns, rows(melee))
    write("itmwizammo", columns, rows([["AmmoFire%d" % k, 16, 10, C["IPRP_DAMAGECOST"], 1 + k // 3, None, None, k] for k in range(9)] +
                                       [["AmmoCold%d" % k, 16, 7, C["IPRP_DAMAGECOST"], 1 + k // 3, None, None, k] for k in range(9)] + [glow]))
    armour = [["Armour%d" % n, 1, None, C["IPRP_MELEECOST"], n, None, None, min(2 * n - 1, 8)] for n in range(1, 6)]
    armour += [["Resist%s%d" % (d, k), 23, i, C["IPRP_RESISTCOST"], 1 + k // 3, None, None, k]
               for i, d in ((10, "Fire"), (7, "Cold")) for k in (0, 2, 4, 6, 8)]
    armour += [["Save%d" % n, 41, 0, C["IPRP_BONUSCOST"], n, None, None, 2 * n] for n in range(1, 4)]
    write("itmwizarmor", columns, rows(armour + [glow]))
    write("itmwizhelmet", columns, rows([["Wisdom%d" % n, 0, 4, C["IPRP_BONUSCOST"], n, None, None, 2 * n - 2] for n in range(1, 6)] +
                                         [["Intelligence%d" % n, 0, 3, C["IPRP_BONUSCOST"], n, None, None, 2 * n - 1] for n in range(1, 5)] +
                                         [["Darkvision", 26, None, None, None, None, None, 3], glow]))
    write("itmwizrods", columns, rows([["Rod%d" % k, 15, (6, 7, 8, 5, 9)[k % 5], C["QD_COST_CHARGES"], 8 + k // 3, None, None, k]
                                        for k in range(9)] + [glow]))
    staves = [["Staff%s" % s, 15, i, C["QD_COST_CHARGES"], 2, None, None, k] for k, (i, s) in
              enumerate(((6, "BurningHands"), (4, "Sleep"), (7, "Shield"), (9, "CatsGrace"), (8, "Invisibility")))]
    # The staff's key is level * 4 + quality: 0 to 15.
    for row in staves:
        row[7] = row[7] * 3
    write("itmwizstaves", columns, rows(staves + [glow[:7] + [15]]))
    # One-property items: the key is level * 3 + quality.
    single = [(4, 0), (6, 1), (5, 2), (7, 3), (8, 4), (9, 5), (3, 6), (0, 7), (1, 8), (2, 9), (5, 10), (9, 11)]
    # A glowing draught, scroll or wand is the least magic of all (key 12, past the spells).
    write("itmwizpotion", columns, rows([["Potion%d" % k, 15, s, C["QD_COST_CHARGES"], 1, None, None, k] for s, k in single] + [glow[:7] + [12]]))
    write("itmwizscroll", columns, rows([["Scroll%d" % k, 15, s, C["QD_COST_CHARGES"], 1, None, None, k] for s, k in single] + [glow[:7] + [12]]))
    write("itmwizwands", columns, rows([["Wand%d" % k, 15, s, C["QD_COST_CHARGES"], 2, None, None, k] for s, k in single] + [glow[:7] + [12]]))
    # Trap kits: kind by the key's parity, strength rising with the key; a marker glow.
    write("itmwiztrap", columns, rows([["Trap%d" % k, 55, k % 2, C["QD_COST_BASE"], min(k // 4, 2), None, None, k]
                                        for k in range(12)] + [glow[:7] + [12]]))


if __name__ == "__main__":
    write_cost_tables()
    write_subtype_tables()
    write_properties()
    write_armour()
    write_values()
    write_wizard()
    for number in sorted(TEXTS):
        print(number, TEXTS[number])
