/*
 * Shows the module's contents as a tree with three fixed branches: areas, conversations and
 * scripts. SetModule fills it from the files in the work folder, and the add, remove and refresh
 * methods then keep it in step with the editor. Under an area sit nine kind nodes, and under those
 * the placed instances, found by an index stored in the node and not by their place in the tree.
 * Nodes are sorted by caption, so every lookup goes through the item data roles. MarkOpenArea has
 * to name the open area before instances can be removed or selected.
 */
#include "qdtoolset/maininventory.h"

#include <QAction>
#include <QFont>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <cstring>
#include <strings.h>

#include "qdtoolset/frame.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/resgff.h"
#include "tavbase/resref.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavlocstring.h"

namespace maininventory_cpp {

constexpr int32_t kStrRefScripts = 2302;
// The types looked up in the work folder: areas, scripts and conversations, in that order.
constexpr uint16_t kTypeAre = 2012;
constexpr uint16_t kTypeNss = 2009;
constexpr uint16_t kTypeDlg = 2029;

// Item data roles of the tree's nodes.
constexpr int kRoleAreaResRef = Qt::UserRole + 1;
// Set on kind nodes and on instance nodes alike, so it can't tell the two apart; kRoleInstance
// does that. These role numbers overlap those of paletterole (kRoleInstance equals kCategoryId),
// so the palette's accessors must not be used on this tree's nodes.
constexpr int kRoleKindCode = Qt::UserRole + 2;
constexpr int kRoleInstance = Qt::UserRole + 3;
// The instance's index within its kind, counted separately for each kind of each area.
constexpr int kRoleIndex = Qt::UserRole + 4;
constexpr int kRoleTag = Qt::UserRole + 5;
constexpr int kRoleResRef = Qt::UserRole + 6;

// The code is what lookups compare; the caption is only shown.
struct TKindCaption {
    int32_t m_nKind;
    const char* m_pCaption;
};

// The kind nodes under every area, in this order.
constexpr TKindCaption kKindCaptions[] = {
    {TfraMainInventory::kKindCreature, "Creatures"},   {TfraMainInventory::kKindDoor, "Doors"},
    {TfraMainInventory::kKindEncounter, "Encounters"}, {TfraMainInventory::kKindItem, "Items"},
    {TfraMainInventory::kKindPlaceable, "Placeables"}, {TfraMainInventory::kKindSound, "Sounds"},
    {TfraMainInventory::kKindStore, "Stores"},         {TfraMainInventory::kKindTrigger, "Triggers"},
    {TfraMainInventory::kKindWaypoint, "Waypoints"},
};

// Resource names count as equal whatever their case.
bool SameResName(const QString& a_sLeft, const CTavString& a_sRight)
{
    return a_sLeft.compare(TavToQString(a_sRight), Qt::CaseInsensitive) == 0;
}

// The file names of a type in the work folder, without their extension, each a valid resource name.
std::vector<CTavString> WorkFolderResources(uint16_t a_nType)
{
    std::vector<CTavString> l_names;
    CTavArrayList<CTavString> l_files;
    // No engine base, no work folder and an empty listing all give an empty list.
    if (g_pTavBase == nullptr || GetWorkFolderPath().GetLength() == 0 ||
        g_pTavBase->GetDirectoryList(l_files, kWorkFolderDirectory, a_nType, 0, 1) == 0) {
        return l_names;
    }
    for (int32_t i = 0; i < l_files.num; ++i) {
        const char* l_pName = l_files.element[i].CStr();
        // The last dot ends the stem: "market01.are" has it at position 8 and gives "market01",
        // while "a.b.are" gives "a.b". A name without a dot is taken whole.
        const char* l_pDot = strrchr(l_pName, '.');
        const int l_nStem = l_pDot != nullptr ? static_cast<int>(l_pDot - l_pName) : l_files.element[i].GetLength();
        // A stem that is too long is left out, not cut, because a cut name would stand for a
        // different resource.
        if (l_nStem > 0 && l_nStem <= CResRef::kLength) {
            l_names.push_back(CResRef(CTavString(l_pName, l_nStem)).GetResRefStr());
        }
    }
    return l_names;
}

// The area's name as its ".are" file gives it; the resource name when it has none.
CTavString ReadAreaCaption(const CTavString& a_sResRef)
{
    CResGFF l_gff(kTypeAre, "ARE ", CResRef(a_sResRef));
    CResGFFStructRef l_top;
    // A file that can't be loaded ends at the same fallback as one with an empty name.
    if (l_gff.m_bLoaded != 0 && l_gff.GetTopLevelStruct(&l_top) != 0) {
        int32_t l_bFound = 0;
        const CTavString l_sName = GetLocalizedText(l_gff.ReadFieldCTavLocString(&l_top, "Name", &l_bFound));
        if (l_sName.GetLength() > 0) {
            return l_sName;
        }
    }
    return a_sResRef;
}

}  // namespace maininventory_cpp

