/*
 * Exercises the base server object through PlainObject and CQDSCreature: registration, hit points
 * and death, position and area, portraits, feedback, and saving of variables and actions. Tests
 * that look objects up by id run on ServerTest, which puts an application and an object array
 * behind g_pAppManager; the portrait test sets g_pRules instead. The others need neither global
 * and use unregistered objects. Both fixtures clear their global in TearDown, before the members
 * it points to are destroyed.
 */
#include "serverobject/qdsobject.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverarea/qdsarea.h"
#include "tavbase/twoda.h"
#include "testobjects.h"

namespace qdsobject_test {

using qdv::test::GffRoundTrip;
using qdv::test::PlainObject;

// A server application that is found through the app manager, with an object array and nothing
// started. Objects made in a test body are gone before TearDown.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pAppManager = &m_manager;
        m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        m_manager.SetServerApp(&m_app);
    }
    // Undoes SetUp in reverse. The application object lives on until the fixture is destroyed, so
    // its array pointer is set to null after the delete and can't be used or freed a second time.
    void TearDown() override
    {
        m_manager.SetServerApp(nullptr);
        delete m_app.GetInternal()->m_pGameObjects;
        m_app.GetInternal()->m_pGameObjects = nullptr;
        g_pAppManager = nullptr;
    }
    CQDGameObjectArray& Objects() { return *m_app.GetInternal()->m_pGameObjects; }
    CQDGameObject* Find(uint32_t a_nId)
    {
        // Starts as null, so an id the array doesn't know comes back as nullptr, which the tests
        // compare against.
        CQDGameObject* l_pObject = nullptr;
        Objects().GetGameObject(a_nId, l_pObject);
        return l_pObject;
    }

    CQDAppManager m_manager;
    CServerTavApp m_app;
};

TEST_F(ServerTest, RegistrationTakesFreshOrGivenIdsAndEndsWithTheObject)
{
    {
        // An invalid id with registration on asks for a fresh one. The last argument picks the end
        // of the range: 0 gives the lowest id, 0, and 1 the highest, 0x7fffffff.
        PlainObject l_up(QD_OBJECT_TYPE_PLACEABLE, QD_OBJECT_INVALID, 1, 0);
        PlainObject l_down(QD_OBJECT_TYPE_DOOR, QD_OBJECT_INVALID, 1, 1);
        PlainObject l_given(QD_OBJECT_TYPE_ITEM, 0x123, 1);
        // Shares the id of l_given but is not registered, so looking up 0x123 must still find
        // l_given. Locals are destroyed in reverse order, so this one goes first.
        PlainObject l_unregistered(QD_OBJECT_TYPE_ITEM, 0x123, 0);
        EXPECT_EQ(l_up.m_idSelf, 0u);
        EXPECT_EQ(l_down.m_idSelf, 0x7fffffffu);
        EXPECT_EQ(Find(0), &l_up);
        EXPECT_EQ(Find(0x7fffffff), &l_down);
        EXPECT_EQ(Find(0x123), &l_given);
        EXPECT_EQ(l_up.AsServerObject(), &l_up);
    }
    // The unregistered twin of 0x123 went first and left the registered entry alone until its
    // owner went too.
    EXPECT_EQ(Find(0), nullptr);
    EXPECT_EQ(Find(0x7fffffff), nullptr);
    EXPECT_EQ(Find(0x123), nullptr);

    PlainObject l_given(QD_OBJECT_TYPE_ITEM, 0x200, 1);
    {
        // The twin dies while the registered object lives on. A destructor that removed the entry
        // by id alone would take l_given out of the array here.
        PlainObject l_twin(QD_OBJECT_TYPE_ITEM, 0x200, 0);
    }
    EXPECT_EQ(Find(0x200), &l_given);
}

