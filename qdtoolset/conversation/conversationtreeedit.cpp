// The conversation tree's editing commands: add, copy, cut, paste, links, drag and drop, keys,
// the spelling check and the requests passed on to the editor window.
#include <QAction>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidgetItemIterator>

#include <algorithm>

#include "platform/prompter.h"
#include "qdtoolset/conversationinput.h"
#include "qdtoolset/conversationtest.h"
#include "qdtoolset/conversationtree.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/spellcheck.h"
#include "qdtoolset/tlkstrings.h"

namespace conversationtreeedit_cpp {

// Falls back to one shared set of default options while no global options object exists, so
// callers need no null check. The reference is writable: what the spelling command changes lands
// in whichever object is returned here.
TQDTOptions& EditPrefs()
{
    static TQDTOptions s_defaults;
    return g_pQDTOptions != nullptr ? *g_pQDTOptions : s_defaults;
}

// The cast is unchecked and relies on the tree's items being TConversationNode objects. A null
// item stays null, which the double-click handler depends on when the click hits empty space. The
// invisible root item must never be passed in.
TConversationNode* EditNodeOf(QTreeWidgetItem* a_pItem)
{
    return static_cast<TConversationNode*>(a_pItem);
}

// Climbs from the node through its parents, so a node counts as part of its own subtree and a null
// node belongs to none.
bool InSubtree(const QTreeWidgetItem* a_pNode, const QTreeWidgetItem* a_pTop)
{
    for (const QTreeWidgetItem* l_pNode = a_pNode; l_pNode != nullptr; l_pNode = l_pNode->parent()) {
        if (l_pNode == a_pTop) {
            return true;
        }
    }
    return false;
}

}  // namespace conversationtreeedit_cpp

using namespace conversationtreeedit_cpp;

// Decides whether a drop may happen, without changing anything. Modes 1 and 3 move the dragged
// node, mode 2 links the two nodes, and another mode is refused. The root, which has no record,
// can be a drop target but can't be dragged.
bool ConversationDragAccepted(const TConversationNode* a_pDragged, const TConversationNode* a_pUnder,
                              uint8_t a_nDragMode, uint8_t a_nLinkLinkMode)
{
    if (a_pDragged == nullptr || a_pDragged->GetLink() == nullptr || a_pUnder == nullptr) {
        return false;
    }
    const bool l_bReply = a_pDragged->Link->IsReply != 0;
    switch (a_nDragMode) {
    case 1:
    case 3:
        // Only entries (IsReply 0) may stand directly under the root, so a reply is turned away
        // here.
        if (a_pUnder->GetLink() == nullptr) {
            return !l_bReply;
        }
        // A link node has no children: only one of the same kind takes the node before it.
        return !(a_pUnder->IsLinkNode() && (a_pUnder->Link->IsReply != 0) != l_bReply);
    case 2: {
        // A link joins an entry with a reply. The root has no record to link with, and two nodes
        // of one kind can't be parent and child.
        if (a_pUnder->GetLink() == nullptr || (a_pUnder->Link->IsReply != 0) == l_bReply) {
            return false;
        }
        // The receiver is the node that would get the link as a child: the one under the pointer
        // in link mode 1, otherwise the dragged one. It must be able to hold children, so it can't
        // be a link itself.
        const TConversationNode* l_pReceiver = a_nLinkLinkMode == 1 ? a_pUnder : a_pDragged;
        return !l_pReceiver->IsLinkNode();
    }
    default:
        return false;
    }
}

// Turns a drop between two nodes of the same kind into mode 3, which inserts the dragged node
// before the other as a sibling. A reply dropped on a reply in mode 1 gives 3, while a reply
// dropped on an entry stays 1 and becomes its child. Mode 2 between equal kinds has already been
// refused by ConversationDragAccepted when the drop handler calls this.
uint8_t ConversationDropMode(const TConversationNode* a_pDragged, const TConversationNode* a_pUnder,
                             uint8_t a_nDragMode)
{
    if (a_pDragged != nullptr && a_pUnder != nullptr && a_pDragged->GetLink() != nullptr &&
        a_pUnder->GetLink() != nullptr && a_pDragged->Link->IsReply == a_pUnder->Link->IsReply) {
        return 3;
    }
    return a_nDragMode;
}

// Derives the state of the editing actions from the selection and the copied node. Several
// commands call this first and then use isEnabled() as their precondition, so a rule changed here
// also changes what those commands carry out.
void TfraConversationTree::UpdateActions()
{
    TConversationNode* l_pSelected = GetSelectedNode();
    const TTreeLink* l_pRecord = l_pSelected != nullptr ? l_pSelected->GetLink() : nullptr;
    TConversationNode* l_pCopied = GetOptions()->CopiedNode;
    const TTreeLink* l_pCopy = l_pCopied != nullptr ? l_pCopied->GetLink() : nullptr;
    const bool l_bSelectedLink = l_pSelected != nullptr && l_pSelected->IsLinkNode();

    // The root may take children, a link may not.
    actAdd->setEnabled(l_pSelected != nullptr && !l_bSelectedLink);
    actCopy->setEnabled(l_pRecord != nullptr);
    actDelete->setEnabled(l_pRecord != nullptr);
    actDeleteWithCopy->setEnabled(l_pRecord != nullptr);
    // Entries and replies alternate down the tree, and the first level holds entries. A copied
    // reply (1) can thus be pasted under an entry (0), but neither under another reply nor under
    // the root.
    actPaste->setEnabled(l_pCopy != nullptr && l_pSelected != nullptr && !l_bSelectedLink &&
                         ((l_pRecord == nullptr && l_pCopy->IsReply == 0) ||
                          (l_pRecord != nullptr && l_pRecord->IsReply != l_pCopy->IsReply)));
    // Stricter than a plain paste: the copied node must belong to this tree and be a real node
    // instead of a link, and the root can't take part.
    actPasteAsLink->setEnabled(l_pCopy != nullptr && l_pRecord != nullptr && !l_bSelectedLink &&
                               !l_pCopied->IsLinkNode() && l_pRecord->IsReply != l_pCopy->IsReply &&
                               OwnsNode(l_pCopied));
    actTest->setEnabled(l_pSelected != nullptr);
    actSpellCheck->setEnabled(l_pSelected != nullptr);
    actSetBookmark->setEnabled(l_pSelected != nullptr);
}

