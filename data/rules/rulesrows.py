#!/usr/bin/env python3
"""Writes the rows that the programs name by number but the rule tables lacked: feats, skills,
prestige classes, spells, races and base items at the rows the code asks for, with their tables
(class feats, prerequisites), icons' pictures, script constants and texts (56200 to 56599) in
dialog.txt. Rows between them are empty ("****"), as feat row 2 always was.

Only the lines of the rows named here change; every other line of a table stays as it is, so the
tables other scripts write keep their form. Numbers, names and texts are ours.

Run from this folder after creaturerules.py and placesrules.py: python3 rulesrows.py
"""
import re

from itemrules import TextBlock

TEXTS = {}
text = TextBlock(TEXTS, 56200, 56600)


def cell(value):
    if value is None or value == "":
        return "****"
    if isinstance(value, float):
        return "%.2f" % value
    value = str(value)
    return '"%s"' % value if " " in value else value


def place(name, rows, empty_label="****", merge=False):
    """Sets the lines of `rows` ({row: {column: value}}) in a table, each cell under its column's
    heading; rows missing up to the highest are added empty. Other lines are kept verbatim. With
    `merge` a row keeps the cells that `rows` does not name."""
    with open(name + ".2da") as source:
        lines = source.read().rstrip("\n").split("\n")
    header = lines[2]
    columns = header.split()
    starts = [m.start() for m in re.finditer(r"\S+", header)]
    widths = [starts[i + 1] - starts[i] - 2 for i in range(len(starts) - 1)] + [0]
    indent = starts[0] - 1

    def line(index, values):
        cells = [cell(values.get(c)) for c in columns]
        return ((str(index) + " ").ljust(indent + 1) + "  ".join(v.ljust(w) for v, w in zip(cells, widths))).rstrip()

    body = [l for l in lines[3:] if l.strip()]
    for index in range(len(body), max(rows) + 1):
        body.append(line(index, {columns[0]: empty_label}))
    for index, values in rows.items():
        if merge:
            cells = re.findall(r'"[^"]*"|\S+', body[index])[1:]
            values = dict(dict(zip(columns, [None if c == "****" else c.strip('"') for c in cells])), **values)
        body[index] = line(index, values)
    with open(name + ".2da", "w", newline="\n") as out:
        out.write("\n".join(lines[:3] + body) + "\n")


def write_table(name, columns, rows):
    cells = [[cell(v) for v in row] for row in rows]
    widths = [max([len(c)] + [len(r[i]) for r in cells]) for i, c in enumerate(columns)]
    with open(name + ".2da", "w", newline="\n") as out:
        out.write("2DA V2.0\n\n")
        out.write("   " + "  ".join(c.ljust(w) for c, w in zip(columns, widths)).rstrip() + "\n")
        for i, row in enumerate(cells):
            out.write(str(i).ljust(3) + "  ".join(v.ljust(w) for v, w in zip(row, widths)).rstrip() + "\n")


PICTURES = {}  # file: [(resref, red, green, blue)]


def picture(where, resref, colour):
    PICTURES.setdefault(where, []).append((resref,) + colour)
    return resref


