// The creature sheet's pages: the rule-table lists, the body and its colours, the spell counts,
// the 3D preview with its camera, and the links to factions, conversations, inventory and templates.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

#include <cmath>

#include "creaturesheetfixture.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "math3d/quaternion.h"
#include "qdtoolset/conversationeditor.h"
#include "qdtoolset/conversationtree.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/itemsheetparts.h"
#include "qdtoolset/qdtinventory.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/portraits.h"
#include "testsupport/imagewriters.h"

namespace {

using qdv::test::CreatureSheetFixture;
using qdv::test::CreatureTwoDA;

// Reads the item data of each entry from top to bottom, so a comparison checks the order as well
// as the contents. Data that doesn't convert to a number reads as 0, the same as an entry that
// really holds 0.
std::vector<int> Objects(QComboBox* a_pCombo)
{
    std::vector<int> l_objects;
    for (int i = 0; i < a_pCombo->count(); ++i) {
        l_objects.push_back(a_pCombo->itemData(i).toInt());
    }
    return l_objects;
}

// A quaternion and its negative describe the same rotation, so the absolute dot product is
// compared with 1. Both arguments must have unit length. The tolerance stays below the smallest
// turn tested here: a turn of pi/64 gives cos(pi/128), about 0.9997, which is 3e-4 away from 1, so
// a model that did not move is told apart from one that did.
bool SameCreatureRotation(const Quaternion& a_a, const Quaternion& a_b)
{
    return std::fabs(std::fabs(QuaternionDot(a_a, a_b)) - 1.0f) < 1e-4f;
}

// ---- Lists ----

class CreatureSheetLists : public CreatureSheetFixture {
protected:
    // Builds the blueprint that the list tests open: every body part is 1 except part 7, and part
    // 7, the head and the tail hold numbers that the tests look up in the combos. The save is
    // checked with EXPECT because a function that returns a value can't use ASSERT.
    std::unique_ptr<TdlgCreatureEdit> Human()
    {
        TQDCreatureTemplate l_blueprint;
        FillGoblin(l_blueprint);
        l_blueprint.Race = 0;
        l_blueprint.SetAppearance(0);
        // The fill writes through the part array, so it has to come after SetAppearance has chosen
        // an appearance with separate parts.
        std::fill(l_blueprint.m_pBodyParts.get(), l_blueprint.m_pBodyParts.get() + kCreatureBodyParts, 1);
        l_blueprint.m_pBodyParts[7] = 201;
        l_blueprint.AppearanceHead = 120;
        l_blueprint.Tail = 2;
        EXPECT_TRUE(SaveBlueprint("human", l_blueprint));
        return BlueprintSheet("human");
    }
};

// Rows 5 and 6 must be left out entirely, not listed with an empty text. The total of eight also
// catches a filter that drops named rows along with them.
TEST_F(CreatureSheetLists, AppearancesWithoutANameAreNotListed)
{
    TdlgCreatureEdit l_sheet(nullptr, false, false, nullptr, nullptr);
    const std::vector<int> l_objects = Objects(l_sheet.cbAppearance);
    EXPECT_EQ(std::count(l_objects.begin(), l_objects.end(), 5), 0);
    EXPECT_EQ(std::count(l_objects.begin(), l_objects.end(), 6), 0);
    EXPECT_EQ(l_objects.size(), 8u);
}

TEST_F(CreatureSheetLists, HeadsAndPartsListZeroThenTheExistingNumbersInOrder)
{
    // The files are created out of order, 120 before 5 and 201 before 2, so the ascending lists
    // can't simply come from the order of creation. They must exist before Human() opens the
    // sheet.
    for (const char* l_pName : {"pmh0_head120", "pmh0_head005", "pmh0_head050", "pmh0_head099", "pmh0_chest201",
                                "pmh0_chest002", "pmh0_chest003"}) {
        ASSERT_TRUE(WriteWorkFile(std::string(l_pName) + ".mdl", "x"));
    }
    auto l_pSheet = Human();
    // A model file alone does not put a number in the list: heads 50 and 99 have files but are not
    // expected here, and neither is chest 3 below. Zero is listed although no file carries it.
    EXPECT_EQ(Objects(l_pSheet->cbHead), (std::vector<int>{0, 5, 120}));
    EXPECT_EQ(l_pSheet->cbHead->currentData().toInt(), 120);
    EXPECT_EQ(Objects(l_pSheet->cbPart[7]), (std::vector<int>{0, 2, 201}));
    EXPECT_EQ(l_pSheet->cbPart[7]->currentData().toInt(), 201);
    // A tail row without a label selects the item before it.
    EXPECT_EQ(Objects(l_pSheet->cbTail), (std::vector<int>{0, 1}));
    // The blueprint stores tail 2, which the list doesn't contain, so the selection falls back to
    // entry 1 and not to entry 0.
    EXPECT_EQ(l_pSheet->cbTail->currentData().toInt(), 1);
}

TEST_F(CreatureSheetLists, PackagesOfTheSecondClassAreListed)
{
    auto l_pSheet = Human();
    EXPECT_EQ(l_pSheet->cbStartingPackage->count(), 0) << "no package for fighters";
    // Changing the index from code emits the combo's change signal just as a user's choice does,
    // so the sheet refills the package list without a simulated click. The list was empty before,
    // so both packages come from the second class slot.
    l_pSheet->cbClass[1]->setCurrentIndex(l_pSheet->cbClass[1]->findData(2));
    EXPECT_EQ(Objects(l_pSheet->cbStartingPackage), (std::vector<int>{0, 1}));
    EXPECT_EQ(l_pSheet->cbStartingPackage->currentIndex(), 0);
    EXPECT_EQ(l_pSheet->cbStartingPackage->itemText(1), QStringLiteral("BardB")) << "the label without a name";
}

// A class whose name can't be resolved stays selectable by its number. The problem is reported
// once for the sheet, not once for each class combo that lists the class.
TEST_F(CreatureSheetLists, ClassWithoutANameIsReportedByItsLabelAndListedEmpty)
{
    WriteClasses(true);
    // The class table on disk has just been rewritten, so the loaded tables are rebuilt before the
    // sheet's constructor reads them.
    RebuildTwoDimArrays(nullptr);
    TdlgCreatureEdit l_sheet(nullptr, false, false, nullptr, nullptr);
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_TRUE(m_prompter.Prompts()[0].sText.contains(QStringLiteral("Strref for Broken and try again")))
        << m_prompter.Prompts()[0].sText.toStdString();
    for (QComboBox* l_pCombo : l_sheet.cbClass) {
        const int l_nIndex = l_pCombo->findData(3);
        ASSERT_GE(l_nIndex, 0);
        EXPECT_TRUE(l_pCombo->itemText(l_nIndex).isEmpty());
    }
}

// Sorts by key 2 and by key 3 must give the same order for a freshly loaded bard, whose list holds
// four spells.
TEST_F(CreatureSheetLists, SpellListSortsByEffectiveLevelAsByLevel)
{
    TQDCreatureTemplate l_blueprint;
    FillGoblin(l_blueprint);
    l_blueprint.GetClass(0).m_nClassId = 1;
    ASSERT_TRUE(SaveBlueprint("bard", l_blueprint));
    auto l_pSheet = BlueprintSheet("bard");
    // Takes the ids in the list's present order. It reads the sheet's list again on each call, so
    // a result taken earlier is not changed by a later sort.
    auto l_order = [&] {
        std::vector<uint16_t> l_ids;
        for (const auto& l_pEntry : l_pSheet->ClassSpellLists[0]) {
            l_ids.push_back(l_pEntry->SpellId);
        }
        return l_ids;
    };
    ASSERT_EQ(l_pSheet->ClassSpellLists[0].size(), 4u);
    l_pSheet->SortSpellList(1);
    l_pSheet->SortSpellList(2);
    const std::vector<uint16_t> l_byLevel = l_order();
    // Sorting by 1 again moves the list away from the level sort. Without this step a
    // SortSpellList(3) that did nothing would still match l_byLevel.
    l_pSheet->SortSpellList(1);
    l_pSheet->SortSpellList(3);
    EXPECT_EQ(l_order(), l_byLevel);
    EXPECT_EQ(l_byLevel, (std::vector<uint16_t>{0, 1, 3, 2}));
}

// ---- Appearance and body ----

class CreatureSheetAppearance : public CreatureSheetFixture {};

// Each filled table entry is a group number times 256 plus a colour. The creature's second colour,
// 4, becomes 1 * 256 + 4 = 260, and its fourth, 6, becomes 6 * 256 + 6 = 1542. The armour's fifth
// colour, 15, becomes 2 * 256 + 15 = 527. Entries 2 to 7 belong to the armour; without one they
// are plain 0, with no group number in them.
TEST_F(CreatureSheetAppearance, ColourTableTakesTheArmourColoursOrZero)
{
    SaveItem("armour", 0, 3, {}, {11, 12, 13, 14, 15, 16});
    TQDCreatureTemplate l_blueprint;
    FillGoblin(l_blueprint);
    l_blueprint.SetAppearance(0);
    std::fill(l_blueprint.m_pBodyParts.get(), l_blueprint.m_pBodyParts.get() + kCreatureBodyParts, 1);
    l_blueprint.m_pColors = std::make_unique<uint8_t[]>(kCreatureColors);
    const uint8_t l_aColors[kCreatureColors] = {3, 4, 5, 6};
    std::copy(l_aColors, l_aColors + kCreatureColors, l_blueprint.m_pColors.get());
    ASSERT_TRUE(SaveBlueprint("bare", l_blueprint));
    // The same blueprint is saved a second time after the armour is added, so the two files differ
    // only in that item and every difference between the tables comes from it.
    Equip(l_blueprint, 1, "armour");
    ASSERT_TRUE(SaveBlueprint("armoured", l_blueprint));
    struct Case {
        const char* m_pName;
        std::array<uint16_t, 10> m_table;
    };
    // Colours: leather 1 and 2, cloth 1 and 2, metal 1 and 2.
    for (const Case& l_case : {Case{"bare", {3, 260, 0, 0, 0, 0, 0, 0, 1541, 1542}},
                               Case{"armoured", {3, 260, 527, 528, 1037, 1038, 1291, 1292, 1541, 1542}}}) {
        auto l_pSheet = BlueprintSheet(l_case.m_pName);
        ASSERT_NE(l_pSheet->Inventory->m_lEquipped, nullptr);
        // Makes sure the armour really arrived in equipment slot 1. The size is checked first
        // because the next check indexes the list.
        if (std::string(l_case.m_pName) == "armoured") {
            ASSERT_GT(l_pSheet->Inventory->m_lEquipped->size(), 1u);
            ASSERT_NE((*l_pSheet->Inventory->m_lEquipped)[1], nullptr);
        }
        // BuildColorTable gets a bare array without a length, so the caller has to provide the
        // room. All ten entries are compared, which means none may be left unwritten.
        uint16_t l_aTable[10];
        l_pSheet->BuildColorTable(l_aTable);
        EXPECT_EQ(std::vector<uint16_t>(l_aTable, l_aTable + 10),
                  std::vector<uint16_t>(l_case.m_table.begin(), l_case.m_table.end()))
            << l_case.m_pName;
    }
}

TEST_F(CreatureSheetAppearance, PartBasedAppearanceStartsWithItsDefaultBody)
{
    InstallModel("c_gob");
    ASSERT_TRUE(SaveGoblin("gob"));
    auto l_pSheet = BlueprintSheet("gob");
    const int32_t l_nBuilds = l_pSheet->ModelBuilds;
    // The current appearance again rebuilds nothing.
    l_pSheet->cbAppearance->setCurrentIndex(l_pSheet->cbAppearance->findData(1));
    // Selecting the index that is already current emits no signal in Qt, so the handler is called
    // by hand to show that it skips an unchanged appearance itself.
    l_pSheet->cbAppearanceChange();
    EXPECT_EQ(l_pSheet->ModelBuilds, l_nBuilds);
    l_pSheet->cbAppearance->setCurrentIndex(l_pSheet->cbAppearance->findData(0));
    EXPECT_EQ(l_pSheet->Appearance, 0);
    // HasPartBody holds the number of parts here, not just 0 or 1.
    EXPECT_EQ(l_pSheet->HasPartBody, kCreatureBodyParts);
    for (size_t i = 0; i < kCreatureBodyParts; ++i) {
        // Parts 8, 14, 15 and 18 start empty and the others start with model 1. Part 18 is the
        // robe and part 7 the chest, as the item part lists in the preview tests show.
        EXPECT_EQ(l_pSheet->BodyParts[i], (i == 8 || i == 14 || i == 15 || i == 18) ? 0 : 1) << i;
    }
    EXPECT_EQ(l_pSheet->Head, 1);
    EXPECT_EQ(l_pSheet->Colors, (std::array<uint8_t, 4>{1, 1, 1, 1}));
    EXPECT_TRUE(l_pSheet->cbPhenotype->isEnabled());
    EXPECT_GT(l_pSheet->ModelBuilds, l_nBuilds);
}

// The cases run in sequence and each starts from the gender the previous one left: 2 and then 0
// keep head 7, and going from 0 to 1 resets it to 1. The loop has to end on row 1, because the
// last step tests the way back from it.
TEST_F(CreatureSheetAppearance, GenderChangeResetsTheHeadOnlyToOrFromTheSecondRow)
{
    TQDCreatureTemplate l_blueprint;
    FillGoblin(l_blueprint);
    l_blueprint.SetAppearance(0);
    std::fill(l_blueprint.m_pBodyParts.get(), l_blueprint.m_pBodyParts.get() + kCreatureBodyParts, 1);
    l_blueprint.AppearanceHead = 7;
    ASSERT_TRUE(SaveBlueprint("human", l_blueprint));
    auto l_pSheet = BlueprintSheet("human");
    struct Case {
        int m_nGender;
        int m_nHead;
    };
    for (const Case& l_case : {Case{2, 7}, Case{0, 7}, Case{1, 1}}) {
        // The field is set directly, so a value of 1 afterwards can only come from the gender
        // change.
        l_pSheet->Head = 7;
        l_pSheet->cbGenders->setCurrentIndex(l_case.m_nGender);
        EXPECT_EQ(l_pSheet->Head, l_case.m_nHead) << "to gender " << l_case.m_nGender;
    }
    l_pSheet->Head = 7;
    l_pSheet->cbGenders->setCurrentIndex(0);
    EXPECT_EQ(l_pSheet->Head, 1) << "from the second row";
}

TEST_F(CreatureSheetAppearance, PortraitWithoutItsMediumImageShowsTheLargeOne)
{
    // A 4 by 4 image with 3 bytes per pixel needs 48 bytes of data. Only the large size is
    // written, so the sheet finds no medium one in the work folder.
    ASSERT_TRUE(WriteWorkFile("po_testl.tga", qdv::test::TargaImage(4, 4, 3, std::vector<uint8_t>(48, 80))));
    ASSERT_TRUE(SaveGoblin("gob"));
    auto l_pSheet = BlueprintSheet("gob");
    // The property carries the size letter as well, which shows that the large image was chosen.
    // The pixmap check below shows that it was also decoded.
    EXPECT_EQ(l_pSheet->imgPortrait->property("portrait").toString(), QStringLiteral("po_testl"));
    EXPECT_FALSE(l_pSheet->imgPortrait->pixmap().isNull());
}

// The picker writes into the sheet's colours while it is open, so cancelling has to undo a change
// that was already made and not merely skip one.
TEST_F(CreatureSheetAppearance, CancelledColourPickerRestoresTheColoursAndTheRestoreButton)
{
    InstallModel("c_gob");
    // The instance is declared before the sheet that receives its address, so it is destroyed
    // after the sheet.
    TQDCreatureInstance l_instance(nullptr, nullptr);
    FillGoblin(l_instance);
    l_instance.m_pColors = std::make_unique<uint8_t[]>(kCreatureColors);
    std::fill(l_instance.m_pColors.get(), l_instance.m_pColors.get() + kCreatureColors, 2);
    TdlgCreatureEdit l_sheet(nullptr, true, false, nullptr, &l_instance);
    l_sheet.SetIsInstance(true);
    l_sheet.FormShow();
    // The button is disabled by hand to give it a known state. The picker must enable it with the
    // first change, and cancelling must bring this earlier state back.
    l_sheet.bRestoreDefaults->setEnabled(false);
    // The answer is registered before the click because the dialog is handled inside the click:
    // the checks in the lambda run while the picker is open, and those after the click run once it
    // has closed.
    m_prompter.AnswerDialog([&](QDialog* a_pDialog) {
        auto* l_pPicker = static_cast<TColorPicker*>(a_pDialog);
        // The hair layer (slot 1), its tenth cell.
        l_pPicker->TexLayerList->setCurrentIndex(1);
        l_pPicker->TexLayerListChange();
        // Cells are CellWidth pixels wide and counted from 0, so x = 9 * CellWidth + 1 lies one
        // pixel inside cell 9, and that cell number is the colour stored.
        l_pPicker->ImageMouseDown(9 * l_pPicker->CellWidth + 1, 1);
        l_pPicker->ImageMouseUp(9 * l_pPicker->CellWidth + 1, 1);
        EXPECT_EQ(l_sheet.Colors[1], 9) << "the preview follows at once";
        EXPECT_TRUE(l_sheet.bRestoreDefaults->isEnabled());
        return TColorPicker::kCancel;
    });
    QTest::mouseClick(l_sheet.bColor, Qt::LeftButton);
    EXPECT_EQ(l_sheet.Colors, (std::array<uint8_t, 4>{2, 2, 2, 2}));
    EXPECT_FALSE(l_sheet.bRestoreDefaults->isEnabled());
}

// ---- Spells ----

class CreatureSheetSpells : public CreatureSheetFixture {
protected:
    // A bard in slot 1 and a sorcerer in slot 2.
    std::unique_ptr<TdlgCreatureEdit> Casters()
    {
        TQDCreatureTemplate l_blueprint;
        FillGoblin(l_blueprint);
        l_blueprint.GetClass(0).m_nClassId = 1;
        l_blueprint.GetClass(1).m_nClassId = 9;
        l_blueprint.GetClass(1).m_nLevel = 1;
        // This makes one number with the value 11, not an array of eleven. It is the feat that a
        // later test removes to clear the counts of metamagic 2.
        auto l_pFeat = std::make_unique<uint16_t>(11);
        l_blueprint.m_lFeats.push_back(std::move(l_pFeat));
        EXPECT_TRUE(SaveBlueprint("casters", l_blueprint));
        auto l_pSheet = BlueprintSheet("casters");
        // The spell page is opened last, so each test starts on it with both caster classes
        // already loaded.
        l_pSheet->pcProperties->setCurrentWidget(l_pSheet->tsSpells2);
        return l_pSheet;
    }
    // Finds a class slot's entry by spell id and returns null if the slot doesn't list the spell.
    // The sheet keeps ownership, so the pointer is valid only as long as the sheet and its list
    // entry exist.
    static TCreatureSpellEntry* Entry(TdlgCreatureEdit& r_sheet, size_t a_nSlot, uint16_t a_nSpell)
    {
        for (const auto& l_pEntry : r_sheet.ClassSpellLists[a_nSlot]) {
            if (l_pEntry->SpellId == a_nSpell) {
                return l_pEntry.get();
            }
        }
        return nullptr;
    }
};

TEST_F(CreatureSheetSpells, CountsObeyTheirLimits)
{
    auto l_pSheet = Casters();
    TCreatureSpellEntry* l_pLight = Entry(*l_pSheet, 0, 0);
    TCreatureSpellEntry* l_pStorm = Entry(*l_pSheet, 0, 2);
    ASSERT_NE(l_pLight, nullptr);
    ASSERT_NE(l_pStorm, nullptr);
    l_pSheet->cbMetamagic->setCurrentIndex(0);
    // The text goes in as typed and comes back as accepted. The tests check it together with the
    // stored count, since the two must agree after a refusal as well.
    QString l_sText = QStringLiteral("3");
    l_pSheet->CommitSpellCount(*l_pLight, l_sText);
    EXPECT_EQ(l_pLight->Counts[0], 3);
    // Text that isn't a number changes nothing: the count stays 3 and the text is set back to it.
    l_sText = QStringLiteral("x");
    l_pSheet->CommitSpellCount(*l_pLight, l_sText);
    EXPECT_EQ(l_sText, QStringLiteral("3"));
    EXPECT_EQ(l_pLight->Counts[0], 3);
    // Level 9 extended is level 10.
    l_pSheet->cbMetamagic->setCurrentIndex(l_pSheet->cbMetamagic->findData(2));
    // findData returns -1 for an unknown value, which would leave the combo without a selection.
    // This check stops the test before it would count under the wrong metamagic.
    ASSERT_EQ(l_pSheet->cbMetamagic->currentData().toInt(), 2);
    l_sText = QStringLiteral("1");
    // Earlier messages are dropped so that exactly one can be expected from the refused count.
    m_prompter.Clear();
    l_pSheet->CommitSpellCount(*l_pStorm, l_sText);
    EXPECT_EQ(l_sText, QStringLiteral("0"));
    EXPECT_EQ(l_pStorm->Counts[2], 0);
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, QStringLiteral("#67082"));
    // The sorcerer's row holds one copy at most.
    l_pSheet->rbClass[1]->setChecked(true);
    l_pSheet->cbMetamagic->setCurrentIndex(0);
    TCreatureSpellEntry* l_pOwn = Entry(*l_pSheet, 1, 1);
    ASSERT_NE(l_pOwn, nullptr);
    l_sText = QStringLiteral("5");
    l_pSheet->CommitSpellCount(*l_pOwn, l_sText);
    EXPECT_EQ(l_sText, QStringLiteral("1"));
    EXPECT_EQ(l_pOwn->Counts[0], 1);
}

