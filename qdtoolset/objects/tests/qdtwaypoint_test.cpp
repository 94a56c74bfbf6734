/*
 * Checks the editor's waypoints: the values taken for absent fields, a blueprint saved and loaded
 * again, the facing of a placed waypoint and its marker model. Blueprints and placed waypoints are
 * written to GFF structures and read back into fresh objects. The models and the appearance list
 * depend on the three-row waypoint table that the fixture writes before each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "lumarin/scene.h"
#include "placedfixture.h"
#include "qdtoolset/qdtwaypoint.h"
#include "tavbase/resgff.h"

namespace {

class ToolsetWaypoint : public qdv::test::PlacedFixture {
protected:
    void SetUp() override
    {
        PlacedFixture::SetUp();
        // Row 0 is complete. Row 1 names a model that no test installs and has no name string. Row
        // 2 shares the model of row 0.
        WriteTable("waypoint", "Label RESREF STRREF", {"0 a wp_plain 100", "1 b wp_gone ****", "2 c wp_plain 102"});
    }
};

TEST_F(ToolsetWaypoint, AbsentFieldsAndBlueprintRoundTrip)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_gff.CreateGFFFile(&l_top, CTavString("UTW "), CTavString("V3.2")));
    l_gff.WriteFieldCTavString(&l_top, CTavString("gate"), "Tag");
    TQDWaypointTemplate l_read;
    // Set beforehand to show that reading a file without these fields overwrites old values: 9
    // becomes 1 and the map note flag is cleared.
    l_read.Appearance = 9;
    l_read.HasMapNote = 1;
    l_read.ReadGFF(&l_gff);
    EXPECT_EQ(l_read.Appearance, 1);
    EXPECT_EQ(l_read.MapNoteEnabled, 1u);
    EXPECT_EQ(l_read.HasMapNote, 0u);

    l_read.TemplateResRef = CResRef("gate");
    l_read.HasMapNote = 1;
    l_read.MapNote.AddString(0, CTavString("The gate"));
    l_read.LinkedTo = "yard";
    ASSERT_NE(l_read.Save(CTavString(WorkPath("gate.utw").c_str())), 0);
    ASSERT_TRUE(WriteWorkFile("trigonly.btt", ReadWorkFile("gate.utw")));
    // The two files are looked up by name below, so the work folder is read again first.
    RescanWorkFolder();
    TQDWaypointTemplate l_back;
    ASSERT_EQ(l_back.Load("gate", kNoResType), 1);
    EXPECT_TRUE(l_back.IsEqual(l_read));
    TQDWaypointTemplate l_none;
    EXPECT_EQ(l_none.Load("trigonly", kNoResType), 0) << "a name that exists only as a trigger's older type";
    // The name exists, but not under this type, so an explicit type is not replaced by a search.
    EXPECT_EQ(l_none.Load("gate", 2031), 0);
    uint32_t l_nId = 0;
    CTavLocString l_lsName;
    EXPECT_TRUE(ReadWaypointPaletteInfo("gate", l_nId, l_lsName));
}

TEST_F(ToolsetWaypoint, FacingIsStoredAsADirection)
{
    TQDWaypointInstance l_placed;
    // Half of a quarter turn in radians, as a quaternion needs it. An unturned waypoint faces (0,
    // 1); turned 90 degrees counterclockwise it faces (-1, 0), which is what the file must hold.
    const float l_fHalf = 0.7853982f;
    l_placed.SetOrientation(std::cos(l_fHalf), 0.0f, 0.0f, std::sin(l_fHalf));
    CResGFF l_git;
    CResGFFStructRef l_struct;
    ASSERT_TRUE(l_git.CreateGFFFile(&l_struct, CTavString("GIT "), CTavString("V3.2")));
    l_placed.WriteGITFields(&l_git, &l_struct, nullptr, nullptr);
    int32_t l_bFound = 0;
    EXPECT_NEAR(l_git.ReadFieldFLOAT(&l_struct, "XOrientation", &l_bFound), -1.0f, 1e-6f);
    EXPECT_NEAR(l_git.ReadFieldFLOAT(&l_struct, "YOrientation", &l_bFound), 0.0f, 1e-6f);
    TQDWaypointInstance l_read;
    l_read.ReadGITFields(&l_git, &l_struct, nullptr, nullptr);
    EXPECT_NEAR(QuaternionHeadingDegrees(l_read.m_qOrientation), 90.0f, 1e-3f);

    TQDWaypointInstance l_unturned;
    CResGFF l_zero;
    ASSERT_TRUE(l_zero.CreateGFFFile(&l_struct, CTavString("GIT "), CTavString("V3.2")));
    // A direction of length zero gives no angle. It is read as unturned, with w 1 and z 0.
    l_zero.WriteFieldFLOAT(&l_struct, 0.0f, "XOrientation");
    l_zero.WriteFieldFLOAT(&l_struct, 0.0f, "YOrientation");
    l_unturned.ReadGITFields(&l_zero, &l_struct, nullptr, nullptr);
    EXPECT_EQ(l_unturned.m_qOrientation.w, 1.0f);
    EXPECT_EQ(l_unturned.m_qOrientation.z, 0.0f);
    // Made without orientation the waypoint has the all-zero quaternion: it faces (0, 1).
    TQDWaypointInstance l_fresh;
    CResGFF l_fresh_git;
    ASSERT_TRUE(l_fresh_git.CreateGFFFile(&l_struct, CTavString("GIT "), CTavString("V3.2")));
    l_fresh.WriteGITFields(&l_fresh_git, &l_struct, nullptr, nullptr);
    EXPECT_EQ(l_fresh_git.ReadFieldFLOAT(&l_struct, "YOrientation", &l_bFound), 1.0f);
}

TEST_F(ToolsetWaypoint, MarkersAndTheAppearanceList)
{
    InstallModel("wp_plain");
    InstallModel("gi_waypoint");
    EXPECT_EQ(std::string(GetWaypointModelName(0).CStr()), "wp_plain");
    EXPECT_EQ(std::string(GetWaypointModelName(1).CStr()), "gi_waypoint") << "the row's model does not exist";
    // A row beyond the end of the table gets the same fallback model as a row whose model is
    // missing.
    EXPECT_EQ(std::string(GetWaypointModelName(200).CStr()), "gi_waypoint");
    // Declared before the placed waypoint, whose model is in this scene, so that it is destroyed
    // after it.
    Scene l_scene;
    TQDWaypointTemplate l_blueprint;
    l_blueprint.Appearance = 0;
    TQDWaypointInstance l_placed(&l_scene, &l_blueprint, 1.0f, 0.0f, 0.0f, 0.0f, 3.0f, 4.0f, 0.0f);
    ASSERT_NE(l_placed.m_pModel, nullptr);
    EXPECT_EQ(l_placed.m_pModel->GetUserData2(), reinterpret_cast<void*>(6));
    EXPECT_EQ(l_placed.m_pModel->GetScene(), &l_scene);
    EXPECT_EQ(l_placed.GetModelSize(), 0) << "the waypoint lists no model names";
    // The caller owns the model that BuildModel returns.
    std::unique_ptr<CLumObject> l_pPreview(l_blueprint.BuildModel());
    EXPECT_NE(l_pPreview, nullptr);

    TQDListEntries l_list;
    // An entry from an earlier fill, which must be gone afterwards.
    l_list.push_back(TQDListEntry{CTavString("old"), 9});
    FillWaypointAppearanceList(l_list);
    ASSERT_EQ(l_list.size(), 2u);
    EXPECT_EQ(l_list[0].m_nRow, 0);
    // Row 1, with neither a name nor an existing model, is left out. The entries keep their table
    // rows, so the second one is 2 and not 1.
    EXPECT_EQ(l_list[1].m_nRow, 2);
}

}  // namespace
