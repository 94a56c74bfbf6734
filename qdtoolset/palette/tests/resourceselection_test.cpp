/*
 * Checks the dialog for picking a blueprint from the palettes, and the small dialog for picking a
 * resource type. The fixture writes palette files and one module item, then builds a frame whose
 * main palette loads them. The selection dialog shows its own copies of those trees, one standard
 * and one custom tree per type. What it answers depends on the shown type, the active page and the
 * node selected in that page's tree.
 */
#include "qdtoolset/resourceselection.h"

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QPushButton>

#include <memory>

#include "qdtoolset/frame.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/palettenode.h"
#include "testsupport/palettewriter.h"
#include "grabforlooking.h"
#include "testsupport/toolsetfixture.h"

namespace {

using qdv::test::BuildPalette;
using qdv::test::PaletteBlueprint;
using qdv::test::PaletteCategory;

QTreeWidgetItem* FindNode(QTreeWidget* a_pTree, const char* a_pResRef)
{
    // The iterator walks the whole tree, nested nodes included, and the first match wins.
    for (QTreeWidgetItemIterator l_it(a_pTree); *l_it != nullptr; ++l_it) {
        // The kind is tested first, so a resref is read from blueprint nodes alone.
        if (IsPaletteBlueprint(*l_it) && GetPaletteNodeResRef(*l_it) == CResRef(a_pResRef)) {
            return *l_it;
        }
    }
    return nullptr;
}

// The main window's palette with the game's items and creatures and one module item.
class ResourceSelection : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        ToolsetFixture::SetUp();
        ASSERT_TRUE(WriteWorkFile(
            "itempalstd.itp", BuildPalette({PaletteCategory(1, "Weapons", {PaletteBlueprint("std_sword", "Sword")})})));
        // The custom palette lists just the empty category. The axe written below is not in it and
        // has to get into the tree when the palettes are loaded.
        ASSERT_TRUE(WriteWorkFile("itempalcus.itp", BuildPalette({PaletteCategory(1, "Weapons")})));
        ASSERT_TRUE(WriteWorkFile("creaturepalstd.itp",
                                  BuildPalette({PaletteCategory(4, "Orcs", {PaletteBlueprint("std_orc", "Orc")})})));
        ASSERT_TRUE(WriteWorkFile("my_axe.uti", qdv::test::BuildPaletteBlueprint("UTI ", "Axe", 1)));
        m_pFrame = std::make_unique<TfrmFrame>();
        m_pFrame->fraPalettes = new TfraMainPalette(m_pFrame.get());
        // The files must all be written by now, since this is where they are read.
        m_pFrame->fraPalettes->LoadPalettes();
    }
    void TearDown() override
    {
        // The frame and its palette trees go before the base fixture is torn down.
        m_pFrame.reset();
        ToolsetFixture::TearDown();
    }

    std::unique_ptr<TfrmFrame> m_pFrame;
};

