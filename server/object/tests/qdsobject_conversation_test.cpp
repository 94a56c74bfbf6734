// The object's side of a conversation as the players meet it: what starting one sends, the party
// mode the server's settings give it, and how long a line nobody answers keeps the owner waiting.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effectfixture.h"
#include "gamerules/qdplayoptions.h"
#include "serverobject/qdsdialog.h"
#include "tavbase/resgff.h"
#include "tavbase/tlktable.h"
#include "testobjects.h"
#include "testsupport/tlkwriter.h"

namespace qdsobject_conversation_test {

using qdv::test::BodyReader;
using qdv::test::EffectServerTest;
using qdv::test::FeedbackCreature;
using qdv::test::PlainObject;

constexpr uint8_t kMajorDialog = 20;
constexpr uint8_t kMinorDialogEntry = 1;
// The talk-table line of the opening entry and its sound's length in seconds.
constexpr uint32_t kGreetingStrRef = 2;
// Used twice: written into the talk table as the sound's length, and again to work out how long
// the owner should wait.
constexpr float kGreetingSeconds = 4.5f;

// "qd_talk": one opening entry (the talk-table greeting) with one reply that ends it.
void WriteTalk(CResGFF& r_gff)
{
    CResGFFStructRef l_top;
    ASSERT_EQ(r_gff.CreateGFFFile(&l_top, CTavString("DLG "), CTavString("V3.2")), 1);
    // The delays are all 0, so the waiting time checked further down comes from the sound alone.
    r_gff.WriteFieldDWORD(&l_top, 0, "DelayEntry");
    r_gff.WriteFieldDWORD(&l_top, 0, "DelayReply");
    // Adds a list with a single line to the top structure. The list of links is written even when
    // it stays empty; a linked line points at index 0, the single line of the other list.
    const auto l_line = [&](const char* a_pList, const char* a_pLinks, const CTavLocString& a_sText, bool a_bLinked) {
        CResGFFListRef l_list;
        r_gff.AddList(&l_list, &l_top, a_pList);
        CResGFFStructRef l_line;
        r_gff.AddListElement(&l_line, &l_list, 0);
        r_gff.WriteFieldCTavLocString(&l_line, a_sText, "Text");
        r_gff.WriteFieldDWORD(&l_line, 0, "Delay");
        CResGFFListRef l_links;
        r_gff.AddList(&l_links, &l_line, a_pLinks);
        if (a_bLinked) {
            CResGFFStructRef l_link;
            r_gff.AddListElement(&l_link, &l_links, 0);
            r_gff.WriteFieldDWORD(&l_link, 0, "Index");
        }
    };
    // Holds a talk-table number and no text of its own, so the greeting's sound length has to be
    // looked up in the table that SetUp opens.
    CTavLocString l_sGreeting;
    l_sGreeting.m_nStringRef = static_cast<int32_t>(kGreetingStrRef);
    CTavLocString l_sBye;
    l_sBye.AddString(0, CTavString("Bye"));
    // Entry 0 leads to reply 0, and the reply leads nowhere, which ends the conversation.
    l_line("EntryList", "RepliesList", l_sGreeting, true);
    l_line("ReplyList", "EntriesList", l_sBye, false);
    CResGFFListRef l_starting;
    r_gff.AddList(&l_starting, &l_top, "StartingList");
    CResGFFStructRef l_start;
    r_gff.AddListElement(&l_start, &l_starting, 0);
    r_gff.WriteFieldDWORD(&l_start, 0, "Index");
}

// Adds to the effect server what a conversation needs: the "qd_talk" file in the override
// directory, a talk table with the greeting, and server options. Both files are written to the
// test's own install before anything opens them.
class ObjectConversationTest : public EffectServerTest {
protected:
    void SetUp() override
    {
        EffectServerTest::SetUp();
        ASSERT_TRUE(m_install.MakeDir("override"));
        CResGFF l_gff;
        WriteTalk(l_gff);
        ASSERT_EQ(l_gff.WriteGFFToPath(CTavString(m_install.Path("override/qd_talk.dlg").c_str())), 1);
        // Comes after the file is written, so the talk is already there when the directory is
        // added.
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        qdv::test::TlkWriter l_writer;
        // Two empty texts fill rows 0 and 1, which puts the greeting in row 2; the ASSERT on Add
        // checks that it equals kGreetingStrRef.
        l_writer.AddText("");
        l_writer.AddText("");
        qdv::test::TlkEntry l_greeting;
        l_greeting.m_nFlags = 0x7;
        l_greeting.m_sText = "Well met";
        l_greeting.m_sSound = "vs_greet";
        l_greeting.m_fSoundLength = kGreetingSeconds;
        ASSERT_EQ(l_writer.Add(l_greeting), kGreetingStrRef);
        ASSERT_TRUE(m_install.WriteFile("talk.tlk", l_writer.Build()));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:talk"), 1);
        // The global only borrows the table; m_pTalk owns it.
        g_pTlkTable = m_pTalk.get();
        m_app.GetInternal()->m_pServerOptions = new CQDServerOptions();
    }
    void TearDown() override
    {
        // Cleared before the fixture's members are destroyed, so the global never points at a
        // deleted table.
        g_pTlkTable = nullptr;
        EffectServerTest::TearDown();
    }

