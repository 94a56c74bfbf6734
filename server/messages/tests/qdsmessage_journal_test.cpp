// The quest journal, the module's journal notes and the map pins.
#include "senderfixture.h"
#include "serverworld/qdsjournal.h"

namespace qdv::test {
namespace {

// Fills every field with a distinct, recognisable value, so that a swapped or dropped field shows
// in the expected bytes. The name is given as text and the description only as string reference
// 900, which covers both forms of localized text.
CQDSJournalEntry Quest(const char* a_pTag, const char* a_pName, int32_t a_nState, int32_t a_bShown)
{
    CQDSJournalEntry l_quest;
    l_quest.m_sTag = CTavString(a_pTag);
    l_quest.m_sName.AddString(0, CTavString(a_pName));
    l_quest.m_sText.m_nStringRef = 900;
    l_quest.m_nDate = 12;
    l_quest.m_nTime = 3400;
    l_quest.m_nState = a_nState;
    l_quest.m_nPriority = 2;
    // Sent as a 16-bit field, so -1 appears as 0xffff in the expected messages.
    l_quest.m_nPicture = -1;
    l_quest.m_bEnd = 1;
    l_quest.m_bShown = a_bShown;
    return l_quest;
}

// Gives kAnn a hero and with it a journal. kBob gets no creature here, which makes him the case of
// a player without a journal.
class JournalSenderTest : public SenderTest {
protected:
    JournalSenderTest()
    {
        m_pHero = MakeCreature("Ann", "Arden");
        Control(kAnn, m_pHero);
    }
    // The panel state belongs to the player and holds what is still to be sent, while Journal()
    // belongs to the creature and holds the quests. SendJournalSync draws on both.
    CQDSJournalPanelState& State() { return *Player(kAnn)->m_pJournal; }
    CQDSJournal& Journal() { return *m_pHero->GetJournal(); }