namespace minv = maininventory_cpp;

TfraMainInventory::TfraMainInventory(QWidget* a_pParent) : QWidget(a_pParent)
{
    // The tree starts without branches; SetModule or the first added entry makes them. Layout,
    // tree and action are children of this widget, which deletes them.
    setObjectName(QStringLiteral("fraMainInventory"));
    QVBoxLayout* l_pLayout = new QVBoxLayout(this);
    l_pLayout->setContentsMargins(0, 0, 0, 0);
    tvMain = new QTreeWidget(this);
    tvMain->setObjectName(QStringLiteral("tvMain"));
    tvMain->setHeaderHidden(true);
    tvMain->setColumnCount(1);
    tvMain->setSelectionMode(QAbstractItemView::SingleSelection);
    l_pLayout->addWidget(tvMain);
    actRefreshConversations = new QAction(QStringLiteral("Refresh"), this);
    actRefreshConversations->setObjectName(QStringLiteral("actRefreshConversations"));
    connect(actRefreshConversations, &QAction::triggered, this, [this]() { RefreshConversations(); });
    addAction(actRefreshConversations);
}

TfraMainInventory::~TfraMainInventory() = default;

// Only the Scripts caption comes from the talk table. An empty text leaves the English word
// standing, and before the branches exist the call does nothing, so it can be repeated at any
// time.
void TfraMainInventory::LocalizeFrame()
{
    QTreeWidgetItem* l_pScripts = GetBranch(kBranchScripts);
    const CTavString l_sScripts = GetTlkString(minv::kStrRefScripts);
    if (l_pScripts != nullptr && l_sScripts.GetLength() > 0) {
        l_pScripts->setText(0, TavToQString(l_sScripts));
    }
}

// The order matters: GetBranch uses the kBranch constants as top-level positions, so captions and
// constants must stay in step. Call it only on an empty tree, as a second call would append three
// more branches.
void TfraMainInventory::MakeBranches()
{
    for (const char* l_pCaption : {"Areas", "Conversations", "Scripts"}) {
        tvMain->addTopLevelItem(NewEditorTreeNode(QString::fromLatin1(l_pCaption)));
    }
    LocalizeFrame();
}

// Null for a number outside the tree, which includes every branch while the tree is empty.
QTreeWidgetItem* TfraMainInventory::GetBranch(int a_nBranch) const
{
    return a_nBranch >= 0 && a_nBranch < tvMain->topLevelItemCount() ? tvMain->topLevelItem(a_nBranch) : nullptr;
}

// Deletes all nodes, so node pointers obtained earlier are dead afterwards. The open area is
// forgotten too and must be marked again.
void TfraMainInventory::Clear()
{
    tvMain->clear();
    m_sOpenArea = CTavString();
}

// The module pointer is only kept; the contents are read from the work folder, which therefore has
// to be filled before this call. Null leaves a tree without branches.
void TfraMainInventory::SetModule(TModule* a_pModule)
{
    Clear();
    m_pModule = a_pModule;
    if (a_pModule == nullptr) {
        return;
    }
    MakeBranches();
    for (const CTavString& l_sArea : minv::WorkFolderResources(minv::kTypeAre)) {
        // Opens each area's file once to read its caption.
        AddAreaNode(l_sArea, minv::ReadAreaCaption(l_sArea));
    }
    RefreshConversations();
    RefreshScripts();
    GetBranch(kBranchAreas)->setExpanded(true);
}