# ---- Feats ----
# (row, label, constant, name, description, icon, fields). A feat no class lists is open to every
# class (ALLCLASSESCANUSE 1); a class's own feat is granted by its feat table below.
ARMS, MOVE, MIND = (150, 60, 50), (60, 130, 120), (90, 90, 140)
FEATS = [
    (20, "TwoWeaponFighting", "FEAT_TWO_WEAPON_FIGHTING", "Paired Blades",
     "You fight with a blade in each hand and lose less of your aim to the second one. Needs Dexterity 15.",
     "qdf_twoweapon", ARMS, {"MINDEX": 15}),
    (36, "SpellPenetration", "FEAT_SPELL_PENETRATION", "Spell Breaker",
     "Your spells press through a target's resistance to magic: +2 on the check against it. Needs a caster of spells of the first circle.",
     "qdf_spellpen", MIND, {"MINSPELLLVL": 1}),
    (40, "Toughness", "FEAT_HARDINESS", "Hardiness",
     "Long marches and hard knocks made you hardy: one more hit point for every level you have.",
     "qdf_hardiness", MOVE, {}),
    (42, "WeaponFinesse", "FEAT_WEAPON_FINESSE", "Light Touch",
     "With a light weapon or your bare hands you aim by Dexterity instead of Strength when that is the better. Needs a base attack of +1.",
     "qdf_finesse", ARMS, {"MINATTACKBONUS": 1}),
    (62, "ImprovedCriticalUnarmed", "FEAT_IMPROVED_CRITICAL_UNARMED", "Crushing Fist",
     "Your bare-handed blows find the weak spot twice as often. Needs Fist Training and a base attack of +8.",
     "qdf_critfist", ARMS, {"MINATTACKBONUS": 8, "PREREQFEAT1": 100}),
    (100, "WeaponFocusUnarmed", "FEAT_WEAPON_FOCUS_UNARMED", "Fist Training",
     "Drilled in fighting without a weapon: +1 to hit with your bare hands. Needs a base attack of +1.",
     "qdf_focusfist", ARMS, {"MINATTACKBONUS": 1}),
    (138, "WeapSpecUnarmed", "FEAT_WEAPON_SPEC_UNARMED", "Fist Mastery",
     "Your bare-handed blows land harder: +2 damage. Needs Fist Training, a base attack of +4 and four levels of fighter.",
     "qdf_specfist", ARMS, {"MINATTACKBONUS": 4, "PREREQFEAT1": 100, "MinLevel": 4, "MinLevelClass": 4,
                            "ALLCLASSESCANUSE": 0}),
    (194, "FastMovement", "FEAT_FAST_MOVEMENT", "Long Stride",
     "Unarmoured or in light armour you cover ground a tenth faster than others. A barbarian's gift.",
     "qdf_longstride", MOVE, {"ALLCLASSESCANUSE": 0}),
    (206, "Evasion", "FEAT_EVASION", "Duck and Roll",
     "When a blast allows a reflex save for half, a success leaves you unharmed. A rogue's and monk's gift.",
     "qdf_duckroll", MOVE, {"ALLCLASSESCANUSE": 0}),
    (207, "MonkSpeed", "FEAT_MONK_SPEED", "Quick Feet",
     "Unarmoured and with no shield, a monk moves faster with every few levels.",
     "qdf_quickfeet", MOVE, {"ALLCLASSESCANUSE": 0}),
    (212, "ImprovedEvasion", "FEAT_IMPROVED_EVASION", "Tumble Clear",
     "As Duck and Roll, and a failed reflex save against a blast costs you only half its damage.",
     "qdf_tumbleclear", MOVE, {"ALLCLASSESCANUSE": 0, "PREREQFEAT1": 206}),
    (225, "TakeTwentyInCombat", "FEAT_STEADY_HANDS", "Steady Hands",
     "Even with enemies near you work a trap as calmly as in a quiet hour. Needs 8 ranks of Disable Trap.",
     "qdf_steadyhands", MIND, {"REQSKILL": 2, "ReqSkillMinRanks": 8}),
    (226, "UncannyDodge", "FEAT_UNCANNY_DODGE", "Danger Sense",
     "A sudden attack never catches you flat-footed: you keep your Dexterity's defence. A barbarian's and rogue's gift.",
     "qdf_dangersense", MOVE, {"ALLCLASSESCANUSE": 0}),
    (228, "RacialExtra", "FEAT_HERITAGE", "Heritage",
     "A gift of your people that a creature only has from its race; a template that grants it to another race is refused.",
     "qdf_heritage", MIND, {"ALLCLASSESCANUSE": 0}),
    (240, "KeenSearch", "FEAT_KEEN_SEARCH", "Sharp Eyes",
     "You notice hidden things as you pass, searching even while you walk or run. An elf's gift.",
     "qdf_sharpeyes", MIND, {"ALLCLASSESCANUSE": 0}),
    (251, "ImprovedUncannyDodge", "FEAT_IMPROVED_UNCANNY_DODGE", "Back Sense",
     "Attackers on two sides gain nothing from flanking you. Needs Danger Sense.",
     "qdf_backsense", MOVE, {"ALLCLASSESCANUSE": 0, "PREREQFEAT1": 226}),
    (259, "Reroll", "FEAT_SECOND_CHANCE", "Second Chance",
     "Once, when a save of the will fails, you roll it again and keep the second roll.",
     "qdf_secondchance", MIND, {"ALLCLASSESCANUSE": 0}),
    (260, "WisdomArmourClass", "FEAT_INNER_CALM", "Inner Calm",
     "Unarmoured, your Wisdom adds to your armour class as well as your Dexterity. A monk's gift.",
     "qdf_innercalm", MIND, {"ALLCLASSESCANUSE": 0}),
    (289, "Polymorph", "FEAT_SHAPE_CHANGED", "Changed Shape",
     "Held while a creature wears another shape; it goes when the shape ends. Never chosen.",
     "qdf_shapechange", MIND, {"ALLCLASSESCANUSE": 0}),
    (303, "SummonFamiliar", "FEAT_SUMMON_FAMILIAR", "Call Familiar",
     "Once a day a wizard or sorcerer calls the small companion bound to them.",
     "qdf_familiar", MIND, {"ALLCLASSESCANUSE": 0, "USESPERDAY": 1, "TARGETSELF": 1, "ReqAction": 0}),
    (380, "TauntDefence", "FEAT_THICK_SKINNED", "Thick Skinned",
     "Jeers and insults slide off you: +2 against every taunt.",
     "qdf_thickskin", MIND, {}),
    (391, "GreaterCleave", "FEAT_GREATER_CLEAVE", "Sweeping Cleave",
     "Every foe you fell gives you a free blow at the next in reach, not only the first. Needs Cleave, Strength 13 and a base attack of +4.",
     "qdf_sweepcleave", ARMS, {"MINSTR": 13, "MINATTACKBONUS": 4, "PREREQFEAT1": 6}),
    (401, "GreaterSpellPenetration", "FEAT_GREATER_SPELL_PENETRATION", "Spell Breaker, Greater",
     "As Spell Breaker, +4 in all. Needs Spell Breaker.",
     "qdf_spellpen2", MIND, {"MINSPELLLVL": 1, "PREREQFEAT1": 36}),
    (408, "BlindFight", "FEAT_BLIND_FIGHTING", "Fighting Blind",
     "When a blow misses for concealment you roll the miss chance once more.",
     "qdf_blindfight", ARMS, {}),
    (409, "CircleKick", "FEAT_CIRCLE_KICK", "Spinning Kick",
     "A bare-handed hit lets you kick a second foe beside you. Needs Fist Training and Dexterity 15.",
     "qdf_spinkick", ARMS, {"MINDEX": 15, "PREREQFEAT1": 100}),
    (411, "RapidReload", "FEAT_RAPID_RELOAD", "Quick Reload",
     "You load a crossbow fast enough to shoot it as often as a bow. Needs a base attack of +1.",
     "qdf_quickreload", ARMS, {"MINATTACKBONUS": 1}),
    (618, "EpicSpellPenetration", "FEAT_EPIC_SPELL_PENETRATION", "Spell Breaker, Epic",
     "As Spell Breaker, +6 in all. Needs Spell Breaker, Greater and epic levels.",
     "qdf_spellpen3", MIND, {"MINSPELLLVL": 1, "PREREQFEAT1": 401, "PreReqEpic": 1}),
]
# Ten steps of epic hardiness, each the next of the one before (its SUCCESSOR).
ROMAN = ["I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"]
for step in range(10):
    FEATS.append((754 + step, "EpicToughness%d" % (step + 1), "FEAT_EPIC_HARDINESS_%d" % (step + 1),
                  "Hardiness, Epic %s" % ROMAN[step],
                  "Twenty more hit points for this step of epic hardiness; each step needs the one before." if step else
                  "Twenty more hit points; the first of ten steps. Needs Hardiness and epic levels.",
                  "qdf_epichardy", MOVE,
                  {"PREREQFEAT1": 40 if step == 0 else 753 + step, "PreReqEpic": 1,
                   "SUCCESSOR": 755 + step if step < 9 else None}))
