// Spell book set-up shared by the spell, talent and statistics-file tests: the statistics fixture
// with a spell table, domain table and spell gain tables of our own, loaded into fresh rules.
//
// Spells (id: class levels, innate level, metamagic mask, category):
//   0 Acid      wizard/sorcerer 0, innate 0, any metamagic, category 1
//   1 Bless     cleric 1, paladin 1, innate 1, any, category 1
//   2 Hold      cleric 2, wizard 2, bard 2, innate 2, any, category 11
//   3 Fireball  wizard 3, bard 3, innate 3, any, category 11
//   4 Storm     cleric 7, wizard 7, innate 7, any, category 11
//   5 Ward      cleric 3, wizard 3, innate 3, any, category 1; sub-spells 6 and 7
//   6 WardFire  only innate 3, master 5, category 1
//   7 WardCold  only innate 3, master 5, category 1
//   8 Plain     cleric 1, innate 1, no metamagic, category 4
//   9 Gift      no class level, innate 4, category 1 (domain 0 grants it at level 4)
// Domain 0 grants Bless (1) at level 2 and Gift (9) at level 4.
// Spell gain tables: 3 casts of level 0 from class level 1, and 2 of each level 1 to
// (class level + 1) / 2 (at most 9).
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "gamerules/qdclass.h"
#include "gamerules/qddomain.h"
#include "gamerules/qdspell.h"
#include "statsfixture.h"

namespace qdv::test {

struct SpellRow {
    const char* m_pLabel;
    const char* m_pBard;
    const char* m_pCleric;
    const char* m_pPaladin;
    const char* m_pWizSorc;
    const char* m_pInnate;
    const char* m_pMetaMagic;
    const char* m_pCategory;
    const char* m_pMaster;
    const char* m_pSub1;
    const char* m_pSub2;
};

class SpellBookTest : public StatsTest {
public:
    static constexpr uint8_t kCleric = 2;
    static constexpr uint8_t kDruid = 3;
    static constexpr uint8_t kFighter = 4;
    static constexpr uint8_t kSorcerer = 9;
    static constexpr uint8_t kWizard = 10;
    static constexpr uint8_t kAny = 255;
    static constexpr uint32_t kAcid = 0;
    static constexpr uint32_t kBless = 1;
    static constexpr uint32_t kHold = 2;
    static constexpr uint32_t kFireball = 3;
    static constexpr uint32_t kStorm = 4;
    static constexpr uint32_t kWard = 5;
    static constexpr uint32_t kWardFire = 6;
    static constexpr uint32_t kWardCold = 7;
    static constexpr uint32_t kPlain = 8;
    static constexpr uint32_t kGift = 9;

protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        WriteTable("spells", SpellTable());
        WriteTable("domains",
                   "   Label  Name  Description  Icon  Level_0  Level_1  Level_2  Level_3  Level_4  Level_5  Level_6  "
                   "Level_7  Level_8  Level_9  GrantedFeat  CastableFeat\n"
                   "0  Air  250  1  qdd_air  ****  ****  1  ****  9  ****  ****  ****  ****  ****  0  0\n"
                   "1  Fire  250  1  qdd_air  ****  ****  ****  ****  ****  ****  ****  ****  ****  ****  0  0\n");
        for (const char* l_pTable : {"qd_gain_div", "qd_gain_sorc", "qd_gain_wiz", "qd_gain_bard"}) {
            WriteTable(l_pTable, GainTable());
        }
        // Fresh rules read the rewritten tables once the cached copies are dropped.
        MakeRules();
        ASSERT_EQ(m_pResMan->FreeCachedResources(), 1);
        ASSERT_EQ(m_pResMan->UpdateResourceDirectory("OVERRIDE:"), 1);
        MakeRules();
        ASSERT_NE(g_pRules->m_pSpellArray, nullptr);
        ASSERT_EQ(g_pRules->m_pSpellArray->m_nNumSpells, 10);
        ASSERT_EQ(g_pRules->m_lstClasses[2].GetSpellGain(5, 3), 2);
    }

    static std::string GainTable()
    {
        std::string l_sText = "    Level  NumSpellLevels";
        for (int s = 0; s < 10; ++s) {
            l_sText += "  SpellLevel" + std::to_string(s);
        }
        l_sText += "\n";
        for (int l_nLevel = 1; l_nLevel <= 40; ++l_nLevel) {
            const int l_nTop = std::min(9, (l_nLevel + 1) / 2);
            l_sText += std::to_string(l_nLevel - 1) + "  " + std::to_string(l_nLevel) + "  " + std::to_string(l_nTop + 1);
            for (int s = 0; s < 10; ++s) {
                l_sText += s == 0 ? "  3" : (s <= l_nTop ? "  2" : "  ****");
            }
            l_sText += "\n";
        }
        return l_sText;
    }

