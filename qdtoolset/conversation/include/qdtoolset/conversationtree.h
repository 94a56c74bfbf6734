// TfraConversationTree: one conversation shown as a tree while the author edits it. While a
// conversation is open the tree itself is the data: every node (but the root) owns a TTreeLink, a
// SyncStruct with the node's own content; a TDataFile exists only while loading or saving.
//
// Children of the root and of a reply are NPC entries, children of an entry player replies. A link
// node names the node it repeats by TargetNode (never itself a link) and has no children.
//
// The trees of one editor window share a TConversationOptions: the copied node, the node being cut,
// the drag mode, the window's notification callback and the list of the window's trees. Links may
// point from one tree into another (the Scrap tree keeps links into the tabs), so whenever a node
// is deleted or a tree closes, every link to it in every tree of the window first becomes a full
// copy of its target: no link ever points at a freed node.
#pragma once

#include <QTreeWidget>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "qdtoolset/conversationclasses.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class QAction;
class QMenu;
class QTimer;
class TConversationNode;
class TfraConversationTree;

// The notifications a tree sends to its editor window, synchronously.
constexpr int WM_CONV_NODECUT = 1327;   // argument 1: the Scrap tree's copy becomes the copied node
constexpr int WM_CONV_SAVE = 1328;      // argument 0
constexpr int WM_CONV_SELECT = 1330;    // argument: the selected node's TTreeLink or 0
constexpr int WM_CONV_CLOSE = 1331;     // argument 0
constexpr int WM_CONV_BOOKMARK = 1332;  // argument: the selected tree node

// A node's own record: the node's content (for a link node the link's condition and comment, the
// text kept equal to the target's) and, for a link node, the node it repeats.
class TTreeLink : public SyncStruct {
public:
    TTreeLink() = default;
    // Takes the content over (a new empty one for null).
    explicit TTreeLink(std::unique_ptr<TDialogue> a_pDialogue) : SyncStruct(std::move(a_pDialogue), -1, -1, 0) {}
    TTreeLink* AsTreeLink() { return this; }
    // Content and kind of the other; target and word count stay.
    void Assign(const SyncStruct& a_other);
    // Content, kind, target and word count of the other.
    void AssignLink(const TTreeLink& a_other);

    TConversationNode* TargetNode = nullptr;
    int32_t WordCount = 0;
};

// A tree node; it owns its record (the root and the paste holder have none).
class TConversationNode : public QTreeWidgetItem {
public:
    TConversationNode() = default;
    explicit TConversationNode(std::unique_ptr<TTreeLink> a_pLink) : Link(std::move(a_pLink)) {}

    TTreeLink* GetLink() const { return Link.get(); }
    bool IsLinkNode() const { return Link && Link->TargetNode != nullptr; }
    TConversationNode* ChildNode(int a_nIndex) const { return static_cast<TConversationNode*>(child(a_nIndex)); }
    TConversationNode* ParentNode() const { return static_cast<TConversationNode*>(parent()); }

    std::unique_ptr<TTreeLink> Link;
    int ImageIndex = -1;
};

// What the editor window shares with its trees.
struct TConversationOptions {
    // The editor window's handling of the notifications (number, sender, argument); none: nobody
    // is told.
    std::function<void(int, TfraConversationTree*, intptr_t)> EditorWindow;
    TConversationNode* CopiedNode = nullptr;
    TConversationNode* CutNode = nullptr;
    uint8_t DragMode = 0;  // 0 none, 1 move, 2 link, 3 insert before
    // The window's trees; each registers itself in SetOptions and leaves when it closes.
    std::vector<TfraConversationTree*> Trees;
};

// Maps nodes while copying and converting: triples of (new tree node, old tree node, model node)
// with a hash index on each part, so that a copy or a conversion stays linear in the nodes.
class TCopySyncList {
public:
    // False when both tree nodes are null, when the old node is already recorded with a new node,
    // or the new node with an old one.
    bool Add(TConversationNode* a_pOld, TConversationNode* a_pNew, SyncStruct* a_pModel);
    // The first matching triple's value; null when none (a null key matches nothing).
    TConversationNode* NewForOld(const TConversationNode* a_pOld) const;
    TConversationNode* OldForNew(const TConversationNode* a_pNew) const;
    SyncStruct* SyncForNode(const TConversationNode* a_pNew) const;
    TConversationNode* NodeForSync(const SyncStruct* a_pModel) const;
    int32_t GetCount() const { return static_cast<int32_t>(m_triples.size()); }

private:
    struct Triple {
        TConversationNode* pNew;
        TConversationNode* pOld;
        SyncStruct* pModel;
    };
    std::vector<Triple> m_triples;
    std::unordered_map<const void*, size_t> m_byOld;
    std::unordered_map<const void*, size_t> m_byNew;
    std::unordered_map<const void*, size_t> m_byModel;
};

// A hit of the conversation search: the node of a file by kind and index until a tree binds it.
struct TSearchResult {
    CTavString ConversationName;
    bool IsEntry = true;
    int32_t NodeIndex = -1;
    TConversationNode* TreeNode = nullptr;
};

