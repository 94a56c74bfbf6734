/*
 * Builds doors and placeables from small hand-made tables, models and GFF files, and checks what
 * reading, saving and placing make of them. Blueprints are filled in memory or through ReadFrom,
 * saved to the work folder, then either loaded by name or parsed again to look at single fields.
 * Instances take their settings from a blueprint, find their model by table row, and go out to GIT
 * structs and back. Order matters twice: tables must be written before a row is looked up, and a
 * saved file needs a rescan before it is loaded by name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lumarin/scene.h"
#include "placedfixture.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtplaceable.h"
#include "tavbase/resgff.h"

namespace {

class ToolsetDoorPlaceable : public qdv::test::PlacedFixture {
protected:
    // Called by the tests and not from a SetUp, so that a test can first build an instance while
    // no tables exist.
    void WriteTables()
    {
        // Row 0 has no model, which sends a door on to genericdoors. Row 1 is the only one with a
        // template, and row 2 has an empty model cell. Changing a row changes what several tests
        // expect.
        WriteTable("doortypes", "Label Model VisibleModel TemplateResRef",
                   {"0 none ****  1 ****", "1 a dt_one 1 tpl_one", "2 b **** 1 ****", "3 c dt_three 1 ****",
                    "4 d dt_four 1 ****", "5 e dt_five 1 ****"});
        // Row 2 is the only one with VisibleModel 0, the case of a door drawn open.
        WriteTable("genericdoors", "Label ModelName VisibleModel",
                   {"0 a gd_zero 1", "1 b gd_one 1", "2 c gd_open 0", "3 d gd_three 1"});
        // The Reflection column covers three cases: the word "default", an empty cell and a named
        // map.
        WriteTable("placeables", "Label ModelName Reflection",
                   {"0 a pl_chest default", "1 b pl_lamp ****", "2 c pl_odd chrome2"});
        WriteTable("portraits", "Label BaseResRef", {"0 a ****", "1 b elder", "2 c gate"});
    }
    // A blueprint file built field by field, read into the blueprint.
    template <class Blueprint, class Fill>
    void ReadFrom(const char* a_pFileType, Blueprint& r_blueprint, Fill a_fill)
    {
        // The fields are written to one CResGFF, saved to bytes and parsed by a second, so ReadGFF
        // sees what a real file would give. A failed ASSERT here leaves only this helper: the
        // calling test goes on with a blueprint that was not read.
        CResGFF l_gff;
        CResGFFStructRef l_top;
        ASSERT_TRUE(l_gff.CreateGFFFile(&l_top, CTavString(a_pFileType), CTavString("V3.2")));
        a_fill(l_gff, l_top);
        std::vector<uint8_t> l_bytes;
        ASSERT_TRUE(l_gff.SaveToBuffer(l_bytes));
        CResGFF l_read;
        ASSERT_TRUE(l_read.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())));
        r_blueprint.ReadGFF(&l_read);
    }
};

TEST_F(ToolsetDoorPlaceable, BlueprintsWrittenBySaveReadBackEqual)
{
    WriteTables();
    TQDDoorTemplate l_door;
    l_door.Tag = "door_a";
    l_door.TemplateResRef = CResRef("door_a");
    l_door.Plot = 1;
    l_door.Appearance = 3;
    l_door.GenericType = 2;
    l_door.LinkedTo = "wp_far";
    l_door.LoadScreenID = 12;
    l_door.m_aScripts[12] = CResRef("on_click");
    l_door.OnFailToOpen = CResRef("locked_out");
    l_door.m_pVarTable->Add(std::make_unique<TQDScriptVariable>(CTavString("n"), 3));
    l_door.Comment = "a door";
    ASSERT_NE(l_door.Save(CTavString(WorkPath("door_a.utd").c_str())), 0);
    // Save was given a path, but Load below gets only a name, so the new file has to be made known
    // first.
    RescanWorkFolder();
    TQDDoorTemplate l_doorRead;
    ASSERT_EQ(l_doorRead.Load("door_a", kNoResType), 1);
    EXPECT_TRUE(l_doorRead.IsEqual(l_door));
    // One differing field, 13 against 12, must be enough to break equality; otherwise the check
    // above would prove little.
    l_doorRead.LoadScreenID = 13;
    EXPECT_FALSE(l_doorRead.IsEqual(l_door));

    TQDPlaceableTemplate l_chest;
    l_chest.Tag = "chest_a";
    l_chest.TemplateResRef = CResRef("chest_a");
    l_chest.Useable = 1;
    // Set together with Useable because a blueprint read without either field comes out with
    // Static 1.
    l_chest.Static = 0;
    l_chest.HasInventory = 1;
    l_chest.OnUsed = CResRef("open_up");
    l_chest.Inventory.m_lRandomItems->push_back(std::make_unique<CResRef>("loot"));
    ASSERT_NE(l_chest.Save(CTavString(WorkPath("chest_a.utp").c_str())), 0);
    RescanWorkFolder();
    TQDPlaceableTemplate l_chestRead;
    ASSERT_EQ(l_chestRead.Load("chest_a", kNoResType), 1);
    EXPECT_TRUE(l_chestRead.IsEqual(l_chest));
    uint32_t l_nId = 0;
    CTavLocString l_lsName;
    EXPECT_TRUE(ReadPlaceablePaletteInfo("chest_a", l_nId, l_lsName));
    EXPECT_TRUE(ReadDoorPaletteInfo("door_a", l_nId, l_lsName));
    // chest_a exists, but as a .utp: the door lookup must go by type as well as by name.
    EXPECT_FALSE(ReadDoorPaletteInfo("chest_a", l_nId, l_lsName));
}

// Feeds in old field names and narrower types, checks the members they land in, then saves and
// checks that only the current names and types are written.
TEST_F(ToolsetDoorPlaceable, OlderFieldsAreReadAndWrittenInTheCurrentForm)
{
    WriteTables();
    TQDDoorTemplate l_door;
    ReadFrom("UTD ", l_door, [](CResGFF& r_gff, const CResGFFStructRef& a_top) {
        r_gff.WriteFieldBYTE(&a_top, 1, "Invulnerable");
        // Written as a BYTE on purpose; the save further down must turn it into a DWORD.
        r_gff.WriteFieldBYTE(&a_top, 7, "Appearance");
        r_gff.WriteFieldBYTE(&a_top, 4, "GenericType");
        r_gff.WriteFieldSHORT(&a_top, 20, "HP");
        r_gff.WriteFieldCResRef(&a_top, CResRef("po_gate"), "Portrait");
    });
    EXPECT_EQ(l_door.Plot, 1);
    // 7 and 4 lie past the last rows of doortypes (5) and genericdoors (3). Reading keeps them as
    // they are and does not clamp them to the table.
    EXPECT_EQ(l_door.Appearance, 7u);
    EXPECT_EQ(l_door.GenericType, 4u);
    EXPECT_EQ(l_door.HP, 20);
    // The file holds HP alone, so the current hit points have to be filled from it.
    EXPECT_EQ(l_door.CurrentHP, 20);
    // The table cell says "gate" without the "po_" prefix, so "po_gate" has to be matched to row 2
    // with the prefix taken into account.
    EXPECT_EQ(l_door.PortraitId, 2);

    ASSERT_NE(l_door.Save(CTavString(WorkPath("legacy.utd").c_str())), 0);
    std::unique_ptr<CResGFF> l_pWritten = ReadBack(ReadWorkFile("legacy.utd"));
    ASSERT_NE(l_pWritten, nullptr);
    CResGFFStructRef l_top;
    l_pWritten->GetTopLevelStruct(&l_top);
    int32_t l_bFound = 0;
    EXPECT_EQ(l_pWritten->ReadFieldBYTE(&l_top, "Plot", &l_bFound), 1);
    // 0xFFFFFFFF is the answer for a field the struct does not have: the old names must be gone,
    // not written beside the new ones.
    EXPECT_EQ(l_pWritten->GetFieldType(&l_top, "Invulnerable", 0), 0xFFFFFFFFu);
    EXPECT_EQ(l_pWritten->GetFieldType(&l_top, "Portrait", 0), 0xFFFFFFFFu);
    EXPECT_EQ(l_pWritten->GetFieldType(&l_top, "Appearance", 0), static_cast<uint32_t>(CResGFF::FIELD_DWORD));
    EXPECT_EQ(l_pWritten->ReadFieldDWORD(&l_top, "Appearance", &l_bFound), 7u);
    EXPECT_EQ(l_pWritten->ReadFieldDWORD(&l_top, "GenericType_New", &l_bFound), 4u);

    TQDDoorTemplate l_withId;
    // Filled before the read to show that a PortraitId in the file clears a portrait name already
    // held. The id 9 is past the portraits table and is still kept.
    l_withId.Portrait = CResRef("po_elder");
    ReadFrom("UTD ", l_withId,
             [](CResGFF& r_gff, const CResGFFStructRef& a_top) { r_gff.WriteFieldWORD(&a_top, 9, "PortraitId"); });
    EXPECT_EQ(l_withId.PortraitId, 9);
    EXPECT_TRUE(l_withId.Portrait.IsEmpty());

    TQDPlaceableTemplate l_useable;
    // No Static field is given, so its value follows from Useable: 1 here gives Static 0, while
    // the empty struct below gives Static 1.
    ReadFrom("UTP ", l_useable,
             [](CResGFF& r_gff, const CResGFFStructRef& a_top) { r_gff.WriteFieldBYTE(&a_top, 1, "Useable"); });
    EXPECT_EQ(l_useable.Useable, 1);
    EXPECT_EQ(l_useable.Static, 0);
    TQDPlaceableTemplate l_plain;
    ReadFrom("UTP ", l_plain, [](CResGFF&, const CResGFFStructRef&) {});
    EXPECT_EQ(l_plain.Static, 1);
}

// The game reads a missing conversation script as "default" (its own conversation runs) and an
// empty one as none: a resave keeps whichever the file had.
TEST_F(ToolsetDoorPlaceable, TheConversationScriptIsWrittenBackOnlyWhenTheFileHadIt)
{
    WriteTables();
    TQDDoorTemplate l_without;
    ReadFrom("UTD ", l_without, [](CResGFF& r_gff, const CResGFFStructRef& a_top) {
        r_gff.WriteFieldCTavString(&a_top, CTavString("plain"), "Tag");
    });
    TQDDoorTemplate l_empty;
    ReadFrom("UTD ", l_empty, [](CResGFF& r_gff, const CResGFFStructRef& a_top) {
        // The field is present but holds an empty name, unlike the struct above, which has no
        // OnDialog at all.
        r_gff.WriteFieldCResRef(&a_top, CResRef(), "OnDialog");
    });
    TQDDoorTemplate l_named;
    ReadFrom("UTD ", l_named, [](CResGFF& r_gff, const CResGFFStructRef& a_top) {
        r_gff.WriteFieldCResRef(&a_top, CResRef("door_talk"), "OnDialog");
    });
    // Both scripts are empty, so the difference can only come from remembering whether the field
    // was there.
    EXPECT_FALSE(l_without.IsEqual(l_empty));
    const struct {
        TQDDoorTemplate* door;
        const char* file;
        bool written;
        const char* script;
    } l_cases[] = {{&l_without, "without.utd", false, ""}, {&l_empty, "empty.utd", true, ""},
                   {&l_named, "named.utd", true, "door_talk"}};
    for (const auto& r_case : l_cases) {
        ASSERT_NE(r_case.door->Save(CTavString(WorkPath(r_case.file).c_str())), 0);
        std::unique_ptr<CResGFF> l_pWritten = ReadBack(ReadWorkFile(r_case.file));
        ASSERT_NE(l_pWritten, nullptr) << r_case.file;
        CResGFFStructRef l_top;
        l_pWritten->GetTopLevelStruct(&l_top);
        int32_t l_bFound = 0;
        const CResRef l_cScript = l_pWritten->ReadFieldCResRef(&l_top, "OnDialog", &l_bFound);
        // A missing field also reads as an empty name, so the text alone cannot tell "without"
        // from "empty"; the found flag does.
        EXPECT_EQ(l_bFound != 0, r_case.written) << r_case.file;
        EXPECT_STREQ(l_cScript.GetResRefStr().CStr(), r_case.script) << r_case.file;
    }
}

// The doortypes row given by Appearance is tried first, and the genericdoors row given by
// GenericType is used when that one names no model.
TEST_F(ToolsetDoorPlaceable, DoorModelsComeFromTheirTableRow)
{
    WriteTables();
    InstallModel("gd_three", {"closed", "opened1", "trans"});
    InstallModel("dt_five", {"closed", "opened1", "trans"});
    InstallModel("gd_open", {"closed", "opened1", "trans"});
    Scene l_scene;
    TQDDoorTemplate l_blueprint;
    l_blueprint.GenericType = 3;
    {
        // The four numbers after the blueprint are the orientation as w, x, y, z, and the last
        // three are the position.
        TQDDoorInstance l_door(&l_scene, &l_blueprint, 1.0f, 0.0f, 0.0f, 0.0f, 4.0f, 5.0f, 0.0f);
        EXPECT_EQ(std::string(GetDoorModelName(l_door).CStr()), "gd_three");
        ASSERT_NE(l_door.m_pModel, nullptr);
        EXPECT_EQ(l_door.m_pModel->GetUserData2(), reinterpret_cast<void*>(8));
        // User data is compared as a TQDBase pointer, since a base part may lie at another address
        // than the whole door. Code that reads it back must cast to the same base.
        EXPECT_EQ(l_door.m_pModel->GetUserData(), static_cast<TQDBase*>(&l_door));
        EXPECT_TRUE(Running(l_door.m_pModel, "closed"));
        EXPECT_FALSE(Running(l_door.m_pModel, "trans"));
        ASSERT_EQ(l_door.m_slModelNames.size(), 1u);
    }
    // GenericType is still 3, so both rows name an installed model and the test shows which one is
    // preferred.
    l_blueprint.Appearance = 5;
    {
        TQDDoorInstance l_door(&l_scene, &l_blueprint);
        EXPECT_EQ(std::string(GetDoorModelName(l_door).CStr()), "dt_five") << "the door type wins over the generic type";
        EXPECT_NE(l_door.m_pModel, nullptr);
    }
    // A generic door drawn open reads open and plays its transition after its state.
    l_blueprint.Appearance = 0;
    l_blueprint.GenericType = 2;
    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_gff.CreateGFFFile(&l_top, CTavString("UTD "), CTavString("V3.2")));
    // VisibleModel and AnimationState are not set by hand: they are worked out while reading, so
    // the blueprint has to pass through a GFF first. Generic row 2 has VisibleModel 0, which gives
    // AnimationState 1.
    l_blueprint.WriteFields(&l_gff, &l_top);
    TQDDoorTemplate l_open;
    l_open.ReadGFF(&l_gff);
    EXPECT_EQ(l_open.VisibleModel, 0);
    EXPECT_EQ(l_open.AnimationState, 1);
    {
        TQDDoorInstance l_door(&l_scene, &l_open);
        ASSERT_NE(l_door.m_pModel, nullptr);
        EXPECT_TRUE(Running(l_door.m_pModel, "trans"));
        // The caller owns the object BuildModel returns, hence the unique_ptr. The preview must
        // pose like the placed door.
        std::unique_ptr<CLumObject> l_pPreview(l_open.BuildModel());
        EXPECT_TRUE(Running(l_pPreview.get(), "trans"));
    }
    EXPECT_EQ(std::string(GetDoorTypeTemplateResRef(1).CStr()), "tpl_one");
    // An empty cell (row 2) and a row past the table (99) both fall back to the same default
    // blueprint.
    EXPECT_EQ(std::string(GetDoorTypeTemplateResRef(2).CStr()), "qd_door_normal");
    EXPECT_EQ(std::string(GetDoorTypeTemplateResRef(99).CStr()), "qd_door_normal");
}

TEST_F(ToolsetDoorPlaceable, RowsMissingFromModuleTablesGiveNoModelButKeepTheInstance)
{
    Scene l_scene;
    TQDDoorTemplate l_blueprint;
    // The largest unsigned row number: a lookup that treated it as signed would see -1 and could
    // pass a simple upper bound check.
    l_blueprint.Appearance = 0xFFFFFFFFu;
    TQDDoorInstance l_door(&l_scene, &l_blueprint);
    EXPECT_EQ(l_door.m_pModel, nullptr) << "no tables at all";
    WriteTables();
    // The constructor made its lookup before the tables existed, so the model has to be asked for
    // again.
    l_door.RecreateModel();
    EXPECT_EQ(l_door.m_pModel, nullptr) << "a row past the table";
    l_door.Appearance = 2;
    l_door.RecreateModel();
    EXPECT_EQ(l_door.m_pModel, nullptr) << "an empty cell";
    TQDPlaceableTemplate l_chest;
    l_chest.Appearance = 40;
    TQDPlaceableInstance l_placed(&l_scene, &l_chest);
    EXPECT_EQ(l_placed.m_pModel, nullptr);
    EXPECT_TRUE(GetPlaceableModelName(l_placed, nullptr).IsEmpty());
}

TEST_F(ToolsetDoorPlaceable, PlaceablesTakeReflectionAndStateFromTheirRow)
{
    WriteTables();
    InstallModel("pl_chest", {"default", "open", "off", "dead"});
    TQDPlaceableTemplate l_chest;
    // "default" in the row is turned into "chrome1", an empty cell gives no map, and another name
    // such as "chrome2" is passed through.
    EXPECT_EQ(std::string(GetPlaceableEnvironmentMap(l_chest).CStr()), "chrome1");
    l_chest.Appearance = 1;
    EXPECT_TRUE(GetPlaceableEnvironmentMap(l_chest).IsEmpty());
    l_chest.Appearance = 2;
    EXPECT_EQ(std::string(GetPlaceableEnvironmentMap(l_chest).CStr()), "chrome2");
    l_chest.Appearance = 0;
    Scene l_scene;
    l_chest.AnimationState = 3;
    // A placeable made with an orientation keeps the default one: its facing comes from the file.
    TQDPlaceableInstance l_wreck(&l_scene, &l_chest, 0.0f, 0.0f, 0.0f, 1.0f, 2.0f, 3.0f, 0.0f);
    ASSERT_NE(l_wreck.m_pModel, nullptr);
    EXPECT_TRUE(Running(l_wreck.m_pModel, "dead"));
    // The constructor was given w 0 and z 1, yet the orientation stays at w 1 and z 0; the
    // position, in contrast, is taken over.
    EXPECT_EQ(l_wreck.m_qOrientation.w, 1.0f);
    EXPECT_EQ(l_wreck.m_qOrientation.z, 0.0f);
    EXPECT_EQ(l_wreck.m_vPosition.y, 3.0f);
    EXPECT_EQ(l_wreck.m_pModel->GetUserData2(), reinterpret_cast<void*>(9));
    l_chest.AnimationState = 1;
    TQDPlaceableInstance l_open(&l_scene, &l_chest);
    EXPECT_TRUE(Running(l_open.m_pModel, "open"));
    EXPECT_TRUE(l_open.MatchesTemplate(&l_chest));
    TQDDoorTemplate l_door;
    // A blueprint of another kind never matches, whatever its fields hold.
    EXPECT_FALSE(l_open.MatchesTemplate(&l_door));
}

TEST_F(ToolsetDoorPlaceable, PlacedStructsKeepPositionBearingAndInventory)
{
    WriteTables();
    TQDDoorTemplate l_blueprint;
    l_blueprint.Tag = "gate";
    ASSERT_NE(l_blueprint.Save(CTavString(WorkPath("gate.utd").c_str())), 0);
    RescanWorkFolder();
    TQDDoorInstance l_door(nullptr, &l_blueprint);
    // Names the saved file that IsUnchangedFromTemplate compares with; the blueprint itself was
    // never given a TemplateResRef.
    l_door.TemplateResRef = CResRef("gate");
    EXPECT_TRUE(l_door.IsUnchangedFromTemplate());
    l_door.SetPosition(3.0f, 4.0f, 0.5f);
    const Quaternion l_qTurn = SituatedOrientation(1.5707964f);
    l_door.SetOrientation(l_qTurn.w, l_qTurn.x, l_qTurn.y, l_qTurn.z);
    l_door.Comment = "by the road";
    CResGFF l_git;
    CResGFF l_gic;
    CResGFFStructRef l_struct;
    CResGFFStructRef l_comment;
    ASSERT_TRUE(l_git.CreateGFFFile(&l_struct, CTavString("GIT "), CTavString("V3.2")));
    ASSERT_TRUE(l_gic.CreateGFFFile(&l_comment, CTavString("GIC "), CTavString("V3.2")));
    // The door is spread over two documents, the GIT struct and a comment struct in the GIC, and
    // the read below must get the same pair.
    l_door.WriteGITFields(&l_git, &l_struct, &l_comment, &l_gic);
    int32_t l_bFound = 0;
    // The orientation is held as a quaternion but stored as one angle in radians, so a quarter
    // turn comes back within a tolerance and not exactly.
    EXPECT_NEAR(l_git.ReadFieldFLOAT(&l_struct, "Bearing", &l_bFound), 1.5707964f, 1e-5f);
    TQDDoorInstance l_read;
    l_read.ReadGITFields(&l_git, &l_struct, &l_comment, &l_gic);
    // The qualified call compares just the TQDDoor part; position and orientation are checked
    // separately below.
    EXPECT_TRUE(l_read.TQDDoor::IsEqual(l_door));
    EXPECT_EQ(l_read.m_vPosition.x, 3.0f);
    EXPECT_NEAR(l_read.m_qOrientation.z, l_qTurn.z, 1e-5f);
    l_read.Tag = "other";
    EXPECT_FALSE(l_read.IsUnchangedFromTemplate());

    TQDPlaceableTemplate l_chest;
    l_chest.Inventory.m_lRandomItems->push_back(std::make_unique<CResRef>("loot"));
    TQDPlaceableInstance l_placed(nullptr, &l_chest);
    EXPECT_EQ(l_placed.Inventory.m_lRandomItems->size(), 1u) << "the blueprint's random list comes along";
    CResGFF l_git2;
    // l_struct is pointed at the top of the new file here; until then it still refers to l_git.
    ASSERT_TRUE(l_git2.CreateGFFFile(&l_struct, CTavString("GIT "), CTavString("V3.2")));
    // Null for the comment struct and its document is allowed, both here and in the read.
    l_placed.WriteGITFields(&l_git2, &l_struct, nullptr, nullptr);
    TQDPlaceableInstance l_placedRead;
    l_placedRead.ReadGITFields(&l_git2, &l_struct, nullptr, nullptr);
    EXPECT_TRUE(l_placedRead.IsEqual(l_placed));
}

}  // namespace
