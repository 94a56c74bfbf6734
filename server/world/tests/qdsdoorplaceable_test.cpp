/*
 * Exercises server doors and placeables end to end: their fields are written to GFF structs and
 * read back, they are set down on a small tile area, and events are put through EventHandler or
 * the server's event queue. Outcomes are read from the objects, from the script runs and messages
 * the fixture records, and from the events left queued. Those recorders, the queue, the dice draws
 * and the clocks are shared through a test, so loops over cases clear or reset what the next case
 * depends on. Handlers called directly act at once, while queued follow-ups take effect only after
 * Deliver. The later tests build on a derived fixture with one locked door and one creature, whose
 * actions run either straight from a hand-made node or through the creature's own queue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamegeometry/qdplaceablewalkmeshcache.h"
#include "gamegeometry/qdstile.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdtwodimarrays.h"
#include "platform/crtrand.h"
#include "platform/os.h"
#include "tavbase/tavtimers.h"
#include "tavbase/twoda.h"
#include "serverarea/qdsarea.h"
#include "serverobject/qdseventrecords.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsworldobjects.h"
#include "testsupport/objectwalkmeshwriter.h"
#include "testsupport/tilegridarea.h"
#include "doorplaceablefixture.h"
#include "worldfixture.h"

namespace qdv::test {
namespace {

// ---- Files ----

using FieldWriter = std::function<void(CResGFF&, CResGFFStructRef&)>;

// One row of the read table. m_write puts fields into an otherwise empty struct before the load,
// and m_check looks at the placeable after it, so whatever a row does not write is supplied by the
// reader's own fallback.
struct ReadCase {
    const char* m_pName;
    FieldWriter m_write;
    std::function<void(CQDSPlaceable&)> m_check;
};

// Each row gets its own GFF struct and its own placeable, so no field of one row can reach the
// next. After the table, a placeable constructed without an id reads an empty struct.
TEST_F(DoorPlaceableTest, PlaceableStructReadsWithItsDefaults)
{
    const ReadCase l_aCases[] = {
        {"plot when only Plot is given",
         [](CResGFF& g, CResGFFStructRef& s) {
             // Static is written as 0 so that the plot flag a static placeable receives, as in the
             // next row, cannot be what makes this one pass.
             g.WriteFieldBYTE(&s, 1, "Plot");
             g.WriteFieldBYTE(&s, 0, "Static");
         },
         [](CQDSPlaceable& p) { EXPECT_EQ(p.m_bPlot, 1); }},
        {"static and plot when not useable and Static is absent",
         [](CResGFF& g, CResGFFStructRef& s) { g.WriteFieldBYTE(&s, 0, "Useable"); },
         [](CQDSPlaceable& p) {
             // With Useable 0 and no Static field the reader derives static from not being
             // useable, and being static brings plot with it. Neither flag is in the file.
             EXPECT_EQ(p.m_bStatic, 1);
             EXPECT_EQ(p.m_bPlot, 1);
         }},
        {"not static when useable and Static is absent",
         [](CResGFF& g, CResGFFStructRef& s) { g.WriteFieldBYTE(&s, 1, "Useable"); },
         [](CQDSPlaceable& p) { EXPECT_EQ(p.m_bStatic, 0); }},
        {"AnimationState 2 is animation 76",
         [](CResGFF& g, CResGFFStructRef& s) { g.WriteFieldBYTE(&s, 2, "AnimationState"); },
         [](CQDSPlaceable& p) { EXPECT_EQ(p.m_nAnimation, 76); }},
        {"an empty trap script takes the traps table's",
         [](CResGFF& g, CResGFFStructRef& s) {
             // The script name "default" counts as none given, so the trap type picks the script:
             // TrapType 1 leads to "qd_t1_fire" from the traps table. The next row shows that any
             // other name in the field is left alone.
             g.WriteFieldBYTE(&s, 1, "TrapType");
             g.WriteFieldCResRef(&s, CResRef("default"), "OnTrapTriggered");
         },
         [](CQDSPlaceable& p) {
             EXPECT_STREQ(p.m_sScripts[CQDSPlaceable::SCRIPT_TRAP_TRIGGERED].CStr(), "qd_t1_fire");
         }},
        {"a named trap script stays",
         [](CResGFF& g, CResGFFStructRef& s) { g.WriteFieldCResRef(&s, CResRef("my_trap"), "OnTrapTriggered"); },
         [](CQDSPlaceable& p) { EXPECT_STREQ(p.m_sScripts[CQDSPlaceable::SCRIPT_TRAP_TRIGGERED].CStr(), "my_trap"); }},
    };
    for (const ReadCase& l_case : l_aCases) {
        // The trace puts the row's name into a failure message, since all rows share the same few
        // lines.
        SCOPED_TRACE(l_case.m_pName);
        CResGFF l_gff;
        CResGFFStructRef l_root;
        // ASSERT ends the test when the file cannot be created, because the writer and the load
        // below both work on this root struct.
        ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("UTP "), CTavString("V3.2")), 1);
        l_case.m_write(l_gff, l_root);
        // The placeable lives for one pass of the loop only, so the same explicit id is free again
        // when the next row asks for it.
        CQDSPlaceable l_placeable(0x100);
        ASSERT_EQ(l_placeable.LoadPlaceable(&l_gff, &l_root, CTavString()), 1);
        l_case.m_check(l_placeable);
    }
    // Neither Static nor Useable is written here, and the object is constructed without an
    // explicit id. It comes out not static.
    CQDSPlaceable l_runTime;
    CResGFF l_gff;
    CResGFFStructRef l_root;
    l_gff.CreateGFFFile(&l_root, CTavString("UTP "), CTavString("V3.2"));
    l_runTime.LoadPlaceable(&l_gff, &l_root, CTavString());
    EXPECT_EQ(l_runTime.m_bStatic, 0);
}

// Turns a placeable into the bytes of its saved file: it is saved into a fresh GFF, written to the
// temporary install under the given name, and read back from disk. Two saves can then be compared
// byte for byte. EXPECT is used throughout because gtest's ASSERT macros return without a value
// and cannot stand in a function that returns a string.
std::string SavedPlaceable(CQDSPlaceable& r_placeable, const TempInstall& a_install, const char* a_pName)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    EXPECT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("UTP "), CTavString("V3.2")), 1);
    EXPECT_EQ(r_placeable.SavePlaceable(&l_gff, &l_root), 1);
    EXPECT_EQ(l_gff.WriteGFFToPath(CTavString(a_install.Path(a_pName).c_str())), 1);
    return a_install.ReadFile(a_pName);
}

// The same path for a door, through SaveDoor and the "GIT " file type. Callers give each save its
// own file name, so a later save does not overwrite an earlier one on disk.
std::string SavedDoor(CQDSDoor& r_door, const TempInstall& a_install, const char* a_pName)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    EXPECT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("GIT "), CTavString("V3.2")), 1);
    EXPECT_EQ(r_door.SaveDoor(&l_gff, &l_root), 1);
    EXPECT_EQ(l_gff.WriteGFFToPath(CTavString(a_install.Path(a_pName).c_str())), 1);
    return a_install.ReadFile(a_pName);
}

// The byte comparison is between the second and third saves, not the first and second. The first
// chest is still alive during the second load, so its items are renumbered there and only the
// fields are compared. From the second save on the ids are stable and the files must match
// exactly.
TEST_F(DoorPlaceableTest, PlaceableRoundTripsFieldForFieldWithItsItems)
{
    CQDSPlaceable l_first(0x200);
    l_first.m_sTag = "Chest_1";
    l_first.m_sTemplateResRef = "chest";
    l_first.m_sLocName.m_nStringRef = 77;
    l_first.m_sDisplayName = "Old chest";
    l_first.m_bUseable = 1;
    l_first.m_bHasInventory = 1;
    l_first.m_bLocked = 1;
    l_first.m_sKeyName = "Chest_Key";
    l_first.m_nOpenLockDC = 25;
    l_first.m_bTrapped = 1;
    l_first.m_nTrapType = 1;
    // Only the number has to survive the trip; the check below compares it as it was written here.
    l_first.m_oidTrapCreator = 0x55;
    l_first.m_nAppearance = 1;
    l_first.m_nBaseMaxHitPoints = 30;
    l_first.m_nCurrentHitPoints = 20;
    l_first.m_sScripts[CQDSPlaceable::SCRIPT_USED] = "on_used";
    l_first.SetPortraitId(9);
    // The loader further down sets this same facing on each chest it creates, so facing cannot
    // make the saved files differ.
    l_first.SetOrientation(0.0f, 1.0f, 0.0f);
    CQDSItem* l_pSword = NewItem(kSword);
    // The sword is given a definite cell, column 2 and row 1, while 255, 255 for the trinket
    // leaves the choice of cell to the repository.
    ASSERT_EQ(l_first.AcquireItem(l_pSword, QD_OBJECT_INVALID, 2, 1, 0), 1);
    ASSERT_EQ(l_first.AcquireItem(NewItem(kTrinket), QD_OBJECT_INVALID, 255, 255, 0), 1);
    const std::string l_sFirst = SavedPlaceable(l_first, m_install, "first.gff");

    // Builds a new placeable from saved bytes. The caller owns the returned object and has to
    // delete it, and when it does so matters for the item ids, as the second and third loads show.
    auto l_fnLoad = [](const std::string& a_sBytes, uint32_t a_oid) {
        CResGFF l_gff;
        EXPECT_EQ(l_gff.LoadFromMemory(a_sBytes.data(), static_cast<uint32_t>(a_sBytes.size())), 1);
        CResGFFStructRef l_root;
        l_gff.GetTopLevelStruct(&l_root);
        auto* l_pPlaceable = new CQDSPlaceable(a_oid);
        l_pPlaceable->SetOrientation(0.0f, 1.0f, 0.0f);
        EXPECT_EQ(l_pPlaceable->LoadPlaceable(&l_gff, &l_root, CTavString()), 1);
        return l_pPlaceable;
    };
    CQDSPlaceable* l_pSecond = l_fnLoad(l_sFirst, 0x201);
    EXPECT_STREQ(l_pSecond->m_sTag.CStr(), "Chest_1");
    EXPECT_STREQ(l_pSecond->m_sTemplateResRef.CStr(), "chest");
    EXPECT_EQ(l_pSecond->m_nOpenLockDC, 25);
    EXPECT_EQ(l_pSecond->m_oidTrapCreator, 0x55u);
    EXPECT_EQ(l_pSecond->m_nPortraitId, 9);
    EXPECT_STREQ(l_pSecond->m_sScripts[CQDSPlaceable::SCRIPT_USED].CStr(), "on_used");
    // The first chest still holds its items: the read ones come back under new ids.
    ASSERT_EQ(l_pSecond->m_pItemRepository->GetItemCount(), 2);
    // The sword's id still belongs to the item in the first chest, so the copy read from the file
    // must have been given another one. The log line checked next records that replacement.
    EXPECT_EQ(l_pSecond->m_pItemRepository->ContainsItemId(l_pSword->m_idSelf), 0);
    EXPECT_NE(LogText().find("is taken; the item gets a new id"), std::string::npos);
    const std::string l_sSecond = SavedPlaceable(*l_pSecond, m_install, "second.gff");
    // Deleting the second chest frees the ids written to second.gff, so the third load can keep
    // them. Were it still alive, the items would be renumbered as before and the bytes would no
    // longer agree.
    delete l_pSecond;
    CQDSPlaceable* l_pThird = l_fnLoad(l_sSecond, 0x202);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two binary files.
    EXPECT_TRUE(SavedPlaceable(*l_pThird, m_install, "third.gff") == l_sSecond);
    delete l_pThird;
}

// The table part loads doors from nearly empty structs to show what the reader fills in. The
// second part saves, loads and saves again, and compares the second and third files byte for byte.
TEST_F(DoorPlaceableTest, DoorReadsItsFallbacksAndRoundTrips)
{
    struct DoorCase {
        const char* m_pName;
        FieldWriter m_write;
        std::function<void(CQDSDoor&)> m_check;
    };
    const DoorCase l_aCases[] = {
        {"PortraitId 0 is portrait 558", [](CResGFF& g, CResGFFStructRef& s) { g.WriteFieldWORD(&s, 0, "PortraitId"); },
         [](CQDSDoor& d) { EXPECT_EQ(d.m_nPortraitId, 558); }},
        {"no portrait at all is 558", [](CResGFF&, CResGFFStructRef&) {},
         [](CQDSDoor& d) { EXPECT_EQ(d.m_nPortraitId, 558); }},
        {"GenericType without GenericType_New",
         [](CResGFF& g, CResGFFStructRef& s) { g.WriteFieldBYTE(&s, 5, "GenericType"); },
         [](CQDSDoor& d) { EXPECT_EQ(d.m_nGenericType, 5u); }},
        {"a missing script keeps the door's",
         [](CResGFF& g, CResGFFStructRef& s) { g.WriteFieldCResRef(&s, CResRef("on_open"), "OnOpen"); },
         [](CQDSDoor& d) {
             // OnOpen is in the struct and replaces the door's script. OnDamaged is not, and the
             // "kept" set before the load must still be there afterwards.
             EXPECT_STREQ(d.m_sScripts[CQDSDoor::SCRIPT_OPEN].CStr(), "on_open");
             EXPECT_STREQ(d.m_sScripts[CQDSDoor::SCRIPT_DAMAGED].CStr(), "kept");
         }},
        {"no visible model: state 3 and plot", [](CResGFF& g, CResGFFStructRef& s) { g.WriteFieldDWORD(&s, 2, "Appearance"); },
         [](CQDSDoor& d) {
             // Appearance 2 has no visible model, and the door reads as state 3 and plot although
             // the struct holds neither field. State 3 is also where a destroyed transition door
             // ends up further down.
             EXPECT_EQ(d.GetOpenState(), 3);
             EXPECT_EQ(d.m_bPlot, 1);
         }},
    };
    for (const DoorCase& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        CResGFF l_gff;
        CResGFFStructRef l_root;
        ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("GIT "), CTavString("V3.2")), 1);
        l_case.m_write(l_gff, l_root);
        CQDSDoor l_door;
        // Set for every row before the load, because the missing-script row needs a value that can
        // only have been there already.
        l_door.m_sScripts[CQDSDoor::SCRIPT_DAMAGED] = "kept";
        ASSERT_EQ(l_door.LoadDoor(&l_gff, &l_root), 1);
        l_case.m_check(l_door);
    }

    CQDSDoor* l_pFirst = NewDoor(1, 5.0f, 5.0f, 0.0f, 1.0f);
    l_pFirst->m_sTag = "Gate";
    l_pFirst->m_bLocked = 1;
    l_pFirst->m_sKeyName = "gate_key";
    // Flags together with a target tag make the door a transition. IsAreaTransition is checked
    // after the load, so both have to come through the file.
    l_pFirst->m_nLinkedToFlags = 2;
    l_pFirst->m_sLinkedTo = "Far_Gate";
    l_pFirst->m_nLoadScreenId = 12;
    l_pFirst->SetPortraitId(558);
    // An open state other than 0, so that a loaded door starting out closed would be noticed.
    l_pFirst->SetOpenState(2);
    const std::string l_sFirst = SavedDoor(*l_pFirst, m_install, "door1.gff");
    // Facing is set before the load and the position comes from AddToArea after it, both equal to
    // the first door's, so placement cannot cause a difference between saves. The caller owns the
    // returned door.
    auto l_fnLoad = [this](const std::string& a_sBytes) {
        CResGFF l_gff;
        EXPECT_EQ(l_gff.LoadFromMemory(a_sBytes.data(), static_cast<uint32_t>(a_sBytes.size())), 1);
        CResGFFStructRef l_root;
        l_gff.GetTopLevelStruct(&l_root);
        auto* l_pDoor = new CQDSDoor;
        l_pDoor->SetOrientation(0.0f, 1.0f, 0.0f);
        EXPECT_EQ(l_pDoor->LoadDoor(&l_gff, &l_root), 1);
        l_pDoor->AddToArea(m_pArea, 5.0f, 5.0f, kLevelStep, 0);
        return l_pDoor;
    };
    CQDSDoor* l_pSecond = l_fnLoad(l_sFirst);
    EXPECT_EQ(l_pSecond->GetOpenState(), 2);
    EXPECT_EQ(l_pSecond->IsAreaTransition(), 1);
    EXPECT_STREQ(l_pSecond->m_sLinkedTo.CStr(), "Far_Gate");
    EXPECT_EQ(l_pSecond->m_nLoadScreenId, 12);
    EXPECT_EQ(l_pSecond->m_bLocked, 1);
    const std::string l_sSecond = SavedDoor(*l_pSecond, m_install, "door2.gff");
    // The second door is deleted before the third is created, while the first one stays in the
    // area until the end.
    delete l_pSecond;
    CQDSDoor* l_pThird = l_fnLoad(l_sSecond);
    EXPECT_TRUE(SavedDoor(*l_pThird, m_install, "door3.gff") == l_sSecond);
    delete l_pThird;
    delete l_pFirst;
}

// ---- Placement ----

TEST_F(DoorPlaceableTest, PlaceableMeshAndUsePointsFollowTheGround)
{
    // The box stands at x 9 facing +y, with use points 1.5 units to either side: 7.5 on its own
    // tile and 10.5 past the edge at x 10. The test follows what becomes of the second one, and
    // how mesh and points react to turning.
    auto* l_pBox = new CQDSPlaceable;
    l_pBox->m_nAppearance = 1;
    l_pBox->SetOrientation(0.0f, 1.0f, 0.0f);
    // One unit before the drop to the lower tile: the use point beyond it hangs over a 10-unit fall.
    l_pBox->AddToArea(m_pArea, 9.0f, 5.0f, kLevelStep, 0);
    // The entry index is zero or more once the placeable has a walkmesh. ASSERT is used because
    // everything below depends on that mesh.
    ASSERT_GE(l_pBox->m_nWalkMeshEntry, 0);
    EXPECT_GT(m_pArea->GetTriangleCount(), 0);
    EXPECT_EQ(m_pArea->GetTileAt(0, 0)->m_bPlaceableMesh, 1);
    const float l_vZero[3] = {0.0f, 0.0f, 0.0f};
    // A use point over the drop is not moved to the ground below; it is stored as all zeros. The
    // range compared is the three floats of point 0.
    EXPECT_TRUE(std::equal(l_pBox->m_vUsePoints[0], l_pBox->m_vUsePoints[0] + 3, l_vZero));
    EXPECT_NEAR(l_pBox->m_vUsePoints[1][0], 7.5f, 1e-4f);
    float l_vNear[3];
    const float l_vFrom[3] = {12.0f, 5.0f, 0.0f};
    // Asked from x 12, on the side of the missing point, the nearest use point is still the one at
    // 7.5. The zeroed point is not offered.
    l_pBox->GetNearestUsePoint(l_vFrom, l_vNear);
    EXPECT_NEAR(l_vNear[0], 7.5f, 1e-4f);

    // A small turn keeps the mesh where it was; a half turn moves it.
    const int32_t l_nTriangles = m_pArea->GetTriangleCount();
    // About 5.7 degrees away from +y, which is too little for the mesh and its points to be placed
    // anew.
    l_pBox->SetOrientation(0.1f, 0.995f, 0.0f);
    EXPECT_NEAR(l_pBox->m_vUsePoints[1][0], 7.5f, 1e-4f);
    l_pBox->SetOrientation(0.0f, -1.0f, 0.0f);
    // The half turn replaces the mesh: the old triangles leave as the new ones arrive, so the
    // count stays the same instead of doubling.
    EXPECT_EQ(m_pArea->GetTriangleCount(), l_nTriangles);
    // After the turn the two points have changed sides. Point 0 now lands at 9 - 1.5 = 7.5, and
    // point 1 falls beyond the edge and is zeroed.
    EXPECT_NEAR(l_pBox->m_vUsePoints[0][0], 7.5f, 1e-4f);
    EXPECT_TRUE(std::equal(l_pBox->m_vUsePoints[1], l_pBox->m_vUsePoints[1] + 3, l_vZero));
    // Leaving the area takes the triangles out again. The count drops to 0, so the area held none
    // but the box's.
    l_pBox->RemoveFromArea();
    EXPECT_EQ(m_pArea->GetTriangleCount(), 0);
    delete l_pBox;
}

// A door is listed on every tile its shape touches, not just on the one holding its centre, and it
// must leave all those lists when removed. Tiles are 10 units wide, so both cases put the door
// within a fraction of a unit of a border.
TEST_F(DoorPlaceableTest, DoorsJoinTheTileListsAndDoorBoxes)
{
    // The expected tiles are column and row pairs.
    struct TileCase {
        float m_fX;
        float m_fY;
        std::vector<std::pair<int32_t, int32_t>> m_tiles;
    };
    // At (20.3, 9.3) the door reaches over x 20 into column 1 but not over y 10, which is 0.7
    // away: two tiles. At (20.2, 29.8) the border at y 30 is only 0.2 away as well, so the door
    // touches four tiles around the corner.
    const TileCase l_aCases[] = {{20.3f, 9.3f, {{1, 0}, {2, 0}}}, {20.2f, 29.8f, {{1, 2}, {2, 2}, {1, 3}, {2, 3}}}};
    for (const TileCase& l_case : l_aCases) {
        CQDSDoor* l_pDoor = NewDoor(1, l_case.m_fX, l_case.m_fY, 0.0f, 1.0f);
        EXPECT_EQ(m_pArea->GetDoorBoxCount(), 1);
        int32_t l_nListed = 0;
        // All 16 tiles are visited, so a door listed where it should not be is caught as well as
        // one that is missing.
        for (int32_t l_nRow = 0; l_nRow < 4; ++l_nRow) {
            for (int32_t l_nColumn = 0; l_nColumn < 4; ++l_nColumn) {
                const auto& r_doors = m_pArea->GetTileAt(l_nColumn, l_nRow)->m_aDoors;
                const bool l_bWanted = std::find(l_case.m_tiles.begin(), l_case.m_tiles.end(),
                                                 std::make_pair(l_nColumn, l_nRow)) != l_case.m_tiles.end();
                // The list length is compared with exactly 1, so listing the door twice on one
                // tile also fails.
                EXPECT_EQ(r_doors.size(), l_bWanted ? 1u : 0u) << l_nColumn << "," << l_nRow;
                l_nListed += static_cast<int32_t>(r_doors.size());
            }
        }
        EXPECT_EQ(l_nListed, static_cast<int32_t>(l_case.m_tiles.size()));
        // Removal alone must clear the lists and the door box. The object is still alive while
        // this is checked, so its destructor cannot have done the work.
        l_pDoor->RemoveFromArea();
        EXPECT_EQ(m_pArea->GetDoorBoxCount(), 0);
        // A single index runs over the 4 by 4 grid: the remainder is the column and the quotient
        // is the row.
        for (int32_t i = 0; i < 16; ++i) {
            EXPECT_TRUE(m_pArea->GetTileAt(i % 4, i / 4)->m_aDoors.empty());
        }
        delete l_pDoor;
    }
}

// One door is linked to the other by tag, in that direction only. The test opens and closes the
// linked door from both sides, clicks each, and finally destroys each, which ends differently for
// a transition and for a plain door.
TEST_F(DoorPlaceableTest, DoorsOpenAwayFromTheOpenerAndTransitionsFollowAndSurviveDestruction)
{
    CQDSDoor* l_pDoor = NewDoor(1, 25.0f, 25.0f, 0.0f, 1.0f);
    CQDSDoor* l_pFar = NewDoor(1, 35.0f, 35.0f, 1.0f, 0.0f);
    l_pFar->m_sTag = "Far_Gate";
    // The tag is set straight on the field above, so the door is also entered in the module's tag
    // table by hand. The name in m_sLinkedTo is then there to be found.
    m_pModule->AddObjectToTagTable(l_pFar->m_sTag, l_pFar->m_idSelf);
    // Only this door has the link. The far one has none, which is why its click and its
    // destruction go another way below.
    l_pDoor->m_nLinkedToFlags = 1;
    l_pDoor->m_sLinkedTo = "Far_Gate";
    CQDSCreature* l_pOpener = NewCreature();
    // The door is at y 25 facing +y. An opener at y 27 stands in front and gives state 1; one at y
    // 23 stands behind and gives state 2.
    const struct {
        float m_fY;
        int32_t m_nState;
    } l_aSides[] = {{27.0f, 1}, {23.0f, 2}};
    for (const auto& l_side : l_aSides) {
        l_pOpener->m_vPosition[0] = 25.0f;
        l_pOpener->m_vPosition[1] = l_side.m_fY;
        // Event 7 opens the door with its caller as the opener, and event 6 below closes it.
        l_pDoor->EventHandler(7, l_pOpener->m_idSelf, nullptr, 3, 1000);
        EXPECT_EQ(l_pDoor->GetOpenState(), l_side.m_nState);
        // The far door takes over the same state number. The side on which the opener stands is
        // not worked out again for it.
        EXPECT_EQ(l_pFar->GetOpenState(), l_side.m_nState);
        // An open door lets the line through its closed shape; a closed one does not.
        EXPECT_EQ(l_pDoor->IntersectsSegment(25.0f, 24.0f, 25.0f, 26.0f, 10.0f, 12.0f, 0), 0);
        // Closing at the end of each pass lets the next side start from state 0, and the linked
        // door has to close along with this one.
        l_pDoor->EventHandler(6, l_pOpener->m_idSelf, nullptr, 3, 1000);
        EXPECT_EQ(l_pFar->GetOpenState(), 0);
        // The segment runs from y 24 to y 26 and so crosses the closed door at y 25.
        EXPECT_EQ(l_pDoor->IntersectsSegment(25.0f, 24.0f, 25.0f, 26.0f, 10.0f, 12.0f, 0), 1);
    }
    // Two sides with one open and one close each give 4 runs. The linked door changed state as
    // often but ran no script of its own, or the count would be higher.
    EXPECT_EQ(m_runner.Count("default"), 4);  // the door's own OnOpen and OnClosed, twice

    // The click on a transition runs the transition script and keeps it.
    auto* l_pClick = new CQDScriptEvent;
    l_pClick->m_nType = 30;
    l_pClick->SetObject(0, l_pOpener->m_idSelf);
    l_pDoor->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, l_pOpener->m_idSelf, l_pClick, 3, 1000);
    // The handler has written the transition script into the door's own click slot, where it stays
    // after the event.
    EXPECT_STREQ(l_pDoor->m_sScripts[CQDSDoor::SCRIPT_CLICK].CStr(), "QD_G0_Transition");
    EXPECT_EQ(m_runner.Count("QD_G0_Transition"), 1);
    // The slot is emptied first so that anything found in it afterwards must have come from the
    // handler. For a door without a link it stays empty.
    l_pFar->m_sScripts[CQDSDoor::SCRIPT_CLICK] = CTavString();
    auto* l_pFarClick = new CQDScriptEvent;
    l_pFarClick->m_nType = 30;
    l_pFar->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, l_pOpener->m_idSelf, l_pFarClick, 3, 1000);
    EXPECT_TRUE(l_pFar->m_sScripts[CQDSDoor::SCRIPT_CLICK].IsEmpty());

    // Destroyed, the transition stands in state 3 without its box; the other door is gone.
    const uint32_t l_oidFar = l_pFar->m_idSelf;
    l_pDoor->EventHandler(QD_AI_EVENT_DESTROY, QD_OBJECT_INVALID, nullptr, 3, 1000);
    EXPECT_EQ(l_pDoor->GetOpenState(), 3);
    // State 3 does not count as open for the segment test: the line is stopped again, as with a
    // closed door.
    EXPECT_EQ(l_pDoor->IntersectsSegment(25.0f, 24.0f, 25.0f, 26.0f, 10.0f, 12.0f, 0), 1);
    // The one box left belongs to the far door.
    EXPECT_EQ(m_pArea->GetDoorBoxCount(), 1);
    // The plain door deletes itself on this event, so l_pFar must not be used afterwards. The
    // check goes through the id saved before the call. The transition survived its own destruction
    // and still has to be deleted by the test.
    l_pFar->EventHandler(QD_AI_EVENT_DESTROY, QD_OBJECT_INVALID, nullptr, 3, 1000);
    EXPECT_EQ(GetServerDoor(l_oidFar), nullptr);
    EXPECT_EQ(m_pArea->GetDoorBoxCount(), 0);
    delete l_pDoor;
}

// ---- Inventories, traps and body bags ----

TEST_F(DoorPlaceableTest, TwoOpenersFireOneOpenAndTheLastCloserOneClose)
{
    // The chest counts its openers. Script event 22 is queued when the count leaves zero and 23
    // when it returns there, so openers and closers in between cause nothing.
    CQDSPlaceable l_chest;
    l_chest.m_bHasInventory = 1;
    CQDSCreature* l_pFirst = NewCreature();
    CQDSCreature* l_pSecond = NewCreature();
    // Whether a container is open is kept with each player's inventory state, so both creatures
    // need a player.
    CQDSPlayer* l_pPlayer = AddPlayer(1, l_pFirst);
    AddPlayer(2, l_pSecond);
    l_chest.OpenInventory(l_pFirst->m_idSelf);
    l_chest.OpenInventory(l_pFirst->m_idSelf);  // already open for that player: nothing
    l_chest.OpenInventory(l_pSecond->m_idSelf);
    // Three calls but a count of 2, because the first player's repeated opening is not counted.
    // Otherwise two closings would not bring the count back to zero.
    EXPECT_EQ(l_chest.m_nOpenCount, 2);
    EXPECT_EQ(QueuedScriptEvents(), (std::vector<uint32_t>{22}));
    l_chest.CloseInventory(l_pFirst->m_idSelf, 1);
    // One opener is left, so the first closing adds no event, although that player's own panel is
    // already cleared.
    EXPECT_EQ(QueuedScriptEvents(), (std::vector<uint32_t>{22}));
    EXPECT_EQ(l_pPlayer->m_pInventoryState->m_pContainerPanel->m_nContainerId, QD_OBJECT_INVALID);
    l_chest.CloseInventory(l_pSecond->m_idSelf, 1);
    EXPECT_EQ(QueuedScriptEvents(), (std::vector<uint32_t>{22, 23}));
    // With the last closer gone the chest shows animation 76, the one that AnimationState 2 stands
    // for in the read test.
    EXPECT_EQ(l_chest.m_nAnimation, 76);
}

// The same trap event, type 26, arrives three times. The ally shares faction 7 with the trap and
// leaves it armed; the first stranger sets it off, which disarms it; the second finds nothing.
// Hence one run and one recorded victim.
TEST_F(DoorPlaceableTest, OneShotTrapSparesAnAllyAndFiresOnce)
{
    CQDSPlaceable l_chest;
    l_chest.m_bTrapped = 1;
    l_chest.m_nTrapFaction = 7;
    l_chest.m_sScripts[CQDSPlaceable::SCRIPT_TRAP_TRIGGERED] = "trap_fire";
    CQDSCreature* l_pAlly = NewCreature();
    CQDSCreature* l_pStranger = NewCreature();
    l_pAlly->m_pStats->m_nFactionId = 7;
    l_pStranger->m_pStats->m_nFactionId = 3;
    for (CQDSCreature* l_pCaller : {l_pAlly, l_pStranger, l_pStranger}) {
        auto* l_pEvent = new CQDScriptEvent;
        l_pEvent->m_nType = 26;
        l_chest.EventHandler(QD_AI_EVENT_SCRIPT_EVENT, l_pCaller->m_idSelf, l_pEvent, 3, 1000);
    }
    // One run covers both claims. Firing for the ally would make it 2, and staying armed after the
    // first stranger would do the same.
    EXPECT_EQ(m_runner.Count("trap_fire"), 1);
    EXPECT_EQ(l_chest.m_oidLastTrapVictim, l_pStranger->m_idSelf);
    EXPECT_EQ(l_chest.m_bTrapped, 0);
}

// The distances lie just inside and just outside the limit of 4. Both attacks run the attack
// script at once, but only the nearer one queues the trap event.
TEST_F(DoorPlaceableTest, AnAttackNotesTheWeaponAndSetsOffATrapWithinFourUnits)
{
    CQDSPlaceable l_chest;
    l_chest.m_bTrapped = 1;
    l_chest.m_sScripts[CQDSPlaceable::SCRIPT_MELEE_ATTACKED] = "chest_hit";
    CQDSCreature* l_pAttacker = NewCreature();
    CQDSItem* l_pSword = NewItem(kSword);
    l_pAttacker->m_pEquippedItems->EquipItem(0x10, l_pSword);
    for (float l_fDistance : {3.9f, 4.1f}) {
        // Measured from the chest's own position along x, with the other coordinates left as they
        // were.
        l_pAttacker->m_vPosition[0] = l_chest.m_vPosition[0] + l_fDistance;
        auto* l_pRecord = new CQDSAttackRecord;
        l_pRecord->m_nWeaponAttackType = 1;
        l_pRecord->m_nAttackResult = 4;
        l_chest.EventHandler(QD_AI_EVENT_ATTACK, l_pAttacker->m_idSelf, l_pRecord, 3, 1000);
    }
    EXPECT_EQ(l_pAttacker->m_oidLastWeaponUsed, l_pSword->m_idSelf);
    EXPECT_EQ(l_pAttacker->m_bInCombat, 1);
    EXPECT_EQ(l_chest.m_nLastAttackResult, 4);
    // The attack script does not depend on distance, so both attacks count here.
    EXPECT_EQ(m_runner.Count("chest_hit"), 2);
    // A single trap event, from the attack at 3.9. Nothing is delivered between the two attacks,
    // so an event from the one at 4.1 would stand beside it in the queue.
    EXPECT_EQ(QueuedScriptEvents(), (std::vector<uint32_t>{26}));
}

// Attacking a door or placeable, or casting a harmful spell at one, is a hostile act: the actor's
// fight begins (with its full combat timeout), its invisibility ends, and a caster is excited as
// the aggressor.
TEST_F(DoorPlaceableTest, HostileActsOnDoorsAndPlaceablesStartTheActorsFightAndEndItsInvisibility)
{
    // The cached table itself is refilled, so code reading durations through it sees these
    // numbers. The rows differ from one another, so the value a caster receives tells which row
    // was used: 2000 is row 2.
    C2DA* l_pExcited = g_pRules->GetTwoDimArrays()->GetCached2DA(CTavString("ExcitedDuration"), 0);
    ASSERT_NE(l_pExcited, nullptr);
    const std::string l_sExcited = "   DURATION\n0  0\n1  1000\n2  2000\n";
    ASSERT_EQ(l_pExcited->Load2DArrayFromText(l_sExcited.c_str(), static_cast<uint32_t>(l_sExcited.size())), 1);
    // Four combinations in all, each with a new target and a new actor, so no fight or effect
    // carries over.
    for (const bool l_bDoor : {true, false}) {
        for (const bool l_bSpell : {false, true}) {
            SCOPED_TRACE(std::string(l_bSpell ? "harmful spell" : "attack") + (l_bDoor ? " on a door" : " on a placeable"));
            // Held by the common base class, so both kinds get the events through the same lines
            // below. The object is destroyed at the end of each pass.
            std::unique_ptr<CQDSObject> l_pObject;
            if (l_bDoor) {
                l_pObject = std::make_unique<CQDSDoor>();
            } else {
                l_pObject = std::make_unique<CQDSPlaceable>();
            }
            CQDSCreature* l_pActor = NewCreature();
            auto* l_pInvisible = new CGameEffect(1);
            l_pInvisible->m_nType = 47;
            l_pInvisible->SetDurationType(1);
            l_pInvisible->SetInteger(0, 1);
            l_pActor->ApplyEffect(l_pInvisible, 0, 0);
            // Counts the effects of type 47 afresh each time it is called, so the same lambda
            // serves before and after the act.
            const auto l_invisible = [&]() {
                int l_nCount = 0;
                for (int32_t i = 0; i < l_pActor->m_lstEffects.num; ++i) {
                    l_nCount += l_pActor->m_lstEffects[i]->m_nType == 47 ? 1 : 0;
                }
                return l_nCount;
            };
            // Without this check the zero expected afterwards would prove nothing, because the
            // effect might never have been applied.
            ASSERT_EQ(l_invisible(), 1);
            if (l_bSpell) {
                auto* l_pEvent = new CQDScriptEvent;
                l_pEvent->m_nType = 2;
                // Object 0 names the caster, integer 0 is the spell, and integer 1 marks it as
                // harmful.
                l_pEvent->SetObject(0, l_pActor->m_idSelf);
                l_pEvent->SetInteger(0, 77);
                l_pEvent->SetInteger(1, 1);
                l_pObject->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, l_pActor->m_idSelf, l_pEvent, 3, 1000);
            } else {
                auto* l_pRecord = new CQDSAttackRecord;
                l_pRecord->m_nWeaponAttackType = 1;
                l_pObject->EventHandler(QD_AI_EVENT_ATTACK, l_pActor->m_idSelf, l_pRecord, 3, 1000);
            }
            EXPECT_EQ(l_pActor->m_bInCombat, 1);
            EXPECT_EQ(l_pActor->m_nCombatTimeout, 8000);
            EXPECT_EQ(l_invisible(), 0);
            // Only the spell excites the actor, with the 2000 of row 2. A plain attack starts the
            // same fight and timeout but leaves the excited duration at 0.
            EXPECT_EQ(l_pActor->m_nExcitedDuration, l_bSpell ? 2000 : 0);
        }
    }
}

// One attack on a door or placeable gives the attacker's player exactly one feedback message. Its
// minor number follows the kind of attack, 6 for type 1 and 5 for type 0, and it names both
// parties.
TEST_F(DoorPlaceableTest, AttacksOnDoorsAndPlaceablesReachTheAttackersPlayerWithTextOnlyInDebug)
{
    CQDSCreature* l_pAttacker = NewCreature();
    l_pAttacker->AddToArea(m_pArea, 20.0f, 20.0f, kLevelStep, 1);
    AddPlayer(1, l_pAttacker);
    CQDSDoor* l_pDoor = NewDoor(1, 22.0f, 20.0f, 0.0f, 1.0f);
    CQDSPlaceable l_chest;
    struct AttackCase {
        const char* m_pName;
        CQDSObject* m_pTarget;
        uint16_t m_nAttackType;
        bool m_bDebug;
        uint8_t m_nKind;
        const char* m_pText;
    };
    for (const AttackCase& l_case : {AttackCase{"door, plain", l_pDoor, 1, false, 6, ""},
                                     AttackCase{"door, debug text", l_pDoor, 1, true, 6, "d20 17"},
                                     AttackCase{"placeable, special attack", &l_chest, 0, false, 5, ""},
                                     AttackCase{"placeable, debug text", &l_chest, 1, true, 6, "d20 17"}}) {
        SCOPED_TRACE(l_case.m_pName);
        // Take empties the recorder, so messages from setting up or from the previous row are not
        // counted with this one's.
        m_messages.Take();
        m_app.SetDebugMode(l_case.m_bDebug ? 1 : 0);
        auto* l_pRecord = new CQDSAttackRecord;
        l_pRecord->m_nAttackType = l_case.m_nAttackType;
        // The text is on the record in every row. Whether it goes out to the player is decided by
        // the debug mode set just above.
        l_pRecord->m_sAttackDebugText = "d20 17";
        l_pRecord->m_nAttackResult = 4;
        l_case.m_pTarget->EventHandler(QD_AI_EVENT_ATTACK, l_pAttacker->m_idSelf, l_pRecord, 3, 1000);
        // The object keeps the codes of the attack for its script.
        if (CQDSDoor* l_pHitDoor = l_case.m_pTarget->AsServerDoor()) {
            EXPECT_EQ(l_pHitDoor->m_nLastAttackType, l_case.m_nAttackType);
            EXPECT_EQ(l_pHitDoor->m_nLastAttackResult, 4);
        } else {
            // A placeable is not a door, so the cast gives null and this branch reads the chest.
            EXPECT_EQ(l_chest.m_nLastAttackType, l_case.m_nAttackType);
            EXPECT_EQ(l_chest.m_nLastAttackResult, 4);
        }
        std::vector<SentMessage> l_feedback;
        for (const SentMessage& r_sent : m_messages.Take()) {
            if (r_sent.m_nMajor == QD_MAJOR_CLIENT_SIDE_MESSAGE) {
                l_feedback.push_back(r_sent);
            }
        }
        // Exactly one message may reach the client, and the index below needs it to exist.
        ASSERT_EQ(l_feedback.size(), 1u);
        EXPECT_EQ(l_feedback[0].m_nPlayer, 1);
        EXPECT_EQ(l_feedback[0].m_nMinor, l_case.m_nKind);
        BodyReader l_body(l_feedback[0]);
        // The body is read in order, attacker first and then target, so these two reads cannot be
        // swapped.
        EXPECT_EQ(l_body.ObjectId(), l_pAttacker->m_idSelf);
        EXPECT_EQ(l_body.ObjectId(), l_case.m_pTarget->m_idSelf);
        // The body is binary, so it is copied into a string whole and the text is searched for
        // anywhere inside it.
        const std::string l_sBody(l_feedback[0].m_body.begin(), l_feedback[0].m_body.end());
        const std::string l_sText = l_case.m_pText;
        EXPECT_EQ(!l_sText.empty() && l_sBody.find(l_sText) != std::string::npos, !l_sText.empty());
    }
    // The last row leaves debug mode on, so it is switched off again here.
    m_app.SetDebugMode(0);
}

// The ring goes into the dead creature's pack before the boulder, so taking the items in carried
// order would put the ring first. The cells they end up in show the order actually used.
TEST_F(DoorPlaceableTest, BodyBagsTakeTheWidestItemsFirstEquippedBeforeCarried)
{
    CQDSCreature* l_pDead = NewCreature();
    CQDSItem* l_pBoulder = NewItem(kBoulder);
    CQDSItem* l_pRing = NewItem(kTrinket);
    CQDSItem* l_pArmour = NewItem(kArmour);
    for (CQDSItem* l_pItem : {l_pRing, l_pBoulder}) {
        // AddItem gets a separate pointer variable, so l_pItem still names this item in the next
        // line whatever the call does to its argument.
        CQDSItem* l_pPlaced = l_pItem;
        ASSERT_EQ(l_pDead->m_pItemRepository->AddItem(l_pPlaced, 255, 255, 0), 1);
        // The possessor is written by hand, since here the item goes straight into the repository
        // instead of through the creature.
        l_pItem->m_oidPossessor = l_pDead->m_idSelf;
    }
    l_pDead->m_pEquippedItems->EquipItem(2, l_pArmour);
    l_pArmour->m_oidPossessor = l_pDead->m_idSelf;
    CQDSPlaceable l_bag;
    l_bag.MakeBodyBag(0);
    EXPECT_STREQ(l_bag.m_sTag.CStr(), "Body Bag");
    EXPECT_EQ(l_bag.m_nHardness, 5);
    // Three items arrive in the bag, the copy of the armour included.
    EXPECT_EQ(l_bag.TakeItemsFromObject(l_pDead->m_idSelf, 1), 3);
    ASSERT_EQ(l_bag.m_pItemRepository->GetItemCount(), 3);
    // Each takes the first free cell in turn: the chest armour (copied, the dead keep it), then
    // the carried boulder of the same size, then the ring.
    CQDSItem* l_pCopy = GetServerItem(l_bag.m_pItemRepository->GetItemIdAtCell(0, 0));
    ASSERT_NE(l_pCopy, nullptr);
    EXPECT_EQ(l_pCopy->m_nBaseItem, kArmour);
    // A different object with the same base item: the bag holds a copy, and the next check finds
    // the original still worn in slot 2.
    EXPECT_NE(l_pCopy, l_pArmour);
    EXPECT_EQ(l_pDead->m_pEquippedItems->GetItemInSlot(2), l_pArmour);
    // The armour takes columns 0 and 1, so the boulder, also two wide, starts at 2 and the ring
    // follows at 4. A ring taken earlier would push one of the others along.
    EXPECT_EQ(l_pBoulder->m_nRepositoryPosX, 2);
    EXPECT_EQ(l_pRing->m_nRepositoryPosX, 4);
    // Carried items are moved, unlike the worn armour, so the dead creature's pack ends up empty.
    EXPECT_EQ(l_pDead->m_pItemRepository->GetItemCount(), 0);
}

// A single AIUpdate on an empty bag that dies when empty queues its destruction. If the bag
// belongs to a lootable corpse, the corpse is queued as well, and the event waits for the corpse's
// decay time.
TEST_F(DoorPlaceableTest, EmptyBagsVanishAndALootableCorpseGoesWithItsBagAfterTheDecay)
{
    struct BagCase {
        const char* m_pName;
        bool m_bCorpse;
    };
    for (const BagCase& l_case : {BagCase{"bag alone", false}, BagCase{"bag of a lootable corpse", true}}) {
        SCOPED_TRACE(l_case.m_pName);
        auto* l_pBag = new CQDSPlaceable;
        l_pBag->MakeBodyBag(0);
        l_pBag->m_bDieWhenEmpty = 1;
        l_pBag->m_sScripts[CQDSPlaceable::SCRIPT_HEARTBEAT] = "bag_beat";
        CQDSCreature* l_pCorpse = nullptr;
        if (l_case.m_bCorpse) {
            l_pCorpse = NewCreature();
            l_pCorpse->m_bLootable = 1;
            l_pCorpse->m_nDecayTime = 7000;
            // The bag knows its corpse only by id. Without one it has just itself to remove.
            l_pBag->m_oidLootCreature = l_pCorpse->m_idSelf;
        }
        l_pBag->AIUpdate();
        EXPECT_EQ(l_pBag->m_bUseable, 0);
        EXPECT_EQ(m_runner.Count("bag_beat"), 0);  // the first update only starts the heartbeat
        // Pairs of the object to destroy and the time its event is due.
        std::vector<std::pair<uint32_t, uint32_t>> l_destroys;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        // GetNext moves the position on to the following entry. Events of other kinds are passed
        // over, so anything else the update queues does not disturb the counts.
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            if (l_pEvent->m_nEventId == QD_AI_EVENT_DESTROY) {
                l_destroys.emplace_back(l_pEvent->m_oidObject, l_pEvent->m_nTimeOfDay);
            }
        }
        if (l_case.m_bCorpse) {
            ASSERT_EQ(l_destroys.size(), 2u);
            // The current time 1000 plus the corpse's decay time of 7000 makes the event due at
            // 8000.
            EXPECT_EQ(l_destroys[0].second, 1000u + 7000u);
            // The corpse can no longer be looted or selected from this moment, long before its
            // destruction falls due.
            EXPECT_EQ(l_pCorpse->m_bLootable, 0);
            EXPECT_EQ(l_pCorpse->m_bDeadSelectable, 0);
            // The pending events name the bag that is deleted here by hand, so they are dropped
            // first.
            m_pMaster->ClearEventQueue();
            delete l_pBag;
        } else {
            ASSERT_EQ(l_destroys.size(), 1u);
            // Deliver makes the bag delete itself, so the id has to be read beforehand. After that
            // the pointer must be neither used nor deleted, which is why only the other branch has
            // a delete.
            const uint32_t l_oidBag = l_pBag->m_idSelf;
            Deliver();
            EXPECT_EQ(GetServerPlaceable(l_oidBag), nullptr);
        }
    }
}

// CreateBodyBag takes one of two ways: with something to drop it makes a bag linked to the dead
// creature and queues a body bag event, and with nothing it queues the creature's own destruction
// after its decay time.
TEST_F(DoorPlaceableTest, ALootableDeathLeavesABagOnlyWhenThereIsSomethingToDrop)
{
    for (bool l_bCarries : {true, false}) {
        SCOPED_TRACE(l_bCarries ? "carries a ring" : "carries nothing");
        CQDSCreature* l_pDead = NewCreature();
        l_pDead->AddToArea(m_pArea, 20.0f, 20.0f, kLevelStep, 1);
        l_pDead->m_bLootable = 1;
        l_pDead->m_nDecayTime = 9000;
        m_pMaster->ClearEventQueue();  // what entering the area queued
        if (l_bCarries) {
            CQDSItem* l_pRing = NewItem(kTrinket);
            ASSERT_EQ(l_pDead->m_pItemRepository->AddItem(l_pRing, 255, 255, 0), 1);
            l_pRing->m_oidPossessor = l_pDead->m_idSelf;
        }
        // The flag must still be set after entering the area and receiving the item, since what
        // follows is about a lootable death.
        ASSERT_EQ(l_pDead->m_bLootable, 1);
        l_pDead->CreateBodyBag();
        std::vector<int32_t> l_events;
        // Stays 0 when no destroy event is found. The branch that reads it first requires that
        // there is one.
        uint32_t l_nDestroyAt = 0;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            l_events.push_back(l_pEvent->m_nEventId);
            if (l_pEvent->m_nEventId == QD_AI_EVENT_DESTROY) {
                l_nDestroyAt = l_pEvent->m_nTimeOfDay;
            }
        }
        if (l_bCarries) {
            CQDSPlaceable* l_pBag = GetServerPlaceable(l_pDead->m_oidBodyBag);
            ASSERT_NE(l_pBag, nullptr);
            EXPECT_EQ(l_pBag->m_pItemRepository->GetItemCount(), 1);
            EXPECT_EQ(l_pBag->m_oidLootCreature, l_pDead->m_idSelf);
            EXPECT_EQ(std::count(l_events.begin(), l_events.end(), QD_AI_EVENT_BODY_BAG), 1);
            // With a bag present no destruction is queued for the creature here. The bag keeps its
            // id and brings the corpse along once it is empty, as the previous test shows.
            EXPECT_EQ(std::count(l_events.begin(), l_events.end(), QD_AI_EVENT_DESTROY), 0);
            m_pMaster->ClearEventQueue();
            delete l_pBag;
        } else {
            EXPECT_EQ(l_pDead->m_oidBodyBag, QD_OBJECT_INVALID);
            // The whole list is compared, so the destroy event must be the only thing queued.
            EXPECT_EQ(l_events, (std::vector<int32_t>{QD_AI_EVENT_DESTROY}));
            // Due at 1000 + 9000 = 10000, counted from the current time.
            EXPECT_EQ(l_nDestroyAt, 1000u + 9000u);
            m_pMaster->ClearEventQueue();
        }
        // The creature leaves the area before it is deleted, so the next pass starts without it.
        l_pDead->RemoveFromArea();
        delete l_pDead;
    }
}

// The lookup by id must lead to the very object the test holds, so a write through one is seen
// through the other. The second half covers adding, removing and clearing the creatures that have
// found its trap.
TEST_F(DoorPlaceableTest, SeatsAndTrapFindersAreThePlaceablesOwn)
{
    CQDSPlaceable l_bench;
    CQDSCreature* l_pSitter = NewCreature();
    // The placeable of the id holds its sitter.
    GetServerPlaceable(l_bench.m_idSelf)->m_oidOccupant = l_pSitter->m_idSelf;
    EXPECT_EQ(l_bench.m_oidOccupant, l_pSitter->m_idSelf);
    GetServerPlaceable(l_bench.m_idSelf)->m_oidOccupant = QD_OBJECT_INVALID;
    EXPECT_EQ(l_bench.m_oidOccupant, QD_OBJECT_INVALID);
    AddObjectTrapFinder(&l_bench, l_pSitter->m_idSelf);
    // Added twice on purpose: the list holds each finder once, so a single removal below is enough
    // to forget it.
    AddObjectTrapFinder(&l_bench, l_pSitter->m_idSelf);
    EXPECT_EQ(l_bench.m_lstTrapFinders.num, 1);
    EXPECT_TRUE(HasFoundObjectTrap(&l_bench, l_pSitter->m_idSelf));
    // A finder that goes leaves the list.
    RemoveObjectTrapFinder(&l_bench, l_pSitter->m_idSelf);
    EXPECT_FALSE(HasFoundObjectTrap(&l_bench, l_pSitter->m_idSelf));
    // Put back so that the list is not already empty when the event arrives. Script event 24 then
    // has to clear it.
    AddObjectTrapFinder(&l_bench, l_pSitter->m_idSelf);
    auto* l_pDisarm = new CQDScriptEvent;
    l_pDisarm->m_nType = 24;
    l_bench.EventHandler(QD_AI_EVENT_SCRIPT_EVENT, l_pSitter->m_idSelf, l_pDisarm, 3, 1000);
    EXPECT_EQ(l_bench.m_lstTrapFinders.num, 0);
}

// What a script event leaves on a door or placeable for its script to read.
struct RecordedEventCase {
    const char* m_pName;
    // Several rows may share a type with different contents, as the two conversations do.
    uint32_t m_nType;
    std::function<void(CQDScriptEvent&, uint32_t a_oidOther)> m_fill;
    // Checked against the object, the caller and the event's other object.
    std::function<void(const CQDSObject&, uint32_t a_oidCaller, uint32_t a_oidOther)> m_check;
    int m_nDoorSlot;       // -1: the door has no script for the type
    // Used as an index without a check, so every row has to name a real slot here, unlike the
    // door's.
    int m_nPlaceableSlot;
};

// Each row is sent to a door and to a placeable, which must record the same facts except where
// only placeables keep them. The caller and the other object are two different creatures, so a
// mix-up between them fails.
TEST_F(DoorPlaceableTest, ScriptEventsLeaveTheirActorsOnTheObjectForItsScript)
{
    const RecordedEventCase l_aCases[] = {
        {"harmful spell", 2,
         [](CQDScriptEvent& r_event, uint32_t a_oidOther) {
             r_event.SetObject(0, a_oidOther);
             r_event.SetInteger(0, 77);
             r_event.SetInteger(1, 1);
         },
         [](const CQDSObject& a_object, uint32_t, uint32_t a_oidOther) {
             // The actor of a spell is object 0 of the event, not the caller. For damage and
             // death, the caller itself is recorded.
             EXPECT_EQ(a_object.m_oidLastSpellCaster, a_oidOther);
             EXPECT_EQ(a_object.m_nLastSpellCastAtId, 77);
             EXPECT_EQ(a_object.m_bLastSpellCastAtHarmful, 1);
             EXPECT_EQ(a_object.m_oidLastHostileActor, a_oidOther);
         },
         CQDSDoor::SCRIPT_SPELL_CAST_AT, CQDSPlaceable::SCRIPT_SPELL_CAST_AT},
        {"damaged", 4, [](CQDScriptEvent&, uint32_t) {},
         [](const CQDSObject& a_object, uint32_t a_oidCaller, uint32_t) {
             EXPECT_EQ(a_object.m_oidLastDamager, a_oidCaller);
             EXPECT_EQ(a_object.m_oidLastHostileActor, a_oidCaller);
         },
         CQDSDoor::SCRIPT_DAMAGED, CQDSPlaceable::SCRIPT_DAMAGED},
        {"conversation", 7,
         [](CQDScriptEvent& r_event, uint32_t) {
             r_event.SetInteger(0, 3);  // texts 1 and 2 matched
             r_event.SetInteger(1, 12);
             r_event.SetInteger(2, 1);
             r_event.SetInteger(3, 2);
             r_event.SetString(0, CTavString("inn_talk"));
             r_event.SetString(1, CTavString("hello"));
             r_event.SetString(2, CTavString("there"));
         },
         [](const CQDSObject& a_object, uint32_t a_oidCaller, uint32_t) {
             EXPECT_EQ(a_object.m_oidLastSpeaker, a_oidCaller);
             EXPECT_EQ(a_object.m_nListenPatternNumber, 12);
             EXPECT_EQ(a_object.m_nConversationFlag1, 1);
             EXPECT_EQ(a_object.m_nConversationFlag2, 2);
             EXPECT_STREQ(a_object.m_sConversationResRef.CStr(), "inn_talk");
             // This returns from the lambda only, so the remaining rows still run. It guards the
             // index below: string 0 is the conversation and strings 1 and 2 are the heard texts,
             // so entry 1 is "there".
             ASSERT_EQ(a_object.m_lstHeardTexts.num, 2);
             EXPECT_STREQ(a_object.m_lstHeardTexts[1]->CStr(), "there");
         },
         CQDSDoor::SCRIPT_DIALOG, CQDSPlaceable::SCRIPT_DIALOG},
        {"conversation naming a path", 7,
         [](CQDScriptEvent& r_event, uint32_t) { r_event.SetString(0, CTavString("../save/x")); },
         [](const CQDSObject& a_object, uint32_t, uint32_t) { EXPECT_TRUE(a_object.m_sConversationResRef.IsEmpty()); },
         CQDSDoor::SCRIPT_DIALOG, CQDSPlaceable::SCRIPT_DIALOG},
        {"death", 10, [](CQDScriptEvent&, uint32_t) {},
         [](const CQDSObject& a_object, uint32_t a_oidCaller, uint32_t) { EXPECT_EQ(a_object.m_oidKiller, a_oidCaller); },
         CQDSDoor::SCRIPT_DEATH, CQDSPlaceable::SCRIPT_DEATH},
        {"user defined", 11, [](CQDScriptEvent& r_event, uint32_t) { r_event.SetInteger(0, 4001); },
         [](const CQDSObject& a_object, uint32_t, uint32_t) { EXPECT_EQ(a_object.m_nUserDefinedEventNumber, 4001); },
         CQDSDoor::SCRIPT_USER_DEFINED, CQDSPlaceable::SCRIPT_USER_DEFINED},
        {"inventory disturbed", 27,
         [](CQDScriptEvent& r_event, uint32_t a_oidOther) {
             r_event.SetInteger(0, 2);
             r_event.SetObject(0, a_oidOther);
         },
         [](const CQDSObject& a_object, uint32_t a_oidCaller, uint32_t a_oidOther) {
             // One check serves both kinds. A placeable records who disturbed it, how, and with
             // which item, while a door must leave its field at the invalid id.
             if (a_object.m_nObjectType == QD_OBJECT_TYPE_PLACEABLE) {
                 EXPECT_EQ(a_object.m_oidLastDisturber, a_oidCaller);
                 EXPECT_EQ(a_object.m_nLastDisturbType, 2);
                 EXPECT_EQ(a_object.m_oidLastDisturbItem, a_oidOther);
             } else {
                 EXPECT_EQ(a_object.m_oidLastDisturber, QD_OBJECT_INVALID);
             }
         },
         -1, CQDSPlaceable::SCRIPT_INV_DISTURBED},
    };
    CQDSCreature* l_pCaller = NewCreature();
    CQDSCreature* l_pCaster = NewCreature();
    for (const RecordedEventCase& l_case : l_aCases) {
        for (const bool l_bDoor : {true, false}) {
            SCOPED_TRACE(std::string(l_case.m_pName) + (l_bDoor ? " on a door" : " on a placeable"));
            std::unique_ptr<CQDSObject> l_pObject;
            if (l_bDoor) {
                auto l_pDoor = std::make_unique<CQDSDoor>();
                // All of the door's slots are emptied first, so only the one under test can run a
                // script.
                for (CTavString& r_sScript : l_pDoor->m_sScripts) {
                    r_sScript = "";
                }
                if (l_case.m_nDoorSlot >= 0) {
                    l_pDoor->m_sScripts[l_case.m_nDoorSlot] = "on_event";
                }
                // The slot is filled while the pointer still has its concrete type; after the move
                // only the common base is visible.
                l_pObject = std::move(l_pDoor);
            } else {
                auto l_pPlaceable = std::make_unique<CQDSPlaceable>();
                l_pPlaceable->m_sScripts[l_case.m_nPlaceableSlot] = "on_event";
                l_pObject = std::move(l_pPlaceable);
            }
            auto* l_pEvent = new CQDScriptEvent;
            l_pEvent->m_nType = l_case.m_nType;
            l_case.m_fill(*l_pEvent, l_pCaster->m_idSelf);
            // Runs of earlier passes are dropped, because the count below is for this object
            // alone.
            m_runner.m_runs.clear();
            l_pObject->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, l_pCaller->m_idSelf, l_pEvent, 3, 1000);
            l_case.m_check(*l_pObject, l_pCaller->m_idSelf, l_pCaster->m_idSelf);
            // A negative slot means that no script is expected to run, although the event is sent
            // all the same.
            const bool l_bHasScript = (l_bDoor ? l_case.m_nDoorSlot : l_case.m_nPlaceableSlot) >= 0;
            EXPECT_EQ(m_runner.Count("on_event"), l_bHasScript ? 1 : 0);
        }
    }
    // The harmful spell put the creature that cast it into combat.
    EXPECT_EQ(l_pCaster->m_bInCombat, 1);
    // Being recorded as the damager, killer or disturber in the other rows does not put the caller
    // into combat.
    EXPECT_EQ(l_pCaller->m_bInCombat, 0);
}

// Requests are checked when they are added: a target that is in no area, or an id without an
// object, is refused. An accepted request is taken out of the queue and run by hand, so its
// status, its projectile message and its queued impact can be looked at separately.
TEST_F(DoorPlaceableTest, PlaceablesCastAtTargetsInTheirAreaAndFakeCastsOnlyShowTheSpell)
{
    auto* l_pCaster = new CQDSPlaceable;
    l_pCaster->m_nAppearance = 1;
    l_pCaster->AddToArea(m_pArea, 9.0f, 5.0f, kLevelStep, 0);
    CQDSCreature* l_pHere = NewCreature();
    l_pHere->AddToArea(m_pArea, 14.0f, 5.0f, kLevelStep, 1);
    // The projectiles go to the players near: the creature is a player's.
    AddPlayer(1, l_pHere);
    // Created but never added to an area, so the caster cannot share one with it.
    CQDSCreature* l_pNowhere = NewCreature();
    EXPECT_EQ(l_pCaster->AddCastSpellAction(7, 0, l_pNowhere->m_idSelf, 0.0f, 0.0f, 0.0f, 0, 0), 0);
    EXPECT_EQ(l_pCaster->AddCastSpellAction(7, 0, 0x7ffff000u, 0.0f, 0.0f, 0.0f, 0, 0), 0);
    // A refused request must not leave a node behind.
    EXPECT_EQ(l_pCaster->GetActionQueue().GetHeadPos(), nullptr);

    // Expected results of one cast. m_nStatus is the value RunCastSpellAction returns, m_fEndX is
    // the x where the projectile ends, and m_bImpact tells whether a spell event is queued.
    struct CastCase {
        const char* m_pName;
        int32_t m_nSpell;
        bool m_bAtCreature;
        int m_bFake;
        uint8_t m_nPath;
        int m_nStatus;
        uint8_t m_nKind;     // of the projectile sent, 0 when none
        float m_fEndX;
        bool m_bImpact;
    };
    // All rows pass the point (11, 5). The first also names the creature at x 14, and the
    // projectile must end there instead. The second has no target and ends at 11, and being fake
    // it queues no impact. The third gets through the queue but fails when it runs, without a
    // message or an impact.
    const CastCase l_cases[] = {
        {"cast at the creature", 7, true, 0, 1, 2, 7, 14.0f, true},
        {"fake cast at a point", 7, false, 1, 0, 2, 6, 11.0f, false},
        {"a spell the rules do not know", 999, false, 0, 0, 3, 0, 0.0f, false},
    };
    for (const CastCase& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        m_messages.Take();
        m_pMaster->ClearEventQueue();
        // The unknown spell 999 is accepted here too; it is turned down only when the action runs.
        ASSERT_EQ(l_pCaster->AddCastSpellAction(l_case.m_nSpell, 0,
                                                l_case.m_bAtCreature ? l_pHere->m_idSelf : QD_OBJECT_INVALID,
                                                11.0f, 5.0f, kLevelStep, l_case.m_bFake, l_case.m_nPath),
                  1);
        // RemoveHead hands the node over, and the unique_ptr frees it at the end of the pass. The
        // queue is empty again for the next row.
        std::unique_ptr<CQDSActionNode> l_pNode(l_pCaster->GetActionQueue().RemoveHead());
        ASSERT_NE(l_pNode, nullptr);
        EXPECT_EQ(l_pNode->m_nActionId, 15u);
        EXPECT_EQ(l_pCaster->RunCastSpellAction(l_pNode.get()), l_case.m_nStatus);
        const std::vector<SentMessage> l_projectiles = m_messages.Of(QD_MAJOR_SAFE_PROJECTILE, 1);
        if (l_case.m_nKind == 0) {
            EXPECT_TRUE(l_projectiles.empty());
        } else {
            ASSERT_EQ(l_projectiles.size(), 1u);
            EXPECT_EQ(l_projectiles[0].m_nPlayer, 1);
            BodyReader l_body(l_projectiles[0]);
            EXPECT_EQ(l_body.ObjectId(), l_pCaster->m_idSelf);
            // Values that are not checked still have to be read, because each read moves on to the
            // next field: here one id, then three floats, before the x of the end point.
            l_body.ObjectId();
            for (int i = 0; i < 3; ++i) {
                l_body.Float();
            }
            EXPECT_FLOAT_EQ(l_body.Float(), l_case.m_fEndX);
            // The rest of the end point and an integer are read past to reach the byte with the
            // kind.
            l_body.Float();
            l_body.Float();
            l_body.Int();
            EXPECT_EQ(l_body.Byte(), l_case.m_nKind);
            // Both rows that send a projectile cast spell 7, so the number can stand here as it
            // is.
            EXPECT_EQ(l_body.Int(), 7) << "the spell";
            EXPECT_EQ(l_pCaster->m_bSpellAnnounced, 1);
        }
        // The impact itself is a later event, so looking for it in the queue is enough to tell a
        // real cast from a fake one.
        bool l_bImpact = false;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            l_bImpact = l_bImpact || r_queue.GetAtPos(l_pos)->m_nEventId == QD_AI_EVENT_SPELL;
        }
        EXPECT_EQ(l_bImpact, l_case.m_bImpact);
    }
    m_pMaster->ClearEventQueue();
    l_pHere->RemoveFromArea();
    delete l_pHere;
    delete l_pNowhere;
    l_pCaster->RemoveFromArea();
    delete l_pCaster;
}

// Remembers, for each script run, the spell the running object held at the time.
class SpellRecordingRunner : public CQDSModule::CScriptRunner {
public:
    explicit SpellRecordingRunner(CServerTavApp& r_app) : m_app(r_app) {}
    void RunScript(const CTavString& a_sName, uint32_t a_oidObject) override
    {
        // The object is looked up by id while the script runs, so the spell recorded is the one
        // held at that very moment. The handler clears it afterwards, and it could not be read
        // later.
        CQDGameObject* l_pObject = m_app.GetGameObject(a_oidObject);
        CQDSObject* l_pServer = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
        // -2 stands for no server object. It differs from the -1 that GetCurrentSpellId gives when
        // no spell is current.
        m_runs.push_back({a_oidObject, a_sName.CStr(), l_pServer != nullptr ? l_pServer->GetCurrentSpellId() : -2});
    }
    struct Run {
        uint32_t m_oidObject;
        std::string m_sName;
        int32_t m_nSpellDuringRun;
    };
    CServerTavApp& m_app;
    std::vector<Run> m_runs;
};

// A spell event runs the impact script only when the placeable itself is the caller, and the spell
// is its current one just for the length of that run.
TEST_F(DoorPlaceableTest, APlaceablesSpellImpactRunsItsScriptWithTheSpellAsItsCurrentOne)
{
    auto* l_pCaster = new CQDSPlaceable;
    l_pCaster->AddToArea(m_pArea, 9.0f, 5.0f, kLevelStep, 0);
    CQDSCreature* l_pTarget = NewCreature();
    l_pTarget->AddToArea(m_pArea, 14.0f, 6.0f, kLevelStep, 1);
    SpellRecordingRunner l_runner(m_app);
    // The module now points at a runner that lives on this test's stack. It is pointed back at the
    // fixture's runner below, before this one goes out of scope.
    m_pModule->m_pScriptRunner = &l_runner;
    struct ImpactCase {
        const char* m_pName;
        uint32_t m_oidCaller;
        size_t m_nRuns;
    };
    // The runner is not cleared between the rows, so the expected counts are totals: still 0 after
    // the foreign caller, then 1.
    for (const ImpactCase& l_case : {ImpactCase{"from another caster", l_pTarget->m_idSelf, 0u},
                                     ImpactCase{"from the placeable itself", l_pCaster->m_idSelf, 1u}}) {
        SCOPED_TRACE(l_case.m_pName);
        auto* l_pImpact = new CQDSSpellScriptData;
        l_pImpact->m_nSpellId = 7;
        l_pImpact->m_oidCaster = l_pCaster->m_idSelf;
        l_pImpact->m_oidTarget = l_pTarget->m_idSelf;
        // The cast was aimed at (11, 5) while the target stands at (14, 6). The two differ so that
        // the position stored at the end shows which was used.
        l_pImpact->m_vTargetPosition[0] = 11.0f;
        l_pImpact->m_vTargetPosition[1] = 5.0f;
        l_pImpact->m_sScript = "qd_s0_bolt";
        l_pCaster->EventHandler(QD_AI_EVENT_SPELL, l_case.m_oidCaller, l_pImpact, 3, 1000);
        // ASSERT also protects the reads of the first run below, which need it to exist.
        ASSERT_EQ(l_runner.m_runs.size(), l_case.m_nRuns);
    }
    EXPECT_EQ(l_runner.m_runs[0].m_oidObject, l_pCaster->m_idSelf);
    EXPECT_EQ(l_runner.m_runs[0].m_sName, "qd_s0_bolt");
    EXPECT_EQ(l_runner.m_runs[0].m_nSpellDuringRun, 7);
    // Back to -1 after the run, while the last spell and its target stay on the placeable.
    EXPECT_EQ(l_pCaster->GetCurrentSpellId(), -1);
    EXPECT_EQ(l_pCaster->m_nLastSpellCastAtId, 7);
    EXPECT_EQ(l_pCaster->m_oidSpellTarget, l_pTarget->m_idSelf);
    // The target in the same area is aimed at where it stands, not where the cast began.
    EXPECT_FLOAT_EQ(l_pCaster->m_vSpellTargetPosition[0], 14.0f);
    EXPECT_FLOAT_EQ(l_pCaster->m_vSpellTargetPosition[1], 6.0f);
    m_pModule->m_pScriptRunner = &m_runner;
    l_pTarget->RemoveFromArea();
    delete l_pTarget;
    l_pCaster->RemoveFromArea();
    delete l_pCaster;
}

// A feedback record that reaches a door or placeable is passed on to the player of the creature
// named as the caller. If the caller is no creature, as with the door in the last row, nothing is
// sent.
TEST_F(DoorPlaceableTest, FeedbackAnAttackLeavesOnADoorOrPlaceableReachesTheAttackersPlayer)
{
    CQDSCreature* l_pAttacker = NewCreature();
    l_pAttacker->AddToArea(m_pArea, 20.0f, 20.0f, kLevelStep, 1);
    AddPlayer(1, l_pAttacker);
    CQDSDoor* l_pDoor = NewDoor(1, 22.0f, 20.0f, 0.0f, 1.0f);
    CQDSPlaceable l_chest;
    // m_nRecordKind goes into the record's type: 2 for a message given by its number and 1 for a
    // record sent as it is. m_nSent is the number of client messages expected.
    struct FeedbackCase {
        const char* m_pName;
        CQDSObject* m_pTarget;
        uint8_t m_nRecordKind;
        uint32_t m_oidCaller;
        size_t m_nSent;
    };
    for (const FeedbackCase& l_case :
         {FeedbackCase{"door, a message by number", l_pDoor, 2, l_pAttacker->m_idSelf, 1u},
          FeedbackCase{"door, a record as it is", l_pDoor, 1, l_pAttacker->m_idSelf, 1u},
          FeedbackCase{"placeable, a message by number", &l_chest, 2, l_pAttacker->m_idSelf, 1u},
          FeedbackCase{"placeable, no creature to tell", &l_chest, 2, l_pDoor->m_idSelf, 0u}}) {
        SCOPED_TRACE(l_case.m_pName);
        m_messages.Take();
        auto* l_pRecord = new CQDFeedbackMessage;
        l_pRecord->m_nType = l_case.m_nRecordKind;
        // Integer 0 carries the message number for the rows of kind 2.
        l_pRecord->SetInteger(0, 234);
        l_case.m_pTarget->EventHandler(QD_AI_EVENT_FEEDBACK, l_case.m_oidCaller, l_pRecord, 3, 1000);
        size_t l_nSent = 0;
        for (const SentMessage& r_sent : m_messages.Take()) {
            if (r_sent.m_nMajor == QD_MAJOR_CLIENT_SIDE_MESSAGE) {
                EXPECT_EQ(r_sent.m_nPlayer, 1);
                ++l_nSent;
            }
        }
        EXPECT_EQ(l_nSent, l_case.m_nSent);
    }
}

// Event 25 names the item itself as the caller. The chest takes the loose one, but the one already
// in the box stays there with its possessor unchanged.
TEST_F(DoorPlaceableTest, AGivenItemGoesIntoThePlaceableOnlyWhenNobodyHoldsIt)
{
    CQDSPlaceable l_chest;
    l_chest.m_bHasInventory = 1;
    CQDSPlaceable l_box;
    l_box.m_bHasInventory = 1;
    CQDSItem* l_pLoose = NewItem(kTrinket);
    CQDSItem* l_pHeld = NewItem(kTrinket);
    ASSERT_EQ(l_box.AcquireItem(l_pHeld, QD_OBJECT_INVALID, 255, 255, 0), 1);
    l_chest.EventHandler(25, l_pLoose->m_idSelf, nullptr, 3, 1000);
    l_chest.EventHandler(25, l_pHeld->m_idSelf, nullptr, 3, 1000);
    EXPECT_EQ(l_pLoose->m_oidPossessor, l_chest.m_idSelf);
    EXPECT_EQ(l_pHeld->m_oidPossessor, l_box.m_idSelf);
    EXPECT_EQ(l_chest.GetItemCount(0), 1);
    EXPECT_EQ(l_box.GetItemCount(0), 1);
}

// ---- Actions ----

// A creature beside a locked door at (25, 25) facing +y, standing in front of it.
class DoorActionTest : public DoorPlaceableTest {
protected:
    // The base fixture has to be set up first, because the door, the creature and the area come
    // from it.
    void SetUp() override
    {
        DoorPlaceableTest::SetUp();
        m_pDoor = NewDoor(1, 25.0f, 25.0f, 0.0f, 1.0f);
        m_pDoor->m_bLocked = 1;
        m_pDoor->m_nOpenLockDC = 20;
        m_pDoor->m_sKeyName = "Gate_Key";
        m_pActor = NewCreature();
        m_pActor->AddToArea(m_pArea, 25.0f, 26.0f, kLevelStep, 1);
        // The skill count and the array length must agree. No skill has a key ability and all may
        // be used untrained, so an open lock total is just the d20, the rank and a tool's bonus,
        // which keeps the sums in the tests exact.
        g_pRules->m_nNumSkills = 28;
        g_pRules->m_lstSkills = std::make_unique<CQDSkill[]>(28);
        for (int i = 0; i < 28; ++i) {
            g_pRules->m_lstSkills[i].m_nKeyAbility = -1;
            g_pRules->m_lstSkills[i].m_bUntrained = 1;
        }
    }
    // Builds an action node from the parameters in the order given and runs it directly, without
    // the creature's queue. Action 38 unlocks, 20 opens an object, and any other number is run as
    // opening an inventory; the tests pass 40 for that. The pointers in the parameters need to
    // stay valid only until the call returns.
    int Run(uint32_t a_nAction, std::initializer_list<CQDSActionParam> a_params)
    {
        CQDSActionNode l_node(a_nAction);
        int i = 0;
        for (const CQDSActionParam& r_param : a_params) {
            l_node.SetParameter(i++, r_param.m_nType, r_param.m_pValue);
        }
        return a_nAction == 38 ? m_pActor->RunUnlockObjectAction(&l_node)
                               : (a_nAction == 20 ? m_pActor->RunOpenObjectAction(&l_node)
                                                  : m_pActor->RunOpenInventoryAction(&l_node));
    }
    // Tries the fixture's lock once. The defaults mean no tool; otherwise a_nProperty is the index
    // of the property in the tool's active list.
    int Unlock(uint32_t a_oidTool = QD_OBJECT_INVALID, int32_t a_nProperty = 0)
    {
        uint32_t l_oidDoor = m_pDoor->m_idSelf;
        m_pActor->m_bLockAnimation = 1;  // the animation has played
        return Run(38, {{CQDSActionNode::PARAM_OBJECT, &l_oidDoor},
                        {CQDSActionNode::PARAM_OBJECT, &a_oidTool},
                        {CQDSActionNode::PARAM_INTEGER, &a_nProperty}});
    }
    // Open lock is skill 9. When the creature's array does not reach that far, one with 28 entries
    // is made, all zero, and later calls only change the one rank.
    void SetOpenLockRank(int8_t a_nRank)
    {
        CQDSCreatureStats* l_pStats = m_pActor->m_pStats;
        if (l_pStats->m_nNumSkills <= 9) {
            l_pStats->m_pSkillRanks = std::make_unique<int8_t[]>(28);
            l_pStats->m_nNumSkills = 28;
        }
        l_pStats->m_pSkillRanks[9] = a_nRank;
    }
    CQDSDoor* m_pDoor = nullptr;
    CQDSCreature* m_pActor = nullptr;
};

// Out of combat the attempt counts as a 20, and in combat it is rolled. The same rank of 1 opens
// DC 20 in the first case and fails in the second.
TEST_F(DoorActionTest, OpenLockTakesTwentyOutOfCombatAndRollsInIt)
{
    SetOpenLockRank(1);
    ASSERT_EQ(m_pActor->m_pStats->CanUseSkill(9), 1);
    EXPECT_EQ(Unlock(), CQDSObject::ACTION_COMPLETE);
    EXPECT_EQ(m_pDoor->m_bLocked, 0) << "20 + 1 meets DC 20";

    m_pDoor->m_bLocked = 1;
    m_pActor->m_bInCombat = 1;
    // A draw of 5 is a roll of 6, and 6 + 1 = 7 is far below DC 20.
    m_draws.m_nNext = 5;  // a roll of 6
    Unlock();
    EXPECT_EQ(m_pDoor->m_bLocked, 1);

    m_pDoor->m_nOpenLockDC = 0;  // read as 1
        SetOpenLockRank(1);
    // The lowest roll: 1 + 1 = 2 still meets a DC of 1, even in combat.
    m_draws.m_nNext = 0;
    Unlock();
    EXPECT_EQ(m_pDoor->m_bLocked, 0);
}

// The DC of 26 is exactly what rank 1 and a bonus of 5 reach out of combat: 20 + 1 + 5. With a
// bonus of 4 the total is 25 and the door stays locked.
TEST_F(DoorActionTest, ThievesToolsAddTheirBonusAndAreUsedUp)
{
    SetOpenLockRank(1);
    m_pDoor->m_nOpenLockDC = 26;
    // The bonus is not part of the row. It is 4 for the first row and 5 for the rest, and is kept
    // in l_nBonus below.
    struct ToolCase {
        uint16_t m_nPropertyType;
        int32_t m_nStack;
        bool m_bCarried;
        int32_t m_bUnlocked;
        int32_t m_nStackAfter;
    };
    const ToolCase l_aCases[] = {
        {15, 3, true, 0, 2},  // 20 + 1 + 4 is one short of DC 26
        {15, 1, true, 1, 0},  // bonus 5: opens, and the last tool is destroyed
        {7, 1, true, 0, 0},   // no tools property: no bonus
        {15, 1, false, 0, 1}, // somebody else's tools give nothing and stay
    };
    uint16_t l_nBonus = 4;
    for (const ToolCase& l_case : l_aCases) {
        m_pDoor->m_bLocked = 1;
        CQDSItem* l_pTool = NewItem(kTrinket);
        l_pTool->m_nStackSize = l_case.m_nStack;
        CQDItemProperty l_property;
        l_property.m_nPropertyName = l_case.m_nPropertyType;
        l_property.m_nCostValue = l_nBonus;
        l_pTool->m_lstActiveProperties.Add(l_property);
        l_nBonus = 5;
        // The last tool of a stack is destroyed by the attempt, so its id is kept for the check.
        const uint32_t l_oidTool = l_pTool->m_idSelf;
        // A tool that is not carried gets neither a place in the pack nor a possessor, which is
        // what makes it somebody else's.
        if (l_case.m_bCarried) {
            CQDSItem* l_pPlaced = l_pTool;
            ASSERT_EQ(m_pActor->m_pItemRepository->AddItem(l_pPlaced, 255, 255, 0), 1);
            l_pTool->m_oidPossessor = m_pActor->m_idSelf;
        }
        // The property was just appended, so the last index is the right one whatever else the
        // item already had.
        Unlock(l_oidTool, l_pTool->m_lstActiveProperties.num - 1);
        EXPECT_EQ(m_pDoor->m_bLocked, 1 - l_case.m_bUnlocked) << l_case.m_nPropertyType << "/" << l_case.m_nStack;
        // No stack left means the item must be gone from the pack, so it is looked up by id and
        // not through the pointer. This holds even for the item without a tools property: it gives
        // no bonus but is used up all the same.
        if (l_case.m_nStackAfter == 0) {
            EXPECT_EQ(m_pActor->m_pItemRepository->ContainsItemId(l_oidTool), 0);
        } else {
            EXPECT_EQ(l_pTool->m_nStackSize, l_case.m_nStackAfter);
        }
        // Runs whatever the attempt queued, so each row starts with an empty queue.
        Deliver();
    }
}

// The same open action is run twice. Without the key it fails and queues the door's fail-to-open
// event, and with the key it unlocks the door and queues the opening. In both cases the queued
// part happens only in Deliver.
TEST_F(DoorActionTest, AKeyInTheEquipmentOpensTheDoorAndALockedOneRefuses)
{
    uint32_t l_oidDoor = m_pDoor->m_idSelf;
    int32_t l_bRun = 0;
    m_pActor->m_bOpening = 1;
    EXPECT_EQ(Run(20, {{CQDSActionNode::PARAM_OBJECT, &l_oidDoor}, {CQDSActionNode::PARAM_INTEGER, &l_bRun}}),
              CQDSObject::ACTION_FAILED);
    EXPECT_EQ(QueuedScriptEvents(), (std::vector<uint32_t>{34}));
    Deliver();
    EXPECT_EQ(m_runner.Count("default"), 1);  // OnFailToOpen

    CQDSItem* l_pKey = NewItem(kTrinket);
    l_pKey->SetItemTag(CTavString("Gate_Key"));
    // The key is worn, not carried, so the search for it has to include the equipment. It is
    // matched by its tag against the door's key name.
    m_pActor->m_pEquippedItems->EquipItem(0x200, l_pKey);
    m_pActor->m_bOpening = 1;
    EXPECT_EQ(Run(20, {{CQDSActionNode::PARAM_OBJECT, &l_oidDoor}, {CQDSActionNode::PARAM_INTEGER, &l_bRun}}),
              CQDSObject::ACTION_COMPLETE);
    EXPECT_EQ(m_pDoor->m_bLocked, 0);
    Deliver();
    // The creature stands at y 26, in front of the door at y 25, so it opens in state 1.
    EXPECT_EQ(m_pDoor->GetOpenState(), 1);
}

// A creature that fails at a lock tells its associates (their command "master failed to pick the
// lock"); one that succeeds tells nobody.
TEST_F(DoorActionTest, AFailedLockAttemptTellsTheCreaturesAssociates)
{
    // Three failures follow, by opening, by picking, and at a container, with one success between
    // them. The command field is set to 0 before each attempt, so a value left by an earlier one
    // cannot make a check pass.
    CQDSCreature* l_pHenchman = NewCreature();
    m_pActor->AddAssociate(l_pHenchman->m_idSelf, CQDSCreature::ASSOCIATE_HENCHMAN);
    ASSERT_EQ(l_pHenchman->m_oidMaster, m_pActor->m_idSelf);
    constexpr int32_t kMasterFailedLockpick = -6;
    uint32_t l_oidDoor = m_pDoor->m_idSelf;
    int32_t l_bRun = 0;

    // Opening the locked door without its key.
    l_pHenchman->m_nLastAssociateCommand = 0;
    m_pActor->m_bOpening = 1;
    EXPECT_EQ(Run(20, {{CQDSActionNode::PARAM_OBJECT, &l_oidDoor}, {CQDSActionNode::PARAM_INTEGER, &l_bRun}}),
              CQDSObject::ACTION_FAILED);
    EXPECT_EQ(l_pHenchman->m_nLastAssociateCommand, kMasterFailedLockpick);
    Deliver();

    // Picking it in combat with a roll too low, then out of combat, where 20 + 1 meets DC 20.
    SetOpenLockRank(1);
    l_pHenchman->m_nLastAssociateCommand = 0;
    m_pActor->m_bInCombat = 1;
    // A roll of 6 and rank 1 make 7 against DC 20.
    m_draws.m_nNext = 5;
    Unlock();
    EXPECT_EQ(m_pDoor->m_bLocked, 1);
    EXPECT_EQ(l_pHenchman->m_nLastAssociateCommand, kMasterFailedLockpick);
    Deliver();
    l_pHenchman->m_nLastAssociateCommand = 0;
    m_pActor->m_bInCombat = 0;
    Unlock();
    EXPECT_EQ(m_pDoor->m_bLocked, 0);
    EXPECT_EQ(l_pHenchman->m_nLastAssociateCommand, 0) << "no failure to tell";
    Deliver();

    // A locked container without its key.
    auto* l_pChest = new CQDSPlaceable;
    l_pChest->m_bHasInventory = 1;
    l_pChest->m_bUseable = 1;
    l_pChest->m_bLocked = 1;
    l_pChest->m_sKeyName = "Chest_Key";
    l_pHenchman->m_nLastAssociateCommand = 0;
    uint32_t l_oidChest = l_pChest->m_idSelf;
    int32_t l_nZero = 0;
    Run(40, {{CQDSActionNode::PARAM_OBJECT, &l_oidChest},
             {CQDSActionNode::PARAM_INTEGER, &l_nZero},
             {CQDSActionNode::PARAM_INTEGER, &l_nZero}});
    EXPECT_EQ(l_pHenchman->m_nLastAssociateCommand, kMasterFailedLockpick);
    // Drops the events from the failed attempt before the chest they may concern is deleted.
    m_pMaster->ClearEventQueue();
    delete l_pChest;
}

// Both actions are queued together, and the second can succeed only if the first has removed the
// lock. No open lock rank is set, so it is the key that opens it.
TEST_F(DoorActionTest, QueuedUnlockAndOpenRunThroughTheCreaturesQueue)
{
    CQDSItem* l_pKey = NewItem(kTrinket);
    l_pKey->SetItemTag(CTavString("Gate_Key"));
    CQDSItem* l_pPlaced = l_pKey;
    ASSERT_EQ(m_pActor->m_pItemRepository->AddItem(l_pPlaced, 255, 255, 0), 1);
    l_pKey->m_oidPossessor = m_pActor->m_idSelf;
    const uint32_t l_oidKey = l_pKey->m_idSelf;
    // The door uses up its key, so the lookup by the saved id must find nothing at the end.
    m_pDoor->m_bAutoRemoveKey = 1;
    m_pDoor->m_sScripts[CQDSDoor::SCRIPT_UNLOCK] = "gate_unlocked";
    m_pDoor->m_sScripts[CQDSDoor::SCRIPT_OPEN] = "gate_opened";
    ASSERT_EQ(m_pActor->AddAction38(m_pDoor->m_idSelf, QD_OBJECT_INVALID, 0), 1);
    ASSERT_EQ(m_pActor->AddOpenAction(m_pDoor->m_idSelf, 0), 1);
    CTavTimers l_timers;
    // Steps of 100 from 2000 to 6000 give at most 40 rounds. An action that never finishes ends
    // the loop this way and then fails the empty-queue check, instead of hanging the test.
    for (uint32_t l_nTime = 2000; l_nTime < 6000 && m_pActor->GetActionQueue().GetHeadPos() != nullptr; l_nTime += 100) {
        m_pActor->RunActions(3, l_nTime, l_timers.GetMicroseconds());
        // Delivering in each round lets what one action queued take effect before the next one
        // runs.
        Deliver();
    }
    EXPECT_EQ(m_pActor->GetActionQueue().GetHeadPos(), nullptr);
    EXPECT_EQ(m_pDoor->m_bLocked, 0);
    EXPECT_EQ(m_pDoor->GetOpenState(), 1);  // opened away from the creature in front of it
    EXPECT_EQ(GetServerItem(l_oidKey), nullptr);
    EXPECT_EQ(m_runner.Count("gate_unlocked"), 1);
    EXPECT_EQ(m_runner.Count("gate_opened"), 1);
}

// The container opens on the first call, but the action is complete only once 500 ticks have
// passed. The same node and creature are used for all three calls, since the wait spans them.
TEST_F(DoorActionTest, OpeningAContainerLingersHalfASecondOnTheTickClock)
{
    CQDSPlaceable* l_pChest = new CQDSPlaceable;
    l_pChest->m_bUseable = 1;
    l_pChest->m_bHasInventory = 1;
    l_pChest->m_nAppearance = 1;
    l_pChest->AddToArea(m_pArea, 27.0f, 26.0f, kLevelStep, 0);
    AddPlayer(1, m_pActor);
    uint32_t l_oidChest = l_pChest->m_idSelf;
    int32_t l_nZero = 0;
    CQDSActionNode l_node(40);
    l_node.SetParameter(0, CQDSActionNode::PARAM_OBJECT, &l_oidChest);
    l_node.SetParameter(1, CQDSActionNode::PARAM_INTEGER, &l_nZero);
    l_node.SetParameter(2, CQDSActionNode::PARAM_INTEGER, &l_nZero);
    // Placed exactly on a use point, so the action has no walking to do before it opens the chest.
    m_pActor->SetPosition(l_pChest->m_vUsePoints[1][0], l_pChest->m_vUsePoints[1][1], l_pChest->m_vUsePoints[1][2], 0);
    ASSERT_EQ(m_pActor->RunOpenInventoryAction(&l_node), CQDSObject::ACTION_IN_PROGRESS);
    EXPECT_EQ(l_pChest->m_nOpenCount, 1);
    // At 499 ticks the action must still be waiting. One more tick makes 500, which is enough.
    m_clock.m_nTick += 499;
    EXPECT_EQ(m_pActor->RunOpenInventoryAction(&l_node), CQDSObject::ACTION_IN_PROGRESS);
    m_clock.m_nTick += 1;
    EXPECT_EQ(m_pActor->RunOpenInventoryAction(&l_node), CQDSObject::ACTION_COMPLETE);
    // Event 22 is there once although the action ran three times, so the later calls did not open
    // the chest again.
    EXPECT_EQ(QueuedScriptEvents(), (std::vector<uint32_t>{22, 25}));
}

// Armed and flagged are separate columns because they are separate fields on the door: a flagged
// trap may still be armed, and the mark may outlast the trap.
struct TrapSearchCase {
    const char* m_pName;
    int32_t m_bArmed;
    int32_t m_bFlagged;
    uint8_t m_nDetectDC;
    int m_nDraw;  // the d20 shows draw + 1
    bool m_bFound;
};

// An armed trap that is flagged is found whatever the roll. Without the mark the roll decides: a
// draw of 9 shows 10 and meets DC 10, a draw of 0 shows 1 and misses. A mark on a trap that is no
// longer armed finds nothing.
TEST_F(DoorActionTest, TheTrapSearchRollsForAnArmedTrapAndFindsAFlaggedOneWithout)
{
    const TrapSearchCase l_aCases[] = {
        {"unflagged, roll reaches the DC", 1, 0, 10, 9, true},
        {"unflagged, roll short", 1, 0, 10, 0, false},
        {"flagged, roll short", 1, 1, 10, 0, true},
        {"flagged, DC out of a non-rogue's reach", 1, 1, 40, 19, true},
        {"unflagged, DC out of a non-rogue's reach", 1, 0, 40, 19, false},
        {"flagged but no longer armed", 0, 1, 10, 9, false},
    };
    m_pDoor->m_bTrapDetectable = 1;
    m_pDoor->m_nTrapFaction = 99;
    for (const TrapSearchCase& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        m_pDoor->m_bTrapped = l_case.m_bArmed;
        m_pDoor->m_bTrapFlagged = l_case.m_bFlagged;
        m_pDoor->m_nTrapDetectDC = l_case.m_nDetectDC;
        // Finders stay on the list, so it is emptied before each row; otherwise one success would
        // make all later rows look found.
        m_pDoor->m_lstTrapFinders.SetSize(0);
        // Clears the time of the last search, so the one made for the previous row cannot hold
        // this one back.
        m_pActor->m_nLastTrapSearchDay = 0;
        m_pActor->m_nLastTrapSearchTime = 0;
        m_draws.m_nNext = l_case.m_nDraw;
        m_pActor->DoTrapDetection();
        EXPECT_EQ(m_pDoor->m_lstTrapFinders.Contains(m_pActor->m_idSelf) != 0, l_case.m_bFound);
    }
}

// Goes through the common trap structures in both directions: reading a door's trap, writing it
// back with the mark added, and setting a new one on a placeable.
TEST_F(DoorActionTest, TrapDataOfDoorsAndPlaceablesKeepsArmedAndFlaggedApart)
{
    m_pDoor->m_bTrapped = 1;
    m_pDoor->m_nDisarmDC = 18;
    m_pDoor->m_sScripts[CQDSDoor::SCRIPT_TRAP_TRIGGERED] = "qd_t1_spike";
    CQDSTrapData l_trap;
    ASSERT_TRUE(GetObjectTrapData(m_pDoor, l_trap));
    EXPECT_EQ(l_trap.m_bTrapped, 1);
    EXPECT_EQ(l_trap.m_bFlagged, 0);
    EXPECT_EQ(l_trap.m_nDisarmDC, 18);
    EXPECT_STREQ(l_trap.m_sScript.CStr(), "qd_t1_spike");
    // What a successful flagging writes back: the mark, with the trap still armed.
    l_trap.m_bFlagged = 1;
    // The whole structure is written back, so the fields read before must return unchanged next to
    // the new mark.
    SetObjectTrapData(m_pDoor, l_trap);
    EXPECT_EQ(m_pDoor->m_bTrapFlagged, 1);
    EXPECT_EQ(m_pDoor->m_bTrapped, 1);
    CQDSTrapState l_state;
    ASSERT_TRUE(GetObjectTrapState(m_pDoor, l_state));
    EXPECT_TRUE(l_state.m_bFlagged);

    // A trap set on a placeable: every field lands, the type and DCs within a byte.
    CQDSPlaceable l_chest;
    CQDSTrapData l_set;
    l_set.m_bTrapped = 1;
    l_set.m_nTrapType = 3;
    // Does not fit in a byte. It is stored as 255, the largest value, where a plain cut to eight
    // bits would leave 300 - 256 = 44.
    l_set.m_nDetectDC = 300;
    l_set.m_nDisarmDC = 21;
    l_set.m_oidCreator = m_pActor->m_idSelf;
    l_set.m_nFaction = 4;
    l_set.m_sScript = "qd_t1_fire";
    SetObjectTrapData(&l_chest, l_set);
    EXPECT_EQ(l_chest.m_bTrapped, 1);
    // The mark was not set on the structure, so a newly set trap starts without one.
    EXPECT_EQ(l_chest.m_bTrapFlagged, 0);
    EXPECT_EQ(l_chest.m_nTrapType, 3);
    EXPECT_EQ(l_chest.m_nTrapDetectDC, 255);
    EXPECT_EQ(l_chest.m_nDisarmDC, 21);
    EXPECT_EQ(l_chest.m_oidTrapCreator, m_pActor->m_idSelf);
    EXPECT_EQ(l_chest.m_nTrapFaction, 4);
    EXPECT_STREQ(l_chest.m_sScripts[CQDSPlaceable::SCRIPT_TRAP_TRIGGERED].CStr(), "qd_t1_fire");
    // No armed trap: nothing for a search to find.
    l_chest.m_bTrapped = 0;
    // The function reports a state only for an armed trap, even though the other trap fields are
    // still filled in.
    EXPECT_FALSE(GetObjectTrapState(&l_chest, l_state));
}

// Each call brings in a new player creature, sets the door's state and asks whether that alone
// explored the tile the creature stands on. All calls share the one door, so they follow each
// other from the state the last one left.
TEST_F(DoorActionTest, OpeningOrBreakingADoorRefreshesThePlayersViewWhereTheAreaAsksForIt)
{
    const uint32_t l_oidArea = m_pArea->m_idSelf;
    // A fresh player creature with an empty map: nothing but a refresh explores its tile here (no
    // AI update runs).
    auto Refreshed = [&](uint32_t a_nFlags, int32_t a_nState) {
        m_pArea->m_nFlags = a_nFlags;
        CQDSCreature* l_pPlayer = NewCreature();
        l_pPlayer->m_bPlayerCharacter = 1;
        // At (24, 27) the creature stands on tile (2, 2), as tiles are 10 units wide. This is the
        // tile looked at before and after.
        l_pPlayer->AddToArea(m_pArea, 24.0f, 27.0f, kLevelStep, 1);
        // Gives the creature an empty map for this area. It comes after entering, so nothing
        // explored on the way in can be counted.
        l_pPlayer->PrepareExploredMaps(&l_oidArea, 1);
        const bool l_bBefore = l_pPlayer->GetTileExplored(l_oidArea, 2, 2) != 0;
        m_pDoor->SetOpenState(a_nState);
        const bool l_bAfter = l_pPlayer->GetTileExplored(l_oidArea, 2, 2) != 0;
        l_pPlayer->RemoveFromArea();
        // True only if the tile was unexplored before the door changed and explored after it.
        return !l_bBefore && l_bAfter;
    };
    EXPECT_FALSE(Refreshed(0x0, 1)) << "an area without region exploration";
    // The door is already in state 1 from the call above, and the refresh is still expected, so
    // setting an open state is enough without a change. Flag 0x1 or 0x2 alone will do, as this
    // call and the next show.
    EXPECT_TRUE(Refreshed(0x1, 1));
    EXPECT_TRUE(Refreshed(0x2, 2));
    EXPECT_FALSE(Refreshed(0x1, 0)) << "closing refreshes nothing";
    // State 3, the one for a broken door, refreshes the view just as opening does.
    EXPECT_TRUE(Refreshed(0x1, 3));
}

}  // namespace
}  // namespace qdv::test
