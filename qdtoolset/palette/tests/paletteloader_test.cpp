/*
 * Feeds generated palettes to the loader and compares the resulting tree, category list and
 * lookups. The fixture hands the loader a tree and a list that it fills together, and the tests
 * read both. Palettes come in either as resources written to the work folder or as bytes in
 * memory. Sorting and pruning of the tree is a separate call after loading, so a test that leaves
 * it out sees file order and empty branches.
 */
#include <gtest/gtest.h>

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <string>
#include <vector>

#include "palettetreedump.h"
#include "qdtoolset/paletteloader.h"
#include "qdtoolset/palettenode.h"
#include "testsupport/palettewriter.h"
#include "testsupport/toolsetfixture.h"

namespace {

using namespace qdv::test;

class PaletteLoader : public ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        m_pTree = std::make_unique<QTreeWidget>();
        // The loader works on this tree and list by address, so both must exist before the first
        // load.
        m_loader.Init(m_pTree.get(), &m_categories);
    }
    void TearDown() override
    {
        // The tree is a widget and goes before the base fixture is torn down.
        m_pTree.reset();
        ToolsetFixture::TearDown();
    }

    QTreeWidgetItem* NodeByText(const char* a_pText) const
    {
        QList<QTreeWidgetItem*> l_found =
            m_pTree->findItems(QString::fromLatin1(a_pText), Qt::MatchExactly | Qt::MatchRecursive);
        // A caption found twice gives null just like a missing one, so captions looked up here
        // must be unique in the whole tree.
        return l_found.size() == 1 ? l_found.front() : nullptr;
    }

    std::unique_ptr<QTreeWidget> m_pTree;
    TQDPaletteLoader::TPaletteCategoryList m_categories;
    TQDPaletteLoader m_loader;
};

// File order, caption order and ID order all differ here: captions run Alpha misc, Armour,
// Weapons, while the IDs run 1, 3, 7, 200. A result in the wrong order therefore shows up.
std::vector<PaletteEntry> ArmouryPalette()
{
    return {
        PaletteBranch("Zeta"),
        PaletteCategory(7, "Weapons", {PaletteBlueprint("sword_long", "Long Sword"), PaletteBlueprint("axe", "")}),
        PaletteBranch("Armour", {PaletteCategory(3, "Heavy"), PaletteCategory(1, "Light")}),
        PaletteBranch("Empty group"),
        PaletteCategory(200, "Alpha misc"),
    };
}

TEST_F(PaletteLoader, LoadsCategoriesSortedAndPrunesEmptyTopBranches)
{
    ASSERT_TRUE(WriteWorkFile("itempalcus.itp", BuildPalette(ArmouryPalette())));
    ASSERT_TRUE(m_loader.LoadPalette(10));
    m_loader.PruneAndSort();

    // The empty branches went, the empty category stays; a leaf without a name shows its resref.
    EXPECT_EQ(DumpPaletteTree(m_pTree.get()),
              "Alpha misc<c200> Armour<g>{Heavy<c3> Light<c1>} "
              "Weapons<c7>{axe<b2025:axe> Long Sword<b2025:sword_long>}");
    // The list is ordered by ID although the tree is ordered by caption: 200 is first in the tree
    // and last here.
    std::vector<int> l_ids;
    for (const TQDPaletteLoader::TPaletteCategory& l_category : m_categories) {
        l_ids.push_back(l_category.ID);
    }
    EXPECT_EQ(l_ids, (std::vector<int>{1, 3, 7, 200}));
    EXPECT_EQ(m_loader.FindCategoryNode(3), NodeByText("Heavy"));
    EXPECT_EQ(m_loader.FindCategoryNode(2), nullptr);
    EXPECT_EQ(m_loader.GetCategoryId(NodeByText("Heavy")), 3);
    // 255 is the answer for whatever is not a category: a branch, a blueprint or null.
    EXPECT_EQ(m_loader.GetCategoryId(NodeByText("Armour")), 255);
    EXPECT_EQ(m_loader.GetCategoryId(NodeByText("Long Sword")), 255);
    EXPECT_EQ(m_loader.GetCategoryId(nullptr), 255);

    // The categories alone (as the wizards and the category chooser read them).
    m_loader.Clear();
    EXPECT_TRUE(m_categories.empty());
    // With false the blueprints are left out, so Weapons loses both leaves but stays, as an empty
    // category is not pruned.
    ASSERT_TRUE(m_loader.LoadPalette(10, false));
    m_loader.PruneAndSort();
    EXPECT_EQ(DumpPaletteTree(m_pTree.get()), "Alpha misc<c200> Armour<g>{Heavy<c3> Light<c1>} Weapons<c7>");
}