    std::unique_ptr<CTlkTable> m_pTalk;
};

TEST_F(ObjectConversationTest, TheServersOnePartySettingDecidesPartyMode)
{
    for (int32_t l_bOneParty : {0, 1}) {
        SCOPED_TRACE(l_bOneParty);
        // Has to be set before StartConversation, since the dialog's party mode is checked right
        // after the start.
        m_app.GetInternal()->m_pServerOptions->m_bOnePartyOnly = l_bOneParty;
        PlainObject l_owner(QD_OBJECT_TYPE_PLACEABLE, QD_OBJECT_INVALID, 1);
        FeedbackCreature l_partner;
        ASSERT_EQ(l_owner.StartConversation(l_partner.m_idSelf, CResRef("qd_talk"), 0, 0), 1);
        ASSERT_NE(l_owner.m_pDialog, nullptr);
        EXPECT_EQ(l_owner.m_pDialog->m_bPartyMode, l_bOneParty);
        // Ends the talk while both objects still exist; the next round makes new ones.
        l_owner.EndConversation();
    }
}

TEST_F(ObjectConversationTest, APlayerHearsTheOpeningEntryFromItsSpeaker)
{
    PlainObject l_owner(QD_OBJECT_TYPE_PLACEABLE, QD_OBJECT_INVALID, 1);
    FeedbackCreature l_partner;
    // Ties player 4 to the partner creature. Without a player there would be nobody to send the
    // entry to.
    AddPlayer(4, l_partner);
    ASSERT_EQ(l_owner.StartConversation(l_partner.m_idSelf, CResRef("qd_talk"), 0, 0), 1);
    const auto l_entries = m_wire.Of(kMajorDialog, kMinorDialogEntry);
    ASSERT_EQ(l_entries.size(), 1u);
    EXPECT_EQ(l_entries[0].m_nPlayerId, 4u);
    // The reader moves on with each call, so the ids must be read in the order they were written:
    // owner, speaker, then the player's creature.
    BodyReader l_body(l_entries[0]);
    EXPECT_EQ(l_body.ReadObjectId(), l_owner.m_idSelf);
    EXPECT_EQ(l_body.ReadObjectId(), l_owner.m_idSelf) << "the owner speaks the entry";
    EXPECT_EQ(l_body.ReadObjectId(), l_partner.m_idSelf) << "the player's creature comes last";
    l_owner.EndConversation();
}

TEST_F(ObjectConversationTest, AnObjectWithoutAConversationTellsThePlayerItCannotTalk)
{
    PlainObject l_owner(QD_OBJECT_TYPE_PLACEABLE, QD_OBJECT_INVALID, 1);
    FeedbackCreature l_partner;
    AddPlayer(4, l_partner);
    // The resref is empty and the owner has no conversation of its own, so the start fails with 0
    // and the player gets feedback 33, which names the owner.
    EXPECT_EQ(l_owner.StartConversation(l_partner.m_idSelf, CResRef(), 1, 1), 0);
    const auto l_notices = m_wire.FeedbackNumbered(33);
    ASSERT_EQ(l_notices.size(), 1u);
    EXPECT_EQ(l_notices[0].m_nPlayerId, 4u);
    ASSERT_FALSE(l_notices[0].m_objects.empty());
    EXPECT_EQ(l_notices[0].m_objects[0], l_owner.m_idSelf);
}

TEST_F(ObjectConversationTest, ALineNobodyAnswersLastsAsLongAsItsTalkTableSound)
{
    PlainObject l_owner(QD_OBJECT_TYPE_PLACEABLE, QD_OBJECT_INVALID, 1);
    FeedbackCreature l_partner;
    // No player was added, so nobody can answer and the owner has to time the line itself.
    ASSERT_EQ(l_owner.StartConversation(l_partner.m_idSelf, CResRef("qd_talk"), 0, 0), 1);
    // Now (day 3, 1000 ms) plus the sound's length, plus the millisecond after it.
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    // In milliseconds this is 1000 + 4500 + 1 = 5501. AddWorldTimes returns day and time together,
    // because a sum past the end of a day carries into the next one.
    Timer().AddWorldTimes(3, 1000, Timer().ConvertSecondsToDays(kGreetingSeconds),
                          Timer().ConvertSecondsToTimeOfDay(kGreetingSeconds) + 1, &l_nDay, &l_nTime);
    EXPECT_EQ(l_owner.m_nDialogTimeDay, l_nDay);
    EXPECT_EQ(l_owner.m_nDialogTimeOfDay, l_nTime);
    l_owner.EndConversation();
}

// A cleared dialog holds nothing of the conversation it ran: every index, flag and id is back to
// what a new one has, so a reload starts clean.
TEST(Dialog, ClearingReturnsEveryIndexFlagAndIdToItsStart)
{
    CQDSDialog l_dialog;
    // The values set here are meant to differ from the starting ones; a member already at its
    // start would prove nothing about ClearDialog.
    l_dialog.m_nCurrentEntry = 2;
    l_dialog.m_nChosenReply = 1;
    l_dialog.m_bRepliesSent = 1;
    l_dialog.m_bEndedNormally = 1;
    l_dialog.m_bPartyMode = 1;
    l_dialog.m_bRefuseJoin = 1;
    l_dialog.m_nStarterId = 7;
    l_dialog.m_oidLastEntrySpeaker = 0x41;
    l_dialog.m_oidLastReplyParticipant = 0x42;
    l_dialog.SetPartner(0x43, 1);
    l_dialog.ClearDialog();
    // Comparing with a new dialog instead of fixed numbers keeps the test right if a default
    // changes.
    const CQDSDialog l_fresh;
    EXPECT_EQ(l_dialog.m_nCurrentEntry, l_fresh.m_nCurrentEntry);
    EXPECT_EQ(l_dialog.m_nChosenReply, l_fresh.m_nChosenReply);
    EXPECT_EQ(l_dialog.m_bRepliesSent, l_fresh.m_bRepliesSent);
    EXPECT_EQ(l_dialog.m_bEndedNormally, l_fresh.m_bEndedNormally);
    EXPECT_EQ(l_dialog.m_bPartyMode, l_fresh.m_bPartyMode);
    EXPECT_EQ(l_dialog.m_bRefuseJoin, l_fresh.m_bRefuseJoin);
    EXPECT_EQ(l_dialog.m_nStarterId, l_fresh.m_nStarterId);
    EXPECT_EQ(l_dialog.m_oidLastEntrySpeaker, l_fresh.m_oidLastEntrySpeaker);
    EXPECT_EQ(l_dialog.m_oidLastReplyParticipant, l_fresh.m_oidLastReplyParticipant);
    EXPECT_EQ(l_dialog.GetPartnerId(), l_fresh.GetPartnerId());
}

}  // namespace qdsobject_conversation_test
