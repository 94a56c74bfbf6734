#!/usr/bin/env python3
"""Writes the creature rules of this folder: the bodies' columns of appearance (size, hit distance,
speed, portrait, arms and legs, body bag, name), creaturesize, the body part tables parts_* (the
chest pieces keep their armour class), appearancesndset, bodybag, statescripts and their scripts'
names, the editor's proposals in racialtypes (CRModifier, DefaultLevel, ToolsetDefaultClass),
portraits' LowGore, the feats' challenge values, and the tables that had no
file: crtemplates, prioritygroups, stringtokens, waypoint, onlinerooms, namefilter, inventorysnds,
sounddefaultspos, sounddefaultstim; and their texts (54200 to 54599) in dialog.txt.
Existing tables are read and only the columns named here are written; numbers and names are ours.

Run from this folder: python3 creaturerules.py
"""
import re

from itemrules import TextBlock

TEXTS = {}
# The creature rules' texts, new numbers in order from 54200.
text = TextBlock(TEXTS, 54200, 54600)


def cell(value):
    if value is None or value == "":
        return "****"
    if isinstance(value, float):
        return "%.2f" % value
    value = str(value)
    return '"%s"' % value if " " in value else value


def write(name, columns, rows):
    rows = [[cell(v) for v in row] for row in rows]
    widths = [max([len(c)] + [len(r[i]) for r in rows]) for i, c in enumerate(columns)]
    index_width = max(len(str(len(rows))), 2)
    try:
        # A table that exists keeps the indent of its heading, so that rows added at its end
        # (rulesrows.py) leave the lines above them as they were.
        with open(name + ".2da") as source:
            heading = source.read().split("\n")[2]
        index_width = len(heading) - len(heading.lstrip()) - 1
    except (OSError, IndexError):
        pass
    with open(name + ".2da", "w", newline="\n") as out:
        out.write("2DA V2.0\n\n")
        out.write(" " * (index_width + 1) + "  ".join(c.ljust(w) for c, w in zip(columns, widths)).rstrip() + "\n")
        for i, row in enumerate(rows):
            out.write((str(i) + " ").ljust(index_width + 1) + "  ".join(v.ljust(w) for v, w in zip(row, widths)).rstrip() + "\n")


def read(name):
    """(columns, rows of cells as written) of an existing table."""
    with open(name + ".2da") as source:
        lines = source.read().split("\n")
    columns = lines[2].split()
    rows = []
    for line in lines[3:]:
        cells = re.findall(r'"[^"]*"|\S+', line)
        if not cells:
            continue
        cells = cells[1:] + ["****"] * (len(columns) + 1 - len(cells))
        rows.append(cells[:len(columns)])
    return columns, rows


def patch(name, values, extra_rows=()):
    """Sets the columns of `values` ({column: [value by row]}) in an existing table, adding columns
    that are missing; `extra_rows` are whole new rows ({column: value})."""
    columns, rows = read(name)
    for row in extra_rows:
        if all(r[0] != row["Label"] for r in rows):
            rows.append([cell(row.get(c)) for c in columns])
    for column, by_row in values.items():
        found = [i for i, c in enumerate(columns) if c.lower() == column.lower()]
        if found:
            index = found[0]
        else:
            columns.append(column)
            index = len(columns) - 1
            for row in rows:
                row.append("****")
        for r, value in enumerate(by_row):
            if r < len(rows):
                rows[r][index] = cell(value)
    write(name, columns, rows)


# ---- Bodies ----
# Rows of appearance: 0 the demo's creature body, 1-7 the player races, 8 the goblin.
# (label, name, size, hit distance, space against creatures, speed, portrait, gender letter, target height, body bag)
BODIES = [
    ("Default", "Common folk", 3, 0.50, 0.50, "NORM", "po_hu_m_01", None, "H", 0),
    ("Dwarf", "Dwarf", 3, 0.45, 0.40, "SLOW", "po_dw_m_01", None, "H", 0),
    ("Elf", "Elf", 3, 0.45, 0.40, "NORM", "po_el_m_01", None, "H", 0),
    ("Gnome", "Gnome", 2, 0.35, 0.30, "SLOW", None, None, "L", 0),
    ("Halfling", "Halfling", 2, 0.35, 0.30, "SLOW", None, None, "L", 0),
    ("HalfElf", "Half-elf", 3, 0.50, 0.40, "NORM", "po_hu_m_01", None, "H", 0),
    ("HalfOrc", "Half-orc", 3, 0.55, 0.50, "NORM", "po_ho_m_01", None, "H", 0),
    ("Human", "Human", 3, 0.50, 0.40, "NORM", "po_hu_m_01", None, "H", 0),
    ("Goblin", "Goblin", 2, 0.35, 0.30, "NORM", "po_go_m_01", "M", "L", 1),
]


