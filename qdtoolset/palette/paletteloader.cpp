/*
 * Reads palettes in GFF form into a QTreeWidget and keeps a list of their category nodes for
 * lookup by ID. LoadPalette and LoadPaletteFromMemory meet in LoadPaletteFromGFF, where ReadList
 * and ReadNode call each other down the nested lists and share one TReadState. Nodes are built
 * outside the tree and attached once the whole read has passed; then the categories are recorded
 * and sorted. The list holds plain pointers to nodes the tree owns, so Clear empties both. Init
 * must come before loading.
 */
#include "qdtoolset/paletteloader.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>

#include "qdtoolset/palettenode.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/resgff.h"
#include "tavbase/tavreslog.h"

namespace paletteloader_cpp {

// What a standard palette and its custom twin share: the stem of the resource name and the
// resource type of the blueprints.
struct TPaletteKind {
    const char* m_pName;
    uint16_t m_nBlueprintType;
};

// In palette number order: standard n and custom n + 9 are of kind n.
constexpr TPaletteKind kPaletteKinds[9] = {
    {"itempal", 2025},    {"creaturepal", 2027}, {"encounterpal", 2040}, {"doorpal", 2042},  {"soundpal", 2035},
    {"triggerpal", 2032}, {"waypointpal", 2058}, {"placeablepal", 2044}, {"storepal", 2051},
};

const TPaletteKind* KindOf(int a_nPalette)
{
    // The check also guards the index: for 0, (0 - 1) % 9 is -1, because % keeps the sign.
    if (!TQDPaletteLoader::IsValidPalette(a_nPalette)) {
        return nullptr;
    }
    // Palettes 3 and 12 both give index 2, encounterpal: (3 - 1) % 9 = 2 and (12 - 1) % 9 = 2.
    return &kPaletteKinds[(a_nPalette - 1) % 9];
}

// A 32-bit talk-table reference written as DWORD or INT; -1 when absent.
int32_t ReadPaletteStrRef(CResGFF& a_gff, const CResGFFStructRef& a_struct)
{
    int32_t l_bFound = 0;
    const uint32_t l_nWord = a_gff.ReadFieldDWORD(&a_struct, "STRREF", &l_bFound, 0);
    if (l_bFound != 0) {
        // A DWORD of 0xFFFFFFFF turns into -1 here, the same answer as for an absent field.
        return static_cast<int32_t>(l_nWord);
    }
    const int32_t l_nInt = a_gff.ReadFieldINT(&a_struct, "STRREF", &l_bFound, -1);
    return l_bFound != 0 ? l_nInt : -1;
}

void CaptionNode(CResGFF& a_gff, const CResGFFStructRef& a_struct, QTreeWidgetItem* a_pNode, bool a_bKeepStrRef)
{
    int32_t l_bFound = 0;
    const CTavString l_sName = a_gff.ReadFieldCTavString(&a_struct, "NAME", &l_bFound);
    // A written NAME wins over the talk table, and then no string reference is stored, even with
    // a_bKeepStrRef set.
    if (l_sName.GetLength() > 0) {
        a_pNode->setText(0, TavToQString(l_sName));
        return;
    }
    const int32_t l_nStrRef = ReadPaletteStrRef(a_gff, a_struct);
    a_pNode->setText(0, TavToQString(GetTlkString(l_nStrRef)));
    if (a_bKeepStrRef) {
        SetPaletteNodeStrRef(a_pNode, l_nStrRef);
    }
}

}  // namespace paletteloader_cpp

namespace ppl = paletteloader_cpp;

TQDPaletteLoader::TQDPaletteLoader() = default;

void TQDPaletteLoader::Init(QTreeWidget* a_pTree, TPaletteCategoryList* a_pCategories)
{
    m_pTree = a_pTree;
    m_pCategories = a_pCategories;
}

bool TQDPaletteLoader::IsValidPalette(int a_nPalette)
{
    return a_nPalette >= kFirstStandardPalette && a_nPalette <= kLastPalette;
}

bool TQDPaletteLoader::IsCustomPalette(int a_nPalette)
{
    return a_nPalette >= kFirstCustomPalette && a_nPalette <= kLastPalette;
}

