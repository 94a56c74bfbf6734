// The change masks of the object update and the snapshots that settle them: each threshold on
// both sides, who may see hit points, the trap faction, visual-effect list equality, and that a
// snapshot leaves nothing to send while a fresh record sends everything.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "updatefixture.h"

namespace qdv::test {
namespace {

// Compares a server object with the record of what one player was last sent, and expects exact
// bits in the resulting mask. Most tests settle a record with a snapshot, change one thing on the
// live object or in the record, and ask for the mask again, so the bits that appear come from that
// change alone. Objects belong to the fixture's server, while each record is a local of its test
// or loop pass. Visual-effect lists, equipment slots, the appearance block and the state-flag
// words have their own functions and are called directly, without the object mask. Asking for a
// mask can also refresh the object itself, so the order of mask and snapshot calls matters.
class UpdateMaskTest : public UpdateTest {
public:
    uint32_t Mask(CQDSObject* a_pObject, CQDSLastSentObject& r_record, int a_bOwn = 0)
    {
        return m_server.Message().GetObjectUpdateMask(Player(), a_pObject, &r_record, a_bOwn);
    }
    // A record that holds everything of the object as sent.
    void Settle(CQDSObject* a_pObject, CQDSLastSentObject& r_record)
    {
        // With all 32 bits given, the snapshot copies every group of fields. Tests that need a
        // partial copy call TakeObjectSnapshot themselves.
        m_server.Message().TakeObjectSnapshot(Player(), a_pObject, &r_record, 0xffffffffu);
    }
};

struct ThresholdCase {
    const char* name;
    // Gets the live object and the record, since a difference can be made from either side: the
    // rate cases shift the sent value and leave the creature as it is.
    std::function<void(CQDSObject&, CQDSLastSentObject&)> change;
    uint32_t bits;  // the bits the change must set; 0: none of 0x3 and 0x100
};

// GoogleTest finds this overload by argument lookup and prints the case name in failure messages;
// without it the parameter would be shown as raw bytes.
void PrintTo(const ThresholdCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

// The cast is unchecked, so the object must be a creature. ThresholdTest passes nothing else.
float RateFor(CQDSObject& r_object)
{
    return static_cast<CQDSCreature&>(r_object).GetWalkRate();
}

// Writes a unit vector in the ground plane: 0 degrees gives (1, 0, 0) and 90 degrees gives (0, 1,
// 0), apart from rounding.
void Face(CQDSObject& r_object, double a_fDegrees)
{
    const double l_fRadians = a_fDegrees * 3.14159265358979 / 180.0;
    r_object.m_vOrientation[0] = static_cast<float>(std::cos(l_fRadians));
    r_object.m_vOrientation[1] = static_cast<float>(std::sin(l_fRadians));
    r_object.m_vOrientation[2] = 0.0f;
}

class ThresholdTest : public UpdateMaskTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(ThresholdTest, EachBoundaryOnBothSides)
{
    CQDSCreature* l_pOther = NewCreature();
    Face(*l_pOther, 0.0);
    CQDSLastSentObject l_record;
    Settle(l_pOther, l_record);
    // Stops the test if the settled record already differs, because bits found later could then
    // not be put down to the change. Bit 0x8000 is left out of this condition.
    ASSERT_EQ(Mask(l_pOther, l_record) & ~0x8000u, 0u);
    GetParam().change(*l_pOther, l_record);
    // Only the position and turn bits 0x3 and the rate bit 0x100 are judged; a case may set other
    // bits without failing.
    const uint32_t l_nMask = Mask(l_pOther, l_record) & (0x3u | 0x100u);
    EXPECT_EQ(l_nMask, GetParam().bits);
}

// Each limit is enclosed by a quiet case and a reported one: 0.0999 and 0.1001 for a move, 10 and
// 10.5 for a rate. The turn limit lies between 18 and 18.5 degrees, where the cosine of the angle
// falls from about 0.9511 to 0.9483. Height counts as movement too, and a different area is
// reported with the same bits as a move.
INSTANTIATE_TEST_SUITE_P(
    UpdateMaskTest, ThresholdTest,
    ::testing::Values(
        ThresholdCase{"Moved0_0999", [](CQDSObject& o, CQDSLastSentObject&) { o.m_vPosition[0] += 0.0999f; }, 0},
        ThresholdCase{"Moved0_1001", [](CQDSObject& o, CQDSLastSentObject&) { o.m_vPosition[0] += 0.1001f; }, 0x3},
        ThresholdCase{"Moved0_09InXAndY",
                      [](CQDSObject& o, CQDSLastSentObject&) {
                          // Both axes together give a distance of 0.0636 * 1.414 = 0.0899, below
                          // the limit. Adding the axes up would give 0.1272 and wrongly report a
                          // move.
                          o.m_vPosition[0] += 0.0636f;
                          o.m_vPosition[1] += 0.0636f;
                      },
                      0},
        ThresholdCase{"Climbed0_11", [](CQDSObject& o, CQDSLastSentObject&) { o.m_vPosition[2] += 0.11f; }, 0x3},
        ThresholdCase{"Turned15Degrees", [](CQDSObject& o, CQDSLastSentObject&) { Face(o, 15.0); }, 0},
        ThresholdCase{"Turned18Degrees", [](CQDSObject& o, CQDSLastSentObject&) { Face(o, 18.0); }, 0},
        ThresholdCase{"Turned18_5Degrees", [](CQDSObject& o, CQDSLastSentObject&) { Face(o, 18.5); }, 0x3},
        ThresholdCase{"Turned20Degrees", [](CQDSObject& o, CQDSLastSentObject&) { Face(o, 20.0); }, 0x3},
        ThresholdCase{"WalkRateUp10", [](CQDSObject& o, CQDSLastSentObject& r) { r.m_fWalkRate = RateFor(o) - 10.0f; },
                      0},
        ThresholdCase{"WalkRateUp10_5",
                      [](CQDSObject& o, CQDSLastSentObject& r) { r.m_fWalkRate = RateFor(o) - 10.5f; }, 0x100},
        ThresholdCase{"RunRateDown10_5", [](CQDSObject&, CQDSLastSentObject& r) { r.m_fRunRate += 10.5f; }, 0x100},
        ThresholdCase{"OtherArea", [](CQDSObject&, CQDSLastSentObject& r) { r.m_oidArea = 0x1234; }, 0x3}),
    [](const ::testing::TestParamInfo<ThresholdCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(UpdateMaskTest, AWalkRateOf2000IsResentOnlyBeyond2010)
{
    CQDSCreature* l_pOther = NewCreature();
    CQDSLastSentObject l_record;
    Settle(l_pOther, l_record);
    const float l_fLive = l_pOther->GetWalkRate();
    // The sent values are built around the rate the creature really has, so the test holds
    // whatever that rate is. A difference of exactly 10 in either direction stays quiet; 10.5 sets
    // the bit.
    for (const auto& [l_fSent, l_nBit] : {std::pair{l_fLive - 10.0f, 0u}, std::pair{l_fLive + 10.0f, 0u},
                                          std::pair{l_fLive - 10.5f, 0x100u}, std::pair{l_fLive + 10.5f, 0x100u}}) {
        l_record.m_fWalkRate = l_fSent;
        EXPECT_EQ(Mask(l_pOther, l_record) & 0x100u, l_nBit) << l_fSent - l_fLive;
    }
}

TEST_F(UpdateMaskTest, APathWalkerIsResentOnlyWhenItsPathEndMoves)
{
    CQDSCreature* l_pOther = NewCreature();
    // Animation and path are set before the snapshot, so the record holds them and neither shows
    // up as a difference later.
    l_pOther->m_nAnimation = 4;
    // A flat list of x and y pairs: this path runs through (12, 10) to (20, 10). The last two
    // numbers are the path end, and back() is its y.
    l_pOther->m_lstPathPoints = {12.0f, 10.0f, 20.0f, 10.0f};
    CQDSLastSentObject l_record;
    Settle(l_pOther, l_record);
    EXPECT_FLOAT_EQ(l_record.m_vPathEnd[0], 20.0f);
    // However far it walks along the same path, nothing is resent.
    l_pOther->m_vPosition[0] = 18.0f;
    EXPECT_EQ(Mask(l_pOther, l_record) & 0x7u, 0u);
    // Shifts the end from (20, 10) to (20, 10.2). This sets 0x4 as well as 0x3, whereas a plain
    // move or turn sets 0x3 only.
    l_pOther->m_lstPathPoints.back() = 10.2f;
    EXPECT_EQ(Mask(l_pOther, l_record) & 0x7u, 0x7u);
    // Turning while walking counts only for a creature that turns while it moves.
    l_pOther->m_lstPathPoints.back() = 10.0f;
    Face(*l_pOther, 90.0);
    EXPECT_EQ(Mask(l_pOther, l_record) & 0x7u, 0u);
    // The same 90 degree turn, ignored a moment ago, is now reported without any further change to
    // the orientation.
    l_pOther->m_bTurnWhileMoving = 1;
    EXPECT_EQ(Mask(l_pOther, l_record) & 0x7u, 0x3u);
}

// A move that found no way resets the record's path state: the player's own creature is then
// resent with its path state whatever state it has, the highest one included.
TEST_F(UpdateMaskTest, AResetPathStateDiffersFromEveryStateOfTheOwnCreature)
{
    for (const uint8_t l_nState : {uint8_t{0}, uint8_t{5}, uint8_t{255}}) {
        // The cast to int makes the trace show a number; a uint8_t would be printed as a
        // character.
        SCOPED_TRACE(int(l_nState));
        Creature().m_nPathState = l_nState;
        CQDSLastSentObject l_record;
        Settle(&Creature(), l_record);
        // The own-creature argument is set in both checks; the quiet result here shows that a
        // matching path state alone causes no resend.
        EXPECT_EQ(Mask(&Creature(), l_record, 1) & 0x7u, 0u);
        // The marker has to differ from each state the creature can hold. If it were 255, the last
        // pass would compare 255 with 255 and report nothing.
        l_record.m_nPathState = CQDSLastSentObject::kNoPathState;
        EXPECT_EQ(Mask(&Creature(), l_record, 1) & 0x7u, 0x7u);
    }
}

TEST_F(UpdateMaskTest, HitPointsGoOnlyToTheOwnPlayerAndItsParty)
{
    CQDSCreature* l_pStranger = NewCreature();
    CQDSCreature* l_pMember = NewCreature();
    // Party membership is expressed through the faction id: the member shares 7 with the player's
    // creature, the stranger has 8.
    Creature().m_pStats->m_nFactionId = 7;
    l_pMember->m_pStats->m_nFactionId = 7;
    l_pStranger->m_pStats->m_nFactionId = 8;

    const struct {
        CQDSCreature* creature;
        int own;
        uint32_t bit;
        const char* who;
    } l_aCases[] = {
        {l_pStranger, 0, 0, "stranger"},
        {l_pMember, 0, 0x400, "party member"},
        {&Creature(), 1, 0x400, "own creature"},
    };
    for (const auto& r_case : l_aCases) {
        CQDSLastSentObject l_record;
        Settle(r_case.creature, l_record);
        r_case.creature->m_nCurrentHitPoints -= 1;
        EXPECT_EQ(Mask(r_case.creature, l_record, r_case.own) & 0x400u, r_case.bit) << r_case.who;
        // The record is not settled in between, so both changes stand together: current points are
        // down 1 and temporary points up 3. The two do not cancel out, and the stranger must still
        // get no bit.
        r_case.creature->m_nTemporaryHitPoints += 3;
        EXPECT_EQ(Mask(r_case.creature, l_record, r_case.own) & 0x400u, r_case.bit) << r_case.who;
    }
}

TEST_F(UpdateMaskTest, ATrapsFactionFollowsItsCreator)
{
    CQDSCreature* l_pCreator = NewCreature();
    CQDSDoor* l_pDoor = Place<CQDSDoor>();
    CQDSPlaceable* l_pChest = Place<CQDSPlaceable>();
    CQDSTrigger* l_pTrap = Place<CQDSTrigger>();
    l_pTrap->m_bTrapFlag = 1;
    // Door and placeable name the creator in m_oidTrapCreator, the trigger in its general
    // m_oidCreator. The faction is likewise kept in m_nTrapFaction for the first two and in
    // m_nFaction for the trigger.
    l_pDoor->m_oidTrapCreator = l_pChest->m_oidTrapCreator = l_pTrap->m_oidCreator = l_pCreator->m_idSelf;
    l_pCreator->m_pStats->m_nFactionId = 3;

    const struct {
        CQDSObject* object;
        // A function rather than a stored value, because the faction is read again after the mask
        // call has changed it.
        std::function<int32_t()> faction;
        const char* kind;
    } l_aCases[] = {
        {l_pDoor, [&] { return l_pDoor->m_nTrapFaction; }, "door"},
        {l_pChest, [&] { return l_pChest->m_nTrapFaction; }, "placeable"},
        {l_pTrap, [&] { return l_pTrap->m_nFaction; }, "trigger"},
    };
    for (const auto& r_case : l_aCases) {
        CQDSLastSentObject l_record;
        // Called for its side effect: working out the mask brings the creator's faction into the
        // object. Settling first would record the old faction, and the next mask would then report
        // the refresh as a change.
        Mask(r_case.object, l_record);
        Settle(r_case.object, l_record);
        EXPECT_EQ(Mask(r_case.object, l_record) & 0x10u, 0u) << r_case.kind;
        EXPECT_EQ(r_case.faction(), l_pCreator->GetFactionId()) << r_case.kind;
        // The creator is shared, so its faction id climbs from 3 to 6 over the three cases. The
        // later objects therefore start with a creator whose faction has already moved on.
        l_pCreator->m_pStats->m_nFactionId += 1;
        EXPECT_EQ(Mask(r_case.object, l_record) & 0x10u, 0x10u) << r_case.kind;
        EXPECT_EQ(r_case.faction(), l_pCreator->GetFactionId()) << r_case.kind;
        Settle(r_case.object, l_record);
        EXPECT_EQ(Mask(r_case.object, l_record) & 0x10u, 0u) << r_case.kind;
    }
}

TEST_F(UpdateMaskTest, ATrapFindersListComparesInOrder)
{
    CQDSDoor* l_pDoor = Place<CQDSDoor>();
    l_pDoor->m_lstTrapFinders.Add(0x10);
    l_pDoor->m_lstTrapFinders.Add(0x11);
    CQDSLastSentObject l_record;
    Settle(l_pDoor, l_record);
    EXPECT_EQ(Mask(l_pDoor, l_record) & 0x10u, 0u);
    // The swap keeps the same two ids and the same count, so only a comparison position by
    // position can notice it.
    l_pDoor->m_lstTrapFinders[0] = 0x11;
    l_pDoor->m_lstTrapFinders[1] = 0x10;
    EXPECT_EQ(Mask(l_pDoor, l_record) & 0x10u, 0x10u);
}

TEST_F(UpdateMaskTest, ASnapshotLeavesNothingToSendAndAFreshRecordSendsEverything)
{
    CQDSCreature* l_pOther = NewCreature();
    CQDSItem* l_pItem = NewItem(kSimple);
    CQDSDoor* l_pDoor = Place<CQDSDoor>();
    CQDSPlaceable* l_pChest = Place<CQDSPlaceable>();
    CQDSTrigger* l_pTrap = Place<CQDSTrigger>();
    l_pTrap->m_bTrapFlag = 1;
    l_pTrap->m_bTrapFlagged = 1;
    l_pChest->m_bLocked = 1;
    l_pChest->m_bNameChanged = 1;
    l_pChest->AddVisualEffect(7, QD_OBJECT_INVALID, 0);
    l_pItem->m_vPosition[0] = 3.0f;
    l_pItem->m_vOrientation[1] = 1.0f;
    l_pItem->m_oidArea = Area().m_idSelf;
    const struct {
        CQDSObject* object;
        int own;
        // These bits are a minimum: the check masks with them, and a fresh record may report more.
        uint32_t fresh;  // bits a fresh record must report
    } l_aCases[] = {
        {&Creature(), 1, 0x3 | 0x400},
        {l_pOther, 0, 0x3},
        {l_pItem, 0, 0x3},
        {l_pDoor, 0, 0x3 | 0x10},
        {l_pChest, 0, 0x3 | 0x8 | 0x10 | 0x80000},
        {l_pTrap, 0, 0x10},
    };
    for (const auto& r_case : l_aCases) {
        CQDSLastSentObject l_record;
        const uint32_t l_nFresh = Mask(r_case.object, l_record, r_case.own);
        EXPECT_EQ(l_nFresh & r_case.fresh, r_case.fresh) << int(r_case.object->m_nObjectType);
        // Copies just what was reported, plus 0x1 and 0x2, which the trigger's row does not
        // demand. The full mask must then be 0, which shows that the reported bits cover each
        // difference the mask can see.
        m_server.Message().TakeObjectSnapshot(Player(), r_case.object, &l_record, l_nFresh | 0x1 | 0x2);
        EXPECT_EQ(Mask(r_case.object, l_record, r_case.own), 0u) << int(r_case.object->m_nObjectType);
        EXPECT_EQ(l_record.m_nObjectType, r_case.object->m_nObjectType);
    }
    // The flag sits on the object, not in the record, so the calls in the loop have changed the
    // placeable itself.
    EXPECT_EQ(l_pChest->m_bNameChanged, 0) << "the name was sent";
}

TEST_F(UpdateMaskTest, ASnapshotCopiesOnlyTheBitsItIsGiven)
{
    CQDSCreature* l_pOther = NewCreature();
    CQDSLastSentObject l_record;
    Settle(l_pOther, l_record);
    l_pOther->m_vPosition[0] += 5.0f;
    l_pOther->m_nAnimation = 6;
    // Takes over only the animation. The move of 5.0 stays outstanding and keeps 0x3 set, although
    // this snapshot was taken after it.
    m_server.Message().TakeObjectSnapshot(Player(), l_pOther, &l_record, 0x4);
    EXPECT_EQ(Mask(l_pOther, l_record) & 0x7u, 0x3u) << "moved, not yet copied";
    // Bit 0x1 alone is enough to settle the move: 0x2 goes quiet too, without being passed.
    m_server.Message().TakeObjectSnapshot(Player(), l_pOther, &l_record, 0x1);
    EXPECT_EQ(Mask(l_pOther, l_record) & 0x7u, 0u);
}

TEST_F(UpdateMaskTest, OneClassEntryLeavesTheOtherLevelsAtZero)
{
    CQDSCreature* l_pOther = NewCreature();
    CQDSCreatureStats& r_stats = *l_pOther->m_pStats;
    r_stats.m_nNumClasses = 1;
    r_stats.m_aClasses[0].m_nClass = 4;
    r_stats.m_aClasses[0].m_nLevel = 3;
    CQDSLastSentObject l_record;
    // Leftover levels for classes the creature does not have. With m_nNumClasses at 1, the
    // snapshot must write zeros beyond the first entry and not just stop there, or 5 and 2 would
    // survive.
    l_record.m_aClassLevels[1] = 5;
    l_record.m_aClassLevels[2] = 2;
    Settle(l_pOther, l_record);
    EXPECT_EQ(l_record.m_aClassLevels[0], 3);
    EXPECT_EQ(l_record.m_aClassLevels[1], 0);
    EXPECT_EQ(l_record.m_aClassLevels[2], 0);
    EXPECT_EQ(Mask(l_pOther, l_record) & 0x1000u, 0u);
    // The comparison also covers entries beyond the class count, treating the missing third class
    // as level 0, so a recorded 1 is a difference.
    l_record.m_aClassLevels[2] = 1;
    EXPECT_EQ(Mask(l_pOther, l_record) & 0x1000u, 0x1000u);
}

TEST_F(UpdateMaskTest, VisualEffectsCompareByEffectAndByTargetOnlyForBeams)
{
    // Each effect is written as id, target object, node. The lists compare as sets: one effect 7
    // equals two of them on different nodes. Only the low 16 bits of the id count, so 0x10007
    // matches 7.
    const struct {
        const char* name;
        std::vector<CQDSVisualEffect> record;
        std::vector<CQDSVisualEffect> live;
        int equal;
    } l_aCases[] = {
        {"both empty", {}, {}, 1},
        {"empty against one", {}, {{7, 0, 0}}, 0},
        {"one against empty", {{7, 0, 0}}, {}, 0},
        {"same effect on another node", {{7, 0, 1}}, {{7, 0, 4}}, 1},
        {"untargeted effect, other target", {{7, 0x10, 0}}, {{7, 0x11, 0}}, 1},
        {"beam at another object", {{UpdateTest::kBeam, 0x10, 0}}, {{UpdateTest::kBeam, 0x11, 0}}, 0},
        {"beam at the same object", {{UpdateTest::kBeam, 0x10, 0}}, {{UpdateTest::kBeam, 0x10, 2}}, 1},
        {"duplicates collapse", {{7, 0, 0}}, {{7, 0, 0}, {7, 0, 1}}, 1},
        {"other effect", {{7, 0, 0}}, {{8, 0, 0}}, 0},
        {"high bits of the id", {{7, 0, 0}}, {{0x10007, 0, 0}}, 1},
    };
    for (const auto& r_case : l_aCases) {
        CTavArrayList<CQDSVisualEffect*> l_lstLive;
        std::vector<CQDSVisualEffect> l_live = r_case.live;
        // The list stores pointers into the vector, so the vector must outlive the list and must
        // not grow once they are taken.
        for (CQDSVisualEffect& r_effect : l_live) {
            l_lstLive.Add(&r_effect);
        }
        CTavArrayList<CQDSVisualEffect*> l_lstRecordSource;
        std::vector<CQDSVisualEffect> l_recordLive = r_case.record;
        for (CQDSVisualEffect& r_effect : l_recordLive) {
            l_lstRecordSource.Add(&r_effect);
        }
        std::vector<CQDSSentVisualEffect> l_lstRecord;
        CQDSMessage::CopyVisualEffectList(l_lstRecord, l_lstRecordSource);
        EXPECT_EQ(CQDSMessage::VisualEffectListsEqual(l_lstRecord, l_lstLive), r_case.equal) << r_case.name;
        // Copies over a list that already has content, which must be replaced and not appended to.
        // In the case of one against empty, the record has to end up empty.
        CQDSMessage::CopyVisualEffectList(l_lstRecord, l_lstLive);
        EXPECT_EQ(CQDSMessage::VisualEffectListsEqual(l_lstRecord, l_lstLive), 1) << r_case.name << " after the copy";
    }
}

TEST_F(UpdateMaskTest, AnEquipmentSlotIsCheckedByItemAndStackSize)
{
    CQDSLastSentInventory l_sent;
    CQDSMessage& r_message = m_server.Message();
    EXPECT_EQ(r_message.IsEquipmentSlotChanged(Player(), 4, &l_sent), 0) << "both empty";
    CQDSItem* l_pSword = Equip(Creature(), 4);
    EXPECT_EQ(r_message.IsEquipmentSlotChanged(Player(), 4, &l_sent), 1);
    r_message.TakeEquipmentSlotSnapshot(Player(), 4, &l_sent);
    EXPECT_EQ(l_sent.m_aEquipmentIds[4], l_pSword->m_idSelf);
    EXPECT_EQ(r_message.IsEquipmentSlotChanged(Player(), 4, &l_sent), 0);
    // The item id stays the same here, so only the stack size can give the change away.
    l_pSword->m_nStackSize = 2;
    EXPECT_EQ(r_message.IsEquipmentSlotChanged(Player(), 4, &l_sent), 1);
    // The record still names the sword, so an emptied slot counts as a change until the next
    // snapshot stores the invalid id and -1.
    Creature().m_pEquippedItems->UnequipItem(l_pSword);
    EXPECT_EQ(r_message.IsEquipmentSlotChanged(Player(), 4, &l_sent), 1);
    r_message.TakeEquipmentSlotSnapshot(Player(), 4, &l_sent);
    EXPECT_EQ(l_sent.m_aEquipmentIds[4], QD_OBJECT_INVALID);
    EXPECT_EQ(l_sent.m_aEquipmentWords[4], -1);
    // Without a player, a copy or a valid slot there is nothing to compare.
    EXPECT_EQ(r_message.IsEquipmentSlotChanged(nullptr, 4, &l_sent), 0);
    EXPECT_EQ(r_message.IsEquipmentSlotChanged(Player(), 4, nullptr), 0);
    EXPECT_EQ(r_message.IsEquipmentSlotChanged(Player(), 18, &l_sent), 0);
    EXPECT_EQ(r_message.IsEquipmentSlotChanged(Player(), -1, &l_sent), 0);
}

TEST_F(UpdateMaskTest, TheAppearanceMaskFollowsTheVisibleBlock)
{
    CQDSCreature* l_pOther = NewCreature();
    CQDSLastSentObject l_record;
    CQDSMessage& r_message = m_server.Message();
    EXPECT_NE(r_message.GetAppearanceMask(l_pOther, &l_record) & 0x200u, 0u) << "a fresh copy holds no slot ids";
    r_message.TakeAppearanceSnapshot(l_pOther, &l_record, 0xffff);
    EXPECT_EQ(r_message.GetAppearanceMask(l_pOther, &l_record), 0u);

    // Cases run in order on the same creature and their changes add up. The mask is compared
    // whole, which works because each pass settles its own bits first. The ring changes equipment
    // but must give 0, as slot 7 is not part of the visible block, unlike slots 4 and 6.
    const struct {
        const char* name;
        std::function<void()> change;
        uint16_t bits;
    } l_aCases[] = {
        {"colour", [&] { l_pOther->m_pStats->m_aColors[2] = 9; }, 0x20},
        {"body part", [&] { l_pOther->m_pStats->m_aBodyParts[17] = 3; }, 0x100},
        {"tail", [&] { l_pOther->m_pStats->m_nTail = 2; }, 0x800},
        {"wings", [&] { l_pOther->m_pStats->m_nWings = 2; }, 0x1000},
        {"name", [&] { l_pOther->m_bNameChanged = 1; }, 0x400},
        {"weapon", [&] { Equip(*l_pOther, 4); }, 0x200},
        {"cloak", [&] { Equip(*l_pOther, 6); }, 0x200},
        {"ring", [&] { Equip(*l_pOther, 7); }, 0},
    };
    for (const auto& r_case : l_aCases) {
        r_case.change();
        EXPECT_EQ(r_message.GetAppearanceMask(l_pOther, &l_record), r_case.bits) << r_case.name;
        r_message.TakeAppearanceSnapshot(l_pOther, &l_record, r_case.bits);
        EXPECT_EQ(r_message.GetAppearanceMask(l_pOther, &l_record), 0u) << r_case.name;
    }
    EXPECT_EQ(r_message.GetAppearanceMask(Place<CQDSDoor>(), &l_record), 0u) << "creatures only";
}

TEST_F(UpdateMaskTest, TheStateFlagWordsGiveCombatModesTheirOwnBits)
{
    CQDSCreature* l_pOther = NewCreature();
    // The loop compares whole words, so other states that contribute a bit have to be off.
    l_pOther->m_bCommandable = 0;
    // The narrow word is not the wide one cut to 16 bits: mode 4 is 0x200 wide but 0x80 narrow,
    // while 0x200 in the narrow word means mode 8. Modes 10 and 11 have no narrow bit, and 12 has
    // none in either word.
    const struct {
        uint8_t mode;
        uint32_t wide;
        uint16_t narrow;
    } l_aModes[] = {{1, 0x4, 0x4},       {2, 0x8, 0x8},       {3, 0x10, 0x10},  {4, 0x200, 0x80},
                    {5, 0x20, 0x20},     {6, 0x40, 0x40},     {7, 0x2000, 0x100}, {8, 0x4000, 0x200},
                    {9, 0x8000, 0x400},  {10, 0x10000, 0},    {11, 0x40000, 0},  {12, 0, 0}};
    for (const auto& r_mode : l_aModes) {
        l_pOther->m_nCombatMode = r_mode.mode;
        EXPECT_EQ(CQDSMessage::GetCreatureStateFlags(l_pOther), r_mode.wide) << int(r_mode.mode);
        EXPECT_EQ(CQDSMessage::GetCreatureStateFlags16(l_pOther), r_mode.narrow) << int(r_mode.mode);
    }
    l_pOther->m_nCombatMode = 0;
    l_pOther->m_nStealthMode = 1;
    l_pOther->m_nEncumbranceState = 2;
    l_pOther->m_nStateValue = 0x100;  // only its low byte counts
    l_pOther->m_bPolymorphed = 1;
    l_pOther->m_bPolymorphLocked = 1;
    l_pOther->m_nExcitedDuration = 4;
    l_pOther->m_bCommandable = 1;
    // Of all the states set above, only 0x2 also reaches the narrow word; the other five bits
    // exist in the wide one alone.
    EXPECT_EQ(CQDSMessage::GetCreatureStateFlags(l_pOther), 0x2u | 0x80u | 0x400u | 0x800u | 0x1000u | 0x20000u);
    EXPECT_EQ(CQDSMessage::GetCreatureStateFlags16(l_pOther), 0x2u);
}

}  // namespace
}  // namespace qdv::test