TEST_F(PaletteLoader, FindCategoryNodeFindsEveryIdOfAPaletteWrittenOutOfOrder)
{
    // IDs 254, 251, ... 2 in the file: the list is sorted before it is searched.
    std::vector<PaletteEntry> l_top;
    for (int l_nId = 254; l_nId >= 0; l_nId -= 3) {
        l_top.push_back(PaletteCategory(static_cast<uint8_t>(l_nId), "c" + std::to_string(l_nId)));
    }
    ASSERT_TRUE(WriteWorkFile("creaturepalstd.itp", BuildPalette(l_top)));
    ASSERT_TRUE(m_loader.LoadPalette(2));
    for (int l_nId = 0; l_nId < 255; ++l_nId) {
        QTreeWidgetItem* l_pNode = m_loader.FindCategoryNode(static_cast<uint8_t>(l_nId));
        // 254 % 3 is 2, so the 85 IDs 2, 5, 8 up to 254 must be found and the others must give
        // null.
        if (l_nId % 3 == 254 % 3) {
            ASSERT_NE(l_pNode, nullptr) << l_nId;
            EXPECT_EQ(l_pNode->text(0).toStdString(), "c" + std::to_string(l_nId));
        } else {
            EXPECT_EQ(l_pNode, nullptr) << l_nId;
        }
    }
    // The loop stops at 254; 255 means no category and must not match a node either.
    EXPECT_EQ(m_loader.FindCategoryNode(255), nullptr);
}

TEST_F(PaletteLoader, RefusesWhatItCannotTrust)
{
    // Nested past the bound: the whole palette is refused and nothing shows.
    PaletteEntry l_deep = PaletteCategory(1, "bottom");
    // Each pass wraps one more branch around the category, which ends at level kMaxDepth + 2 when
    // the top level counts as 1.
    for (int i = 0; i < TQDPaletteLoader::kMaxDepth + 1; ++i) {
        l_deep = PaletteBranch("level" + std::to_string(i), {l_deep});
    }
    // The harmless category comes first in the file, so the empty tree below shows that a refusal
    // also keeps nothing of what precedes the deep entry.
    const std::string l_sDeep = BuildPalette({PaletteCategory(9, "fine"), l_deep});
    EXPECT_FALSE(m_loader.LoadPaletteFromMemory(10, l_sDeep.data(), static_cast<uint32_t>(l_sDeep.size())));
    EXPECT_EQ(m_pTree->topLevelItemCount(), 0);
    EXPECT_TRUE(m_categories.empty());

    // Just within the bound it loads.
    PaletteEntry l_within = PaletteCategory(1, "bottom");
    // Two wraps fewer put the category at level kMaxDepth exactly.
    for (int i = 0; i < TQDPaletteLoader::kMaxDepth - 1; ++i) {
        l_within = PaletteBranch("level" + std::to_string(i), {l_within});
    }
    const std::string l_sWithin = BuildPalette({l_within});
    EXPECT_TRUE(m_loader.LoadPaletteFromMemory(10, l_sWithin.data(), static_cast<uint32_t>(l_sWithin.size())));
    EXPECT_NE(m_loader.FindCategoryNode(1), nullptr);
    // The later check for an empty tree would otherwise count the nodes just loaded.
    m_loader.Clear();

    // Palette numbers outside 1-18, another file type, a missing resource.
    const std::string l_sGood = BuildPalette({PaletteCategory(4, "four")});
    // The bytes are good, so the number alone can cause the refusal, both from memory and by
    // resource.
    for (int l_nPalette : {0, 19, -1}) {
        EXPECT_FALSE(m_loader.LoadPaletteFromMemory(l_nPalette, l_sGood.data(), static_cast<uint32_t>(l_sGood.size())))
            << l_nPalette;
        EXPECT_FALSE(m_loader.LoadPalette(l_nPalette)) << l_nPalette;
    }
    std::string l_sOtherType = l_sGood;
    // The type is the first four bytes. The replacement, trailing space included, is equally long,
    // so the rest of the data stays in place.
    l_sOtherType.replace(0, 4, "UTI ");
    EXPECT_FALSE(m_loader.LoadPaletteFromMemory(10, l_sOtherType.data(), static_cast<uint32_t>(l_sOtherType.size())));
    // 13 is within the range, but the test wrote no resource for it.
    EXPECT_FALSE(m_loader.LoadPalette(13));
    EXPECT_EQ(m_pTree->topLevelItemCount(), 0);

    // An entry of no known kind is skipped; an ID of 255 makes no category.
    PaletteEntry l_other;
    l_other.m_kind = PaletteEntry::kOther;
    l_other.m_sName = "stray";
    const std::string l_sMixed = BuildPalette({PaletteCategory(255, "not a category"), l_other,
                                               PaletteBlueprint("", "no resref"), PaletteCategory(5, "five")});
    EXPECT_TRUE(m_loader.LoadPaletteFromMemory(10, l_sMixed.data(), static_cast<uint32_t>(l_sMixed.size())));
    // Without PruneAndSort the file order remains and the childless branch made from ID 255 is
    // still there. The blueprint without a resref leaves no node.
    EXPECT_EQ(DumpPaletteTree(m_pTree.get()), "not a category<g> five<c5>");
    EXPECT_EQ(m_categories.size(), 1u);
}

}  // namespace