TEST(QDSObject, NewObjectDefaults)
{
    PlainObject l_object;
    EXPECT_EQ(l_object.m_idSelf, QD_OBJECT_INVALID);
    EXPECT_EQ(l_object.GetCurrentHitPoints(0), 1);
    EXPECT_EQ(l_object.GetMaxHitPoints(1), 1);
    EXPECT_FALSE(l_object.IsDead());
    EXPECT_EQ(l_object.GetPortraitId(), 0xffff);
    EXPECT_EQ(l_object.m_vOrientation[0], 1.0f);
    EXPECT_EQ(l_object.m_nAILevel, -1);
    EXPECT_EQ(l_object.m_nSpellClass, 0xff);
    // Bit 12 alone has its own entry, which starts at -1. A mask with two bits set, such as 3, or
    // a bit beyond 12 has no entry and answers 0.
    EXPECT_EQ(l_object.GetDamageByType(1u << 12), -1);
    EXPECT_EQ(l_object.GetDamageByType(3), 0);
    EXPECT_EQ(l_object.GetDamageByType(1u << 13), 0);
    // Compares addresses: both calls return a reference to the same m_sName, not a copy.
    EXPECT_EQ(&l_object.GetFirstName(), &l_object.m_sName);
    EXPECT_EQ(&l_object.GetLastName(), &l_object.m_sName);
    EXPECT_EQ(l_object.GetLockOrientationToObject(), QD_OBJECT_INVALID);
}

struct HealthCase {
    const char* name;
    int kind;  // 0 placeable, 1 creature nobody controls, 2 player's creature, 3 possessed familiar
    // Counted together with the temporary points: -12 and 3 make -9, which leaves a player dying,
    // not dead.
    int32_t current;
    int32_t temporary;
    bool dead;
    bool dying;
};

void PrintTo(const HealthCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class DeadAndDying : public ::testing::TestWithParam<HealthCase> {};

TEST_P(DeadAndDying, FollowTheKindAndCountTemporaryPoints)
{
    const HealthCase& l_case = GetParam();
    std::unique_ptr<CQDSObject> l_pObject;
    if (l_case.kind == 0) {
        l_pObject = std::make_unique<PlainObject>();
    } else {
        // Invalid id and no registration, so the creature can be made without a server
        // application; this suite doesn't set one up.
        auto l_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 0);
        l_pCreature->m_bPlayerCharacter = l_case.kind == 2;
        // A familiar under a player's control follows the player's rule although
        // m_bPlayerCharacter stays 0: at -3 it is dying, where an uncontrolled creature would be
        // dead.
        if (l_case.kind == 3) {
            l_pCreature->m_nAssociateType = CQDSCreature::ASSOCIATE_FAMILIAR;
            l_pCreature->m_bPossessedByPlayer = 1;
        }
        l_pObject = std::move(l_pCreature);
    }
    l_pObject->m_nCurrentHitPoints = l_case.current;
    l_pObject->m_nTemporaryHitPoints = l_case.temporary;
    EXPECT_EQ(l_pObject->IsDead(), l_case.dead);
    EXPECT_EQ(l_pObject->IsDying(), l_case.dying);
}

// The rows sit on both sides of each limit. Placeables and uncontrolled creatures are dead at 0 or
// less and are never dying. A player's creature is dying from 0 down to -9 and dead at -10.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeadAndDying,
    ::testing::Values(HealthCase{"PlaceableAtZero", 0, 0, 0, true, false},
                      HealthCase{"PlaceableAtOne", 0, 1, 0, false, false},
                      HealthCase{"PlaceableCoveredByTemporary", 0, -1, 3, false, false},
                      HealthCase{"CreatureAtMinusFive", 1, -5, 0, true, false},
                      HealthCase{"PlayerAtMinusFive", 2, -5, 0, false, true},
                      HealthCase{"PlayerAtZero", 2, 0, 0, false, true},
                      HealthCase{"PlayerAtOne", 2, 1, 0, false, false},
                      HealthCase{"PlayerAtMinusNine", 2, -9, 0, false, true},
                      HealthCase{"PlayerAtMinusTen", 2, -10, 0, true, false},
                      HealthCase{"PlayerAtMinusTwelvePlusThree", 2, -12, 3, false, true},
                      HealthCase{"FamiliarAtMinusTen", 3, -10, 0, true, false},
                      HealthCase{"FamiliarAtMinusThree", 3, -3, 0, false, true}),
    [](const ::testing::TestParamInfo<HealthCase>& a_info) { return std::string(a_info.param.name); });