const char* TQDPaletteLoader::GetPaletteName(int a_nPalette)
{
    const ppl::TPaletteKind* l_pKind = ppl::KindOf(a_nPalette);
    return l_pKind != nullptr ? l_pKind->m_pName : "";
}

CResRef TQDPaletteLoader::GetPaletteResRef(int a_nPalette)
{
    if (!IsValidPalette(a_nPalette)) {
        return CResRef();
    }
    // Palette 2 gives "creaturepalstd" and its custom twin 11 gives "creaturepalcus".
    return CResRef(CTavString(GetPaletteName(a_nPalette)) + (IsCustomPalette(a_nPalette) ? "cus" : "std"));
}

uint16_t TQDPaletteLoader::GetPaletteBlueprintType(int a_nPalette)
{
    const ppl::TPaletteKind* l_pKind = ppl::KindOf(a_nPalette);
    return l_pKind != nullptr ? l_pKind->m_nBlueprintType : 0xFFFF;
}

// Reverse lookup from a blueprint type: 2044 stands at index 7, so the answer is
// kFirstCustomPalette + 7. A type without a palette gives 0, which is no palette number.
int TQDPaletteLoader::GetCustomPaletteOfType(int32_t a_nResType)
{
    for (int i = 0; i < 9; ++i) {
        if (ppl::kPaletteKinds[i].m_nBlueprintType == a_nResType) {
            return kFirstCustomPalette + i;
        }
    }
    return 0;
}

// Loading doesn't clear first: a second palette is added to the same tree and category list until
// Clear is called.
bool TQDPaletteLoader::LoadPalette(int a_nPalette, bool a_bBlueprints)
{
    if (!IsValidPalette(a_nPalette) || m_pTree == nullptr) {
        return false;
    }
    CResGFF l_gff(kPaletteResType, "ITP ", GetPaletteResRef(a_nPalette));
    if (l_gff.m_bLoaded == 0) {
        return false;
    }
    return LoadPaletteFromGFF(a_nPalette, l_gff, a_bBlueprints);
}

bool TQDPaletteLoader::LoadPaletteFromMemory(int a_nPalette, const void* a_pData, uint32_t a_nSize, bool a_bBlueprints)
{
    if (!IsValidPalette(a_nPalette) || m_pTree == nullptr || a_pData == nullptr) {
        return false;
    }
    CResGFF l_gff;
    if (l_gff.LoadFromMemory(a_pData, a_nSize) == 0) {
        return false;
    }
    CTavString l_sFileType;
    CTavString l_sVersion;
    l_gff.GetFileTypeAndVersion(&l_sFileType, &l_sVersion);
    // LoadFromMemory is given no expected type, so the type is compared here. It has four
    // characters, the last a blank.
    if (l_sFileType != CTavString("ITP ")) {
        TavResLog("Palette %s refused: file type is not ITP", GetPaletteResRef(a_nPalette).GetTextStatic());
        return false;
    }
    return LoadPaletteFromGFF(a_nPalette, l_gff, a_bBlueprints);
}

bool TQDPaletteLoader::LoadPaletteFromGFF(int a_nPalette, CResGFF& a_gff, bool a_bBlueprints)
{
    if (!IsValidPalette(a_nPalette) || m_pTree == nullptr) {
        return false;
    }
    CResGFFStructRef l_top;
    if (a_gff.GetTopLevelStruct(&l_top) == 0) {
        return false;
    }
    TReadState l_state;
    l_state.m_nPalette = a_nPalette;
    l_state.m_bBlueprints = a_bBlueprints;
    // Top nodes wait here, owned by nobody else, until it is known whether the palette is refused.
    std::vector<QTreeWidgetItem*> l_nodes;
    ReadList(a_gff, l_top, "MAIN", nullptr, l_nodes, 0, l_state);
    if (l_state.m_bRefused) {
        // The nodes were never put into the tree: nothing of a refused palette shows.
        for (QTreeWidgetItem* l_pNode : l_nodes) {
            // Deleting a top node deletes its children too, so the half-read subtrees go with it.
            delete l_pNode;
        }
        TavResLog("Palette %s refused: nested deeper than %d or more than %d nodes",
                  GetPaletteResRef(a_nPalette).GetTextStatic(), kMaxDepth, kMaxNodes);
        return false;
    }
    for (QTreeWidgetItem* l_pNode : l_nodes) {
        m_pTree->addTopLevelItem(l_pNode);
        RecordCategories(l_pNode);
    }
    // Sorted after all the nodes are recorded, because FindCategoryNode does a binary search.
    SortCategories();
    return true;
}