FEATS += [
    (866, "FlurryLargeWeapon", "FEAT_FLURRY_HEAVY_ARMS", "Flurry with Heavy Arms",
     "Your flurry of blows works with a weapon of your own size as well. Needs Rain of Blows.",
     "qdf_flurrybig", ARMS, {"ALLCLASSESCANUSE": 0, "PREREQFEAT1": 947}),
    (867, "Whirlwind", "FEAT_WHIRLWIND", "Whirling Steel",
     "One turn of the body, one blow at every foe in reach. Needs Fighting Blind, Dexterity 13, Intelligence 13 and a base attack of +4.",
     "qdf_whirl", ARMS, {"MINDEX": 13, "MININT": 13, "MINATTACKBONUS": 4, "PREREQFEAT1": 408, "ReqAction": 0}),
    (868, "ImprovedWhirlwind", "FEAT_IMPROVED_WHIRLWIND", "Storm of Steel",
     "As Whirling Steel, and the turn takes no longer than a single blow. Needs Whirling Steel and a base attack of +6.",
     "qdf_whirl2", ARMS, {"MINATTACKBONUS": 6, "PREREQFEAT1": 867, "ReqAction": 0}),
    (891, "ClassToughness", "FEAT_WARDENS_VIGOUR", "Warden's Vigour",
     "A warden of the wall gains one more hit point for every warden level.",
     "qdf_vigour", MOVE, {"ALLCLASSESCANUSE": 0}),
    (896, "CriticalImmunity", "FEAT_UNBREAKABLE", "Unbreakable",
     "No blow finds a weak spot in you: critical hits and sneak attacks deal only their normal damage.",
     "qdf_unbreakable", MOVE, {"ALLCLASSESCANUSE": 0}),
    (899, "FlurryAnyWeapon", "FEAT_FLURRY_ANY_WEAPON", "Flurry with Any Weapon",
     "Your flurry of blows works with whatever weapon is in your hand. Needs Rain of Blows.",
     "qdf_flurryany", ARMS, {"ALLCLASSESCANUSE": 0, "PREREQFEAT1": 947}),
    (904, "DivineSave", "FEAT_OATHBOUND", "Oathbound",
     "Your oath steels you: your Charisma bonus adds to all your saves.",
     "qdf_oathbound", MIND, {"ALLCLASSESCANUSE": 0}),
    (947, "Flurry", "FEAT_RAIN_OF_BLOWS", "Rain of Blows",
     "Three times a day, a round of one more bare-handed blow, each at -2.",
     "qdf_rainblows", ARMS, {"ALLCLASSESCANUSE": 0, "USESPERDAY": 3, "TARGETSELF": 1, "ReqAction": 0}),
    (950, "ImprovedFlankingDefence", "FEAT_BACK_TO_THE_WALL", "Back to the Wall",
     "However many foes surround you, none counts as flanking you. Needs Back Sense.",
     "qdf_backwall", MOVE, {"ALLCLASSESCANUSE": 0, "PREREQFEAT1": 251}),
    (962, "DragonAbilities", "FEAT_WYRM_BLOOD", "Wyrm Blood",
     "The dragon in your blood wakes: every level of wyrmblood adds to your Strength, Constitution or Charisma.",
     "qdf_wyrmblood", MIND, {"ALLCLASSESCANUSE": 0}),
    (1001, "Epic", "FEAT_EPIC", "Epic Character",
     "Given on reaching the twenty-first level: the epic feats open to you.",
     "qdf_epic", MIND, {"MinLevel": 21}),
]

