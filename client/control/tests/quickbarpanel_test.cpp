// The quick bar panel on the offscreen engine: its place on screens of several widths and its end
// pieces, the key captions of the three bars, the bar shown and the function keys, the set-slot
// record of every kind byte for byte, the server's restore (sending held off, cut messages,
// slots past the bar, unknown kinds) and the removal of items and associates.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "clientworld/qdcitem.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "quickbarfixture.h"

namespace qdv::test {
namespace quickbarpanel_test {

// The high bit makes the ids' byte order easy to see in the records: kSword goes out as 30 00 00
// 80, lowest byte first.
constexpr uint32_t kSword = 0x80000030u;
constexpr uint32_t kShield = 0x80000031u;
constexpr uint32_t kAssociate = 0x80000040u;

// ---- Place on the screen ----

struct WidthCase {
    // The name becomes the suffix of the generated test, so it has to be unique and made of
    // letters, digits and underscores.
    const char* m_pName;
    int32_t m_nWidth;
    // Expected left edge in screen pixels, before ScreenToGui turns it into panel coordinates. It
    // is half the difference between the screen and the 800 pixel bar, so it goes negative on a
    // narrower screen.
    int32_t m_nX;
    bool m_bEndPieces;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name when a case
// fails, instead of a dump of the struct's bytes.
void PrintTo(const WidthCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class QuickBarWidths : public QuickBarPanelTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(QuickBarWidths, CentreTheBarAndAddTheEndPiecesAboveTheDesignWidth)
{
    const WidthCase& r_case = GetParam();
    // SetUp has already laid the bar out for 800 x 600, so the new size counts only once
    // Reposition has run after it.
    Gui().OnScreenResize(r_case.m_nWidth, 600);
    Bar().Reposition();
    // The bar's own depth is passed in, so the conversion is made for the plane the bar lies in; x
    // and y are then the two values under test.
    const Vector l_vExpected = CGuiMan::ScreenToGui(&Gui(), r_case.m_nX, 0, Bar().GetModel()->GetPosition().z);
    EXPECT_FLOAT_EQ(Bar().GetModel()->GetPosition().x, l_vExpected.x);
    EXPECT_FLOAT_EQ(Bar().GetModel()->GetPosition().y, l_vExpected.y);
    EXPECT_EQ(Bar().HasEndPieces(), r_case.m_bEndPieces ? 1 : 0);
}

// The offset is a whole-number division: 1024 gives (1024 - 800) / 2 = 112, 640 gives -80, and 801
// gives 1 / 2 = 0. 801 is also the smallest width that adds the end pieces, while exactly 800 does
// not.
INSTANTIATE_TEST_SUITE_P(Screens, QuickBarWidths,
                         ::testing::Values(WidthCase{"Exactly800", 800, 0, false}, WidthCase{"Wide1024", 1024, 112, true},
                                           WidthCase{"Narrow640", 640, -80, false},
                                           WidthCase{"Odd801", 801, 0, true}),
                         [](const ::testing::TestParamInfo<WidthCase>& a_info) { return std::string(a_info.param.m_pName); });

// Once added, the end pieces stay: going from 1024 down to 640 must not take them away, although a
// bar first laid out at 640 has none.
TEST_F(QuickBarPanelTest, AWiderThenNarrowerScreenKeepsTheEndPieces)
{
    Gui().OnScreenResize(1024, 768);
    Bar().Reposition();
    ASSERT_EQ(Bar().HasEndPieces(), 1);
    Gui().OnScreenResize(640, 480);
    Bar().Reposition();
    EXPECT_EQ(Bar().HasEndPieces(), 1);
}

// ---- Captions, bars and keys ----

TEST_F(QuickBarPanelTest, EachBarCaptionsItsKeysWithItsPrefix)
{
    // A slot's index is bar * 12 + key - 1. Index 14 is therefore bar 1, position 2, which reads
    // F3 behind the prefix "S-", and 35 is bar 2, position 11, or F12 behind "C-". Bar 0 has no
    // prefix.
    EXPECT_STREQ(Slot(0).m_text.GetString()->GetLineText(0), "F1");
    EXPECT_STREQ(Slot(11).m_text.GetString()->GetLineText(0), "F12");
    EXPECT_STREQ(Slot(14).m_text.GetString()->GetLineText(0), "S-F3");
    EXPECT_STREQ(Slot(35).m_text.GetString()->GetLineText(0), "C-F12");
    EXPECT_FLOAT_EQ(Slot(0).m_text.GetString()->GetColorEntry(0).a, 0.6f);
}

TEST_F(QuickBarPanelTest, SelectBarShowsOneOfThreeAndIgnoresOthers)
{
    EXPECT_EQ(Bar().GetBar(), 0);
    // m_pCurrentBar points at the first slot of the bar shown, so bar 2 must give slot 2 * 12 =
    // 24.
    EXPECT_EQ(Bar().m_pCurrentBar, &Slot(0));
    Bar().SelectBar(2);
    EXPECT_EQ(Bar().m_pCurrentBar, &Slot(24));
    // Numbers outside 0 to 2 must leave the choice alone; bar 2 is selected first so that a fall
    // back to bar 0 would show.
    Bar().SelectBar(3);
    Bar().SelectBar(-1);
    EXPECT_EQ(Bar().GetBar(), 2);
    Bar().SelectBar(1);
    EXPECT_EQ(Bar().GetBar(), 1);
    EXPECT_EQ(Bar().m_bSendEnabled, 1);
    EXPECT_EQ(Bar().m_bContainerIsItem, 0);
}

// A god-mode command on slot 26 (bar 2, F3): its use starts the slot's picker.
TEST_F(QuickBarPanelTest, AFunctionKeyUsesThePositionOfTheBarShown)
{
    // The bar has to be open before a function key reaches it; a closed bar ignores the keys.
    Bar().Open();
    Bar().SetDmCommandSlot(26, CGuiQuickBarSlot::KIND_DM_GOD);
    // Slot 2 sits at the same position on bar 0 and holds the same command, so a key that ignored
    // the bar shown would start the wrong picker and be noticed.
    Bar().SetDmCommandSlot(2, CGuiQuickBarSlot::KIND_DM_GOD);
    // Action 21 shows bar 2 while it is held: the value 1 is the press, and the 0 sent further
    // down is the release that brings bar 0 back.
    In().HandleInputAction(21, 1, 0);
    ASSERT_EQ(Bar().GetBar(), 2);
    // The function key actions start at 5 for F1, so action 7 is position 2. With bar 2 shown that
    // is slot 24 + 2 = 26.
    In().HandleInputAction(7, 1, 0);
    EXPECT_EQ(CGuiTargetPicker::GetActive(), &Slot(26).m_picker);
    // The picker is cancelled first, so that the null checks below can tell a key that did nothing
    // from a picker still running.
    CGuiTargetPicker::GetActive()->Cancel();
    // The release does nothing.
    In().HandleInputAction(7, 0, 0);
    EXPECT_EQ(CGuiTargetPicker::GetActive(), nullptr);
    // A disabled slot ignores its key.
    Slot(26).SetEnabled(0);
    In().HandleInputAction(7, 1, 0);
    EXPECT_EQ(CGuiTargetPicker::GetActive(), nullptr);
    // Back on bar 0, F3 is slot 2.
    In().HandleInputAction(21, 0, 0);
    In().HandleInputAction(7, 1, 0);
    // This picker is left running on purpose of the check; TearDown cancels the active picker
    // before the panel that owns it is deleted.
    EXPECT_EQ(CGuiTargetPicker::GetActive(), &Slot(2).m_picker);
}

TEST_F(QuickBarPanelTest, FunctionKeysWaitWhileTheCreatureMayNotMoveOrTheBarIsClosed)
{
    Bar().SetDmCommandSlot(0, CGuiQuickBarSlot::KIND_DM_GOD);
    In().HandleInputAction(5, 1, 0);
    EXPECT_EQ(CGuiTargetPicker::GetActive(), nullptr) << "the bar is not open";
    Bar().Open();
    // The bar is open from here on, so the movement word alone decides: with 0 the key is dropped,
    // with kMovementClientSide it starts the picker.
    m_pCreature->m_nMovementWord = 0;
    In().HandleInputAction(5, 1, 0);
    EXPECT_EQ(CGuiTargetPicker::GetActive(), nullptr);
    m_pCreature->m_nMovementWord = CQDCCreature::kMovementClientSide;
    In().HandleInputAction(5, 1, 0);
    EXPECT_EQ(CGuiTargetPicker::GetActive(), &Slot(0).m_picker);
}

// ---- The set-slot record of every kind ----

struct RecordCase {
    std::string m_sName;
    // Assigned straight to the slot's kind, bypassing the slot's own setters, so that SendSlot is
    // the one call that can produce a record.
    uint8_t m_nKind;
    // Fills the fields that the kind sends; left null for kinds that have none.
    std::function<void(CGuiQuickBarSlot&)> m_fill;
    // The body after slot index and kind; empty with m_bSent false for kinds that stay local.
    Bytes m_payload;
    // The message's last byte, which holds the bit area. Item records differ here from the
    // default: 0x80 for a single item and 0x90 for a pair.
    uint8_t m_nBits = 0x60;
    bool m_bSent = true;
};

void PrintTo(const RecordCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_sName;
}

// Each case pairs a slot's fields with the exact bytes expected after the slot index and kind.
// Hand-written cases cover the kinds with a layout of their own; the loops below add those that
// share one.
std::vector<RecordCase> RecordCases()
{
    const Bytes kSwordId = {0x30, 0, 0, 0x80};
    const Bytes kShieldId = {0x31, 0, 0, 0x80};
    std::vector<RecordCase> l_cases = {
        {"Empty", 0, nullptr, {}},
        {"ItemAlone", 1,
         [](CGuiQuickBarSlot& r_slot) {
             r_slot.m_oidItem = kSword;
             r_slot.m_nParam = 0xff00ff;
             // Without a second item the record ends after the parameter and its bit byte is 0x80.
             // With one, the second id follows and the bit byte becomes 0x90.
             r_slot.m_oidSecondItem = CGuiQuickBarSlot::kNoObject;
         },
         Join({kSwordId, Int(0xff00ff)}), 0x80},
        {"ItemPair", 1,
         [](CGuiQuickBarSlot& r_slot) {
             r_slot.m_oidItem = kSword;
             r_slot.m_nParam = 0xff00ff;
             r_slot.m_oidSecondItem = kShield;
         },
         Join({kSwordId, Int(0xff00ff), kShieldId}), 0x90},
        // Class slot 1, spell 300, metamagic 4, level 3; the spontaneous bit stays on the client.
        {"Spell", 2,
         [](CGuiQuickBarSlot& r_slot) {
             // The packed word holds the spell from bit 0, the level from bit 16, the class slot
             // from bit 20, the metamagic from bit 23 and the spontaneous flag at bit 29. The
             // record unpacks them in another order: class slot 1, spell 300 as four bytes,
             // metamagic 4, level 3.
             r_slot.m_nSpellData = 300u | (3u << 16) | (1u << 20) | (4u << 23) | (1u << 29);
         },
         Join({{1}, Int(300), {4, 3}})},
        {"CreatorWithItsTooltip", 13,
         [](CGuiQuickBarSlot& r_slot) {
             // The name takes a fixed 16 bytes, here ten characters and six zeros, while the
             // tooltip carries its length in front: 7, 0, 0, 0 and then the letters.
             r_slot.m_cBlueprintResRef = CResRef("nw_goblins");
             r_slot.m_sTooltipText = CTavString("Goblins");
         },
         Join({Name("nw_goblins"), Text("Goblins")})},
        {"ChatText", 18,
         [](CGuiQuickBarSlot& r_slot) {
             r_slot.m_sLabel = CTavString("Go");
             r_slot.m_sText = CTavString("run");
         },
         Join({Text("Go"), Text("run")})},
        {"GiveItem", 29, [](CGuiQuickBarSlot& r_slot) { r_slot.m_cBlueprintResRef = CResRef("it_torch"); },
         Name("it_torch")},
        {"TakeItem", 30, [](CGuiQuickBarSlot& r_slot) { r_slot.m_cBlueprintResRef = CResRef("it_gem"); },
         Name("it_gem")},
        // Code -19 for the associate itself (selector 1).
        {"AssociateAction", 39,
         [](CGuiQuickBarSlot& r_slot) {
             // The upper half holds the signed code and the lower half the selector: -19 and 1
             // make 0xFFED0001. The shift is done on an unsigned value because shifting a negative
             // one was not well defined before C++20. The record sends the code widened to 32
             // bits, then the selector in 16.
             r_slot.m_nParam = static_cast<int32_t>((static_cast<uint32_t>(-19) << 16) | 1u);
             r_slot.m_oidAssociate = kAssociate;
         },
         Join({Int(-19), {1, 0}, {0x40, 0, 0, 0x80}})},
        {"SpecialAbility", 44, [](CGuiQuickBarSlot& r_slot) { r_slot.m_nSpellData = 301u | (9u << 16); },
         Join({Int(301), {9}})},
        // A caster level above 15 keeps its eight bits.
        {"SpecialAbilityOfCasterLevel20", 44, [](CGuiQuickBarSlot& r_slot) { r_slot.m_nSpellData = 301u | (20u << 16); },
         Join({Int(301), {20}})},
    };
    // These kinds carry one signed 32-bit number. The value -2 goes out as FE FF FF FF, which
    // shows that the sign survives. The kind is added to the case name because GoogleTest needs
    // unique names.
    for (uint8_t l_nKind : {3, 4, 8, 10, 27, 28, 31, 32, 33, 34, 42, 43}) {
        l_cases.push_back({"Number" + std::to_string(l_nKind), l_nKind,
                           [](CGuiQuickBarSlot& r_slot) { r_slot.m_nParam = -2; }, Int(-2)});
    }
    // For these kinds the slot index and the kind are the whole body, so the message is 9 bytes
    // long by its own length field, plus the bit byte.
    for (uint8_t l_nKind : {6, 7, 19, 20, 21, 22, 23, 24, 25, 35, 36, 38, 40, 41}) {
        l_cases.push_back({"Plain" + std::to_string(l_nKind), l_nKind, nullptr, {}});
    }
    // Kinds that must send nothing at all. The parameter is set to 6 so that the slot does hold
    // something that could have been sent.
    for (uint8_t l_nKind : {5, 9, 26, 37, 45, 46, 47, 48, 49, 200}) {
        RecordCase l_case{"Local" + std::to_string(l_nKind), l_nKind,
                          [](CGuiQuickBarSlot& r_slot) { r_slot.m_nParam = 6; }, {}};
        l_case.m_bSent = false;
        l_cases.push_back(l_case);
    }
    return l_cases;
}

class QuickBarRecords : public QuickBarPanelTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(QuickBarRecords, CarryTheFieldsOfTheirKind)
{
    const RecordCase& r_case = GetParam();
    // Slot 17 lies on bar 1 while bar 0 is shown, so the record must carry the index over all 36
    // slots and not the position on a bar.
    CGuiQuickBarSlot& r_slot = Slot(17);
    r_slot.m_nKind = r_case.m_nKind;
    // Calling an empty std::function would throw, and several cases have no fields to fill.
    if (r_case.m_fill) {
        r_case.m_fill(r_slot);
    }
    Bar().SendSlot(&r_slot);
    if (!r_case.m_bSent) {
        EXPECT_TRUE(m_pMessage->m_aSent.empty());
        return;
    }
    // Comparing the complete list also proves that exactly one record went out. For the empty kind
    // the body is 17, 0 and the length field 7 + 2 = 9.
    EXPECT_EQ(Records(), std::vector<Bytes>{Message(30, 2, Join({{17, r_case.m_nKind}, r_case.m_payload}),
                                                    r_case.m_nBits)});
    // While the server's bar is read in, nothing goes out.
    m_pMessage->Clear();
    {
        // The inner block ends the scope object's life before the last check, which expects
        // sending to be switched on again by its destructor.
        CQuickBarRestoreScope l_restore(Bar());
        Bar().SendSlot(&r_slot);
    }
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    EXPECT_EQ(Bar().m_bSendEnabled, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, QuickBarRecords, ::testing::ValuesIn(RecordCases()),
                         [](const ::testing::TestParamInfo<RecordCase>& a_info) { return a_info.param.m_sName; });

TEST_F(QuickBarPanelTest, ASlotOfAnotherPanelSendsOnlyUnderAPlaceOnTheBar)
{
    // This slot belongs to no bar, so IndexOf answers -1 and SendSlot has no index to put in a
    // record; it must stay silent.
    CGuiQuickBarSlot l_stray;
    Bar().SendSlot(&l_stray);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    EXPECT_EQ(Bar().IndexOf(&l_stray), -1);
    EXPECT_EQ(Bar().IndexOf(&Slot(35)), 35);
}

// ---- The server's bar ----

Bytes WholeBar(const std::function<void(CQDMessage&, int)>& a_write)
{
    // The whole-bar message has 36 records in slot order without an index; each begins with its
    // kind. The single-slot message, minor 2, puts the index first.
    return ServerBytes(30, 1, [&](CQDMessage& r_m) {
        for (int i = 0; i < 36; ++i) {
            a_write(r_m, i);
        }
    });
}

TEST_F(QuickBarPanelTest, AWholeBarOfEmptyRecordsEmptiesEverySlotAndSendsNothing)
{
    // Every slot gets a different amount first, so that a slot the message failed to reach would
    // still show its entry.
    for (int i = 0; i < 36; ++i) {
        Bar().SetDmGoldSlot(static_cast<uint8_t>(i), i + 1);
    }
    m_pMessage->Clear();
    // An empty record is the single byte 0, so the message body is 36 zero bytes. The answer 1
    // means that it was read to the end.
    EXPECT_EQ(Receive(WholeBar([](CQDMessage& r_m, int) { r_m.WriteByte(0); })), 1);
    for (int i = 0; i < 36; ++i) {
        EXPECT_EQ(Slot(i).m_nKind, 0) << i;
    }
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    EXPECT_EQ(Bar().m_bSendEnabled, 1);
}

// Slot 0 takes an amount, slot 1 is cut inside its number: slot 0 keeps it, sending is back and
// the pending refreshes are served.
TEST_F(QuickBarPanelTest, AMessageCutInMidBarKeepsTheSlotsAlreadySet)
{
    Bar().SetDmXpSlot(1, 40);
    m_pMessage->Clear();
    // A refresh still waiting when the bar arrives. Serving it must empty the mask and run the
    // feat and the familiar refresh once each, even though the message itself fails.
    m_pMessage->m_nPendingQuickbarRefresh = 0x4;
    const Bytes l_cut = ServerBytes(30, 1, [](CQDMessage& r_m) {
        r_m.WriteByte(27);
        r_m.WriteInt(-100);
        // Kind 31 needs a four-byte number but a single byte follows. Slot 1 must therefore keep
        // its earlier 40 and not take a half-read value.
        r_m.WriteByte(31);
        r_m.WriteByte(7);
    });
    // The reader reports the cut message with 0, yet slot 0, whose record was complete, has
    // already been changed.
    EXPECT_EQ(Receive(l_cut), 0);
    EXPECT_EQ(Slot(0).m_nKind, CGuiQuickBarSlot::KIND_DM_TAKE_GOLD);
    EXPECT_EQ(Slot(0).m_nParam, -100);
    EXPECT_EQ(Slot(1).m_nKind, CGuiQuickBarSlot::KIND_DM_GIVE_XP);
    EXPECT_EQ(Slot(1).m_nParam, 40);
    EXPECT_EQ(Bar().m_bSendEnabled, 1);
    EXPECT_EQ(m_pMessage->m_nPendingQuickbarRefresh, 0u);
    EXPECT_EQ(Bar().m_refreshCounts.m_nFeats, 1);
    EXPECT_EQ(Bar().m_refreshCounts.m_nFamiliar, 1);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    // The player's own changes go out again.
    Slot(0).Clear();
    // Clearing a slot sends its empty record, which shows that sending really works again and not
    // just that the flag is set.
    EXPECT_EQ(Records().size(), 1u);
}

struct SingleCase {
    const char* m_pName;
    uint8_t m_nIndex;
    std::function<void(CQDMessage&)> m_write;
    // The kind and parameter expected in the slot afterwards, not those in the record; the two can
    // differ when the number is negative.
    uint8_t m_nKind;
    int32_t m_nParam;
};

void PrintTo(const SingleCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class QuickBarSingleRecords : public QuickBarPanelTest, public ::testing::WithParamInterface<SingleCase> {};

// Slot 4 holds a give-gold entry of 9 before each record.
TEST_P(QuickBarSingleRecords, ChooseTheKindByTheSignAndTouchOnlyTheirSlot)
{
    const SingleCase& r_case = GetParam();
    // Gives every case a known starting entry, kind 27 with 9. Cases that must change nothing
    // expect exactly this pair back.
    Bar().SetDmGoldSlot(4, 9);
    m_pMessage->Clear();
    EXPECT_EQ(Receive(ServerBytes(30, 2,
                                  [&](CQDMessage& r_m) {
                                      r_m.WriteByte(r_case.m_nIndex);
                                      r_case.m_write(r_m);
                                  })),
              1);
    // GetSlot answers null for index 36, one past the last slot. The check then falls back to slot
    // 4, which must not have been touched.
    const CGuiQuickBarSlot* l_pSlot = Bar().GetSlot(r_case.m_nIndex);
    const CGuiQuickBarSlot& r_checked = l_pSlot != nullptr ? *l_pSlot : Slot(4);
    EXPECT_EQ(r_checked.m_nKind, r_case.m_nKind);
    EXPECT_EQ(r_checked.m_nParam, r_case.m_nParam);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

Bytes::value_type Byte(int a_nValue)
{
    return static_cast<uint8_t>(a_nValue);
}

// For gold and levels a negative number turns giving into taking and keeps its sign: 27 with -100
// becomes the take-gold kind with -100. For the alignment shifts it picks the opposite direction
// and drops the sign: 45 with -3 becomes a shift to evil by 3, and 48 with -7 a shift to law by 7.
INSTANTIATE_TEST_SUITE_P(
    Records, QuickBarSingleRecords,
    ::testing::Values(
        SingleCase{"TakeGold", 4,
                   [](CQDMessage& r_m) {
                       r_m.WriteByte(27);
                       r_m.WriteInt(-100);
                   },
                   CGuiQuickBarSlot::KIND_DM_TAKE_GOLD, -100},
        SingleCase{"TakeLevelsFromAGiveRecord", 4,
                   [](CQDMessage& r_m) {
                       r_m.WriteByte(33);
                       r_m.WriteInt(-2);
                   },
                   CGuiQuickBarSlot::KIND_DM_TAKE_LEVEL, -2},
        SingleCase{"GoodEvilNegativeShiftsEvil", 4,
                   [](CQDMessage& r_m) {
                       r_m.WriteByte(45);
                       r_m.WriteInt(-3);
                   },
                   CGuiQuickBarSlot::KIND_DM_SHIFT_EVIL, 3},
        SingleCase{"EvilGoodNegativeShiftsGood", 4,
                   [](CQDMessage& r_m) {
                       r_m.WriteByte(46);
                       r_m.WriteInt(-3);
                   },
                   CGuiQuickBarSlot::KIND_DM_SHIFT_GOOD, 3},
        SingleCase{"ChaosLaw", 4,
                   [](CQDMessage& r_m) {
                       r_m.WriteByte(48);
                       r_m.WriteInt(-7);
                   },
                   CGuiQuickBarSlot::KIND_DM_SHIFT_LAW, 7},
        // An unknown kind is its kind byte alone and leaves the slot as it was.
        SingleCase{"UnknownKind", 4, [](CQDMessage& r_m) { r_m.WriteByte(Byte(120)); }, 27, 9},
        // A slot past the bar is read through: slot 4 keeps its entry.
        SingleCase{"SlotPastTheBar", 36,
                   [](CQDMessage& r_m) {
                       r_m.WriteByte(28);
                       r_m.WriteInt(-50);
                   },
                   27, 9}),
    [](const ::testing::TestParamInfo<SingleCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- Items and associates leaving ----

TEST_F(QuickBarPanelTest, RemovingAnItemEmptiesTheEntriesItHeadsAndSendsThem)
{
    // Two slots headed by the sword prove that the search goes on after the first match.
    for (int l_nIndex : {3, 9}) {
        Slot(l_nIndex).m_nKind = CGuiQuickBarSlot::KIND_ITEM;
        Slot(l_nIndex).m_oidItem = kSword;
        Slot(l_nIndex).m_oidSecondItem = CGuiQuickBarSlot::kNoObject;
    }
    // Here the sword is the second item of a pair, which RemoveItem does not count as a match.
    Slot(5).m_nKind = CGuiQuickBarSlot::KIND_ITEM;
    Slot(5).m_oidItem = kShield;
    Slot(5).m_oidSecondItem = kSword;
    Bar().RemoveItem(kSword);
    EXPECT_EQ(Slot(3).m_nKind, 0);
    EXPECT_EQ(Slot(9).m_nKind, 0);
    EXPECT_EQ(Slot(3).m_oidItem, CGuiQuickBarSlot::kNoObject);
    // Held only as the second item: unchanged.
    EXPECT_EQ(Slot(5).m_nKind, CGuiQuickBarSlot::KIND_ITEM);
    EXPECT_EQ(Slot(5).m_oidSecondItem, kSword);
    // The records follow in rising slot order, each with kind 0 and no further fields. The extra
    // parentheses keep the macro from splitting its argument at the comma between the two
    // messages.
    EXPECT_EQ(Records(), (std::vector<Bytes>{Message(30, 2, {3, 0}), Message(30, 2, {9, 0})}));
}

TEST_F(QuickBarPanelTest, AnAssociateLeavingClearsItsActionsOnlyWithTheFlag)
{
    Slot(2).m_nKind = 39;
    Slot(2).m_oidAssociate = kAssociate;
    Slot(8).m_nKind = 39;
    // The same kind of action for a different associate; it must survive, so the id has to be
    // compared as well as the kind.
    Slot(8).m_oidAssociate = kAssociate + 1;
    // With the flag at 0 the call leaves even the matching slot alone.
    Bar().RemoveAssociateActions(kAssociate, 0);
    EXPECT_EQ(Slot(2).m_nKind, 39);
    Bar().RemoveAssociateActions(kAssociate, 1);
    EXPECT_EQ(Slot(2).m_nKind, 0);
    EXPECT_EQ(Slot(8).m_nKind, 39);
    EXPECT_EQ(Records(), std::vector<Bytes>{Message(30, 2, {2, 0})});
}

TEST_F(QuickBarPanelTest, EquippedItemEntriesRestInTheEquipState)
{
    auto* l_pSword = new CQDCItem(kSword, 0);
    auto* l_pShield = new CQDCItem(kShield, 0);
    ASSERT_EQ(App().AddClientObject(l_pSword), 0);
    ASSERT_EQ(App().AddClientObject(l_pShield), 0);
    // The sword alone is given to the player at first, so the single entry may show the equip
    // state while the pair has to wait for the shield.
    l_pSword->SetPossessor(kPlayer);
    Slot(0).m_nKind = CGuiQuickBarSlot::KIND_ITEM;
    Slot(0).m_oidItem = kSword;
    Slot(0).m_oidSecondItem = CGuiQuickBarSlot::kNoObject;
    Slot(1).m_nKind = CGuiQuickBarSlot::KIND_ITEM;
    Slot(1).m_oidItem = kSword;
    Slot(1).m_oidSecondItem = kShield;
    Bar().RefreshEquipState();
    EXPECT_STREQ(Slot(0).m_pRestState, CGuiQuickBarSlot::kStateEquip);
    EXPECT_STREQ(Slot(1).m_pRestState, "up") << "the shield is not the player's";
    // The rest state is worked out when RefreshEquipState runs, so it must be called again after
    // the shield changes hands.
    l_pShield->SetPossessor(kPlayer);
    Bar().RefreshEquipState();
    EXPECT_STREQ(Slot(1).m_pRestState, CGuiQuickBarSlot::kStateEquip);
    delete l_pSword;
    delete l_pShield;
}

TEST_F(QuickBarPanelTest, AttackEntriesFollowTheActionState)
{
    Slot(6).m_nKind = 7;
    // Kind 7 shows the creature's current state: in attack mode the entry offers to disengage,
    // with text 1057, and otherwise to attack, with text 1056. The kind itself stays the same, so
    // nothing is sent.
    m_pCreature->m_nStanceByte = CQDCCreature::kActionModeAttack;
    Bar().RefreshAttackIcons();
    EXPECT_STREQ(Slot(6).m_cIconResRef.GetResRefStr().CStr(), "ir_disengage");
    EXPECT_EQ(Slot(6).m_nTooltipStrRef, 1057);
    m_pCreature->m_nStanceByte = 0;
    Bar().RefreshAttackIcons();
    EXPECT_STREQ(Slot(6).m_cIconResRef.GetResRefStr().CStr(), "ir_attack");
    EXPECT_EQ(Slot(6).m_nTooltipStrRef, 1056);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

}  // namespace quickbarpanel_test
}  // namespace qdv::test

namespace qdv::test {
namespace quickbarpanel_test {

// ---- More of the server's records ----

TEST_F(QuickBarPanelTest, ASpellRecordPacksItsFieldsIntoTheSpellReference)
{
    // Class slot 1, spell 300, metamagic 4, level 3.
    EXPECT_EQ(Receive(ServerBytes(30, 2,
                                  [](CQDMessage& r_m) {
                                      // The bytes in order are slot 0, kind 2, class slot 1, the
                                      // spell in four bytes, metamagic 4 and level 3.
                                      r_m.WriteByte(0);
                                      r_m.WriteByte(2);
                                      r_m.WriteByte(1);
                                      r_m.WriteDword(300);
                                      r_m.WriteByte(4);
                                      r_m.WriteByte(3);
                                  })),
              1);
    EXPECT_EQ(Slot(0).m_nKind, CGuiQuickBarSlot::KIND_SPELL);
    // The sum equals a bitwise or because the fields do not overlap: 300 + 196608 + 1048576 +
    // 33554432 = 34799916. The spontaneous flag at bit 29 stays clear, as the record has no field
    // for it.
    EXPECT_EQ(Slot(0).m_nSpellData, 300u + (3u << 16) + (1u << 20) + (4u << 23));
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

TEST_F(QuickBarPanelTest, AChatTextRecordKeepsTwoHundredCharactersOfItsLabel)
{
    const std::string l_sLong(300, 'a');
    EXPECT_EQ(Receive(ServerBytes(30, 2,
                                  [&](CQDMessage& r_m) {
                                      r_m.WriteByte(7);
                                      r_m.WriteByte(18);
                                      // The label is cut to 200 when it is stored, but all 300
                                      // characters must be read from the message; otherwise the
                                      // next string would start inside the label and not come out
                                      // as "x".
                                      r_m.WriteString(CTavString(l_sLong.c_str()));
                                      r_m.WriteString(CTavString("x"));
                                  })),
              1);
    EXPECT_EQ(Slot(7).m_nKind, CGuiQuickBarSlot::KIND_CHAT_TEXT);
    EXPECT_EQ(std::string(Slot(7).m_sLabel.CStr()), l_sLong.substr(0, 200));
    EXPECT_STREQ(Slot(7).m_sText.CStr(), "x");
}

TEST_F(QuickBarPanelTest, ADiceEntryAssignedOnTheClientStaysThere)
{
    // AssignDice first clears the slot, which sends an empty record, and then sets a kind that is
    // never sent. The server is thus left with an empty slot 5 while the client shows the dice.
    Slot(5).AssignDice(6);
    EXPECT_EQ(Slot(5).m_nKind, CGuiQuickBarSlot::KIND_DICE);
    // Only the clearing before it went out.
    EXPECT_EQ(Records(), std::vector<Bytes>{Message(30, 2, {5, 0})});
}

TEST_F(QuickBarPanelTest, ACancelPolymorphEntryWithoutAFeatEmptiesWhenThePolymorphEnds)
{
    Slot(3).m_nKind = CGuiQuickBarSlot::KIND_CANCEL_POLYMORPH;
    // The parameter -1 means that no feat stands behind the entry, so there is nothing to turn it
    // back into and the slot is emptied and the change sent.
    Slot(3).m_nParam = -1;
    Bar().RefreshPolymorph();
    EXPECT_EQ(Slot(3).m_nKind, 0);
    EXPECT_EQ(Records(), std::vector<Bytes>{Message(30, 2, {3, 0})});
}

}  // namespace quickbarpanel_test
}  // namespace qdv::test

namespace qdv::test {
namespace quickbarpanel_test {

TEST_F(QuickBarPanelTest, FamiliarEntriesFollowWhetherTheCreatureHasAFamiliar)
{
    // The two entries react differently: kind 38 stays in its slot and is enabled or disabled,
    // while feat 303 is exchanged for another entry and back.
    Slot(0).m_nKind = 38;
    Slot(1).m_nKind = CGuiQuickBarSlot::KIND_FEAT;
    Slot(1).m_nParam = 303;
    m_pCreature->m_bHasFamiliar = 0;
    Bar().RefreshFamiliar();
    EXPECT_EQ(Slot(0).IsEnabled(), 0);
    EXPECT_EQ(Slot(1).m_nKind, CGuiQuickBarSlot::KIND_FEAT) << "no familiar to order";
    m_pCreature->m_bHasFamiliar = 1;
    Bar().RefreshFamiliar();
    EXPECT_EQ(Slot(0).IsEnabled(), 1);
    // The summoning feat becomes the familiar's order (code -8, the second associate).
    EXPECT_EQ(Slot(1).m_nKind, CGuiQuickBarSlot::KIND_ASSOCIATE_ACTION);
    // The parameter is packed as for other associate actions, code above and selector below: -8
    // and 3 make 0xFFF80003. Shifting the signed value right brings the code back with its sign.
    EXPECT_EQ(Slot(1).m_nParam >> 16, -8);
    EXPECT_EQ(Slot(1).m_nParam & 0xFFFF, 3);
    // Losing the familiar must undo the exchange completely, so the kind and feat number 303 are
    // both checked.
    m_pCreature->m_bHasFamiliar = 0;
    Bar().RefreshFamiliar();
    EXPECT_EQ(Slot(1).m_nKind, CGuiQuickBarSlot::KIND_FEAT);
    EXPECT_EQ(Slot(1).m_nParam, 303);
}

}  // namespace quickbarpanel_test
}  // namespace qdv::test
