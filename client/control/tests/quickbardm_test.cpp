// The game master's quick-bar entries on the offscreen engine: the amount popup and the signs of
// the amount setters, the records the entries send, the picks of creators, commands and amounts
// with their cursors and the game-master messages they end in (byte for byte), the creator tree's
// drop, and the server's answer to each of those messages from a game master and from a player.
#include <gtest/gtest.h>

#include <bit>
#include <ostream>
#include <string>
#include <vector>

#include "clientpanels/paneldm.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcplaceable.h"
#include "guitoolkit/guidragtracker.h"
#include "lumarin/gob.h"
#include "net/networklayer.h"
#include "quickbarfixture.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverobject/serveraimaster.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverstats/qdscreaturestats.h"
#include "testsupport/messageserver.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverobject/serveraimaster.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverstats/qdscreaturestats.h"
#include "testsupport/messageserver.h"

namespace qdv::test {
namespace quickbardm_test {

// The client-side ids are plain constants, each paired with its wire form further down: the low
// byte goes first, so 0x80000005 becomes 5, 0, 0, 0x80. Change a constant and its byte list
// together, or the order comparisons fail.
constexpr uint32_t kTarget = 0x80000005u;
constexpr uint32_t kDoor = 0x80000006u;
constexpr uint32_t kChest = 0x80000007u;
const Bytes kTargetId = {5, 0, 0, 0x80};
const Bytes kDoorId = {6, 0, 0, 0x80};
const Bytes kAreaId = {1, 0, 0, 0x80};

// Passes the raw bit pattern of the float through Int, so 1.0f goes in as 0x3F800000 and not as
// the number 1. Expected coordinates are therefore compared bit for bit, with no tolerance; test
// values should be ones the client reproduces exactly.
Bytes Float(float a_fValue)
{
    return Int(static_cast<int32_t>(std::bit_cast<uint32_t>(a_fValue)));
}

// Three floats in x, y, z order. The placeable orders use the same layout twice, first for the
// position and then for the facing.
Bytes Spot(float a_fX, float a_fY, float a_fZ)
{
    return Join({Float(a_fX), Float(a_fY), Float(a_fZ)});
}

class QuickBarDmTest : public QuickBarPanelTest {
protected:
    void SetUp() override
    {
        QuickBarPanelTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so this check keeps
        // the lines below from running on a half-built engine.
        if (HasFatalFailure()) {
            return;
        }
        In().m_pNetworkLayer = &m_layer;
        // Puts the client in the game-master state before any slot is used; the layer is a member
        // of the fixture and is only lent to the client.
        m_layer.GetInternal()->m_nGameMasterState = 1;
        In().m_pModule = new CQDCModule();
        auto* l_pArea = new CQDCArea();
        // The current area takes the id whose wire form is kAreaId, which the creator orders are
        // expected to carry.
        l_pArea->m_idSelf = kArea;
        In().m_pModule->SetCurrentArea(l_pArea);
    }
    void TearDown() override
    {
        // The module was made here and is deleted here, while the network layer is only unhooked
        // because it dies with the fixture. Both pointers are cleared before the base teardown, so
        // that it finds no stale ones.
        delete In().m_pModule;
        In().m_pModule = nullptr;
        In().m_pNetworkLayer = nullptr;
        QuickBarPanelTest::TearDown();
    }
    // The amount popup of the slot answered with the text (OK).
    void AnswerPopup(CGuiQuickBarSlot& r_slot, const char* a_pText)
    {
        // The raw pointer is good only until OnOk: answering closes the popup and leaves the
        // slot's m_pDmPopup null. A failed ASSERT here leaves this helper alone, and the calling
        // test goes on.
        CPanelEditPopup* l_pPopup = r_slot.m_pDmPopup.get();
        ASSERT_NE(l_pPopup, nullptr);
        l_pPopup->SetText(CTavString(a_pText));
        l_pPopup->OnOk();
    }
    // The game-master messages sent, whole.
    std::vector<Bytes> Orders(uint8_t a_nMinor) const
    {
        // Messages come back in the order they were recorded, filtered by the minor. They pile up
        // over a test until m_pMessage->Clear(), so a second order of the same minor is found with
        // back() or by the count.
        std::vector<Bytes> l_orders;
        for (const RecordedMessage& r_message : m_pMessage->Sent(31, a_nMinor)) {
            l_orders.push_back(r_message.m_aBytes);
        }
        return l_orders;
    }
    // Uses the slot and picks the creature (kind 5) at the hit point.
    void PickCreature(CGuiQuickBarSlot& r_slot, uint32_t a_oidCreature, const Vector& a_vHit)
    {
        // Activate arms the slot's own picker, and the check on GetActive proves that it is this
        // slot's and not one left from elsewhere. The result 1 means that the pick was taken and
        // is over; it doesn't prove that an order was sent, as the test without an area shows.
        r_slot.Activate();
        ASSERT_EQ(CGuiTargetPicker::GetActive(), &r_slot.m_picker);
        EXPECT_EQ(r_slot.m_picker.ChooseTarget(5, a_oidCreature, a_vHit), 1);
    }