FEAT_DEFAULTS = {"CATEGORY": 1, "MAXCR": 0, "GAINMULTIPLE": 0, "ALLCLASSESCANUSE": 1, "TARGETSELF": 0,
                 "HostileFeat": 0, "PreReqEpic": 0, "ReqAction": 1, "ToolsCategories": 1, "CRValue": 1.0}


def write_feats():
    rows = {}
    for number, label, constant, name, description, icon, colour, fields in FEATS:
        values = dict(FEAT_DEFAULTS)
        values.update({"LABEL": label, "FEAT": text(name), "DESCRIPTION": text(description),
                       "ICON": icon, "Constant": constant})
        values.update(fields)
        rows[number] = values
        if not any(p[0] == icon for p in PICTURES.get("chargen-sheet/sheeticons.pictures", [])):
            picture("chargen-sheet/sheeticons.pictures", icon, colour)
    # The padding rows carry the label creaturerules.py leaves without a challenge value.
    place("feat", rows, empty_label="Unused")


# ---- Skills ----
# Rows 6 to 22 as the programs number them: 6 listen (perception's hearing), 8 move silently
# (against it), 9 open lock, 13 pick pocket, 14 search, 15 set trap, 17 spot, 18 taunt...
SKILLS = [
    (6, "Listen", "SKILL_LISTEN", "Listen", "Hear what moves unseen: sneaking footsteps, voices behind a door.",
     "qds_listen", 1, "WIS", 0, 2, 0, (170, 150, 60)),
    (7, "Lore", "SKILL_LORE", "Lore", "What you know of old things: the more, the better you name an unknown item.",
     "qds_lore", 1, "INT", 0, 2, 0, (140, 110, 70)),
    (8, "MoveSilently", "SKILL_MOVE_SILENTLY", "Soft Step", "Move without a sound; set against the Listen of those near.",
     "qds_softstep", 1, "DEX", 1, 1, 0, (60, 70, 90)),
    (9, "OpenLock", "SKILL_OPEN_LOCK", "Lockcraft", "Open a lock without its key, given the tools and the time.",
     "qds_lockcraft", 0, "DEX", 0, 1, 0, (150, 120, 60)),
    (10, "Parry", "SKILL_PARRY", "Parry", "Turn an enemy's blow aside with your weapon instead of striking.",
     "qds_parry", 1, "DEX", 1, 1, 0, (150, 150, 170)),
    (11, "Perform", "SKILL_PERFORM", "Performance", "Song, tale and tune; a bard's music draws on it.",
     "qds_perform", 1, "CHA", 0, 2, 0, (200, 90, 160)),
    (12, "Persuade", "SKILL_PERSUADE", "Persuade", "Win others over with words; some conversations test it.",
     "qds_persuade", 1, "CHA", 0, 2, 0, (210, 140, 90)),
    (13, "PickPocket", "SKILL_PICK_POCKET", "Light Fingers", "Lift an item from another's pack unseen; a failure angers them.",
     "qds_lightfing", 0, "DEX", 1, 1, 1, (90, 80, 60)),
    (14, "Search", "SKILL_SEARCH", "Search", "Find traps and hidden things near you while you look for them.",
     "qds_search", 1, "INT", 0, 1, 0, (120, 160, 200)),
    (15, "SetTrap", "SKILL_SET_TRAP", "Trap Setting", "Lay a trap from a kit; the better the roll, the harder it is to find.",
     "qds_settrap", 0, "DEX", 1, 1, 0, (160, 90, 60)),
    (16, "Spellcraft", "SKILL_SPELLCRAFT", "Spell Lore", "Know a spell as it is cast, and stand firmer against spells you know.",
     "qds_spelllore", 0, "INT", 0, 2, 0, (110, 80, 170)),
    (17, "Spot", "SKILL_SPOT", "Keen Eye", "See what hides: creatures in the shadows, set against their Hide.",
     "qds_keeneye", 1, "WIS", 0, 1, 0, (200, 200, 120)),
    (18, "Taunt", "SKILL_TAUNT", 206, 60116, "qds_taunt", 1, "CHA", 0, 1, 1, (190, 60, 50)),
    (19, "UseMagicDevice", "SKILL_USE_MAGIC_DEVICE", "Device Lore",
     "Use a wand, scroll or other magic item your class could not.", "qds_devicelore", 0, "CHA", 0, 2, 0,
     (90, 150, 200)),
    (20, "Appraise", "SKILL_APPRAISE", "Appraise", "Know what goods are worth; merchants give you better prices.",
     "qds_appraise", 1, "INT", 0, 2, 0, (200, 170, 60)),
    (21, "Tumble", "SKILL_TUMBLE", "Tumble", "Roll past and away from blows; every five ranks add to your armour class.",
     "qds_tumble", 0, "DEX", 1, 1, 0, (60, 160, 140)),
    (22, "CraftTrap", "SKILL_CRAFT_TRAP", "Trap Making", "Make trap kits from parts at a workbench.",
     "qds_trapmaking", 0, "INT", 0, 2, 0, (130, 100, 80)),
]


