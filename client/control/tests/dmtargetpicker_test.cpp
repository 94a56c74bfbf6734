// The game master's console picks: what each start accepts, which kinds it picks, and the bytes
// its completion sends for the picked object or spot (a table of console texts and picks).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientcontrol/dmtargetpicker.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "net/networklayer.h"
#include "radialfixture.h"

namespace qdv::test {
namespace radialpopup_test {

// Both ids differ from the creature id kOther, so a payload that names the wrong object cannot
// match by accident.
constexpr uint32_t kDoorObject = 0x80000050u;
constexpr uint32_t kPlaceableObject = 0x80000051u;

// Builds a text as the messages carry it: a four-byte little-endian length, then the characters
// with no terminator. "Home" becomes 4, 0, 0, 0 and four letters, eight bytes in total.
inline Bytes Text(const std::string& a_sText)
{
    Bytes l_bytes = Le32(static_cast<uint32_t>(a_sText.size()));
    l_bytes.insert(l_bytes.end(), a_sText.begin(), a_sText.end());
    return l_bytes;
}

// Gives the float's bit pattern in little-endian order, so the expectations compare bits and not
// rounded values. 1.0f has the pattern 0x3f800000 and becomes 00 00 80 3f.
inline Bytes FloatBytes(float a_fValue)
{
    uint32_t l_nBits = 0;
    static_assert(sizeof(l_nBits) == sizeof(a_fValue));
    // memcpy reads the bits without breaking the aliasing rules, which a pointer cast would do;
    // the assertion above keeps the two sizes equal.
    std::memcpy(&l_nBits, &a_fValue, sizeof(l_nBits));
    return Le32(l_nBits);
}

// Adds to the popup fixture a client logged in as game master, a module with a current area and
// the picker under test. Tests that need another state change it after SetUp, as the plain
// player's test does with the login state.
class DmTargetPickerTest : public RadialPopupTest {
protected:
    void SetUp() override
    {
        RadialPopupTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the lines below would run on a half-built client.
        if (HasFatalFailure()) {
            return;
        }
        In().m_pNetworkLayer = &m_layer;
        // State 1 is a finished game master login. With 0 the completions send nothing, and the
        // table's expected messages would not appear.
        m_layer.GetInternal()->m_nGameMasterState = 1;
        In().m_pModule = new CQDCModule();
        auto* l_pArea = new CQDCArea();
        // A pick on the ground names no object, and the variable request then carries this area's
        // id instead.
        l_pArea->m_idSelf = kArea;
        In().m_pModule->SetCurrentArea(l_pArea);
    }
    void TearDown() override
    {
        // The picker is a member and outlives this function, so its pick has to end here while the
        // GUI it works with still exists.
        m_picker.Cancel();
        Gui().CancelTopPanels();
        delete In().m_pModule;
        // The module was created with plain new in SetUp and is freed here. Clearing the pointer
        // keeps the base TearDown from reaching a deleted object.
        In().m_pModule = nullptr;
        In().m_pNetworkLayer = nullptr;
        RadialPopupTest::TearDown();
    }

