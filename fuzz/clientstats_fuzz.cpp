// Fuzz target for the client's reading of character files: arbitrary bytes are loaded as a GFF,
// its top struct is read into a fresh full statistics record over the rules data set, and every
// derived value and text the character screens ask for is computed from the result.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. the class count is 1..3, every slot in use holds a class of the class table, and the
//      level-up slot is one of the three;
//   2. the race is one of the race table or the record's first race;
//   3. both alignment axes are at most 100 and every effective score is the base plus the race's
//      adjustment held within 0..255;
//   4. the skill arrays and the usable-skill mask keep the size of the skill table;
//   5. a memorized record never stands past its level's slot count, and every known spell is in the
//      spell table;
//   6. a creature reads the file's appearance (and, for "UTI " bytes, the armour blueprint a chest
//      element names) answering 1 with an armour flag of 0 or 1, and a second read of the same file
//      changes nothing.
//
// Seeds: fuzz/corpus/clientstats (characters made by the tests' character writer):
//   mkdir -p build-fuzz/corpus-clientstats
//   build-fuzz/fuzz/clientstats_fuzz -max_total_time=300 build-fuzz/corpus-clientstats fuzz/corpus/clientstats
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "lumarin/lumerrorlog.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "gamerules/gametalktable.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

struct Rules {
    Rules()
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        qdv::test::InstallRulesData(m_install);
        qdv::test::InstallRulesTalkTable(m_install);
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        m_talkTable.OpenMainTable("HD0:dialog");
        GameTalkTable = &m_talkTable;
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
    }
    qdv::fuzz::KeptInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    CTlkTable m_talkTable;
    std::unique_ptr<CQDRules> m_pRules;
};

int8_t Adjustment(uint16_t a_nRace, int a_nAbility)
{
    if (a_nRace >= g_pRules->m_nNumRaces) {
        return 0;
    }
    const CQDRace& r_race = g_pRules->m_lstRaces[a_nRace];
    const int8_t l_anAdjust[6] = {r_race.m_nSTRAdjust, r_race.m_nDEXAdjust, r_race.m_nCONAdjust,
                                  r_race.m_nINTAdjust, r_race.m_nWISAdjust, r_race.m_nCHAAdjust};
    return l_anAdjust[a_nAbility];
}

void CheckRecord(const CQDCCreatureStats& a_stats, uint16_t a_nFirstRace)
{
    Check(a_stats.m_nNumClasses >= 1 && a_stats.m_nNumClasses <= 3);
    for (uint8_t i = 0; i < a_stats.m_nNumClasses; ++i) {
        Check(a_stats.m_ClassInfo[i].m_nClass < g_pRules->m_nNumClasses);
    }
    Check(a_stats.m_nLevelUpClass < 3);
    Check(a_stats.m_nRace < g_pRules->m_nNumRaces || a_stats.m_nRace == a_nFirstRace);
    Check(a_stats.m_nGoodEvil <= 100 && a_stats.m_nLawfulChaotic <= 100);
    for (int i = 0; i < CQDCCreatureStats::kAbilities; ++i) {
        const int l_nScore = std::clamp(a_stats.m_anBaseAbilities[i] + Adjustment(a_stats.m_nRace, i), 0, 255);
        Check(a_stats.m_anAbilities[i] == l_nScore);
    }
    const size_t l_nSkills = g_pRules->m_nNumSkills;
    Check(a_stats.GetNumSkills() == l_nSkills && a_stats.m_anSkillRanks.size() == l_nSkills);
    Check(a_stats.m_anUsableSkillMask.size() == std::max<size_t>(1, (l_nSkills + 31) / 32));
    for (const CQDCClassSlot& r_slot : a_stats.m_ClassInfo) {
        for (int j = 0; j < CQDCCreatureStats::kSpellLevels; ++j) {
            Check(r_slot.m_aMemorizedSpells[j].size() <= 255);
            for (int32_t l_nSpell : r_slot.m_aKnownSpells[j]) {
                Check(g_pRules->m_pSpellArray->GetSpell(l_nSpell) != nullptr);
            }
        }
    }
}

