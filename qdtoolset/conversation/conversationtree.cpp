// The conversation tree: structure, display, loading and saving.
#include "qdtoolset/conversationtree.h"

#include <QAction>
#include <QDebug>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/localize.h"
#include "qdtoolset/conversationfile.h"
#include "qdtoolset/journalfile.h"
#include "qdtoolset/dlgconfirm.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"

namespace conversationtree_cpp {

// Looks at g_pQDTOptions on each call, so options set up later take effect; until then the
// defaults answer.
const TQDTOptions& TreePrefs()
{
    static const TQDTOptions s_defaults;
    return g_pQDTOptions != nullptr ? *g_pQDTOptions : s_defaults;
}

// Captions by Tag: 2 Copy .. 12 Check Spelling; no hints.
const qdv::forms::LocalizeRow kTreeLocalizeTable[] = {
    {-1, -1, -1},    {-1, -1, -1},   {61625, -1, -1}, {69, -1, -1},    {61624, -1, -1},
    {5185, -1, -1},  {61626, -1, -1}, {62476, -1, -1}, {67550, -1, -1}, {67300, -1, -1},
    {67551, -1, -1}, {67552, -1, -1}, {83467, -1, -1},
};

// The pictures: 1 last entry, 2 without condition, 3 with condition; 4-6 the same highlighted.
const QIcon& TreeIcon(int a_nIndex)
{
    // Drawn on the first call and kept. Pixmaps need a running GUI application, so that call must
    // not happen during static initialization.
    static std::vector<QIcon> s_icons;
    if (s_icons.empty()) {
        const QColor l_colors[] = {Qt::transparent, QColor(200, 40, 40), QColor(90, 90, 90), QColor(40, 120, 200)};
        for (int i = 0; i <= 6; ++i) {
            QPixmap l_pixmap(16, 16);
            l_pixmap.fill(Qt::transparent);
            if (i > 0) {
                QPainter l_painter(&l_pixmap);
                // Pictures 4 to 6 repeat the fills of 1 to 3: for 5, (5 - 1) % 3 + 1 is 2. Only
                // the outline differs.
                l_painter.setBrush(l_colors[(i - 1) % 3 + 1]);
                l_painter.setPen(i > 3 ? QColor(240, 200, 0) : QColor(0, 0, 0));
                l_painter.drawEllipse(2, 2, 11, 11);
            }
            s_icons.emplace_back(l_pixmap);
        }
    }
    // Index 0 is the fully transparent picture, which negative indexes also get.
    return s_icons[static_cast<size_t>(std::clamp(a_nIndex, 0, 6))];
}

// A 0x00BBGGRR value as a colour.
QColor ColorOf(int32_t a_nValue)
{
    // For 0x102030 this gives red 48, green 32 and blue 16.
    return QColor(a_nValue & 0xFF, (a_nValue >> 8) & 0xFF, (a_nValue >> 16) & 0xFF);
}

// Adds the node itself and everything below it. A link is added as a node; its target is not
// followed.
void CollectSubtree(TConversationNode* a_pNode, std::unordered_set<const QTreeWidgetItem*>& r_nodes)
{
    std::vector<QTreeWidgetItem*> l_stack{a_pNode};
    while (!l_stack.empty()) {
        QTreeWidgetItem* l_pNode = l_stack.back();
        l_stack.pop_back();
        r_nodes.insert(l_pNode);
        for (int i = 0; i < l_pNode->childCount(); ++i) {
            l_stack.push_back(l_pNode->child(i));
        }
    }
}

// An unchecked cast: it holds as long as the view is filled with TConversationNode items only.
// Null stays null.
TConversationNode* TreeNodeOf(QTreeWidgetItem* a_pItem)
{
    return static_cast<TConversationNode*>(a_pItem);
}

}  // namespace conversationtree_cpp

using namespace conversationtree_cpp;

// Copies into the Dialogue this object already has, so both sides need one. TargetNode and
// WordCount are left alone, which makes the result a plain line even if the source was a link.
void TTreeLink::Assign(const SyncStruct& a_other)
{
    Dialogue->Assign(*a_other.Dialogue);
    IsReply = a_other.IsReply;
}

// Unlike Assign, this keeps the target, so the copy of a link is a link to the same node.
void TTreeLink::AssignLink(const TTreeLink& a_other)
{
    Assign(a_other);
    TargetNode = a_other.TargetNode;
    WordCount = a_other.WordCount;
}

// Records which new node stands for which old one, with the model line if there is one. One side
// may be null, but not both. A node that already has a partner is refused with false and nothing
// is stored.
bool TCopySyncList::Add(TConversationNode* a_pOld, TConversationNode* a_pNew, SyncStruct* a_pModel)
{
    if (a_pOld == nullptr && a_pNew == nullptr) {
        return false;
    }
    if (a_pOld != nullptr && NewForOld(a_pOld) != nullptr) {
        return false;
    }
    if (a_pNew != nullptr && OldForNew(a_pNew) != nullptr) {
        return false;
    }
    // The maps hold positions in m_triples instead of pointers, so they stay right when it grows.
    const size_t l_nAt = m_triples.size();
    m_triples.push_back({a_pNew, a_pOld, a_pModel});
    if (a_pOld != nullptr) {
        m_byOld.emplace(a_pOld, l_nAt);
    }
    if (a_pNew != nullptr) {
        m_byNew.emplace(a_pNew, l_nAt);
    }
    if (a_pModel != nullptr) {
        m_byModel.emplace(a_pModel, l_nAt);
    }
    return true;
}

// Null means either that the old node is unknown or that it was added without a new one; callers
// cannot tell these apart.
TConversationNode* TCopySyncList::NewForOld(const TConversationNode* a_pOld) const
{
    const auto l_it = a_pOld != nullptr ? m_byOld.find(a_pOld) : m_byOld.end();
    return l_it == m_byOld.end() ? nullptr : m_triples[l_it->second].pNew;
}

TConversationNode* TCopySyncList::OldForNew(const TConversationNode* a_pNew) const
{
    const auto l_it = a_pNew != nullptr ? m_byNew.find(a_pNew) : m_byNew.end();
    return l_it == m_byNew.end() ? nullptr : m_triples[l_it->second].pOld;
}

SyncStruct* TCopySyncList::SyncForNode(const TConversationNode* a_pNew) const
{
    const auto l_it = a_pNew != nullptr ? m_byNew.find(a_pNew) : m_byNew.end();
    return l_it == m_byNew.end() ? nullptr : m_triples[l_it->second].pModel;
}

TConversationNode* TCopySyncList::NodeForSync(const SyncStruct* a_pModel) const
{
    const auto l_it = a_pModel != nullptr ? m_byModel.find(a_pModel) : m_byModel.end();
    return l_it == m_byModel.end() ? nullptr : m_triples[l_it->second].pNew;
}