TEST(QDSObject, DoDamageStartsFromPointsWithoutTemporaryOnes)
{
    PlainObject l_object;
    l_object.m_nBaseMaxHitPoints = 10;
    l_object.m_nCurrentHitPoints = 5;
    l_object.m_nTemporaryHitPoints = 3;
    l_object.m_bPlot = 1;  // the base takes no notice of the plot flag
    // Returns the points held before the hit, 5, and leaves 5 - 6 = -1. The 3 temporary points are
    // not used up; they only count when health is asked for.
    EXPECT_EQ(l_object.DoDamage(6), 5);
    EXPECT_EQ(l_object.m_nCurrentHitPoints, -1);
    // The argument 1 leaves temporary points out; 0 adds them, -1 + 3 = 2, which is why the object
    // is still alive.
    EXPECT_EQ(l_object.GetCurrentHitPoints(1), -1);
    EXPECT_EQ(l_object.GetCurrentHitPoints(0), 2);
    EXPECT_FALSE(l_object.IsDead());
    // Goes from -1 to -3. With the 3 temporary points the sum is 0, and a placeable is dead at 0.
    EXPECT_EQ(l_object.DoDamage(2), -1);
    EXPECT_TRUE(l_object.IsDead());
}

// With a maximum of 20 the status changes below 19, 15, 10, 5 and 1, and each of these numbers
// still belongs to the better band. Temporary points count: 18 + 1 is 19 and gives 0, while 18
// alone gives 1.
TEST(QDSObject, HealthStatusBands)
{
    const struct {
        int32_t current;
        int32_t temporary;
        int32_t status;
    } l_cases[] = {{20, 0, 0}, {19, 0, 0}, {18, 1, 0}, {18, 0, 1}, {15, 0, 1}, {14, 0, 2}, {10, 0, 2},
                   {9, 0, 3},  {5, 0, 3},  {4, 0, 4},  {1, 0, 4},  {0, 0, 5},  {-3, 0, 5}, {-2, 3, 4}};
    PlainObject l_object;
    l_object.m_nBaseMaxHitPoints = 20;
    for (const auto& l_case : l_cases) {
        l_object.m_nCurrentHitPoints = l_case.current;
        l_object.m_nTemporaryHitPoints = l_case.temporary;
        EXPECT_EQ(l_object.GetHealthStatus(), l_case.status) << l_case.current << " + " << l_case.temporary;
    }
}

TEST(QDSObject, CheckAnimationSetsApartNineAnimations)
{
    for (uint16_t l_nAnimation = 0; l_nAnimation < 200; ++l_nAnimation) {
        // The nine numbers are spelled out here instead of being taken from the class, so adding
        // or dropping one there makes this test fail. The loop goes on to 199 to check the gaps
        // between them and the numbers above.
        const bool l_bSpecial = l_nAnimation == 2 || l_nAnimation == 3 || l_nAnimation == 4 || l_nAnimation == 78 ||
                                l_nAnimation == 79 || (l_nAnimation >= 84 && l_nAnimation <= 87);
        EXPECT_EQ(CQDSObject::CheckAnimation(l_nAnimation), l_bSpecial ? 0 : 1) << l_nAnimation;
    }
}

// Notes which objects the area is told about. The override doesn't call the base, so nothing else
// in the area changes.
class RecordingArea : public CQDSArea {
public:
    using CQDSArea::CQDSArea;
    void UpdateObjectPosition(CQDSObject* a_pObject) override { m_moved.push_back(a_pObject); }
    std::vector<CQDSObject*> m_moved;
};

