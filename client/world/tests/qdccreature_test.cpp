// The client creature's own data: what a new creature starts with, its path array and the point
// it walks towards, its equipment slots and stance groups, the callback records that travel with
// queued attacks, and a destruction that takes down exactly what the creature owns.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "clientworld/qdccreature.h"
#include "clientworldfixture.h"
#include "platform/crtrand.h"

namespace qdv::test {
namespace creature_test {

constexpr uint32_t kCreature = 0x80000040u;

class CreatureTest : public ClientWorldTest {};

TEST_F(CreatureTest, ANewCreatureStartsFromItsInitialValues)
{
    // Moves the clock first, so that the day and time stamped on the creature can be told from
    // fields left untouched. No further Advance may come before the timer is read below, or the
    // two readings could differ.
    Advance(4321);
    CQDCCreature l_creature(kCreature);
    EXPECT_EQ(l_creature.m_nObjectType, QD_OBJECT_TYPE_CREATURE);
    // The three directions start with x at 1 and not as zero vectors.
    EXPECT_FLOAT_EQ(l_creature.m_vOrientation.x, 1.0f);
    EXPECT_FLOAT_EQ(l_creature.m_vOrientation.y, 0.0f);
    EXPECT_FLOAT_EQ(l_creature.m_vStationaryFacing.x, 1.0f);
    EXPECT_FLOAT_EQ(l_creature.m_vMoveDirection.x, 1.0f);
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    In().m_pWorldTimer->GetWorldTime(&l_nDay, &l_nTime);
    EXPECT_EQ(l_creature.m_nWorldDay, l_nDay);
    EXPECT_EQ(l_creature.m_nWorldTime, l_nTime);
    EXPECT_EQ(l_creature.GetAnimation(), 0);
    EXPECT_EQ(l_creature.GetDefaultAnimation(), 0);
    ASSERT_NE(l_creature.GetStats(), nullptr);
    ASSERT_NE(l_creature.m_pAppearance, nullptr);
    EXPECT_EQ(l_creature.m_nMonkCheckCountdown, 6000);
    EXPECT_EQ(l_creature.m_nReadyPoseCountdown, 2000);
    EXPECT_EQ(l_creature.m_bTileExplored, 1);
    EXPECT_EQ(l_creature.m_nRampKind, 1);
    EXPECT_FLOAT_EQ(l_creature.m_fSpeedMultiplier, 1.0f);
    EXPECT_EQ(l_creature.m_nStanceWord, 0xFFFF);
    EXPECT_EQ(l_creature.m_nReactionByte, 2);
    EXPECT_EQ(l_creature.m_nSoundSet, 0xFFFF);
    EXPECT_EQ(l_creature.m_nFootstepType, -1);
    EXPECT_EQ(l_creature.m_nTimer, 200000u);
    EXPECT_EQ(l_creature.m_nPendingAppearanceType, 0xFFFF);
    EXPECT_EQ(l_creature.m_nPendingPhenotype, 0xFF);
    EXPECT_EQ(l_creature.m_nCastSpell, -1);
    EXPECT_EQ(l_creature.m_oidMaster, QD_OBJECT_INVALID);
    EXPECT_EQ(l_creature.m_oidArea, QD_OBJECT_INVALID);
    // Entries 2, 3 and 4 start with all bits set and the four around them at 0, so the array
    // cannot be filled with one value.
    const uint32_t l_anCombatWords[7] = {0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(l_creature.m_anCombatWords[i], l_anCombatWords[i]) << i;
    }
    // Slots are addressed by bit and not by index: the masks run from 1 shifted by 0 to 1 shifted
    // by kEquipmentSlots - 1.
    for (int i = 0; i < CQDCCreature::kEquipmentSlots; ++i) {
        EXPECT_EQ(l_creature.GetItemInSlot(1u << i), QD_OBJECT_INVALID) << i;
    }
    // Both records exist from construction on, each with no follower, so a new creature never has
    // to be checked for a missing first record.
    for (const CQDCAnimCallbackData* l_pData :
         {l_creature.m_pHitCallbackData.get(), l_creature.m_pCastCallbackData.get()}) {
        ASSERT_NE(l_pData, nullptr);
        EXPECT_EQ(l_pData->m_oidAttacker, QD_OBJECT_INVALID);
        EXPECT_EQ(l_pData->m_oidTarget, QD_OBJECT_INVALID);
        EXPECT_EQ(l_pData->m_anBlock[3], 0xFFFFFFFFu);
        EXPECT_EQ(l_pData->m_nKind, 0);
        EXPECT_EQ(l_pData->m_pNext, nullptr);
    }
    // No path yet.
    EXPECT_EQ(l_creature.GetFirstPathPoint(), nullptr);
    EXPECT_EQ(l_creature.GetLastPathPoint(), nullptr);
    EXPECT_EQ(l_creature.GetCurrentPathPoint(), nullptr);
    // With no path the step answers 0, the same as at the last point, and does not touch the
    // missing array.
    EXPECT_EQ(l_creature.AdvancePathPoint(), 0);
}

TEST_F(CreatureTest, TheFirstFidgetIntervalIsOneOfFourOverManySeeds)
{
    // The steps are 30000 apart: 60000 + k * 30000 with k from 0 to 3.
    const std::set<uint32_t> l_allowed = {60000, 90000, 120000, 150000};
    std::set<uint32_t> l_seen;
    for (uint32_t l_nSeed = 1; l_nSeed <= 300; ++l_nSeed) {
        // The constructor draws the interval, so the seed has to be set before it runs. Fixed
        // seeds make the outcome the same on each run.
        CrtSrand(l_nSeed);
        CQDCCreature l_creature(kCreature);
        EXPECT_EQ(l_allowed.count(l_creature.m_nFidgetInterval), 1u) << "seed " << l_nSeed;
        l_seen.insert(l_creature.m_nFidgetInterval);
    }
    // The loop shows that no other value turns up; this comparison shows that none of the four is
    // missing.
    EXPECT_EQ(l_seen, l_allowed) << "every interval is drawn for some seed";
}

// ---- Path ----

TEST_F(CreatureTest, APathOfTheSameLengthKeepsItsArrayAndStartsAgain)
{
    CQDCCreature l_creature(kCreature);
    const Vector l_aFirst[3] = {{1.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 0.0f}, {3.0f, 1.0f, 0.0f}};
    // SetPath copies the points into an array of the creature's own: after the second call below
    // the array is the same one, yet it holds the points of l_aSecond.
    l_creature.SetPath(3, l_aFirst);
    const Vector* l_pArray = l_creature.GetFirstPathPoint();
    ASSERT_NE(l_pArray, nullptr);
    EXPECT_EQ(l_creature.GetCurrentPathPoint(), l_pArray);
    EXPECT_EQ(l_creature.GetLastPathPoint(), l_pArray + 2);
    // The current point goes from index 0 to 1 to 2. The third call answers 0 and leaves it at 2
    // and not past the end, which GetPath confirms.
    EXPECT_EQ(l_creature.AdvancePathPoint(), 1);
    EXPECT_EQ(l_creature.AdvancePathPoint(), 1);
    EXPECT_EQ(l_creature.AdvancePathPoint(), 0) << "the last point has no next";
    uint16_t l_nCount = 0;
    const Vector* l_pPoints = nullptr;
    uint16_t l_nCurrent = 0;
    l_creature.GetPath(l_nCount, l_pPoints, l_nCurrent);
    EXPECT_EQ(l_nCount, 3);
    EXPECT_EQ(l_pPoints, l_pArray);
    EXPECT_EQ(l_nCurrent, 2);

    const Vector l_aSecond[3] = {{5.0f, 5.0f, 0.0f}, {6.0f, 5.0f, 0.0f}, {7.0f, 5.0f, 0.0f}};
    l_creature.SetPath(3, l_aSecond);
    // The points are overwritten in place, so a pointer taken earlier stays valid but now reads
    // the new path; the current index is back at 0.
    EXPECT_EQ(l_creature.GetFirstPathPoint(), l_pArray) << "same count, same array";
    EXPECT_EQ(l_creature.GetCurrentPathPoint(), l_pArray);
    EXPECT_FLOAT_EQ(l_creature.GetLastPathPoint()->x, 7.0f);
    l_creature.GetPath(l_nCount, l_pPoints, l_nCurrent);
    EXPECT_EQ(l_nCurrent, 0);

    // With another count the array may be a different one, so l_pArray is not used from here on.
    // Two points of l_aSecond make the last x 6.
    l_creature.SetPath(2, l_aSecond);
    EXPECT_EQ(l_creature.GetPathPointCount(), 2);
    EXPECT_FLOAT_EQ(l_creature.GetLastPathPoint()->x, 6.0f);

    // l_nCount and l_pPoints still hold values from the earlier call, so the checks below show
    // that GetPath writes its outputs even when there is no path.
    l_creature.SetPath(0, nullptr);
    EXPECT_EQ(l_creature.GetFirstPathPoint(), nullptr);
    EXPECT_EQ(l_creature.GetLastPathPoint(), nullptr);
    EXPECT_EQ(l_creature.GetCurrentPathPoint(), nullptr);
    l_creature.GetPath(l_nCount, l_pPoints, l_nCurrent);
    EXPECT_EQ(l_nCount, 0);
    EXPECT_EQ(l_pPoints, nullptr);
    EXPECT_EQ(l_nCurrent, 0);
}

// ---- Equipment slots and stance groups ----

struct SlotCase {
    const char* m_pName;
    uint32_t m_nSlot;
    // When false, the store has to be ignored and the lookup with the same mask answers the
    // invalid id.
    bool m_bStored;
};

void PrintTo(const SlotCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class EquipmentSlots : public CreatureTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(EquipmentSlots, OnlyASingleBitOfTheEighteenSlotsHoldsAnItem)
{
    CQDCCreature l_creature(kCreature);
    l_creature.SetItemInSlot(GetParam().m_nSlot, 0x80000099u);
    EXPECT_EQ(l_creature.GetItemInSlot(GetParam().m_nSlot), GetParam().m_bStored ? 0x80000099u : QD_OBJECT_INVALID);
    // Looks at each slot except the one written. For 0x30 no slot is skipped, so neither bit 4 nor
    // bit 5 may have taken the item.
    for (int i = 0; i < CQDCCreature::kEquipmentSlots; ++i) {
        if ((1u << i) != GetParam().m_nSlot) {
            EXPECT_EQ(l_creature.GetItemInSlot(1u << i), QD_OBJECT_INVALID) << "slot bit " << i;
        }
    }
}

// 0x20000 is bit 17, the last of the eighteen slots, and 0x40000 is bit 18, the first one outside.
// 0 has no bit set and 0x30 has two, so neither names a slot.
INSTANTIATE_TEST_SUITE_P(Cases, EquipmentSlots,
                         ::testing::Values(SlotCase{"Head", 0x1, true}, SlotCase{"RightHand", 0x10, true},
                                           SlotCase{"LastSlot", 0x20000, true}, SlotCase{"NoBit", 0, false},
                                           SlotCase{"TwoBits", 0x30, false}, SlotCase{"PastTheLast", 0x40000, false},
                                           SlotCase{"TopBit", 0x80000000u, false}),
                         [](const ::testing::TestParamInfo<SlotCase>& a_info) { return a_info.param.m_pName; });

TEST_F(CreatureTest, StanceGroupsTestTheStanceByte)
{
    // Stance bytes in each group 0 to 3; the last column is a group the byte never is in.
    const std::vector<std::vector<uint8_t>> l_groups = {{2, 3}, {0, 1}, {10, 11, 12, 13, 15, 16}, {14}};
    CQDCCreature l_creature(kCreature);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int l_nByte = 0; l_nByte < 256; ++l_nByte) {
        l_creature.m_nStanceByte = static_cast<uint8_t>(l_nByte);
        for (uint8_t l_nGroup = 0; l_nGroup < 4; ++l_nGroup) {
            const auto& r_group = l_groups[l_nGroup];
            const bool l_bIn = std::find(r_group.begin(), r_group.end(), l_nByte) != r_group.end();
            // The unary plus turns the group into an int, so that a failure prints it as a number
            // and not as a character.
            EXPECT_EQ(l_creature.IsStance(l_nGroup), l_bIn ? 1 : 0) << "byte " << l_nByte << " group " << +l_nGroup;
        }
        EXPECT_EQ(l_creature.IsStance(4), 0);
    }
}

TEST_F(CreatureTest, TheLookupAnswersOnlyCreatures)
{
    CQDCCreature* l_pCreature = Make<CQDCCreature>(kCreature);
    // This object exists but is an item. The lookup answers nullptr for it just as for an id with
    // no object, so the answer does not tell the two apart.
    Make<TestObject>(QD_OBJECT_TYPE_ITEM, 0x80000041u);
    EXPECT_EQ(CQDCCreature::GetClientCreatureById(kCreature), l_pCreature);
    EXPECT_EQ(CQDCCreature::GetClientCreatureById(0x80000041u), nullptr);
    EXPECT_EQ(CQDCCreature::GetClientCreatureById(0x80000042u), nullptr);
}

TEST_F(CreatureTest, TheModelTypeReachesTheModelOnlyWhenThereIsOne)
{
    CQDCCreature l_creature(kCreature);
    // The type is kept on the creature even without a model; the answer tells whether it was also
    // handed to one, 0 for no and 1 for yes.
    EXPECT_EQ(l_creature.SetModelType(1), 0);
    EXPECT_EQ(l_creature.m_nModelType, 1);
    l_creature.m_pModel = std::make_unique<RecordingModel>();
    EXPECT_EQ(l_creature.SetModelType(1), 1);
    EXPECT_EQ(l_creature.GetAnimBase()->m_nModelType, 1);
}

TEST_F(CreatureTest, PortraitsComeFromTheStatisticsAndAreEmptyWithout)
{
    CQDCCreature l_creature(kCreature);
    EXPECT_EQ(l_creature.GetPortraitId(), 0xFFFF);
    l_creature.GetStats()->m_cPortrait = CResRef("po_elder_");
    l_creature.GetStats()->m_nPortraitId = 12;
    // Size 3 appends an m to the base name, which already ends in the underscore; size 0 appends
    // nothing.
    EXPECT_STREQ(l_creature.GetPortraitResRef(3).GetResRefStr().CStr(), "po_elder_m");
    EXPECT_STREQ(l_creature.GetPortraitResRef(0).GetResRefStr().CStr(), "po_elder_");
    // A size kind without a letter names the base portrait.
    EXPECT_STREQ(l_creature.GetPortraitResRef(6).GetResRefStr().CStr(), "po_elder_");
    EXPECT_EQ(l_creature.GetPortraitId(), 12);
    // From here on the creature has no statistics, so both getters have to answer for themselves:
    // an invalid resource name and 0xFFFF, the id a new creature has too.
    l_creature.m_pStats.reset();
    EXPECT_FALSE(l_creature.GetPortraitResRef(3).IsValid());
    EXPECT_EQ(l_creature.GetPortraitId(), 0xFFFF);
}

// ---- Callback records ----

TEST(AnimCallbackData, CopyTakesEveryFieldAndTakeMovesTheChain)
{
    // The fields get values that stand out, so a field left out of Copy shows up as a wrong
    // number; the damage of -4 also shows that the sign survives.
    CQDCAnimCallbackData l_source;
    l_source.m_nKind = CQDCAnimCallbackData::kAttack;
    l_source.m_nSecondKind = 3;
    l_source.m_oidAttacker = 0x80000001u;
    l_source.m_nDuration = 3000;
    l_source.m_nDamage = -4;
    l_source.m_nAttackResult = 7;
    l_source.m_oidTarget = 0x80000002u;
    l_source.m_nExtraDelay = 250;
    l_source.m_nReactionAnimation = 210;
    l_source.m_nReplyDuration = 900;
    l_source.m_nSpecialAttack = 65001;
    l_source.m_bRanged = 1;
    l_source.m_nValue = 11;
    l_source.m_nAttackType = 7;
    // The block entries run from 100 upwards, so entry 4 must come back as 104 and an entry taken
    // from a wrong index would show.
    for (int i = 0; i < CQDCAnimCallbackData::kBlockValues; ++i) {
        l_source.m_anBlock[i] = 100u + static_cast<uint32_t>(i);
    }
    l_source.m_nLastValue = 12;
    l_source.m_fSpeed = 1.25f;
    l_source.m_pNext = new CQDCAnimCallbackData();
    // The 9 labels the second record, so that it can be recognised after Take has moved it.
    l_source.m_pNext->m_nDamage = 9;

    CQDCAnimCallbackData l_copy;
    l_copy.Copy(l_source);
    EXPECT_EQ(l_copy.m_nKind, 1);
    EXPECT_EQ(l_copy.m_nSecondKind, 3);
    EXPECT_EQ(l_copy.m_oidAttacker, 0x80000001u);
    EXPECT_EQ(l_copy.m_nDuration, 3000);
    EXPECT_EQ(l_copy.m_nDamage, -4);
    EXPECT_EQ(l_copy.m_nAttackResult, 7);
    EXPECT_EQ(l_copy.m_oidTarget, 0x80000002u);
    EXPECT_EQ(l_copy.m_nExtraDelay, 250);
    EXPECT_EQ(l_copy.m_nReactionAnimation, 210);
    EXPECT_EQ(l_copy.m_nReplyDuration, 900);
    EXPECT_EQ(l_copy.m_nSpecialAttack, 65001);
    EXPECT_EQ(l_copy.m_bRanged, 1u);
    EXPECT_EQ(l_copy.m_nValue, 11u);
    EXPECT_EQ(l_copy.m_nAttackType, 7);
    EXPECT_EQ(l_copy.m_anBlock[4], 104u);
    EXPECT_EQ(l_copy.m_nLastValue, 12u);
    EXPECT_FLOAT_EQ(l_copy.m_fSpeed, 1.25f);
    // Copy duplicates the pointer and not the record behind it, so for the moment both records
    // name the same follower.
    EXPECT_EQ(l_copy.m_pNext, l_source.m_pNext);
    // The chain has one owner: the copy lets go of it again.
    l_copy.m_pNext = nullptr;

    CQDCAnimCallbackData l_taker;
    // The taker starts with a follower of its own, so Take has to replace one and not just fill an
    // empty pointer. The source must end up with none, which leaves the moved chain with a single
    // owner.
    l_taker.m_pNext = new CQDCAnimCallbackData();
    l_taker.Take(l_source);
    ASSERT_NE(l_taker.m_pNext, nullptr);
    EXPECT_EQ(l_taker.m_pNext->m_nDamage, 9);
    EXPECT_EQ(l_source.m_pNext, nullptr);
    EXPECT_EQ(l_taker.m_nDamage, -4);
}

// ---- Destruction ----

// A model that counts how often it leaves its scene and is deleted.
class CountingModel : public RecordingModel {
public:
    // The counters belong to the test and have to outlive the model, since its destructor still
    // writes to one of them.
    CountingModel(int* a_pLeftScene, int* a_pDeleted) : m_pLeftScene(a_pLeftScene), m_pDeleted(a_pDeleted) {}
    ~CountingModel() override { ++*m_pDeleted; }
    void SetScene(Scene* a_pScene) override
    {
        // Only a null scene counts as leaving; being put into a scene does not. Both kinds of call
        // are passed on, so the model otherwise behaves like its base.
        if (a_pScene == nullptr) {
            ++*m_pLeftScene;
        }
        RecordingModel::SetScene(a_pScene);
    }
    int* m_pLeftScene;
    int* m_pDeleted;
};

TEST_F(CreatureTest, DestructionTakesTheModelDownOnceAndCopesWithNone)
{
    {
        // Never loaded a model: nothing to take down, and no callback record, path or sound
        // twice.
        auto* l_pCreature = new CQDCCreature(kCreature);
        ASSERT_EQ(l_pCreature->Register(In().m_pGameObjects), CQDGameObjectArray::RESULT_OK);
        ASSERT_EQ(AIList().AddObject(l_pCreature), 1);
        const Vector l_vPoint = {1.0f, 1.0f, 0.0f};
        l_pCreature->SetPath(1, &l_vPoint);
        l_pCreature->m_pHitCallbackData->m_pNext = new CQDCAnimCallbackData();
        // With no model there is nothing to release and the call has to come back unharmed; the
        // delete that follows then goes through the same teardown with a path and a chained record
        // still attached.
        l_pCreature->DestroyModel();
        delete l_pCreature;
        EXPECT_EQ(CQDCCreature::GetClientCreatureById(kCreature), nullptr);
        EXPECT_EQ(AIList().GetCount(), 0);
    }
    int l_nLeftScene = 0;
    int l_nDeleted = 0;
    auto* l_pCreature = new CQDCCreature(kCreature);
    l_pCreature->m_pModel = std::make_unique<CountingModel>(&l_nLeftScene, &l_nDeleted);
    l_pCreature->DestroyModel();
    EXPECT_EQ(l_nDeleted, 1);
    EXPECT_EQ(l_nLeftScene, 1);
    EXPECT_EQ(l_pCreature->GetAnimBase(), nullptr);
    // The model is already gone, so the destructor finds none and both counters stay at 1.
    delete l_pCreature;
    EXPECT_EQ(l_nDeleted, 1) << "a model destroyed before is not deleted again";

    l_pCreature = new CQDCCreature(kCreature);
    l_pCreature->m_pModel = std::make_unique<CountingModel>(&l_nLeftScene, &l_nDeleted);
    // Without DestroyModel beforehand, the destructor has to do both steps itself. The counters
    // carry over from the creature before, so 2 means one more scene left and one more model
    // deleted.
    delete l_pCreature;
    EXPECT_EQ(l_nDeleted, 2);
    EXPECT_EQ(l_nLeftScene, 2) << "the model leaves its scene before it goes";
}

}  // namespace creature_test
}  // namespace qdv::test