// Doesn't look for a node that already has this resource name, so the caller adds an area once.
// The tree owns the returned node.
QTreeWidgetItem* TfraMainInventory::AddAreaNode(const CTavString& a_sResRef, const CTavString& a_sName)
{
    if (tvMain->topLevelItemCount() == 0) {
        MakeBranches();
    }
    QTreeWidgetItem* l_pAreas = GetBranch(kBranchAreas);
    QTreeWidgetItem* l_pArea = NewEditorTreeNode(TavToQString(a_sName));
    // The resource name identifies the area from now on; captions may change or be shared by
    // several areas.
    l_pArea->setData(0, minv::kRoleAreaResRef, TavToQString(a_sResRef));
    for (const minv::TKindCaption& l_kind : minv::kKindCaptions) {
        QTreeWidgetItem* l_pKind = NewEditorTreeNode(QString::fromLatin1(l_kind.m_pCaption));
        l_pKind->setData(0, minv::kRoleKindCode, l_kind.m_nKind);
        l_pArea->addChild(l_pKind);
    }
    // The node joins the tree before the sort, so the new area is sorted along with the others.
    l_pAreas->addChild(l_pArea);
    l_pAreas->sortChildren(0, Qt::AscendingOrder);
    return l_pArea;
}

// An empty name finds nothing. The methods that work on the open area rely on this while none is
// marked.
QTreeWidgetItem* TfraMainInventory::FindAreaNode(const CTavString& a_sResRef) const
{
    QTreeWidgetItem* l_pAreas = GetBranch(kBranchAreas);
    if (l_pAreas == nullptr || a_sResRef.GetLength() == 0) {
        return nullptr;
    }
    for (int i = 0; i < l_pAreas->childCount(); ++i) {
        if (minv::SameResName(l_pAreas->child(i)->data(0, minv::kRoleAreaResRef).toString(), a_sResRef)) {
            return l_pAreas->child(i);
        }
    }
    return nullptr;
}

// Answers for the area node itself. A kind or instance node has no such data and gives an empty
// name; its parents are not searched.
CTavString TfraMainInventory::AreaResRefOf(const QTreeWidgetItem* a_pNode)
{
    return a_pNode != nullptr ? QStringToTav(a_pNode->data(0, minv::kRoleAreaResRef).toString()) : CTavString();
}

void TfraMainInventory::RenameAreaNode(const CTavString& a_sResRef, const CTavString& a_sName)
{
    QTreeWidgetItem* l_pArea = FindAreaNode(a_sResRef);
    if (l_pArea != nullptr) {
        l_pArea->setText(0, TavToQString(a_sName));
        l_pArea->parent()->sortChildren(0, Qt::AscendingOrder);
    }
}

// Rereads the caption and empties the kind nodes but keeps the area node, so its bold mark and
// pointers to it survive. The instances have to be added again afterwards, from index 0.
void TfraMainInventory::RefreshAreaNode(const CTavString& a_sResRef)
{
    QTreeWidgetItem* l_pArea = FindAreaNode(a_sResRef);
    if (l_pArea == nullptr) {
        return;
    }
    l_pArea->setText(0, TavToQString(minv::ReadAreaCaption(a_sResRef)));
    for (int i = 0; i < l_pArea->childCount(); ++i) {
        // takeChildren hands the nodes over to the caller, so they must be deleted here.
        qDeleteAll(l_pArea->child(i)->takeChildren());
    }
    l_pArea->parent()->sortChildren(0, Qt::AscendingOrder);
}