TEST_F(ServerTest, SetPositionTellsTheAreaOnlyOfRealMoves)
{
    RecordingArea l_area(0x40);
    // The object stores its area as an id, and GetArea has to turn that back into a pointer, so
    // the area must be in the object array.
    ASSERT_EQ(Objects().AddObjectAtPos(0x40, &l_area), CQDGameObjectArray::RESULT_OK);
    PlainObject l_object;
    l_object.SetPosition(1.0f, 2.0f, 3.0f, 0);  // no area yet: only stored
    EXPECT_TRUE(l_area.m_moved.empty());
    l_object.SetArea(&l_area);
    EXPECT_EQ(l_object.GetArea(), &l_area);
    // Same coordinates as the ones stored before the area was set, so this is no move and the area
    // hears nothing.
    l_object.SetPosition(1.0f, 2.0f, 3.0f, 0);
    EXPECT_TRUE(l_area.m_moved.empty());
    // The height does change here, but a last argument of 1 keeps the area from being told.
    l_object.SetPosition(1.0f, 2.0f, 4.0f, 1);
    EXPECT_TRUE(l_area.m_moved.empty());
    // The one call that both moves the object and lets the area know, so the list ends with
    // exactly one entry.
    l_object.SetPosition(5.0f, 2.0f, 4.0f, 0);
    EXPECT_EQ(l_area.m_moved, std::vector<CQDSObject*>{&l_object});

    CQDSLocation l_location;
    // Stored as given and not scaled to unit length: the location reads back 2.0.
    l_object.SetOrientation(0.0f, 2.0f, 0.0f);
    l_object.GetLocation(l_location);
    EXPECT_EQ(l_location.m_oidArea, 0x40u);
    EXPECT_EQ(l_location.m_vPosition[0], 5.0f);
    EXPECT_EQ(l_location.m_vOrientation[1], 2.0f);

    l_object.SetArea(nullptr);
    EXPECT_EQ(l_object.m_oidArea, QD_OBJECT_INVALID);
    EXPECT_EQ(l_object.GetArea(), nullptr);
    // The area is a local, so its entry must leave the array before the area goes out of scope and
    // before TearDown deletes the array.
    Objects().DeleteId(0x40);
}

class RulesPortraits : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pRules = std::make_unique<CQDRules>();
        auto l_pTable = std::make_unique<C2DA>();
        // Row 0 names a portrait, row 1 has ****, the 2DA mark for an empty cell, and any higher
        // row doesn't exist.
        const std::string l_sText = "\n   Label BaseResRef\n0  Elf   elf_m\n1  Gone  ****\n";
        ASSERT_EQ(l_pTable->Load2DArrayFromText(l_sText.data(), static_cast<uint32_t>(l_sText.size())), 1);
        m_pRules->GetTwoDimArrays()->m_pPortraits = std::move(l_pTable);
        g_pRules = m_pRules.get();
    }
    // The rules object is freed after this, with the fixture, so the global must let go of it
    // first.
    void TearDown() override { g_pRules = nullptr; }
    std::unique_ptr<CQDRules> m_pRules;
};

TEST_F(RulesPortraits, SetPortraitIdNamesTheRowOrClearsTheName)
{
    PlainObject l_object;
    l_object.SetPortraitId(0);
    EXPECT_EQ(l_object.GetPortraitId(), 0);
    // The name is "po_" followed by the row's BaseResRef. An empty cell and a missing row both
    // leave the bare prefix, but the id is stored in each case.
    EXPECT_EQ(l_object.GetPortrait().GetResRefStr(), "po_elf_m");
    l_object.SetPortraitId(1);
    EXPECT_EQ(l_object.GetPortrait().GetResRefStr(), "po_");
    l_object.SetPortraitId(7);
    EXPECT_EQ(l_object.GetPortrait().GetResRefStr(), "po_");
    EXPECT_EQ(l_object.GetPortraitId(), 7);
    for (uint16_t l_nNone : {uint16_t{0xfffe}, uint16_t{0xffff}}) {
        // Puts a full name in place first, so the check that it is empty shows that the next call
        // cleared it.
        l_object.SetPortraitId(0);
        l_object.SetPortraitId(l_nNone);
        EXPECT_TRUE(l_object.GetPortrait().IsEmpty());
        EXPECT_EQ(l_object.GetPortraitId(), l_nNone);
    }
}

