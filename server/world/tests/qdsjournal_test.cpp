// The quest journal of creatures, driven by their journal variables, read from the module journal
// and reported to the owner's player.
#include "serverworld/qdsjournal.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "servermessages/qdsmessage.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsplaceable.h"
#include "worldfixture.h"

namespace qdsjournal_test {

using namespace qdv::test;

constexpr uint16_t kNew = CQDSJournalChange::NEW;
constexpr uint16_t kRemoved = CQDSJournalChange::REMOVED;

// Stands in for the outgoing message layer: every override turns its arguments into one line of
// text and reports success. The lines are kept in call order, so a test can compare the whole
// exchange with one vector: "quest 6 SIDE 1" is player, tag and state, "remove 6 SIDE" is player
// and tag, and "updated 4 Main quest 1" is player, name and end flag.
class JournalMessage : public CQDSMessage {
public:
    bool SendJournalQuestEntry(uint32_t a_nPlayerId, const CQDSJournalEntry& a_quest) override
    {
        m_sent.push_back("quest " + std::to_string(a_nPlayerId) + " " + a_quest.m_sTag.CStr() + " " +
                         std::to_string(a_quest.m_nState));
        return true;
    }
    bool SendJournalQuestRemoved(uint32_t a_nPlayerId, const CTavString& a_sTag) override
    {
        m_sent.push_back("remove " + std::to_string(a_nPlayerId) + " " + a_sTag.CStr());
        return true;
    }
    // The name is read in language 0, the language English() writes. A quest that has no name
    // leaves an empty slot between two spaces, as in "updated 2  0".
    bool SendJournalNotice(uint32_t a_nPlayerId, const CTavLocString& a_sName, int32_t a_bEnd) override
    {
        CTavString l_sName;
        a_sName.GetLanguageString(0, l_sName);
        m_sent.push_back("updated " + std::to_string(a_nPlayerId) + " " + l_sName.CStr() + " " + std::to_string(a_bEnd));
        return true;
    }
    std::vector<std::string> m_sent;
};

CTavLocString English(const char* a_pText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_pText));
    return l_sText;
}

std::string Text(const CTavLocString& a_sText)
{
    CTavString l_sText;
    a_sText.GetLanguageString(0, l_sText);
    return l_sText.CStr();
}