TEST_F(CreatureSheetSpells, RemovingTheFeatOfAMetamagicClearsItsCountsInEverySlot)
{
    auto l_pSheet = Casters();
    for (size_t l_nSlot : {0u, 1u}) {
        for (const auto& l_pEntry : l_pSheet->ClassSpellLists[l_nSlot]) {
            // The counts are written straight into the entries, past the limits of
            // CommitSpellCount, which would not allow 2 copies in the sorcerer's slot. The count
            // under index 1 acts as a control: it must survive when index 2 is cleared.
            l_pEntry->Counts[2] = 2;
            l_pEntry->Counts[1] = 1;
        }
    }
    // The feat page is opened before ShownFeats is read. The row has to be searched for, because a
    // feat's position in that list is not its id.
    l_pSheet->pcProperties->setCurrentWidget(l_pSheet->tsFeats1);
    int l_nFeatRow = -1;
    for (size_t i = 0; i < l_pSheet->ShownFeats.size(); ++i) {
        if (l_pSheet->ShownFeats[i]->FeatId == 11) {
            l_nFeatRow = static_cast<int>(i);
        }
    }
    ASSERT_GE(l_nFeatRow, 0);
    ASSERT_TRUE(l_pSheet->IsFeatSelected(11));
    // Selecting the cell in column 2 of a feat the creature has takes the feat away. The spell
    // counts must follow at once, although another page is open.
    ASSERT_TRUE(l_pSheet->sgFeatsTableSelectCell(l_nFeatRow, 2));
    EXPECT_FALSE(l_pSheet->IsFeatSelected(11));
    for (size_t l_nSlot : {0u, 1u}) {
        for (const auto& l_pEntry : l_pSheet->ClassSpellLists[l_nSlot]) {
            EXPECT_EQ(l_pEntry->Counts[2], 0);
            EXPECT_EQ(l_pEntry->Counts[1], 1);
        }
    }
}

