/*
 * Runs the journal and variable-deletion script commands by number and checks their effect
 * directly in the creatures' variable tables, where a journal entry is a group of integers whose
 * names end in the quest tag. The fixture lends the application a faction manager, and creatures
 * put into its factions give party targeting something to work on. Entries are written with
 * command 367, removed with 368 and read back without a script call. The experience test instead
 * writes a journal resource to disk and queries it with 384.
 */
#include <gtest/gtest.h>

#include "scriptcallhelpers.h"
#include "serverobject/qdsvartable.h"
#include "serverworld/qdsfaction.h"
#include "tavbase/resgff.h"

namespace qdv::test {
namespace {

class JournalCommandsTest : public ScriptCallTest {
protected:
    void SetUp() override
    {
        ScriptCallTest::SetUp();
        m_pFactions = new CQDSFactionManager;
        m_pFactions->CreateDefaultFactions();
        m_app.GetInternal()->m_pFactionManager = m_pFactions;
    }
    void TearDown() override
    {
        // The application only borrows the manager, so its pointer is cleared before the delete;
        // the base teardown then cannot reach freed memory.
        m_app.GetInternal()->m_pFactionManager = nullptr;
        delete m_pFactions;
        ScriptCallTest::TearDown();
    }
    CQDSCreature* Member(int32_t a_nFaction)
    {
        CQDSCreature* l_pCreature = NewCreature();
        // Creatures given the same faction number form one party for the targeting test.
        m_pFactions->GetFaction(a_nFaction)->AddMember(l_pCreature->m_idSelf, 1);
        return l_pCreature;
    }
    static int32_t Var(CQDSCreature* a_pCreature, const char* a_pName)
    {
        return a_pCreature->m_cLocalVariables.GetInt(CTavString(a_pName));
    }
    void SetEntry(const char* a_pTag, int32_t a_nState, uint32_t a_oid, int32_t a_bParty, int32_t a_bAll,
                  int32_t a_bAllowLower = -1)
    {
        std::vector<Arg> l_args{S(a_pTag), I(a_nState), O(a_oid), I(a_bParty), I(a_bAll)};
        // The default of -1 leaves the sixth argument out, so the command's own default applies; 0
        // or 1 is passed on explicitly.
        if (a_bAllowLower >= 0) {
            l_args.push_back(I(a_bAllowLower));
        }
        Call(367, l_args);
    }