TfraConversationTree::TfraConversationTree(QWidget* a_pOwner) : QWidget(a_pOwner)
{
    setObjectName("fraConversationTree");
    setProperty("LocalizeFrame", true);
    tvMain = new TConversationTreeView(this);
    auto* l_pLayout = new QVBoxLayout(this);
    l_pLayout->setContentsMargins(0, 0, 0, 0);
    l_pLayout->addWidget(tvMain);

    struct ActionDef {
        // Address of the member that receives the action, so one loop can create the actions and
        // fill the members.
        QAction** ppAction;
        const char* pName;
        const char* pCaption;
        int nTag;
        void (TfraConversationTree::*execute)();
    };
    const ActionDef l_actions[] = {
        {&actCopy, "actCopy", "Copy", 2, &TfraConversationTree::actCopyExecute},
        {&actDelete, "actDelete", "Cut", 3, &TfraConversationTree::actDeleteExecute},
        {&actDeleteWithCopy, "actDeleteWithCopy", "Cut", 4, &TfraConversationTree::actDeleteWithCopyExecute},
        {&actSave, "actSave", "Save", 5, &TfraConversationTree::actSaveExecute},
        {&actPaste, "actPaste", "Paste", 6, &TfraConversationTree::actPasteExecute},
        {&actGetDelete, "actGetDelete", "Delete", -1, &TfraConversationTree::actGetDeleteExecute},
        {&actAdd, "actAdd", "Add", 7, &TfraConversationTree::actAddExecute},
        {&actPasteAsLink, "actPasteAsLink", "Paste As Link", 8, &TfraConversationTree::actPasteAsLinkExecute},
        {&actClose, "actClose", "Close", 9, &TfraConversationTree::actCloseExecute},
        {&actTest, "actTest", "Test", 10, &TfraConversationTree::actTestExecute},
        {&actExpandAll, "actExpandAll", "Expand All", -1, &TfraConversationTree::actExpandAllExecute},
        {&actCollapseAll, "actCollapseAll", "Collapse All", -1, &TfraConversationTree::actCollapseAllExecute},
        {&actSetBookmark, "actSetBookmark", "Bookmark", 11, &TfraConversationTree::actSetBookmarkExecute},
        {&actSetModified, "actSetModified", "", -1, &TfraConversationTree::actSetModifiedExecute},
        {&actSpellCheck, "actSpellCheck", "Check Spelling", 12, &TfraConversationTree::actSpellCheckExecute},
    };
    for (const ActionDef& r_def : l_actions) {
        auto* l_pAction = new QAction(QString::fromLatin1(r_def.pCaption), this);
        l_pAction->setObjectName(r_def.pName);
        l_pAction->setProperty("Tag", r_def.nTag);
        // Copied out of the table because the lambda outlives l_actions, which ends with the
        // constructor.
        auto l_execute = r_def.execute;
        connect(l_pAction, &QAction::triggered, this, [this, l_execute] { (this->*l_execute)(); });
        // Also puts the action into actions(), which the localizing loop below walks.
        addAction(l_pAction);
        *r_def.ppAction = l_pAction;
    }
    pmMain = new QMenu(this);
    pmMain->setObjectName("pmMain");
    for (QAction* l_pAction : {actAdd, actCopy, actDeleteWithCopy, actPaste, actPasteAsLink, actSetBookmark}) {
        pmMain->addAction(l_pAction);
    }
    pmMain->addSeparator();
    for (QAction* l_pAction : {actSave, actClose, actTest, actSpellCheck}) {
        pmMain->addAction(l_pAction);
    }
    tMain = new QTimer(this);
    tMain->setObjectName("tMain");
    // In milliseconds, so 5 minutes. The timer is only prepared here, not started.
    tMain->setInterval(300000);
    connect(tMain, &QTimer::timeout, this, [this] { tMainTimer(); });

    // The speaker list begins with one blank entry, the same state ClearSpeakers restores.
    Speakers.emplace_back();
    LocalizeControls(this, kTreeLocalizeTable, static_cast<int>(std::size(kTreeLocalizeTable)));
    for (QAction* l_pAction : actions()) {
        LocalizeAction(l_pAction, kTreeLocalizeTable, static_cast<int>(std::size(kTreeLocalizeTable)));
    }
    // Decided once, at construction; a later change of the option does not reach this frame.
    actSpellCheck->setVisible(TreePrefs().EnableSpellCheck != 0);
}

// The view is a child widget and is destroyed after this body, so the tree can still be walked and
// taken off the window's list here.
TfraConversationTree::~TfraConversationTree()
{
    CloseTree();
}

// Keeps Trees of the window in step: this tree leaves the old list and enters the new one once.
// Setting the same options again moves it to the end of the list; null only detaches it.
void TfraConversationTree::SetOptions(TConversationOptions* a_pOptions)
{
    if (m_pOptions != nullptr) {
        std::erase(m_pOptions->Trees, this);
    }
    m_pOptions = a_pOptions;
    if (m_pOptions != nullptr && std::find(m_pOptions->Trees.begin(), m_pOptions->Trees.end(), this) ==
                                     m_pOptions->Trees.end()) {
        m_pOptions->Trees.push_back(this);
    }
}

// Does not return null, so callers need no check.
TConversationOptions* TfraConversationTree::GetOptions() const
{
    if (m_pOptions != nullptr) {
        return m_pOptions;
    }
    // A frame of no window: no clipboard, nobody told.
    static TConversationOptions s_none;
    // Reset on each call, so whatever a caller wrote into the shared fallback is gone by the next
    // one.
    s_none = TConversationOptions();
    return &s_none;
}

// Without a window or a callback the message is dropped. The callback takes a non-const tree,
// hence the cast.
void TfraConversationTree::Notify(int a_nMessage, intptr_t a_nArgument) const
{
    if (m_pOptions != nullptr && m_pOptions->EditorWindow) {
        m_pOptions->EditorWindow(a_nMessage, const_cast<TfraConversationTree*>(this), a_nArgument);
    }
}

void TfraConversationTree::ClearTree()
{
    // Links into this tree, and the copied or cut node, exist only in a window: a frame alone, or
    // the only tree of a window with nothing copied, frees its nodes without looking for them.
    const bool l_bOthers =
        m_pOptions != nullptr && (m_pOptions->CopiedNode != nullptr || m_pOptions->CutNode != nullptr ||
                                  std::any_of(m_pOptions->Trees.begin(), m_pOptions->Trees.end(),
                                              [this](const TfraConversationTree* a_pTree) { return a_pTree != this; }));
    if (!l_bOthers) {
        // Keeps the view from reporting selection changes while its items are being destroyed.
        const QSignalBlocker l_blocker(tvMain);
        tvMain->clear();
        return;
    }
    std::unordered_set<const QTreeWidgetItem*> l_nodes;
    for (int i = 0; i < tvMain->topLevelItemCount(); ++i) {
        CollectSubtree(TreeNodeOf(tvMain->topLevelItem(i)), l_nodes);
    }
    // Must come before clear(), which destroys the nodes and leaves the pointers in l_nodes
    // dangling.
    CopyWindowLinksInto(l_nodes);
    const QSignalBlocker l_blocker(tvMain);
    tvMain->clear();
}