TEST_F(CreatureSheetSpells, EscapeInTheSpellListLeavesTheSheetOpen)
{
    auto l_pSheet = Casters();
    // Key handling depends on real keyboard focus, which arrives asynchronously, so the test waits
    // for the window and then for each focus change before it sends a key.
    l_pSheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(l_pSheet.get()));
    l_pSheet->lvSpellTable->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return l_pSheet->lvSpellTable->hasFocus(); }));
    QTest::keyClick(l_pSheet->lvSpellTable, Qt::Key_Escape);
    EXPECT_TRUE(l_pSheet->isVisible());
    // Editing a count: Esc ends the edit, the count stays and so does the sheet.
    QTreeWidgetItem* l_pItem = l_pSheet->lvSpellTable->topLevelItem(0);
    ASSERT_NE(l_pItem, nullptr);
    const QString l_sCount = l_pItem->text(0);
    // The editor is a child widget that the view creates for the edit, so it is found as the focus
    // widget inside the table. The keys must go to it and not to the table.
    l_pSheet->lvSpellTable->editItem(l_pItem, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return QApplication::focusWidget() != nullptr && l_pSheet->lvSpellTable->isAncestorOf(QApplication::focusWidget());
    }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(l_pSheet->isVisible());
    EXPECT_EQ(l_pItem->text(0), l_sCount);
    // With no edit open any more, Esc reaches the list itself again, and it must still not close
    // the sheet.
    QTest::keyClick(l_pSheet->lvSpellTable, Qt::Key_Escape);
    EXPECT_TRUE(l_pSheet->isVisible());
    // Enter stores the typed count into the entry.
    l_pSheet->lvSpellTable->editItem(l_pItem, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return QApplication::focusWidget() != nullptr && l_pSheet->lvSpellTable->isAncestorOf(QApplication::focusWidget());
    }));
    auto* l_pEditor = QApplication::focusWidget();
    // Selecting the old text makes the typed 2 replace the count. Otherwise it could be added to
    // the digits already there.
    if (auto* l_pLine = qobject_cast<QLineEdit*>(l_pEditor)) {
        l_pLine->selectAll();
    }
    QTest::keyClicks(l_pEditor, QStringLiteral("2"));
    QTest::keyClick(l_pEditor, Qt::Key_Return);
    // Each row carries a plain pointer to its spell entry as user data, so the test can check the
    // stored count and not only the displayed text. The row does not own the entry.
    auto* l_pEntry = static_cast<TCreatureSpellEntry*>(l_pItem->data(0, Qt::UserRole).value<void*>());
    ASSERT_NE(l_pEntry, nullptr);
    // The view commits the edit once the key's event is done.
    EXPECT_TRUE(QTest::qWaitFor([&] { return l_pItem->text(0) == QStringLiteral("2"); }));
    EXPECT_EQ(GetMetamagicCount(*l_pEntry, l_pSheet->cbMetamagic->currentData().toInt()), 2);
    // Focus moves to a field outside the spell list, where the same key has to keep its usual
    // effect of closing the sheet.
    l_pSheet->eTag->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return l_pSheet->eTag->hasFocus(); }));
    QTest::keyClick(l_pSheet->eTag, Qt::Key_Escape);
    EXPECT_FALSE(l_pSheet->isVisible()) << "elsewhere Esc still cancels";
}

