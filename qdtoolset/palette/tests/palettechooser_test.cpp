/*
 * Loads a generated palette into the category chooser, looks names up by ID and checks that OK
 * follows the kind of node selected in the tree.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>

#include "qdtoolset/palettechooser.h"
#include "testsupport/palettewriter.h"
#include "testsupport/toolsetfixture.h"

namespace {

using namespace qdv::test;

class PaletteChooser : public ToolsetFixture {};

TEST_F(PaletteChooser, NamesCategoriesAndEnablesOkOnlyOnACategory)
{
    ASSERT_TRUE(WriteWorkFile("waypointpalcus.itp",
                              BuildPalette({PaletteBranch("Markers", {PaletteCategory(3, "Posts")}),
                                            PaletteCategory(8, "Gates", {PaletteBlueprint("wp_gate", "Gate")}),
                                            PaletteBranch("Nothing here")})));
    TdlgPaletteChooser l_chooser;
    EXPECT_FALSE(l_chooser.LoadPalette(7));  // a standard palette is no category choice
    ASSERT_TRUE(l_chooser.LoadPalette(16));
    // Categories only, the empty branch pruned.
    EXPECT_EQ(l_chooser.tvPalette->topLevelItemCount(), 2);

    // 255 means no category and has its own text; 4 is an ordinary ID that this palette lacks, so
    // it gets a different one.
    struct {
        uint8_t m_nId;
        const char* m_pName;
    } const l_cases[] = {{3, "Posts"}, {8, "Gates"}, {255, "(None)"}, {4, "(Unknown Category)"}};
    for (const auto& l_case : l_cases) {
        EXPECT_STREQ(l_chooser.GetCategoryName(l_case.m_nId).CStr(), l_case.m_pName) << int(l_case.m_nId);
    }

    EXPECT_FALSE(l_chooser.bOK->isEnabled());
    // Posts lies under Markers, so the selection has to reach nested nodes.
    l_chooser.SelectCategory(3);
    EXPECT_TRUE(l_chooser.bOK->isEnabled());
    // Without MatchRecursive the search covers top-level nodes, where Markers sits. A branch has
    // no category to return, so OK must go off again.
    l_chooser.tvPalette->setCurrentItem(l_chooser.tvPalette->findItems("Markers", Qt::MatchExactly).front());
    EXPECT_FALSE(l_chooser.bOK->isEnabled());
    l_chooser.SelectCategory(8);
    // A click on a disabled button does nothing, so acceptance depends on the selection just made.
    l_chooser.bOK->click();
    EXPECT_EQ(l_chooser.result(), QDialog::Accepted);
    EXPECT_EQ(l_chooser.SelectedCategory, 8);
    l_chooser.ClearSelection();
    EXPECT_FALSE(l_chooser.bOK->isEnabled());
    EXPECT_EQ(l_chooser.tvPalette->currentItem(), nullptr);
}

}  // namespace