// Clearing comes first because ClearTree looks at m_pOptions to find the other trees and the
// copied or cut node. A second call, as from the destructor, finds an empty tree and no options.
void TfraConversationTree::CloseTree()
{
    ClearTree();
    SetOptions(nullptr);
}

TConversationNode* TfraConversationTree::GetRootNode() const
{
    QTreeWidgetItem* l_pNode = tvMain->topLevelItemCount() > 0 ? tvMain->topLevelItem(0) : nullptr;
    return TreeNodeOf(l_pNode);
}

// The view can have a current item that is not selected, so both are asked for.
TConversationNode* TfraConversationTree::GetSelectedNode() const
{
    QTreeWidgetItem* l_pNode = tvMain->currentItem();
    return l_pNode != nullptr && l_pNode->isSelected() ? TreeNodeOf(l_pNode) : nullptr;
}

// Null for no selection and also for a selected node that has no link, such as the root.
TTreeLink* TfraConversationTree::GetSelectedLink() const
{
    TConversationNode* l_pNode = GetSelectedNode();
    return l_pNode != nullptr ? l_pNode->GetLink() : nullptr;
}

// Null clears the selection and counts as success. A node of another tree, or one currently
// outside the view, is refused and the selection stays.
bool TfraConversationTree::SelectNode(TConversationNode* a_pNode)
{
    if (a_pNode != nullptr && !OwnsNode(a_pNode)) {
        return false;
    }
    if (a_pNode == nullptr) {
        tvMain->setCurrentItem(nullptr);
        tvMain->clearSelection();
    } else {
        tvMain->setCurrentItem(a_pNode);
        // Said explicitly because GetSelectedNode accepts the current item only if it is selected.
        a_pNode->setSelected(true);
    }
    return true;
}

// An item taken out of its view has no treeWidget(), so BuildTree's nodes are not owned while it
// works on them.
bool TfraConversationTree::OwnsNode(const QTreeWidgetItem* a_pNode) const
{
    return a_pNode != nullptr && a_pNode->treeWidget() == tvMain;
}

// Compares addresses, not content, and walks the tree from the top: the cost grows with the number
// of nodes.
TConversationNode* TfraConversationTree::NodeOfData(const TTreeLink* a_pLink) const
{
    if (a_pLink == nullptr) {
        return nullptr;
    }
    for (QTreeWidgetItemIterator l_it(tvMain); *l_it != nullptr; ++l_it) {
        if (TreeNodeOf(*l_it)->GetLink() == a_pLink) {
            return TreeNodeOf(*l_it);
        }
    }
    return nullptr;
}

// Returns the number of links in this tree and, if asked, appends them to r_pLinks without
// emptying it. With a_bWithSubtree, links to nodes below a_pNode count too, including links that
// lie inside that subtree themselves.
int TfraConversationTree::CollectLinksTo(TConversationNode* a_pNode, std::vector<TConversationNode*>* r_pLinks,
                                         bool a_bWithSubtree) const
{
    if (a_pNode == nullptr) {
        return 0;
    }
    std::unordered_set<const QTreeWidgetItem*> l_targets{a_pNode};
    if (a_bWithSubtree) {
        CollectSubtree(a_pNode, l_targets);
    }
    int l_nCount = 0;
    for (QTreeWidgetItemIterator l_it(tvMain); *l_it != nullptr; ++l_it) {
        TConversationNode* l_pNode = TreeNodeOf(*l_it);
        if (l_pNode->IsLinkNode() && l_targets.count(l_pNode->Link->TargetNode) != 0) {
            ++l_nCount;
            if (r_pLinks != nullptr) {
                r_pLinks->push_back(l_pNode);
            }
        }
    }
    return l_nCount;
}

int TfraConversationTree::CollectLinksToData(const TTreeLink* a_pLink, std::vector<TConversationNode*>* r_pLinks,
                                             bool a_bWithSubtree) const
{
    // Data that belongs to no node gives null, which counts as 0 links.
    return CollectLinksTo(NodeOfData(a_pLink), r_pLinks, a_bWithSubtree);
}

// Appends the speakers not yet listed, in the order the tree shows them. Tags are compared
// exactly, so "Guard" and "GUARD" are two speakers. New ones have no portrait yet.
void TfraConversationTree::CollectSpeakers(std::vector<TConversationSpeaker>& r_speakers) const
{
    // Starts with the tags already in the list; insert() then tests and records a tag in one step.
    std::unordered_set<std::string> l_known;
    for (const TConversationSpeaker& r_speaker : r_speakers) {
        l_known.insert(r_speaker.Tag.CStr());
    }
    for (QTreeWidgetItemIterator l_it(tvMain); *l_it != nullptr; ++l_it) {
        const TTreeLink* l_pLink = TreeNodeOf(*l_it)->GetLink();
        if (l_pLink != nullptr && !l_pLink->Dialogue->Speaker.IsEmpty() &&
            l_known.insert(l_pLink->Dialogue->Speaker.CStr()).second) {
            r_speakers.push_back({l_pLink->Dialogue->Speaker, nullptr});
        }
    }
}

void TfraConversationTree::AddSpeaker(const CTavString& a_sTag)
{
    if (a_sTag.IsEmpty()) {
        return;
    }
    for (const TConversationSpeaker& r_speaker : Speakers) {
        if (r_speaker.Tag == a_sTag) {
            return;
        }
    }
    Speakers.push_back({a_sTag, nullptr});
}

void TfraConversationTree::ClearSpeakers()
{
    Speakers.clear();
    Speakers.emplace_back();
}

// The argument is the link's address, or 0 when nothing with a link is selected.
void TfraConversationTree::NotifySelection()
{
    Notify(WM_CONV_SELECT, reinterpret_cast<intptr_t>(GetSelectedLink()));
}

// Returns false if the file could not be read. The old tree is gone by then, and the view holds
// just a new root; name, scripts and word count are still those of the previous conversation.
bool TfraConversationTree::LoadConversation(const CTavString& a_sName, std::vector<TSearchResult>* a_pSearchResults)
{
    ClearTree();
    tvMain->setUpdatesEnabled(false);
    auto* l_pRoot = new TConversationNode();
    l_pRoot->setText(0, TavToQString(GetTlkString(8277)));
    tvMain->addTopLevelItem(l_pRoot);
    SelectNode(l_pRoot);

    TDataFile l_data;
    TDialogueFile l_file;
    const int l_nRead = l_file.LoadConversationFile(&l_data, a_sName);
    if (l_nRead != 0) {
        // Must run before BuildTree, which moves the Dialogue out of each line it places; this
        // check reads and changes those same objects.
        CheckQuestReferences(l_data);
        // The tree takes the lines' content over: the words are counted as it is built.
        WordCount = BuildTree(l_data, a_pSearchResults);
        ConversationName = a_sName;
        EndConversationScript = l_data.EndConversation.GetResRefStr();
        EndConverAbortScript = l_data.EndConverAbort.GetResRefStr();
        PreventZoomIn = l_data.PreventZoomIn;
        // A result of 1 loads like other nonzero results but marks the conversation as modified.
        if (l_nRead == 1) {
            actSetModifiedExecute();
        }
    }
    // The expanded state belongs to the view, so it is set after BuildTree has put the root back.
    l_pRoot->setExpanded(true);
    tvMain->setUpdatesEnabled(true);
    return l_nRead != 0;
}