def write_skills():
    rows = {}
    for number, label, constant, name, description, icon, untrained, ability, penalty, category, hostile, colour in SKILLS:
        rows[number] = {"Label": label, "Name": name if isinstance(name, int) else text(name),
                        "Description": description if isinstance(description, int) else text(description),
                        "Icon": picture("chargen-sheet/sheeticons.pictures", icon, colour) if icon else None,
                        "Untrained": untrained, "KeyAbility": ability, "ArmorCheckPenalty": penalty,
                        "AllClassesCanUse": 1, "Category": category, "MaxCR": 1, "HostileSkill": hostile,
                        "Constant": constant}
    place("skills", rows)
    # Which classes count them as their own: the fighters' table taunts and parries, the general
    # one (rogues, rangers, bards, wizards...) keeps the others; cross-class skills cost double.
    write_table("qd_skill_fight", ["SkillLabel", "SkillIndex", "ClassSkill"],
                [["Discipline", 3, 1], ["Heal", 4, 0], ["Taunt", 18, 1], ["Parry", 10, 1], ["Listen", 6, 0],
                 ["Spot", 17, 0], ["Appraise", 20, 0]])
    write_table("qd_skill_gen", ["SkillLabel", "SkillIndex", "ClassSkill"],
                [["Concentration", 1, 1], ["Hide", 5, 1], ["AnimalEmpathy", 0, 1], ["Heal", 4, 0]] +
                [[s[1], s[0], 1] for s in SKILLS if s[0] not in (10, 18)])


# ---- Prestige classes ----
# (row, label, constant, name, plural, lower, description, icon, colour, hit die, attack table,
#  saves table, skills table, skill points, primary, feat rows (feat, granted on level),
#  prerequisites (type, first, second))
CLASSES = [
    (32, "Oathsworn", "CLASS_TYPE_OATHSWORN", "Oathsworn", "Oathsworn", "oathsworn",
     "A warrior bound by a sworn oath, whose conviction turns aside curses and poison alike: from the second level the Charisma bonus adds to every save.",
     "qdc_oathsworn", (230, 200, 110), 10, "QD_ATK_FULL", "QD_SAV_FIGHT", "QD_SKILL_FIGHT", 2, "CHA",
     [(904, 2), (380, 1)], [("BAB", 5, None), ("SKILL", 18, 4)]),
    (34, "Warden", "CLASS_TYPE_WARDEN", "Warden of the Wall", "Wardens of the Wall", "warden of the wall",
     "A defender who holds a gate or a bridge against all comers. Each warden level gives one hit point more.",
     "qdc_warden", (120, 110, 90), 12, "QD_ATK_FULL", "QD_SAV_FIGHT", "QD_SKILL_FIGHT", 2, "CON",
     [(891, 1), (226, 2), (251, 5), (950, 8)], [("BAB", 6, None), ("FEAT", 40, None)]),
    (37, "Wyrmblood", "CLASS_TYPE_WYRMBLOOD", "Wyrmblood", "Wyrmbloods", "wyrmblood",
     "A sorcerer or bard with a dragon among their forebears. Its levels raise Strength, Constitution and Charisma, and at the ninth, wings.",
     "qdc_wyrmblood", (170, 40, 40), 8, "QD_ATK_MID", "QD_SAV_FIGHT", "QD_SKILL_GEN", 2, "CHA",
     [(962, 1)], [("ARCSPELL", 1, None), ("SKILL", 7, 8)]),
    (40, "WanderingFist", "CLASS_TYPE_WANDERING_FIST", "Wandering Fist", "Wandering Fists", "wandering fist",
     "A monk who left the monastery for the road. Its levels count with a monk's for the speed of Quick Feet, and it learns to flurry with any weapon.",
     "qdc_wandering", (200, 120, 40), 8, "QD_ATK_MID", "QD_SAV_CLER", "QD_SKILL_GEN", 4, "WIS",
     [(207, 1), (947, 1), (866, 3), (899, 6), (896, 10)], [("CLASSOR", 5, None), ("FEAT", 100, None), ("SKILL", 21, 5)]),
]

RECOMMENDED = {32: (16, 10, 14, 12, 10, 14), 34: (16, 12, 16, 12, 10, 8), 37: (12, 12, 14, 10, 12, 16),
               40: (14, 14, 12, 16, 12, 8)}

# A prestige class's effective challenge per level: one per level up to its tenth.
EFFCR = {"EffCRLvl%02d" % level: (level if level <= 10 else 10) for level in range(1, 41)}