def write_bodies():
    patch("appearance", {
        "STRING_REF": [text(b[1]) for b in BODIES],
        "SIZECATEGORY": [b[2] for b in BODIES],
        "HITDIST": [b[3] for b in BODIES],
        "CREPERSPACE": [b[4] for b in BODIES],
        "MOVERATE": [b[5] for b in BODIES],
        "PORTRAIT": [b[6] for b in BODIES],
        "GENDER": [b[7] for b in BODIES],
        "TARGETHEIGHT": [b[8] for b in BODIES],
        "BODY_BAG": [b[9] for b in BODIES],
        "HASARMS": [1] * len(BODIES),
        "HASLEGS": [1] * len(BODIES),
    })
    # Rows by size category; a smaller body is harder to hit and hits a bigger one more easily.
    sizes = [("Invalid", None, 0), ("Tiny", "Tiny", 2), ("Small", "Small", 1), ("Medium", "Medium", 0),
             ("Large", "Large", -1), ("Huge", "Huge", -2)]
    write("creaturesize", ["Label", "ACATTACKMOD", "STRREF"],
          [[label, mod if words else None, text(words) if words else None] for label, words, mod in sizes])
    # What a body leaves when it dies with items: row 0 the sack of common folk, 1 a goblin's
    # pile (both the placeable appearance the server uses when no table says).
    write("bodybag", ["Label", "Name", "Appearance"],
          [["Default", text("Remains"), 13], ["Goblin", text("Goblin's hoard"), 13]])


def write_parts():
    # Every part table lists the pieces the body models have: row 0 bare, then our own pieces;
    # only the chest pieces give armour class (and cost more by it), the rest are looks.
    pieces = ["Bare", "Plain", "Stitched", "Banded", "Trimmed"]
    for part in ["belt", "bicep", "foot", "forearm", "hand", "legs", "neck", "pelvis", "shin", "shoulder"]:
        write("parts_" + part, ["Label", "COSTMODIFIER", "ACBONUS"],
              [[label, 0 if i == 0 else i, 0.0] for i, label in enumerate(pieces)])
    columns, rows = read("parts_chest")
    ac = columns.index("ACBonus")
    patch("parts_chest", {"COSTMODIFIER": [int(float(r[ac]) * 5) if r[ac] != "****" else 0 for r in rows]})


def write_sounds_of_bodies():
    # appearancesndset: 0 the folk (flesh), 1 the goblin (a scream of its own when hit), 2 a
    # vermin that chitters while it is shown. "Fallbck" is the thud of a body falling.
    patch("appearancesndset", {
        "Looping": [None, None, "cr_vermin_loop"],
        "Custom": [None, "cb_goblin_hit", None],
        "Fallbck": ["cb_fall0", "cb_fall0", "cb_fall1"],
    }, extra_rows=[{"Label": "Goblin", "WeapTypeL": 1, "WeapTypeR": 1, "WeapTypeS": 1, "WeapTypeClsLw": 1,
                    "WeapTypeClsH": 1, "WeapTypeRch": 1, "MissIndex": 1, "ArmorType": "flesh"},
                   {"Label": "Vermin", "WeapTypeL": 1, "WeapTypeR": 1, "WeapTypeS": 1, "WeapTypeClsLw": 1,
                    "WeapTypeClsH": 1, "WeapTypeRch": 1, "MissIndex": 1, "ArmorType": "flesh"}])


# ---- States and the scripts that replace a creature's own ----
STATES = {1: ("Confused", "qd_g0_stwander"), 2: ("Frightened", "qd_g0_stflee"), 3: ("Dominated", "qd_g0_sthold"),
          4: ("Held", "qd_g0_sthold"), 5: ("Dazed", None), 6: ("Stunned", "qd_g0_sthold"),
          7: ("Sleeping", "qd_g0_sthold"), 8: ("Turned", "qd_g0_stflee"), 9: ("Petrified", "qd_g0_sthold")}
EVENTS = ["Heartbeat", "Perception", "SpellCastAt", "Attacked", "Damaged", "Disturbed", "EndRound", "Dialogue",
          "Spawn", "Rested", "Death", "UserDefined", "Blocked"]