    CNetworkLayer m_layer;
};

// ---- Amounts ----

TEST_F(QuickBarDmTest, ATakeGoldEntryStoresTheNegativeAmountAndSendsIt)
{
    CGuiQuickBarSlot& r_slot = Slot(3);
    // Asking sets the kind at once but leaves the amount open. Until the popup is answered the
    // server is told that the slot is empty: slot 3, kind 0.
    r_slot.AskDmAmount(CGuiQuickBarSlot::KIND_DM_TAKE_GOLD);
    EXPECT_EQ(r_slot.m_nKind, CGuiQuickBarSlot::KIND_DM_TAKE_GOLD);
    // Only the clearing went out; the amount comes with the popup.
    EXPECT_EQ(Records(), std::vector<Bytes>{Message(30, 2, {3, 0})});
    AnswerPopup(r_slot, "50");
    EXPECT_EQ(r_slot.m_nKind, CGuiQuickBarSlot::KIND_DM_TAKE_GOLD);
    // The user types a plain 50 and the take kind supplies the minus sign. The record then holds
    // the slot, the kind 28 and the signed amount.
    EXPECT_EQ(r_slot.m_nParam, -50);
    EXPECT_EQ(Records().back(), Message(30, 2, Join({{3, 28}, Int(-50)})));
    EXPECT_EQ(r_slot.m_pDmPopup.get(), nullptr) << "the popup closed";
    PickCreature(r_slot, kTarget, Vector{1.0f, 2.0f, 0.0f});
    // Giving and taking gold share the minor 98, so the sign of the amount is all that tells them
    // apart on the wire. The amount comes before the target id.
    EXPECT_EQ(Orders(98), std::vector<Bytes>{Message(31, 98, Join({Int(-50), kTargetId}))});
    // A finished pick empties the target kinds, so the slot has to be activated again before its
    // next use.
    EXPECT_TRUE(r_slot.m_picker.GetTargetKinds().empty());
}

TEST_F(QuickBarDmTest, AGiveGoldEntrySendsThePositiveAmount)
{
    CGuiQuickBarSlot& r_slot = Slot(4);
    r_slot.AskDmAmount(CGuiQuickBarSlot::KIND_DM_GIVE_GOLD);
    // The leading space is deliberate: the popup text still has to read as the number 50.
    AnswerPopup(r_slot, " 50");
    EXPECT_EQ(r_slot.m_nKind, CGuiQuickBarSlot::KIND_DM_GIVE_GOLD);
    PickCreature(r_slot, kTarget, Vector{0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Orders(98), std::vector<Bytes>{Message(31, 98, Join({Int(50), kTargetId}))});
}

TEST_F(QuickBarDmTest, ATakeLevelEntryFromTheServerShowsItsIconAndSendsItsAmount)
{
    // One setter serves both level kinds and chooses by the sign: -2 makes a take entry, with no
    // popup involved. The amount keeps its sign in the slot and goes out as -2.
    Bar().SetDmLevelSlot(5, -2);
    CGuiQuickBarSlot& r_slot = Slot(5);
    EXPECT_EQ(r_slot.m_nKind, CGuiQuickBarSlot::KIND_DM_TAKE_LEVEL);
    EXPECT_STREQ(r_slot.m_cIconResRef.GetResRefStr().CStr(), "dm_takexp");
    EXPECT_EQ(r_slot.m_nTooltipStrRef, 6656);
    EXPECT_STREQ(r_slot.GetTooltipText().CStr(), "Take levels");
    PickCreature(r_slot, kTarget, Vector{0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Orders(97), std::vector<Bytes>{Message(31, 97, Join({Int(-2), kTargetId}))});
}

// One popup answer and what must come of it. m_nAsked is the kind handed to AskDmAmount and
// m_nKind the kind the slot ends up with; they differ when the typed number is negative. For
// example, 47 asked with "-2" ends as kind 48 with amount 2 and sends minor 143.
struct AlignmentCase {
    const char* m_pName;
    uint8_t m_nAsked;
    const char* m_pText;
    uint8_t m_nKind;
    int32_t m_nParam;
    uint8_t m_nMinor;
};

// GoogleTest finds this overload by the argument's type and prints the case name in its output;
// without it the raw bytes of the struct would be shown.
void PrintTo(const AlignmentCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class QuickBarAlignmentPopups : public QuickBarDmTest, public ::testing::WithParamInterface<AlignmentCase> {};

// Gold and levels carry their direction in the sign, but an alignment shift carries it in the
// kind. A negative answer therefore swaps the kind for its opposite and drops the sign. Of the two
// clearing records expected, one comes from asking and the other from the answer.
TEST_P(QuickBarAlignmentPopups, KeepTheAmountPositiveAndTurnTheShiftByItsSign)
{
    const AlignmentCase& r_case = GetParam();
    CGuiQuickBarSlot& r_slot = Slot(8);
    r_slot.AskDmAmount(r_case.m_nAsked);
    AnswerPopup(r_slot, r_case.m_pText);
    EXPECT_EQ(r_slot.m_nKind, r_case.m_nKind);
    EXPECT_EQ(r_slot.m_nParam, r_case.m_nParam);
    // Alignment shifts stay on the client's bar.
    EXPECT_EQ(Records(), (std::vector<Bytes>{Message(30, 2, {8, 0}), Message(30, 2, {8, 0})}));
    PickCreature(r_slot, kTarget, Vector{0.0f, 0.0f, 0.0f});
    // The minor follows the final kind and not the one asked for: "-5" typed for kind 46 becomes
    // kind 45 and goes out under 140 with a positive 5.
    EXPECT_EQ(Orders(r_case.m_nMinor),
              std::vector<Bytes>{Message(31, r_case.m_nMinor, Join({Int(r_case.m_nParam), kTargetId}))});
}

INSTANTIATE_TEST_SUITE_P(
    Shifts, QuickBarAlignmentPopups,
    ::testing::Values(AlignmentCase{"EvilFive", 46, "5", 46, 5, 141}, AlignmentCase{"EvilMinusFive", 46, "-5", 45, 5, 140},
                      AlignmentCase{"GoodFive", 45, "5", 45, 5, 140}, AlignmentCase{"GoodMinusFive", 45, "-5", 46, 5, 141},
                      AlignmentCase{"LawMinusTwo", 47, "-2", 48, 2, 143}, AlignmentCase{"ChaosThree", 48, "3", 48, 3, 143}),
    [](const ::testing::TestParamInfo<AlignmentCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(QuickBarDmTest, AnAmountPopupClosedWithoutANumberLeavesTheSlotEmpty)
{
    // The null entry stands for closing with Escape, which is a different path from pressing OK on
    // an empty text. "lots" covers text that holds no number.
    for (const char* l_pAnswer : std::initializer_list<const char*>{"", "lots", nullptr}) {
        SCOPED_TRACE(l_pAnswer != nullptr ? l_pAnswer : "cancel");
        // The recorder outlives each round, so it is emptied to keep one answer's records from
        // being counted in the next.
        m_pMessage->Clear();
        CGuiQuickBarSlot& r_slot = Slot(9);
        r_slot.AskDmAmount(CGuiQuickBarSlot::KIND_DM_GIVE_XP);
        if (l_pAnswer != nullptr) {
            AnswerPopup(r_slot, l_pAnswer);
        } else {
            ASSERT_NE(r_slot.m_pDmPopup.get(), nullptr);
            r_slot.m_pDmPopup->OnEscape();
        }
        EXPECT_EQ(r_slot.m_pDmPopup.get(), nullptr);
        EXPECT_EQ(r_slot.m_nKind, 0);
        // No amount went out: the server holds the empty slot, as the client does.
        for (const Bytes& r_record : Records()) {
            // Each record has to be a clearing of slot 9, but how many there are is left open.
            EXPECT_EQ(r_record, Message(30, 2, {9, 0}));
        }
        EXPECT_EQ(Orders(96).size(), 0u);
    }
}

// ---- Commands and items ----

struct CursorCase {
    const char* m_pName;
    uint8_t m_nKind;
    // The first cursor is the picker's default and the second is shown over a creature, the one
    // kind of target these commands accept.
    int32_t m_nDefault;
    int32_t m_nCreature;
    uint8_t m_nMinor;
};

void PrintTo(const CursorCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class QuickBarCommandPicks : public QuickBarDmTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(QuickBarCommandPicks, AimAtCreaturesWithTheirCursorsAndSendTheirMinor)
{
    const CursorCase& r_case = GetParam();
    CGuiQuickBarSlot& r_slot = Slot(12);
    // A command has no amount, so the setter completes the entry without a popup. The records it
    // sends are cleared before the pick.
    Bar().SetDmCommandSlot(12, r_case.m_nKind);
    ASSERT_EQ(r_slot.m_nKind, r_case.m_nKind);
    m_pMessage->Clear();
    r_slot.Activate();
    ASSERT_EQ(CGuiTargetPicker::GetActive(), &r_slot.m_picker);
    EXPECT_EQ(r_slot.m_picker.m_nDefaultCursor, r_case.m_nDefault);
    // This is an ASSERT because the next lines read element 0.
    ASSERT_EQ(r_slot.m_picker.GetTargetKinds().size(), 1u);
    EXPECT_EQ(r_slot.m_picker.GetTargetKinds()[0].m_nKind, 5);
    EXPECT_EQ(r_slot.m_picker.GetTargetKinds()[0].m_nCursor, r_case.m_nCreature);
    // The ground is no target: the picker stays.
    EXPECT_EQ(r_slot.m_picker.ChooseTarget(2, CGuiTargetPicker::kInvalidObjectId, Vector{1.0f, 1.0f, 0.0f}), 0);
    EXPECT_EQ(CGuiTargetPicker::GetActive(), &r_slot.m_picker);
    EXPECT_EQ(r_slot.m_picker.ChooseTarget(5, kTarget, Vector{1.0f, 1.0f, 0.0f}), 1);
    // The minor alone says what to do, so the body is nothing but the target's id.
    EXPECT_EQ(Orders(r_case.m_nMinor), std::vector<Bytes>{Message(31, r_case.m_nMinor, kTargetId)});
}

// Neither the minors nor the cursors follow from the kind by a fixed offset: kind 19 sends 36,
// while kind 22 sends 32. Heal and Kill have cursor pairs of their own, and Rest shows the same
// cursor over a creature as elsewhere. A new command needs its full row.
INSTANTIATE_TEST_SUITE_P(
    Kinds, QuickBarCommandPicks,
    ::testing::Values(CursorCase{"God", 19, 39, 37, 36}, CursorCase{"Rest", 20, 39, 39, 37},
                      CursorCase{"Goto", 21, 39, 37, 34}, CursorCase{"Heal", 22, 57, 55, 32},
                      CursorCase{"Kill", 23, 53, 51, 33}, CursorCase{"Control", 24, 39, 37, 35},
                      CursorCase{"Possess", 25, 39, 37, 41}, CursorCase{"Limbo", 35, 39, 37, 38},
                      CursorCase{"Ai", 36, 39, 37, 43}),
    [](const ::testing::TestParamInfo<CursorCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(QuickBarDmTest, TakingControlClosesTheDmPanelsAndCommandsRefreshTheChooser)
{
    CQDGuiInGame& r_hud = *In().m_pGuiInGame;
    r_hud.m_pDMChooser = new CPanelDMChooser();
    // The entry lists the target under kArea, which is the area the refresh order below must name.
    r_hud.m_pDMChooser->AddNodeEntry(kArea, 5, kTarget, CTavString("Orc"), CTavString());
    r_hud.m_pDMChooser->Open();
    r_hud.m_pDMCreator = std::make_unique<CPanelDMCreator>();
    // Both panels are opened first, since a panel that was closed all along would pass the checks
    // below without proving anything.
    r_hud.m_pDMCreator->Open();
    Bar().SetDmCommandSlot(1, CGuiQuickBarSlot::KIND_DM_CONTROL);
    m_pMessage->Clear();
    PickCreature(Slot(1), kTarget, Vector{0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(r_hud.m_pDMChooser->IsOpen());
    EXPECT_FALSE(r_hud.m_pDMCreator->IsOpen());
    EXPECT_EQ(Orders(35).size(), 1u);
    // The chooser asks again for the creatures of the target's area.
    EXPECT_EQ(Orders(1), std::vector<Bytes>{Message(31, 1, Join({kAreaId, Int(5)}))});
    // Going to a creature asks for the current area's creatures first.
    Bar().SetDmCommandSlot(2, CGuiQuickBarSlot::KIND_DM_GOTO);
    m_pMessage->Clear();
    PickCreature(Slot(2), kTarget, Vector{0.0f, 0.0f, 0.0f});
    // One request goes out ahead of the move and one is the usual refresh. The chooser was closed
    // by taking control and is not reopened here, so the refresh doesn't depend on the panel being
    // open.
    EXPECT_EQ(Orders(1).size(), 2u);
    EXPECT_EQ(Orders(34).size(), 1u);
}

TEST_F(QuickBarDmTest, ItemEntriesGiveAndTakeTheirBlueprint)
{
    Bar().SetDmItemSlot(6, CGuiQuickBarSlot::KIND_DM_TAKE_ITEM, CResRef("it_gem"));
    EXPECT_EQ(Records().back(), Message(30, 2, Join({{6, 30}, Name("it_gem")})));
    PickCreature(Slot(6), kTarget, Vector{0.0f, 0.0f, 0.0f});
    // Item orders put the target id first and the blueprint after it, the reverse of the gold
    // orders, where the amount leads.
    EXPECT_EQ(Orders(129), std::vector<Bytes>{Message(31, 129, Join({kTargetId, Name("it_gem")}))});
}

// ---- Creators ----

TEST_F(QuickBarDmTest, AnItemCreatorGivesToACreatureAndDropsOnTheGround)
{
    Bar().SetDmCreatorSlot(7, CGuiQuickBarSlot::KIND_DM_CREATE_ITEM, CResRef("it_sword"), CTavString());
    CGuiQuickBarSlot& r_slot = Slot(7);
    r_slot.Activate();
    ASSERT_EQ(CGuiTargetPicker::GetActive(), &r_slot.m_picker);
    EXPECT_EQ(r_slot.m_picker.m_nDefaultCursor, 49);
    std::vector<int32_t> l_kinds;
    for (const CGuiTargetPicker::CTargetKind& r_kind : r_slot.m_picker.GetTargetKinds()) {
        l_kinds.push_back(r_kind.m_nKind);
        EXPECT_EQ(r_kind.m_nCursor, 47);
    }
    // The order of the kinds is pinned as well as the set: ground, trigger, creature, placeable.
    EXPECT_EQ(l_kinds, (std::vector<int32_t>{2, 7, 5, 9}));
    m_env.ClearGuiSounds();
    EXPECT_EQ(r_slot.m_picker.ChooseTarget(5, kTarget, Vector{3.0f, 4.0f, 0.0f}), 1);
    // A creature receives the item directly, so the order holds its id and no area or position.
    // The hit point passed to the pick is dropped.
    EXPECT_EQ(Orders(128), std::vector<Bytes>{Message(31, 128, Join({kTargetId, Name("it_sword")}))});
    EXPECT_EQ(m_env.GuiSounds(), std::vector<std::string>{CGuiQuickBarSlot::kSoundDmDrop});
    // The first pick disarmed the picker, so the same entry is armed again for the ground.
    r_slot.Activate();
    EXPECT_EQ(r_slot.m_picker.ChooseTarget(2, CGuiTargetPicker::kInvalidObjectId, Vector{3.0f, 4.0f, 0.5f}), 1);
    // On the ground there is no receiver, and a different minor carries the area, the exact hit
    // point and the blueprint.
    EXPECT_EQ(Orders(11), std::vector<Bytes>{Message(31, 11, Join({kAreaId, Spot(3.0f, 4.0f, 0.5f), Name("it_sword")}))});
}

TEST_F(QuickBarDmTest, ATriggerCreatorTrapsADoorAndLiesUnderACreature)
{
    // The door is registered with the client under kDoor before it is picked. The test keeps the
    // pointer and deletes it after the last pick.
    auto* l_pDoor = new CQDCDoor(kDoor);
    ASSERT_EQ(App().AddClientObject(l_pDoor), 0);
    Bar().SetDmCreatorSlot(10, CGuiQuickBarSlot::KIND_DM_CREATE_TRIGGER, CResRef("trap"), CTavString());
    CGuiQuickBarSlot& r_slot = Slot(10);
    r_slot.Activate();
    EXPECT_EQ(r_slot.m_picker.GetTargetKinds().size(), 5u) << "ground, trigger, creature, placeable, door";
    EXPECT_EQ(r_slot.m_picker.ChooseTarget(10, kDoor, Vector{1.0f, 1.0f, 0.0f}), 1);
    // A trapped door is named by its id, so no position is sent with it.
    EXPECT_EQ(Orders(19), std::vector<Bytes>{Message(31, 19, Join({kAreaId, kDoorId, Name("trap")}))});
    r_slot.Activate();
    EXPECT_EQ(r_slot.m_picker.ChooseTarget(5, kTarget, Vector{2.0f, 1.0f, 0.0f}), 1);
    // A creature can't hold a trigger, so the pick counts as a place: its hit point is sent under
    // the ground minor and its id is left out.
    EXPECT_EQ(Orders(12), std::vector<Bytes>{Message(31, 12, Join({kAreaId, Spot(2.0f, 1.0f, 0.0f), Name("trap")}))});
    delete l_pDoor;
}

TEST_F(QuickBarDmTest, APlaceableCreatorAtThePlayersSpotFacesEast)
{
    Bar().SetDmCreatorSlot(11, CGuiQuickBarSlot::KIND_DM_CREATE_PLACEABLE, CResRef("chest"), CTavString());
    CGuiQuickBarSlot& r_slot = Slot(11);
    r_slot.Activate();
    // The player's creature stands at (10, 20, 0).
    EXPECT_EQ(r_slot.m_picker.ChooseTarget(2, CGuiTargetPicker::kInvalidObjectId, Vector{10.0f, 20.0f, 0.0f}), 1);
    // The facing is the direction from the player to the chosen spot. Here the two coincide and
    // the difference is zero, which can't be scaled to unit length, so the fixed direction (1, 0,
    // 0) is used instead.
    EXPECT_EQ(Orders(16), std::vector<Bytes>{Message(
                              31, 16, Join({kAreaId, Spot(10.0f, 20.0f, 0.0f), Spot(1.0f, 0.0f, 0.0f), Name("chest")}))});
    r_slot.Activate();
    // From (10, 20) to (10, 25) the difference is (0, 5), which scaled to length one gives the
    // facing (0, 1, 0).
    EXPECT_EQ(r_slot.m_picker.ChooseTarget(2, CGuiTargetPicker::kInvalidObjectId, Vector{10.0f, 25.0f, 0.0f}), 1);
    EXPECT_EQ(Orders(16).back(),
              Message(31, 16, Join({kAreaId, Spot(10.0f, 25.0f, 0.0f), Spot(0.0f, 1.0f, 0.0f), Name("chest")})));
}

TEST_F(QuickBarDmTest, CreatorsOfNamedObjectsPlaceTheTypedText)
{
    Bar().SetDmCreatorSlot(13, CGuiQuickBarSlot::KIND_DM_CREATE_WAYPOINT, CResRef("wp"), CTavString());
    CGuiQuickBarSlot& r_slot = Slot(13);
    r_slot.PlaceNamedObject(12);
    // The name is asked for through the same popup member as the amounts. Answering it arms the
    // picker directly, with no call to Activate.
    AnswerPopup(r_slot, "camp");
    ASSERT_EQ(CGuiTargetPicker::GetActive(), &r_slot.m_picker);
    EXPECT_EQ(r_slot.m_nKind, CGuiQuickBarSlot::KIND_DM_CREATE_WAYPOINT) << "the entry stays";
    EXPECT_EQ(r_slot.m_picker.ChooseTarget(2, CGuiTargetPicker::kInvalidObjectId, Vector{1.0f, 2.0f, 0.0f}), 1);
    // The order carries the typed text in the place where other creators send their blueprint;
    // "wp" doesn't appear in it.
    EXPECT_EQ(Orders(13), std::vector<Bytes>{Message(31, 13, Join({kAreaId, Spot(1.0f, 2.0f, 0.0f), Text("camp")}))});
}

TEST_F(QuickBarDmTest, WithoutAnAreaTheCreatorSendsNothing)
{
    Bar().SetDmCreatorSlot(14, CGuiQuickBarSlot::KIND_DM_CREATE_CREATURE, CResRef("orc"), CTavString());
    // The area is taken away before the slot is used, so the creator has no area id to put in its
    // order.
    In().m_pModule->SetCurrentArea(nullptr);
    Slot(14).Activate();
    m_env.ClearGuiSounds();
    // The pick still counts as taken and disarms the picker, although no order and no drop sound
    // follow. Sounds are cleared after Activate so that only the pick itself is judged.
    EXPECT_EQ(Slot(14).m_picker.ChooseTarget(2, CGuiTargetPicker::kInvalidObjectId, Vector{1.0f, 2.0f, 0.0f}), 1);
    EXPECT_EQ(Orders(10).size(), 0u);
    EXPECT_TRUE(m_env.GuiSounds().empty());
    EXPECT_TRUE(Slot(14).m_picker.GetTargetKinds().empty());
}

TEST_F(QuickBarDmTest, ACreatorRecordNamesItselfByTheServersTextOrItsKind)
{
    Bar().SetDmCreatorSlot(15, CGuiQuickBarSlot::KIND_DM_CREATE_CREATURE, CResRef("orc"), CTavString("Orc chief"));
    EXPECT_STREQ(Slot(15).m_sTooltipText.CStr(), "Orc chief");
    Bar().SetDmCreatorSlot(15, CGuiQuickBarSlot::KIND_DM_CREATE_CREATURE, CResRef("orc"), CTavString());
    EXPECT_STREQ(Slot(15).m_sTooltipText.CStr(), "Creature");
    // The record holds the resolved name "Creature" and not the empty text passed in, so the
    // server gets the same label that the client shows.
    EXPECT_EQ(Records().back(), Message(30, 2, Join({{15, 11}, Name("orc"), Text("Creature")})));
}

// ---- The creator tree's drop ----

struct TreeDropCase {
    const char* m_pName;
    // A drop has to pass three conditions to fill the slot: the tree's tag, a selected row and an
    // object type that has a creator kind. Kind 0 in a case means that the slot must stay empty.
    uint32_t m_nTreeTag;
    int32_t m_bSelected;
    int32_t m_nType;
    uint8_t m_nKind;
};

void PrintTo(const TreeDropCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class QuickBarTreeDrops : public QuickBarDmTest, public ::testing::WithParamInterface<TreeDropCase> {};

TEST_P(QuickBarTreeDrops, AssignACreatorByTheRowsType)
{
    const TreeDropCase& r_case = GetParam();
    CGuiDMCreatorTreeTracker l_tracker(&Gui());
    std::unique_ptr<Gob> l_pSource(NewGob("GUI_ICON_1X1L", "", nullptr));
    ASSERT_NE(l_pSource, nullptr);
    // The user data field holds the tag's number itself in the form of a pointer; it is not an
    // address and must not be followed.
    l_pSource->SetUserData2(reinterpret_cast<void*>(CGuiObject::kGuiModelTag));
    l_tracker.SetDragSource(l_pSource.get());
    l_tracker.m_nTreeTag = r_case.m_nTreeTag;
    l_tracker.m_bRowSelected = r_case.m_bSelected;
    l_tracker.m_nObjectType = r_case.m_nType;
    l_tracker.m_cResRef = CResRef("nw_orc");
    l_tracker.m_sName = CTavString("Orc");
    // The notice answers 0x48 in every case, even for drops that are ignored. Whether the drop was
    // used shows only in the slot's kind.
    EXPECT_EQ(Slot(20).OnDragNotice(0x40, &l_tracker, nullptr), 0x48);
    EXPECT_EQ(Slot(20).m_nKind, r_case.m_nKind);
    if (r_case.m_nKind != 0) {
        EXPECT_STREQ(Slot(20).m_cBlueprintResRef.GetResRefStr().CStr(), "nw_orc");
    }
    if (r_case.m_nKind == CGuiQuickBarSlot::KIND_DM_CREATE_CREATURE) {
        // A dropped row joins the kind's name and the row's name, unlike a record from the server,
        // whose text is taken as it is.
        EXPECT_STREQ(Slot(20).m_sTooltipText.CStr(), "Creature: Orc");
    }
}

// Object types map to creator kinds one by one: 5 to 11, 6 to 12, 7 to 15, 9 to 17 and 13 to 13.
// Type 10 is a valid pick target for a trigger, but as a row it has no creator kind and leaves the
// slot empty.
INSTANTIATE_TEST_SUITE_P(
    Rows, QuickBarTreeDrops,
    ::testing::Values(TreeDropCase{"Creature", CGuiDMCreatorTreeTracker::kTagCreator, 1, 5, 11},
                      TreeDropCase{"Item", CGuiDMCreatorTreeTracker::kTagCreator, 1, 6, 12},
                      TreeDropCase{"Trigger", CGuiDMCreatorTreeTracker::kTagCreator, 1, 7, 15},
                      TreeDropCase{"Placeable", CGuiDMCreatorTreeTracker::kTagCreator, 1, 9, 17},
                      TreeDropCase{"Encounter", CGuiDMCreatorTreeTracker::kTagCreator, 1, 13, 13},
                      TreeDropCase{"DoorIgnored", CGuiDMCreatorTreeTracker::kTagCreator, 1, 10, 0},
                      TreeDropCase{"NoRowSelected", CGuiDMCreatorTreeTracker::kTagCreator, 0, 5, 0},
                      TreeDropCase{"AnotherTree", 0x41424344u, 1, 5, 0}),
    [](const ::testing::TestParamInfo<TreeDropCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- The server's answer ----

// An area whose every point is walkable.
class OpenServerArea : public CQDSArea {
public:
    OpenServerArea() : CQDSArea(CResRef("qbarea"), 0, QD_OBJECT_INVALID) {}
    // The coordinates and the path information are ignored, so a creature can be stood at (10, 10)
    // without any terrain behind it.
    int TestStandingPoint(float, float, float, CQDSPathfindInfo*) override { return 1; }
};

// The in-process server with a player (1), a game master (2) and a creature the orders aim at.
class QuickBarDmServerTest : public ::testing::Test {
protected:
    static constexpr int32_t kPlayerId = 1;
    static constexpr int32_t kMasterId = 2;

    // These starting values are the base of the checks in the case table: gold 100 and both
    // alignment axes at 50. Experience and the plot flag are not set here, and the table expects
    // them to start at 0. Changing a value here means changing the expected results too.
    QuickBarDmServerTest()
    {
        m_server.Admit(kPlayerId, "Ann", true, false, false);
        m_server.Admit(kMasterId, "Gil", false, true, false);
        m_pModule = std::make_unique<CQDSModule>(CTavString("qbmodule"), 0);
        m_server.Internal().m_nModuleId = m_pModule->m_idSelf;
        m_pTarget = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
        m_pTarget->m_pStats->m_bIsPC = 0;
        // The hit points are set so that the orders meet a living creature.
        m_pTarget->m_nBaseMaxHitPoints = 20;
        m_pTarget->m_nCurrentHitPoints = 20;
        m_pTarget->AddToArea(m_pArea.get(), 10.0f, 10.0f, 0.0f, 0);
        m_pTarget->m_nGold = 100;
        m_pTarget->m_pStats->m_nGoodEvil = 50;
        m_pTarget->m_pStats->m_nLawChaos = 50;
    }
    ~QuickBarDmServerTest() override
    {
        // Teardown runs from the dependants down. Queued events go first, as they may still refer
        // to the creature; the creature goes before the area it stands in, and the module is
        // destroyed with an empty area list. The server member is declared first and so is
        // destroyed last.
        m_server.App().GetServerAIMaster()->ClearEventQueue();
        m_server.Internal().m_nModuleId = QD_OBJECT_INVALID;
        m_pTarget.reset();
        m_pModule->m_aAreaIds.SetSize(0);
        m_pModule.reset();
    }
    // The server gives out this id at run time, so its wire form is built here, low byte first,
    // instead of being a constant as on the client side.
    Bytes TargetId() const
    {
        const uint32_t l_oid = m_pTarget->m_idSelf;
        return {static_cast<uint8_t>(l_oid), static_cast<uint8_t>(l_oid >> 8), static_cast<uint8_t>(l_oid >> 16),
                static_cast<uint8_t>(l_oid >> 24)};
    }
    // Feeds the bytes to the server's handler as if they came from that player. The handler's
    // result is passed back, but the order tests judge by the creature's state.
    int Deliver(int32_t a_nFrom, const Bytes& a_message)
    {
        return m_server.Message().HandleClientMessage(a_nFrom, a_message.data(),
                                                      static_cast<uint32_t>(a_message.size()));
    }

    MessageServer m_server;
    std::unique_ptr<OpenServerArea> m_pArea = std::make_unique<OpenServerArea>();
    std::unique_ptr<CQDSModule> m_pModule;
    std::unique_ptr<CQDSCreature> m_pTarget;
};

struct ServerCase {
    const char* m_pName;
    uint8_t m_nMinor;
    // The order's bytes after the minor, the target id put in by the test.
    std::function<Bytes(const Bytes&)> m_body;
    // Runs twice on the same creature: with false it must find the starting values, with true the
    // values after the order.
    std::function<void(const CQDSCreature&, bool)> m_check;
};

void PrintTo(const ServerCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class QuickBarDmOrders : public QuickBarDmServerTest, public ::testing::WithParamInterface<ServerCase> {};

// The same bytes the entries send: obeyed from the game master, refused from the player.
TEST_P(QuickBarDmOrders, AreObeyedFromTheGameMasterOnly)
{
    const ServerCase& r_case = GetParam();
    const Bytes l_order = Message(31, r_case.m_nMinor, r_case.m_body(TargetId()));
    // The player has to go first. After the game master's order the creature is already changed,
    // and a refusal could no longer be told from the starting state.
    Deliver(kPlayerId, l_order);
    r_case.m_check(*m_pTarget, false);
    Deliver(kMasterId, l_order);
    r_case.m_check(*m_pTarget, true);
}

// Each body must repeat the layout that the client tests expect from the entries, with the amount
// before the id. Gold starts at 100, so -50 leaves 50 and 50 leaves 150, both under minor 98.
INSTANTIATE_TEST_SUITE_P(
    Orders, QuickBarDmOrders,
    ::testing::Values(
        ServerCase{"TakeGold", 98, [](const Bytes& a_id) { return Join({Int(-50), a_id}); },
                   [](const CQDSCreature& a_target, bool a_bObeyed) { EXPECT_EQ(a_target.m_nGold, a_bObeyed ? 50 : 100); }},
        ServerCase{"GiveGold", 98, [](const Bytes& a_id) { return Join({Int(50), a_id}); },
                   [](const CQDSCreature& a_target, bool a_bObeyed) { EXPECT_EQ(a_target.m_nGold, a_bObeyed ? 150 : 100); }},
        ServerCase{"GiveExperience", 96, [](const Bytes& a_id) { return Join({Int(7), a_id}); },
                   [](const CQDSCreature& a_target, bool a_bObeyed) {
                       // The expected values are unsigned to match the experience field and avoid
                       // a comparison of mixed signs.
                       EXPECT_EQ(a_target.m_pStats->m_nExperience, a_bObeyed ? 7u : 0u);
                   }},
        // The alignment shifts the amount popups send (45-48): good, evil, lawful, chaotic.
        ServerCase{"ShiftGood", 140, [](const Bytes& a_id) { return Join({Int(5), a_id}); },
                   [](const CQDSCreature& a_target, bool a_bObeyed) {
                       EXPECT_EQ(a_target.m_pStats->m_nGoodEvil, a_bObeyed ? 55 : 50);
                   }},
        ServerCase{"ShiftEvil", 141, [](const Bytes& a_id) { return Join({Int(5), a_id}); },
                   [](const CQDSCreature& a_target, bool a_bObeyed) {
                       // Good and evil share one axis, and the order's amount is positive both
                       // ways. The minor sets the direction: 140 makes 50 into 55, and 141 makes
                       // it 45.
                       EXPECT_EQ(a_target.m_pStats->m_nGoodEvil, a_bObeyed ? 45 : 50);
                   }},
        ServerCase{"ShiftLawful", 142, [](const Bytes& a_id) { return Join({Int(5), a_id}); },
                   [](const CQDSCreature& a_target, bool a_bObeyed) {
                       EXPECT_EQ(a_target.m_pStats->m_nLawChaos, a_bObeyed ? 55 : 50);
                   }},
        ServerCase{"ShiftChaotic", 143, [](const Bytes& a_id) { return Join({Int(5), a_id}); },
                   [](const CQDSCreature& a_target, bool a_bObeyed) {
                       // Law and chaos work the same way on their own axis, with chaos at the
                       // lower end: 50 less 5 gives 45.
                       EXPECT_EQ(a_target.m_pStats->m_nLawChaos, a_bObeyed ? 45 : 50);
                   }},
        ServerCase{"God", 36, [](const Bytes& a_id) { return a_id; },
                   [](const CQDSCreature& a_target, bool a_bObeyed) { EXPECT_EQ(a_target.m_bPlot, a_bObeyed ? 1 : 0); }}),
    [](const ::testing::TestParamInfo<ServerCase>& a_info) { return std::string(a_info.param.m_pName); });

}  // namespace quickbardm_test
}  // namespace qdv::test