// Catches the feedback message instead of sending it. It keeps the values and not the pointer, so
// the checks don't depend on how long the message lives.
class FeedbackObject : public PlainObject {
public:
    void BroadcastFeedback(CQDFeedbackMessage* a_pFeedback) override
    {
        m_lstObjects.push_back(a_pFeedback->m_lstObjects[0]);
        // Slot 9 holds the feedback number and slot 0 the value. They are stored in that order,
        // which gives {93, -7}.
        m_lstIntegers.push_back(a_pFeedback->m_lstIntegers[9]);
        m_lstIntegers.push_back(a_pFeedback->m_lstIntegers[0]);
    }
    std::vector<uint32_t> m_lstObjects;
    std::vector<int32_t> m_lstIntegers;
};

TEST(QDSObject, BroadcastFeedbackValueSendsFeedback93)
{
    FeedbackObject l_object;
    // Set by hand because the object is not registered; the message must carry this id as its
    // first object.
    l_object.m_idSelf = 0x55;
    l_object.BroadcastFeedbackValue(-7);
    EXPECT_EQ(l_object.m_lstObjects, std::vector<uint32_t>{0x55});
    EXPECT_EQ(l_object.m_lstIntegers, (std::vector<int32_t>{93, -7}));
    l_object.SetAnimation(12);
    EXPECT_EQ(l_object.m_nAnimation, 12);
}

TEST(QDSObject, ObjectStateRoundTripsVariablesAndActions)
{
    PlainObject l_saved;
    // One variable of each of the five kinds, so every kind passes through the file; the count of
    // 5 at the end rests on this.
    l_saved.m_cLocalVariables.SetInt("count", 3);
    l_saved.m_cLocalVariables.SetFloat("speed", 1.25f);
    l_saved.m_cLocalVariables.SetString("greeting", "hi");
    l_saved.m_cLocalVariables.SetObject("target", 0x99);
    CQDSLocation l_spot;
    l_spot.m_oidArea = 0x40;
    l_spot.m_vPosition[2] = 8.0f;
    l_saved.m_cLocalVariables.SetLocation("spot", l_spot);
    l_saved.AddAction(24, 3);
    GffRoundTrip l_file;
    ASSERT_EQ(l_saved.SaveObjectState(l_file.Writer(), l_file.WriteRoot()), 1);
    CResGFF* l_pRead = l_file.Read();

    PlainObject l_loaded;
    ASSERT_EQ(l_loaded.LoadObjectState(l_pRead, l_file.ReadRoot()), 1);
    EXPECT_EQ(l_loaded.m_cLocalVariables.GetInt("count"), 3);
    EXPECT_EQ(l_loaded.m_cLocalVariables.GetFloat("speed"), 1.25f);
    EXPECT_EQ(l_loaded.m_cLocalVariables.GetString("greeting"), "hi");
    EXPECT_EQ(l_loaded.m_cLocalVariables.GetObject("target"), 0x99u);
    EXPECT_EQ(l_loaded.m_cLocalVariables.GetLocation("spot").m_oidArea, 0x40u);
    EXPECT_EQ(l_loaded.m_cLocalVariables.GetLocation("spot").m_vPosition[2], 8.0f);
    ASSERT_EQ(l_loaded.GetActionQueue().Count(), 1);

    PlainObject l_copy;
    // Already holds "count" with another value. Copying must replace it, giving 3, and not add a
    // second one, which would make the total 6.
    l_copy.m_cLocalVariables.SetInt("count", 1);
    l_copy.CopyLocalVariables(l_loaded.m_cLocalVariables);
    EXPECT_EQ(l_copy.m_cLocalVariables.GetInt("count"), 3);
    EXPECT_EQ(l_copy.m_cLocalVariables.GetString("greeting"), "hi");
    EXPECT_EQ(l_copy.m_cLocalVariables.Count(), 5);
}