// Adds one child to the selected node. The record is filled in and counted completely before the
// node takes it over, and cancelling the text dialog leaves the tree untouched.
void TfraConversationTree::actAddExecute()
{
    UpdateActions();
    TConversationNode* l_pParent = GetSelectedNode();
    if (!actAdd->isEnabled() || l_pParent == nullptr) {
        return;
    }
    const TTreeLink* l_pParentLink = l_pParent->GetLink();
    // The new node takes the opposite kind of its parent: a reply under an entry, an entry under a
    // reply or the root.
    const bool l_bReply = l_pParentLink != nullptr && l_pParentLink->IsReply == 0;
    CTavString l_sText = GetTlkString(10336);
    if (EditPrefs().TextPopup != 0) {
        TdlgConversationInput l_input(this);
        // The dialog's mode follows the parent: 2 under the root, 0 for a reply to an entry, 1 for
        // an entry under a reply.
        l_input.SetMode(l_pParentLink == nullptr ? 2 : (l_bReply ? 0 : 1));
        l_input.SetText(TavToQString(l_sText), true);
        if (qdv::forms::CPrompter::Current().RunDialog(&l_input) != QDialog::Accepted) {
            return;
        }
        l_sText = QStringToTav(l_input.GetText());
        if (EditPrefs().CheckBadCharsConv != 0) {
            l_sText = ToPlainText(l_sText);
        }
    }
    auto l_pLink = std::make_unique<TTreeLink>();
    l_pLink->IsReply = l_bReply ? 1 : 0;
    l_pLink->Dialogue->Text.AddString(GetTextLanguage(), l_sText, 0);
    l_pLink->WordCount = CountDialogueWords(*l_pLink->Dialogue);
    // The tree's total holds the words of full nodes only; DeleteNode subtracts the same stored
    // count again.
    WordCount += l_pLink->WordCount;
    const bool l_bEntryUnderReply = !l_bReply && l_pParentLink != nullptr;
    // A new entry under a reply continues with the speaker of the entry above that reply, two
    // levels up. If the node above has no record, as with the root, the speaker stays as the new
    // record has it.
    if (l_bEntryUnderReply && l_pParent->ParentNode() != nullptr && l_pParent->ParentNode()->GetLink() != nullptr) {
        l_pLink->Dialogue->Speaker = l_pParent->ParentNode()->Link->Dialogue->Speaker;
    }
    // The node takes ownership of the record, so l_pLink is empty from here on and the record must
    // be reached through the node.
    auto* l_pNode = new TConversationNode(std::move(l_pLink));
    l_pParent->addChild(l_pNode);
    ShowNodeCaption(l_pNode);
    l_pParent->setExpanded(true);
    RefreshSiblingImages(l_pNode);
    // Counted after the insertion, so 1 means the reply has just received its first child and must
    // be refreshed.
    if (l_bEntryUnderReply && l_pParent->childCount() == 1) {
        RefreshNode(l_pParent->Link.get());
    }
    actSetModifiedExecute();
}

// Remembers only a pointer; the copying happens at paste time. Later edits to the node therefore
// show up in what is pasted, and CopyWindowLinksInto has to clear the pointer before the node is
// destroyed.
void TfraConversationTree::actCopyExecute()
{
    TConversationNode* l_pSelected = GetSelectedNode();
    if (l_pSelected != nullptr && l_pSelected->GetLink() != nullptr && m_pOptions != nullptr) {
        m_pOptions->CopiedNode = l_pSelected;
    }
    UpdateActions();
}

void TfraConversationTree::actDeleteExecute()
{
    DeleteSelected(false);
    actSetModifiedExecute();
}

void TfraConversationTree::actDeleteWithCopyExecute()
{
    DeleteSelected(true);
    actSetModifiedExecute();
}