TEST_F(ResourceSelection, ShowsTheKindsPaletteCopiesAndAnswersTheSelectedBlueprint)
{
    TdlgResourceSelection l_dialog(nullptr);
    // All types are switched off first, so the buttons enabled afterwards are exactly those asked
    // for.
    l_dialog.DisableAllResTypes();
    l_dialog.EnableResType(2025, true);
    l_dialog.EnableResType(2027, true);
    l_dialog.EnableResType(1234, true);  // no such page: nothing happens
    EXPECT_TRUE(l_dialog.tbItems->isEnabled());
    EXPECT_TRUE(l_dialog.tbCreatures->isEnabled());
    EXPECT_FALSE(l_dialog.tbDoors->isEnabled());

    l_dialog.tbItems->click();
    EXPECT_EQ(l_dialog.GetShownResType(), 2025);
    QTreeWidgetItem* l_pSword = FindNode(l_dialog.GetStandardTree(2025), "std_sword");
    ASSERT_NE(l_pSword, nullptr);
    ASSERT_NE(FindNode(l_dialog.GetCustomTree(2025), "my_axe"), nullptr);
    // Copies: the main palette keeps its own nodes.
    EXPECT_EQ(FindNode(m_pFrame->fraPalettes->GetStandardTree(2025), "std_sword") == l_pSword, false);

    // The old text shows that a failed call empties the output instead of leaving it as it was.
    CTavString l_sResRef("stale");
    EXPECT_FALSE(l_dialog.GetSelectedResRef(l_sResRef));
    EXPECT_TRUE(l_sResRef.IsEmpty());
    EXPECT_EQ(l_dialog.GetSelectedResType(), -1);
    EXPECT_FALSE(l_dialog.bOK->isEnabled());
    // A category node is no blueprint.
    l_dialog.GetStandardTree(2025)->setCurrentItem(l_pSword->parent());
    EXPECT_FALSE(l_dialog.GetSelectedResRef(l_sResRef));

    l_dialog.GetStandardTree(2025)->setCurrentItem(l_pSword);
    ASSERT_TRUE(l_dialog.GetSelectedResRef(l_sResRef));
    EXPECT_STREQ(l_sResRef.CStr(), "std_sword");
    EXPECT_EQ(l_dialog.GetSelectedResType(), 2025);
    EXPECT_TRUE(l_dialog.bOK->isEnabled());
    // Opens the branches for the picture taken next; the checks don't need it.
    l_dialog.GetStandardTree(2025)->expandAll();
    GrabForLooking(l_dialog, "resource_selection");

    // The Custom page answers its own tree's selection.
    l_dialog.pcPalette->setCurrentWidget(l_dialog.tsCustom);
    // The sword is still selected on the Standard page, but that page is no longer active, so
    // there is no answer.
    EXPECT_FALSE(l_dialog.GetSelectedResRef(l_sResRef));
    l_dialog.GetCustomTree(2025)->setCurrentItem(FindNode(l_dialog.GetCustomTree(2025), "my_axe"));
    ASSERT_TRUE(l_dialog.GetSelectedResRef(l_sResRef));
    EXPECT_STREQ(l_sResRef.CStr(), "my_axe");

    l_dialog.tbCreatures->click();
    EXPECT_EQ(l_dialog.GetShownResType(), 2027);
    // Changing the type keeps the page: Custom was open for items and stays open for creatures.
    EXPECT_EQ(l_dialog.GetActiveTree(), l_dialog.GetCustomTree(2027));
}

TEST_F(ResourceSelection, SetResourceTypeHidesTheTopPanelAndRefusesUnknownTypes)
{
    TdlgResourceSelection l_dialog(nullptr);
    // The dialog must be visible, or the check on pTop would pass without the panel having been
    // hidden.
    l_dialog.show();
    ASSERT_TRUE(l_dialog.SetResourceType(2027, true));
    EXPECT_FALSE(l_dialog.pTop->isVisible());
    EXPECT_EQ(l_dialog.GetActiveTree(), l_dialog.GetStandardTree(2027));
    EXPECT_NE(FindNode(l_dialog.GetActiveTree(), "std_orc"), nullptr);
    // The dialog has no page for 2009, so the call fails and the creatures stay shown.
    EXPECT_FALSE(l_dialog.SetResourceType(2009, false));
    EXPECT_EQ(l_dialog.GetShownResType(), 2027);
}

TEST(ResTypeSelector, AnswersTheCheckedTypeAndMinusOneWithoutOne)
{
    // This test has no fixture, so it sets up the application itself before making a widget.
    qdv::test::EnsureToolsetApplication();
    TdlgResTypeSelector l_dialog(nullptr);
    l_dialog.AddResType(2025);
    l_dialog.AddResType(2027);
    // Offering a type a second time adds no button; the count at the end stays at two.
    l_dialog.AddResType(2025);
    EXPECT_EQ(l_dialog.GetCheckedResType(), -1);
    l_dialog.CheckResType(2058);  // not offered
    EXPECT_EQ(l_dialog.GetCheckedResType(), -1);
    l_dialog.CheckResType(2027);
    EXPECT_EQ(l_dialog.GetCheckedResType(), 2027);
    // The buttons exclude each other: checking 2025 takes the check from 2027, so there is one
    // answer at most.
    l_dialog.GetButton(2025)->click();
    EXPECT_EQ(l_dialog.GetCheckedResType(), 2025);
    EXPECT_FALSE(l_dialog.GetButton(2027)->isChecked());
    EXPECT_EQ(l_dialog.findChildren<QRadioButton*>().size(), 2);
}

}  // namespace