// Each test runs in a fresh world with the recording message layer, the default factions and a
// small module journal on disk. Tests then write local variables on a creature and check the
// journal, the pending records of its player and the messages sent.
class JournalTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The application only borrows this member of the fixture, so TearDown must clear the
        // pointer before the base class takes the world down.
        m_app.GetInternal()->m_pMessage = &m_message;
        m_pFactions = new CQDSFactionManager;
        m_app.GetInternal()->m_pFactionManager = m_pFactions;
        m_pFactions->CreateDefaultFactions();
        // The journal has to be on disk and known to the resource manager before a test sets its
        // first journal variable. A failed ASSERT in here counts as a fatal failure of SetUp, and
        // gtest then skips the test body.
        WriteModuleJournal();
    }
    void TearDown() override
    {
        m_app.GetInternal()->m_pMessage = nullptr;
        m_app.GetInternal()->m_pFactionManager = nullptr;
        delete m_pFactions;
        WorldTest::TearDown();
    }

    // Two quests: "Q_MAIN" (entries 1 and 3, 3 ends it) and "side" (entry 1).
    void WriteModuleJournal()
    {
        CResGFF l_jrl;
        CResGFFStructRef l_root;
        ASSERT_EQ(l_jrl.CreateGFFFile(&l_root, "JRL ", "V3.2"), 1);
        CResGFFListRef l_categories;
        ASSERT_EQ(l_jrl.AddList(&l_categories, &l_root, "Categories"), 1);
        struct Entry {
            uint32_t m_nId;
            const char* m_pText;
            uint16_t m_bEnd;
        };
        // ASSERT needs a function that returns void, which this lambda does. A failure leaves the
        // lambda alone, so the categories after it are still added, but the test is already marked
        // as failed.
        auto l_addCategory = [&](const char* a_pTag, const char* a_pName, uint32_t a_nPriority,
                                 std::vector<Entry> a_entries) {
            CResGFFStructRef l_category;
            ASSERT_EQ(l_jrl.AddListElement(&l_category, &l_categories, 0), 1);
            l_jrl.WriteFieldCTavString(&l_category, CTavString(a_pTag), "Tag");
            l_jrl.WriteFieldCTavLocString(&l_category, English(a_pName), "Name");
            l_jrl.WriteFieldDWORD(&l_category, a_nPriority, "Priority");
            l_jrl.WriteFieldWORD(&l_category, 7, "Picture");
            CResGFFListRef l_entries;
            ASSERT_EQ(l_jrl.AddList(&l_entries, &l_category, "EntryList"), 1);
            for (const Entry& r_entry : a_entries) {
                CResGFFStructRef l_entry;
                ASSERT_EQ(l_jrl.AddListElement(&l_entry, &l_entries, 0), 1);
                l_jrl.WriteFieldDWORD(&l_entry, r_entry.m_nId, "ID");
                l_jrl.WriteFieldCTavLocString(&l_entry, English(r_entry.m_pText), "Text");
                l_jrl.WriteFieldWORD(&l_entry, r_entry.m_bEnd, "End");
            }
        };
        // The untagged category comes first and also has an entry 3, so a lookup that wrongly
        // accepted an empty tag would show up as text "never" and priority 9 instead of "Done" and
        // 2.
        l_addCategory("", "Untagged", 9, {{3, "never", 0}});
        l_addCategory("Q_MAIN", "Main quest", 2, {{1, "Find the key", 0}, {3, "Done", 1}});
        l_addCategory("side", "Side quest", 4, {{1, "Ask around", 0}});
        ASSERT_EQ(l_jrl.WriteGFFToPath(m_install.Path("override/module.jrl").c_str()), 1);
        ASSERT_EQ(m_pResMan->UpdateResourceDirectory("OVERRIDE:"), 1);
    }

    // Player number 0 makes a creature without a player. Such a creature gets no slot in
    // m_players, so Pending must not be called on it: the map would create a null player and the
    // next step would dereference it. The faction membership is what lets a conversation line
    // reach the creature later.
    CQDSCreature* Hero(int32_t a_nPlayerId, int32_t a_nFaction = 0)
    {
        CQDSCreature* l_pCreature = NewCreature();
        if (a_nPlayerId != 0) {
            m_players[l_pCreature->m_idSelf] = AddPlayer(a_nPlayerId, l_pCreature);
        }
        m_pFactions->GetFaction(a_nFaction)->AddMember(l_pCreature->m_idSelf, 1);
        return l_pCreature;
    }
    // Reduces the player's pending records to tag and flags, in list order, so that they can be
    // compared as a whole.
    std::vector<std::pair<std::string, uint16_t>> Pending(CQDSCreature* a_pCreature)
    {
        std::vector<std::pair<std::string, uint16_t>> l_records;
        const CQDSJournalPanelState& r_state = *m_players[a_pCreature->m_idSelf]->m_pJournal;
        for (int32_t i = 0; i < r_state.m_lstPending.num; ++i) {
            l_records.emplace_back(r_state.m_lstPending[i].m_sTag.CStr(), r_state.m_lstPending[i].m_nFlags);
        }
        return l_records;
    }

    JournalMessage m_message;
    CQDSFactionManager* m_pFactions = nullptr;
    std::map<uint32_t, CQDSPlayer*> m_players;
};

TEST_F(JournalTest, EntryVariableAddsTheQuestFromTheModuleJournalInAnyCase)
{
    CQDSCreature* l_pHero = Hero(4);
    // What follows the prefix is the quest tag, and the value picks the entry. "q_main" finds the
    // module's "Q_MAIN" but keeps the spelling of the variable; value 3 gives the text "Done" and
    // sets the end flag.
    l_pHero->m_cLocalVariables.SetInt("QD_JOURNAL_ENTRYq_main", 3);
    ASSERT_EQ(l_pHero->GetJournal()->m_lstEntries.num, 1);
    // This reference is read again after the later writes, which works because they change this
    // quest without adding another to the list.
    const CQDSJournalEntry& r_quest = l_pHero->GetJournal()->m_lstEntries[0];
    EXPECT_STREQ(r_quest.m_sTag.CStr(), "q_main");
    EXPECT_EQ(Text(r_quest.m_sName), "Main quest");
    EXPECT_EQ(Text(r_quest.m_sText), "Done");
    EXPECT_EQ(r_quest.m_nState, 3);
    EXPECT_EQ(r_quest.m_nPriority, 2);
    EXPECT_EQ(r_quest.m_nPicture, 7);
    EXPECT_EQ(r_quest.m_bEnd, 1);
    EXPECT_EQ(r_quest.m_bShown, 1);
    EXPECT_EQ(r_quest.m_nDate, -1);
    using Change = CQDSJournalChange;
    // A first record carries NEW and a flag for what was found in the module journal, but not
    // STATE. The second write below adds STATE to the same record instead of appending a new one.
    EXPECT_EQ(Pending(l_pHero), (std::vector<std::pair<std::string, uint16_t>>{
                                    {"q_main", kNew | Change::NAME | Change::TEXT | Change::PRIORITY |
                                                   Change::PICTURE | Change::FOUND}}));
    EXPECT_EQ(m_message.m_sent, std::vector<std::string>{"updated 4 Main quest 1"});

    // A lower entry is the script's business here; an entry the journal lacks keeps the text.
    l_pHero->m_cLocalVariables.SetInt("QD_JOURNAL_ENTRYq_main", 2);
    EXPECT_EQ(r_quest.m_nState, 2);
    EXPECT_EQ(Text(r_quest.m_sText), "Done");
    EXPECT_EQ(Pending(l_pHero)[0].second, kNew | Change::NAME | Change::TEXT | Change::PRIORITY | Change::PICTURE |
                                              Change::FOUND | Change::STATE);

    // The same name on a placeable, and names that are not quest entries, only store the integer.
    CQDSPlaceable l_chest;
    l_chest.m_cLocalVariables.SetInt("QD_JOURNAL_ENTRYside", 1);
    // None of these names a quest entry: two are shorter than the prefix, one is the prefix with
    // no tag behind it, and one has a different word in its place.
    for (const char* l_pName : {"QD_JOURNAL", "QD_JOURNAL_PRIOside", "QD_JOURNAL_ENTRY", "QD_JOURNAL_E"}) {
        l_pHero->m_cLocalVariables.SetInt(l_pName, 1);
        EXPECT_EQ(l_pHero->m_cLocalVariables.GetInt(l_pName), 1) << l_pName;
    }
    EXPECT_EQ(l_pHero->GetJournal()->m_lstEntries.num, 1);
    // Both writes to q_main, 3 and then 2, sent a notice; the placeable and the other names sent
    // none.
    EXPECT_EQ(m_message.m_sent.size(), 2u);
}