def write_classes():
    rows = {}
    for (number, label, constant, name, plural, lower, description, icon, colour, hit_die, attack, saves, skills,
         points, primary, feats, prerequisites) in CLASSES:
        table = "qd_feat_" + label.lower()[:8]
        prereq = "qd_pre_" + label.lower()[:9]
        write_table(table, ["FeatLabel", "FeatIndex", "List", "GrantedOnLevel", "OnMenu", "Category", "MaxCR"],
                    [[next(f[1] for f in FEATS if f[0] == feat), feat, 3, level, 1 if feat in (947,) else 0, 1, 1]
                     for feat, level in feats])
        write_table(prereq, ["ReqType", "ReqParam1", "ReqParam2"], [list(p) for p in prerequisites])
        values = {"Label": label, "Name": text(name), "Plural": text(plural), "Lower": text(lower),
                  "Description": text(description), "Icon": picture("chargen/classes.pictures", icon, colour),
                  "HitDie": hit_die, "AttackBonusTable": attack, "FeatsTable": table.upper(),
                  "SavingThrowTable": saves, "SkillsTable": skills, "BonusFeatsTable": "QD_BONUS_GEN",
                  "SkillPointBase": points, "PlayerClass": 1, "SpellCaster": 0, "PrimaryAbil": primary, "AlignRestrict": 0, "AlignRstrctType": 0,
                  "InvertRestrict": 0, "PreReqTable": prereq.upper(), "MaxLevel": 10, "XPPenalty": 0,
                  "ArcSpellLvlMod": 0, "DivSpellLvlMod": 0, "EpicLevel": 10, "Package": 4, "Constant": constant}
        values.update(EFFCR)
        # The recommended scores, a 30-point buy from 8 as every class's.
        values.update(dict(zip(("Str", "Dex", "Con", "Wis", "Int", "Cha"), RECOMMENDED[number])))
        rows[number] = values
    place("classes", rows)


# ---- Spells ----
SPELLS = {
    36: ("Darkness", "Gloom", "A globe of magical darkness fills the spot for a minute: those inside see nothing and are unseen.",
         "qdsp_gloom", "V", 2, "qdsp_darkness", "0x07"),
    93: ("Knock", "Unbar", "Opens one locked door or chest within reach, as if its key had been turned.",
         "qdsp_unbar", "T", 2, "qdsp_knock", "0x30"),
    345: ("DeeperDarkness", "Deep Gloom", "As Gloom, but the darkness lasts ten minutes and no light pierces it.",
          "qdsp_deepgloom", "V", 3, "qdsp_darkness", "0x07"),
}


def write_spells():
    rows = {}
    for number, (label, name, description, icon, school, level, script, target) in SPELLS.items():
        rows[number] = {"Label": label, "Name": text(name), "IconResRef": icon, "School": school, "Range": "M",
                        "VS": "vs", "MetaMagic": "0x3f", "TargetType": target, "ImpactScript": script,
                        "Bard": level, "Wiz_Sorc": level, "Innate": level, "ConjTime": 1500, "ConjAnim": "hand",
                        "ConjHandVisual": "qd_conj_hand", "ConjSoundVFX": "qd_conj_sound",
                        "ConjSoundMale": "qd_chant_m", "ConjSoundFemale": "qd_chant_f", "CastAnim": "out",
                        "CastTime": 1000, "CastSound": "qd_cast", "Proj": 0, "Category": 1, "UserType": 1,
                        "SpellDesc": text(description), "UseConcentration": 1, "SpontaneouslyCast": 0,
                        "HostileSetting": 0, "HasProjectile": 0}
    place("spells", rows)
    # What a caster shows while the spell is spoken and when it goes off: a glow over the head for
    # the spells of the mind (enchantment, divination, illusion), a ring on the ground under every
    # caster while conjuring, and a flash on the ground under it as a spell of an area is cast.
    visuals = {}
    with open("spells.2da") as source:
        lines = source.read().rstrip("\n").split("\n")
    columns = lines[2].split()
    for index, text_line in enumerate(l for l in lines[3:] if l.strip()):
        cells = dict(zip(columns, re.findall(r'"[^"]*"|\S+', text_line)[1:]))
        if cells.get("ConjHandVisual", "****") == "****":
            continue
        visuals[index] = {"ConjGrndVisual": "vfx_conj_grnd",
                          "ConjHeadVisual": "vfx_conj_head" if cells.get("School") in ("E", "D", "I") else None,
                          "CastGrndVisual": "vfx_cast_grnd" if cells.get("CastAnim") == "area" or index in (36, 345) else None}
    place("spells", visuals, merge=True)


# ---- Races the radial menu treats as beasts (no talk with them) ----
RACES = [
    (9, "Beast", "Bs", "Beast", "Beasts", "A creature of the wild that does not speak: a wolf, a giant rat, a boar.",
     "RACIAL_TYPE_BEAST"),
    (19, "MagicalBeast", "MB", "Magical Beast", "Magical Beasts",
     "A beast touched by magic, cleverer and stranger than its plain kin: a winged cat, a glowing hound.",
     "RACIAL_TYPE_MAGICAL_BEAST"),
]