// ---- Preview ----

struct PreviewCase {
    const char* m_pName;
    uint16_t m_nAppearance;
    // 0 means no torso armour, 2 equips "torso2" and any other value equips "torso5".
    int32_t m_nArmourTorso;
    // Any value but 0 equips the robe. It uses the same equipment slot as the torso armour, so a
    // case sets at most one of the two.
    int32_t m_nArmourRobe;
    const char* m_pHelmet;
    // 0 means no cloak, 1 equips "wingless" and any other value equips "shoulderless".
    int32_t m_nCloak;
    const char* m_pLeftItem;
    uint8_t m_nPhenotype;
    // Names that start with @ stand for models the sheet keeps in members of its own. Other names
    // are looked up as parts of the creature's model.
    std::vector<const char*> m_present;
    std::vector<const char*> m_absent;
};
// GoogleTest finds this function through the argument's namespace and prints the case name with
// it. Without it a failing case would be shown as raw bytes.
void PrintTo(const PreviewCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class CreatureSheetPreview : public CreatureSheetFixture, public ::testing::WithParamInterface<PreviewCase> {
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the base version, so the base has to be called explicitly, and
        // before the files and items are created.
        CreatureSheetFixture::SetUp();
        for (const char* l_pName : {"c_gob", "c_liz", "c_wing", "c_tail", "pmh0", "pmh12"}) {
            InstallBody(l_pName);
        }
        for (const char* l_pName : {"pmh0_chest001", "pmh0_chest002", "pmh0_chest005", "pmh0_pelvis001", "pmh0_robe003",
                                    "pmh0_HEAD001", "pmh12_chest001", "pmh12_neck001", "helm_003", "tail_a", "wing_a",
                                    "pmh0_clk_001", "it_default"}) {
            InstallModel(l_pName);
        }
        // Textures: the part textures of phenotype 0 only.
        for (const char* l_pName : {"pmh0_chest001", "pmh0_chest002", "pmh0_neck001"}) {
            ASSERT_TRUE(WriteWorkFile(std::string(l_pName) + ".plt", "x"));
        }
        SaveItem("weapon", 3, 0, {1});
        SaveItem("shield", 2, 0, {1});
        SaveItem("dagger", 3, 0, {1});
        SaveItem("helmet", 1, 0, {3});
        // The list holds part numbers by index: seven zeros put the 2 at index 7, the chest. The
        // robe below has eighteen zeros and so sets index 18 to 3, which matches the model
        // pmh0_robe003.
        SaveItem("torso2", 0, 3, {0, 0, 0, 0, 0, 0, 0, 2});
        SaveItem("torso5", 0, 3, {0, 0, 0, 0, 0, 0, 0, 5});
        SaveItem("robe", 0, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3});
        SaveItem("wingless", 4, 1, {1});
        SaveItem("shoulderless", 4, 1, {2});
    }
    // Turns a case into a saved blueprint and opens it. Wings, a tail and a weapon are set in
    // every case, so where a case expects one of them to be absent, the appearance or the cloak
    // must have held it back.
    std::unique_ptr<TdlgCreatureEdit> Sheet(const PreviewCase& a_case)
    {
        TQDCreatureTemplate l_blueprint;
        FillGoblin(l_blueprint);
        l_blueprint.Race = 0;
        l_blueprint.SetAppearance(a_case.m_nAppearance);
        // Not every appearance tested has separate parts, so the array may be null. Where it
        // exists, only pelvis (6), chest (7) and neck (9) are set, which keeps the model small
        // enough to name what it should contain.
        if (l_blueprint.m_pBodyParts != nullptr) {
            std::fill(l_blueprint.m_pBodyParts.get(), l_blueprint.m_pBodyParts.get() + kCreatureBodyParts, 0);
            l_blueprint.m_pBodyParts[7] = 1;
            l_blueprint.m_pBodyParts[6] = 1;
            l_blueprint.m_pBodyParts[9] = 1;
            l_blueprint.AppearanceHead = 1;
        }
        l_blueprint.Phenotype = a_case.m_nPhenotype;
        l_blueprint.Wings = 1;
        l_blueprint.Tail = 1;
        Equip(l_blueprint, 4, "weapon");
        if (a_case.m_pLeftItem != nullptr) {
            Equip(l_blueprint, 5, a_case.m_pLeftItem);
        }
        if (a_case.m_nArmourTorso != 0) {
            Equip(l_blueprint, 1, a_case.m_nArmourTorso == 2 ? "torso2" : "torso5");
        }
        if (a_case.m_nArmourRobe != 0) {
            Equip(l_blueprint, 1, "robe");
        }
        if (a_case.m_pHelmet != nullptr) {
            Equip(l_blueprint, 0, a_case.m_pHelmet);
        }
        if (a_case.m_nCloak != 0) {
            Equip(l_blueprint, 6, a_case.m_nCloak == 1 ? "wingless" : "shoulderless");
        }
        EXPECT_TRUE(SaveBlueprint("look", l_blueprint));
        return BlueprintSheet("look");
    }
};

