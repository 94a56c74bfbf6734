/*
 * Provides the tree item used for palettes and the functions that store on it what it stands for,
 * as custom data roles of column 0. The role that holds a valid value tells a blueprint, a
 * category and a branch apart, and the setters for these three clear the old data first so that a
 * node is one of them at a time. Terrain data lies in roles of its own that this clearing doesn't
 * touch. Null nodes are accepted: setters do nothing and getters return their "none" value.
 */
#include "qdtoolset/palettenode.h"

#include <QByteArray>
#include <QTreeWidgetItem>
#include <QVariant>

#include <algorithm>

namespace palettenode_cpp {

// Tree item that sorts by caption without regard to case and keeps its own class when cloned.
class TEditorTreeNode : public QTreeWidgetItem {
public:
    TEditorTreeNode() = default;
    TEditorTreeNode(const TEditorTreeNode& a_other) = default;

    bool operator<(const QTreeWidgetItem& a_other) const override
    {
        const QString l_sLeft = text(0);
        const QString l_sRight = a_other.text(0);
        const int l_nOrder = l_sLeft.compare(l_sRight, Qt::CaseInsensitive);
        // Captions that differ only in case still get a fixed order: "Door" and "door" tie at
        // first, then the plain comparison puts "Door" ahead.
        return l_nOrder != 0 ? l_nOrder < 0 : l_sLeft < l_sRight;
    }

    QTreeWidgetItem* clone() const override
    {
        // The base clone() would make a plain QTreeWidgetItem and lose this sort order. The copy
        // constructor doesn't bring the children along, so they are cloned one by one.
        TEditorTreeNode* l_pCopy = new TEditorTreeNode(*this);
        for (int i = 0; i < childCount(); ++i) {
            l_pCopy->addChild(child(i)->clone());
        }
        return l_pCopy;
    }
};

}  // namespace palettenode_cpp

// The caller owns the node until it is added to a tree or a parent.
QTreeWidgetItem* NewEditorTreeNode(const QString& a_sCaption)
{
    QTreeWidgetItem* l_pNode = new palettenode_cpp::TEditorTreeNode();
    l_pNode->setText(0, a_sCaption);
    return l_pNode;
}

void SetPaletteBlueprintData(QTreeWidgetItem* a_pNode, int32_t a_nResType, const CResRef& a_cResRef)
{
    if (a_pNode == nullptr) {
        return;
    }
    ClearPaletteNodeData(a_pNode);
    a_pNode->setData(0, paletterole::kResType, a_nResType);
    // Copies the full fixed length, including any zero bytes, not just the text up to the first
    // zero.
    a_pNode->setData(0, paletterole::kResRef, QByteArray(a_cResRef.GetResRef(), CResRef::kLength));
}

void SetPaletteCategoryData(QTreeWidgetItem* a_pNode, uint8_t a_nCategoryId)
{
    if (a_pNode == nullptr) {
        return;
    }
    ClearPaletteNodeData(a_pNode);
    // Stored even for ID 0, which is a real category: IsPaletteCategory asks whether a value
    // exists, not whether it is nonzero.
    a_pNode->setData(0, paletterole::kCategoryId, static_cast<int>(a_nCategoryId));
}

void SetPaletteTerrainData(QTreeWidgetItem* a_pNode, TPaletteTerrainKind a_kind, int a_nIndex)
{
    if (a_pNode == nullptr) {
        return;
    }
    // Nothing is cleared first, so data of the other kinds stays on the node.
    a_pNode->setData(0, paletterole::kTerrainKind, static_cast<int>(a_kind));
    a_pNode->setData(0, paletterole::kTerrainIndex, a_nIndex);
}

TPaletteTerrainKind GetPaletteTerrainKind(const QTreeWidgetItem* a_pNode)
{
    if (a_pNode == nullptr) {
        return TPaletteTerrainKind::kNone;
    }
    const int l_nKind = a_pNode->data(0, paletterole::kTerrainKind).toInt();
    // A missing value reads as 0 and, like a number beyond the last kind, gives kNone.
    return l_nKind > 0 && l_nKind <= static_cast<int>(TPaletteTerrainKind::kEraser) ? static_cast<TPaletteTerrainKind>(l_nKind)
                                                                                   : TPaletteTerrainKind::kNone;
}

int GetPaletteTerrainIndex(const QTreeWidgetItem* a_pNode)
{
    const QVariant l_index = a_pNode != nullptr ? a_pNode->data(0, paletterole::kTerrainIndex) : QVariant();
    // Validity is tested because 0 is a usable index, while toInt() on a missing value would give
    // 0 as well.
    return l_index.isValid() ? l_index.toInt() : -1;
}

void SetPaletteBranchData(QTreeWidgetItem* a_pNode)
{
    if (a_pNode == nullptr) {
        return;
    }
    ClearPaletteNodeData(a_pNode);
    a_pNode->setData(0, paletterole::kBranch, true);
}

void SetPaletteNodeStrRef(QTreeWidgetItem* a_pNode, int32_t a_nStrRef)
{
    if (a_pNode != nullptr) {
        // A negative reference is stored as an empty QVariant, which removes an earlier one and
        // makes the getter return -1.
        a_pNode->setData(0, paletterole::kStrRef, a_nStrRef >= 0 ? QVariant(a_nStrRef) : QVariant());
    }
}

int32_t GetPaletteNodeStrRef(const QTreeWidgetItem* a_pNode)
{
    return a_pNode != nullptr && a_pNode->data(0, paletterole::kStrRef).isValid()
               ? a_pNode->data(0, paletterole::kStrRef).toInt()
               : -1;
}

void ClearPaletteNodeData(QTreeWidgetItem* a_pNode)
{
    if (a_pNode == nullptr) {
        return;
    }
    // The caption is not among these roles, so it survives a change of kind.
    for (int l_nRole : {paletterole::kResType, paletterole::kResRef, paletterole::kCategoryId, paletterole::kBranch,
                        paletterole::kStrRef}) {
        a_pNode->setData(0, l_nRole, QVariant());
    }
}

bool IsPaletteBlueprint(const QTreeWidgetItem* a_pNode)
{
    return a_pNode != nullptr && a_pNode->data(0, paletterole::kResType).isValid();
}

bool IsPaletteCategory(const QTreeWidgetItem* a_pNode)
{
    return a_pNode != nullptr && a_pNode->data(0, paletterole::kCategoryId).isValid();
}

bool IsPaletteBranch(const QTreeWidgetItem* a_pNode)
{
    return a_pNode != nullptr && a_pNode->data(0, paletterole::kBranch).toBool();
}

int32_t GetPaletteNodeResType(const QTreeWidgetItem* a_pNode)
{
    return IsPaletteBlueprint(a_pNode) ? a_pNode->data(0, paletterole::kResType).toInt() : -1;
}

CResRef GetPaletteNodeResRef(const QTreeWidgetItem* a_pNode)
{
    if (!IsPaletteBlueprint(a_pNode)) {
        return CResRef();
    }
    const QByteArray l_bytes = a_pNode->data(0, paletterole::kResRef).toByteArray();
    // Takes the stored size, capped at kLength, so a shorter array isn't read past its end.
    return CResRef(l_bytes.constData(), static_cast<int>(std::min<qsizetype>(l_bytes.size(), CResRef::kLength)));
}

uint8_t GetPaletteNodeCategoryId(const QTreeWidgetItem* a_pNode)
{
    return IsPaletteCategory(a_pNode) ? static_cast<uint8_t>(a_pNode->data(0, paletterole::kCategoryId).toInt())
                                      : kPaletteNoCategory;
}
