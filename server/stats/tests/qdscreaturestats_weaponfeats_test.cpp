// Weapon feat families, weapon finesse and talent availability.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combatfixture.h"

namespace qdv::test {
namespace {

class WeaponFeatTest : public CombatTest {};

TEST_F(WeaponFeatTest, FamiliesFollowTheBaseItem)
{
    CombatCreature* l_pCreature = NewFighter();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    const uint32_t l_oidGloves = Equip(l_pCreature, 0x8, 36);
    const uint32_t l_oidFist = Equip(l_pCreature, 0x8, 78);
    const uint32_t l_oidClaw = Equip(l_pCreature, 0x4000, 69);
    const uint32_t l_oidBite = Equip(l_pCreature, 0x8000, 72);
    const uint32_t l_oidSword = Equip(l_pCreature, 0x10, 28);
    const uint32_t l_oidOdd = Equip(l_pCreature, 0x20, 95);
    const uint32_t l_oidShield = Equip(l_pCreature, 0x20, 14);
    r_stats.AddFeat(100);
    r_stats.AddFeat(291);
    r_stats.AddFeat(746);
    r_stats.AddFeat(43);
    r_stats.AddFeat(1076);
    r_stats.AddFeat(1073);
    const struct {
        uint32_t m_oidWeapon;
        int (CQDSCreatureStats::*m_pFamily)(uint32_t) const;
        int m_nExpected;
    } l_cases[] = {{QD_OBJECT_INVALID, &CQDSCreatureStats::GetWeaponFocus, 1},
                   {l_oidGloves, &CQDSCreatureStats::GetWeaponFocus, 1},
                   {l_oidFist, &CQDSCreatureStats::GetWeaponFocus, 1},
                   {l_oidGloves, &CQDSCreatureStats::GetEpicWeaponFocus, 0},
                   {l_oidClaw, &CQDSCreatureStats::GetWeaponFocus, 1},
                   {l_oidBite, &CQDSCreatureStats::GetWeaponCriticalDamageFeat, 1},
                   {l_oidBite, &CQDSCreatureStats::GetWeaponDevastatingCritical, 0},
                   {l_oidSword, &CQDSCreatureStats::GetWeaponFocus, 1},
                   {l_oidSword, &CQDSCreatureStats::GetWeaponSpecialization, 0},
                   {l_oidOdd, &CQDSCreatureStats::GetWeaponFocus, 0},
                   {l_oidOdd, &CQDSCreatureStats::GetEpicWeaponFocus, 1},
                   {l_oidOdd, &CQDSCreatureStats::GetWeaponSpecialization, 1},
                   {l_oidShield, &CQDSCreatureStats::GetWeaponFocus, 0},
                   {0x7eeeeeee, &CQDSCreatureStats::GetWeaponFocus, 0}};
    for (const auto& l_case : l_cases) {
        EXPECT_EQ((r_stats.*l_case.m_pFamily)(l_case.m_oidWeapon), l_case.m_nExpected)
            << std::hex << l_case.m_oidWeapon;
    }
}

TEST_F(WeaponFeatTest, FinesseBySizeAndBaseItem)
{
    CombatCreature* l_pCreature = NewFighter();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    const uint32_t l_oidRapier = Equip(l_pCreature, 0x10, 51);
    const uint32_t l_oidShort = Equip(l_pCreature, 0x10, 0);
    const uint32_t l_oidAxe = Equip(l_pCreature, 0x10, 2);
    const uint32_t l_oidClaw = Equip(l_pCreature, 0x4000, 70);
    EXPECT_EQ(r_stats.GetWeaponFinesse(QD_OBJECT_INVALID), 0);
    r_stats.AddFeat(42);
    EXPECT_EQ(r_stats.GetWeaponFinesse(QD_OBJECT_INVALID), 1);
    EXPECT_EQ(r_stats.GetWeaponFinesse(l_oidClaw), 1);
    // Medium creature: the listed weapons pass one size smaller; base item 51 also at its size.
    EXPECT_EQ(r_stats.GetWeaponFinesse(l_oidRapier), 1);
    EXPECT_EQ(r_stats.GetWeaponFinesse(l_oidShort), 1);
    EXPECT_EQ(r_stats.GetWeaponFinesse(l_oidAxe), 0);  // not in the list
    Base(51).m_nWeaponSize = 3;
    Base(0).m_nWeaponSize = 3;
    EXPECT_EQ(r_stats.GetWeaponFinesse(l_oidRapier), 1);
    EXPECT_EQ(r_stats.GetWeaponFinesse(l_oidShort), 0);
    Base(51).m_nWeaponSize = 4;
    EXPECT_EQ(r_stats.GetWeaponFinesse(l_oidRapier), 0);
    // Small creature: anything larger than the creature fails.
    l_pCreature->m_nCreatureSize = 2;
    Base(0).m_nWeaponSize = 2;
    EXPECT_EQ(r_stats.GetWeaponFinesse(l_oidShort), 1);
    Base(0).m_nWeaponSize = 3;
    EXPECT_EQ(r_stats.GetWeaponFinesse(l_oidShort), 0);
}

// Memorized slots and talent sources of a spell book, by class entry and spell level.
class BookStats : public CQDSCreatureStats {
public:
    using CQDSCreatureStats::CQDSCreatureStats;
    struct Slot {
        uint8_t m_nEntry;
        uint8_t m_nLevel;
        int32_t m_nSpell;
        uint8_t m_nMeta;
    };
    int32_t GetNumMemorizedSpellSlots(uint8_t a_nEntry, uint8_t a_nLevel) const override
    {
        int32_t l_nCount = 0;
        for (const Slot& l_slot : m_slots) {
            l_nCount += l_slot.m_nEntry == a_nEntry && l_slot.m_nLevel == a_nLevel ? 1 : 0;
        }
        return l_nCount;
    }
    int GetMemorizedSpellInSlot(uint8_t a_nEntry, uint8_t a_nLevel, int32_t a_nSlot, int32_t& r_nSpell,
                                uint8_t& r_nMeta, uint8_t& r_nDomain) const override
    {
        for (const Slot& l_slot : m_slots) {
            if (l_slot.m_nEntry == a_nEntry && l_slot.m_nLevel == a_nLevel && a_nSlot-- == 0) {
                r_nSpell = l_slot.m_nSpell;
                r_nMeta = l_slot.m_nMeta;
                r_nDomain = 0;
                return 1;
            }
        }
        return 0;
    }
    int32_t GetSpellUsesLeft(uint8_t /*a_nEntry*/, int32_t a_nSpell, uint8_t a_nMeta) const override
    {
        return a_nSpell == m_nReadySpell && (m_nReadyMeta == 255 || a_nMeta == m_nReadyMeta) ? 1 : 0;
    }
    int GetTalentSpellLikeAbility(int32_t, int32_t, Talent&) const override { return Tried("ability"); }
    int GetTalentSpell(int32_t, int32_t, Talent&) const override { return Tried("spell"); }
    int GetTalentItem(int32_t, int32_t, Talent& r_talent) const override
    {
        if (m_sFinder == "item") {
            r_talent.m_nKind = 0;
            r_talent.m_nId = 7;
        }
        return Tried("item");
    }
    int GetTalentFeat(int32_t, int32_t, Talent&) const override { return Tried("feat"); }
    int GetTalentSkill(int32_t, int32_t, Talent&) const override { return Tried("skill"); }
    int Tried(const char* a_pSource) const
    {
        m_sTried += std::string(a_pSource) + " ";
        return m_sFinder == a_pSource ? 1 : 0;
    }