TEST_P(CreatureSheetPreview, BuildsTheModelFromItsParts)
{
    const PreviewCase& l_case = GetParam();
    auto l_pSheet = Sheet(l_case);
    CLumObject* l_pModel = l_pSheet->CreatureModel;
    ASSERT_NE(l_pModel, nullptr);
    EXPECT_EQ(l_pModel->GetScene(), l_pSheet->apCreature->GetScene());
    // Answers the same question for both kinds of names, so the present and absent lists can mix
    // them freely.
    auto l_has = [&](const char* a_pName) {
        if (std::strcmp(a_pName, "@wings") == 0) {
            return l_pSheet->WingsModel != nullptr;
        }
        if (std::strcmp(a_pName, "@tail") == 0) {
            return l_pSheet->TailModel != nullptr;
        }
        if (std::strcmp(a_pName, "@right") == 0) {
            return l_pSheet->RightHandModel != nullptr;
        }
        if (std::strcmp(a_pName, "@robe") == 0) {
            return l_pSheet->RobeModel != nullptr;
        }
        if (std::strcmp(a_pName, "@helmet") == 0) {
            return l_pSheet->HelmetModel != nullptr;
        }
        if (std::strcmp(a_pName, "@lforearm") == 0 || std::strcmp(a_pName, "@lhand") == 0) {
            // Adding 1 skips the @, so "@lforearm" asks for an item in the left hand that hangs on
            // the node "lforearm". A shield and a dagger are told apart by this node alone.
            return l_pSheet->LeftHandModel != nullptr && l_pSheet->LeftHandNode == CTavString(a_pName + 1);
        }
        return HasPart(l_pModel, a_pName);
    };
    for (const char* l_pName : l_case.m_present) {
        EXPECT_TRUE(l_has(l_pName)) << l_pName;
    }
    for (const char* l_pName : l_case.m_absent) {
        EXPECT_FALSE(l_has(l_pName)) << l_pName;
    }
    if (l_case.m_pHelmet != nullptr) {
        EXPECT_FALSE(l_pSheet->cbHead->isEnabled());
        // Setting the head while a helmet is worn must not bring the head model back, even when
        // the call comes from code and not through the disabled combo.
        l_pSheet->SetHead(1);
        EXPECT_FALSE(HasPart(l_pModel, "pmh0_HEAD001"));
    }
    if (l_case.m_nArmourTorso == 5) {
        // The armour's chest 5 has priority over the creature's own, so changing the creature's
        // chest to 2 must not show. The model for chest 2 is installed, so its absence isn't
        // caused by a file that can't be found.
        l_pSheet->SetBodyPart(7, 2);
        EXPECT_TRUE(HasPart(l_pModel, "pmh0_chest005"));
        EXPECT_FALSE(HasPart(l_pModel, "pmh0_chest002"));
    }
    if (l_case.m_nPhenotype == 12) {
        // Its parts are tinted with the phenotype-0 texture when the own one is missing.
        EXPECT_STREQ(l_pSheet->PartTexture("pmh12_chest001", "_chest001", true).CStr(), "pmh0_chest001");
        // A later part change names its models with the same prefix.
        l_pSheet->SetBodyPart(9, 0);
        EXPECT_FALSE(HasPart(l_pModel, "pmh12_neck001"));
    }
}