// Removes the selected node with its subtree in a fixed order: ask about links from outside,
// delete those links, announce the cut while the node still exists, then delete it. The root has
// no record and is refused.
void TfraConversationTree::DeleteSelected(bool a_bMakeCopied)
{
    TConversationNode* l_pCut = GetSelectedNode();
    if (l_pCut == nullptr || l_pCut->GetLink() == nullptr) {
        return;
    }
    // Links from outside the subtree into it; those inside go with it.
    std::vector<TConversationNode*> l_links;
    CollectLinksTo(l_pCut, &l_links, true);
    // Without this filter, a subtree whose only links come from within would raise the question
    // below for nothing.
    std::erase_if(l_links, [l_pCut](const TConversationNode* a_pLink) { return InSubtree(a_pLink, l_pCut); });
    if (!l_links.empty()) {
        // Declining leaves the tree exactly as it was, since nothing has been removed yet.
        if (!qdv::forms::CPrompter::Current().YesNo(this, TavToQString(GetTlkString(10433)),
                                                    TavToQString(GetTlkString(63391)))) {
            return;
        }
        for (TConversationNode* l_pLink : l_links) {
            DeleteNode(l_pLink);
        }
    }
    TConversationNode* l_pParent = l_pCut->ParentNode();
    // Evaluated after the outside links are gone and before the node itself goes. If a reply holds
    // the cut entry and a link to it, the count has dropped from 2 to 1 by now, so the reply is
    // rightly seen as losing its last child.
    const bool l_bOnlyEntry = l_pCut->Link->IsReply == 0 && l_pParent != nullptr && l_pParent->GetLink() != nullptr &&
                              l_pParent->childCount() == 1;
    // Must be set before the notification, because actGetDeleteExecute reads it to find the node
    // to copy. Deleting the node clears it again.
    GetOptions()->CutNode = l_pCut;
    // The window has its Scrap tree take in a copy (actGetDelete) before the node goes.
    Notify(WM_CONV_NODECUT, a_bMakeCopied ? 1 : 0);
    DeleteNode(l_pCut);
    if (l_bOnlyEntry) {
        RefreshNode(l_pParent->Link.get());
    }
    UpdateActions();
}

// Destroys a node of this tree with its whole subtree; null and nodes of other trees are ignored.
// Links elsewhere that point into the subtree are first replaced or redirected, so that none is
// left pointing at a destroyed node.
void TfraConversationTree::DeleteNode(TConversationNode* a_pNode)
{
    if (a_pNode == nullptr || !OwnsNode(a_pNode)) {
        return;
    }
    // The full set of doomed nodes is needed up front, because a link may point at any depth of
    // the subtree.
    std::unordered_set<const QTreeWidgetItem*> l_nodes;
    std::vector<QTreeWidgetItem*> l_stack{a_pNode};
    while (!l_stack.empty()) {
        QTreeWidgetItem* l_pNode = l_stack.back();
        l_stack.pop_back();
        l_nodes.insert(l_pNode);
        for (int i = 0; i < l_pNode->childCount(); ++i) {
            l_stack.push_back(l_pNode->child(i));
        }
    }
    // Has to run before the deletion, as the copies are made from the nodes that are about to go.
    CopyWindowLinksInto(l_nodes);
    TConversationNode* l_pParent = a_pNode->ParentNode();
    for (const QTreeWidgetItem* l_pNode : l_nodes) {
        const TTreeLink* l_pLink = static_cast<const TConversationNode*>(l_pNode)->GetLink();
        // Links are skipped because their words were never added to the total when they were made.
        if (l_pLink != nullptr && l_pLink->TargetNode == nullptr) {
            WordCount -= l_pLink->WordCount;
        }
    }
    // Destroying a tree item also destroys its children and takes it out of its parent, so no
    // separate removal is needed. That is why the parent was read earlier.
    delete a_pNode;
    if (l_pParent != nullptr) {
        ShowNodeCaption(l_pParent);
        if (l_pParent->childCount() > 0) {
            RefreshSiblingImages(l_pParent->ChildNode(0));
        }
    }
}

// Prepares this tree and the others registered in the shared options for the loss of the given
// nodes. The shared pointers to a copied or cut node are dropped if they fall in the set.
void TfraConversationTree::CopyWindowLinksInto(const std::unordered_set<const QTreeWidgetItem*>& a_nodes)
{
    if (a_nodes.empty()) {
        return;
    }
    std::vector<TfraConversationTree*> l_trees{this};
    if (m_pOptions != nullptr) {
        for (TfraConversationTree* l_pTree : m_pOptions->Trees) {
            // This tree is already first in the list; adding it again would scan it twice.
            if (l_pTree != this) {
                l_trees.push_back(l_pTree);
            }
        }
        if (a_nodes.count(m_pOptions->CopiedNode) != 0) {
            m_pOptions->CopiedNode = nullptr;
        }
        if (a_nodes.count(m_pOptions->CutNode) != 0) {
            // The cut node itself goes now; the window is done with it.
            m_pOptions->CutNode = nullptr;
        }
    }
    for (TfraConversationTree* l_pTree : l_trees) {
        l_pTree->CopyLinksInto(a_nodes);
    }
}

// Gives links that would lose their target a copy of it. The first link handled for a target
// becomes the full copy, and later ones are only pointed at that copy. With two links to node N,
// one turns into N' and the other then targets N'.
void TfraConversationTree::CopyLinksInto(const std::unordered_set<const QTreeWidgetItem*>& a_nodes)
{
    // Links are gathered before any is replaced, because replacing one deletes its item and would
    // invalidate an iterator standing on it.
    std::vector<TConversationNode*> l_work;
    for (QTreeWidgetItemIterator l_it(tvMain); *l_it != nullptr; ++l_it) {
        TConversationNode* l_pNode = EditNodeOf(*l_it);
        if (l_pNode->IsLinkNode() && a_nodes.count(l_pNode) == 0 && a_nodes.count(l_pNode->Link->TargetNode) != 0) {
            l_work.push_back(l_pNode);
        }
    }
    TCopySyncList l_map;
    while (!l_work.empty()) {
        TConversationNode* l_pLink = l_work.back();
        l_work.pop_back();
        // The map also knows the descendants copied along with an earlier target, so a link to one
        // of those is redirected without a second copy.
        if (TConversationNode* l_pCopied = l_map.NewForOld(l_pLink->Link->TargetNode)) {
            l_pLink->Link->TargetNode = l_pCopied;
            ShowNodeCaption(l_pLink);
            continue;
        }
        std::vector<TConversationNode*> l_pending;
        TConversationNode* l_pCopy = ReplaceLinkByCopy(l_pLink, l_pending, l_map);
        // The copy may bring links into the nodes that go; they are copied in turn.
        for (QTreeWidgetItemIterator l_it(l_pCopy); *l_it != nullptr && InSubtree(*l_it, l_pCopy); ++l_it) {
            TConversationNode* l_pNode = EditNodeOf(*l_it);
            if (l_pNode->IsLinkNode() && a_nodes.count(l_pNode->Link->TargetNode) != 0) {
                l_work.push_back(l_pNode);
            }
        }
    }
}

