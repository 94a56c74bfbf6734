// The rules the statistics' derived values, level-up checks and texts are tested on: the rules data
// set with a few tables replaced by rows these tests need (seven races with race 6 the human, the
// appearance sizes, the classes up to class 37, feats with every kind of prerequisite, more spells
// of the first level, a fighter feat list and package tables), and a talk table whose entry n reads
// "#n" except for a few names, so every text shows which reference it came from.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "client/qdccreaturestats.h"
#include "testsupport/rulestest.h"
#include "testsupport/tlkwriter.h"

namespace creaturestats_fixture {

// Races: 0 dwarf (CON +2, CHA -2), 2 gnome and 3 halfling (small), 5 half-orc (STR +2, INT -2,
// CHA -2), 6 human without adjustments.
inline const char* const kRaces =
    "   Label     Name  NamePlural  Appearance  STRAdjust  DEXAdjust  INTAdjust  CHAAdjust  WISAdjust  CONAdjust  "
    "FeatsTable     PlayerRace\n"
    "0  Dwarf     400   403         1           0          0          0          -2         0          2          "
    "QD_RACE_DWARF  1\n"
    "1  Elf       406   409         2           0          2          0          0          0          -2         "
    "QD_RACE_ELF    1\n"
    "2  Gnome     418   421         3           -2         0          0          0          0          2          "
    "****           1\n"
    "3  Halfling  418   421         4           -2         2          0          0          0          0          "
    "****           1\n"
    "4  HalfElf   412   415         5           0          0          0          0          0          0          "
    "****           1\n"
    "5  HalfOrc   412   415         6           2          0          -2         -2         0          0          "
    "****           1\n"
    "6  Human     412   415         7           0          0          0          0          0          0          "
    "****           1\n";

inline const char* const kAppearance =
    "   Label     PERCEPTIONDIST  PERSPACE  SOUNDAPPTYPE  modeltype  weaponscale  SIZECATEGORY\n"
    "0  Default   3               0.6       0             S          ****         3\n"
    "1  Dwarf     3               0.4       0             P          0.9          3\n"
    "2  Elf       3               0.4       0             P          1.0          3\n"
    "3  Gnome     3               0.3       0             P          0.8          2\n"
    "4  Halfling  3               0.3       0             P          0.8          2\n"
    "5  HalfElf   3               0.4       0             P          1.0          3\n"
    "6  HalfOrc   3               0.5       0             P          1.5          3\n"
    "7  Human     3               0.4       0             P          1.0          3\n";

// The classes of the data set with the columns these rules read, class 11 a prestige class that
// raises arcane caster levels by one a level and divine by one every second level, and class 37
// whose hit die its feats decide.
inline std::string Classes()
{
    std::string l_sText =
        "    Label      Name  HitDie  AttackBonusTable  FeatsTable      SkillsTable     BonusFeatsTable  "
        "SkillPointBase  SpellGainTable  SpellKnownTable  SpellCaster  ArcSpellLvlMod  DivSpellLvlMod\n"
        "0   Barbarian  300   12      QD_ATK_FULL       QD_FEAT_FIGHT   QD_SKILL_FIGHT  QD_BONUS_GEN     4  ****  "
        "****  0  0  0\n"
        "1   Bard       304   6       QD_ATK_MID        QD_FEAT_GEN     QD_SKILL_GEN    QD_BONUS_GEN     6  "
        "QD_GAIN_BARD  QD_KNOWN_BARD  1  0  0\n"
        "2   Cleric     308   8       QD_ATK_MID        QD_FEAT_CLER    QD_SKILL_GEN    QD_BONUS_GEN     2  "
        "QD_GAIN_DIV  ****  1  0  0\n"
        "3   Druid      312   8       QD_ATK_MID        QD_FEAT_GEN     QD_SKILL_GEN    QD_BONUS_GEN     4  "
        "QD_GAIN_DIV  ****  1  0  0\n"
        "4   Fighter    316   10      QD_ATK_FULL       QD_FEAT_FIGHT   QD_SKILL_FIGHT  QD_BONUS_FIGHT   2  ****  "
        "****  0  0  0\n"
        "5   Monk       320   8       QD_ATK_MID        QD_FEAT_GEN     QD_SKILL_GEN    QD_BONUS_GEN     4  ****  "
        "****  0  0  0\n"
        "6   Paladin    324   10      QD_ATK_FULL       QD_FEAT_FIGHT   QD_SKILL_FIGHT  QD_BONUS_GEN     2  "
        "QD_GAIN_DIV  ****  1  0  0\n"
        "7   Ranger     328   10      QD_ATK_FULL       QD_FEAT_GEN     QD_SKILL_GEN    QD_BONUS_GEN     4  "
        "QD_GAIN_DIV  ****  1  0  0\n"
        "8   Rogue      332   6       QD_ATK_MID        QD_FEAT_GEN     QD_SKILL_GEN    QD_BONUS_GEN     8  ****  "
        "****  0  0  0\n"
        "9   Sorcerer   336   4       QD_ATK_LOW        QD_FEAT_GEN     QD_SKILL_GEN    QD_BONUS_GEN     2  "
        "QD_GAIN_SORC  QD_KNOWN_SORC  1  0  0\n"
        "10  Wizard     340   4       QD_ATK_LOW        QD_FEAT_GEN     QD_SKILL_GEN    QD_BONUS_GEN     2  "
        "QD_GAIN_WIZ  ****  1  0  0\n"
        "11  Champion   344   10      QD_ATK_FULL       ****            ****            ****             2  ****  "
        "****  0  1  2\n";
    for (int l_nRow = 12; l_nRow < 37; ++l_nRow) {
        l_sText += std::to_string(l_nRow) + "  ****  ****  ****  ****  ****  ****  ****  ****  ****  ****  ****  ****  "
                                            "****\n";
    }
    l_sText += "37  Shifter    344   10      QD_ATK_MID        ****            ****            ****             4  ****  "
               "****  0  0  0\n";
    return l_sText;
}

// Feats 0..13 keep the ids of the data set's class feat lists; 14 needs either weapon focus, 15 a
// fourth fighter level and at most ten levels, 16 two ranks of Heal, 17 a fortitude save of 5.
inline std::string Feats()
{
    static const char* const s_aColumns[] = {
        "FEAT",        "ALLCLASSESCANUSE", "MINATTACKBONUS", "MINSTR",     "MINDEX",     "MININT",     "MINWIS",
        "MINCON",      "MINCHA",           "MINSPELLLVL",    "PREREQFEAT1", "PREREQFEAT2", "OrReqFeat0", "OrReqFeat1",
        "OrReqFeat2",  "OrReqFeat3",       "OrReqFeat4",     "REQSKILL",   "ReqSkillMinRanks", "MinLevel",
        "MinLevelClass", "MaxLevel",       "MinFortSave",    "PreReqEpic"};
    struct Row {
        const char* m_pLabel;
        std::map<std::string, std::string> m_cells;
    };
    const Row l_aRows[] = {
        {"Alertness", {}},
        {"ArmourLight", {{"ALLCLASSESCANUSE", "0"}}},
        {"Unused", {{"FEAT", "****"}, {"ALLCLASSESCANUSE", "****"}, {"PreReqEpic", "****"}}},
        {"Dodge", {{"MINDEX", "13"}}},
        {"Mobility", {{"PREREQFEAT1", "3"}}},
        {"PowerAttack", {{"MINSTR", "13"}}},
        {"Cleave", {{"PREREQFEAT1", "5"}}},
        {"ImpCritical", {{"MINATTACKBONUS", "8"}}},
        {"FocusSword", {{"MINATTACKBONUS", "1"}}},
        {"FocusDagger", {{"MINATTACKBONUS", "1"}}},
        {"Toughness", {}},
        {"EpicProwess", {{"PreReqEpic", "1"}}},
        {"TurnUndead", {{"ALLCLASSESCANUSE", "0"}}},
        {"Zeal", {{"MINWIS", "15"}, {"MINSPELLLVL", "2"}}},
        {"EitherFocus", {{"OrReqFeat0", "8"}, {"OrReqFeat1", "9"}}},
        {"Veteran", {{"MinLevel", "4"}, {"MinLevelClass", "4"}, {"MaxLevel", "10"}}},
        {"Surgeon", {{"REQSKILL", "4"}, {"ReqSkillMinRanks", "2"}}},
        {"Stalwart", {{"MinFortSave", "5"}}},
    };
    std::string l_sText = "LABEL";
    for (const char* l_pColumn : s_aColumns) {
        l_sText += std::string(" ") + l_pColumn;
    }
    l_sText += "\n";
    int l_nId = 0;
    for (const Row& r_row : l_aRows) {
        l_sText += std::to_string(l_nId) + " " + r_row.m_pLabel;
        for (const char* l_pColumn : s_aColumns) {
            std::string l_sCell = "****";
            if (std::string(l_pColumn) == "FEAT") {
                l_sCell = std::to_string(100 + l_nId);
            } else if (std::string(l_pColumn) == "ALLCLASSESCANUSE") {
                l_sCell = "1";
            } else if (std::string(l_pColumn) == "PreReqEpic") {
                l_sCell = "0";
            }
            const auto l_it = r_row.m_cells.find(l_pColumn);
            l_sText += " " + (l_it != r_row.m_cells.end() ? l_it->second : l_sCell);
        }
        l_sText += "\n";
        ++l_nId;
    }
    return l_sText;
}

// The wizard's first-level spells beside the data set's cantrip and fireball: schools
// C conjuration, V evocation, E enchantment, A abjuration, I illusion.
inline const char* const kSpells =
    "    Label         Name  School  Bard  Cleric  Druid  Paladin  Ranger  Wiz_Sorc  Innate\n"
    "0   AcidSplash    500   C       0     ****    ****   ****     ****    0         0\n"
    "1   Bless         501   E       ****  1       ****   1        ****    ****      1\n"
    "2   MagicMissile  502   V       ****  ****    ****   ****     ****    1         1\n"
    "3   Sleep         503   E       1     ****    ****   ****     ****    1         1\n"
    "4   Shield        504   A       ****  ****    ****   ****     ****    1         1\n"
    "5   Grease        505   C       1     ****    ****   ****     ****    1         1\n"
    "6   ColourSpray   506   I       ****  ****    ****   ****     ****    1         1\n"
    "7   MageArmour    507   C       ****  ****    ****   ****     ****    1         1\n"
    "8   Light         508   V       0     0       ****   ****     ****    0         0\n"
    "9   BurningHands  509   V       ****  ****    ****   ****     ****    1         1\n"
    "10  Fireball      510   V       3     ****    ****   ****     ****    3         3\n";

// The wizard package's spell preferences: cantrips among first-level spells and a spell too high.
inline const char* const kWizardPicks =
    "   Label         SpellIndex\n"
    "0  Acid          0\n"
    "1  Missile       2\n"
    "2  Light         8\n"
    "3  Fireball      10\n"
    "4  Sleep         3\n"
    "5  Shield        4\n"
    "6  Grease        5\n"
    "7  ColourSpray   6\n"
    "8  MageArmour    7\n"
    "9  BurningHands  9\n";

inline const char* const kFeatPicks =
    "   Label      FeatIndex\n"
    "0  Missing    ****\n"
    "1  Alertness  0\n"
    "2  Dodge      3\n"
    "3  Power      5\n"
    "4  Toughness  10\n";

inline std::string TalkTableBytes()
{
    static const std::string s_sBytes = qdv::test::BuildNumberedTalkTable(
        84000, {{316, "Fighter"}, {340, "Wizard"}, {7603, "versus"}, {58312, "Critical"}, {83573, "Name: <CUSTOM0>"}, {701, "+2d6"}});
    return s_sBytes;
}

}  // namespace creaturestats_fixture

class CreatureStatsRulesTest : public qdv::test::RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        using namespace creaturestats_fixture;
        std::vector<std::string> l_skip = {"racialtypes", "appearance", "classes", "feat", "spells"};
        for (const auto& [l_sName, l_sText] : m_extraTables) {
            l_skip.push_back(l_sName);
        }
        ASSERT_TRUE(qdv::test::InstallRulesData(m_install, l_skip));
        for (const auto& [l_sName, l_sText] : m_extraTables) {
            WriteTable(l_sName, l_sText);
        }
        WriteTable("racialtypes", kRaces);
        WriteTable("appearance", kAppearance);
        WriteTable("classes", Classes());
        WriteTable("feat", Feats());
        WriteTable("spells", kSpells);
        WriteTable("qd_pkspell_wiz", kWizardPicks);
        WriteTable("qd_pkfeat_test", kFeatPicks);
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", TalkTableBytes()));
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        OpenTalkTable();
        MakeRules();
    }

    // Further tables a test replaces, as (name, text without the header), set before SetUp.
    std::vector<std::pair<std::string, std::string>> m_extraTables;
};