TEST_F(JournalTest, DatesTimesAndRemovalMergeIntoThePendingRecords)
{
    CQDSCreature* l_pHero = Hero(2);
    CQDSVarTable& r_vars = l_pHero->m_cLocalVariables;
    // A date alone is enough to create the quest. No entry was chosen, so nothing is taken from
    // the module journal and the quest has no name, which is why the later removal notice is
    // "updated 2  0".
    r_vars.SetInt("QD_JOURNAL_DATEside", 40, 1);
    r_vars.SetInt("QD_JOURNAL_TIMEside", 900);
    CQDSJournal* l_pJournal = l_pHero->GetJournal();
    ASSERT_EQ(l_pJournal->m_lstEntries.num, 1);
    EXPECT_EQ(l_pJournal->m_lstEntries[0].m_nDate, 40);
    EXPECT_EQ(l_pJournal->m_lstEntries[0].m_nTime, 900);
    EXPECT_EQ(Pending(l_pHero), (std::vector<std::pair<std::string, uint16_t>>{
                                    {"side", kNew | CQDSJournalChange::QUIET | CQDSJournalChange::TIME}}));
    EXPECT_TRUE(m_message.m_sent.empty());

    // Only the entry variable stands for the quest: deleting the date keeps it.
    r_vars.DestroyInt("QD_JOURNAL_DATEside");
    EXPECT_EQ(l_pJournal->m_lstEntries.num, 1);
    r_vars.DestroyInt("QD_JOURNAL_ENTRYside");
    EXPECT_EQ(l_pJournal->m_lstEntries.num, 0);
    // The removal takes the place of the earlier flags; NEW and TIME do not survive next to it.
    EXPECT_EQ(Pending(l_pHero), (std::vector<std::pair<std::string, uint16_t>>{{"side", kRemoved}}));
    EXPECT_EQ(m_message.m_sent, std::vector<std::string>{"updated 2  0"});
    // A quest that comes back drops the removal.
    r_vars.SetInt("QD_JOURNAL_ENTRYside", 1);
    // The record turns from REMOVED into plain NEW, without the NAME, TEXT and other field flags
    // that a first entry gets in the test above.
    EXPECT_EQ(Pending(l_pHero), (std::vector<std::pair<std::string, uint16_t>>{{"side", kNew}}));
    r_vars.SetInt("QD_JOURNAL_TIMEside", 5);
    EXPECT_EQ(Pending(l_pHero)[0].second, kNew | CQDSJournalChange::TIME);
    // Deleting a quest that is not there tells nobody.
    m_message.m_sent.clear();
    r_vars.DestroyInt("QD_JOURNAL_ENTRYnone");
    EXPECT_TRUE(m_message.m_sent.empty());

    // A closed pending list takes no records, but the player still hears of loud changes.
    m_players[l_pHero->m_idSelf]->m_pJournal->m_lstPending.SetSize(0);
    m_players[l_pHero->m_idSelf]->m_pJournal->m_bPendingClosed = 1;
    r_vars.SetInt("QD_JOURNAL_ENTRYq_main", 1);
    r_vars.SetInt("QD_JOURNAL_DATEq_main", 3);
    EXPECT_TRUE(Pending(l_pHero).empty());
    EXPECT_EQ(m_message.m_sent, std::vector<std::string>{"updated 2 Main quest 0"});
}