// Turns the two flat lists into tree nodes below the existing root and returns the words of the
// lines that are no links. First the nodes are made, then links are resolved, then the captions
// that depended on them are set, and last the root returns to the view. r_data is used up: placed
// lines lose their Dialogue. The search results, if given, are pointed at their nodes.
int32_t TfraConversationTree::BuildTree(TDataFile& r_data, std::vector<TSearchResult>* a_pSearchResults)
{
    TConversationNode* l_pRoot = GetRootNode();
    if (l_pRoot == nullptr) {
        return 0;
    }
    int32_t l_nWords = 0;
    // The children of every node, gathered in one pass over each list (sorted by Position), so that
    // building stays linear in the nodes; group 0 holds the top level, i + 1 the node of index i.
    const TDialogueList& l_entries = *r_data.Entries;
    const TDialogueList& l_replies = *r_data.Replies;
    const TChildGroups l_entriesOf(l_entries, l_replies.GetCount());  // entries under each reply
    const TChildGroups l_repliesOf(l_replies, l_entries.GetCount());  // replies under each entry

    // Search results by kind and index.
    std::unordered_map<int64_t, std::vector<TSearchResult*>> l_results;
    if (a_pSearchResults != nullptr) {
        for (TSearchResult& r_result : *a_pSearchResults) {
            // The kind goes into the upper 32 bits: entry 7 has the key 4294967303 and reply 7 the
            // key 7. The unsigned cast keeps a negative index from spilling into the kind.
            l_results[(static_cast<int64_t>(r_result.IsEntry) << 32) + static_cast<uint32_t>(r_result.NodeIndex)]
                .push_back(&r_result);
        }
    }

    // The nodes are made under the root taken out of the view: items without a view take
    // children without telling a model about each.
    const QSignalBlocker l_blocker(tvMain);
    // Remembered because an item loses its selection when it leaves the view.
    const bool l_bRootSelected = l_pRoot->isSelected();
    const int l_nRootAt = tvMain->indexOfTopLevelItem(l_pRoot);
    // From here to insertTopLevelItem the view does not own the root, so this stretch must not
    // return early.
    tvMain->takeTopLevelItem(l_nRootAt);

    // The tree node of each line, by list and index; the file's lines are not needed afterwards,
    // so each node takes its line's content over instead of a copy.
    std::vector<TConversationNode*> l_entryNodes(static_cast<size_t>(l_entries.GetCount()), nullptr);
    std::vector<TConversationNode*> l_replyNodes(static_cast<size_t>(l_replies.GetCount()), nullptr);
    struct Pending {
        TConversationNode* pParent;
        bool bReply;
        int32_t nIndex;
        // Whether the node ends as the last of its siblings.
        bool bLast;
    };
    // Here pParent holds the link's own node, not its parent.
    std::vector<Pending> l_links;
    // Each node inserted as the first child, in Position order, so the highest Position ends on
    // top and the first of a group ends last. An explicit stack: a file may nest deeper than the
    // call stack allows.
    std::vector<Pending> l_stack;
    l_stack.reserve(static_cast<size_t>(l_entries.GetCount() + l_replies.GetCount()));
    // Pushed backwards so that the first of the group is popped first. For positions 0, 1, 2 the
    // nodes are made in that order, each inserted at the top, and end as 2, 1, 0; position 0 is
    // therefore the one flagged as last.
    auto l_push = [&l_stack](TConversationNode* a_pParent, bool a_bReply, std::span<const int32_t> a_group,
                             bool a_bEndsLast) {
        for (auto l_it = a_group.rbegin(); l_it != a_group.rend(); ++l_it) {
            l_stack.push_back({a_pParent, a_bReply, *l_it, a_bEndsLast && l_it + 1 == a_group.rend()});
        }
    };
    const CTavString* l_pOnlySpeaker = nullptr;
    bool l_bSeveralSpeakers = false;
    // Top level: entries, then replies; the first entry ends last, or the first reply without
    // entries.
    l_push(l_pRoot, true, l_repliesOf.Group(0), l_entriesOf.Group(0).empty());
    // Pushed after the replies so that the entries are popped before them and end up below.
    l_push(l_pRoot, false, l_entriesOf.Group(0), true);
    while (!l_stack.empty()) {
        const Pending l_next = l_stack.back();
        l_stack.pop_back();
        const TDialogueList& l_list = l_next.bReply ? l_replies : l_entries;
        SyncStruct* l_pModel = l_list.Get(l_next.nIndex);
        std::vector<TConversationNode*>& r_nodes = l_next.bReply ? l_replyNodes : l_entryNodes;
        // Every line has one parent, so it is reached once at most.
        if (l_pModel->Dialogue == nullptr) {
            continue;
        }
        // Leaves the line without a Dialogue, but its link data stays and is read again when the
        // links are resolved.
        auto l_pLink = std::make_unique<TTreeLink>(std::move(l_pModel->Dialogue));
        TDialogue& r_line = *l_pLink->Dialogue;
        r_line.Active.AssignLowerCase(r_line.Active);
        r_line.Script.AssignLowerCase(r_line.Script);
        r_line.Sound.AssignLowerCase(r_line.Sound);
        l_pLink->IsReply = l_next.bReply ? 1 : 0;
        const bool l_bLink = l_pModel->AsLink() != nullptr;
        l_pLink->WordCount = CountDialogueWords(r_line);
        if (!l_bLink) {
            l_nWords += l_pLink->WordCount;
            // A link repeats its target's speaker, so the lines that are no links name them all.
            if (!r_line.Speaker.IsEmpty()) {
                if (l_pOnlySpeaker == nullptr) {
                    // Points into the node's Dialogue. It stays valid to the end because the nodes
                    // deleted below are links, and this one is taken from a line that is none.
                    l_pOnlySpeaker = &r_line.Speaker;
                } else if (!l_bSeveralSpeakers && *l_pOnlySpeaker != r_line.Speaker) {
                    l_bSeveralSpeakers = true;
                }
            }
        }
        auto* l_pNode = new TConversationNode(std::move(l_pLink));
        // Kept by list index, since link targets are given that way in the file.
        r_nodes[static_cast<size_t>(l_next.nIndex)] = l_pNode;
        l_next.pParent->insertChild(0, l_pNode);
        // The same key as above, with the kind turned round: results say whether they are an
        // entry, the stack whether it is a reply.
        const auto l_found = l_results.find((static_cast<int64_t>(!l_next.bReply) << 32) +
                                            static_cast<uint32_t>(l_next.nIndex));
        if (l_found != l_results.end()) {
            for (TSearchResult* l_pResult : l_found->second) {
                l_pResult->TreeNode = l_pNode;
                // The result is now reached through its node, so index and name no longer identify
                // it.
                l_pResult->NodeIndex = -1;
                l_pResult->ConversationName = CTavString();
            }
        }
        if (l_bLink) {
            // Put aside until all nodes exist, as the target may come later in the walk. Children
            // of a link are not followed.
            l_links.push_back({l_pNode, l_next.bReply, l_next.nIndex, l_next.bLast});
        } else {
            const std::span<const int32_t> l_children =
                (l_next.bReply ? l_entriesOf : l_repliesOf).Group(static_cast<size_t>(l_next.nIndex) + 1);
            // Shown while its line is at hand, from what the groups say of the node's place; the
            // few nodes a dropped link changes are shown again below.
            ShowNodeCaption(l_pNode, !l_children.empty(), l_next.bLast);
            // Kinds alternate by level: entries lie under replies and replies under entries.
            l_push(l_pNode, !l_next.bReply, l_children, true);
        }
    }
    // Links to the tree nodes of their final targets, followed within the link's own list; a link
    // whose target cannot be found is dropped.
    std::vector<TConversationNode*> l_resolved;
    std::vector<TConversationNode*> l_changed;
    for (const Pending& r_link : l_links) {
        TConversationNode* l_pNode = r_link.pParent;
        const TDialogueList& l_list = r_link.bReply ? l_replies : l_entries;
        int32_t l_nAt = r_link.nIndex;
        for (int32_t l_nSteps = 0; l_nAt >= 0 && l_list.Get(l_nAt) != nullptr && l_list.Get(l_nAt)->AsLink() != nullptr;
             ++l_nSteps) {
            // A link may lead to another link. The step count stops circles: with 2 lines pointing
            // at each other, the fourth step finds 3 > 2 and sets -1, so the link is dropped.
            l_nAt = l_nSteps > l_list.GetCount() ? -1 : l_list.Get(l_nAt)->AsLink()->TargetIndex;
        }
        const std::vector<TConversationNode*>& r_nodes = r_link.bReply ? l_replyNodes : l_entryNodes;
        TConversationNode* l_pTarget =
            l_nAt >= 0 && l_nAt < l_list.GetCount() ? r_nodes[static_cast<size_t>(l_nAt)] : nullptr;
        if (l_pTarget == nullptr) {
            if (a_pSearchResults != nullptr) {
                // Results that were given this node are set to null before it is deleted, so none
                // keeps a dangling pointer.
                for (TSearchResult& r_result : *a_pSearchResults) {
                    if (r_result.TreeNode == l_pNode) {
                        r_result.TreeNode = nullptr;
                    }
                }
            }
            // Its parent may have lost its last child, or its only one (a reply's end marker).
            TConversationNode* l_pParent = l_pNode->ParentNode();
            // The destructor takes the item out of its parent, which is why the parent is read
            // first.
            delete l_pNode;
            l_changed.push_back(l_pParent);
            continue;
        }
        l_pNode->Link->TargetNode = l_pTarget;
        l_resolved.push_back(l_pNode);
    }
    // Links once their targets are known, and the nodes a dropped link changed, from the tree as
    // it now stands; still outside the view.
    ShowNodeCaption(l_pRoot);
    // A parent that lost several links appears several times, which only repeats the same work. It
    // is still alive, because just links are deleted and they have no children here.
    for (TConversationNode* l_pParent : l_changed) {
        ShowNodeCaption(l_pParent);
        if (l_pParent->childCount() > 0) {
            // The new last child may need the picture for a last entry.
            ShowNodeCaption(l_pParent->ChildNode(l_pParent->childCount() - 1));
        }
    }
    for (TConversationNode* l_pLinkNode : l_resolved) {
        ShowNodeCaption(l_pLinkNode);
    }
    tvMain->insertTopLevelItem(l_nRootAt, l_pRoot);
    // SelectNode refuses nodes outside the view, so this waits for the insertion.
    if (l_bRootSelected) {
        SelectNode(l_pRoot);
    }
    // The speakers in the order the tree shows them first; one or none needs no walk for that.
    ClearSpeakers();
    if (l_bSeveralSpeakers) {
        // Walks the view, so it too needs the root back in place.
        CollectSpeakers(Speakers);
    } else if (l_pOnlySpeaker != nullptr) {
        AddSpeaker(*l_pOnlySpeaker);
    }
    return l_nWords;
}