// Puts a full copy of a link's target in the place of the link and returns it. The link is
// destroyed, so callers must not use a_pLink afterwards.
TConversationNode* TfraConversationTree::ReplaceLinkByCopy(TConversationNode* a_pLink,
                                                           std::vector<TConversationNode*>& r_pending,
                                                           TCopySyncList& r_map)
{
    TConversationNode* l_pTarget = a_pLink->Link->TargetNode;
    // The target is cleared after being saved, so the record no longer names one while its node
    // briefly serves as parent for the copy.
    a_pLink->Link->TargetNode = nullptr;
    QTreeWidgetItem* l_pParent = a_pLink->parent() != nullptr ? a_pLink->parent() : tvMain->invisibleRootItem();
    TConversationNode* l_pCopy = CopySubtree(l_pTarget, a_pLink, r_pending, r_map);
    a_pLink->removeChild(l_pCopy);
    // The link's index is taken while it is still in place: with the link at 2, the copy goes in
    // at 2, the link slides to 3 and is then deleted, leaving the order unchanged.
    l_pParent->insertChild(l_pParent->indexOfChild(a_pLink), l_pCopy);
    // The copied node may be this very link; the pointer moves to the replacement before the link
    // is destroyed.
    if (GetOptions()->CopiedNode == a_pLink) {
        GetOptions()->CopiedNode = l_pCopy;
    }
    delete a_pLink;
    ShowNodeCaption(l_pCopy);
    return l_pCopy;
}

void TfraConversationTree::actPasteExecute()
{
    UpdateActions();
    if (GetOptions()->CopiedNode != nullptr && actPaste->isEnabled()) {
        PasteNode(GetOptions()->CopiedNode);
        actSetModifiedExecute();
    }
}

// Copies the source with its subtree under the selected node, or to the top level when nothing is
// selected, and returns the copy. It neither checks the kinds nor sets the modified state;
// actPasteExecute does both around the call.
TConversationNode* TfraConversationTree::PasteNode(TConversationNode* a_pSource)
{
    if (a_pSource == nullptr || a_pSource->GetLink() == nullptr) {
        return nullptr;
    }
    TConversationNode* l_pSelected = GetSelectedNode();
    // The copy is made under a holder outside the source, so that pasting a node into its own
    // subtree copies the subtree as it was.
    auto* l_pHolder = new TConversationNode();
    if (TConversationNode* l_pRoot = GetRootNode()) {
        l_pRoot->addChild(l_pHolder);
    } else {
        tvMain->addTopLevelItem(l_pHolder);
    }
    TCopySyncList l_map;
    std::vector<TConversationNode*> l_pending;
    TConversationNode* l_pCopy = CopySubtree(a_pSource, l_pHolder, l_pending, l_map);
    // Links into other trees are settled only after the whole source has been copied, so a link to
    // a node that came later in the walk still finds its copy. If the source holds node A and a
    // link to A, the map yields A' and the new link points there. Full copies made here may add
    // more pending links, and the loop runs until none remain.
    while (!l_pending.empty()) {
        TConversationNode* l_pLink = l_pending.front();
        // Taken off the list before the replacement, which may itself append to the list.
        l_pending.erase(l_pending.begin());
        if (TConversationNode* l_pTargetCopy = l_map.NewForOld(l_pLink->Link->TargetNode)) {
            l_pLink->Link->TargetNode = l_pTargetCopy;
            ShowNodeCaption(l_pLink);
            continue;
        }
        // A link into another tree becomes a full copy of its target.
        TConversationNode* l_pFull = ReplaceLinkByCopy(l_pLink, l_pending, l_map);
        // Happens when the pasted node was itself a link. The link has been destroyed, so the full
        // copy becomes the result.
        if (l_pLink == l_pCopy) {
            l_pCopy = l_pFull;
        }
    }
    // The copy must be detached first, or deleting the holder would destroy it too.
    l_pHolder->removeChild(l_pCopy);
    if (l_pSelected != nullptr) {
        l_pSelected->addChild(l_pCopy);
    } else {
        tvMain->addTopLevelItem(l_pCopy);
    }
    delete l_pHolder;
    // A reply that got its first entry through the paste is refreshed, as when adding a node.
    if (l_pSelected != nullptr && l_pSelected->GetLink() != nullptr && a_pSource->Link->IsReply == 0 &&
        l_pSelected->childCount() == 1) {
        RefreshNode(l_pSelected->Link.get());
    }
    if (l_pSelected != nullptr) {
        ShowNodeCaption(l_pSelected);
    }
    RefreshSiblingImages(l_pCopy);
    return l_pCopy;
}