def write_states():
    rows = [["None", None]]
    for state in range(1, 10):
        rows.append(list(STATES[state]))
    # 10-22: a dominated creature's scripts (it stands by unless its dominator orders); 23-35: a
    # possessed creature's (its player acts for it).
    for event in EVENTS:
        rows.append(["Dominated" + event, "qd_g0_sthold" if event == "Heartbeat" else "qd_g0_stnone"])
    for event in EVENTS:
        rows.append(["Possessed" + event, "qd_g0_stnone"])
    write("statescripts", ["Label", "SCRIPTNAME"], rows)


# ---- Races: what the editor's creature wizard proposes, and the challenge they add ----
# racialtypes rows: 0 dwarf ... 6 human, 7 the module's human, 8 goblin. Classes: 0 barbarian,
# 1 bard, 4 fighter, 8 rogue, 10 wizard.
RACE_PROPOSALS = [(4, 1, 1.0), (10, 1, 1.0), (10, 1, 1.0), (8, 1, 1.0), (1, 1, 1.0), (0, 1, 1.0), (4, 1, 1.0),
                  (4, 3, 1.0), (8, 2, 0.75)]


def write_races():
    # The goblin race's body is the goblin's appearance row.
    columns, rows = read("racialtypes")
    bodies = [r[columns.index("Appearance")] for r in rows]
    bodies[8] = 8
    patch("racialtypes", {
        "Appearance": bodies,
        "ToolsetDefaultClass": [p[0] for p in RACE_PROPOSALS],
        "DefaultLevel": [p[1] for p in RACE_PROPOSALS],
        "CRModifier": [p[2] for p in RACE_PROPOSALS],
    })
    # The portraits a "low gore" option shows instead: the player portraits have none of their
    # own, the goblin's is its calmer face (the same picture in the demo).
    columns, rows = read("portraits")
    patch("portraits", {"LowGore": [("go_m_01_" if r[0] == "GoblinM1" else None) for r in rows]})


# ---- Feats: what each adds to a challenge rating (their prerequisites are the feat table's own) ----
def write_feats():
    columns, rows = read("feat")
    labels = [r[0] for r in rows]
    patch("feat", {"CRValue": [None if label == "Unused" else (0.5 if label.startswith("ArmorProf") else 1.0)
                               for label in labels]})