    // The data set's spell header with our rows; the cells not named copy the data set's row 0.
    std::string SpellTable()
    {
        static const SpellRow kRows[] = {
            {"Acid", "****", "****", "****", "0", "0", "0x3f", "1", "****", "****", "****"},
            {"Bless", "****", "1", "1", "****", "1", "0x3f", "1", "****", "****", "****"},
            {"Hold", "2", "2", "****", "2", "2", "0x3f", "11", "****", "****", "****"},
            {"Fireball", "3", "****", "****", "3", "3", "0x3f", "11", "****", "****", "****"},
            {"Storm", "****", "7", "****", "7", "7", "0x3f", "11", "****", "****", "****"},
            {"Ward", "****", "3", "****", "3", "3", "0x3f", "1", "****", "6", "7"},
            {"WardFire", "****", "****", "****", "****", "3", "0x3f", "1", "5", "****", "****"},
            {"WardCold", "****", "****", "****", "****", "3", "0x3f", "1", "5", "****", "****"},
            {"Plain", "****", "1", "****", "****", "1", "0", "4", "****", "****", "****"},
            {"Gift", "****", "****", "****", "****", "4", "0x3f", "1", "****", "****", "****"},
        };
        std::istringstream l_lines(RulesDataText("spells.2da"));
        std::string l_sLine;
        std::getline(l_lines, l_sLine);  // version
        std::getline(l_lines, l_sLine);  // blank
        std::string l_sHeader;
        std::getline(l_lines, l_sHeader);
        std::string l_sTemplate;
        std::getline(l_lines, l_sTemplate);
        std::vector<std::string> l_columns;
        std::istringstream l_head(l_sHeader);
        for (std::string l_s; l_head >> l_s;) {
            l_columns.push_back(l_s);
        }
        std::vector<std::string> l_cells;
        std::istringstream l_row(l_sTemplate);
        for (std::string l_s; l_row >> l_s;) {
            l_cells.push_back(l_s);
        }
        std::string l_sText = l_sHeader + "\n";
        for (size_t r = 0; r < std::size(kRows); ++r) {
            const SpellRow& l_spell = kRows[r];
            std::vector<std::string> l_out = l_cells;
            l_out[0] = std::to_string(r);
            auto l_set = [&](const std::string& a_sColumn, const char* a_pValue) {
                for (size_t c = 0; c < l_columns.size(); ++c) {
                    if (l_columns[c] == a_sColumn) {
                        l_out[c + 1] = a_pValue;
                    }
                }
            };
            l_set("Label", l_spell.m_pLabel);
            // Somatic only: a verbal spell is usable as a talent only under a silence-free rule.
            l_set("VS", "s");
            l_set("Bard", l_spell.m_pBard);
            l_set("Cleric", l_spell.m_pCleric);
            l_set("Druid", "****");
            l_set("Paladin", l_spell.m_pPaladin);
            l_set("Ranger", "****");
            l_set("Wiz_Sorc", l_spell.m_pWizSorc);
            l_set("Innate", l_spell.m_pInnate);
            l_set("MetaMagic", l_spell.m_pMetaMagic);
            l_set("Category", l_spell.m_pCategory);
            l_set("Master", l_spell.m_pMaster);
            l_set("SubRadSpell1", l_spell.m_pSub1);
            l_set("SubRadSpell2", l_spell.m_pSub2);
            for (const std::string& l_sCell : l_out) {
                l_sText += l_sCell + "  ";
            }
            l_sText += "\n";
        }
        return l_sText;
    }

    // A creature (not a player character) with the class entries, abilities all 18 but the one
    // given, and the slots computed.
    StatsCreature* Caster(std::initializer_list<std::pair<uint8_t, uint8_t>> a_entries, uint8_t a_nAbility = 255,
                          uint8_t a_nScore = 18)
    {
        StatsCreature* l_pCreature = NewCreature();
        CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
        r_stats.m_nRace = 7;
        SetClasses(r_stats, a_entries);
        for (uint8_t a = 0; a < CQDSCreatureStats::kAbilities; ++a) {
            r_stats.m_aAbilityScores[a] = a == a_nAbility ? a_nScore : 18;
            r_stats.RefreshAbilityModifier(a);
        }
        r_stats.RecomputeSpellSlots();
        r_stats.RecomputeSpontaneousSlots();
        return l_pCreature;
    }
};

}  // namespace qdv::test