// Copies one node and, recursively, its children below a_pParent. Links stay links, a node already
// in the map becomes a link to its earlier copy, and other nodes are copied in full. Only full
// copies add to the word total.
TConversationNode* TfraConversationTree::CopySubtree(TConversationNode* a_pSource, TConversationNode* a_pParent,
                                                     std::vector<TConversationNode*>& r_pending, TCopySyncList& r_map)
{
    auto l_pLink = std::make_unique<TTreeLink>();
    l_pLink->AssignLink(*a_pSource->Link);
    auto* l_pCopy = new TConversationNode(std::move(l_pLink));
    a_pParent->addChild(l_pCopy);
    l_pCopy->setText(0, a_pSource->text(0));
    AddSpeaker(l_pCopy->Link->Dialogue->Speaker);
    if (a_pSource->IsLinkNode()) {
        // In a conversation tree, a link whose target lies in another tree is handed back to the
        // caller to settle. In other trees such a link is kept as it is.
        if (IsConversationTree && !OwnsNode(a_pSource->Link->TargetNode)) {
            r_pending.push_back(l_pCopy);
        }
    } else if (TConversationNode* l_pEarlier = r_map.NewForOld(a_pSource)) {
        // Can occur when a target's subtree contains a node copied earlier in the same run. If N
        // was copied first and its parent P follows, P' gets a link to N' where N stood, so the
        // content is not duplicated.
        l_pCopy->Link->TargetNode = l_pEarlier;
    } else {
        r_map.Add(a_pSource, l_pCopy, nullptr);
        // A snapshot of the children: the copy may be made inside the source's own subtree.
        std::vector<TConversationNode*> l_children;
        for (int i = 0; i < a_pSource->childCount(); ++i) {
            l_children.push_back(a_pSource->ChildNode(i));
        }
        for (TConversationNode* l_pChild : l_children) {
            CopySubtree(l_pChild, l_pCopy, r_pending, r_map);
        }
        // Counted anew from the copied text, so that the node's stored count equals what is added
        // to the total.
        l_pCopy->Link->WordCount = CountDialogueWords(*l_pCopy->Link->Dialogue);
        WordCount += l_pCopy->Link->WordCount;
    }
    ShowNodeCaption(l_pCopy);
    return l_pCopy;
}

// Runs in the tree that receives a cut node, while the original still exists. Clearing the
// selection first makes PasteNode place the copy at the top level.
void TfraConversationTree::actGetDeleteExecute()
{
    TConversationOptions* l_pOptions = GetOptions();
    if (l_pOptions->CutNode == nullptr) {
        return;
    }
    SelectNode(nullptr);
    TConversationNode* l_pCopy = PasteNode(l_pOptions->CutNode);
    SelectNode(l_pCopy);
    // The original is about to be deleted, which would clear the pointer. Moving it to the copy
    // keeps the node available for pasting.
    if (l_pOptions->CopiedNode == l_pOptions->CutNode) {
        l_pOptions->CopiedNode = l_pCopy;
    }
}

void TfraConversationTree::actPasteAsLinkExecute()
{
    UpdateActions();
    if (actPasteAsLink->isEnabled()) {
        // A nonzero paste mode puts the link under the selected node, pointing at the copied one;
        // zero does the reverse.
        LinkNodes(GetOptions()->CopiedNode, GetSelectedNode(), EditPrefs().ConvLinkPasteMode != 0);
    }
}

// Adds a link node under one of the two nodes that points at the other. With
// a_bDestinationGetsLink set, source reply R and destination entry E, E gets a child link to R;
// without it, R gets one to E. Combinations that break the tree's rules are dropped silently.
void TfraConversationTree::LinkNodes(TConversationNode* a_pSource, TConversationNode* a_pDestination,
                                     bool a_bDestinationGetsLink)
{
    if (a_pSource == nullptr || a_pDestination == nullptr) {
        return;
    }
    TConversationNode* l_pParent = a_bDestinationGetsLink ? a_pDestination : a_pSource;
    TConversationNode* l_pTarget = a_bDestinationGetsLink ? a_pSource : a_pDestination;
    // If the target is itself a link, it is followed to the real node. The limit of 64 steps ends
    // the walk should links form a ring, and the check below then refuses the result.
    for (int l_nSteps = 0; l_pTarget != nullptr && l_pTarget->IsLinkNode() && l_nSteps < 64; ++l_nSteps) {
        l_pTarget = l_pTarget->Link->TargetNode;
    }
    // A link never gets children, never targets a link or the root, and joins only the other kind.
    if (l_pTarget == nullptr || l_pTarget->IsLinkNode() || l_pTarget->GetLink() == nullptr ||
        l_pParent->IsLinkNode() || !OwnsNode(l_pParent) ||
        (l_pParent->GetLink() == nullptr ? l_pTarget->Link->IsReply != 0
                                         : l_pParent->Link->IsReply == l_pTarget->Link->IsReply)) {
        return;
    }
    auto l_pLink = std::make_unique<TTreeLink>();
    // The link gets a record of its own, filled from the target's, and only then its target
    // pointer. The tree's word total stays as it is.
    l_pLink->Assign(*l_pTarget->Link);
    l_pLink->TargetNode = l_pTarget;
    auto* l_pNode = new TConversationNode(std::move(l_pLink));
    l_pParent->addChild(l_pNode);
    if (l_pNode->Link->IsReply == 0 && l_pParent->GetLink() != nullptr && l_pParent->childCount() == 1) {
        RefreshNode(l_pParent->Link.get());
    }
    ShowNodeCaption(l_pNode);
    RefreshSiblingImages(l_pNode);
    actSetModifiedExecute();
}

