// Consistency of the rules data set in data/rules: every table its rows name exists, and every
// record it gives has a name in its talk table. Later content builds on this set.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdclass.h"
#include "gamerules/qddomain.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/rulestest.h"
#include "tavbase/twoda.h"

namespace rulesdata_test {

using qdv::test::RulesTest;

class RulesDataTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        InstallRules();
        MakeRules();
    }
};

TEST_F(RulesDataTest, EveryTableThatARowNamesExists)
{
    C2DA l_classes{CResRef("classes")};
    ASSERT_EQ(l_classes.Load2DArray(), 1);
    const char* l_aColumns[] = {"AttackBonusTable", "FeatsTable",     "SavingThrowTable", "SkillsTable",
                                "BonusFeatsTable",  "SpellGainTable", "SpellKnownTable",  "PreReqTable"};
    for (int32_t l_nRow = 0; l_nRow < l_classes.m_nNumRows; ++l_nRow) {
        for (const char* l_pColumn : l_aColumns) {
            CTavString l_sTable;
            if (l_classes.GetCTavStringEntry(l_nRow, CTavString(l_pColumn), l_sTable)) {
                C2DA l_table{CResRef(l_sTable)};
                EXPECT_EQ(l_table.Load2DArray(), 1) << l_sTable.CStr();
                EXPECT_GT(l_table.m_nNumRows, 0) << l_sTable.CStr();
            }
        }
    }
    for (uint8_t i = 0; i < m_pRules->m_nNumRaces; ++i) {
        // The module's human has none; the empty rows before a race the programs name are no race.
        if (m_pRules->m_lstRaces[i].m_nNameStrref > 0) {
            EXPECT_EQ(m_pRules->m_lstRaces[i].m_pRacialFeats == nullptr, i == 7) << int(i);
        }
    }
}

TEST_F(RulesDataTest, EveryRecordHasANameInTheTalkTable)
{
    for (uint16_t i = 0; i < m_pRules->m_nNumFeats; ++i) {
        if (const CQDFeat* l_pFeat = m_pRules->GetFeat(i)) {
            EXPECT_FALSE(l_pFeat->GetNameText().IsEmpty()) << "feat " << i;
        }
    }
    for (uint8_t i = 0; i < m_pRules->m_nNumSkills; ++i) {
        EXPECT_FALSE(m_pRules->m_lstSkills[i].GetNameText().IsEmpty()) << "skill " << int(i);
    }
    for (uint8_t i = 0; i < m_pRules->m_nNumDomains; ++i) {
        if (const CQDDomain* l_pDomain = m_pRules->GetDomain(i)) {
            EXPECT_FALSE(l_pDomain->GetNameText().IsEmpty()) << "domain " << int(i);
        }
    }
    // The empty rows before a class, race or spell the programs name by number name nothing.
    for (uint8_t i = 0; i < m_pRules->m_nNumClasses; ++i) {
        if (m_pRules->m_lstClasses[i].m_nName > 0) {
            EXPECT_FALSE(m_pRules->m_lstClasses[i].GetNameText().IsEmpty()) << "class " << int(i);
        }
    }
    for (uint8_t i = 0; i < m_pRules->m_nNumRaces; ++i) {
        if (m_pRules->m_lstRaces[i].m_nNameStrref > 0) {
            EXPECT_FALSE(m_pRules->m_lstRaces[i].GetNameText().IsEmpty()) << "race " << int(i);
        }
    }
    for (int32_t i = 0; i < m_pRules->m_pSpellArray->m_nNumSpells; ++i) {
        if (m_pRules->m_pSpellArray->GetSpell(i)->m_nName > 0) {
            EXPECT_FALSE(m_pRules->m_pSpellArray->GetSpell(i)->GetNameText().IsEmpty()) << "spell " << i;
        }
    }
    for (int32_t i = 0; i < m_pRules->m_pBaseItemArray->m_nNumBaseItems; ++i) {
        // The empty rows before the gold pile name nothing.
        const CQDBaseItem* l_pBase = m_pRules->m_pBaseItemArray->GetBaseItem(i);
        if (l_pBase->m_nName <= 0) {
            continue;
        }
        CTavString l_sName;
        l_pBase->GetNameText(l_sName);
        EXPECT_FALSE(l_sName.IsEmpty()) << "base item " << i;
    }
}

// The familiars and animal companions a character may choose: each kind has a name and a
// description, and a creature blueprint for every class level the demo's characters reach, named
// after its base with the level in two digits.
TEST_F(RulesDataTest, EveryFamiliarAndCompanionKindHasItsTextsAndABlueprintPerLevel)
{
    constexpr int kDemoLevels = 5;
    for (const char* l_pTable : {"HEN_FAMILIAR", "HEN_COMPANION"}) {
        C2DA l_kinds{CResRef(l_pTable)};
        ASSERT_EQ(l_kinds.Load2DArray(), 1) << l_pTable;
        ASSERT_GT(l_kinds.m_nNumRows, 0) << l_pTable;
        for (int32_t l_nRow = 0; l_nRow < l_kinds.m_nNumRows; ++l_nRow) {
            int32_t l_nName = -1;
            int32_t l_nDescription = -1;
            CTavString l_sBase;
            ASSERT_TRUE(l_kinds.GetINTEntry(l_nRow, CTavString("STRREF"), l_nName)) << l_pTable << " " << l_nRow;
            ASSERT_TRUE(l_kinds.GetINTEntry(l_nRow, CTavString("DESCRIPTION"), l_nDescription));
            ASSERT_TRUE(l_kinds.GetCTavStringEntry(l_nRow, CTavString("BASERESREF"), l_sBase));
            EXPECT_FALSE(m_pTalkTable->FetchText(static_cast<uint32_t>(l_nName)).IsEmpty())
                << l_pTable << " " << l_nRow;
            EXPECT_FALSE(m_pTalkTable->FetchText(static_cast<uint32_t>(l_nDescription)).IsEmpty())
                << l_pTable << " " << l_nRow;
            for (int l_nLevel = 1; l_nLevel <= kDemoLevels; ++l_nLevel) {
                char l_aBlueprint[40];
                std::snprintf(l_aBlueprint, sizeof(l_aBlueprint), "%s%02d.utc", l_sBase.CStr(), l_nLevel);
                EXPECT_LE(std::string(l_aBlueprint).size(), 16u + 4u) << l_aBlueprint;
                EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(qdv::test::RulesDataFolder()) / l_aBlueprint))
                    << l_aBlueprint;
            }
        }
    }
}

