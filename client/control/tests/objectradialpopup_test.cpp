// The door, placeable and trap radial menus: which entries show and which are enabled for the
// object's state, the player's skills and a game master (tables of entries), and the bytes each
// entry sends when chosen from the opened menu.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientcontrol/objectradialpopup.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcplaceable.h"
#include "clientworld/qdctrigger.h"
#include "net/networklayer.h"
#include "radialfixture.h"

namespace qdv::test {
namespace radialpopup_test {

// The ids are also expected data: the send table compares their four little-endian bytes with what
// the client sent.
constexpr uint32_t kDoor = 0x80000030u;
constexpr uint32_t kPlaceable = 0x80000031u;
constexpr uint32_t kTrigger = 0x80000032u;
constexpr uint16_t kSkillDisarmTrap = 2;
constexpr uint16_t kSkillOpenLock = 9;

// Each test starts as a plain player with both skills usable, a closed door, a usable placeable
// and a trigger that is a trap. Tests then change only what they are about. The menus are built
// from the objects' state at the moment of opening, so changes have to be made before that.
class ObjectRadialTest : public RadialPopupTest {
protected:
    void SetUp() override
    {
        RadialPopupTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function. Without this check
        // the code below would go on with a fixture that is only half built.
        if (HasFatalFailure()) {
            return;
        }
        // The client only borrows the address of a member here. TearDown sets it back to null,
        // since the layer dies with the fixture.
        In().m_pNetworkLayer = &m_layer;
        // The fixture keeps ownership of the three objects: they are registered under their ids,
        // with 0 meaning success, and TearDown deletes them.
        m_pDoor = new CQDCDoor(kDoor);
        ASSERT_EQ(App().AddClientObject(m_pDoor), 0);
        m_pDoor->m_nAnimation = CQDCDoor::kAnimationClosed;
        m_pPlaceable = new CQDCPlaceable(kPlaceable);
        ASSERT_EQ(App().AddClientObject(m_pPlaceable), 0);
        // The last flag is the one the placeable table drives as usable, so without this line the
        // use and lock entries would start out disabled.
        m_pPlaceable->m_abFlags[CQDCPlaceable::kFlags - 1] = 1;
        m_pPlaceable->m_vPosition = Vector{3.0f, 4.0f, 5.0f};
        m_pTrigger = new CQDCTrigger(kTrigger);
        ASSERT_EQ(App().AddClientObject(m_pTrigger), 0);
        m_pTrigger->m_bTrap = 1;
        m_pTrigger->m_nTrapValue2 = 1;
        Stats().SetSkillUsable(kSkillDisarmTrap, true);
        Stats().SetSkillUsable(kSkillOpenLock, true);
    }
    void TearDown() override
    {
        // Open menus go first, while the objects they were opened for still exist. The layer
        // pointer is cleared before the base class takes down its own part.
        Gui().CancelTopPanels();
        delete m_pDoor;
        delete m_pPlaceable;
        delete m_pTrigger;
        In().m_pNetworkLayer = nullptr;
        RadialPopupTest::TearDown();
    }
    // Two things make a full game master: the client flag, which brings up the extra entries, and
    // the login state in the network layer, which lets them send. The last test of the file sets
    // only the first.
    void BeGameMaster()
    {
        App().SetDungeonMasterClient(1);
        m_layer.GetInternal()->m_nGameMasterState = 1;
    }
    // The menu the object's right click opens, read and then closed.
    Snapshot Opened(const std::function<void()>& a_open)
    {
        a_open();
        auto* l_pMenu = dynamic_cast<CPanelRadialMenu*>(Gui().GetTopPanel());
        // The entries are copied out before the panels are cancelled, because the menu may not be
        // used after that. If no radial menu came up the snapshot is empty, so a comparison fails
        // instead of reading through a null pointer.
        Snapshot l_entries = l_pMenu != nullptr ? SnapshotOf(*l_pMenu) : Snapshot{};
        Gui().CancelTopPanels();
        return l_entries;
    }
    Snapshot DoorMenu()
    {
        return Opened([this] { m_pDoor->OpenContextMenu(); });
    }
    Snapshot PlaceableMenu()
    {
        return Opened([this] { m_pPlaceable->OpenContextMenu(); });
    }
    // Unlike the two above, this builds the popup directly from an object id and opens nothing in
    // the interface. It therefore works for a door's trap as well as for the trigger's.
    Snapshot TrapMenu(uint32_t a_oidObject)
    {
        CQDTrapRadialPopup l_popup(a_oidObject);
        // The popup lives on the stack, so it must not delete itself.
        l_popup.SetAutoDelete(0);
        return SnapshotOf(l_popup);
    }
    // Opens the object's menu, chooses the entry; the menu must be gone after.
    void Choose(CQDCObject* a_pObject, int32_t a_nPosition)
    {
        a_pObject->OpenContextMenu();
        auto* l_pMenu = dynamic_cast<CPanelRadialMenu*>(Gui().GetTopPanel());
        // A failed assertion leaves only this helper and the calling test runs on, so callers
        // still check what was sent.
        ASSERT_NE(l_pMenu, nullptr);
        // Choosing an entry destroys the menu, so l_pMenu may not be touched after the key press.
        // This pointer follows the menu's life and turns null with it, which makes the check
        // possible.
        SafePointer<CGuiObjectLife> l_alive(&l_pMenu->m_life);
        l_pMenu->OnKeyDown(KeyOf(a_nPosition), 1);
        EXPECT_EQ(l_alive.Get(), nullptr);
    }