// Moves a node to a position counted among the new parent's children as they stood before the
// move; a null parent means the top level. Callers must rule out a parent inside the node's own
// subtree.
void TfraConversationTree::MoveNode(TConversationNode* a_pNode, TConversationNode* a_pParent, int a_nIndex)
{
    QTreeWidgetItem* l_pOldParent = a_pNode->parent() != nullptr ? a_pNode->parent() : tvMain->invisibleRootItem();
    QTreeWidgetItem* l_pNewParent = a_pParent != nullptr ? a_pParent : tvMain->invisibleRootItem();
    // Read before the node is taken out, since leaving the tree loses the selection.
    const bool l_bSelected = a_pNode->isSelected();
    const int l_nOld = l_pOldParent->indexOfChild(a_pNode);
    l_pOldParent->takeChild(l_nOld);
    // Taking the node out shifts later siblings up by one. Moving child 1 before child 3 of the
    // same parent therefore inserts at 2, which is where the former child 3 now has its place.
    if (l_pOldParent == l_pNewParent && l_nOld < a_nIndex) {
        --a_nIndex;
    }
    l_pNewParent->insertChild(std::clamp(a_nIndex, 0, l_pNewParent->childCount()), a_pNode);
    for (QTreeWidgetItem* l_pParent : {l_pOldParent, l_pNewParent}) {
        // The invisible root is a plain tree item and not a TConversationNode, so it must not
        // reach the cast.
        if (l_pParent != tvMain->invisibleRootItem()) {
            ShowNodeCaption(EditNodeOf(l_pParent));
        }
        for (int i = 0; i < l_pParent->childCount(); ++i) {
            ShowNodeCaption(EditNodeOf(l_pParent->child(i)));
        }
    }
    if (l_bSelected) {
        SelectNode(a_pNode);
    }
}

// The Ctrl key at the start of the drag settles the mode for the whole drag: 2 links, 1 moves.
// Pressing or releasing it later has no effect.
void TfraConversationTree::tvMainStartDrag(bool a_bCtrl)
{
    if (m_pOptions != nullptr) {
        m_pOptions->DragMode = a_bCtrl ? 2 : 1;
    }
}

bool TfraConversationTree::tvMainDragOver(const QObject* a_pSource, TConversationNode* a_pUnder) const
{
    // Moves and links from another tree view are refused: their records would change trees.
    TConversationNode* l_pDragged = GetSelectedNode();
    // The dragged node is taken to be the selected one. The root has no record and can't be
    // dragged.
    if (a_pSource != tvMain || l_pDragged == nullptr || l_pDragged->GetLink() == nullptr || a_pUnder == nullptr) {
        return false;
    }
    return ConversationDragAccepted(l_pDragged, a_pUnder, GetOptions()->DragMode, EditPrefs().ConvLinkLinkMode);
}

// Carries out a drop after repeating the test made while hovering. It returns false when nothing
// was done, and true for a move or for a link request passed on to LinkNodes.
bool TfraConversationTree::tvMainDragDrop(const QObject* a_pSource, TConversationNode* a_pUnder)
{
    if (!tvMainDragOver(a_pSource, a_pUnder)) {
        return false;
    }
    TConversationNode* l_pDragged = GetSelectedNode();
    const uint8_t l_nMode = ConversationDropMode(l_pDragged, a_pUnder, GetOptions()->DragMode);
    if (m_pOptions != nullptr) {
        m_pOptions->DragMode = l_nMode;
    }
    // Linking leaves before the subtree test, because a link between a node and its own descendant
    // or ancestor is allowed where a move is not.
    if (l_nMode == 2) {
        LinkNodes(l_pDragged, a_pUnder, EditPrefs().ConvLinkLinkMode != 0);
        return true;
    }
    // A move onto the dragged node or into its own subtree changes nothing.
    if (InSubtree(a_pUnder, l_pDragged)) {
        return false;
    }
    TConversationNode* l_pOldParent = l_pDragged->ParentNode();
    // Noted before the move, when the old parent still counts the node. An entry that was the
    // single child leaves its reply without any.
    const bool l_bOnlyEntry = l_pDragged->Link->IsReply == 0 && l_pOldParent != nullptr &&
                              l_pOldParent->GetLink() != nullptr && l_pOldParent->childCount() == 1;
    if (l_nMode == 1) {
        MoveNode(l_pDragged, a_pUnder, a_pUnder->childCount());
    } else if (l_nMode == 3) {
        // The sibling's index has to come from the invisible root when it stands at the top level,
        // while MoveNode expects null for that same case.
        QTreeWidgetItem* l_pParent = a_pUnder->parent() != nullptr ? a_pUnder->parent() : tvMain->invisibleRootItem();
        MoveNode(l_pDragged, a_pUnder->ParentNode(), l_pParent->indexOfChild(a_pUnder));
    } else {
        return false;
    }
    if (l_bOnlyEntry) {
        RefreshNode(l_pOldParent->Link.get());
    }
    TConversationNode* l_pNewParent = l_pDragged->ParentNode();
    // A count of 1 after the move means the dragged node is the new parent's first child.
    if (l_pNewParent != nullptr && l_pNewParent->GetLink() != nullptr && l_pNewParent->childCount() == 1) {
        RefreshNode(l_pNewParent->Link.get());
    }
    actSetModifiedExecute();
    return true;
}

void TfraConversationTree::tvMainChange()
{
    UpdateActions();
    NotifySelection();
}

// Double-clicking a link jumps to its target if that lies in this tree. A target in another tree
// is left alone.
void TfraConversationTree::tvMainDblClick(QTreeWidgetItem* a_pItem)
{
    TConversationNode* l_pNode = EditNodeOf(a_pItem);
    if (l_pNode != nullptr && l_pNode->IsLinkNode() && OwnsNode(l_pNode->Link->TargetNode)) {
        SelectNode(l_pNode->Link->TargetNode);
        tvMain->scrollToItem(l_pNode->Link->TargetNode);
    }
    tvMainChange();
}