// Between BuildDataFile and the return of the content, the written nodes have no Dialogue, so
// nothing in between may show or read them. Returns whether the file was written; Modified is
// cleared only then.
bool TfraConversationTree::SaveConversation(const CTavString& a_sName, bool a_bAsBackup)
{
    // The file is written from the nodes' own content, lent for the time of writing.
    std::vector<std::pair<TConversationNode*, SyncStruct*>> l_lent;
    // Gives the content back on leaving the function by whatever way, an exception included.
    struct GiveBack {
        std::vector<std::pair<TConversationNode*, SyncStruct*>>& r_lent;
        ~GiveBack() { ReturnLent(r_lent); }
    };
    TDataFile l_data;
    // Declared after l_data so that it is destroyed before it: the lines in l_lent belong to the
    // lists of l_data and must still exist when their content is taken back.
    const GiveBack l_giveBack{l_lent};
    BuildDataFile(l_data, &l_lent);
    l_data.EndConversation = CResRef(EndConversationScript);
    l_data.EndConverAbort = CResRef(EndConverAbortScript);
    l_data.PreventZoomIn = PreventZoomIn;
    TDialogueFile l_file;
    const bool l_bWritten = a_bAsBackup ? l_file.SaveConversationBackup(&l_data, a_sName)
                                        : l_file.SaveConversationFile(&l_data, a_sName);
    ConversationName = a_sName;
    if (l_bWritten) {
        Modified = false;
    }
    return l_bWritten;
}

// Undoes the moves of BuildDataFile. Afterwards each returned Dialogue is the very object the node
// had before, so pointers to it stay valid.
void TfraConversationTree::ReturnLent(std::vector<std::pair<TConversationNode*, SyncStruct*>>& r_lent)
{
    for (auto& [l_pNode, l_pLine] : r_lent) {
        // The line is left without content: it is only written and destroyed.
        if (l_pNode->Link != nullptr && l_pLine->Dialogue != nullptr) {
            l_pNode->Link->Dialogue = std::move(l_pLine->Dialogue);
        }
    }
    r_lent.clear();
}