void TQDPaletteLoader::ReadList(CResGFF& a_gff, const CResGFFStructRef& a_struct, const char* a_pLabel,
                                QTreeWidgetItem* a_pParent, std::vector<QTreeWidgetItem*>& r_top, int a_nDepth,
                                TReadState& r_state)
{
    CResGFFListRef l_list;
    // A missing list is no error; the parent just gets no children from it.
    if (a_gff.GetList(&l_list, &a_struct, a_pLabel) == 0) {
        return;
    }
    const uint32_t l_nCount = a_gff.GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount && !r_state.m_bRefused; ++i) {
        CResGFFStructRef l_element;
        if (a_gff.GetListElement(&l_element, &l_list, i) == 0) {
            continue;
        }
        // The first call passes depth 0, so elements of the top MAIN list have depth 1 and each
        // nested list adds one.
        ReadNode(a_gff, l_element, a_pParent, r_top, a_nDepth + 1, r_state);
    }
}

void TQDPaletteLoader::ReadNode(CResGFF& a_gff, const CResGFFStructRef& a_struct, QTreeWidgetItem* a_pParent,
                                std::vector<QTreeWidgetItem*>& r_top, int a_nDepth, TReadState& r_state)
{
    // Lists may name their own ancestors or share elements: the bounds end any such loop.
    if (a_nDepth > kMaxDepth || ++r_state.m_nNodes > kMaxNodes) {
        // Once set, this stops the ReadList loop at each level on the way out, and
        // LoadPaletteFromGFF drops the whole palette instead of showing a part.
        r_state.m_bRefused = true;
        return;
    }
    CResGFFListRef l_list;
    // The lists a struct has decide its kind: LIST wins over MAIN, and with neither it must have a
    // RESREF to count as a blueprint.
    const bool l_bList = a_gff.GetList(&l_list, &a_struct, "LIST") != 0;
    const bool l_bMain = !l_bList && a_gff.GetList(&l_list, &a_struct, "MAIN") != 0;
    int32_t l_bFound = 0;
    if (!l_bList && !l_bMain) {
        const CResRef l_cResRef = a_gff.ReadFieldCResRef(&a_struct, "RESREF", &l_bFound);
        if (l_bFound == 0) {
            return;  // a struct of no known kind
        }
        // Blueprints left out here have already been counted, so they still use up kMaxNodes.
        if (!r_state.m_bBlueprints || l_cResRef.IsEmpty()) {
            return;
        }
        QTreeWidgetItem* l_pLeaf = NewEditorTreeNode();
        ppl::CaptionNode(a_gff, a_struct, l_pLeaf, false);
        // With neither a name nor a talk-table text, the resource name serves as the caption.
        if (l_pLeaf->text(0).isEmpty()) {
            l_pLeaf->setText(0, QString::fromLatin1(l_cResRef.GetTextStatic()));
        }
        SetPaletteBlueprintData(l_pLeaf, GetPaletteBlueprintType(r_state.m_nPalette), l_cResRef);
        if (a_pParent != nullptr) {
            a_pParent->addChild(l_pLeaf);
        } else {
            r_top.push_back(l_pLeaf);
        }
        return;
    }
    QTreeWidgetItem* l_pNode = NewEditorTreeNode();
    const uint8_t l_nId = a_gff.ReadFieldBYTE(&a_struct, "ID", &l_bFound, kPaletteNoCategory);
    // A category needs a LIST and an ID other than kPaletteNoCategory. A struct with MAIN stays a
    // branch even if it has an ID.
    if (l_bList && l_bFound != 0 && l_nId != kPaletteNoCategory) {
        SetPaletteCategoryData(l_pNode, l_nId);
    } else {
        SetPaletteBranchData(l_pNode);
    }
    // This must follow the Set calls above: they clear the node's data, string reference included,
    // and would wipe what is stored here.
    ppl::CaptionNode(a_gff, a_struct, l_pNode, true);
    // The node is attached before its children are read, so a refusal further down still leaves it
    // reachable from a top node for deletion.
    if (a_pParent != nullptr) {
        a_pParent->addChild(l_pNode);
    } else {
        r_top.push_back(l_pNode);
    }
    ReadList(a_gff, a_struct, l_bList ? "LIST" : "MAIN", l_pNode, r_top, a_nDepth, r_state);
}

