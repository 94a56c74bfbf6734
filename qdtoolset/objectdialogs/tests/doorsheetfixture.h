// The door sheet's tests: the door tables, a loading screen table with its pictures, a generated
// cube as the door model "demo_door", and sheets made as their callers make them.
//
//   doortypes  row  tileset        visible  name             genericdoors  row  name   model
//              0    -              1        "Zz Generic"                   0    Plain  demo_door
//              1    TTR01          1        "Zeta"                         1    Open   gd_open
//              2    TCN01          1        "Alpha"  (not listed for ttr01)
//              3    TCN01          0        "Beta"
//              4    -              1        "Gamma"
//              5    TCN01, TileSet1 TTR01   "Delta"
//              6    -              1        no name  (never listed)
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <memory>
#include <string>

#include "lumarin/maxtree.h"
#include "qdtoolset/doordialog.h"
#include "qdtoolset/qdtdoor.h"
#include "sheetfixture.h"
#include "testsupport/imagewriters.h"
#include "testsupport/modelwriter.h"

namespace qdv::test {

// Puts the version line and the blank line a 2DA starts with before the column names. Each row in
// a_sRows must end with its own line break, and **** stands for an empty cell.
inline std::string DoorTwoDA(const std::string& a_sColumns, const std::string& a_sRows)
{
    return "2DA V2.0\n\n" + a_sColumns + "\n" + a_sRows;
}

class DoorSheetFixture : public SheetFixture {
protected:
    // The application object comes first because Qt widgets can't exist without one, and the base
    // SetUp comes before the first file is written into the folders it prepares.
    void SetUp() override
    {
        EnsureToolsetApplication();
        SheetFixture::SetUp();
        // Numbers without an entry show as "#" and the number, which the tests compare with.
        // Entries 66911 and 8129 keep that look but add %s, so a test can see what was filled in.
        UseTalkTable({{5000, "Zz Generic"}, {5001, "Zeta"}, {5002, "Alpha"}, {5003, "Beta"}, {5004, "Gamma"},
                      {5005, "Delta"}, {6000, "Plain"}, {6001, "Open"}, {7001, "Courtyard"}, {7002, "Cave"},
                      {63795, "Random transition"}, {66911, "#66911 %s %s"}, {8129, "#8129 %s"}});
        // A row is its number followed by one cell for each of the eight columns, matched by
        // position. Leaving out a **** would shift the cells after it.
        ASSERT_TRUE(WriteWorkFile(
            "doortypes.2da",
            DoorTwoDA("Label Model Tileset VisibleModel StringRefGame TileSet0 TileSet1 TileSet2",
                      "0 Generic **** **** 1 5000 **** **** ****\n1 Zeta door_z TTR01 1 5001 **** **** ****\n"
                      "2 Alpha door_a TCN01 1 5002 **** **** ****\n3 Beta door_b TCN01 0 5003 **** **** ****\n"
                      "4 Gamma door_g **** 1 5004 **** **** ****\n5 Delta door_d TCN01 1 5005 **** TTR01 ****\n"
                      "6 NoName door_n **** 1 **** **** **** ****\n")));
        ASSERT_TRUE(WriteWorkFile("genericdoors.2da", DoorTwoDA("Label Name ModelName VisibleModel",
                                                               "0 Plain 6000 demo_door 1\n1 Open 6001 gd_open 0\n")));
        // The trap test relies on there being no row 9 here.
        ASSERT_TRUE(WriteWorkFile("traps.2da", DoorTwoDA("Label TrapName SetDC DetectDCMod DisarmDCMod",
                                                        "0 Spike 7100 15 0 0\n1 Fire 7101 20 0 0\n")));
        InstallModel("demo_door");
    }
    void TearDown() override
    {
        // Index 0 is taken each time because deleting a model removes it from the registry. Sheets
        // with a preview must be gone before this runs.
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        SheetFixture::TearDown();
    }
    // The cube serves only as the source of the text and is freed once written; the file goes to
    // both the work folder and the installation. A failed assertion leaves this function but not
    // its caller.
    void InstallModel(const std::string& a_sName)
    {
        Model* l_pModel = testsupport::MakeCubeModel(a_sName.c_str());
        const std::string l_sText = testsupport::WriteTextModel(l_pModel, testsupport::ModelListForm::kCounted);
        MaxTree::Delete(l_pModel);
        ASSERT_TRUE(WriteWorkFile(a_sName + ".mdl", l_sText));
        ASSERT_TRUE(m_install.WriteFile(a_sName + ".mdl", l_sText));
    }
    // A door blueprint written into the work folder as the editor writes it.
    void WriteDoorBlueprint(const char* a_pName, uint32_t a_nAppearance = 0, uint32_t a_nGeneric = 0)
    {
        TQDDoorTemplate l_blueprint;
        l_blueprint.TemplateResRef = CResRef(a_pName);
        l_blueprint.Tag = CTavString(a_pName);
        l_blueprint.Appearance = a_nAppearance;
        l_blueprint.GenericType = a_nGeneric;
        // Gives the blueprint a category, without which OK in the sheet is refused.
        l_blueprint.m_nPaletteID = 1;
        l_blueprint.SetResType(2042);
        const std::string l_sPath = m_install.Path(std::string(kWorkFolder) + "/" + a_pName + ".utd");
        ASSERT_NE(l_blueprint.Save(CTavString(l_sPath.c_str())), 0);
        // A file just written is not found by name until the folder has been scanned again.
        RescanWorkFolder();
    }
    // With a_nCopy set to 1 the sheet opens a copy under a new name and leaves the named blueprint
    // as it is. The blueprint must have been written before.
    static std::unique_ptr<TdlgDoorEdit> BlueprintSheet(const char* a_pName, uint8_t a_nCopy = 0,
                                                        const char* a_pTileset = "")
    {
        return std::make_unique<TdlgDoorEdit>(nullptr, a_nCopy, nullptr, CResRef(a_pName), CTavString(a_pTileset),
                                              nullptr);
    }
    // Neither a door nor a blueprint name is given, which makes the sheet start a new blueprint.
    static std::unique_ptr<TdlgDoorEdit> NewSheet(const char* a_pTileset = "")
    {
        return std::make_unique<TdlgDoorEdit>(nullptr, 0, nullptr, CResRef(), CTavString(a_pTileset), nullptr);
    }
};

}  // namespace qdv::test