// Writes the tree into the two flat lists, lines first and links after them. With a_pLent the
// content is moved out of the nodes and must be handed back through ReturnLent; without it, copies
// are made and the tree stays as it is. A link whose target is not among the written lines is left
// out.
void TfraConversationTree::BuildDataFile(TDataFile& r_data,
                                         std::vector<std::pair<TConversationNode*, SyncStruct*>>* a_pLent) const
{
    TConversationNode* l_pRoot = GetRootNode();
    if (l_pRoot == nullptr) {
        return;
    }
    // The written line and its list index for every tree node that is no link, kept here rather
    // than searched in the lists; the links are written once every line has its index. One
    // buffer, sorted by node for the links' look-ups.
    struct Written {
        const TConversationNode* pNode;
        const SyncStruct* pLine;
        int32_t nIndex;
    };
    std::vector<Written> l_written;
    // A binary search, so it may be used only after l_written has been sorted.
    const auto l_find = [&l_written](const TConversationNode* a_pNode) -> const Written* {
        const auto l_it = std::lower_bound(l_written.begin(), l_written.end(), a_pNode,
                                           [](const Written& a_written, const TConversationNode* a_pKey) {
                                               // std::less orders pointers to unrelated objects
                                               // consistently, which a bare < does not promise.
                                               return std::less<const TConversationNode*>()(a_written.pNode, a_pKey);
                                           });
        return l_it != l_written.end() && l_it->pNode == a_pNode ? &*l_it : nullptr;
    };
    struct LinkToWrite {
        TConversationNode* pTarget;
        TConversationNode* pParent;
        TConversationNode* pLink;
        int32_t nPosition;
    };
    std::vector<LinkToWrite> l_links;
    struct Visit {
        TConversationNode* pNode;
        int32_t nPosition;
        int32_t nParentIndex;
    };
    std::vector<Visit> l_stack;
    // Children from the last to the first: the last gets position 0.
    auto l_push = [&l_stack](TConversationNode* a_pParent, int32_t a_nParentIndex) {
        const int l_nCount = a_pParent->childCount();
        for (int i = 0; i < l_nCount; ++i) {
            // Three children get the positions 2, 1, 0. BuildTree inserts position 0 first and
            // pushes it down, so loading restores the order shown.
            l_stack.push_back({a_pParent->ChildNode(i), l_nCount - 1 - i, a_nParentIndex});
        }
    };
    // The root itself is not written; lines directly under it have the parent index -1.
    l_push(l_pRoot, -1);
    while (!l_stack.empty()) {
        const Visit l_visit = l_stack.back();
        l_stack.pop_back();
        const TTreeLink* l_pLink = l_visit.pNode->GetLink();
        // Skips the node together with whatever hangs below it.
        if (l_pLink == nullptr) {
            continue;
        }
        if (l_pLink->TargetNode == nullptr) {
            std::unique_ptr<SyncStruct> l_pCopy;
            if (a_pLent != nullptr) {
                // Lent as it is: the file writer stores resource names in lower case itself.
                l_pCopy = std::make_unique<SyncStruct>(std::move(l_visit.pNode->Link->Dialogue), -1, -1, l_pLink->IsReply);
                // The address stays good when the line moves into its list, because only the
                // owning pointer moves.
                a_pLent->emplace_back(l_visit.pNode, l_pCopy.get());
            } else {
                auto l_pTreeCopy = std::make_unique<TTreeLink>();
                // Copies the content, so later changes to the written line do not reach the tree.
                l_pTreeCopy->Assign(*l_pLink);
                l_pCopy = std::move(l_pTreeCopy);
            }
            l_pCopy->ParentIndex = l_visit.nParentIndex;
            l_pCopy->Position = l_visit.nPosition;
            TDialogueList& l_list = l_pLink->IsReply != 0 ? *r_data.Replies : *r_data.Entries;
            // Add appends, so the count before it is the index the line will have.
            const int32_t l_nIndex = l_list.GetCount();
            l_written.push_back({l_visit.pNode, l_pCopy.get(), l_nIndex});
            l_list.Add(std::move(l_pCopy));
            // The index counts within this line's own list; for the children it is the parent
            // index, read against the list of the other kind.
            l_push(l_visit.pNode, l_nIndex);
        } else if (l_pLink->TargetNode->GetLink() != nullptr) {
            // The parent is kept as a node, because its index is looked up only after sorting.
            // Children of a link are not written.
            l_links.push_back({l_pLink->TargetNode, l_visit.pNode->ParentNode(), l_visit.pNode, l_visit.nPosition});
        }
    }
    std::sort(l_written.begin(), l_written.end(), [](const Written& a_a, const Written& a_b) {
        return std::less<const TConversationNode*>()(a_a.pNode, a_b.pNode);
    });
    for (const LinkToWrite& r_link : l_links) {
        const Written* l_pTargetLine = l_find(r_link.pTarget);
        if (l_pTargetLine == nullptr) {
            continue;  // a target in another tree: not part of this conversation
        }
        const SyncStruct* l_pTarget = l_pTargetLine->pLine;
        const Written* l_pParentLine = l_find(r_link.pParent);
        auto l_pWritten = std::make_unique<LinkSyncStruct>();
        // When lending, the link's line carries just its condition and comment; a full copy of the
        // target's content is made only in the copying mode.
        if (a_pLent == nullptr) {
            l_pWritten->Dialogue->Assign(*l_pTarget->Dialogue);
        }
        l_pWritten->IsReply = l_pTarget->IsReply;
        // Counts within the target's list. The link goes into that same list, as BuildTree follows
        // links within one list.
        l_pWritten->TargetIndex = l_pTargetLine->nIndex;
        // A parent that was not written is the root, hence -1.
        l_pWritten->ParentIndex = l_pParentLine != nullptr ? l_pParentLine->nIndex : -1;
        l_pWritten->Position = r_link.nPosition;
        // These come from the link's own Dialogue, which was not lent and is still in its node.
        // They can differ from the target's.
        l_pWritten->Dialogue->Active.AssignLowerCase(r_link.pLink->Link->Dialogue->Active);
        l_pWritten->Dialogue->Comment = r_link.pLink->Link->Dialogue->Comment;
        (l_pTarget->IsReply != 0 ? *r_data.Replies : *r_data.Entries).Add(std::move(l_pWritten));
    }
}