// The values follow the order of the struct's fields. Each name also becomes part of the test's
// name, so it may hold only letters and digits and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreatureSheetPreview,
    ::testing::Values(
        PreviewCase{"SingleWithHeldItems", 1, 0, 0, nullptr, 0, nullptr, 0, {"@right"}, {"@wings", "@tail"}},
        PreviewCase{"SingleWithWings", 3, 0, 0, nullptr, 0, nullptr, 0, {"@wings"}, {"@right", "@tail"}},
        PreviewCase{"SingleWithTail", 4, 0, 0, nullptr, 0, nullptr, 0, {"@tail"}, {"@right", "@wings"}},
        PreviewCase{"SingleLizardHolds", 2, 0, 0, nullptr, 0, nullptr, 0, {"@right"}, {"@wings"}},
        PreviewCase{"ArmourTorsoTwoShowsTheCreatures", 0, 2, 0, nullptr, 0, nullptr, 0, {"pmh0_chest001"}, {"pmh0_chest002"}},
        PreviewCase{"ArmourTorsoFiveShowsTheArmours", 0, 5, 0, nullptr, 0, nullptr, 0, {"pmh0_chest005"}, {"pmh0_chest001"}},
        PreviewCase{"RobeHidesItsParts", 0, 0, 1, nullptr, 0, nullptr, 0, {"@robe", "pmh0_pelvis001"}, {"pmh0_chest001"}},
        PreviewCase{"HelmetReplacesTheHead", 0, 0, 0, "helmet", 0, nullptr, 0, {"@helmet"}, {"pmh0_HEAD001"}},
        PreviewCase{"CloakHidingWings", 0, 0, 0, nullptr, 1, nullptr, 0, {"@tail"}, {"@wings"}},
        PreviewCase{"CloakHidingTheLeftShoulder", 0, 0, 0, nullptr, 2, nullptr, 0, {"@wings", "rshoulder_g"},
                    {"lshoulder_g"}},
        PreviewCase{"ShieldOnTheForearm", 0, 0, 0, nullptr, 0, "shield", 0, {"@lforearm"}, {}},
        PreviewCase{"DaggerInTheHand", 0, 0, 0, nullptr, 0, "dagger", 0, {"@lhand"}, {}},
        PreviewCase{"PhenotypeTwelve", 0, 0, 0, nullptr, 0, nullptr, 12, {"pmh12_chest001", "pmh12_neck001"}, {}}),
    [](const auto& a_info) { return std::string(a_info.param.m_pName); });

class CreatureSheetPreviewCamera : public CreatureSheetFixture {};

TEST_F(CreatureSheetPreviewCamera, MissingSingleModelRevertsTheAppearance)
{
    InstallBody("c_gob");
    ASSERT_TRUE(SaveGoblin("gob"));
    auto l_pSheet = BlueprintSheet("gob");
    m_prompter.Clear();
    // Setting the combo back is itself a change of the selection. The single message shows that
    // this return does not report a second time, and both the field and the combo must end on 1
    // again.
    l_pSheet->cbAppearance->setCurrentIndex(l_pSheet->cbAppearance->findData(7));
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, QStringLiteral("#67075"));
    EXPECT_EQ(l_pSheet->Appearance, 1);
    EXPECT_EQ(l_pSheet->cbAppearance->currentData().toInt(), 1);
}

