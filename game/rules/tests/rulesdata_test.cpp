// Consistency of the rules data set in data/rules: every table its rows name exists, and every
// record it gives has a name in its talk table. Later content builds on this set.
#include <gtest/gtest.h>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdclass.h"
#include "gamerules/qddomain.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"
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
        EXPECT_EQ(m_pRules->m_lstRaces[i].m_pRacialFeats == nullptr, i == 2) << int(i);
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
    for (uint8_t i = 0; i < m_pRules->m_nNumClasses; ++i) {
        EXPECT_FALSE(m_pRules->m_lstClasses[i].GetNameText().IsEmpty()) << "class " << int(i);
    }
    for (uint8_t i = 0; i < m_pRules->m_nNumRaces; ++i) {
        EXPECT_FALSE(m_pRules->m_lstRaces[i].GetNameText().IsEmpty()) << "race " << int(i);
    }
    for (int32_t i = 0; i < m_pRules->m_pSpellArray->m_nNumSpells; ++i) {
        EXPECT_FALSE(m_pRules->m_pSpellArray->GetSpell(i)->GetNameText().IsEmpty()) << "spell " << i;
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