void TfraMainInventory::MarkOpenArea(const CTavString& a_sResRef)
{
    // Stored before the branch is looked up, so the area is remembered even while the tree is
    // empty.
    m_sOpenArea = a_sResRef;
    QTreeWidgetItem* l_pAreas = GetBranch(kBranchAreas);
    if (l_pAreas == nullptr) {
        return;
    }
    for (int i = 0; i < l_pAreas->childCount(); ++i) {
        QTreeWidgetItem* l_pArea = l_pAreas->child(i);
        QFont l_font = l_pArea->font(0);
        // Sets the font of every area, which takes the mark off the one opened before. An empty
        // name leaves no area bold. An area added later is not bold until the next call.
        l_font.setBold(minv::SameResName(l_pArea->data(0, minv::kRoleAreaResRef).toString(), a_sResRef));
        l_pArea->setFont(0, l_font);
    }
}

// These are the captions in tree order, not the resource names, so they may repeat.
std::vector<CTavString> TfraMainInventory::GetAreaNames() const
{
    std::vector<CTavString> l_names;
    QTreeWidgetItem* l_pAreas = GetBranch(kBranchAreas);
    for (int i = 0; l_pAreas != nullptr && i < l_pAreas->childCount(); ++i) {
        l_names.push_back(QStringToTav(l_pAreas->child(i)->text(0)));
    }
    return l_names;
}

// Accepts a null area and answers null, which lets callers pass FindAreaNode's result straight in.
QTreeWidgetItem* TfraMainInventory::FindKindNode(QTreeWidgetItem* a_pArea, int32_t a_nKind) const
{
    for (int i = 0; a_pArea != nullptr && i < a_pArea->childCount(); ++i) {
        if (a_pArea->child(i)->data(0, minv::kRoleKindCode).toInt() == a_nKind) {
            return a_pArea->child(i);
        }
    }
    return nullptr;
}

QTreeWidgetItem* TfraMainInventory::GetKindNode(const CTavString& a_sAreaResRef, int32_t a_nKind) const
{
    return FindKindNode(FindAreaNode(a_sAreaResRef), a_nKind);
}

// Adds one placed object under its area and kind; an area or kind that isn't in the tree is
// ignored. The index is the caller's and is stored as given.
void TfraMainInventory::InstanceNodeAdd(const CTavString& a_sAreaResRef, int32_t a_nKind, const CTavString& a_sTag,
                                        const CTavString& a_sName, int32_t a_nIndex)
{
    QTreeWidgetItem* l_pInstances = FindKindNode(FindAreaNode(a_sAreaResRef), a_nKind);
    if (l_pInstances == nullptr) {
        return;
    }
    if (l_pInstances->childCount() != a_nIndex) {
        CTavString l_sTrace;
        l_sTrace.Format(
            "TfraMainInventory::InstanceNodeAdd(): ptnInstances->Count (%d) != a_nGitIndex (%d), name = '%s'",
            l_pInstances->childCount(), a_nIndex, a_sName.CStr());
        (void)l_sTrace;
    }
    QTreeWidgetItem* l_pNode = NewEditorTreeNode(TavToQString(a_sName));
    l_pNode->setData(0, minv::kRoleInstance, true);
    l_pNode->setData(0, minv::kRoleKindCode, a_nKind);
    // Sorting separates place from index: "Wolf" added with index 0 and "Bear" with index 1 show
    // as Bear, Wolf, yet keep 1 and 0. Later calls must therefore search by this value.
    l_pNode->setData(0, minv::kRoleIndex, a_nIndex);
    l_pNode->setData(0, minv::kRoleTag, TavToQString(a_sTag));
    l_pInstances->addChild(l_pNode);
    l_pInstances->sortChildren(0, Qt::AscendingOrder);
}

void TfraMainInventory::InstanceNodeAddLocalized(const CTavString& a_sAreaResRef, int32_t a_nKind,
                                                 const CTavString& a_sTag, const CTavLocString& a_sName,
                                                 int32_t a_nIndex)
{
    InstanceNodeAdd(a_sAreaResRef, a_nKind, a_sTag, GetLocalizedText(a_sName), a_nIndex);
}