TEST_F(CreatureSheetPreviewCamera, CameraStandsOnItsAxisAndTheMouseTurnsAndDrags)
{
    InstallBody("c_gob");
    ASSERT_TRUE(SaveGoblin("gob"));
    auto l_pSheet = BlueprintSheet("gob");
    TLumarinPanel& r_panel = *l_pSheet->apCreature;
    Camera* l_pCamera = r_panel.GetCamera();
    // The camera is expected at the given centre plus 4.4 times its own axis, where 4.4 is 2.2
    // times the size of 2 passed in. Only z gets an extra 1, because the centre is (0, 0, 1).
    l_pSheet->PlaceCamera(Vector{0.0f, 0.0f, 1.0f}, 2.0f);
    const Quaternion l_q = l_pCamera->GetOrientation();
    // This is the camera's local z axis in world space, the third column of the rotation matrix
    // written out from the quaternion.
    const Vector l_vAxis{2.0f * (l_q.x * l_q.z + l_q.w * l_q.y), 2.0f * (l_q.y * l_q.z - l_q.w * l_q.x),
                         1.0f - 2.0f * (l_q.x * l_q.x + l_q.y * l_q.y)};
    const Vector l_vPosition = l_pCamera->GetPosition();
    EXPECT_NEAR(l_vPosition.x, 4.4f * l_vAxis.x, 1e-4f);
    EXPECT_NEAR(l_vPosition.y, 4.4f * l_vAxis.y, 1e-4f);
    EXPECT_NEAR(l_vPosition.z, 4.4f * l_vAxis.z + 1.0f, 1e-4f);

    // The camera looks down on the plane: a vertical drag tilts, a sideways one spins.
    l_pCamera->SetOrientation(Quaternion{0.7071068f, 0.7071068f, 0.0f, 0.0f});
    l_pCamera->SetPosition(0.0f, 2.5f, 1.0f);
    CLumObject* l_pModel = l_pSheet->CreatureModel;
    ASSERT_NE(l_pModel, nullptr);
    // The events are built by hand so that a move can name the buttons held down: a move has no
    // button of its own, only the set of pressed ones. sendEvent returns after the panel has
    // handled the event, so the results can be read at once.
    auto l_send = [&](QEvent::Type a_eType, QPointF a_pos, Qt::MouseButton a_button, Qt::MouseButtons a_buttons) {
        QMouseEvent l_event(a_eType, a_pos, r_panel.mapToGlobal(a_pos), a_button, a_buttons, Qt::NoModifier);
        QApplication::sendEvent(&r_panel, &l_event);
    };
    const float l_fPi = static_cast<float>(M_PI);
    const Quaternion l_qBefore = l_pModel->GetOrientation();
    l_send(QEvent::MouseButtonPress, {80, 60}, Qt::RightButton, Qt::RightButton);
    EXPECT_TRUE(l_pSheet->RightButtonDown);
    l_send(QEvent::MouseMove, {80, 90}, Qt::NoButton, Qt::RightButton);
    const Quaternion l_qTilted = l_pModel->GetOrientation();
    // The axis and the amount are fixed but either direction is accepted. The new turn stands on
    // the left of the product, so it is applied after the old orientation and about the fixed x
    // axis.
    EXPECT_TRUE(SameCreatureRotation(l_qTilted, AxisRotation(1.0f, 0.0f, 0.0f, l_fPi / 64.0f) * l_qBefore) ||
                SameCreatureRotation(l_qTilted, AxisRotation(1.0f, 0.0f, 0.0f, -l_fPi / 64.0f) * l_qBefore));
    // The model's own z axis after the tilt. The sideways drag must spin the model about this
    // leaning axis and not about the world's z, so it is computed before the next move.
    const Vector l_vUp{2.0f * (l_qTilted.x * l_qTilted.z + l_qTilted.w * l_qTilted.y),
                       2.0f * (l_qTilted.y * l_qTilted.z - l_qTilted.w * l_qTilted.x),
                       1.0f - 2.0f * (l_qTilted.x * l_qTilted.x + l_qTilted.y * l_qTilted.y)};
    l_send(QEvent::MouseMove, {120, 90}, Qt::NoButton, Qt::RightButton);
    EXPECT_TRUE(SameCreatureRotation(l_pModel->GetOrientation(), AxisRotation(l_vUp.x, l_vUp.y, l_vUp.z, -l_fPi / 32.0f) * l_qTilted) ||
                SameCreatureRotation(l_pModel->GetOrientation(), AxisRotation(l_vUp.x, l_vUp.y, l_vUp.z, l_fPi / 32.0f) * l_qTilted));
    l_send(QEvent::MouseButtonRelease, {120, 90}, Qt::RightButton, Qt::NoButton);
    EXPECT_FALSE(l_pSheet->RightButtonDown);
    const Vector l_vBefore = l_pModel->GetPosition();
    l_send(QEvent::MouseButtonPress, {80, 60}, Qt::LeftButton, Qt::LeftButton);
    l_send(QEvent::MouseMove, {110, 80}, Qt::NoButton, Qt::LeftButton);
    // A left drag shifts the model across the view. Its y coordinate must be exactly the same as
    // before, since y is the viewing direction here and a drag must not change the distance.
    EXPECT_NE(l_pModel->GetPosition().x, l_vBefore.x);
    EXPECT_EQ(l_pModel->GetPosition().y, l_vBefore.y);
    l_send(QEvent::MouseButtonRelease, {110, 80}, Qt::LeftButton, Qt::NoButton);

    // The wheel stops at half a unit.
    l_pCamera->SetPosition(0.0f, 0.7f, 1.0f);
    // An angle of 120 is one notch of an ordinary wheel. Five notches are sent from only 0.2 above
    // the limit, and the camera must stop exactly at 0.5 and not go past it.
    for (int i = 0; i < 5; ++i) {
        QWheelEvent l_wheel(QPointF(10, 10), r_panel.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&r_panel, &l_wheel);
    }
    EXPECT_FLOAT_EQ(l_pCamera->GetPosition().y, 0.5f);
}

// ---- Links ----

class CreatureSheetLinks : public CreatureSheetFixture {};

TEST_F(CreatureSheetLinks, TemplatesApplyFromTheSecondEntryAndAFailureChangesNothing)
{
    // The table and the template's settings are written before the sheet opens. Row 0 is a
    // placeholder and row 1 refers to its settings by the name qd_ghost.
    ASSERT_TRUE(WriteWorkFile("crtemplates.2da", CreatureTwoDA("LABEL NAME STRREF", "0 None **** ****\n1 Ghost qd_ghost 9500\n")));
    ASSERT_TRUE(WriteWorkFile("tmlt_qd_ghost.ini", "[QD_GHOST]\nALIGNGOODEVIL=0\nALIGNLAWCHAOS=0\n"));
    ASSERT_TRUE(SaveGoblin("gob"));
    auto l_pSheet = BlueprintSheet("gob");
    QTest::mouseClick(l_pSheet->bChooseTemplates, Qt::LeftButton);
    ASSERT_EQ(l_pSheet->lbTemplates->count(), 2);
    EXPECT_EQ(l_pSheet->pcProperties->currentWidget(), l_pSheet->tsTemplate);
    // This text is typed but never saved. It must survive the reload below, which shows that the
    // template works on the sheet's current state and not on the blueprint file.
    l_pSheet->eTag->setText(QStringLiteral("kept"));
    l_pSheet->lbTemplates->setCurrentRow(0);
    // The first entry means no template: applying it gives no message and leaves the template page
    // open.
    l_pSheet->ApplySelectedTemplate();
    EXPECT_TRUE(m_prompter.Prompts().empty()) << m_prompter.Texts().join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(l_pSheet->pcProperties->currentWidget(), l_pSheet->tsTemplate);
    // The template reloads every page from the templated creature.
    l_pSheet->lbTemplates->setCurrentRow(1);
    l_pSheet->ApplySelectedTemplate();
    EXPECT_TRUE(m_prompter.Prompts().empty()) << m_prompter.Texts().join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(l_pSheet->AppliedTemplates, std::vector<uint16_t>{1});
    EXPECT_EQ(l_pSheet->cbAlignment->currentIndex(), 8);
    EXPECT_EQ(l_pSheet->eTag->text(), QStringLiteral("kept"));
    EXPECT_EQ(l_pSheet->pcProperties->currentWidget(), l_pSheet->tsAdvanced);
    // The page is taken out of the tab control after use, so it no longer has an index. The button
    // puts it back for the next attempt.
    EXPECT_EQ(l_pSheet->pcProperties->indexOf(l_pSheet->tsTemplate), -1);
    // A template applied already fails: the message, and the sheet as it was.
    QTest::mouseClick(l_pSheet->bChooseTemplates, Qt::LeftButton);
    // The alignment is moved away from the 8 that the template set, so a repeated application or a
    // reload would be noticed.
    l_pSheet->cbAlignment->setCurrentIndex(0);
    l_pSheet->lbTemplates->setCurrentRow(1);
    l_pSheet->ApplySelectedTemplate();
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, QStringLiteral("#67089"));
    EXPECT_EQ(l_pSheet->cbAlignment->currentIndex(), 0);
    // The template page is left after a failure too, although nothing was applied.
    EXPECT_EQ(l_pSheet->pcProperties->currentWidget(), l_pSheet->tsAdvanced);
}