// Asks about each line whose quest is not in the journal and, on consent, removes the reference.
// The lines must still have their Dialogue.
void TfraConversationTree::CheckQuestReferences(TDataFile& r_data)
{
    TJournalFile l_journal;
    l_journal.Load(CTavString());
    auto l_inJournal = [&l_journal](const CTavString& a_sTag) {
        for (int32_t i = 0; i < l_journal.GetCategoryCount(); ++i) {
            if (l_journal.GetCategory(i)->Tag.CompareNoCase(a_sTag)) {
                return true;
            }
        }
        return false;
    };
    auto l_listed = [](const std::vector<CTavString>& a_list, const CTavString& a_sTag) {
        return std::any_of(a_list.begin(), a_list.end(),
                           [&a_sTag](const CTavString& a_sListed) { return a_sListed.CompareNoCase(a_sTag); });
    };
    // The two "to all" answers are kept by quest tag and for this call only: answering for one
    // missing quest does not settle another.
    std::vector<CTavString> l_removeAll;
    std::vector<CTavString> l_keepAll;
    for (const TDialogueList* l_pList : {r_data.Entries.get(), r_data.Replies.get()}) {
        for (int32_t i = 0; i < l_pList->GetCount(); ++i) {
            TDialogue& r_dialogue = *l_pList->Get(i)->Dialogue;
            // The journal is asked first, so a known quest is not touched by earlier answers.
            if (r_dialogue.Quest.IsEmpty() || l_inJournal(r_dialogue.Quest) || l_listed(l_keepAll, r_dialogue.Quest)) {
                continue;
            }
            bool l_bRemove = l_listed(l_removeAll, r_dialogue.Quest);
            if (!l_bRemove) {
                // A plain yes or no is not remembered, so the next line with the same quest asks
                // again.
                TdlgConfirmation l_ask(this, TavToQString(FormatTlkString(68793, r_dialogue.Quest)),
                                       TavToQString(GetTlkString(68794)), QString(), 31, TdlgConfirmation::kYes);
                const int l_nAnswer = l_ask.Execute();
                l_bRemove = l_nAnswer == TdlgConfirmation::kYes || l_nAnswer == TdlgConfirmation::kYesAll;
                if (l_nAnswer == TdlgConfirmation::kYesAll) {
                    l_removeAll.push_back(r_dialogue.Quest);
                } else if (l_nAnswer == TdlgConfirmation::kNoAll) {
                    l_keepAll.push_back(r_dialogue.Quest);
                }
            }
            if (l_bRemove) {
                r_dialogue.Quest = CTavString();
                // Tag and entry are reset together, so no entry number remains without its quest.
                r_dialogue.QuestEntry = -1;
                actSetModifiedExecute();
            }
        }
    }
}

// Searches in display order from the node after the start to the end of the tree, without wrapping
// round. The start is a_pStart, else the selection, else the root. Links are skipped because their
// target has the same text and is found itself.
TConversationNode* TfraConversationTree::FindNextNode(const CTavString& a_sText, bool a_bCaseSensitive,
                                                      TConversationNode* a_pStart, bool a_bSelect, bool a_bWholeWord)
{
    TConversationNode* l_pStart = a_pStart != nullptr ? a_pStart : GetSelectedNode();
    if (l_pStart == nullptr) {
        l_pStart = GetRootNode();
    }
    if (l_pStart == nullptr || !OwnsNode(l_pStart)) {
        return nullptr;
    }
    QTreeWidgetItemIterator l_it(l_pStart);
    // Steps once before the loop so that repeating the search from a hit moves on instead of
    // finding it again.
    for (++l_it; *l_it != nullptr; ++l_it) {
        TConversationNode* l_pNode = TreeNodeOf(*l_it);
        if (l_pNode->GetLink() == nullptr || l_pNode->IsLinkNode()) {
            continue;
        }
        // A position of 0 or less counts as not found.
        if (FindTextPosition(GetDialogueText(*l_pNode->Link->Dialogue), a_sText, a_bCaseSensitive, a_bWholeWord) > 0) {
            if (a_bSelect) {
                SelectNode(l_pNode);
            }
            return l_pNode;
        }
    }
    return nullptr;
}

// A link is shown with the caption of its target, including a marker that depends on the target's
// children and not on the link's own. A node without a link keeps the text it has.
CTavString TfraConversationTree::GetNodeText(const TConversationNode* a_pNode) const
{
    if (a_pNode == nullptr) {
        return CTavString();
    }
    if (a_pNode->GetLink() == nullptr) {
        return QStringToTav(a_pNode->text(0));
    }
    if (a_pNode->IsLinkNode()) {
        return GetNodeText(a_pNode->Link->TargetNode);
    }
    return LineCaption(*a_pNode->Link, a_pNode->childCount() != 0);
}

// For an entry by "Guard" with the text "Halt." this gives "[Guard] - Halt." when names are on,
// and "Halt." otherwise. Replies have no name in front but may have a marker behind. Whether there
// are children is passed in because BuildTree asks before they are attached.
CTavString TfraConversationTree::LineCaption(const TTreeLink& r_link, bool a_bHasChildren) const
{
    CTavString l_sCaption;
    if (r_link.IsReply == 0 && TreePrefs().ShowNames != 0) {
        l_sCaption.Format("[%s] - ",
                          (r_link.Dialogue->Speaker.IsEmpty() ? GetTlkString(8281) : r_link.Dialogue->Speaker).CStr());
    }
    CTavString l_sText;
    r_link.Dialogue->Text.GetString(Language, l_sText, 0);
    l_sCaption = l_sCaption + l_sText;
    if (r_link.IsReply != 0) {
        CTavString l_sMarker;
        // Having no children takes precedence: an empty reply without children gets this marker
        // and not the one for empty text.
        if (!a_bHasChildren) {
            l_sMarker.Format("[%s]", GetTlkString(8319).CStr());
        } else if (l_sCaption.IsEmpty()) {
            l_sMarker.Format("[%s]", GetTlkString(8318).CStr());
        }
        l_sCaption = l_sCaption + l_sMarker;
    }
    // The limit covers the name and the marker too, so a long reply can lose its marker.
    return l_sCaption.GetLength() > 255 ? l_sCaption.Left(255) : l_sCaption;
}

// One matching bit is enough: with 20, which is 4 + 16, a line is highlighted if it has a quest or
// an animation above 0.
bool TfraConversationTree::IsHighlighted(const TTreeLink& a_link) const
{
    if (HighlightFilter == 0) {
        return false;
    }
    const TDialogue& r_dialogue = *a_link.Dialogue;
    return ((HighlightFilter & 1) != 0 && !r_dialogue.Comment.IsEmpty()) ||
           ((HighlightFilter & 2) != 0 && !r_dialogue.Script.IsEmpty()) ||
           ((HighlightFilter & 4) != 0 && !r_dialogue.Quest.IsEmpty()) ||
           ((HighlightFilter & 8) != 0 && !r_dialogue.Sound.IsEmpty()) ||
           ((HighlightFilter & 16) != 0 && r_dialogue.Animation > 0);
}

int TfraConversationTree::GetNodeImage(const TConversationNode* a_pNode) const
{
    if (a_pNode == nullptr || a_pNode->GetLink() == nullptr) {
        // ShowNodePicture turns -1 into no icon.
        return -1;
    }
    return LineImage(*a_pNode->Link, IsLastSibling(a_pNode));
}

bool TfraConversationTree::IsLastSibling(const TConversationNode* a_pNode) const
{
    // Found without a scan of the siblings.
    const QTreeWidgetItem* l_pParent = a_pNode->parent();
    return l_pParent != nullptr ? l_pParent->child(l_pParent->childCount() - 1) == a_pNode
                                : tvMain->topLevelItem(tvMain->topLevelItemCount() - 1) == a_pNode;
}