    CNetworkLayer m_layer;
    CQDCDoor* m_pDoor = nullptr;
    CQDCPlaceable* m_pPlaceable = nullptr;
    CQDCTrigger* m_pTrigger = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Doors

struct DoorCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* m_pName;
    uint8_t m_nOpenState;
    // Set apart from the open state, so each row has to keep the two in step: the rows pair state
    // 0 with 22, 1 with 50 and 3 with 72.
    uint16_t m_nAnimation;
    bool m_bLocked;
    bool m_bLockable;
    // Means a detected trap: the test writes it to the trap's m_bDetected.
    bool m_bTrapped;
    bool m_bGameMaster;
    // The whole menu in order of position. A position that is left out must be absent from the
    // menu, which is different from being there but disabled.
    Snapshot m_expected;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const DoorCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class DoorMenuTable : public ObjectRadialTest, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(DoorMenuTable, EntriesFollowTheDoorsState)
{
    const DoorCase& r_case = GetParam();
    // The open state goes through its setter and the animation is written afterwards, so the row's
    // animation is the one the menu sees.
    m_pDoor->SetOpenState(r_case.m_nOpenState);
    m_pDoor->m_nAnimation = r_case.m_nAnimation;
    m_pDoor->m_bLocked = r_case.m_bLocked ? 1 : 0;
    m_pDoor->m_bLockable = r_case.m_bLockable ? 1 : 0;
    m_pDoor->m_trap.m_bDetected = r_case.m_bTrapped ? 1 : 0;
    if (r_case.m_bGameMaster) {
        BeGameMaster();
    }
    // Compares the full list, so a missing, extra or misplaced entry fails just like a wrong icon,
    // text or enabled state.
    EXPECT_EQ(DoorMenu(), r_case.m_expected);
}

// Entry 6 depends on the lock: a locked door shows the pick-lock entry even if it is not lockable,
// an unlocked lockable one shows the lock entry, and one that is neither has no entry 6. Entry 7
// exists only for a game master and offers the opposite of the present lock state. An open door
// keeps entries 0, 2 and 7 enabled, entry 2 with another text. The trap entry is off there
// although the row has a detected trap. A destroyed door still lists everything but enables only
// examine.
INSTANTIATE_TEST_SUITE_P(
    Doors, DoorMenuTable,
    ::testing::Values(
        DoorCase{"ClosedLockedNotLockableShowsPickLock",
                 0,
                 22,
                 true,
                 false,
                 true,
                 false,
                 {{0, "ir_examine", "#549", true, false},
                  {1, "ir_cast", "#557", true, true},
                  {2, "ir_open", "#744", true, false},
                  {3, "ir_trap", "#556", true, true},
                  {5, "ir_bash", "#946", true, false},
                  {6, "ir_picklock", "#948", true, false}}},
        DoorCase{"ClosedUnlockedLockableShowsLock",
                 0,
                 22,
                 false,
                 true,
                 false,
                 false,
                 {{0, "ir_examine", "#549", true, false},
                  {1, "ir_cast", "#557", true, true},
                  {2, "ir_open", "#744", true, false},
                  {3, "ir_trap", "#556", false, true},
                  {5, "ir_bash", "#946", true, false},
                  {6, "ir_lock", "#947", true, false}}},
        DoorCase{"UnlockedNotLockableHasNoEntrySix",
                 0,
                 22,
                 false,
                 false,
                 false,
                 false,
                 {{0, "ir_examine", "#549", true, false},
                  {1, "ir_cast", "#557", true, true},
                  {2, "ir_open", "#744", true, false},
                  {3, "ir_trap", "#556", false, true},
                  {5, "ir_bash", "#946", true, false}}},
        DoorCase{"OpenDoorKeepsCloseExamineAndTheGameMastersLock",
                 1,
                 50,
                 false,
                 true,
                 true,
                 true,
                 {{0, "ir_examine", "#549", true, false},
                  {1, "ir_cast", "#557", false, true},
                  {2, "ir_open", "#1466", true, false},
                  {3, "ir_trap", "#556", false, true},
                  {5, "ir_bash", "#946", false, false},
                  {6, "ir_lock", "#947", false, false},
                  {7, "dm_lock", "#6843", true, false}}},
        DoorCase{"LockedDoorOffersTheGameMasterTheUnlock",
                 0,
                 22,
                 true,
                 true,
                 false,
                 true,
                 {{0, "ir_examine", "#549", true, false},
                  {1, "ir_cast", "#557", true, true},
                  {2, "ir_open", "#744", true, false},
                  {3, "ir_trap", "#556", false, true},
                  {5, "ir_bash", "#946", true, false},
                  {6, "ir_picklock", "#948", true, false},
                  {7, "dm_olock", "#6844", true, false}}},
        DoorCase{"DestroyedDoorOnlyExamines",
                 3,
                 72,
                 false,
                 true,
                 false,
                 true,
                 {{0, "ir_examine", "#549", true, false},
                  {1, "ir_cast", "#557", false, true},
                  {2, "ir_open", "#744", false, false},
                  {3, "ir_trap", "#556", false, true},
                  {5, "ir_bash", "#946", false, false},
                  {6, "ir_lock", "#947", false, false},
                  {7, "dm_lock", "#6843", false, false}}}),
    [](const ::testing::TestParamInfo<DoorCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ObjectRadialTest, TheDoorsTrapEntryNeedsTheDisarmSkill)
{
    m_pDoor->m_trap.m_bDetected = 1;
    // Each DoorMenu call opens the menu anew, so the second reading sees the changed skill. The
    // trap stays detected throughout, which leaves the skill as the only cause.
    EXPECT_TRUE(At(DoorMenu(), 3).m_bEnabled);
    Stats().SetSkillUsable(kSkillDisarmTrap, false);
    EXPECT_FALSE(At(DoorMenu(), 3).m_bEnabled);
}

// ---------------------------------------------------------------------------------------------
// Placeables

struct PlaceableCase {
    const char* m_pName;
    bool m_bUsable;
    bool m_bLocked;
    bool m_bLockable;
    bool m_bGameMaster;
    // Matters to entry 7. In the game master's row without the skill the pick-lock entry stays
    // enabled while the game master's unlock is shown disabled.
    bool m_bOpenLockSkill;
    // Gives the player's creature a master and associate type 1. The use entry is then left out
    // entirely, not just disabled.
    bool m_bPlayerIsHenchman;
    Snapshot m_expected;
};

void PrintTo(const PlaceableCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class PlaceableMenuTable : public ObjectRadialTest, public ::testing::WithParamInterface<PlaceableCase> {};

TEST_P(PlaceableMenuTable, EntriesFollowThePlaceablesState)
{
    const PlaceableCase& r_case = GetParam();
    // Flag positions the rows rely on: the last one is usable, 4 is locked and 3 is lockable.
    m_pPlaceable->m_abFlags[CQDCPlaceable::kFlags - 1] = r_case.m_bUsable ? 1 : 0;
    m_pPlaceable->m_abFlags[4] = r_case.m_bLocked ? 1 : 0;
    m_pPlaceable->m_abFlags[3] = r_case.m_bLockable ? 1 : 0;
    // SetUp has made this skill usable, so the row's value has to be written either way.
    Stats().SetSkillUsable(kSkillOpenLock, r_case.m_bOpenLockSkill);
    if (r_case.m_bGameMaster) {
        BeGameMaster();
    }
    if (r_case.m_bPlayerIsHenchman) {
        m_pCreature->m_oidMaster = kOther;
        m_pCreature->m_nAssociateType = 1;
    }
    EXPECT_EQ(PlaceableMenu(), r_case.m_expected);
}

// Differs from the door in entry 6: a placeable that is neither locked nor lockable still shows
// the lock entry, but disabled. When it is not usable, entries 2, 6 and 7 are disabled while
// examine, cast and bash stay enabled, even for a game master with the skill.
INSTANTIATE_TEST_SUITE_P(
    Placeables, PlaceableMenuTable,
    ::testing::Values(PlaceableCase{"UsableLockableChest",
                                    true,
                                    false,
                                    true,
                                    false,
                                    true,
                                    false,
                                    {{0, "ir_examine", "#549", true, false},
                                     {1, "ir_cast", "#557", true, true},
                                     {2, "ir_use", "#554", true, false},
                                     {3, "ir_trap", "#556", false, true},
                                     {5, "ir_bash", "#946", true, false},
                                     {6, "ir_lock", "#947", true, false}}},
                      PlaceableCase{"UsableNeitherLockableNorLocked",
                                    true,
                                    false,
                                    false,
                                    false,
                                    true,
                                    false,
                                    {{0, "ir_examine", "#549", true, false},
                                     {1, "ir_cast", "#557", true, true},
                                     {2, "ir_use", "#554", true, false},
                                     {3, "ir_trap", "#556", false, true},
                                     {5, "ir_bash", "#946", true, false},
                                     {6, "ir_lock", "#947", false, false}}},
                      PlaceableCase{"StaticPlaceable",
                                    false,
                                    true,
                                    true,
                                    true,
                                    true,
                                    false,
                                    {{0, "ir_examine", "#549", true, false},
                                     {1, "ir_cast", "#557", true, true},
                                     {2, "ir_use", "#554", false, false},
                                     {3, "ir_trap", "#556", false, true},
                                     {5, "ir_bash", "#946", true, false},
                                     {6, "ir_picklock", "#948", false, false},
                                     {7, "dm_olock", "#6844", false, false}}},
                      PlaceableCase{"GameMasterWithoutOpenLockWaitsForTheToggle",
                                    true,
                                    true,
                                    true,
                                    true,
                                    false,
                                    false,
                                    {{0, "ir_examine", "#549", true, false},
                                     {1, "ir_cast", "#557", true, true},
                                     {2, "ir_use", "#554", true, false},
                                     {3, "ir_trap", "#556", false, true},
                                     {5, "ir_bash", "#946", true, false},
                                     {6, "ir_picklock", "#948", true, false},
                                     {7, "dm_olock", "#6844", false, false}}},
                      PlaceableCase{"AHenchmanPlayerCannotUse",
                                    true,
                                    false,
                                    true,
                                    false,
                                    true,
                                    true,
                                    {{0, "ir_examine", "#549", true, false},
                                     {1, "ir_cast", "#557", true, true},
                                     {3, "ir_trap", "#556", false, true},
                                     {5, "ir_bash", "#946", true, false},
                                     {6, "ir_lock", "#947", true, false}}}),
    [](const ::testing::TestParamInfo<PlaceableCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ObjectRadialTest, ThePlaceablesSpellMenuAimsAtItsPositionWhileItExists)
{
    auto* l_pPopup = new CQDPlaceableRadialPopup();
    l_pPopup->Fill(m_pPlaceable);
    // The caller owns the returned menu, so it is held here and freed before the placeable's id is
    // taken away.
    std::unique_ptr<CPanelRadialMenu> l_pSpells(l_pPopup->NewSpellMenu(0));
    EXPECT_NE(l_pSpells, nullptr);
    l_pSpells.reset();
    // Removes only the id, the object itself lives on and is registered again below. The popup
    // must therefore find its target by id each time: with the id unknown it returns null rather
    // than aiming at the object it was filled from.
    m_objects.DeleteId(kPlaceable);
    EXPECT_EQ(l_pPopup->NewSpellMenu(0), nullptr);
    Gui().CancelTopPanels();
    // Restores the registration SetUp made, so TearDown meets the state it expects.
    ASSERT_EQ(App().AddClientObject(m_pPlaceable), 0);
}

// ---------------------------------------------------------------------------------------------
// Traps

const Snapshot kPlayerTrapEntries = {{0, "ir_examine", "#549", true, false},
                                     {2, "ir_dis_trap", "#1471", true, false},
                                     {4, "ir_flg_trap", "#1472", true, false},
                                     {6, "ir_rec_trap", "#1473", true, false}};

TEST_F(ObjectRadialTest, TrapEntriesFollowTheSkillAndTheTrap)
{
    EXPECT_EQ(TrapMenu(kTrigger), kPlayerTrapEntries);

    // Only the recover entry depends on this flag. The same trap can still be flagged, as the
    // check of entry 4 shows.
    m_pDoor->m_trap.m_bFlag5 = 0;
    EXPECT_FALSE(At(TrapMenu(kDoor), 6).m_bEnabled) << "a trap that cannot be recovered";
    EXPECT_TRUE(At(TrapMenu(kDoor), 4).m_bEnabled);

    Stats().SetSkillUsable(kSkillDisarmTrap, false);
    // Without the skill all four entries are disabled, examine included.
    for (const Entry& r_entry : TrapMenu(kTrigger)) {
        EXPECT_FALSE(r_entry.m_bEnabled) << r_entry.m_nPosition;
    }
}

TEST_F(ObjectRadialTest, TheGameMastersTrapMenuAddsItsCommands)
{
    BeGameMaster();
    // The missing skill and the cleared flag each disable entries for a plain player. The game
    // master must get every entry enabled in spite of both, plus entries 1 and 7, which a player's
    // menu does not have.
    Stats().SetSkillUsable(kSkillDisarmTrap, false);
    m_pDoor->m_trap.m_bFlag5 = 0;
    EXPECT_EQ(TrapMenu(kDoor), (Snapshot{{0, "ir_examine", "#549", true, false},
                                         {1, "ir_dis_trap", "#6907", true, false},
                                         {2, "ir_dis_trap", "#1471", true, false},
                                         {4, "ir_flg_trap", "#1472", true, false},
                                         {6, "ir_rec_trap", "#1473", true, false},
                                         {7, "ir_dis_trap", "#6906", true, false}}));
    // With no trap on the trigger the four entries shared with players go dark even for the game
    // master, while entry 7 stays available.
    m_pTrigger->m_bTrap = 0;
    const Snapshot l_noTrap = TrapMenu(kTrigger);
    for (int32_t l_nPosition : {0, 2, 4, 6}) {
        EXPECT_FALSE(At(l_noTrap, l_nPosition).m_bEnabled) << l_nPosition;
    }
    EXPECT_TRUE(At(l_noTrap, 7).m_bEnabled);
    // Playing a creature that has a master makes the game master a player, whatever the kind.
    m_pCreature->m_oidMaster = kOther;
    // Type 0, unlike the henchman's 1 in the placeable table, shows that having a master is enough
    // by itself.
    m_pCreature->m_nAssociateType = 0;
    // At answers with position -1 for an entry that is not in the menu, so this checks absence.
    EXPECT_EQ(At(TrapMenu(kDoor), 7).m_nPosition, -1);
}

// ---------------------------------------------------------------------------------------------
// What the entries send

const Bytes kZeroPoint = Join({Le32(0), Le32(0), Le32(0)});

// One row is one menu choice and the single message it must produce. The expected bytes are built
// from a major number, a minor number and the payload.
struct SendCase {
    const char* m_pName;
    // 0 the door, 1 the placeable, 2 the trigger's trap menu.
    int32_t m_nObject;
    // Only the door uses it. Rows for the other two objects carry the closed value as a filler.
    uint16_t m_nAnimation;
    bool m_bGameMaster;
    // The entry's place in the menu, which is turned into the key that chooses it.
    int32_t m_nPosition;
    Bytes m_expected;
};

void PrintTo(const SendCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ObjectSendTable : public ObjectRadialTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(ObjectSendTable, TheEntrySendsItsRequest)
{
    const SendCase& r_case = GetParam();
    m_pDoor->m_nAnimation = r_case.m_nAnimation;
    // The open state is derived from the row's animation so the two cannot disagree: the closed
    // animation gives 0, another value such as 50 gives 1.
    m_pDoor->SetOpenState(r_case.m_nAnimation == CQDCDoor::kAnimationClosed ? 0 : 1);
    // Fixes what entry 6 means in the table: the locked door offers pick lock, while the unlocked
    // but lockable placeable below offers lock.
    m_pDoor->m_bLocked = 1;
    m_pPlaceable->m_abFlags[4] = 0;
    m_pPlaceable->m_abFlags[3] = 1;
    // Has to come before the menu is opened, because entry 7 is added or left out at that moment.
    if (r_case.m_bGameMaster) {
        BeGameMaster();
    }
    // The order must match the numbering of m_nObject.
    CQDCObject* l_aObjects[3] = {m_pDoor, m_pPlaceable, m_pTrigger};
    Choose(l_aObjects[r_case.m_nObject], r_case.m_nPosition);
    // Compares with a list of exactly one message, so sending nothing or sending twice fails too.
    EXPECT_EQ(SentBytes(), std::vector<Bytes>{r_case.m_expected});
}

// Opening and closing share message 6/3 and differ only in the two bytes after the id, 21 0
// against 22 0. The player's three trap commands share 6/7: their second byte is 0 for disarm, 100
// for flag and 101 for recover, followed by the trigger's id and twelve zero bytes. The game
// master's commands use major 31 and carry just the id. Minor 44 is sent both for the locked door
// and for the unlocked placeable, so the request does not say which way the lock turns.
INSTANTIATE_TEST_SUITE_P(
    Sends, ObjectSendTable,
    ::testing::Values(
        SendCase{"DoorOpens", 0, 22, false, 2, Message(6, 3, Join({Le32(kDoor), {21, 0}}))},
        SendCase{"DoorCloses", 0, 50, false, 2, Message(6, 3, Join({Le32(kDoor), {22, 0}}))},
        SendCase{"DoorPickLock", 0, 22, false, 6, Message(6, 12, Le32(kDoor))},
        SendCase{"DoorBash", 0, 22, false, 5, Message(6, 2, Le32(kDoor))},
        SendCase{"DoorExamine", 0, 22, false, 0, Message(6, 5, Le32(kDoor))},
        SendCase{"DoorGameMasterLock", 0, 22, true, 7, Message(31, 44, Le32(kDoor))},
        SendCase{"PlaceableLock", 1, 22, false, 6, Message(6, 14, Le32(kPlaceable))},
        SendCase{"PlaceableGameMasterLock", 1, 22, true, 7, Message(31, 44, Le32(kPlaceable))},
        SendCase{"TrapFlag", 2, 22, false, 4, Message(6, 7, Join({{2, 100}, Le32(kTrigger), kZeroPoint}))},
        SendCase{"TrapRecover", 2, 22, false, 6, Message(6, 7, Join({{2, 101}, Le32(kTrigger), kZeroPoint}))},
        SendCase{"TrapDisarm", 2, 22, false, 2, Message(6, 7, Join({{2, 0}, Le32(kTrigger), kZeroPoint}))},
        SendCase{"TrapGameMasterDisarm", 2, 22, true, 7, Message(31, 46, Le32(kTrigger))},
        SendCase{"TrapGameMasterTrigger", 2, 22, true, 1, Message(31, 47, Le32(kTrigger))}),
    [](const ::testing::TestParamInfo<SendCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ObjectRadialTest, APlayerUsesAPlaceableAndAPlainPlayersLockToggleSendsNothing)
{
    Choose(m_pPlaceable, 2);
    // Fatal, because the lines below index the first message.
    ASSERT_EQ(m_pMessage->m_aSent.size(), 1u);
    EXPECT_EQ(m_pMessage->m_aSent[0].m_nMajor, 6);
    EXPECT_EQ(m_pMessage->m_aSent[0].m_nMinor, 11);
    // Forgets the use request, so the final check concerns the door's entry alone.
    m_pMessage->m_aSent.clear();
    // A client that lost its game-master login still shows the entry but may not send it.
    App().SetDungeonMasterClient(1);
    // The client flag alone is enough to bring up entry 7, so the menu opens and closes as usual.
    // The layer's game master state was never set, and the choice is dropped without a message.
    Choose(m_pDoor, 7);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

}  // namespace radialpopup_test
}  // namespace qdv::test