// Works on the open area, unlike the add, which names its area. The indexes above the removed one
// close up: of 0, 1, 2, 3, removing 1 turns 2 into 1 and 3 into 2. When several go, start with the
// highest or allow for the shift.
void TfraMainInventory::InstanceNodeRemove(int32_t a_nKind, int32_t a_nIndex)
{
    QTreeWidgetItem* l_pInstances = FindKindNode(FindAreaNode(m_sOpenArea), a_nKind);
    if (l_pInstances == nullptr) {
        return;
    }
    // Runs backwards so that taking a node out doesn't make the loop skip its neighbour.
    for (int i = l_pInstances->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* l_pNode = l_pInstances->child(i);
        const int32_t l_nIndex = l_pNode->data(0, minv::kRoleIndex).toInt();
        if (l_nIndex == a_nIndex) {
            // takeChild gives up the tree's ownership, hence the delete.
            delete l_pInstances->takeChild(i);
        } else if (l_nIndex > a_nIndex) {
            l_pNode->setData(0, minv::kRoleIndex, l_nIndex - 1);
        }
    }
}

QTreeWidgetItem* TfraMainInventory::FindInstanceNode(const CTavString& a_sAreaResRef, int32_t a_nKind,
                                                     int32_t a_nIndex) const
{
    QTreeWidgetItem* l_pInstances = FindKindNode(FindAreaNode(a_sAreaResRef), a_nKind);
    for (int i = 0; l_pInstances != nullptr && i < l_pInstances->childCount(); ++i) {
        // Compares the stored index, since the position i follows the captions.
        if (l_pInstances->child(i)->data(0, minv::kRoleIndex).toInt() == a_nIndex) {
            return l_pInstances->child(i);
        }
    }
    return nullptr;
}

// Changes the caption and sorts again; the node, its index and its tag stay as they were when it
// was added.
void TfraMainInventory::UpdateInstanceNode(const CTavString& a_sAreaResRef, int32_t a_nKind, const CTavString& a_sLabel,
                                           int32_t a_nIndex)
{
    QTreeWidgetItem* l_pNode = FindInstanceNode(a_sAreaResRef, a_nKind, a_nIndex);
    if (l_pNode != nullptr) {
        l_pNode->setText(0, TavToQString(a_sLabel));
        l_pNode->parent()->sortChildren(0, Qt::AscendingOrder);
    }
}

void TfraMainInventory::RenameInstanceNode(const CTavString& a_sAreaResRef, int32_t a_nKind, const CTavString& a_sText,
                                           int32_t a_nIndex)
{
    UpdateInstanceNode(a_sAreaResRef, a_nKind, a_sText, a_nIndex);
}

// Looks in the open area only. A negative index, or one without a node, clears the selection, so
// an old one never stays behind.
void TfraMainInventory::SelectInstanceNode(int32_t a_nKind, int32_t a_nIndex)
{
    QTreeWidgetItem* l_pNode = a_nIndex >= 0 ? FindInstanceNode(m_sOpenArea, a_nKind, a_nIndex) : nullptr;
    if (l_pNode == nullptr) {
        ClearSelection();
        return;
    }
    tvMain->setCurrentItem(l_pNode);
    // Also expands collapsed parents, so the node becomes visible.
    tvMain->scrollToItem(l_pNode);
}

void TfraMainInventory::ClearSelection()
{
    tvMain->clearSelection();
    // clearSelection alone would leave the current item set.
    tvMain->setCurrentItem(nullptr);
}

// Only instance nodes answer true. The flag is tested because a kind node also has a kind code; on
// false r_data is left untouched.
bool TfraMainInventory::GetInstanceData(const QTreeWidgetItem* a_pNode, TAreaInstanceData& r_data)
{
    if (a_pNode == nullptr || !a_pNode->data(0, minv::kRoleInstance).toBool()) {
        return false;
    }
    r_data.KindCode = a_pNode->data(0, minv::kRoleKindCode).toInt();
    r_data.Index = a_pNode->data(0, minv::kRoleIndex).toInt();
    r_data.Tag = QStringToTav(a_pNode->data(0, minv::kRoleTag).toString());
    return true;
}