// For an entry, being last comes before the condition, so a last entry with a condition still gets
// 1. Highlighting adds 3: picture 2 becomes 5.
int TfraConversationTree::LineImage(const TTreeLink& r_link, bool a_bLast) const
{
    int l_nImage = 0;
    if (r_link.IsReply == 0 && a_bLast) {
        l_nImage = 1;
    } else {
        l_nImage = r_link.Dialogue->Active.IsEmpty() ? 2 : 3;
    }
    return IsHighlighted(r_link) ? l_nImage + 3 : l_nImage;
}

int32_t TfraConversationTree::GetNodeColor(const TConversationNode* a_pNode) const
{
    if (a_pNode == nullptr) {
        return 0;
    }
    // Selection is tested first, so selected links and lines alike are white (16777215 is
    // 0xFFFFFF).
    if (a_pNode->isSelected()) {
        return 16777215;
    }
    if (a_pNode->GetLink() == nullptr) {
        return 0;
    }
    if (a_pNode->IsLinkNode()) {
        return 0x808080;
    }
    return a_pNode->Link->IsReply != 0 ? TreePrefs().PlayerTextColor : TreePrefs().NPCTextColor;
}

// Works out text and picture from the node's present place in the tree, so it is called after
// children or siblings have changed, and for a link after its target is set.
void TfraConversationTree::ShowNodeCaption(TConversationNode* a_pNode)
{
    if (a_pNode == nullptr) {
        return;
    }
    if (a_pNode->GetLink() != nullptr) {
        a_pNode->setText(0, TavToQString(GetNodeText(a_pNode)));
    }
    ShowNodePicture(a_pNode, GetNodeImage(a_pNode));
}

// For nodes whose surroundings are not complete yet; the caller says what they will be. It needs a
// link object and shows the node's own text, so it does not suit a node that points to a target.
void TfraConversationTree::ShowNodeCaption(TConversationNode* a_pNode, bool a_bHasChildren, bool a_bLast)
{
    a_pNode->setText(0, TavToQString(LineCaption(*a_pNode->Link, a_bHasChildren)));
    ShowNodePicture(a_pNode, LineImage(*a_pNode->Link, a_bLast));
}

// Repeats the colour rules of GetNodeColor without the case of a selected node.
void TfraConversationTree::ShowNodePicture(TConversationNode* a_pNode, int a_nImage)
{
    a_pNode->ImageIndex = a_nImage;
    a_pNode->setIcon(0, a_pNode->ImageIndex < 0 ? QIcon() : TreeIcon(a_pNode->ImageIndex));
    // The colour when not selected; the view draws selected text white.
    int32_t l_nColor = 0;
    if (a_pNode->GetLink() != nullptr) {
        l_nColor = a_pNode->IsLinkNode() ? 0x808080
                                         : (a_pNode->Link->IsReply != 0 ? TreePrefs().PlayerTextColor : TreePrefs().NPCTextColor);
    }
    a_pNode->setForeground(0, ColorOf(l_nColor));
}

// To be called after the text of a line was edited. Brings the caption, the word total and the
// links in this tree up to date and marks the conversation as modified. Data that belongs to no
// node changes nothing.
void TfraConversationTree::RefreshNode(TTreeLink* a_pLink)
{
    TConversationNode* l_pNode = NodeOfData(a_pLink);
    if (l_pNode == nullptr) {
        return;
    }
    ShowNodeCaption(l_pNode);
    const int32_t l_nWords = CountDialogueWords(*a_pLink->Dialogue);
    // Only the difference is added: a line going from 5 to 8 words raises the total by 3. The old
    // count must still be in the link here, so it is replaced afterwards.
    WordCount += l_nWords - a_pLink->WordCount;
    a_pLink->WordCount = l_nWords;
    std::vector<TConversationNode*> l_links;
    CollectLinksTo(l_pNode, &l_links, false);
    for (TConversationNode* l_pLinkNode : l_links) {
        // Each link holds its own copy of the text, which would otherwise stay at the old wording.
        l_pLinkNode->Link->Dialogue->Text = a_pLink->Dialogue->Text;
        l_pLinkNode->setText(0, l_pNode->text(0));
    }
    actSetModifiedExecute();
}

// Renews the texts alone; pictures and colours stay as they are.
void TfraConversationTree::RefreshNodeCaptions()
{
    tvMain->setUpdatesEnabled(false);
    for (QTreeWidgetItemIterator l_it(tvMain); *l_it != nullptr; ++l_it) {
        TConversationNode* l_pNode = TreeNodeOf(*l_it);
        if (l_pNode->GetLink() != nullptr) {
            l_pNode->setText(0, TavToQString(GetNodeText(l_pNode)));
        }
    }
    tvMain->setUpdatesEnabled(true);
}

// Renews texts, pictures and colours of the whole tree, since ShowNodeCaption sets them together.
void TfraConversationTree::RefreshNodeImages()
{
    for (QTreeWidgetItemIterator l_it(tvMain); *l_it != nullptr; ++l_it) {
        ShowNodeCaption(TreeNodeOf(*l_it));
    }
}

// Adding, moving or removing a node can change which sibling is last, and with it the picture of
// others, so the whole group is shown again. The node must still be in its place, as its parent is
// read from it.
void TfraConversationTree::RefreshSiblingImages(TConversationNode* a_pNode)
{
    if (a_pNode == nullptr) {
        return;
    }
    QTreeWidgetItem* l_pParent = a_pNode->parent();
    if (l_pParent == nullptr) {
        for (int i = 0; i < tvMain->topLevelItemCount(); ++i) {
            ShowNodeCaption(TreeNodeOf(tvMain->topLevelItem(i)));
        }
        return;
    }
    for (int i = 0; i < l_pParent->childCount(); ++i) {
        ShowNodeCaption(TreeNodeOf(l_pParent->child(i)));
    }
}

void TfraConversationTree::InvalidateTree()
{
    // Only repaints; captions and pictures stored in the nodes are not worked out again.
    tvMain->viewport()->update();
}

void TfraConversationTree::SetHighlightFilter(uint32_t a_nBits)
{
    // An unchanged filter is ignored, which saves walking the tree.
    if (a_nBits != HighlightFilter) {
        HighlightFilter = a_nBits;
        RefreshNodeImages();
    }
}

void TfraConversationTree::tMainTimer()
{
    // Without changes there is nothing to back up.
    if (!Modified) {
        return;
    }
    // A copy, because SaveConversation assigns to ConversationName while still holding the name by
    // reference.
    const CTavString l_sName = ConversationName;
    if (!SaveConversation(l_sName, true)) {
        qWarning("Conversation backup of \"%s\" could not be written", l_sName.CStr());
    }
    // The backup does not count as saving.
    Modified = true;
}
