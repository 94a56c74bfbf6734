// The trap actions: the two phases, the check of each action with its DC and result code, and
// what success and a bad failure do to the trap.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <ostream>
#include <string>

#include "castfixture.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverarea/qdsarea.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "tavbase/twoda.h"
#include "testsupport/rulesfixture.h"

namespace qdv::test {
namespace {

// The shared stage for the trap actions: a rogue half a unit along x from a door that carries the
// trap. Tests run the action on the rogue and read the outcome from the door, the area's trap list
// and the sent messages.
class TrapTest : public CastTest {
public:
    void SetUp() override
    {
        CastTest::SetUp();
        m_pRogue = AddCaster(15.0f, 15.0f, 4, 5);
        m_pDoor = static_cast<CQDSDoor*>(AddObject(QD_OBJECT_TYPE_DOOR, 15.5f, 15.0f));
        // The trapped flag and the area's list are separate state, so both are set here. Tests
        // read the list's count to see whether the trap was taken off it.
        m_pDoor->m_bTrapped = 1;
        m_pDoor->m_bTrapDisarmable = 1;
        m_pDoor->m_nDisarmDC = 20;
        m_pArea->m_aTrapObjects.Add(m_pDoor->m_idSelf);
    }
    // The second call of the action on the door: the check.
    int Resolve(uint32_t a_nAction)
    {
        CQDSActionNode l_node(a_nAction);
        uint32_t l_oidDoor = m_pDoor->m_idSelf;
        l_node.SetParameter(0, CQDSActionNode::PARAM_OBJECT, &l_oidDoor);
        // Setting the phase by hand skips the first call, which would only start the work. The
        // check puts the phase back to 0, so it has to be set again for each call, and a test may
        // call this twice.
        m_pRogue->m_bActionPhase = 1;
        return m_pRogue->HandleTrapAction(&l_node);
    }
    // The trap check record: roll, total, DC, taking 20, result.
    std::vector<int32_t> Check() const
    {
        // The first matching record wins, so a test that resolves twice must clear m_writer in
        // between or it reads the old result again. The const_cast lets this const method call
        // Feedback().
        for (const CastFeedback& r_sent : const_cast<TrapTest*>(this)->Feedback()) {
            if (r_sent.m_oidCreature == m_pRogue->m_idSelf && r_sent.m_nNumber < 0) {
                return {r_sent.m_integers[1], r_sent.m_integers[2], r_sent.m_integers[3], r_sent.m_integers[4],
                        r_sent.m_integers[5]};
            }
        }
        // No record gives an empty list, which is why callers assert the size before they call
        // back().
        return {};
    }
    // The door leaves the world.
    void RemoveDoor()
    {
        // Resetting the pointer empties the slot but keeps it in m_objects. Resolve() reads the id
        // through m_pDoor, so it can't be used afterwards; a test needs a node that already holds
        // the id.
        for (auto& r_object : m_objects) {
            if (r_object.get() == m_pDoor) {
                r_object.reset();
            }
        }
        m_pDoor = nullptr;
    }
    CQDSCreature* m_pRogue = nullptr;
    CQDSDoor* m_pDoor = nullptr;
};

// One row of the check table: the state to set up, then what must come out. m_check has the order
// that Check() returns, and m_bSetOff says whether the last script event sent to the door is 26.
struct TrapCase {
    const char* m_pName;
    uint32_t m_nAction;
    int32_t m_nDisarmDC;
    int8_t m_nRank;
    bool m_bInCombat;
    // Counts only for a rogue in combat. Outside combat the check takes 20, so rows with a roll of
    // 1 here still expect 20 in the record.
    int m_nRoll;
    bool m_bClass8;
    std::vector<int32_t> m_check;
    bool m_bSetOff;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const TrapCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class TrapCheckTest : public TrapTest, public ::testing::WithParamInterface<TrapCase> {};

TEST_P(TrapCheckTest, ReportsItsResult)
{
    const TrapCase& r_case = GetParam();
    // The door keeps its DC in a byte, so a DC in the table has to stay within 0 to 255.
    m_pDoor->m_nDisarmDC = static_cast<uint8_t>(r_case.m_nDisarmDC);
    m_pRogue->m_pStats->SetBaseSkillRank(2, r_case.m_nRank);
    m_pRogue->m_bInCombat = r_case.m_bInCombat ? 1 : 0;
    if (r_case.m_bClass8) {
        // Class 8 is added as a second class, so the creature keeps its first one and the two DC
        // 40 rows differ in nothing but this entry.
        m_pRogue->m_pStats->m_nNumClasses = 2;
        m_pRogue->m_pStats->m_aClasses[1].m_nClass = 8;
        m_pRogue->m_pStats->m_aClasses[1].m_nLevel = 1;
    }
    m_dice.D20(r_case.m_nRoll);
    EXPECT_EQ(Resolve(r_case.m_nAction), CQDSObject::ACTION_COMPLETE);
    EXPECT_EQ(Check(), r_case.m_check);
    const std::vector<uint32_t> l_events = ScriptEventsTo(m_pDoor->m_idSelf);
    // The emptiness test comes first because back() on an empty vector is undefined; a door that
    // got no event counts as not set off.
    EXPECT_EQ(!l_events.empty() && l_events.back() == 26, r_case.m_bSetOff);
    EXPECT_EQ(m_pRogue->m_bActionPhase, 0);
}

// The DC follows from the action: 25 uses the trap's own, 26 adds 10, 27 takes off 5 and 28 takes
// off 7, so a trap of 30 is examined at 23. Result 1 is success, 0 a plain failure, 3 a failure
// while taking 20, and 2 a failure that sets the trap off. Recovering with 10 + 9 = 19 against 30
// misses by 11 and gives 2, while flagging with 7 against 35 misses by 28 and still gives 0. At DC
// 40 a total of 50 fails without class 8.
INSTANTIATE_TEST_SUITE_P(
    Checks, TrapCheckTest,
    ::testing::Values(
        TrapCase{"DisarmDC40WithoutClass8", 25, 40, 30, false, 1, false, {20, 30, 40, 1, 0}, false},
        TrapCase{"DisarmDC40WithClass8", 25, 40, 30, false, 1, true, {20, 30, 40, 1, 1}, false},
        TrapCase{"RecoverTakingTwentyOutOfReach", 26, 20, 9, false, 1, false, {20, 9, 30, 1, 3}, false},
        TrapCase{"RecoverRollingLowSetsItOff", 26, 20, 9, true, 10, false, {10, 9, 30, 0, 2}, true},
        TrapCase{"DisarmPlainFailure", 25, 20, 5, true, 10, false, {10, 5, 20, 0, 0}, false},
        TrapCase{"FlagFiveBelow", 27, 20, 0, false, 1, false, {20, 0, 15, 1, 1}, false},
        TrapCase{"ExamineSevenBelowTakingTwenty", 28, 30, 0, false, 1, false, {20, 0, 23, 1, 3}, false},
        TrapCase{"ExamineWithinReachRolledLow", 28, 30, 5, true, 2, false, {2, 5, 23, 0, 0}, false},
        TrapCase{"FlagFailedTakingTwenty", 27, 40, 5, false, 1, false, {20, 5, 35, 1, 3}, false},
        TrapCase{"FlagFailedRolling", 27, 40, 5, true, 2, false, {2, 5, 35, 0, 0}, false}),
    [](const ::testing::TestParamInfo<TrapCase>& a_info) { return a_info.param.m_pName; });

// Both special cases have their own result codes, 4 for the creator's own trap and 5 for one that
// can't be disarmed, so neither can be mistaken for an ordinary success (1) or a failed take-20
// (3).
TEST_F(TrapTest, OwnTrapsAlwaysGoAndUndisarmableOnesNever)
{
    m_pDoor->m_oidTrapCreator = m_pRogue->m_idSelf;
    m_pDoor->m_nDisarmDC = 90;
    Resolve(25);
    ASSERT_EQ(Check().size(), 5u);
    EXPECT_EQ(Check().back(), 4);
    EXPECT_EQ(ScriptEventsTo(m_pDoor->m_idSelf), std::vector<uint32_t>{24});
    EXPECT_EQ(m_pArea->m_aTrapObjects.num, 0);

    m_writer.Clear();
    // Arming the door again and clearing the creator leaves the disarmable flag to decide the
    // second result. The DC is still 90.
    m_pDoor->m_bTrapped = 1;
    m_pDoor->m_oidTrapCreator = QD_OBJECT_INVALID;
    m_pDoor->m_bTrapDisarmable = 0;
    Resolve(25);
    ASSERT_EQ(Check().size(), 5u);
    EXPECT_EQ(Check().back(), 5);
}

// The first call makes no check. It sets the phase and queues the action again, and that queued
// action is the second call, so ACTION_COMPLETE here doesn't mean that the trap is dealt with.
TEST_F(TrapTest, TheFirstCallInReachStartsTheWork)
{
    CQDSActionNode l_node(25);
    uint32_t l_oidDoor = m_pDoor->m_idSelf;
    l_node.SetParameter(0, CQDSActionNode::PARAM_OBJECT, &l_oidDoor);
    EXPECT_EQ(m_pRogue->HandleTrapAction(&l_node), CQDSObject::ACTION_COMPLETE);
    EXPECT_EQ(m_pRogue->m_bActionPhase, 1);
    EXPECT_EQ(QueuedIds(m_pRogue), (std::vector<uint32_t>{6, 25}));
    EXPECT_TRUE(Check().empty());

    // A target that is gone ends the work.
    RemoveDoor();
    // The phase is still 1 from the call above, so this is the second call, now with an id that
    // finds no door. It must also reset the phase, or the next trap action would skip its first
    // step.
    EXPECT_EQ(m_pRogue->HandleTrapAction(&l_node), CQDSObject::ACTION_FAILED);
    EXPECT_EQ(m_pRogue->m_bActionPhase, 0);
}

// Starts from a door without a trap and an empty trap list, so whatever the tests find there was
// put there by the set-trap action. A kit leads to its trap in steps: property 70 names the kinds
// table, the subtype picks the row, the strength picks the column, and the cell holds the row of
// the traps table.
class SetTrapTest : public TrapTest {
public:
    void SetUp() override
    {
        TrapTest::SetUp();
        m_pDoor->m_bTrapped = 0;
        m_pDoor->m_nDisarmDC = 0;
        m_pArea->m_aTrapObjects.SetSize(0);
        const char* l_pText = "\n\n   SetDC DetectDCMod DisarmDCMod TrapScript ResRef\n"
                              "0  10 3 4 qd_trap_spike qd_kit_spike\n"
                              "1  40 3 4 qd_trap_fire qd_kit_fire\n";
        g_pRules->GetTwoDimArrays()->m_pTraps = std::make_unique<C2DA>();
        g_pRules->GetTwoDimArrays()->m_pTraps->Load2DArrayFromText(l_pText,
                                                                   static_cast<uint32_t>(std::strlen(l_pText)));
        // Property 70 (trap) lists its kinds in qd_trapkinds: per kind the traps-table row of each
        // strength, from "Minor" on.
        std::string l_sDefinitions = "\n\n   Label  SubTypeResRef\n";
        // The property is looked up by row number, so rows 0 to 69 have to exist as fillers for
        // row 70 to be the trap property.
        for (int i = 0; i <= 70; ++i) {
            l_sDefinitions += std::to_string(i) + (i == 70 ? "  Trap  qd_trapkinds\n" : "  Other  ****\n");
        }
        g_pRules->GetTwoDimArrays()->m_pItemPropDef = std::make_unique<C2DA>();
        ASSERT_EQ(g_pRules->GetTwoDimArrays()->m_pItemPropDef->Load2DArrayFromText(
                      l_sDefinitions.c_str(), static_cast<uint32_t>(l_sDefinitions.size())),
                  1);
        // Each kind has one strength filled in and **** in the other, so a wrong row or column
        // finds no trap instead of a plausible one.
        ASSERT_TRUE(m_install.WriteFile("override/qd_trapkinds.2da", "2DA V2.0\n\n"
                                                                     "   Label  Minor  Average\n"
                                                                     "0  Spike  0      ****\n"
                                                                     "1  Fire   ****   1\n"));
        // The file was written after the fixture was set up, so the directory is read again for
        // the table to be found.
        ASSERT_EQ(m_pResMan->UpdateResourceDirectory(CTavString("OVERRIDE:")), 1);
        m_pRogue->m_pStats->SetBaseSkillRank(15, 12);
    }
    // A kit of two in the rogue's pack whose trap property is of the kind and strength.
    CQDSItem* Kit(uint16_t a_nKind, uint8_t a_nStrength)
    {
        CQDSItem* l_pKit = NewItem(QD_OBJECT_INVALID, 2, m_pRogue->m_idSelf);
        CQDSItem* l_pPlaced = l_pKit;
        EXPECT_EQ(m_pRogue->m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell,
                                                        CQDSItemRepository::kAnyCell, 0),
                  1);
        // With two in the stack, using one leaves the item in place, and tests can still read its
        // count.
        l_pKit->m_nStackSize = 2;
        CQDItemProperty l_property;
        l_property.m_nPropertyName = 70;
        l_property.m_nSubType = a_nKind;
        l_property.m_nCostValue = a_nStrength;
        l_pKit->AddActiveProperty(l_property);
        return l_pKit;
    }
    // The second call of the set-trap action with the kit on the door: the check.
    int SetTrap(CQDSItem* a_pKit)
    {
        CQDSActionNode l_node(29);
        uint32_t l_oidKit = a_pKit->m_idSelf;
        uint32_t l_oidDoor = m_pDoor->m_idSelf;
        // The kit is parameter 0 and the door parameter 1, unlike the other trap actions, where
        // the door is parameter 0.
        l_node.SetParameter(0, CQDSActionNode::PARAM_OBJECT, &l_oidKit);
        l_node.SetParameter(1, CQDSActionNode::PARAM_OBJECT, &l_oidDoor);
        m_pRogue->m_bActionPhase = 1;
        return m_pRogue->HandleSetTrapAction(&l_node);
    }
};

// The trap is placed, listed and paid for with one kit even though the check fails; the failure
// only adds the event that sets it off.
TEST_F(SetTrapTest, AnAverageFireKitSetsTheFireTrapOfItsRowAndAFailureByMoreThanTenSetsItOff)
{
    CQDSItem* l_pKit = Kit(1, 1);
    m_pRogue->m_bInCombat = 1;
    // Row 1 needs 40: a roll of 10 with 12 fails by 18 and sets the new trap off.
    m_dice.D20(10);
    EXPECT_EQ(SetTrap(l_pKit), CQDSObject::ACTION_COMPLETE);
    EXPECT_EQ(m_pDoor->m_bTrapped, 1);
    EXPECT_EQ(m_pDoor->m_nTrapType, 1);
    EXPECT_EQ(m_pDoor->m_oidTrapCreator, m_pRogue->m_idSelf);
    // The new trap's DCs come from the setter's rank plus the row's modifiers, 12 + 4 = 16 and 12
    // + 3 = 15. The roll has no part in them.
    EXPECT_EQ(m_pDoor->m_nDisarmDC, 12 + 4);
    EXPECT_EQ(m_pDoor->m_nTrapDetectDC, 12 + 3);
    EXPECT_EQ(std::string(m_pDoor->m_sScripts[CQDSDoor::SCRIPT_TRAP_TRIGGERED].CStr()), "qd_trap_fire");
    EXPECT_EQ(m_pArea->m_aTrapObjects.num, 1);
    EXPECT_EQ(l_pKit->m_nStackSize, 1);
    EXPECT_EQ(ScriptEventsTo(m_pDoor->m_idSelf), std::vector<uint32_t>{26});
    EXPECT_EQ(Check(), (std::vector<int32_t>{10, 12, 40, 0, 2}));
}

// Row 0 needs 10, which a rank of 12 meets on any roll, so no die is set and no event may reach
// the door.
TEST_F(SetTrapTest, AMinorSpikeKitSetsTheSpikeTrapOfRowZero)
{
    CQDSItem* l_pKit = Kit(0, 0);
    EXPECT_EQ(SetTrap(l_pKit), CQDSObject::ACTION_COMPLETE);
    EXPECT_EQ(m_pDoor->m_bTrapped, 1);
    EXPECT_EQ(m_pDoor->m_nTrapType, 0);
    EXPECT_EQ(std::string(m_pDoor->m_sScripts[CQDSDoor::SCRIPT_TRAP_TRIGGERED].CStr()), "qd_trap_spike");
    EXPECT_TRUE(ScriptEventsTo(m_pDoor->m_idSelf).empty());
}

TEST_F(SetTrapTest, TheLastKitOfAStackIsUsedUpAndThePlayerToldItLeftThePack)
{
    CQDSItem* l_pKit = Kit(0, 0);
    l_pKit->m_nStackSize = 1;
    const uint32_t l_oidKit = l_pKit->m_idSelf;
    EXPECT_EQ(SetTrap(l_pKit), CQDSObject::ACTION_COMPLETE);
    EXPECT_EQ(m_pDoor->m_bTrapped, 1);
    EXPECT_EQ(m_pRogue->m_pItemRepository->ContainsItem(l_pKit, 1), 0);
    // The item message (major 5, minor 7) names the kit.
    const std::vector<SentMessage> l_items = m_writer.Of(QD_MAJOR_GAME_OBJ_UPDATE, 7);
    ASSERT_EQ(l_items.size(), 1u);
    EXPECT_EQ(l_items[0].m_nPlayerId, static_cast<int32_t>(m_app.GetPlayerByObjectId(m_pRogue->m_idSelf)->m_nPlayerId));
    EXPECT_EQ(l_items[0].Reader().ObjectId(), l_oidKit);
}

TEST_F(SetTrapTest, AStrengthTheKindHasNoRowForSetsNothing)
{
    // Spike has **** under Average, so there is no traps row to use. The action fails before it
    // changes the door or spends a kit, but still resets the phase.
    CQDSItem* l_pKit = Kit(0, 1);
    EXPECT_EQ(SetTrap(l_pKit), CQDSObject::ACTION_FAILED);
    EXPECT_EQ(m_pDoor->m_bTrapped, 0);
    EXPECT_EQ(l_pKit->m_nStackSize, 2);
    EXPECT_EQ(m_pRogue->m_bActionPhase, 0);
}

// The demo's cellar trap in play: the trap's row of the shipped traps table and the cellar's trap
// blueprint (data/demo/module/demo_trap.utt), which takes its DCs from the row as the editor's
// trap frame gives them. A rogue in a fight (no taking 20) who rolls to meet the table's disarm
// DC disarms it; one short of it fails and the trap stays.
class TrapsInPlay : public TrapTest {
public:
    void SetUp() override
    {
        TrapTest::SetUp();
        g_pRules->GetTwoDimArrays()->m_pTraps = RulesDataTable("traps.2da");
        // After a fatal failure in SetUp() GoogleTest skips the test body, so the body can use the
        // table without checking it again.
        ASSERT_NE(g_pRules->GetTwoDimArrays()->m_pTraps, nullptr);
        std::ifstream l_in(std::string(QDV_SOURCE_DIR) + "/data/demo/module/demo_trap.utt");
        std::ostringstream l_text;
        l_text << l_in.rdbuf();
        m_sBlueprint = l_text.str();
        // A file that can't be opened leaves the text empty, so this also catches a wrong path.
        ASSERT_FALSE(m_sBlueprint.empty());
        m_pRogue->m_pStats->m_aClasses[0].m_nClass = 8;
    }
    // A byte field of the blueprint; -1 when it has none.
    int Field(const std::string& a_sName) const
    {
        std::smatch l_match;
        // The name has to start a line, so a field whose name merely ends in a_sName doesn't
        // match. That anchor is group 1, which makes the number group 2.
        const std::regex l_field("(^|\\n)" + a_sName + ": BYTE ([0-9]+)");
        return std::regex_search(m_sBlueprint, l_match, l_field) ? std::stoi(l_match[2].str()) : -1;
    }
    int TableInt(int32_t a_nRow, const char* a_pColumn) const
    {
        // If the lookup writes nothing, -1 comes back, and the test's check for a DC above 0
        // reports it.
        int32_t l_nValue = -1;
        g_pRules->GetTwoDimArrays()->m_pTraps->GetINTEntry(a_nRow, CTavString(a_pColumn), l_nValue);
        return l_nValue;
    }
    std::string m_sBlueprint;
};

// Ties the shipped data to the rule: the blueprint must agree with its table row, and the check
// must turn exactly at that DC. With a DC of 15 and rank 4, a 10 makes 14 and fails, and an 11
// makes 15 and disarms. Both rolls are faces of a d20 only for DCs from 6 to 24.
TEST_F(TrapsInPlay, ARogueDisarmsTheCellarTrapOnItsTablesDC)
{
    const int l_nRow = Field("TrapType");
    ASSERT_GE(l_nRow, 0);
    const int l_nDC = TableInt(l_nRow, "DisarmDCMod");
    ASSERT_GT(l_nDC, 0) << "row " << l_nRow << " of traps.2da has no disarm DC";
    EXPECT_EQ(Field("DisarmDC"), l_nDC) << "the cellar trap's disarm DC is its row's";
    EXPECT_EQ(Field("TrapDetectDC"), TableInt(l_nRow, "DetectDCMod")) << "and so is its detect DC";
    constexpr int8_t kRank = 4;
    m_pRogue->m_pStats->SetBaseSkillRank(2, kRank);
    m_pRogue->m_bInCombat = 1;
    m_pDoor->m_nTrapType = static_cast<uint8_t>(l_nRow);
    m_pDoor->m_nDisarmDC = static_cast<uint8_t>(l_nDC);

    // One short of the DC: a plain failure (result 0), the trap stays armed and listed.
    m_dice.D20(l_nDC - kRank - 1);
    Resolve(25);
    EXPECT_EQ(Check(), (std::vector<int32_t>{l_nDC - kRank - 1, kRank, l_nDC, 0, 0}));
    EXPECT_EQ(m_pArea->m_aTrapObjects.num, 1);
    EXPECT_TRUE(ScriptEventsTo(m_pDoor->m_idSelf).empty());

    // Meeting it: disarmed (result 1), the disarm script's event goes to the trap, which leaves the list.
    m_writer.Clear();
    m_dice.D20(l_nDC - kRank);
    Resolve(25);
    // The second attempt works on the same door, which the first failure left armed and listed.
    EXPECT_EQ(Check(), (std::vector<int32_t>{l_nDC - kRank, kRank, l_nDC, 0, 1}));
    EXPECT_EQ(ScriptEventsTo(m_pDoor->m_idSelf), std::vector<uint32_t>{24});
    EXPECT_EQ(m_pArea->m_aTrapObjects.num, 0);
}

}  // namespace
}  // namespace qdv::test