    CQDSFactionManager* m_pFactions = nullptr;
};

TEST_F(JournalCommandsTest, AnEntryMovesOnlyForwardUnlessLoweringIsAllowedAndStoresTheAbsoluteState)
{
    CQDSCreature* l_pHero = Member(2);
    SetEntry("q1", 5, l_pHero->m_idSelf, 0, 0);
    EXPECT_EQ(Var(l_pHero, "QD_JOURNAL_ENTRYq1"), 5);
    EXPECT_EQ(Var(l_pHero, "QD_JOURNAL_DATEq1"), 3);
    EXPECT_EQ(Var(l_pHero, "QD_JOURNAL_TIMEq1"), 1000);
    // Moving the clock to day 4, time 2000 shows whether a later call rewrites the stamp: the
    // refused step from 5 to 3 keeps day 3, the permitted one stores 4 and 2000.
    m_app.GetInternal()->m_pWorldTimer->SetWorldTimeByDay(4, 2000, 0);
    SetEntry("q1", 3, l_pHero->m_idSelf, 0, 0);
    EXPECT_EQ(Var(l_pHero, "QD_JOURNAL_ENTRYq1"), 5);
    EXPECT_EQ(Var(l_pHero, "QD_JOURNAL_DATEq1"), 3);
    SetEntry("q1", 3, l_pHero->m_idSelf, 0, 0, 1);
    EXPECT_EQ(Var(l_pHero, "QD_JOURNAL_ENTRYq1"), 3);
    EXPECT_EQ(Var(l_pHero, "QD_JOURNAL_DATEq1"), 4);
    EXPECT_EQ(Var(l_pHero, "QD_JOURNAL_TIMEq1"), 2000);
    SetEntry("q2", -4, l_pHero->m_idSelf, 0, 0);
    EXPECT_EQ(Var(l_pHero, "QD_JOURNAL_ENTRYq2"), 4);
}

TEST_F(JournalCommandsTest, TargetsAreTheCreatureItsPartyOrEveryPlayer)
{
    CQDSCreature* l_pHero = Member(2);
    CQDSCreature* l_pFriend = Member(2);
    CQDSCreature* l_pStranger = Member(3);
    // Only the stranger belongs to a player, so addressing all players reaches neither the hero
    // nor the friend.
    AddPlayer(7, l_pStranger->m_idSelf);
    struct Case {
        int32_t m_bParty;
        int32_t m_bAll;
        // Expected states in the order hero, friend, stranger.
        int32_t m_aExpected[3];
    };
    // The last case sets both flags and expects the same as the all-players flag alone, so that
    // flag outranks the party flag.
    for (const Case& l_case : {Case{0, 0, {1, 0, 0}}, Case{1, 0, {1, 1, 0}}, Case{0, 1, {0, 0, 1}}, Case{1, 1, {0, 0, 1}}}) {
        SCOPED_TRACE(l_case.m_bParty * 10 + l_case.m_bAll);
        SetEntry("q", 1, l_pHero->m_idSelf, l_case.m_bParty, l_case.m_bAll);
        EXPECT_EQ(Var(l_pHero, "QD_JOURNAL_ENTRYq"), l_case.m_aExpected[0]);
        EXPECT_EQ(Var(l_pFriend, "QD_JOURNAL_ENTRYq"), l_case.m_aExpected[1]);
        EXPECT_EQ(Var(l_pStranger, "QD_JOURNAL_ENTRYq"), l_case.m_aExpected[2]);
        // Two removals are needed to reset the three creatures: the party form clears hero and
        // friend, the all-players form clears the stranger without naming a creature. A leftover 1
        // would spoil the zeros of the next case.
        Call(368, {S("q"), O(l_pHero->m_idSelf), I(1), I(0)});
        Call(368, {S("q"), O(kInvalid), I(0), I(1)});
        for (CQDSCreature* l_pCreature : {l_pHero, l_pFriend, l_pStranger}) {
            EXPECT_EQ(Var(l_pCreature, "QD_JOURNAL_ENTRYq"), 0);
            EXPECT_EQ(Var(l_pCreature, "QD_JOURNAL_DATEq"), 0);
        }
    }
}

TEST_F(JournalCommandsTest, QuestExperienceComesFromTheFirstCategoryWithTheTag)
{
    EXPECT_EQ(IntOf(384, {S("main")}), 0);  // no journal file
    InstallRules();
    CResGFF l_jrl;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_jrl.CreateGFFFile(&l_root, "JRL ", "V3.2"), 1);
    CResGFFListRef l_categories;
    ASSERT_EQ(l_jrl.AddList(&l_categories, &l_root, "Categories"), 1);
    // The tag "main" appears twice, with 250 and then 900; the answer of 250 below shows that the
    // search stops at the first match.
    for (const auto& [l_pTag, l_nXP] : {std::pair{"side", 10u}, std::pair{"main", 250u}, std::pair{"main", 900u}}) {
        CResGFFStructRef l_category;
        ASSERT_EQ(l_jrl.AddListElement(&l_category, &l_categories, 0), 1);
        l_jrl.WriteFieldCTavString(&l_category, CTavString(l_pTag), "Tag");
        l_jrl.WriteFieldDWORD(&l_category, l_nXP, "XP");
    }
    ASSERT_EQ(l_jrl.WriteGFFToPath(m_install.Path("override/module.jrl").c_str()), 1);
    // The directory is rescanned so that the resource manager learns of the file just written.
    ASSERT_EQ(m_pResMan->UpdateResourceDirectory("OVERRIDE:"), 1);
    EXPECT_EQ(IntOf(384, {S("main")}), 250);
    EXPECT_EQ(IntOf(384, {S("side")}), 10);
    // Tags are compared with case, so "MAIN" matches no category.
    EXPECT_EQ(IntOf(384, {S("MAIN")}), 0);
    EXPECT_EQ(IntOf(384, {S("none")}), 0);
}

TEST_F(JournalCommandsTest, DeletionRemovesOnlyTheVariableOfItsType)
{
    CQDSCreature* l_pCreature = NewCreature();
    CQDSVarTable& r_table = l_pCreature->m_cLocalVariables;
    // One name is shared by four variables of different types, so a deletion that went by name
    // alone would show up in the checks that follow.
    const CTavString l_sName("v");
    r_table.SetInt(l_sName, 4);
    r_table.SetFloat(l_sName, 2.5f);
    r_table.SetString(l_sName, CTavString("text"));
    r_table.SetObject(l_sName, 0x55);
    Call(265, {O(l_pCreature->m_idSelf), S("v")});
    EXPECT_EQ(r_table.GetInt(l_sName), 0);
    EXPECT_EQ(r_table.GetFloat(l_sName), 2.5f);
    Call(266, {O(l_pCreature->m_idSelf), S("v")});
    EXPECT_EQ(r_table.GetFloat(l_sName), 0.0f);
    EXPECT_STREQ(r_table.GetString(l_sName).CStr(), "text");
    Call(267, {O(l_pCreature->m_idSelf), S("v")});
    EXPECT_STREQ(r_table.GetString(l_sName).CStr(), "");
    EXPECT_EQ(r_table.GetObject(l_sName), 0x55u);
    Call(268, {O(l_pCreature->m_idSelf), S("v")});
    EXPECT_EQ(r_table.GetObject(l_sName), kInvalid);
    Call(269, {O(0x4444), S("v")});  // missing object
}

}  // namespace
}  // namespace qdv::test