// A speaker tag of the tree; the portrait base name, when known, is filled by the editor window.
struct TConversationSpeaker {
    CTavString Tag;
    std::unique_ptr<CResRef> Portrait;
};

// The drag decisions of the tree, as plain functions of the two nodes, the drag mode and the
// "ConvLinkLinkMode" preference. A node from another tree view never reaches them: the tree
// refuses such drags before.
bool ConversationDragAccepted(const TConversationNode* a_pDragged, const TConversationNode* a_pUnder,
                              uint8_t a_nDragMode, uint8_t a_nLinkLinkMode);
// The drag mode a drop works with: 3 (insert before) when both nodes have records of one kind.
uint8_t ConversationDropMode(const TConversationNode* a_pDragged, const TConversationNode* a_pUnder,
                             uint8_t a_nDragMode);

class TConversationTreeView;

class TfraConversationTree : public QWidget {
public:
    explicit TfraConversationTree(QWidget* a_pOwner);
    ~TfraConversationTree() override;

    void SetOptions(TConversationOptions* a_pOptions);
    TConversationOptions* GetOptions() const;

    // Structure, loading and saving.
    bool LoadConversation(const CTavString& a_sName, std::vector<TSearchResult>* a_pSearchResults);
    bool SaveConversation(const CTavString& a_sName, bool a_bAsBackup);
    // The lines of the file become the tree's nodes: each node takes its line's content over, so
    // the lines are left without content; the speakers are those of the new nodes. The words of
    // the lines that are no links.
    int32_t BuildTree(TDataFile& r_data, std::vector<TSearchResult>* a_pSearchResults);
    // The tree as the lines of a file: copies of the nodes' content. With a_pLent the lines borrow
    // the content instead (the nodes are left without it) and each borrowing line is listed with
    // its node, to be given back (ReturnLent) once the file is written; a link then carries only
    // its condition and comment.
    void BuildDataFile(TDataFile& r_data,
                       std::vector<std::pair<TConversationNode*, SyncStruct*>>* a_pLent = nullptr) const;
    // The lent content back into its nodes; the lines are left without content.
    static void ReturnLent(std::vector<std::pair<TConversationNode*, SyncStruct*>>& r_lent);
    void CheckQuestReferences(TDataFile& r_data);
    // Every link of every tree of the window into this tree becomes a full copy; the copied and the
    // cut node are forgotten when they lie here; the tree leaves the window. The destructor runs it.
    void CloseTree();
    // Empties the tree, the links of the window's other trees into it made copies first.
    void ClearTree();
    bool IsModified() const { return Modified; }

    TConversationNode* GetRootNode() const;
    TConversationNode* GetSelectedNode() const;
    TTreeLink* GetSelectedLink() const;
    bool SelectNode(TConversationNode* a_pNode);
    bool OwnsNode(const QTreeWidgetItem* a_pNode) const;
    TConversationNode* NodeOfData(const TTreeLink* a_pLink) const;
    TConversationNode* FindNextNode(const CTavString& a_sText, bool a_bCaseSensitive, TConversationNode* a_pStart,
                                    bool a_bSelect, bool a_bWholeWord);
    int CollectLinksTo(TConversationNode* a_pNode, std::vector<TConversationNode*>* r_pLinks, bool a_bWithSubtree) const;
    int CollectLinksToData(const TTreeLink* a_pLink, std::vector<TConversationNode*>* r_pLinks,
                           bool a_bWithSubtree) const;
    void CollectSpeakers(std::vector<TConversationSpeaker>& r_speakers) const;
    void NotifySelection();

    // Display.
    CTavString GetNodeText(const TConversationNode* a_pNode) const;
    int GetNodeImage(const TConversationNode* a_pNode) const;
    bool IsHighlighted(const TTreeLink& a_link) const;
    // The colour the node's text is drawn in, as a 0x00BBGGRR value.
    int32_t GetNodeColor(const TConversationNode* a_pNode) const;
    void RefreshNode(TTreeLink* a_pLink);
    void RefreshNodeCaptions();
    void RefreshNodeImages();
    void RefreshSiblingImages(TConversationNode* a_pNode);
    void InvalidateTree();
    void SetHighlightFilter(uint32_t a_nBits);
    // The caption, picture and colour of one node from its record.
    void ShowNodeCaption(TConversationNode* a_pNode);

    // Editing.
    void UpdateActions();
    TConversationNode* PasteNode(TConversationNode* a_pSource);
    TConversationNode* CopySubtree(TConversationNode* a_pSource, TConversationNode* a_pParent,
                                   std::vector<TConversationNode*>& r_pending, TCopySyncList& r_map);
    void LinkNodes(TConversationNode* a_pSource, TConversationNode* a_pDestination, bool a_bDestinationGetsLink);
    void DeleteSelected(bool a_bMakeCopied);
    // Deletes a node with its subtree; every link into it from any tree of the window becomes a full
    // copy first.
    void DeleteNode(TConversationNode* a_pNode);
    bool SpellCheckSubtree(TConversationNode* a_pNode, bool a_bWithSubtree);
    bool SpellCheckNode(TConversationNode* a_pNode);

