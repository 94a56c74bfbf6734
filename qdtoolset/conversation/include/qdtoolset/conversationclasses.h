// One conversation in memory: NPC lines ("entries") answered by player lines ("replies") and the
// other way round. No tree of pointers is kept: TDataFile holds two flat lists, and every node names
// its parent by its index in the other list. A node used in more than one place has one own place;
// every further use is a LinkSyncStruct that names the node by its index in the same list and
// carries only the condition ("Active") and the comment of that use.
//
// Sibling order: siblings are shown and written from the highest Position down to 0, so Position 0
// is the last sibling. AppendChild, MoveToPosition, SetParent and CreateLink keep a sibling group
// at 0..n-1; ReplaceParent and Merge graft without renumbering.
//
// Identity of a node is its owned TDialogue: lists find nodes through that pointer. Lookups with a
// bad index give null or -1 and mutators give false; nothing throws.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

// The content of one node occurrence.
class TDialogue {
public:
    // Copies every field; resource names lower-cased.
    void Assign(const TDialogue& a_other);

    CTavLocString Text;
    CResRef Active;
    CResRef Script;
    CResRef Sound;
    int32_t Delay = -1;
    uint32_t Animation = 0;
    uint8_t AnimLoop = 1;
    CTavString Comment;
    CTavString Speaker;
    CTavString Quest;
    int32_t QuestEntry = -1;
};

class LinkSyncStruct;
class TDialogueList;

// One node occurrence: its content, its place among its siblings and its parent in the other list.
class SyncStruct {
public:
    SyncStruct();
    // Takes the content over (a new empty one for null).
    SyncStruct(std::unique_ptr<TDialogue> a_pDialogue, int32_t a_nParentIndex, int32_t a_nPosition, uint8_t a_bIsReply);
    virtual ~SyncStruct();
    SyncStruct(const SyncStruct&) = delete;
    SyncStruct& operator=(const SyncStruct&) = delete;

    // The node itself when it is a link, else null.
    virtual LinkSyncStruct* AsLink();
    const LinkSyncStruct* AsLink() const { return const_cast<SyncStruct*>(this)->AsLink(); }

    std::unique_ptr<TDialogue> Dialogue;
    int32_t Position = -1;
    int32_t ParentIndex = -1;
    uint8_t IsReply = 0;

private:
    friend class TDialogueList;
    // The list that owns the node and its index there, set when the list takes it (a list never
    // gives a node back): the node's own lookups need no pass over the list.
    const TDialogueList* m_pOwnerList = nullptr;
    int32_t m_nOwnerIndex = -1;
};

// A further use of a node: TargetIndex names the node (never a link) in the same list.
class LinkSyncStruct : public SyncStruct {
public:
    LinkSyncStruct() = default;
    LinkSyncStruct* AsLink() override { return this; }

    int32_t TargetIndex = -1;
};

// An owning, ordered list of nodes of one kind; a node's index is its identity for ParentIndex and
// TargetIndex.
class TDialogueList {
public:
    TDialogueList() = default;
    // Its nodes name the list they live in: the list stays where it was made.
    TDialogueList(const TDialogueList&) = delete;
    TDialogueList& operator=(const TDialogueList&) = delete;

    int32_t GetCount() const { return static_cast<int32_t>(m_nodes.size()); }
    SyncStruct* Get(int32_t a_nIndex) const;
    // Appends; false for null.
    bool Add(std::unique_ptr<SyncStruct> a_pNode);
    // The number of nodes with that parent; when a list is given they are appended to it, sorted
    // by Position ascending.
    int32_t GetChildren(int32_t a_nParentIndex, std::vector<SyncStruct*>* r_pChildren) const;
    // -1 for null or a node not in this list; else the number (and list) of links to it.
    int32_t GetLinksTo(const SyncStruct* a_pNode, std::vector<SyncStruct*>* r_pLinks) const;
    int32_t IndexOfDialogue(const TDialogue* a_pDialogue) const;
    // As IndexOfDialogue of the node's content, without a pass over the list: a content has one
    // owner, so a node a list holds is found at its own index and in no other list.
    int32_t IndexOf(const SyncStruct* a_pNode) const;