# ---- Tables the programs load that had no file ----
def write_missing():
    # The editor's creature templates: a name the creature lists carry and its shown text.
    write("crtemplates", ["Label", "NAME", "STRREF"],
          [["Common", "common", text("Common creature")], ["Elite", "elite", text("Elite (+2 to every ability)")],
           ["Undead", "undead", text("Risen undead")], ["Giant", "giant", text("Giant kin")]])
    # The sound library's priority groups: 0 the voices and footsteps of creatures, 1 combat,
    # 2 the interface, 3 ambient loops, 4 placeables and doors, 5 music stingers.
    write("prioritygroups", ["Label", "Priority", "Volume", "MaxPlaying", "Interrupt", "FadeTime", "MaxVolumeDist",
                             "MinVolumeDist", "PlaybackVariance"],
          [["Creatures", 40, 110, 8, 1, 0, 6.0, 24.0, 0.10], ["Combat", 60, 120, 10, 1, 0, 8.0, 30.0, 0.15],
           ["Interface", 90, 127, 4, 1, 0, None, None, 0.0], ["Ambient", 20, 90, 6, 0, 500, 10.0, 40.0, 0.0],
           ["Placeables", 50, 110, 6, 1, 0, 5.0, 20.0, 0.05], ["Music", 80, 100, 2, 0, 1000, None, None, 0.0]])
    # The talk table's tokens: the kind (what fills it in), a fallback text and up to four texts
    # (kind 0 one text, kind 1 the male and the female word, 13/14 by law and chaos or good and evil).
    male_female = [("boy/girl", "boy", "girl"), ("lad/lass", "lad", "lass"), ("Sir/Madam", "Sir", "Madam"),
                   ("he/she", "he", "she"), ("him/her", "him", "her"), ("his/her", "his", "her")]
    tokens = [["FullName", 2], ["FirstName", 3], ["LastName", 4], ["Race", 5], ["RaceName", 6], ["SubRace", 7],
              ["Class", 8], ["ClassLower", 9], ["Level", 10], ["Alignment", 11], ["AlignmentLower", 12],
              ["Year", 15], ["Hour", 16], ["Month", 17], ["DayNight", 18], ["StartAction", 19], ["StartCheck", 20],
              ["StartHighlight", 21], ["/Start", 22], ["CUSTOM", 23], ["Deity", 24]]
    rows = [[name, kind, None, None, None, None, None] for name, kind in tokens]
    for token, male, female in male_female:
        rows.append([token, 1, text(male), text(male), text(female), None, None])
    rows.append(["Lord/Knave", 14, text("traveller"), text("lord"), text("traveller"), text("knave"), None])
    write("stringtokens", ["Token", "Kind", "Fallback", "StrRef1", "StrRef2", "StrRef3", "StrRef4"], rows)
    # The waypoint markers the editor places: the model and its name.
    write("waypoint", ["Label", "RESREF", "STRREF"],
          [["Waypoint", "gi_waypoint", text("Waypoint")], ["MapNote", "gi_mapnote", text("Map note")],
           ["Start", "gi_start", text("Starting point")]])
    # The online service's game rooms: the room's name (also its id) and the service's group.
    write("onlinerooms", ["Label", "Room", "GroupId"],
          [["Action", text("Action"), 101], ["Story", text("Story"), 102], ["RolePlay", text("Role play"), 103],
           ["Social", text("Social"), 104]])
    # Names the name generator never gives: words of ours that should not name a character.
    write("namefilter", ["Label", "Name"],
          [["Word%d" % i, w] for i, w in enumerate(["admin", "server", "nobody", "player", "gamemaster", "moderator"])])
    # The sounds of an item put down in the inventory, by the base item's inventory sound type.
    write("inventorysnds", ["Label", "InventorySound"],
          [["Leather", "it_leather"], ["Metal", "it_metal"], ["Wood", "it_wood"], ["Glass", "it_glass"],
           ["Paper", "it_paper"], ["Cloth", "it_cloth"]])
    # The sound object wizard's defaults: timing rows (0 looping, 1 periodic, 2 random, 4 a
    # single play) and position rows (0 everywhere, 1 a point, 2 a spread of random places).
    write("sounddefaultstim", ["Label", "Looping", "Continuous", "Random", "Interval", "IntervalVar", "PitchVar"],
          [["Looping", 1, 1, 0, 0, 0, 0.0], ["Periodic", 0, 0, 0, 5000, 1000, 0.05],
           ["Random", 0, 0, 1, 8000, 4000, 0.10], ["Unused", None, None, None, None, None, None],
           ["Once", 0, 0, 0, 0, 0, 0.0]])
    write("sounddefaultspos", ["Label", "RadiusInner", "RadiusOuter", "RandomRngX", "RandomRngY", "Height"],
          [["Area", 1.0, 40.0, 0.0, 0.0, 0.0], ["Point", 2.0, 15.0, 0.0, 0.0, 1.0], ["Spread", 2.0, 15.0, 5.0, 5.0, 1.0]])


def write_speeds_and_shapes():
    columns, rows = read("creaturespeed")
    names = {"PC": "Player's pace", "Immobile": "Immobile", "VerySlow": "Very slow", "Slow": "Slow", "Normal": "Normal",
             "Fast": "Fast", "VeryFast": "Very fast", "Default": "As the body", "DMFast": "Game master's pace"}
    patch("creaturespeed", {"Name": [text(names[r[0]]) if r[0] in names else None for r in rows]})
    columns, rows = read("phenotype")
    shapes = {"Normal": "Normal", "Large": "Large"}
    patch("phenotype", {"Name": [text(shapes[r[0]]) if r[0] in shapes else None for r in rows]})
    # Challenge ratings below 1 as the editor shows them: the first row whose Min the rating
    # reaches gives its denominator.
    write("fractionalcr", ["Label", "Min", "Denominator", "DisplayStrRef"],
          [["Half", 0.5, 2, text("1/2")], ["Third", 0.33, 3, text("1/3")], ["Quarter", 0.25, 4, text("1/4")],
           ["Sixth", 0.16, 6, text("1/6")], ["Eighth", 0.0, 8, text("1/8")]])


if __name__ == "__main__":
    write_speeds_and_shapes()
    write_bodies()
    write_parts()
    write_sounds_of_bodies()
    write_states()
    write_races()
    write_feats()
    write_missing()
    # Our block of dialog.txt is written again: its old lines go, the new ones follow the rest.
    with open("dialog.txt") as source:
        kept = [line for line in source.read().rstrip("\n").split("\n")
                if not (line.split(" ", 1)[0].isdigit() and 54200 <= int(line.split(" ", 1)[0]) < 54600)]
    with open("dialog.txt", "w", newline="\n") as out:
        out.write("\n".join(kept + ["%d %s" % item for item in sorted(TEXTS.items())]) + "\n")