    std::vector<Slot> m_slots;
    int32_t m_nReadySpell = -1;
    // The only metamagic the ready spell answers to; 255 any.
    uint8_t m_nReadyMeta = 255;
    std::string m_sFinder;
    mutable std::string m_sTried;
};

class TalentTest : public CombatTest {
protected:
    BookStats& GiveBook(CQDSCreature* a_pCreature)
    {
        delete a_pCreature->m_pStats;
        auto* l_pBook = new BookStats(a_pCreature);
        l_pBook->m_bIsPC = 0;
        a_pCreature->m_pStats = l_pBook;
        return *l_pBook;
    }
};

TEST_F(TalentTest, SilentAndStillSlotsAreFoundInAnyClassEntryThatCastsTheSpell)
{
    CombatCreature* l_pCreature = NewFighter();
    BookStats& r_book = GiveBook(l_pCreature);
    SetClasses(r_book, {{4, 5}, {2, 5}});  // fighters cast nothing; Bless is a first-level cleric spell
    r_book.m_slots = {{0, 1, 1, 16}, {1, 1, -1, 16}, {1, 1, 6, 32}};
    EXPECT_EQ(r_book.HasSilentSpellAtLevel(1), 0);
    EXPECT_EQ(r_book.HasStillSpellAtLevel(1), 1);
    r_book.m_slots.push_back({1, 1, 6, 16});
    EXPECT_EQ(r_book.HasSilentSpellAtLevel(1), 1);
    EXPECT_EQ(r_book.HasSilentSpellAtLevel(6), 0);  // not a cleric spell
    EXPECT_EQ(r_book.HasSilentSpellAtLevel(999), 0);
}

TEST_F(TalentTest, FeatsSkillsAndSpellsAsTalents)
{
    CombatCreature* l_pCreature = NewFighter();
    BookStats& r_book = GiveBook(l_pCreature);
    SetClasses(r_book, {{2, 5}});
    EXPECT_EQ(r_book.HasTalent(-1, 3, 0), 0);
    EXPECT_EQ(r_book.HasTalent(1, -1, 0), 0);
    // Feat 5 has two uses a day.
    r_book.AddFeat(5);
    EXPECT_EQ(r_book.HasTalent(1, 5, 0), 1);
    r_book.SetFeatRemainingUses(5, 0);
    EXPECT_EQ(r_book.HasTalent(1, 5, 0), 0);
    EXPECT_EQ(r_book.HasTalent(1, 6, 0), 0);
    // Skill 1 may be used untrained, skill 0 needs ranks.
    EXPECT_EQ(r_book.HasTalent(2, 1, 0), 1);
    EXPECT_EQ(r_book.HasTalent(2, 0, 0), 0);
    r_book.SetBaseSkillRank(0, 2);
    EXPECT_EQ(r_book.HasTalent(2, 0, 0), 1);
    EXPECT_EQ(r_book.HasTalent(2, 200, 0), 0);
    // A somatic-only spell with uses left is a talent; a verbal one needs restriction bit 8 (with
    // bits 2 and 4, else the word restricts) or a silent slot.
    r_book.m_nReadySpell = 3;
    EXPECT_EQ(r_book.HasTalent(0, 3, 0), 1);
    r_book.m_nReadySpell = 1;
    EXPECT_EQ(r_book.HasTalent(0, 1, 0), 0);
    l_pCreature->m_nCastingRestriction = 0xe;
    EXPECT_EQ(r_book.HasTalent(0, 1, 0), 1);
    l_pCreature->m_nCastingRestriction = 0;
    r_book.m_slots = {{0, 1, 1, 16}};
    EXPECT_EQ(r_book.HasTalent(0, 1, 0), 1);
    r_book.m_nReadySpell = -1;
    EXPECT_EQ(r_book.HasTalent(0, 1, 0), 0);
}

TEST_F(TalentTest, SpontaneousCastersCountTheirCastsWithoutMetamagic)
{
    CombatCreature* l_pCreature = NewFighter();
    BookStats& r_book = GiveBook(l_pCreature);
    r_book.m_nReadySpell = 3;  // somatic only
    r_book.m_nReadyMeta = 0;   // only a plain cast is left
    struct Case {
        uint8_t m_nClass;
        int m_nExpected;
    };
    // A sorcerer (9) or bard (1) spends a plain cast on an empowered spell; a cleric's slot must
    // hold the spell prepared with that metamagic.
    for (const Case& l_case : {Case{9, 1}, Case{1, 1}, Case{2, 0}}) {
        SetClasses(r_book, {{l_case.m_nClass, 5}});
        EXPECT_EQ(r_book.HasTalent(0, 3, 2), l_case.m_nExpected) << static_cast<int>(l_case.m_nClass);
        EXPECT_EQ(r_book.HasTalent(0, 3, 0), 1) << static_cast<int>(l_case.m_nClass);
    }
}

TEST_F(TalentTest, RestrictionWordsGateTalents)
{
    CombatCreature* l_pCreature = NewFighter();
    BookStats& r_book = GiveBook(l_pCreature);
    SetClasses(r_book, {{2, 5}});
    r_book.AddFeat(5);
    r_book.m_slots = {{0, 1, 1, 16}};
    l_pCreature->m_nCastingRestriction = 0x2;
    EXPECT_EQ(r_book.HasTalent(1, 5, 0), 0);
    EXPECT_EQ(r_book.HasTalent(2, 1, 0), 0);
    EXPECT_EQ(r_book.HasTalent(0, 1, 0), 1);  // verbal only, a silent slot prepared
    EXPECT_EQ(r_book.HasTalent(0, 0, 0), 0);  // verbal and somatic
    EXPECT_EQ(r_book.HasTalent(0, 3, 0), 0);  // somatic only, no still slot
    // Both bits set: feats and skills answer as usual.
    l_pCreature->m_nCastingRestriction = 0x6;
    EXPECT_EQ(r_book.HasTalent(1, 5, 0), 1);
    EXPECT_EQ(r_book.HasTalent(2, 1, 0), 1);
}

TEST_F(TalentTest, RandomTalentTriesEachSourceOnceInDrawnOrder)
{
    CombatCreature* l_pCreature = NewFighter();
    BookStats& r_book = GiveBook(l_pCreature);
    CQDSCreatureStats::Talent l_talent;
    m_dice.m_draws = {1, 4, 2, 0};  // feats, feats again (drawn anew), skills, the spell sources
    EXPECT_EQ(r_book.GetRandomTalent(3, -1, l_talent), 0);
    EXPECT_EQ(r_book.m_sTried, "feat skill ability spell item ");
    EXPECT_EQ(l_talent.m_nKind, -1);
    EXPECT_EQ(l_talent.m_nId, -1);
    EXPECT_EQ(l_talent.m_nClassEntry, 255);
    EXPECT_EQ(l_talent.m_oidItem, QD_OBJECT_INVALID);

    r_book.m_sTried.clear();
    r_book.m_sFinder = "item";
    m_dice.m_draws = {0};
    EXPECT_EQ(r_book.GetRandomTalent(3, -1, l_talent), 1);
    EXPECT_EQ(r_book.m_sTried, "ability spell item ");
    EXPECT_EQ(l_talent.m_nId, 7);

    // A generator that keeps naming a tried source does not hold the search: the others follow.
    r_book.m_sTried.clear();
    r_book.m_sFinder = "";
    m_dice.m_draws = {2};
    EXPECT_EQ(r_book.GetRandomTalent(3, -1, l_talent), 0);
    EXPECT_EQ(r_book.m_sTried, "skill ability spell item feat ");
    r_book.m_sFinder = "item";

    // The item categories ask only the items, without a draw.
    r_book.m_sTried.clear();
    m_dice.m_nDraws = 0;
    EXPECT_EQ(r_book.GetRandomTalent(18, -1, l_talent), 1);
    EXPECT_EQ(r_book.m_sTried, "item ");
    EXPECT_EQ(m_dice.m_nDraws, 0);
}

}  // namespace
}  // namespace qdv::test
