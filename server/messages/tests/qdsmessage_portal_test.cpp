// PVP attitudes, portals, character files, shutdown notices, the characters in play, cutscenes,
// pop-up panels and voice chat.
#include "gamerules/qdfeedbackmessage.h"
#include "senderfixture.h"
#include "serverworld/qdsbarter.h"

namespace qdv::test {
namespace {

// Calls the message senders directly and compares the recorded bytes with a wire image built field
// by field, so both the order and the width of the fields are pinned down. ExpectOnly and
// ExpectHeaderOnly check a single message and leave the sent list empty for the next call, while
// ExpectSent looks at one of several and the list has to be cleared by hand. Most senders are
// expected to return 1, and that does not always mean something was sent: a pop-up that does not
// apply also returns 1.
TEST_F(SenderTest, EachSideOfAnAttitudeHearsItsOwnIdFirst)
{
    EXPECT_EQ(m_message.SendPVPAttitude(kAnn, kBob, 1), 1);
    ASSERT_EQ(m_message.sent.size(), 2u);
    ExpectSent(0, kAnn, QD_MAJOR_PVP, 3, ExpectedWire().U32(kAnn).U32(kBob).Bit(true).Bit(false));
    ExpectSent(1, kBob, QD_MAJOR_PVP, 3, ExpectedWire().U32(kBob).U32(kAnn).Bit(true).Bit(true));
    m_message.sent.clear();

    // Sending to the first player now fails. The result becomes 0, but the second player's message
    // still goes out, so one failure does not cut the other side off.
    m_message.refused = {kAnn};
    EXPECT_EQ(m_message.SendPVPAttitude(kAnn, kBob, 0), 0);
    EXPECT_EQ(m_message.sent.size(), 2u);
}

TEST_F(SenderTest, PortalCharacterFilesAndShutdown)
{
    EXPECT_EQ(m_message.SendPortal(kBob, CTavString("10.0.0.2:5121"), CTavString("pw"), CTavString("wp_in"), 1), 1);
    ExpectOnly(kBob, QD_MAJOR_PORTAL, 1, ExpectedWire().Text("10.0.0.2:5121").Text("pw").Text("wp_in").Bit(true));
    // The second string has to reach the client but must not appear anywhere in the server's log.
    EXPECT_EQ(m_server.Log().find("pw"), std::string::npos);

    CTavLocString l_sFirst;
    l_sFirst.AddString(0, CTavString("Ann"));
    CTavLocString l_sLast;
    // The last name has only a string reference and no text of its own, so the download covers
    // both ways of writing a name.
    l_sLast.m_nStringRef = 77;
    // The zero byte in the middle shows that the data is sent by its length, here 6, and not as
    // text that ends at the first zero.
    const uint8_t l_aFile[] = {'B', 'I', 'C', ' ', 0x00, 0xff};
    EXPECT_EQ(m_message.SendCharacterDownload(kAnn, l_sFirst, l_sLast, l_aFile, sizeof(l_aFile)), 1);
    ExpectedWire l_download;
    l_download.LocText("Ann");
    LocRef(l_download, 77, false).U32(6);
    for (uint8_t l_nByte : l_aFile) {
        l_download.U8(l_nByte);
    }
    ExpectOnly(kAnn, QD_MAJOR_CHARACTER_DOWNLOAD, 2, l_download);

    EXPECT_EQ(m_message.SendCharacterSaved(kAnn, CTavString("ann"), 1), 1);
    ExpectOnly(kAnn, QD_MAJOR_CHARACTER_DOWNLOAD, 3, ExpectedWire().Text("ann").Bit(true));
    EXPECT_EQ(m_message.SendShutDownNotice(kAnn, 29), 1);
    ExpectOnly(kAnn, QD_MAJOR_SHUT_DOWN_SERVER, 0, ExpectedWire().U32(29));
}

TEST_F(SenderTest, ACharacterInPlayIsDescribedAndOneThatLeftIsOnlyNamed)
{
    CQDSCreature* l_pHero = MakeCreature("Ann", "Arden");
    l_pHero->m_pStats->m_nGender = 1;
    // With this portrait id the entry carries the portrait's name right after the number.
    l_pHero->SetPortraitId(0xfffe);
    l_pHero->m_pStats->m_cPortrait = CResRef("po_ann");
    l_pHero->m_pStats->m_nNumClasses = 2;
    l_pHero->m_pStats->m_aClasses[0].m_nClass = 4;
    l_pHero->m_pStats->m_aClasses[0].m_nLevel = 3;
    l_pHero->m_pStats->m_aClasses[1].m_nClass = 10;
    l_pHero->m_pStats->m_aClasses[1].m_nLevel = 2;

    EXPECT_EQ(m_message.SendPlayCharacterEntry(kBob, l_pHero->m_idSelf, 1), 1);
    ExpectedWire l_wire;
    // The id travels without the top bit that object ids carry elsewhere.
    l_wire.Bit(true).U32(l_pHero->m_idSelf).LocText("Ann").LocText("Arden").U16(0xfffe).Name("po_ann");
    // The number of classes comes first, then a class and level pair for each: 4 at level 3 and 10
    // at level 2.
    l_wire.U8(2).U8(4).U8(3).U8(10).U8(2);
    ExpectOnly(kBob, QD_MAJOR_PLAY_MODULE_CHARACTER_LIST, 3, l_wire);

    // The creature still exists, so it is the last argument, not a failed lookup, that shortens
    // the entry to a bit and the id.
    EXPECT_EQ(m_message.SendPlayCharacterEntry(kBob, l_pHero->m_idSelf, 0), 1);
    ExpectOnly(kBob, QD_MAJOR_PLAY_MODULE_CHARACTER_LIST, 3, ExpectedWire().Bit(false).U32(l_pHero->m_idSelf));
}

TEST_F(SenderTest, CutscenesAndFades)
{
    EXPECT_EQ(m_message.SendCutsceneMode(kAnn, 1, 0), 1);
    ExpectOnly(kAnn, QD_MAJOR_CUTSCENE, 1, ExpectedWire().Bit(true).Bit(false));
    // Mode 2 is sent as a false bit, so the first bit means "equal to 1" and not "anything but
    // zero".
    EXPECT_EQ(m_message.SendCutsceneMode(kAnn, 2, 1), 1);
    ExpectOnly(kAnn, QD_MAJOR_CUTSCENE, 1, ExpectedWire().Bit(false).Bit(true));
    EXPECT_EQ(m_message.SendFadeToBlack(kAnn, 0.5f), 1);
    ExpectOnly(kAnn, QD_MAJOR_CUTSCENE, 3, ExpectedWire().F32(0.5f));
    EXPECT_EQ(m_message.SendFadeFromBlack(kAnn, 2.0f), 1);
    ExpectOnly(kAnn, QD_MAJOR_CUTSCENE, 4, ExpectedWire().F32(2.0f));
    EXPECT_EQ(m_message.SendStopFade(kAnn), 1);
    ExpectHeaderOnly(kAnn, QD_MAJOR_CUTSCENE, 5);
    EXPECT_EQ(m_message.SendBlackScreen(kAnn), 1);
    ExpectHeaderOnly(kAnn, QD_MAJOR_CUTSCENE, 6);
}

TEST_F(SenderTest, PopUpPanelsGoOnlyToPlayerCharacters)
{
    CQDSCreature* l_pHero = MakeCreature("Ann", "Arden");
    // The panel names a creature, not a player; this link is what leads from the target to the
    // player who receives it.
    Control(kAnn, l_pHero);
    CQDSCreature* l_pShape = MakeCreature("Shape", "", false);
    Control(kBob, l_pShape);

    CQDSPopUpPanel l_panel;
    l_panel.m_oidTarget = l_pHero->m_idSelf;
    l_panel.m_bSecondButton = 1;
    EXPECT_EQ(m_message.SendPopUpPanel(l_panel), 1);
    // Kind 0 goes out as message 1 with the panel's untouched defaults and the second button's bit
    // last.
    ExpectOnly(kAnn, QD_MAJOR_POPUP_GUI_PANEL, 1, ExpectedWire().U32(0).Text("").Bit(false).Bit(true));

    l_panel.m_nKind = 1;
    l_panel.m_sText = CTavString("Join us?");
    EXPECT_EQ(m_message.SendPopUpPanel(l_panel), 1);
    // Kind 1 is message 3 and carries the text alone; the second button is still set in the panel
    // but is not sent.
    ExpectOnly(kAnn, QD_MAJOR_POPUP_GUI_PANEL, 3, ExpectedWire().Text("Join us?"));

    // Another kind, or a creature that is no player character: nothing, and still 1.
    l_panel.m_nKind = 2;
    EXPECT_EQ(m_message.SendPopUpPanel(l_panel), 1);
    // Back to a kind that is known to be sent, so only the target can be the reason for the
    // silence.
    l_panel.m_nKind = 0;
    l_panel.m_oidTarget = l_pShape->m_idSelf;
    EXPECT_EQ(m_message.SendPopUpPanel(l_panel), 1);
    // Covers both calls above, since the last ExpectOnly left the list empty.
    EXPECT_TRUE(m_message.sent.empty());

    EXPECT_EQ(m_message.SendPopUpPanelClose(kAnn), 1);
    ExpectHeaderOnly(kAnn, QD_MAJOR_POPUP_GUI_PANEL, 2);
    EXPECT_EQ(m_message.SendVoiceChat(kAnn, 0x66, 3), 1);
    ExpectOnly(kAnn, QD_MAJOR_VOICE_CHAT, 1, ExpectedWire().Object(0x66).U8(3));
}

}  // namespace
}  // namespace qdv::test