def write_races():
    rows = {}
    # What the wild gives them: a beast's keen senses, a magical beast's sense of danger as well.
    write_table("qd_race_beast", ["FeatLabel", "FeatIndex"], [["Alertness", 0]])
    write_table("qd_race_magbeast", ["FeatLabel", "FeatIndex"], [["Alertness", 0], ["UncannyDodge", 226]])
    for number, label, short, name, plural, description, constant in RACES:
        lower = text(name.lower())
        rows[number] = {"Label": label, "Abrev": short, "Name": text(name), "ConverName": text(name),
                        "ConverNameLower": lower, "NamePlural": text(plural), "Description": text(description),
                        "Appearance": 0, "STRAdjust": 0, "DEXAdjust": 0, "INTAdjust": 0, "CHAAdjust": 0,
                        "WISAdjust": 0, "CONAdjust": 0, "Endurance": 0, "Age": 3, "PlayerRace": 0,
                        "FeatsTable": "QD_RACE_BEAST" if number == 9 else "QD_RACE_MAGBEAST",
                        "Constant": constant, "ToolsetDefaultClass": 0, "DefaultLevel": 2, "CRModifier": 1.0}
    place("racialtypes", rows)


# ---- Base items ----
def write_base_items():
    common = {"InvSlotWidth": 1, "CanRotateIcon": 0, "GenderSpecific": 0, "Part1EnvMap": 1, "Part2EnvMap": 1,
              "Part3EnvMap": 1, "Container": 0, "Stacking": 1, "ItemMultiplier": 1, "InvSoundType": 0, "MaxProps": 3,
              "MinProps": 0, "AC_Enchant": 0, "BaseAC": 0, "ArmorCheckPen": 0, "ChargesStarting": 0,
              "RotateOnGround": 0, "WeaponMatType": 0, "QBBehaviour": 0, "ArcaneSpellFailure": 0, "ILRStackSize": 1}
    cloak = dict(common, label="Cloak", Name=text("Cloak"), InvSlotHeight=2, EquipableSlots="0x00040", ModelType=0,
                 ItemClass="it_cloak", DefaultModel="it_trinket_001",
                 DefaultIcon=picture("icons/items.pictures", "iit_cloak_000", (70, 90, 120)),
                 Category=1, BaseCost=4, Description=text("A cloak worn over the shoulders against wind and rain."),
                 PropColumn=3, StorePanel=0, BaseItemStatRef=text("Cloak: worn in the cloak slot"), TenthLBS=10,
                 StorePanelSort=50)
    kit = dict(common, label="HealersKit", Name=text("Healer's Kit"), InvSlotHeight=1, EquipableSlots="0x00000",
               ModelType=0, ItemClass="it_medkit", DefaultModel="it_trinket_001",
               DefaultIcon=picture("icons/items.pictures", "iit_medkit_000", (200, 200, 190)),
               Category=6, BaseCost=10, Stacking=10, Description=text("Bandages and salves: used on a wounded creature, they add to a Heal check."),
               PropColumn=5, StorePanel=4, BaseItemStatRef=text("Healer's kit: used on a wounded creature"),
               ChargesStarting=0, TenthLBS=10, QBBehaviour=2, StorePanelSort=20, ILRStackSize=10)
    # The torch carried in the off hand (the hands' animations hold it up), the body armour the
    # programs know by number (row 2 is the demo's own armour), a monk's sickle and a spell scroll.
    torch = dict(common, label="Torch", Name=text("Torch"), InvSlotHeight=2, EquipableSlots="0x00020", ModelType=0,
                 ItemClass="it_torch", DefaultModel="it_trinket_001",
                 DefaultIcon=picture("icons/items.pictures", "iit_torch_000", (200, 120, 40)),
                 Category=0, BaseCost=1, Description=text("A pitch-soaked torch, carried in the off hand to light the way."),
                 PropColumn=0, StorePanel=4, BaseItemStatRef=text("Torch: held in the off hand"), TenthLBS=10,
                 StorePanelSort=40)
    armour = dict(common, label="BodyArmour", Name=text("Body armour"), InvSlotWidth=2, InvSlotHeight=3,
                  EquipableSlots="0x00002", ModelType=3, ItemClass="armour", DefaultModel="qd_chest_001", Category=2,
                  BaseCost=1, Description=text("Armour worn on the body; its parts decide its weight and protection."),
                  InvSoundType=3, MaxProps=8, PropColumn=0, StorePanel=0, BaseItemStatRef=6002, TenthLBS=0,
                  StorePanelSort=50)
    kama = dict(common, label="Kama", Name=text("Sickle blade"), InvSlotHeight=2, EquipableSlots="0x1C030", ModelType=2,
                ItemClass="wdagr", DefaultModel="wdagr_b_001", WeaponWield=0, WeaponType=3, WeaponSize=1,
                PrefAttackDist=0.3, NumDice=1, DieToRoll=6, CritThreat=2, CritHitMult=2, Category=1, BaseCost=2,
                ItemMultiplier=2, Description=text("A short curved blade on a wooden grip; a monk's flurry works with it."),
                InvSoundType=1, MaxProps=8, PropColumn=0, StorePanel=1, BaseItemStatRef=text("Sickle blade: 1d6 slashing"),
                TenthLBS=20, WeaponMatType=9, QBBehaviour=1, StorePanelSort=50, **{"%AnimSlashL": 30, "%AnimSlashR": 30,
                                                                                    "%AnimSlashS": 10})
    scroll = dict(common, label="SpellScroll", Name=text("Scroll"), InvSlotHeight=1, EquipableSlots="0x00000",
                  ModelType=0, ItemClass="it_scroll", DefaultModel="it_trinket_001",
                  DefaultIcon=picture("icons/items.pictures", "iit_scroll_000", (220, 200, 150)),
                  Category=6, BaseCost=1, Stacking=10, Description=text("A spell written out once: read, it is cast and the ink fades."),
                  InvSoundType=5, MaxProps=1, MinProps=1, PropColumn=8, StorePanel=2, BaseItemStatRef=text("Scroll: read to cast its spell"),
                  TenthLBS=1, QBBehaviour=2, StorePanelSort=20)
    place("baseitems", {15: torch, 16: armour, 40: kama, 75: scroll, 80: cloak, 104: kit})