    // Both members are destroyed after TearDown has run, the picker before the layer. The client
    // holds just a plain pointer to the layer, which is why TearDown clears it.
    CNetworkLayer m_layer;
    CGuiDMTargetPicker m_picker;
};

using Start = const char* (CGuiDMTargetPicker::*)(const CTavString&);

// One console command followed from its text to its bytes: the start to call, the pick made for it
// and the messages that must come out.
struct PickCase {
    const char* m_pName;
    Start m_start;
    // The type of variable for the variable commands, 0 for an integer and 4 for a vector in these
    // rows; it returns as the first payload byte. Rows for other commands leave it at 0.
    int32_t m_nSelector;
    const char* m_pText;
    // The pick: its kind, the object (the invalid id for a spot) and the spot.
    int32_t m_nKind;
    uint32_t m_oidObject;
    Vector m_vSpot;
    // The complete list of sent messages in order, so an additional message fails the row just as
    // a wrong byte does.
    std::vector<Bytes> m_expected;
};

// GoogleTest finds this overload by the argument's type and names the row in a failure; without it
// the struct would be printed as raw bytes.
void PrintTo(const PickCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class DmPickTable : public DmTargetPickerTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(DmPickTable, TheCompletionSendsWhatTheTextSays)
{
    const PickCase& r_case = GetParam();
    // The start receives nothing but the text, so the selector must be set before the call.
    m_picker.m_nSelector = r_case.m_nSelector;
    EXPECT_STREQ((m_picker.*r_case.m_start)(CTavString(r_case.m_pText)), CGuiDMTargetPicker::kAnswerStarted);
    ASSERT_EQ(CGuiTargetPicker::GetActive(), &m_picker);
    // The result 1 means the pick was taken. The completion runs within this call, since the bytes
    // are checked straight afterwards.
    EXPECT_EQ(m_picker.ChooseTarget(r_case.m_nKind, r_case.m_oidObject, r_case.m_vSpot), 1);
    EXPECT_EQ(SentBytes(), r_case.m_expected);
}

const Vector kNoSpot{0.0f, 0.0f, 0.0f};
// Three different coordinates, so swapped axes would show up in the bytes.
const Vector kGround{3.0f, 4.0f, 0.5f};

// Kind 5 picks a creature, 2 the ground, 9 a placeable and 10 a door. For "Home 1 2 3" with
// selector 4 the payload is the byte 4, the door's id, the counted name "Home" and three floats.
// The effect number is two bytes wide, 42 then 0, and is followed by the duration and the spot. A
// text without a duration, such as "42", sends 0.
INSTANTIATE_TEST_SUITE_P(
    Picks, DmPickTable,
    ::testing::Values(
        PickCase{"GiveXPToACreature", &CGuiDMTargetPicker::StartGiveXP, 0, "100", 5, kOther, kNoSpot,
                 {Message(31, 96, Join({Le32(100), Le32(kOther)}))}},
        PickCase{"GetIntegerOnTheGroundAsksTheArea", &CGuiDMTargetPicker::StartGetVariable, 0, "Counter", 2, kInvalid,
                 kGround, {Message(31, 133, Join({{0}, Le32(ControlTest::kArea), Text("Counter")}))}},
        PickCase{"SetVectorOnADoor", &CGuiDMTargetPicker::StartSetVariable, 4, "Home 1 2 3", 10, kDoorObject, kNoSpot,
                 {Message(31, 134, Join({{4}, Le32(kDoorObject), Text("Home"), FloatBytes(1.0f), FloatBytes(2.0f),
                                         FloatBytes(3.0f)}))}},
        // The click hit the creature at a point, but an object pick reports no spot.
        PickCase{"VisualEffectOnACreatureHasNoSpot", &CGuiDMTargetPicker::StartVisualEffect, 0, "42", 5, kOther,
                 kGround,
                 {Message(15, 10, Join({Le32(kOther), {42, 0}, FloatBytes(0.0f), FloatBytes(0.0f), FloatBytes(0.0f),
                                        FloatBytes(0.0f)}))}},
        PickCase{"VisualEffectOnTheGroundTakesTheDurationAndTheSpot", &CGuiDMTargetPicker::StartVisualEffect, 0,
                 "42 2.5", 2, kInvalid, kGround,
                 {Message(15, 10, Join({Le32(kInvalid), {42, 0}, FloatBytes(2.5f), FloatBytes(3.0f), FloatBytes(4.0f),
                                        FloatBytes(0.5f)}))}},
        PickCase{"FactionEnemyIgnoresItsText", &CGuiDMTargetPicker::StartSetFactionEnemy, 0, "7", 5, kOther, kNoSpot,
                 {Message(31, 99, Join({Le32(1), Le32(kOther)}))}},
        PickCase{"FactionDefender", &CGuiDMTargetPicker::StartSetFactionDefender, 0, "", 5, kOther, kNoSpot,
                 {Message(31, 99, Join({Le32(4), Le32(kOther)}))}},
        PickCase{"DumpLocalsOfAPlaceable", &CGuiDMTargetPicker::StartDumpLocals, 0, "", 9, kPlaceableObject, kNoSpot,
                 {Message(31, 139, Join({Le32(0), Le32(kPlaceableObject)}))}}),
    [](const ::testing::TestParamInfo<PickCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(DmTargetPickerTest, KindsOutsideTheListAreIgnored)
{
    m_picker.StartGiveXP(CTavString("100"));
    // A placeable is not among the kinds for experience, so the pick returns 0 and the picker
    // stays active, waiting for another choice.
    EXPECT_EQ(m_picker.ChooseTarget(9, kPlaceableObject, kNoSpot), 0);
    EXPECT_EQ(CGuiTargetPicker::GetActive(), &m_picker);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    ASSERT_EQ(m_picker.GetTargetKinds().size(), 1u);
    EXPECT_EQ(m_picker.GetTargetKinds()[0].m_nCursor, CGuiDMTargetPicker::kCursorCast);
    EXPECT_EQ(m_picker.m_nDefaultCursor, CGuiDMTargetPicker::kCursorUseNotPossible);
    ASSERT_NE(m_picker.GetAttachedIcon(), nullptr);
    EXPECT_EQ(std::string(m_picker.GetAttachedIcon()->GetIconResRef().GetResRefStr().CStr()), "dm_givexp");
    // Started while the first pick is still open. The kinds are replaced and not added to, so the
    // count below is 4 and not 5.
    m_picker.StartVisualEffect(CTavString("3"));
    EXPECT_EQ(m_picker.m_nDefaultCursor, CGuiDMTargetPicker::kCursorCastNotPossible);
    EXPECT_EQ(m_picker.GetTargetKinds().size(), 4u);
}

// A command text that must be turned down at the start. No pick follows, so the row needs neither
// an object nor expected bytes.
struct RefusedCase {
    const char* m_pName;
    Start m_start;
    int32_t m_nSelector;
    const char* m_pText;
};

void PrintTo(const RefusedCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class DmRefusedTable : public DmTargetPickerTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(DmRefusedTable, ATextWithoutWhatTheCommandNeedsStartsNothing)
{
    const RefusedCase& r_case = GetParam();
    m_picker.m_nSelector = r_case.m_nSelector;
    const char* l_pAnswer = (m_picker.*r_case.m_start)(CTavString(r_case.m_pText));
    EXPECT_STREQ(l_pAnswer, CGuiDMTargetPicker::kAnswerRefused);
    // A refused start must not leave a pick open, or the next click in the world would complete a
    // command that has no valid argument.
    EXPECT_EQ(CGuiTargetPicker::GetActive(), nullptr);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

// A number must fill its whole text, so "12x" fails although it begins with 12. Two spaces make no
// name, "Home 1 2" gives two of a vector's three components, and selector 9 belongs to no known
// type.
INSTANTIATE_TEST_SUITE_P(
    Refused, DmRefusedTable,
    ::testing::Values(RefusedCase{"GiveXPWithoutANumber", &CGuiDMTargetPicker::StartGiveXP, 0, "abc"},
                      RefusedCase{"GiveGoldWithTrailingLetters", &CGuiDMTargetPicker::StartGiveGold, 0, "12x"},
                      RefusedCase{"GiveLevelEmpty", &CGuiDMTargetPicker::StartGiveLevel, 0, ""},
                      RefusedCase{"StatisticWithoutANumber", &CGuiDMTargetPicker::StartSetStatistic, 0, "old"},
                      RefusedCase{"GetVariableWithoutAName", &CGuiDMTargetPicker::StartGetVariable, 0, "  "},
                      RefusedCase{"SetIntegerWithoutAValue", &CGuiDMTargetPicker::StartSetVariable, 0, "Counter"},
                      RefusedCase{"SetVectorShort", &CGuiDMTargetPicker::StartSetVariable, 4, "Home 1 2"},
                      RefusedCase{"SetOfAnUnknownType", &CGuiDMTargetPicker::StartSetVariable, 9, "Name 1"},
                      RefusedCase{"FactionWithoutAName", &CGuiDMTargetPicker::StartSetFaction, 0, ""},
                      RefusedCase{"VisualEffectWithoutANumber", &CGuiDMTargetPicker::StartVisualEffect, 0, "big"}),
    [](const ::testing::TestParamInfo<RefusedCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(DmTargetPickerTest, TheModuleVariablesNeedNoPickAndLongNamesAreCut)
{
    // A creature picked before does not take the module's place, with or without a module.
    m_picker.StartGiveXP(CTavString("100"));
    // Leaves kOther behind as the last picked object; the expectations below show the module's id
    // in its place.
    EXPECT_EQ(m_picker.ChooseTarget(5, kOther, kNoSpot), 1);
    m_pMessage->m_aSent.clear();
    CQDCModule* l_pModule = In().m_pModule;
    In().m_pModule = nullptr;
    EXPECT_STREQ(m_picker.RunModuleVariable(0, 0, CTavString("Counter")), "");
    // Put back before any assertion can end the test, so that TearDown still finds the module and
    // frees it.
    In().m_pModule = l_pModule;
    EXPECT_EQ(SentBytes(), std::vector<Bytes>{Message(31, 133, Join({{0}, Le32(CGuiDMTargetPicker::kModuleObject),
                                                                     Text("Counter")}))});
    m_pMessage->m_aSent.clear();
    const std::string l_sLong(300, 'n');
    EXPECT_STREQ(m_picker.RunModuleVariable(2, 1, CTavString((l_sLong + " hello").c_str())), "");
    // The name is cut to the console's 255 characters; the value follows it.
    const std::vector<Bytes> l_sent = SentBytes();
    ASSERT_EQ(l_sent.size(), 1u);
    const Bytes l_tail = Join({{2}, Le32(CGuiDMTargetPicker::kModuleObject), Text(std::string(255, 'n')), Text("hello")});
    // The payload is 1 + 4 + 259 + 9 = 273 bytes, so with the 7-byte header and the closing byte
    // the message has 281. The check must be fatal because the next line builds iterators from
    // these offsets.
    ASSERT_EQ(l_sent[0].size(), 7 + l_tail.size() + 1);
    EXPECT_EQ(Bytes(l_sent[0].begin() + 7, l_sent[0].end() - 1), l_tail);
    // A text changed to something without a number between start and completion sends nothing.
    m_pMessage->m_aSent.clear();
    m_picker.m_sArgument = CTavString("abc");
    // Called directly, as a finished pick would do, because the start would already have refused
    // "abc". The completion reads the number again from the argument.
    m_picker.OnGiveXPChosen(0);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

TEST_F(DmTargetPickerTest, APlainPlayersClientSendsNeitherCommandsNorEffects)
{
    // Undoes the login made by SetUp. Target and argument are then set by hand, so the missing
    // login is what holds both commands back.
    m_layer.GetInternal()->m_nGameMasterState = 0;
    m_picker.m_oidTarget = kOther;
    m_picker.m_sArgument = CTavString("42");
    m_picker.OnVisualEffectChosen(0);
    m_picker.OnGiveXPChosen(0);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

}  // namespace radialpopup_test
}  // namespace qdv::test