// Adds a conversation or script once and opens its branch to show it. The branches are made first
// if the tree is empty.
void TfraMainInventory::AddResourceEntry(int a_nBranch, const CTavString& a_sResRef)
{
    if (tvMain->topLevelItemCount() == 0) {
        MakeBranches();
    }
    QTreeWidgetItem* l_pBranch = GetBranch(a_nBranch);
    // Converted before the search, so that the name compared and the name stored have the same
    // form. A name that comes out empty adds nothing.
    const QString l_sName = TavToQString(CResRef(a_sResRef).GetResRefStr());
    if (l_sName.isEmpty()) {
        return;
    }
    for (int i = 0; i < l_pBranch->childCount(); ++i) {
        // The same name in another case counts as present, and the entry keeps its first spelling.
        if (l_pBranch->child(i)->data(0, minv::kRoleResRef).toString().compare(l_sName, Qt::CaseInsensitive) == 0) {
            return;
        }
    }
    QTreeWidgetItem* l_pEntry = NewEditorTreeNode(l_sName);
    l_pEntry->setData(0, minv::kRoleResRef, l_sName);
    l_pBranch->addChild(l_pEntry);
    l_pBranch->sortChildren(0, Qt::AscendingOrder);
    l_pBranch->setExpanded(true);
}

void TfraMainInventory::RemoveResourceEntry(int a_nBranch, const CTavString& a_sResRef)
{
    QTreeWidgetItem* l_pBranch = GetBranch(a_nBranch);
    for (int i = 0; l_pBranch != nullptr && i < l_pBranch->childCount(); ++i) {
        if (minv::SameResName(l_pBranch->child(i)->data(0, minv::kRoleResRef).toString(), a_sResRef)) {
            delete l_pBranch->takeChild(i);
            // One match is enough, because AddResourceEntry lets no name in twice.
            return;
        }
    }
}

// Rebuilds the branch from the work folder. Entries without a file there disappear, and node
// pointers into the branch become invalid.
void TfraMainInventory::RefreshResourceBranch(int a_nBranch, uint16_t a_nType)
{
    if (tvMain->topLevelItemCount() == 0) {
        MakeBranches();
    }
    QTreeWidgetItem* l_pBranch = GetBranch(a_nBranch);
    // AddResourceEntry expands the branch with each new entry, so the user's state is saved here
    // and put back at the end.
    const bool l_bExpanded = l_pBranch->isExpanded();
    qDeleteAll(l_pBranch->takeChildren());
    for (const CTavString& l_sName : minv::WorkFolderResources(a_nType)) {
        AddResourceEntry(a_nBranch, l_sName);
    }
    l_pBranch->setExpanded(l_bExpanded);
}

void TfraMainInventory::AddConversation(const CTavString& a_sResRef)
{
    AddResourceEntry(kBranchConversations, a_sResRef);
}

void TfraMainInventory::AddScript(const CTavString& a_sResRef)
{
    AddResourceEntry(kBranchScripts, a_sResRef);
}

void TfraMainInventory::RemoveConversation(const CTavString& a_sResRef)
{
    RemoveResourceEntry(kBranchConversations, a_sResRef);
}

void TfraMainInventory::RemoveScript(const CTavString& a_sResRef)
{
    RemoveResourceEntry(kBranchScripts, a_sResRef);
}

void TfraMainInventory::RefreshConversations()
{
    RefreshResourceBranch(kBranchConversations, minv::kTypeDlg);
}

void TfraMainInventory::RefreshScripts()
{
    RefreshResourceBranch(kBranchScripts, minv::kTypeNss);
}

// Lets other code announce a script without knowing the frame. Nothing happens while the main
// window or its inventory doesn't exist, and a script already listed is not added again.
void UpdateModuleResourceTree(const CTavString& a_sResRef)
{
    if (frmFrame != nullptr && frmFrame->fraInventory != nullptr) {
        frmFrame->fraInventory->AddScript(a_sResRef);
    }
}