    // Adds the node as the child of its ParentIndex at its Position (0 when negative: the last
    // child); answers the node in the list, null for null.
    SyncStruct* AppendChild(std::unique_ptr<SyncStruct> a_pNode);
    bool SetParent(SyncStruct* a_pNode, int32_t a_nParentIndex);
    bool MoveToPosition(SyncStruct* a_pNode, int32_t a_nPosition);
    void Renumber(int32_t a_nParentIndex);
    // The text of the node and of every link to it; false for null.
    bool SetText(SyncStruct* a_pNode, const CTavLocString& a_sText);
    void ReplaceParent(int32_t a_nOldIndex, int32_t a_nNewIndex);
    // A link to the node's final target as the last child of a_nParentIndex; null when the node is
    // null or not in this list.
    LinkSyncStruct* CreateLink(SyncStruct* a_pNode, int32_t a_nParentIndex);
    // Copies of every node of the other list, links shifted by this list's count; false for null.
    bool AppendCopies(const TDialogueList* a_pOther);

private:
    std::vector<std::unique_ptr<SyncStruct>> m_nodes;
};

class TDataFile {
public:
    TDataFile();
    ~TDataFile();
    TDataFile(const TDataFile&) = delete;
    TDataFile& operator=(const TDataFile&) = delete;

    SyncStruct* GetEntry(int32_t a_nIndex) const { return Entries->Get(a_nIndex); }
    SyncStruct* GetReply(int32_t a_nIndex) const { return Replies->Get(a_nIndex); }
    // The list holding the dialogue (replies first), null when none does.
    TDialogueList* ListOf(const TDialogue* a_pDialogue) const;
    // Index in Replies, else in Entries, else -1.
    int32_t IndexOf(const SyncStruct* a_pNode) const;
    // Puts the node into the list of its kind (AppendChild). With the parent check a node whose
    // ParentIndex lies outside -1 .. count-1 of the other list is refused and stays the caller's.
    // Answers the node in the list, or null.
    SyncStruct* AddNode(std::unique_ptr<SyncStruct>& r_pNode, bool a_bCheckParent);
    // The node's children sorted by Position; for null or a node not found, the top-level nodes
    // (entries, then replies, each group sorted). Answers the count.
    int32_t GetChildren(const SyncStruct* a_pNode, std::vector<SyncStruct*>& r_children) const;
    bool SetParent(SyncStruct* a_pNode, int32_t a_nParentIndex);
    bool SetPosition(SyncStruct* a_pNode, int32_t a_nPosition);
    bool SetText(SyncStruct* a_pNode, const CTavLocString& a_sText);
    // Null unless the node is in the conversation and the parent index names a node of the other
    // list (or is -1).
    LinkSyncStruct* CreateLink(SyncStruct* a_pNode, int32_t a_nParentIndex);
    // The final node a link leads to (the node itself when it is none); null when not found.
    SyncStruct* ResolveLink(SyncStruct* a_pNode) const;
    // Grafts every node of the other conversation below the node (an entry gets one empty reply
    // first; null or a node not found: at the top level). The other keeps its nodes with shifted
    // parents; false for null.
    bool Merge(const SyncStruct* a_pNode, TDataFile* a_pOther);
    // Words of every node that is no link.
    int32_t NumWords() const;

    std::unique_ptr<TDialogueList> Replies;
    std::unique_ptr<TDialogueList> Entries;
    int32_t DelayReply = 0;
    int32_t DelayEntry = 0;
    CResRef EndConversation;
    CResRef EndConverAbort;
    uint8_t PreventZoomIn = 0;

private:
    TDialogueList* ListOfNode(const SyncStruct* a_pNode) const;
};

// The indices of a list's nodes grouped under their parents in one buffer: group 0 is the top
// level, group i + 1 the children of the node of index i in the other list; a node whose parent
// lies outside -1 .. a_nParents - 1 stands in no group. Sorted, each group is ordered by Position,
// equal Positions in list order; unsorted, in list order. Two allocations however many groups.
class TChildGroups {
public:
    TChildGroups(const TDialogueList& a_list, int32_t a_nParents, bool a_bSort = true);
    // The group of that number (0 .. parents); empty past the last.
    std::span<int32_t> Group(size_t a_nGroup);
    std::span<const int32_t> Group(size_t a_nGroup) const;
    size_t GroupCount() const { return m_offsets.size() - 1; }

private:
    std::vector<int32_t> m_offsets;
    std::vector<int32_t> m_indices;
};

// The text in the editor's text language, masculine form.
CTavString GetDialogueText(const TDialogue& a_dialogue);
// Runs of characters other than blank and line feed in that text.
int32_t CountDialogueWords(const TDialogue& a_dialogue);