    void actCopyExecute();
    void actDeleteExecute();
    void actDeleteWithCopyExecute();
    void actSaveExecute();
    void actPasteExecute();
    void actGetDeleteExecute();
    void actAddExecute();
    void actPasteAsLinkExecute();
    void actCloseExecute();
    void actTestExecute();
    void actExpandAllExecute();
    void actCollapseAllExecute();
    void actSetBookmarkExecute();
    void actSetModifiedExecute();
    void actSpellCheckExecute();

    // The tree view's events.
    void tvMainChange();
    void tvMainDblClick(QTreeWidgetItem* a_pItem);
    void tvMainRightClick(QTreeWidgetItem* a_pItem, const QPoint& a_globalPos);
    bool tvMainKeyUp(int a_nKey, Qt::KeyboardModifiers a_modifiers);
    void tvMainStartDrag(bool a_bCtrl);
    bool tvMainDragOver(const QObject* a_pSource, TConversationNode* a_pUnder) const;
    bool tvMainDragDrop(const QObject* a_pSource, TConversationNode* a_pUnder);
    void tMainTimer();

    TConversationTreeView* tvMain = nullptr;
    QMenu* pmMain = nullptr;
    QTimer* tMain = nullptr;
    QAction* actCopy = nullptr;
    QAction* actDelete = nullptr;
    QAction* actDeleteWithCopy = nullptr;
    QAction* actSave = nullptr;
    QAction* actPaste = nullptr;
    QAction* actGetDelete = nullptr;
    QAction* actAdd = nullptr;
    QAction* actPasteAsLink = nullptr;
    QAction* actClose = nullptr;
    QAction* actTest = nullptr;
    QAction* actExpandAll = nullptr;
    QAction* actCollapseAll = nullptr;
    QAction* actSetBookmark = nullptr;
    QAction* actSetModified = nullptr;
    QAction* actSpellCheck = nullptr;

    CTavString ConversationName;
    std::vector<TConversationSpeaker> Speakers;
    CTavString EndConversationScript = "qd_walk_wp";
    CTavString EndConverAbortScript = "qd_walk_wp";
    bool Modified = false;
    bool IsConversationTree = true;
    int32_t Language = 0;
    uint32_t HighlightFilter = 0;
    int32_t WordCount = 0;
    uint8_t PreventZoomIn = 0;

private:
    void Notify(int a_nMessage, intptr_t a_nArgument) const;
    // The caption and picture of a node that is no link, from its record and its place.
    CTavString LineCaption(const TTreeLink& a_link, bool a_bHasChildren) const;
    int LineImage(const TTreeLink& a_link, bool a_bLast) const;
    bool IsLastSibling(const TConversationNode* a_pNode) const;
    // ShowNodeCaption of a node that is no link, its place given rather than read from the tree.
    void ShowNodeCaption(TConversationNode* a_pNode, bool a_bHasChildren, bool a_bLast);
    // The picture and the colour.
    void ShowNodePicture(TConversationNode* a_pNode, int a_nImage);
    TConversationNode* AddModelNode(TConversationNode* a_pParent, SyncStruct* a_pModel, const TDataFile& a_data,
                                    const std::vector<std::vector<SyncStruct*>>& a_entryChildren,
                                    const std::vector<std::vector<SyncStruct*>>& a_replyChildren,
                                    std::vector<TSearchResult>* a_pSearchResults, TCopySyncList& r_map,
                                    std::vector<TConversationNode*>& r_links);
    // Every link of this tree (outside the set) to a node of the set becomes a full copy of its
    // target, also the links those copies bring along; one map for the whole pass, so that a
    // node is copied once and later links to it become links to its copy.
    void CopyLinksInto(const std::unordered_set<const QTreeWidgetItem*>& a_nodes);
    // Replaces a link node by a full copy of its target (the copy carries the target's condition).
    TConversationNode* ReplaceLinkByCopy(TConversationNode* a_pLink, std::vector<TConversationNode*>& r_pending,
                                         TCopySyncList& r_map);
    // The links of every tree of the window into the set become copies; the window's copied and
    // cut nodes are forgotten when they lie in it.
    void CopyWindowLinksInto(const std::unordered_set<const QTreeWidgetItem*>& a_nodes);
    void MoveNode(TConversationNode* a_pNode, TConversationNode* a_pParent, int a_nIndex);
    void ClearSpeakers();
    void AddSpeaker(const CTavString& a_sTag);

    TConversationOptions* m_pOptions = nullptr;
};

// The tree view: Qt's drag and drop, keys and mouse handed to the frame.
class TConversationTreeView : public QTreeWidget {
public:
    explicit TConversationTreeView(TfraConversationTree* a_pFrame);

protected:
    void startDrag(Qt::DropActions a_actions) override;
    void dragEnterEvent(QDragEnterEvent* a_pEvent) override;
    void dragMoveEvent(QDragMoveEvent* a_pEvent) override;
    void dropEvent(QDropEvent* a_pEvent) override;
    void keyReleaseEvent(QKeyEvent* a_pEvent) override;
    void mousePressEvent(QMouseEvent* a_pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* a_pEvent) override;

private:
    TfraConversationTree* m_pFrame;
};