    CQDSCreature* m_pHero = nullptr;
};

TEST_F(JournalSenderTest, QuestMessagesCarryEveryField)
{
    const CQDSJournalEntry l_quest = Quest("q_rats", "Rats", 20, 1);
    EXPECT_TRUE(m_message.SendJournalQuestEntry(kAnn, l_quest));
    ExpectedWire l_wire;
    l_wire.LocText("Rats");
    // After the name come the text reference, date, time, tag, state, priority, picture and end
    // mark. The sync message puts the tag before the name, so the two layouts cannot share one
    // expectation.
    LocRef(l_wire, 900, false).U32(12).U32(3400).Text("q_rats").I32(20).U32(2).U16(0xffff).Bit(true);
    ExpectOnly(kAnn, QD_MAJOR_JOURNAL, 6, l_wire);

    EXPECT_TRUE(m_message.SendJournalQuestRemoved(kAnn, CTavString("q_rats")));
    ExpectOnly(kAnn, QD_MAJOR_JOURNAL, 7, ExpectedWire().Text("q_rats"));
    EXPECT_TRUE(m_message.SendJournalNotice(kAnn, l_quest.m_sName, 0));
    ExpectOnly(kAnn, QD_MAJOR_JOURNAL, 12, ExpectedWire().LocText("Rats").Bit(true).Bit(false));

    EXPECT_TRUE(m_message.SendJournalModuleEntry(kBob, 4, CTavString("Note"), CTavString("Text"), 9, 99));
    ExpectOnly(kBob, QD_MAJOR_JOURNAL, 1, ExpectedWire().I32(4).Text("Note").Text("Text").U32(9).U32(99));
    EXPECT_TRUE(m_message.SendJournalModuleEntryRemoved(kBob, 4));
    ExpectOnly(kBob, QD_MAJOR_JOURNAL, 3, ExpectedWire().I32(4));
    EXPECT_TRUE(m_message.SendJournalModuleEntryRemoved2(kBob, 5));
    ExpectOnly(kBob, QD_MAJOR_JOURNAL, 4, ExpectedWire().U32(5));
}

TEST_F(JournalSenderTest, ABatchWithoutCreatureOrChangesIsShort)
{
    // Without a creature the message still carries the resend bit and a count of 0.
    EXPECT_EQ(m_message.SendJournalSync(Player(kBob)), 1);
    ExpectOnly(kBob, QD_MAJOR_JOURNAL, 9, ExpectedWire().Bit(false).Bit(true).I32(0));

    Journal();
    // With no full resend asked for and nothing pending, the whole message is one 0 bit, with no
    // count after it.
    State().m_bResend = 0;
    EXPECT_EQ(m_message.SendJournalSync(Player(kAnn)), 1);
    ExpectOnly(kAnn, QD_MAJOR_JOURNAL, 9, ExpectedWire().Bit(false));
}

TEST_F(JournalSenderTest, AFullResendSendsEveryQuestWholeAndClearsTheNotices)
{
    Journal().m_lstEntries.Add(Quest("a", "A", 1, 1));
    Journal().m_lstEntries.Add(Quest("b", "B", 2, 0));
    State().m_bResend = 1;
    // A change already pending for quest "a" must not be sent besides the whole quest. The count
    // stays 2, and the list is empty afterwards.
    CQDSJournal::AddChangeRecord(State().m_lstPending, 0x10, CTavString("a"));
    EXPECT_EQ(m_message.SendJournalSync(Player(kAnn)), 1);
    ExpectedWire l_wire;
    l_wire.Bit(true).Bit(true).I32(2);
    l_wire.U16(0x8000).Text("a").LocText("A");
    LocRef(l_wire, 900, false).U32(12).U32(3400).I32(1).U32(2).U16(0xffff).Bit(true);
    // Quest "b" was made with a_bShown 0 and gets 0x100 on top of the 0x8000 both quests carry:
    // 0x8000 | 0x100 = 0x8100.
    l_wire.U16(0x8100).Text("b").LocText("B");
    LocRef(l_wire, 900, false).U32(12).U32(3400).I32(2).U32(2).U16(0xffff).Bit(true);
    ExpectOnly(kAnn, QD_MAJOR_JOURNAL, 9, l_wire);
    EXPECT_EQ(State().m_bResend, 0);
    EXPECT_EQ(State().m_lstPending.num, 0);
    // Quest "a" started with 1 here, so sending the batch also resets the mark in the journal
    // itself.
    EXPECT_EQ(Journal().m_lstEntries[0].m_bShown, 0);
}

TEST_F(JournalSenderTest, ChangesSendTheirFieldsAndAddedThenRemovedIsOneRemoval)
{
    State().m_bResend = 0;
    // Added and removed while the panel is closed.
    Journal().SetQuestDate(CTavString("gone"), 5, 0);
    Journal().RemoveQuest(CTavString("gone"));
    // Put straight into the list, which leaves no change record. What is sent for "kept" comes
    // from the record added next.
    Journal().m_lstEntries.Add(Quest("kept", "Kept", 7, 1));
    CQDSJournal::AddChangeRecord(State().m_lstPending, 0x10 | 0x04, CTavString("kept"));
    // A record of a quest that is no longer there writes nothing and is not counted.
    CQDSJournal::AddChangeRecord(State().m_lstPending, 0x02, CTavString("lost"));
    // The removal told the player at once that the journal changed.
    ASSERT_EQ(m_message.sent.size(), 1u);
    // Minor 12 is the journal notice. It is cleared below so that the sync message is the only one
    // left to compare.
    EXPECT_EQ(m_message.sent[0].bytes[2], 12);
    m_message.sent.clear();

    EXPECT_EQ(m_message.SendJournalSync(Player(kAnn)), 1);
    ExpectedWire l_wire;
    // Three records went in but the count is 2, because "lost" is left out. The reader relies on
    // this number to know how many entries follow.
    l_wire.Bit(true).Bit(false).I32(2);
    l_wire.U16(0x4000).Text("gone");
    // 0x10 | 0x04 = 0x14. Only the date 12 and the state 7 follow the tag; the other fields of the
    // quest are not sent.
    l_wire.U16(0x14).Text("kept").U32(12).I32(7);
    ExpectOnly(kAnn, QD_MAJOR_JOURNAL, 9, l_wire);
    EXPECT_EQ(State().m_lstPending.num, 0);
}

// Uses the plain sender fixture, since pins need neither a hero nor a journal. The coordinates are
// values a float holds exactly, so the byte comparison does not depend on rounding.
TEST_F(SenderTest, MapPins)
{
    EXPECT_EQ(m_message.SendMapPinEnabled(kAnn, 0x55, 1), 1);
    ExpectOnly(kAnn, QD_MAJOR_MAP_PIN, 1, ExpectedWire().Object(0x55).Bit(true));
    EXPECT_EQ(m_message.SendMapPinAdded(kAnn, 1.5f, -2.0f, 0.25f, CTavString("camp"), 3), 1);
    ExpectOnly(kAnn, QD_MAJOR_MAP_PIN, 4, ExpectedWire().F32(1.5f).F32(-2.0f).F32(0.25f).Text("camp").U32(3));
    CTavLocString l_sNote;
    l_sNote.AddString(0, CTavString("Well"));
    EXPECT_EQ(m_message.SendMapNote(kBob, 0x56, 4.0f, 5.0f, 6.0f, l_sNote, 0), 1);
    ExpectOnly(kBob, QD_MAJOR_MAP_PIN, 6,
               ExpectedWire().Object(0x56).F32(4.0f).F32(5.0f).F32(6.0f).LocText("Well").Bit(false));
}

}  // namespace
}  // namespace qdv::test