void TQDPaletteLoader::RecordCategories(QTreeWidgetItem* a_pNode)
{
    if (m_pCategories == nullptr || a_pNode == nullptr) {
        return;
    }
    if (IsPaletteCategory(a_pNode)) {
        m_pCategories->push_back({GetPaletteNodeCategoryId(a_pNode), a_pNode});
    }
    // Children are visited below categories as well, so nested categories are recorded too. The
    // walk goes from parent to child in reading order, which the stable sort relies on for
    // duplicate IDs.
    for (int i = 0; i < a_pNode->childCount(); ++i) {
        RecordCategories(a_pNode->child(i));
    }
}

void TQDPaletteLoader::SortCategories()
{
    if (m_pCategories == nullptr) {
        return;
    }
    // Stable: of two categories with one ID the first read is the one found.
    std::stable_sort(
        m_pCategories->begin(), m_pCategories->end(),
        [](const TPaletteCategory& a_left, const TPaletteCategory& a_right) { return a_left.ID < a_right.ID; });
}

void TQDPaletteLoader::PruneAndSort()
{
    if (m_pTree == nullptr) {
        return;
    }
    // Runs backwards because taking item i moves the later ones down by one.
    for (int i = m_pTree->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* l_pNode = m_pTree->topLevelItem(i);
        // An empty category stays, since it can still be chosen. Empty branches below the top
        // level stay too. Branches are not in the category list, so deleting one leaves no stale
        // pointer there.
        if (l_pNode->childCount() == 0 && IsPaletteBranch(l_pNode)) {
            delete m_pTree->takeTopLevelItem(i);
        }
    }
    // Sorting compares the nodes with the operator< of their own class, which ignores case first.
    m_pTree->sortItems(0, Qt::AscendingOrder);
}

QTreeWidgetItem* TQDPaletteLoader::FindCategoryNode(uint8_t a_nId) const
{
    if (m_pCategories == nullptr) {
        return nullptr;
    }
    auto l_it = std::lower_bound(m_pCategories->begin(), m_pCategories->end(), a_nId,
                                 [](const TPaletteCategory& a_entry, uint8_t a_nKey) { return a_entry.ID < a_nKey; });
    // lower_bound may stop at a larger ID, hence the equality test. With IDs 2, 5, 5, 9 a search
    // for 5 gives the first 5, while a search for 6 stops at 9 and gives null.
    return l_it != m_pCategories->end() && l_it->ID == a_nId ? l_it->Node : nullptr;
}

uint8_t TQDPaletteLoader::GetCategoryId(const QTreeWidgetItem* a_pNode) const
{
    if (m_pCategories == nullptr || !IsPaletteCategory(a_pNode)) {
        return kPaletteNoCategory;
    }
    const uint8_t l_nId = GetPaletteNodeCategoryId(a_pNode);
    // The ID must also be in the list, so a category node yields no ID once the list is cleared.
    return FindCategoryNode(l_nId) != nullptr ? l_nId : kPaletteNoCategory;
}

void TQDPaletteLoader::Clear()
{
    // The list goes first: its entries point into the tree, and a selection signal sent while the
    // tree empties then finds no category.
    if (m_pCategories != nullptr) {
        m_pCategories->clear();
    }
    if (m_pTree != nullptr) {
        m_pTree->clear();
    }
}