TEST_F(JournalTest, ClientsTakingWholeUpdatesGetEachQuestAtOnce)
{
    CQDSCreature* l_pHero = Hero(6);
    m_players[l_pHero->m_idSelf]->m_pJournal->m_bWholeUpdates = 1;
    CQDSVarTable& r_vars = l_pHero->m_cLocalVariables;
    r_vars.SetInt("QD_JOURNAL_ENTRYSIDE", 1);
    // A tag the module journal lacks still makes a quest, which is sent with its state. While
    // whole updates are on, setting an entry sends the quest without an "updated" line.
    r_vars.SetInt("QD_JOURNAL_ENTRYunknown", 4);
    r_vars.DestroyInt("QD_JOURNAL_ENTRYSIDE");
    // The removal is announced as well, as it is to a client that reads its journal in batches.
    EXPECT_EQ(m_message.m_sent, (std::vector<std::string>{"quest 6 SIDE 1", "quest 6 unknown 4", "remove 6 SIDE",
                                                          "updated 6 Side quest 0"}));
    EXPECT_TRUE(Pending(l_pHero).empty());
    // A creature without a player keeps its journal silently.
    CQDSCreature* l_pGuard = Hero(0);
    l_pGuard->m_cLocalVariables.SetInt("QD_JOURNAL_ENTRYside", 1);
    EXPECT_EQ(l_pGuard->GetJournal()->m_lstEntries.num, 1);
    EXPECT_EQ(m_message.m_sent.size(), 4u);
}

TEST_F(JournalTest, ConversationLinesMoveTheWholeFactionButNeverBack)
{
    const int32_t l_nParty = 3;
    CQDSCreature* l_pSpeaker = Hero(1, l_nParty);
    CQDSCreature* l_pAhead = Hero(0, l_nParty);
    CQDSCreature* l_pBehind = Hero(0, l_nParty);
    CQDSCreature* l_pStranger = Hero(0, 4);
    l_pAhead->m_cLocalVariables.SetInt("QD_JOURNAL_ENTRYside", 5);
    l_pBehind->m_cLocalVariables.SetInt("QD_JOURNAL_ENTRYside", 1);
    // The conversation line below stamps its quests with this time of day, which is why 4000 is
    // expected in the TIME variables.
    m_app.GetInternal()->m_pWorldTimer->SetWorldTimeByDay(3, 4000, 0);

    // The last argument is the player number, so this starts from the speaker and spreads through
    // faction 3. With state 2, the speaker goes from nothing to 2 and the one behind from 1 to 2,
    // while the one at 5 is left alone and does not even get a time.
    AddJournalEntryForParticipant("side", 2, 1);
    EXPECT_EQ(l_pAhead->m_cLocalVariables.GetInt("QD_JOURNAL_ENTRYside"), 5);
    EXPECT_EQ(l_pAhead->GetJournal()->FindQuest("side")->m_nState, 5);
    EXPECT_EQ(l_pAhead->m_cLocalVariables.GetInt("QD_JOURNAL_TIMEside"), 0);
    // Variable and journal are checked side by side because they must agree: a value in just one
    // of them would leave script and player with different states.
    for (CQDSCreature* l_pMoved : {l_pSpeaker, l_pBehind}) {
        EXPECT_EQ(l_pMoved->m_cLocalVariables.GetInt("QD_JOURNAL_ENTRYside"), 2);
        EXPECT_EQ(l_pMoved->m_cLocalVariables.GetInt("QD_JOURNAL_TIMEside"), 4000);
        ASSERT_NE(l_pMoved->GetJournal()->FindQuest("side"), nullptr);
        EXPECT_EQ(l_pMoved->GetJournal()->FindQuest("side")->m_nTime, 4000);
        EXPECT_EQ(l_pMoved->GetJournal()->FindQuest("side")->m_nState, 2);
    }
    EXPECT_EQ(l_pStranger->m_cLocalVariables.GetInt("QD_JOURNAL_ENTRYside"), 0);

    // No tag, or no such player: nothing.
    AddJournalEntryForParticipant("", 9, 1);
    // State 9 is above the speaker's 2, so the rule against moving back cannot be what stops this
    // call; the unknown player 77 must be.
    AddJournalEntryForParticipant("side", 9, 77);
    EXPECT_EQ(l_pSpeaker->m_cLocalVariables.GetInt("QD_JOURNAL_ENTRYside"), 2);
}

}  // namespace qdsjournal_test
