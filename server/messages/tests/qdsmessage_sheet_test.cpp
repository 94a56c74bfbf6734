// The sheet, level-up, timed-action bar, quick bar and item property senders, compared with their
// layouts written out from the wire rules.
#include <gtest/gtest.h>

#include <string>

#include "senderfixture.h"
#include "serverworld/qdsitem.h"

namespace qdv::test {
namespace {

using SheetSenderTest = SenderTest;

// Ann must control a creature before a quick bar can be sent, which Control() sets up. With the
// arguments 0 and 1 the whole bar goes out under minor 1: one byte for each of the 36 empty slots,
// without slot numbers.
TEST_F(SheetSenderTest, AnEmptyQuickBarIsThirtySixZeroBytes)
{
    CQDSCreature* l_pHero = MakeCreature("Ann", "Lee");
    l_pHero->InitQuickBar();
    Control(kAnn, l_pHero);
    EXPECT_NE(m_message.SendQuickbar(Player(kAnn), 0, 1), 0);
    ExpectedWire l_wire;
    for (int i = 0; i < 36; ++i) {
        l_wire.U8(0);
    }
    ExpectOnly(kAnn, QD_MAJOR_GUI_QUICKBAR, 1, l_wire);
}

TEST_F(SheetSenderTest, OneSlotCarriesItsNumberAndCommandTextsAreCutAt200)
{
    CQDSCreature* l_pHero = MakeCreature("Ann", "Lee");
    l_pHero->InitQuickBar();
    Control(kAnn, l_pHero);
    const std::string l_sLong(250, 'x');
    // Slot 7 gets a command, which arrives as type 18; the short label stays whole while the 250
    // characters lose their last 50.
    l_pHero->SetQuickBarCommand(7, CTavString("Go"), CTavString(l_sLong.c_str()));
    l_pHero->SetQuickBarTypeAndParam(8, 31, -5);
    EXPECT_NE(m_message.SendQuickbar(Player(kAnn), 7, 0), 0);
    ExpectedWire l_command;
    l_command.U8(7).U8(18).Text("Go").Text(std::string(200, 'x'));
    ExpectOnly(kAnn, QD_MAJOR_GUI_QUICKBAR, 2, l_command);
    EXPECT_NE(m_message.SendQuickbar(Player(kAnn), 8, 0), 0);
    ExpectedWire l_parameter;
    // -5 keeps its bit pattern: 2^32 - 5 is 0xfffffffb.
    l_parameter.U8(8).U8(31).U32(0xfffffffbu);
    ExpectOnly(kAnn, QD_MAJOR_GUI_QUICKBAR, 2, l_parameter);
    // Without a creature nothing is sent.
    EXPECT_EQ(m_message.SendQuickbar(Player(kBob), 0, 1), 0);
    // Holds only because each ExpectOnly leaves the captured list empty after its check.
    EXPECT_TRUE(m_message.sent.empty());
}

TEST_F(SheetSenderTest, ItemUsesCarryOnlyTheChangedProperties)
{
    const uint8_t l_aUses[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_NE(m_message.SendItemUsesChanged(kAnn, 0x44, 0x0b, 0x0a, l_aUses), 0);
    ExpectedWire l_wire;
    // The second mask, 0x0a, has bits 1 and 3 set and picks l_aUses[1] = 2 and l_aUses[3] = 4; the
    // first, 0x0b, is sent but adds no use for its bit 0. The id 0x44 goes out with its top bit
    // set.
    l_wire.U32(0x80000044u).U8(0x0b).U8(0x0a).U8(2).U8(4);
    ExpectOnly(kAnn, QD_MAJOR_ITEM_PROPERTY, 1, l_wire);
}

TEST_F(SheetSenderTest, SmallSheetAndLevelUpAnswers)
{
    EXPECT_NE(m_message.SendCharacterSheetRefused(kAnn, 0x21), 0);
    ExpectedWire l_sheet;
    l_sheet.U32(0x80000021u);
    ExpectOnly(kAnn, QD_MAJOR_GUI_CHARACTER_SHEET, 2, l_sheet);

    EXPECT_TRUE(m_message.SendLevelUpResult(kAnn, 0));
    ExpectHeaderOnly(kAnn, QD_MAJOR_LEVEL_UP, 2);
    // A creature that may not level up gets the refusal without payload.
    CQDSCreature* l_pHero = MakeCreature("Ann", "Lee");
    EXPECT_TRUE(m_message.SendLevelUpClasses(kAnn, l_pHero->m_idSelf));
    ExpectHeaderOnly(kAnn, QD_MAJOR_LEVEL_UP, 2);

    EXPECT_NE(m_message.SendTimedActionBar(kAnn, 1, 3, 4500), 0);
    ExpectedWire l_bar;
    // The 4500 goes before the 3, against the argument order.
    l_bar.Bit(true).U32(4500).U8(3);
    ExpectOnly(kAnn, QD_MAJOR_LEVEL_UP_SECOND, 1, l_bar);
    EXPECT_NE(m_message.SendTimedActionBar(kAnn, 0, 3, 4500), 0);
    ExpectedWire l_hidden;
    // A hidden bar is one clear bit; the 3 and the 4500 are dropped.
    l_hidden.Bit(false);
    ExpectOnly(kAnn, QD_MAJOR_LEVEL_UP_SECOND, 1, l_hidden);
}

}  // namespace
}  // namespace qdv::test