# ---- On-hit kinds: the rows of iprp_onhit are the kinds the server dispatches by number ----
# (name, cost, timed: 1 when the row's duration comes from iprp_onhitdur). Row 19 is poison and 20
# disease; 8 opens a lock with the Unbar spell, 25 leaves a bleeding wound (effect 84).
ONHIT = [("Sleep", 1.0, 1), ("Stun", 1.5, 1), ("Hold", 1.5, 1), ("Confusion", 1.0, 1), ("Daze", 0.5, None),
         ("Blindness", 1.0, 1), ("Weakening", 1.0, 1), ("Fear", 1.0, 1), ("Unbar", 0.5, None), ("Slow", 1.0, 1),
         ("Spell strike, first", 1.0, None), ("Spell strike, second", 1.5, None), ("Spell strike, third", 2.0, None),
         ("Spell strike, fourth", 2.5, None), ("Silence", 1.0, 1), ("Deafness", 1.0, 1), ("Knockdown", 1.0, 1),
         ("Level drain", 2.0, None), ("Ability drain", 1.5, None), ("Poison", 1.0, None), ("Disease", 1.0, None),
         ("Slay race", 2.0, None), ("Slay alignment group", 2.0, None), ("Slay alignment", 2.0, None),
         ("Vorpal", 3.0, None), ("Wounding", 1.5, None)]


def known_texts():
    """{words: number} of the item texts (26000 to 26999) that dialog.txt has already."""
    found = {}
    with open("dialog.txt") as source:
        for line in source.read().split("\n"):
            number, _, words = line.partition(" ")
            if number.isdigit() and 26000 <= int(number) < 27000:
                found.setdefault(words, int(number))
    return found


def write_onhit():
    known = known_texts()
    rows = [[known.get(n) or text(n), n.title().replace(" ", "").replace(",", ""), c, p] for n, c, p in ONHIT]
    write_table("iprp_onhit", ["Name", "Label", "Cost", "Param1ResRef"], rows)


# ---- How long a creature stays excited (battle music) after a fight nears it, in milliseconds ----
def write_excitement():
    write_table("excitedduration", ["Label", "DURATION"], [["Calm", 0], ["Battle", 12000], ["Alarm", 6000]])


# ---- Script constants: the constants section of qdscript.nss follows the tables' Constant column ----
def write_constants():
    def constants(table, column):
        with open(table + ".2da") as source:
            lines = source.read().rstrip("\n").split("\n")
        names = lines[2].split()
        index = names.index(column)
        found = []
        for row, line in enumerate(l for l in lines[3:] if l.strip()):
            cells = re.findall(r'"[^"]*"|\S+', line)[1:]
            if index < len(cells) and cells[index] != "****":
                found.append((cells[index], row))
        return found

    with open("qdscript.nss") as source:
        script = source.read()
    for heading, table in (("// Rows of racialtypes.2da.", "racialtypes"), ("// Rows of classes.2da.", "classes"),
                           ("// Rows of skills.2da.", "skills"), ("// Rows of feat.2da", "feat")):
        start = script.index(heading)
        first = script.index("\n", start) + 1
        end = script.index("\n\n", first)
        found = constants(table, "Constant")
        width = max(len(n) for n, _ in found)
        script = script[:first] + "\n".join("int %s = %d;" % (n.ljust(width), r) for n, r in found) + script[end:]
    with open("qdscript.nss", "w", newline="\n") as out:
        out.write(script)


def write_pictures():
    for where, entries in PICTURES.items():
        path = "../demo/gui/" + where
        with open(path) as source:
            lines = source.read().rstrip("\n").split("\n")
        have = {l.split()[0] for l in lines if l and not l.startswith("#")}
        size = "16 16" if "sheeticons" in where or "classes" in where else "32 32"
        lines += ["%s %s %d %d %d" % (e[0], size, e[1], e[2], e[3]) for e in entries if e[0] not in have]
        with open(path, "w", newline="\n") as out:
            out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    write_feats()
    write_skills()
    write_classes()
    write_spells()
    write_races()
    write_base_items()
    write_onhit()
    write_excitement()
    write_constants()
    write_pictures()
    with open("dialog.txt") as source:
        kept = [line for line in source.read().rstrip("\n").split("\n")
                if not (line.split(" ", 1)[0].isdigit() and 56200 <= int(line.split(" ", 1)[0]) < 56600)]
    with open("dialog.txt", "w", newline="\n") as out:
        out.write("\n".join(kept + ["%d %s" % item for item in sorted(TEXTS.items())]) + "\n")