TEST_F(ServerTest, PlayerInCutsceneIsSavedWithAnEmptyQueue)
{
    CQDSCreature l_creature(0x77, 1);
    l_creature.AddAction(1, 1);
    auto* l_pPlayer = new CQDSPlayer(3);
    // Links the player to the creature by id. The cutscene flag sits on the player, so saving the
    // creature has to find its player first.
    l_pPlayer->m_nGameObjectId = 0x77;
    l_pPlayer->m_bCutsceneMode = 1;
    m_app.GetInternal()->AddPlayerToList(l_pPlayer);

    GffRoundTrip l_file;
    ASSERT_EQ(l_creature.SaveObjectState(l_file.Writer(), l_file.WriteRoot()), 1);
    CResGFF* l_pRead = l_file.Read();
    CResGFFListRef l_list;
    // The list itself is still written, with no elements, so a reader finds "ActionList" in either
    // mode.
    ASSERT_EQ(l_pRead->GetList(&l_list, l_file.ReadRoot(), "ActionList"), 1);
    EXPECT_EQ(l_pRead->GetListCount(&l_list), 0u);
    CQDSCreature l_restored(QD_OBJECT_INVALID, 0);
    ASSERT_EQ(l_restored.LoadObjectState(l_pRead, l_file.ReadRoot()), 1);
    EXPECT_EQ(l_restored.GetActionQueue().Count(), 0);

    // Saving during the cutscene left the creature's own queue alone: with the flag off, the same
    // action is written and the list has one element.
    l_pPlayer->m_bCutsceneMode = 0;
    GffRoundTrip l_normal;
    ASSERT_EQ(l_creature.SaveActionList(l_normal.Writer(), l_normal.WriteRoot()), 1);
    l_pRead = l_normal.Read();
    ASSERT_EQ(l_pRead->GetList(&l_list, l_normal.ReadRoot(), "ActionList"), 1);
    EXPECT_EQ(l_pRead->GetListCount(&l_list), 1u);
}

// Runs each action against a target and checks whether it survives. The player's creature 0x10
// clears its own queue, so 0x13 is another player, 0x14 its own summon and 0x15 the summon of the
// other player.
TEST_F(ServerTest, ClearingAgainstPlayersKeepsNeutralTargetsAndOwnSide)
{
    CQDSCreature l_self(0x10, 1);
    l_self.m_bPlayerCharacter = 1;
    PlainObject l_chest(QD_OBJECT_TYPE_PLACEABLE, 0x11, 1);
    CQDSCreature l_monster(0x12, 1);
    CQDSCreature l_player(0x13, 1);
    l_player.m_bPlayerCharacter = 1;
    CQDSCreature l_ownSummon(0x14, 1);
    l_ownSummon.m_oidMaster = 0x10;
    CQDSCreature l_otherSummon(0x15, 1);
    l_otherSummon.m_oidMaster = 0x13;

    // Actions 1 and 56 stay even against a player. 12, 15 and 46 depend on the target: chest,
    // monster, itself and its own summon stay, while the other player, that player's summon and an
    // id that finds no object go. 24 goes even against the monster that 12 and 15 may keep.
    const struct {
        uint32_t action;
        uint32_t target;
        bool stays;
    } l_cases[] = {
        {1, 0x13, true},          {56, 0x13, true},          {12, 0x11, true},          {12, 0x12, true},
        {12, 0x13, false},        {12, 0x15, false},         {15, 0x12, true},          {15, 0x10, true},
        {46, 0x14, true},         {15, 0x13, false},         {46, 0x15, false},         {15, 0x7f000000, false},
        {24, 0x12, false},
    };
    for (const auto& l_case : l_cases) {
        l_self.AddAction(l_case.action, 1);
        // Both targets are set to the same id, so a row needs no knowledge of which one its action
        // looks at.
        l_self.m_oidAttackTarget = l_case.target;
        l_self.m_oidSpellTarget = l_case.target;
        l_self.ClearActionsAgainstPlayers();
        EXPECT_EQ(l_self.GetActionQueue().Count(), l_case.stays ? 1 : 0)
            << "action " << l_case.action << " target " << std::hex << l_case.target;
        // Empties the queue, since an action that stayed would be counted again in the next row.
        while (l_self.GetActionQueue().Count() > 0) {
            l_self.RemoveHeadAction();
        }
    }
}

}  // namespace qdsobject_test
