#!/usr/bin/env python3
"""Writes the familiar and animal companion blueprints, one for every class level a master can
reach (1 to 40: the server never lets a character past level 40).

The kinds below are the rows of hen_familiar.2da and hen_companion.2da; the server summons
"<BASERESREF><level, two digits>". Each level keeps the kind's body and grows its strength, hit
points and challenge rating. Run it from anywhere: python3 data/rules/associates.py
"""
import pathlib

HIGHEST_LEVEL = 40

# base, the kind's name, what it is, the table naming it, dexterity, hit points a level
KINDS = [
    ("qd_fam_bat", "Bat", "familiar", "HEN_FAMILIAR", 14, 6),
    ("qd_fam_cat", "Cat", "familiar", "HEN_FAMILIAR", 14, 4),
    ("qd_com_wolf", "Wolf", "animal companion", "HEN_COMPANION", 13, 8),
    ("qd_com_badger", "Badger", "animal companion", "HEN_COMPANION", 10, 8),
]

SCRIPTS = ["Heartbeat", "OnNotice", "SpellAt", "Attacked", "Damaged", "Disturbed", "EndRound",
           "Dialogue", "Spawn", "Rested", "Death", "UserDefine", "OnBlocked"]


def blueprint(base, name, kind, table, dex, hit_points, level):
    resref = f"{base}{level:02d}"
    hp = hit_points * level
    short_kind = kind.split()[-1]
    lines = [
        f"# A {name.lower()}, the {kind} of a master whose class level is {level}; \"{table}\" names the base.",
        f"Tag: STRING {resref}",
        f"TemplateResRef: RESREF {resref}",
        f"FirstName: LOCSTRING -1 {name}",
        "LastName: LOCSTRING -1",
        f"Description: LOCSTRING -1 A {name.lower()} {short_kind}.",
        "IsPC: BYTE 0",
        "Plot: BYTE 0",
        "Race: BYTE 8",
        "Gender: BYTE 0",
        "Appearance_Type: WORD 0",
        "PortraitId: WORD 0",
        "FactionID: WORD 2",
        f"Str: BYTE {8 + level // 2}",
        f"Dex: BYTE {dex}",
        "Con: BYTE 10",
        "Int: BYTE 6",
        "Wis: BYTE 12",
        "Cha: BYTE 6",
        f"HitPoints: SHORT {hp}",
        f"CurrentHitPoints: SHORT {hp}",
        f"MaxHitPoints: SHORT {hp}",
        f"ChallengeRating: FLOAT {level * 0.5:.1f}",
    ]
    lines += [f"Script{s}: RESREF" for s in SCRIPTS]
    lines += ["ClassList: LIST", "  - 2", "    Class: INT 4", f"    ClassLevel: SHORT {level}"]
    return resref, "\n".join(lines) + "\n"


def main():
    folder = pathlib.Path(__file__).resolve().parent
    for kind in KINDS:
        for level in range(1, HIGHEST_LEVEL + 1):
            resref, text = blueprint(*kind, level)
            (folder / f"{resref}.utc").write_text(text)


if __name__ == "__main__":
    main()