// Every effect icon and every domain the data names has its text.
TEST_F(RulesDataTest, EveryEffectIconAndDomainHasItsTexts)
{
    C2DA l_icons{CResRef("EffectIcons")};
    ASSERT_EQ(l_icons.Load2DArray(), 1);
    int l_nIcons = 0;
    for (int32_t l_nRow = 0; l_nRow < l_icons.m_nNumRows; ++l_nRow) {
        CTavString l_sIcon;
        if (!l_icons.GetCTavStringEntry(l_nRow, CTavString("Icon"), l_sIcon) || l_sIcon.IsEmpty()) {
            continue;
        }
        ++l_nIcons;
        int32_t l_nName = -1;
        ASSERT_TRUE(l_icons.GetINTEntry(l_nRow, CTavString("StrRef"), l_nName)) << "icon " << l_nRow;
        EXPECT_FALSE(m_pTalkTable->FetchText(static_cast<uint32_t>(l_nName)).IsEmpty()) << "icon " << l_nRow;
    }
    EXPECT_GT(l_nIcons, 0);
    for (uint8_t i = 0; i < m_pRules->m_nNumDomains; ++i) {
        if (const CQDDomain* l_pDomain = m_pRules->GetDomain(i)) {
            EXPECT_FALSE(m_pTalkTable->FetchText(static_cast<uint32_t>(l_pDomain->m_nDescriptionStrref)).IsEmpty())
                << "domain " << int(i);
        }
    }
}

// The casters of the demo find enough spells to learn: a first-level wizard with intelligence 16
// learns six of the first level whatever school it keeps from its opposed one, and a bard of each
// of the first levels as many of each spell level as it knows.
TEST_F(RulesDataTest, CastersFindEnoughSpellsToLearn)
{
    constexpr uint8_t kBard = 1;
    constexpr uint8_t kWizard = 10;
    const CQDSpellArray& r_spells = *m_pRules->m_pSpellArray;
    const auto l_count = [&](uint8_t a_nClass, uint8_t a_nLevel, int32_t a_nOpposed) {
        int l_nCount = 0;
        for (int32_t i = 0; i < r_spells.m_nNumSpells; ++i) {
            const CQDSpell* l_pSpell = r_spells.GetSpell(i);
            l_nCount += l_pSpell->GetSpellLevel(a_nClass) == a_nLevel && l_pSpell->m_nSchool != a_nOpposed;
        }
        return l_nCount;
    };
    C2DA l_schools{CResRef("SpellSchools")};
    ASSERT_EQ(l_schools.Load2DArray(), 1);
    for (int32_t l_nSchool = 0; l_nSchool < l_schools.m_nNumRows; ++l_nSchool) {
        int32_t l_nOpposed = -1;
        l_schools.GetINTEntry(l_nSchool, CTavString("Opposition"), l_nOpposed);
        EXPECT_GE(l_count(kWizard, 1, l_nOpposed), 6) << "school " << l_nSchool;
    }
    EXPECT_GE(l_count(kWizard, 2, -1), 2);
    const CQDClass& r_bard = m_pRules->m_lstClasses[kBard];
    for (uint8_t l_nLevel = 1; l_nLevel <= 5; ++l_nLevel) {
        for (uint8_t l_nSpellLevel = 0; l_nSpellLevel < 10; ++l_nSpellLevel) {
            EXPECT_GE(l_count(kBard, l_nSpellLevel, -1),
                      r_bard.GetSpellsKnown(l_nLevel, l_nSpellLevel, kBard, 6, 16, m_pRules.get()))
                << "bard level " << int(l_nLevel) << ", spell level " << int(l_nSpellLevel);
        }
    }
}

TEST_F(RulesDataTest, TheTalkTableLeavesUnlistedEntriesEmpty)
{
    EXPECT_EQ(m_pTalkTable->FetchText(1), "No description.");
    EXPECT_EQ(m_pTalkTable->FetchText(0), "");
    EXPECT_EQ(m_pTalkTable->FetchText(2), "");
    EXPECT_EQ(m_pTalkTable->FetchText(90), "Improved Critical:");
}

TEST(GameTalkTable, WithoutATalkTableEveryTextIsEmpty)
{
    CTlkTable* l_pSaved = GameTalkTable;
    GameTalkTable = nullptr;
    EXPECT_EQ(GameTalkTableText(1), "");
    EXPECT_EQ(GameTalkTableText(-1), "");
    GameTalkTable = l_pSaved;
}

}  // namespace rulesdata_test
