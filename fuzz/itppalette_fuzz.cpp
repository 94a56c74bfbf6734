// Feeds arbitrary bytes to the module editor's palette loader as one palette resource, which
// comes with a module or a hak. No crash, no read outside the resource, no recursion past the
// nesting bound, and a refused palette adds nothing to its tree.
//
// Input layout:
//   byte 0   the palette number (modulo 20, so 0 and 19 are the unknown numbers) and, in bit 7,
//            whether blueprints are read
//   rest     the palette's bytes
//
// Checks: a loaded tree is no deeper than the bound and holds no more nodes than it; the category
// list is sorted by ID and every entry is a category node of that ID in the tree, found again by
// its ID (the first of an ID); a node that is no category answers 255.
//
// Seeds are in fuzz/corpus/itppalette; they are remade with
//   ITPPALETTE_WRITE_SEEDS=fuzz/corpus/itppalette build-fuzz/fuzz/itppalette_fuzz
// and a run is
//   mkdir -p build-fuzz/corpus-itppalette
//   build-fuzz/fuzz/itppalette_fuzz -max_total_time=300 build-fuzz/corpus-itppalette fuzz/corpus/itppalette
#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzzsupport.h"
#include "qtfontleaks.h"
#include "qdtoolset/paletteloader.h"
#include "qdtoolset/palettenode.h"
#include "testsupport/palettewriter.h"

namespace {

using qdv::fuzz::Check;

struct PaletteApplication {
    PaletteApplication()
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int s_nArgc = 1;
        static char s_aName[] = "itppalette_fuzz";
        static char* s_aArgv[] = {s_aName, nullptr};
        application = new QApplication(s_nArgc, s_aArgv);
        tree = new QTreeWidget();
    }
    QApplication* application;
    QTreeWidget* tree;
};

// The deepest level below the node (the node itself is level 1) and the nodes counted.
int Depth(const QTreeWidgetItem* a_pNode, int& r_nNodes)
{
    ++r_nNodes;
    int l_nDeepest = 0;
    for (int i = 0; i < a_pNode->childCount(); ++i) {
        const int l_nDepth = Depth(a_pNode->child(i), r_nNodes);
        l_nDeepest = l_nDepth > l_nDeepest ? l_nDepth : l_nDeepest;
    }
    Check(!IsPaletteBlueprint(a_pNode) || a_pNode->childCount() == 0);
    return l_nDeepest + 1;
}

void WriteSeed(const std::string& a_sFolder, const char* a_pName, uint8_t a_nHead, const std::string& a_sPalette)
{
    std::ofstream l_file(a_sFolder + "/" + a_pName, std::ios::binary);
    l_file.put(static_cast<char>(a_nHead));
    l_file << a_sPalette;
    Check(l_file.good());
}

void WriteSeeds(const std::string& a_sFolder)
{
    using namespace qdv::test;
    WriteSeed(a_sFolder, "items", 0x80 | 10,
              BuildPalette({PaletteCategory(7, "Weapons", {PaletteBlueprint("sword_long", "Long Sword")}),
                            PaletteBranch("Armour", {PaletteCategory(3, "Heavy"), PaletteCategory(1, "Light")}),
                            PaletteBranch("Empty")}));
    WriteSeed(a_sFolder, "creatures", 2,
              BuildPalette({PaletteCategory(4, "Orcs", {PaletteBlueprint("orc_a", "Orc")}), PaletteCategory(4, "Twin"),
                            PaletteCategory(255, "No ID")}));
    PaletteEntry l_deep = PaletteCategory(1, "bottom");
    for (int i = 0; i < TQDPaletteLoader::kMaxDepth + 2; ++i) {
        l_deep = PaletteBranch("level", {l_deep});
    }
    WriteSeed(a_sFolder, "deep", 0x80 | 16, BuildPalette({l_deep}));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::Kept<PaletteApplication>();
    qdv::fuzz::WriteSeedsIfAsked("ITPPALETTE_WRITE_SEEDS", WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 1 || a_nSize > (1u << 20)) {
        return 0;
    }
    QTreeWidget* l_pTree = qdv::fuzz::Kept<PaletteApplication>().tree;
    TQDPaletteLoader::TPaletteCategoryList l_categories;
    TQDPaletteLoader l_loader;
    l_loader.Init(l_pTree, &l_categories);
    const int l_nPalette = (a_pData[0] & 0x7F) % 20;
    const bool l_bBlueprints = (a_pData[0] & 0x80) != 0;
    const bool l_bLoaded =
        l_loader.LoadPaletteFromMemory(l_nPalette, a_pData + 1, static_cast<uint32_t>(a_nSize - 1), l_bBlueprints);
    if (!l_bLoaded) {
        Check(l_pTree->topLevelItemCount() == 0 && l_categories.empty());
        return 0;
    }
    Check(TQDPaletteLoader::IsValidPalette(l_nPalette));
    int l_nNodes = 0;
    for (int i = 0; i < l_pTree->topLevelItemCount(); ++i) {
        Check(Depth(l_pTree->topLevelItem(i), l_nNodes) <= TQDPaletteLoader::kMaxDepth);
    }
    Check(l_nNodes <= TQDPaletteLoader::kMaxNodes);
    for (size_t i = 0; i < l_categories.size(); ++i) {
        const TQDPaletteLoader::TPaletteCategory& r_category = l_categories[i];
        Check(i == 0 || l_categories[i - 1].ID <= r_category.ID);
        Check(r_category.ID != kPaletteNoCategory && r_category.Node->treeWidget() == l_pTree);
        Check(l_loader.GetCategoryId(r_category.Node) == r_category.ID);
        QTreeWidgetItem* l_pFound = l_loader.FindCategoryNode(r_category.ID);
        Check(l_pFound != nullptr && GetPaletteNodeCategoryId(l_pFound) == r_category.ID);
        Check(i == 0 || l_categories[i - 1].ID != r_category.ID || l_pFound != r_category.Node);
    }
    if (l_pTree->topLevelItemCount() > 0) {
        QTreeWidgetItem* l_pFirst = l_pTree->topLevelItem(0);
        Check(IsPaletteCategory(l_pFirst) || l_loader.GetCategoryId(l_pFirst) == kPaletteNoCategory);
    }
    l_loader.PruneAndSort();
    l_loader.Clear();
    Check(l_pTree->topLevelItemCount() == 0);
    return 0;
}