void TfraConversationTree::tvMainRightClick(QTreeWidgetItem* a_pItem, const QPoint& a_globalPos)
{
    // The clicked node is selected before the menu opens, so the actions refer to it. A click on
    // empty space keeps the current selection.
    if (a_pItem != nullptr) {
        SelectNode(EditNodeOf(a_pItem));
    }
    tvMainChange();
    pmMain->popup(a_globalPos);
}

// Returns true when the key triggered a command, which keeps the view from handling it as well.
// Delete is tested before the modifiers, so Ctrl+Delete also deletes.
bool TfraConversationTree::tvMainKeyUp(int a_nKey, Qt::KeyboardModifiers a_modifiers)
{
    // The enabled states are read below and must match the present selection and copied node.
    UpdateActions();
    QAction* l_pAction = nullptr;
    if (a_nKey == Qt::Key_Delete) {
        l_pAction = actDelete;
    } else if ((a_modifiers & Qt::ControlModifier) != 0) {
        switch (a_nKey) {
        case Qt::Key_A:
            l_pAction = actAdd;
            break;
        case Qt::Key_C:
            l_pAction = actCopy;
            break;
        case Qt::Key_V:
            l_pAction = actPaste;
            break;
        case Qt::Key_X:
            l_pAction = actDeleteWithCopy;
            break;
        default:
            break;
        }
    }
    if (l_pAction == nullptr || !l_pAction->isEnabled()) {
        return false;
    }
    l_pAction->trigger();
    return true;
}

void TfraConversationTree::actSaveExecute()
{
    Notify(WM_CONV_SAVE, 0);
}

void TfraConversationTree::actCloseExecute()
{
    Notify(WM_CONV_CLOSE, 0);
}

void TfraConversationTree::actSetBookmarkExecute()
{
    if (m_pOptions != nullptr && m_pOptions->EditorWindow) {
        // The selected node travels as an integer, so the receiver has to cast it back and gets 0
        // when nothing is selected.
        m_pOptions->EditorWindow(WM_CONV_BOOKMARK, this, reinterpret_cast<intptr_t>(GetSelectedNode()));
    }
}

void TfraConversationTree::actExpandAllExecute()
{
    tvMain->expandAll();
}

void TfraConversationTree::actCollapseAllExecute()
{
    tvMain->collapseAll();
    if (TConversationNode* l_pRoot = GetRootNode()) {
        // The root is opened again, as otherwise its first level would be hidden too.
        l_pRoot->setExpanded(true);
    }
}

void TfraConversationTree::actTestExecute()
{
    TConversationNode* l_pSelected = GetSelectedNode();
    if (l_pSelected == nullptr) {
        return;
    }
    TdlgConversationTest l_test(this);
    // The dialog works with the tree's own speaker list, which outlives it because the dialog is
    // modal and local to this method.
    l_test.SetSpeakers(&Speakers);
    l_test.ShowNode(l_pSelected);
    qdv::forms::RunModal(&l_test);
}

// Raises the flag and never lowers it. The selection is announced on each call, even when the tree
// was already modified.
void TfraConversationTree::actSetModifiedExecute()
{
    if (!Modified) {
        Modified = true;
    }
    NotifySelection();
}

void TfraConversationTree::actSpellCheckExecute()
{
    TQDTOptions& r_prefs = EditPrefs();
    const uint8_t l_nAuto = r_prefs.AutoSpellCheckConv;
    // The automatic check stays off during the run and the closing message; the earlier value is
    // put back as the last step.
    r_prefs.AutoSpellCheckConv = 0;
    const bool l_bCompleted = SpellCheckSubtree(GetSelectedNode(), true);
    qdv::forms::CPrompter::Current().Information(this, TavToQString(GetTlkString(l_bCompleted ? 63221 : 83455)),
                                                 TavToQString(GetTlkString(66516)));
    r_prefs.AutoSpellCheckConv = l_nAuto;
}

// Checks one node or its whole subtree and returns false once a check was not completed. With
// checking switched off or no node given it returns true, so callers treat that as finished.
bool TfraConversationTree::SpellCheckSubtree(TConversationNode* a_pNode, bool a_bWithSubtree)
{
    const TQDTOptions& r_prefs = EditPrefs();
    if (r_prefs.EnableSpellCheck == 0 || (r_prefs.CheckSpellingConv == 0 && r_prefs.CheckGrammarConv == 0) ||
        a_pNode == nullptr) {
        return true;
    }
    bool l_bCompleted = true;
    if (!a_bWithSubtree) {
        l_bCompleted = SpellCheckNode(a_pNode);
    } else {
        // Depth first: the node, then each child with its subtree in order.
        std::vector<TConversationNode*> l_stack{a_pNode};
        while (!l_stack.empty() && l_bCompleted) {
            TConversationNode* l_pNode = l_stack.back();
            l_stack.pop_back();
            l_bCompleted = SpellCheckNode(l_pNode);
            // Pushed in reverse because the stack hands out the last one first: children 0, 1, 2
            // go in as 2, 1, 0 and are checked from 0 on.
            for (int i = l_pNode->childCount() - 1; i >= 0; --i) {
                l_stack.push_back(l_pNode->ChildNode(i));
            }
        }
    }
    // Done once after the run, so the temporary lists carry over from node to node within it.
    if (r_prefs.ClearIgnoreChangeAllLists != 0) {
        ClearTemporaryWordLists();
    }
    return l_bCompleted;
}

