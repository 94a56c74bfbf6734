/*
 * Opens the placeable sheet on blueprints and small tables written to a work folder, works its
 * controls and reads back what it would store. A test usually writes a blueprint, builds a sheet
 * from its name, clicks or sets widgets, then lets WriteToPlaceable fill a fresh object to
 * compare. The checks centre on rules between fields: useable, inventory and static limit each
 * other, and the appearance table can overrule the blueprint. Messages are caught by the fixture's
 * prompter, which is cleared before a test compares its whole list of texts.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <memory>
#include <ostream>
#include <string>

#include "doorsheetfixture.h"
#include "qdtoolset/placeabledialog.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/situatedframeadvanced.h"
#include "qdtoolset/situatedframebasic.h"

namespace {

// The placeables table (the cube model of the door tests serves as every row's model):
//   row  label   name     model      reflection  Static
//   0    Chest   "Zeta"   demo_door  default     1
//   1    Statue  "Alpha"  demo_door  ****        0
//   2    Barrel  -        demo_door  ****        ****   (listed by its label)
//   3    -       -        demo_door                     (never listed)
//   4    Sign    "Beta"   missing    ****        1
class PlaceableDialog : public qdv::test::DoorSheetFixture {
protected:
    void SetUp() override
    {
        DoorSheetFixture::SetUp();
        UseTalkTable({{5001, "Zeta"}, {5002, "Alpha"}, {5003, "Beta"}, {6100, "Default pile"}, {6101, "Bones"},
                      {6102, "Armour"}, {8129, "#8129 %s"}});
        ASSERT_TRUE(WriteWorkFile("placeables.2da",
                                  "2DA V2.0\n\nLabel StrRef ModelName Reflection Static\n"
                                  "0 Chest 5001 demo_door default 1\n1 Statue 5002 demo_door **** 0\n"
                                  "2 Barrel **** demo_door **** ****\n3 **** **** demo_door **** ****\n"
                                  "4 Sign 5003 missing **** 1\n"));
        // The names sort differently from the rows: row 2, "Armour", comes before row 1, "Bones".
        // A test can thus tell a stored row number from a position in the list.
        ASSERT_TRUE(WriteWorkFile("bodybag.2da", "2DA V2.0\n\nName\n0 6100\n1 6101\n2 6102\n"));
        // Rows 2 and 3 differ by the "po_" prefix alone, so the portrait test can show which
        // spelling is matched.
        ASSERT_TRUE(WriteWorkFile("portraits.2da", "2DA V2.0\n\nLabel BaseResRef\n0 None ****\n1 Box box_\n"
                                                   "2 Door po_demo_door_\n3 Cube demo_door_\n"));
    }
    // Saves a blueprint under its own name with the given flags. The treasure model is set to row
    // 2 and the palette category to 1, so that tests not concerned with them start from known
    // values.
    void WritePlaceable(const char* a_pName, uint32_t a_nAppearance, uint8_t a_nUseable, uint8_t a_nInventory,
                        uint8_t a_nStatic)
    {
        TQDPlaceableTemplate l_blueprint;
        l_blueprint.TemplateResRef = CResRef(a_pName);
        l_blueprint.Tag = CTavString(a_pName);
        l_blueprint.Appearance = a_nAppearance;
        l_blueprint.Useable = a_nUseable;
        l_blueprint.HasInventory = a_nInventory;
        l_blueprint.Static = a_nStatic;
        l_blueprint.BodyBag = 2;
        l_blueprint.m_nPaletteID = 1;
        l_blueprint.SetResType(2044);
        const std::string l_sPath = m_install.Path(std::string(kWorkFolder) + "/" + a_pName + ".utp");
        // A fatal assertion in a helper returns from the helper alone, so the calling test would
        // go on without the file.
        ASSERT_NE(l_blueprint.Save(CTavString(l_sPath.c_str())), 0);
        // Must follow the save: the sheet asks for the blueprint by name, and the new file has to
        // be known by then.
        RescanWorkFolder();
    }
    // Opens the sheet on an existing blueprint. An empty name, as several tests pass directly,
    // starts a new one instead.
    static std::unique_ptr<TdlgPlaceableEdit> Sheet(const char* a_pName)
    {
        return std::make_unique<TdlgPlaceableEdit>(nullptr, 0, 0, nullptr, CResRef(a_pName), nullptr);
    }
    // Reads the tab's own flag rather than the page's visibility, so the sheet does not have to be
    // shown.
    static bool TabShown(const TdlgPlaceableEdit& a_sheet, QWidget* a_pPage)
    {
        return a_sheet.pcProperties->isTabVisible(a_sheet.pcProperties->indexOf(a_pPage));
    }
};

// The expected order mixes names and labels: "Barrel" has no name and is sorted in by its label.
// Row 3 has neither and is absent, while row 4 is listed although its model does not exist.
TEST_F(PlaceableDialog, TheAppearanceListIsAlphabeticalAndLeavesOutRowsWithoutANameOrLabel)
{
    auto l_pSheet = std::make_unique<TdlgPlaceableEdit>(nullptr, 0, 0, nullptr, CResRef(), nullptr);
    QComboBox* l_pCombo = l_pSheet->fraSituatedBasic1->cbAppearanceType;
    QStringList l_texts;
    for (int i = 0; i < l_pCombo->count(); ++i) {
        l_texts << l_pCombo->itemText(i);
    }
    EXPECT_EQ(l_texts, (QStringList{"Alpha", "Barrel", "Beta", "Zeta"}));
    // Treasure models: row 0 first, then alphabetical.
    EXPECT_EQ(l_pSheet->cbTreasurePile->itemText(0), QStringLiteral("Default pile"));
    EXPECT_EQ(l_pSheet->cbTreasurePile->itemText(1), QStringLiteral("Armour"));
    // Position 1 holds table row 2. The row is kept as item data because the list order cannot
    // give it back.
    EXPECT_EQ(l_pSheet->cbTreasurePile->itemData(1).toInt(), 2);
}

// Four inputs written to a blueprint, then the state the opened sheet must show. The inventory
// button flag also stands for the treasure list, and the lock flag for both the lock and the trap
// tab.
struct FlagCase {
    const char* m_pName;
    uint32_t m_nAppearance;
    uint8_t m_nUseable;
    uint8_t m_nInventory;
    uint8_t m_nStatic;
    bool m_bInventoryEnabled;
    bool m_bInventoryButton;
    bool m_bStaticEnabled;
    bool m_bStaticChecked;
    bool m_bLockShown;
};
void PrintTo(const FlagCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class PlaceableDialogFlags : public PlaceableDialog, public ::testing::WithParamInterface<FlagCase> {};

// The stored Static must match the box on the sheet, not the field that was loaded. With the
// Statue row the blueprint says 1 and the table says 0, so the box is unchecked and 0 is written.
TEST_P(PlaceableDialogFlags, UseableInventoryAndStaticFollowEachOtherAndTheTable)
{
    const FlagCase& r_case = GetParam();
    WritePlaceable("plc", r_case.m_nAppearance, r_case.m_nUseable, r_case.m_nInventory, r_case.m_nStatic);
    auto l_pSheet = Sheet("plc");
    EXPECT_EQ(l_pSheet->xbInventory->isEnabled(), r_case.m_bInventoryEnabled);
    EXPECT_EQ(l_pSheet->bInventory->isEnabled(), r_case.m_bInventoryButton);
    EXPECT_EQ(l_pSheet->cbTreasurePile->isEnabled(), r_case.m_bInventoryButton);
    EXPECT_EQ(l_pSheet->xbStatic->isEnabled(), r_case.m_bStaticEnabled);
    EXPECT_EQ(l_pSheet->xbStatic->isChecked(), r_case.m_bStaticChecked);
    EXPECT_EQ(TabShown(*l_pSheet, l_pSheet->tsLock), r_case.m_bLockShown);
    EXPECT_EQ(TabShown(*l_pSheet, l_pSheet->tsTrap), r_case.m_bLockShown);
    TQDPlaceableTemplate l_written;
    l_pSheet->WriteToPlaceable(&l_written);
    EXPECT_EQ(l_written.Static, r_case.m_bStaticChecked ? 1 : 0);
    EXPECT_EQ(l_written.Useable, r_case.m_nUseable);
    // Holds in the cases where the treasure list is disabled too: disabling must not lose the
    // stored row. A list position would give 1 here.
    EXPECT_EQ(l_written.BodyBag, 2);
}

// A useable placeable cannot be static, so its static box is disabled. Otherwise the table
// decides: a Static cell of 0 forces the box off and disables it, while 1 or an empty cell leaves
// the choice to the blueprint's field.
INSTANTIATE_TEST_SUITE_P(
    Table, PlaceableDialogFlags,
    ::testing::Values(FlagCase{"UseableWithInventory", 0, 1, 1, 0, true, true, false, false, true},
                      FlagCase{"UseableWithoutInventory", 0, 1, 0, 0, true, false, false, false, true},
                      FlagCase{"StaticScenery", 0, 0, 0, 1, false, false, true, true, false},
                      FlagCase{"NotUseableNotStatic", 0, 0, 0, 0, false, false, true, false, false},
                      FlagCase{"StaticCellZeroOverridesTheField", 1, 0, 0, 1, false, false, false, false, false},
                      FlagCase{"NoStaticCellFollowsTheField", 2, 0, 0, 1, false, false, true, true, false}),
    [](const ::testing::TestParamInfo<FlagCase>& a_info) { return a_info.param.m_pName; });

// The order of clicks matters, because a click on a disabled button does nothing in Qt. Static can
// be clicked once Useable is off, and checking Useable again must then clear it.
TEST_F(PlaceableDialog, UncheckingUseableDisablesTheInventoryAndCheckingItClearsStatic)
{
    WritePlaceable("plc", 0, 1, 1, 0);
    auto l_pSheet = Sheet("plc");
    l_pSheet->xbUseable->click();
    EXPECT_FALSE(l_pSheet->xbInventory->isChecked());
    EXPECT_FALSE(l_pSheet->xbInventory->isEnabled());
    EXPECT_FALSE(l_pSheet->bInventory->isEnabled());
    EXPECT_FALSE(l_pSheet->cbTreasurePile->isEnabled());
    EXPECT_FALSE(TabShown(*l_pSheet, l_pSheet->tsLock));
    EXPECT_TRUE(l_pSheet->xbStatic->isEnabled());
    l_pSheet->xbStatic->click();
    ASSERT_TRUE(l_pSheet->xbStatic->isChecked());
    l_pSheet->xbUseable->click();
    EXPECT_FALSE(l_pSheet->xbStatic->isChecked());
    // The inventory box becomes available again, after having been unchecked and disabled by the
    // first click.
    EXPECT_TRUE(l_pSheet->xbInventory->isEnabled());
    EXPECT_TRUE(TabShown(*l_pSheet, l_pSheet->tsTrap));
}

TEST_F(PlaceableDialog, CheckingStaticSelectsOpenStateZeroAndDisablesIt)
{
    WritePlaceable("plc", 0, 0, 0, 0);
    auto l_pSheet = Sheet("plc");
    QComboBox* l_pOpenState = l_pSheet->fraSituatedAdvanced1->cbOpenState;
    // The cube model has no open states of its own.
    l_pOpenState->addItem(QStringLiteral("Open"), 1);
    // State 0 is placed second on purpose: the sheet has to look for the item whose data is 0, and
    // taking the first item would give 1.
    l_pOpenState->addItem(QStringLiteral("Default"), 0);
    l_pOpenState->setCurrentIndex(0);
    l_pSheet->xbStatic->click();
    EXPECT_FALSE(l_pOpenState->isEnabled());
    // Without a selection currentData is an invalid variant whose toInt is also 0, so the next
    // check would pass for an empty selection.
    ASSERT_GE(l_pOpenState->currentIndex(), 0);
    EXPECT_EQ(l_pOpenState->currentData().toInt(), 0);
    // Unchecking gives the list back to the user.
    l_pSheet->xbStatic->click();
    EXPECT_TRUE(l_pOpenState->isEnabled());
}

TEST_F(PlaceableDialog, TheDefaultReflectionIsChrome1AndAnEmptyCellGivesNone)
{
    WritePlaceable("plc", 0, 0, 0, 0);
    auto l_pSheet = Sheet("plc");
    l_pSheet->BuildPreview(0);
    ASSERT_NE(l_pSheet->PreviewObject, nullptr);
    EXPECT_STREQ(l_pSheet->PreviewEnvironmentMap.CStr(), "chrome1");
    // The same sheet goes from a row with a reflection to one without, so the map of the previous
    // preview must not remain.
    l_pSheet->BuildPreview(1);
    ASSERT_NE(l_pSheet->PreviewObject, nullptr);
    EXPECT_TRUE(l_pSheet->PreviewEnvironmentMap.IsEmpty());
    m_prompter.Clear();
    // Row 4 names a model that is not there: the previous preview object goes and one message is
    // given.
    l_pSheet->BuildPreview(4);
    EXPECT_EQ(l_pSheet->PreviewObject, nullptr);
    EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("#67117")});
}

// A portrait is stored as a row of the portraits table. For an object without one, the row is
// looked up from the model's name when writing; a row already set is left alone.
TEST_F(PlaceableDialog, AnEmptyPortraitBecomesPoModelUnderscoreAndAGivenOneStays)
{
    WritePlaceable("plc", 0, 0, 0, 0);
    {
        auto l_pSheet = Sheet("plc");
        TQDPlaceableTemplate l_written;
        l_pSheet->WriteToPlaceable(&l_written);
        // The table cell is matched without the prefix: "demo_door_" is row 3, while row 2 spells
        // out "po_demo_door_" and is not taken.
        EXPECT_EQ(l_written.PortraitId, 3) << "po_ + demo_door + _";
    }
    TQDPlaceableTemplate l_withPortrait;
    l_withPortrait.Load(CTavString("plc"), kNoResType);
    // Changed in memory only, hence the sheet is filled through LoadFromPlaceable rather than from
    // the blueprint's name.
    l_withPortrait.PortraitId = 1;
    auto l_pSheet = std::make_unique<TdlgPlaceableEdit>(nullptr, 0, 0, nullptr, CResRef(), nullptr);
    l_pSheet->LoadFromPlaceable(&l_withPortrait);
    TQDPlaceableTemplate l_written;
    l_pSheet->WriteToPlaceable(&l_written);
    EXPECT_EQ(l_written.PortraitId, 1);
}

// The name is the first number without a blueprint. Opening a sheet does not use up a number, so
// the file has to be written before the second sheet is offered 002.
TEST_F(PlaceableDialog, ANewBlueprintIsNamedPlaceable001OrTheNextFreeNumber)
{
    {
        auto l_pSheet = std::make_unique<TdlgPlaceableEdit>(nullptr, 0, 0, nullptr, CResRef(), nullptr);
        EXPECT_EQ(l_pSheet->fraSituatedAdvanced1->eTemplate->text(), QStringLiteral("placeable001"));
        EXPECT_FALSE(l_pSheet->fraSituatedAdvanced1->eTemplate->isReadOnly());
        // There is nothing placed from a blueprint that is still new, and its name can still be
        // edited.
        EXPECT_TRUE(l_pSheet->fraSituatedAdvanced1->bUpdateInstancesInArea->isHidden());
    }
    WritePlaceable("placeable001", 0, 0, 0, 0);
    auto l_pSheet = std::make_unique<TdlgPlaceableEdit>(nullptr, 0, 0, nullptr, CResRef(), nullptr);
    EXPECT_EQ(l_pSheet->fraSituatedAdvanced1->eTemplate->text(), QStringLiteral("placeable002"));
}

TEST_F(PlaceableDialog, OkWithoutACategoryIsRefusedAndWithOneWritesTheUtp)
{
    auto l_pSheet = std::make_unique<TdlgPlaceableEdit>(nullptr, 0, 0, nullptr, CResRef(), nullptr);
    m_prompter.Clear();
    // A new blueprint starts without a palette category. The refusal must leave no file behind,
    // and the sheet stays usable for a second try.
    l_pSheet->bOKClick();
    EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("#67083")});
    EXPECT_FALSE(WorkFileExists("placeable001.utp"));
    l_pSheet->SetPaletteId(3);
    l_pSheet->bOKClick();
    EXPECT_EQ(l_pSheet->result(), QDialog::Accepted);
    EXPECT_TRUE(l_pSheet->BlueprintResRef.IsEqual(CResRef("placeable001")));
    TQDPlaceableTemplate l_read;
    ASSERT_NE(l_read.Load(CTavString("placeable001"), kNoResType), 0);
    EXPECT_EQ(l_read.m_nPaletteID, 3u);
}

// The sheet edits one working inventory and converts it to the kind of object it writes to. A
// placed object needs real items made from the blueprints, whereas a blueprint stores just their
// names.
TEST_F(PlaceableDialog, ABlueprintInventoryReachesAPlacedPlaceableAsItemInstances)
{
    WritePlaceable("plc", 0, 1, 1, 0);
    auto l_pSheet = Sheet("plc");
    ASSERT_FALSE(l_pSheet->WorkingInventory->IsInstance());
    ASSERT_TRUE(l_pSheet->WorkingInventory->AddEntry(CResRef("hak_gem"), 0));
    TQDPlaceableInstance l_placed;
    l_pSheet->WriteToPlaceable(&l_placed);
    // A blueprint that does not exist cannot become an instance; the blueprint keeps its name.
    EXPECT_TRUE(l_placed.Inventory.m_lItems->empty());
    TQDPlaceableTemplate l_blueprint;
    l_pSheet->WriteToPlaceable(&l_blueprint);
    ASSERT_EQ(l_blueprint.Inventory.m_lItems->size(), 1u);
    EXPECT_TRUE((*l_blueprint.Inventory.m_lItems)[0]->m_pResRef->IsEqual(CResRef("hak_gem")));
}

TEST_F(PlaceableDialog, ATreasureModelTypedOverKeepsTheStoredOne)
{
    WritePlaceable("plc", 0, 1, 1, 0);
    auto l_pSheet = Sheet("plc");
    // Stands for text in the list that matches no row, which leaves no current item.
    l_pSheet->cbTreasurePile->setCurrentIndex(-1);
    TQDPlaceableTemplate l_written;
    // 7 is neither a row of the table nor the 2 that the sheet loaded, so finding it again shows
    // that the field was not written at all.
    l_written.BodyBag = 7;
    l_pSheet->WriteToPlaceable(&l_written);
    EXPECT_EQ(l_written.BodyBag, 7);
}

}  // namespace