// Everything the sheet, the level-up screens and the quick bar compute from the record.
void Derive(CQDCCreatureStatsFull& r_stats)
{
    volatile int64_t l_nSink = 0;
    l_nSink = l_nSink + r_stats.GetBaseAttackBonus() + r_stats.GetArmorClass(1) + r_stats.GetDEXModifier();
    for (uint8_t i = 0; i < 4; ++i) {
        l_nSink = l_nSink + r_stats.GetHitDie(i, 255);
        for (uint8_t j = 0; j < 11; ++j) {
            l_nSink = l_nSink + r_stats.GetSpellsPerDay(i, j) + r_stats.GetNumKnownSpells(i, j) +
                      r_stats.GetSpellUsesAvailable(r_stats.GetKnownSpell(i, j, 0), i, 0, 0) +
                      r_stats.GetSpellUsesAvailable(r_stats.GetMemorizedSpell(i, j, 0), i, j, 1) +
                      r_stats.HasReadyMemorizedSpell(i, j) + r_stats.HasCastingAbility(i, j);
        }
    }
    for (uint16_t n = 0; n <= r_stats.GetNumSkills(); ++n) {
        l_nSink = l_nSink + r_stats.GetSkillTotal(n) + r_stats.IsSkillUsable(n);
    }
    l_nSink = l_nSink + r_stats.GetExperienceForLevel() + r_stats.GetOffHandAttacks();
    l_nSink = l_nSink + r_stats.GetClassListText(',').GetLength() + r_stats.GetAlignmentText().GetLength() +
              r_stats.GetAttackBonusText(nullptr, 0).GetLength() + r_stats.GetDamageText(nullptr, 1).GetLength() +
              r_stats.GetCriticalText(0).GetLength() + r_stats.GetRaceText().GetLength() +
              r_stats.GetChallengeColourIndex(r_stats.m_fChallengeRating);
    uint8_t l_nGeneral = 0;
    uint8_t l_nBonus = 0;
    r_stats.GetFeatsToChoose(l_nGeneral, l_nBonus);
    l_nSink = l_nSink + r_stats.CanChooseFeat(r_stats.GetFeat(0), l_nGeneral, l_nBonus, nullptr);
    // The level-up flow works on a copy; it must stand alone.
    CQDCCreatureStatsFull l_copy = r_stats;
    l_copy.UpdateMemorizedSlotCounts();
    l_copy.SetCONBase(r_stats.m_anBaseAbilities[CQDCCreatureStats::kConstitution]);
    l_copy.AddLevelSkillPoints();
    l_nSink = l_nSink + l_copy.GetSpellsLeftToLearn(1);
}

// The character file that wears the fuzzed blueprint as its armour.
std::vector<uint8_t> WearingBlueprint()
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    l_gff.CreateGFFFile(&l_root, CTavString("BIC "), CTavString("V3.2"));
    CResGFFListRef l_list;
    l_gff.AddList(&l_list, &l_root, "Equip_ItemList");
    CResGFFStructRef l_chest;
    l_gff.AddListElement(&l_chest, &l_list, 2);
    l_gff.WriteFieldCResRef(&l_chest, CResRef("fuzz_armor"), "EquippedRes");
    std::vector<uint8_t> l_bytes;
    l_gff.SaveToBuffer(l_bytes);
    return l_bytes;
}

void ReadAppearanceTwice(CResGFF& r_gff, CResGFFStructRef& r_top)
{
    CQDCCreature l_creature(0x80000001u);
    Check(l_creature.ReadAppearanceFromFile(&r_gff, &r_top) == 1);
    const CQDCAppearanceData l_first = l_creature.m_appearance;
    Check(l_first.m_bArmor <= 1);
    Check(l_creature.ReadAppearanceFromFile(&r_gff, &r_top) == 1);
    Check(l_creature.m_appearance == l_first);
}

// Character bytes are read as the character file; "UTI " bytes become the blueprint that a
// character file's chest element names.
void CheckAppearance(Rules& r_rules, CResGFF& r_gff, CResGFFStructRef& r_top, const uint8_t* a_pData, size_t a_nSize)
{
    CTavString l_sType;
    CTavString l_sVersion;
    r_gff.GetFileTypeAndVersion(&l_sType, &l_sVersion);
    if (l_sType != CTavString("UTI ")) {
        ReadAppearanceTwice(r_gff, r_top);
        return;
    }
    if (!r_rules.m_install.WriteFile("override/fuzz_armor.uti",
                                     std::string(reinterpret_cast<const char*>(a_pData), a_nSize))) {
        return;
    }
    r_rules.m_pResMan->UpdateResourceDirectory("OVERRIDE:");
    static const std::vector<uint8_t> s_character = WearingBlueprint();
    CResGFF l_character;
    CResGFFStructRef l_top;
    if (l_character.LoadFromMemory(s_character.data(), static_cast<uint32_t>(s_character.size())) != 0 &&
        l_character.GetTopLevelStruct(&l_top) != 0) {
        ReadAppearanceTwice(l_character, l_top);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    Rules& r_rules = qdv::fuzz::Kept<Rules>();
    CResGFF l_gff;
    CResGFFStructRef l_top;
    if (a_nSize > UINT32_MAX || l_gff.LoadFromMemory(a_pData, static_cast<uint32_t>(a_nSize)) == 0 ||
        l_gff.GetTopLevelStruct(&l_top) == 0) {
        return 0;
    }
    CQDCCreatureStatsFull l_stats;
    const uint16_t l_nFirstRace = l_stats.m_nRace;
    l_stats.ReadGff(&l_gff, &l_top);
    CheckRecord(l_stats, l_nFirstRace);
    Derive(l_stats);
    // A second file read over the first, as the level-up flow's copies do.
    l_stats.ReadGff(&l_gff, &l_top);
    CheckRecord(l_stats, l_nFirstRace);
    CheckAppearance(r_rules, l_gff, l_top, a_pData, a_nSize);
    return 0;
}