// The root and links count as completed without a check, which lets a subtree run pass over them;
// a link's text is checked at its target.
bool TfraConversationTree::SpellCheckNode(TConversationNode* a_pNode)
{
    const TQDTOptions& r_prefs = EditPrefs();
    if (r_prefs.EnableSpellCheck == 0 || (r_prefs.CheckSpellingConv == 0 && r_prefs.CheckGrammarConv == 0) ||
        a_pNode == nullptr || a_pNode->GetLink() == nullptr || a_pNode->IsLinkNode()) {
        return true;
    }
    tvMain->scrollToItem(a_pNode);
    SelectNode(a_pNode);
    // The view is repainted at once and waiting events are handled, so the user can see which node
    // is being checked before the checker takes over.
    tvMain->viewport()->repaint();
    NotifySelection();
    QApplication::processEvents();

    TTreeLink& r_link = *a_pNode->Link;
    const int32_t l_nLanguage = GetTextLanguage();
    CTavString l_sText;
    r_link.Dialogue->Text.GetString(l_nLanguage, l_sText, 0);
    bool l_bCompleted = true;
    // Starts as the unchanged text, so that when only the grammar option is on, the write-back
    // below stores what was there before.
    CTavString l_sChecked = l_sText;
    if (r_prefs.CheckSpellingConv != 0) {
        int32_t l_nSpelling = 0;
        int32_t l_nGrammar = 0;
        l_bCompleted = SpellCheckString(window(), l_sText, true, l_nSpelling, l_nGrammar, l_sChecked);
    }
    // Only a completed check replaces the text. The old string for this language is removed before
    // the new one is added.
    if (l_bCompleted) {
        r_link.Dialogue->Text.RemoveString(l_nLanguage, 0);
        r_link.Dialogue->Text.AddString(l_nLanguage, l_sChecked, 0);
    }
    RefreshNode(&r_link);
    NotifySelection();
    return l_bCompleted;
}

// Sets up the view and sends its selection changes to the frame, which holds the editing logic.
TConversationTreeView::TConversationTreeView(TfraConversationTree* a_pFrame) : QTreeWidget(a_pFrame), m_pFrame(a_pFrame)
{
    setObjectName("tvMain");
    setHeaderHidden(true);
    setIndentation(19);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Selected text is drawn white, whatever the style.
    QPalette l_palette = palette();
    l_palette.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(l_palette);
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { m_pFrame->tvMainChange(); });
    // Clicking the item that is already current doesn't emit currentItemChanged, so clicks are
    // passed on separately.
    connect(this, &QTreeWidget::itemClicked, this, [this] { m_pFrame->tvMainChange(); });
}

void TConversationTreeView::startDrag(Qt::DropActions a_actions)
{
    // The mode must be set before the base call, which runs the whole drag and returns only when
    // it has ended.
    m_pFrame->tvMainStartDrag((QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0);
    QTreeWidget::startDrag(a_actions);
}

// Only drags that began in this view are let in; the finer test follows in dragMoveEvent.
void TConversationTreeView::dragEnterEvent(QDragEnterEvent* a_pEvent)
{
    if (a_pEvent->source() == this) {
        a_pEvent->acceptProposedAction();
    } else {
        a_pEvent->ignore();
    }
}

void TConversationTreeView::dragMoveEvent(QDragMoveEvent* a_pEvent)
{
    // Over empty space there is no item, and the frame refuses the null node.
    auto* l_pUnder = static_cast<TConversationNode*>(itemAt(a_pEvent->position().toPoint()));
    if (m_pFrame->tvMainDragOver(a_pEvent->source(), l_pUnder)) {
        a_pEvent->accept();
    } else {
        a_pEvent->ignore();
    }
}

void TConversationTreeView::dropEvent(QDropEvent* a_pEvent)
{
    auto* l_pUnder = static_cast<TConversationNode*>(itemAt(a_pEvent->position().toPoint()));
    m_pFrame->tvMainDragDrop(a_pEvent->source(), l_pUnder);
    // The frame moved the node itself: the view must not remove the dragged row afterwards.
    a_pEvent->setDropAction(Qt::CopyAction);
    a_pEvent->accept();
}

// Keys the frame doesn't use go on to the base class.
void TConversationTreeView::keyReleaseEvent(QKeyEvent* a_pEvent)
{
    if (!m_pFrame->tvMainKeyUp(a_pEvent->key(), a_pEvent->modifiers())) {
        QTreeWidget::keyReleaseEvent(a_pEvent);
    }
}

// A right press doesn't reach the base class; the frame selects the node itself and opens the
// menu.
void TConversationTreeView::mousePressEvent(QMouseEvent* a_pEvent)
{
    if (a_pEvent->button() == Qt::RightButton) {
        m_pFrame->tvMainRightClick(itemAt(a_pEvent->position().toPoint()), a_pEvent->globalPosition().toPoint());
        return;
    }
    QTreeWidget::mousePressEvent(a_pEvent);
}

void TConversationTreeView::mouseDoubleClickEvent(QMouseEvent* a_pEvent)
{
    // Looked up before the base class handles the event, which may expand or collapse the node and
    // so shift the rows.
    QTreeWidgetItem* l_pItem = itemAt(a_pEvent->position().toPoint());
    QTreeWidget::mouseDoubleClickEvent(a_pEvent);
    m_pFrame->tvMainDblClick(l_pItem);
}