TEST_F(CreatureSheetLinks, FactionListNeverOffersTheFirstFaction)
{
    ASSERT_TRUE(SaveGoblin("gob"));
    auto l_pSheet = BlueprintSheet("gob");
    FactionSystem l_factions;
    std::vector<int32_t> l_ids;
    l_factions.GetFactions(&l_ids);
    ASSERT_GE(l_ids.size(), 3u);
    // The combo has one entry fewer than the faction system, and the lookup below shows which one
    // is left out. At least three factions are needed for the selections that follow.
    EXPECT_EQ(l_pSheet->cbFaction->count(), static_cast<int>(l_ids.size()) - 1);
    EXPECT_EQ(l_pSheet->cbFaction->findData(l_ids[0]), -1);
    EXPECT_EQ(l_pSheet->cbFaction->currentData().toInt(), 2);
    l_pSheet->cbFaction->setCurrentIndex(l_pSheet->cbFaction->findData(3));
    EXPECT_EQ(l_pSheet->FactionId, 3);
}

TEST_F(CreatureSheetLinks, ConversationEditorThatSavedPutsItsConversationIntoTheCombo)
{
    ASSERT_TRUE(SaveGoblin("gob"));
    auto l_pSheet = BlueprintSheet("gob");
    // The runner takes the place of the real editor. Returning false means nothing was saved, and
    // the conversation must then stay empty.
    l_pSheet->ConversationEditorRunner = [](CTavString&) { return false; };
    l_pSheet->sbEditConversation->click();
    EXPECT_TRUE(l_pSheet->cbConversation->currentText().isEmpty());
    l_pSheet->ConversationEditorRunner = [this](CTavString& r_sName) {
        // The file is created before the name is handed back, so the sheet can find it when it
        // lists the conversations again. The last check confirms that the name is a real entry and
        // not just text in the edit field.
        EXPECT_TRUE(WriteWorkFile("talk.dlg", "x"));
        r_sName = "talk";
        return true;
    };
    l_pSheet->sbEditConversation->click();
    EXPECT_EQ(l_pSheet->cbConversation->currentText(), QStringLiteral("talk"));
    EXPECT_STREQ(l_pSheet->Conversation.CStr(), "talk");
    EXPECT_GE(l_pSheet->cbConversation->findText(QStringLiteral("talk")), 0);
}

// The conversation editor opened from a blueprint's sheet knows the blueprint by its name and
// its portrait: the owner's lines show that portrait.
TEST_F(CreatureSheetLinks, ConversationEditorFromABlueprintGetsItsNameAndPortrait)
{
    ASSERT_TRUE(SaveGoblin("gob"));
    auto l_pSheet = BlueprintSheet("gob");
    ASSERT_NE(l_pSheet->PortraitId, 0);
    const CTavString l_sPortrait = GetPortraitBaseResRef(l_pSheet->PortraitId, 0);
    ASSERT_FALSE(l_sPortrait.IsEmpty());
    bool l_bShown = false;
    // The checks stand in a lambda of their own because ASSERT returns without a value, which the
    // dialog handler below can't do as it must give a result. If one fails, the dialog is still
    // closed with Rejected.
    const auto l_check = [&](TdlgConversationEditor* a_pEditor) {
        ASSERT_NE(a_pEditor, nullptr);
        l_bShown = true;
        EXPECT_STREQ(a_pEditor->OwnerBlueprint().CStr(), "gob");
        EXPECT_STREQ(a_pEditor->OwnerPortrait().CStr(), l_sPortrait.CStr());
        EXPECT_TRUE(a_pEditor->OwnerTag().IsEmpty());
        ASSERT_NE(a_pEditor->CurrentTree(), nullptr);
        const auto& r_speakers = a_pEditor->CurrentTree()->Speakers;
        ASSERT_FALSE(r_speakers.empty());
        ASSERT_NE(r_speakers.front().Portrait, nullptr) << "the owner's lines show no portrait";
        EXPECT_STREQ(r_speakers.front().Portrait->GetResRefStr().CStr(), l_sPortrait.CStr());
    };
    m_prompter.AnswerDialog([&](QDialog* a_pDialog) {
        // The cast gives null for another kind of dialog, and the first check in l_check reports
        // that.
        l_check(dynamic_cast<TdlgConversationEditor*>(a_pDialog));
        return static_cast<int>(QDialog::Rejected);
    });
    l_pSheet->sbEditConversation->click();
    // The checks above run only if a dialog appears. Without this flag the test would pass when
    // the click opened nothing.
    EXPECT_TRUE(l_bShown) << "no conversation editor opened";
}

TEST_F(CreatureSheetLinks, InventoryEditorGetsTheModelKindAndItsFeatsAreMarked)
{
    InstallBody("c_both");
    TQDCreatureTemplate l_blueprint;
    FillGoblin(l_blueprint);
    l_blueprint.SetAppearance(8);
    l_blueprint.m_lFeats.push_back(std::make_unique<uint16_t>(3));
    ASSERT_TRUE(SaveBlueprint("both", l_blueprint));
    auto l_pSheet = BlueprintSheet("both");
    ASSERT_NE(g_pQDTOptions, nullptr);
    // The warning option is zeroed before the click because the handler below casts the dialog it
    // receives straight to the inventory editor.
    g_pQDTOptions->WarnInventory = 0;
    char l_cKind = 0;
    std::vector<uint16_t> l_handed;
    m_prompter.AnswerDialog([&](QDialog* a_pDialog) {
        auto* l_pInventory = static_cast<TdlgInventory*>(a_pDialog);
        l_cKind = l_pInventory->ModelKind;
        // The feats are copied before 41 is added, so l_handed shows only what the sheet passed
        // in. The added feat must come back to the sheet once the dialog is accepted, next to the
        // 3 it already had.
        l_handed = l_pInventory->FeatIds;
        l_pInventory->FeatIds.push_back(41);
        return QDialog::Accepted;
    });
    QTest::mouseClick(l_pSheet->bInventory, Qt::LeftButton);
    EXPECT_EQ(l_cKind, 'F');
    EXPECT_EQ(l_handed, std::vector<uint16_t>{3});
    EXPECT_TRUE(l_pSheet->IsFeatSelected(41));
    EXPECT_TRUE(l_pSheet->IsFeatSelected(3));
    // The preview must be drawing in idle time again after the inventory dialog has closed.
    EXPECT_TRUE(l_pSheet->IsIdleRendering());
}

}  // namespace
