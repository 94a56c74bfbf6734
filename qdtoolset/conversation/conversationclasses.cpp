/*
 * Stores a conversation as two lists of nodes, replies and entries, that refer to each other by
 * index. A node's ParentIndex is a slot in the opposite list, or -1 for a root, while a link's
 * TargetIndex is a slot in its own list. TDialogueList stamps each added node with its owner and
 * slot and keeps sibling positions in order; TDataFile picks the right list and checks parents
 * against the other one. TChildGroups gives a bulk view of children by parent, built once from a
 * list.
 */
#include "qdtoolset/conversationclasses.h"

#include <algorithm>

#include "qdtoolset/tlkstrings.h"

void TDialogue::Assign(const TDialogue& a_other)
{
    Text = a_other.Text;
    // The three resource names are copied in lower case, so a copy can differ from its source in
    // letter case.
    Active.AssignLowerCase(a_other.Active);
    Script.AssignLowerCase(a_other.Script);
    Sound.AssignLowerCase(a_other.Sound);
    Delay = a_other.Delay;
    Animation = a_other.Animation;
    AnimLoop = a_other.AnimLoop;
    Comment = a_other.Comment;
    Speaker = a_other.Speaker;
    Quest = a_other.Quest;
    QuestEntry = a_other.QuestEntry;
}

SyncStruct::SyncStruct() : Dialogue(std::make_unique<TDialogue>()) {}

SyncStruct::SyncStruct(std::unique_ptr<TDialogue> a_pDialogue, int32_t a_nParentIndex, int32_t a_nPosition,
                       uint8_t a_bIsReply)
    : Dialogue(a_pDialogue ? std::move(a_pDialogue) : std::make_unique<TDialogue>()),
      Position(a_nPosition),
      ParentIndex(a_nParentIndex),
      IsReply(a_bIsReply)
{
}

SyncStruct::~SyncStruct() = default;

LinkSyncStruct* SyncStruct::AsLink()
{
    return nullptr;
}

namespace conversationclasses_cpp {

// A node of the same kind and place with a copy of the content; a link keeps its target shifted
// by a_nTargetShift.
std::unique_ptr<SyncStruct> CopyNode(const SyncStruct& a_node, int32_t a_nTargetShift)
{
    std::unique_ptr<SyncStruct> l_pCopy;
    if (const LinkSyncStruct* l_pLink = a_node.AsLink()) {
        auto l_pNewLink = std::make_unique<LinkSyncStruct>();
        l_pNewLink->TargetIndex = l_pLink->TargetIndex + a_nTargetShift;
        l_pCopy = std::move(l_pNewLink);
    } else {
        l_pCopy = std::make_unique<SyncStruct>();
    }
    l_pCopy->Dialogue->Assign(*a_node.Dialogue);
    l_pCopy->Position = a_node.Position;
    l_pCopy->ParentIndex = a_node.ParentIndex;
    l_pCopy->IsReply = a_node.IsReply;
    return l_pCopy;
}

}  // namespace conversationclasses_cpp

SyncStruct* TDialogueList::Get(int32_t a_nIndex) const
{
    if (a_nIndex < 0 || a_nIndex >= GetCount()) {
        return nullptr;
    }
    return m_nodes[static_cast<size_t>(a_nIndex)].get();
}

bool TDialogueList::Add(std::unique_ptr<SyncStruct> a_pNode)
{
    if (!a_pNode) {
        return false;
    }
    // IndexOf trusts these two stamps instead of searching, so the slot must be taken before the
    // push: with three nodes present the new one gets index 3.
    a_pNode->m_pOwnerList = this;
    a_pNode->m_nOwnerIndex = GetCount();
    m_nodes.push_back(std::move(a_pNode));
    return true;
}

// Appends to r_pChildren without clearing it, which lets TDataFile::GetChildren join two lists;
// with null it only counts. The stable sort leaves children of equal Position in list order.
int32_t TDialogueList::GetChildren(int32_t a_nParentIndex, std::vector<SyncStruct*>* r_pChildren) const
{
    std::vector<SyncStruct*> l_children;
    for (const auto& r_pNode : m_nodes) {
        if (r_pNode->ParentIndex == a_nParentIndex) {
            l_children.push_back(r_pNode.get());
        }
    }
    std::stable_sort(l_children.begin(), l_children.end(),
                     [](const SyncStruct* a_pA, const SyncStruct* a_pB) { return a_pA->Position < a_pB->Position; });
    if (r_pChildren != nullptr) {
        r_pChildren->insert(r_pChildren->end(), l_children.begin(), l_children.end());
    }
    return static_cast<int32_t>(l_children.size());
}

// Returns -1 for a node that is not in this list, as distinct from 0 for one without links. Links
// are looked for in this list only, since a target is a slot of the link's own list.
int32_t TDialogueList::GetLinksTo(const SyncStruct* a_pNode, std::vector<SyncStruct*>* r_pLinks) const
{
    const int32_t l_nIndex = IndexOf(a_pNode);
    if (l_nIndex < 0) {
        return -1;
    }
    int32_t l_nCount = 0;
    for (const auto& r_pNode : m_nodes) {
        const LinkSyncStruct* l_pLink = r_pNode->AsLink();
        if (l_pLink != nullptr && l_pLink->TargetIndex == l_nIndex) {
            ++l_nCount;
            if (r_pLinks != nullptr) {
                r_pLinks->push_back(r_pNode.get());
            }
        }
    }
    return l_nCount;
}

int32_t TDialogueList::IndexOfDialogue(const TDialogue* a_pDialogue) const
{
    if (a_pDialogue == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i]->Dialogue.get() == a_pDialogue) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t TDialogueList::IndexOf(const SyncStruct* a_pNode) const
{
    if (a_pNode == nullptr || a_pNode->Dialogue == nullptr) {
        return -1;
    }
    // The node owns its content: only the list holding the node holds a node owning that content.
    return a_pNode->m_pOwnerList == this ? a_pNode->m_nOwnerIndex : -1;
}

SyncStruct* TDialogueList::AppendChild(std::unique_ptr<SyncStruct> a_pNode)
{
    if (!a_pNode) {
        return nullptr;
    }
    const int32_t l_nWanted = std::max(a_pNode->Position, 0);
    // The new node is parked behind its siblings so that the move below shifts them to make room.
    // With siblings at 0, 1, 2 and a wanted place of 1, it starts at 4, siblings 1 and 2 become 2
    // and 3, and it ends at 1.
    a_pNode->Position = GetChildren(a_pNode->ParentIndex, nullptr) + 1;
    SyncStruct* l_pNode = a_pNode.get();
    Add(std::move(a_pNode));
    MoveToPosition(l_pNode, l_nWanted);
    return l_pNode;
}

// Shifts only the siblings between the old and new place. Moving 0 to 2 among four turns 1 and 2
// into 0 and 1, and leaves 3 alone. The upper end is clamped here, the lower end is not:
// TDataFile::SetPosition raises negative values to 0.
bool TDialogueList::MoveToPosition(SyncStruct* a_pNode, int32_t a_nPosition)
{
    if (IndexOf(a_pNode) < 0) {
        return false;
    }
    if (a_pNode->Position == a_nPosition) {
        return true;
    }
    std::vector<SyncStruct*> l_siblings;
    GetChildren(a_pNode->ParentIndex, &l_siblings);
    l_siblings.erase(std::remove(l_siblings.begin(), l_siblings.end(), a_pNode), l_siblings.end());
    const int32_t l_nTo = std::min(a_nPosition, static_cast<int32_t>(l_siblings.size()));
    const int32_t l_nFrom = a_pNode->Position;
    for (SyncStruct* l_pSibling : l_siblings) {
        const int32_t l_nAt = l_pSibling->Position;
        if (l_nTo <= l_nAt && l_nAt < l_nFrom) {
            l_pSibling->Position = l_nAt + 1;
        } else if (l_nFrom < l_nAt && l_nAt <= l_nTo) {
            l_pSibling->Position = l_nAt - 1;
        }
    }
    a_pNode->Position = l_nTo;
    return true;
}

// Rewrites positions as 0, 1, 2 and so on in their present order, closing gaps and separating
// ties.
void TDialogueList::Renumber(int32_t a_nParentIndex)
{
    std::vector<SyncStruct*> l_children;
    GetChildren(a_nParentIndex, &l_children);
    for (size_t i = 0; i < l_children.size(); ++i) {
        l_children[i]->Position = static_cast<int32_t>(i);
    }
}

bool TDialogueList::SetParent(SyncStruct* a_pNode, int32_t a_nParentIndex)
{
    if (IndexOf(a_pNode) < 0) {
        return false;
    }
    const int32_t l_nOldParent = a_pNode->ParentIndex;
    if (a_nParentIndex != l_nOldParent) {
        a_pNode->ParentIndex = a_nParentIndex;
        // -1 sorts before the existing children, so renumbering puts the node first: siblings 0
        // and 1 become 1 and 2. The old parent is renumbered afterwards to close the gap the node
        // left.
        a_pNode->Position = -1;
        Renumber(a_nParentIndex);
    }
    Renumber(l_nOldParent);
    return true;
}

bool TDialogueList::SetText(SyncStruct* a_pNode, const CTavLocString& a_sText)
{
    if (a_pNode == nullptr) {
        return false;
    }
    a_pNode->Dialogue->Text = a_sText;
    // Links carry their own copy of the text, so those pointing at this node are updated too. A
    // node outside the list simply has none to update.
    std::vector<SyncStruct*> l_links;
    GetLinksTo(a_pNode, &l_links);
    for (SyncStruct* l_pLink : l_links) {
        l_pLink->Dialogue->Text = a_sText;
    }
    return true;
}

void TDialogueList::ReplaceParent(int32_t a_nOldIndex, int32_t a_nNewIndex)
{
    for (auto& r_pNode : m_nodes) {
        if (r_pNode->ParentIndex == a_nOldIndex) {
            r_pNode->ParentIndex = a_nNewIndex;
        }
    }
}

LinkSyncStruct* TDialogueList::CreateLink(SyncStruct* a_pNode, int32_t a_nParentIndex)
{
    // Bounded by the list's size, so that a damaged chain of links cannot loop for ever.
    SyncStruct* l_pTarget = a_pNode;
    for (int32_t l_nSteps = 0; l_pTarget != nullptr && l_pTarget->AsLink() != nullptr; ++l_nSteps) {
        if (l_nSteps > GetCount()) {
            return nullptr;
        }
        l_pTarget = Get(l_pTarget->AsLink()->TargetIndex);
    }
    const int32_t l_nTarget = IndexOf(l_pTarget);
    if (l_nTarget < 0) {
        return nullptr;
    }
    auto l_pLink = std::make_unique<LinkSyncStruct>();
    l_pLink->Dialogue->Assign(*l_pTarget->Dialogue);
    l_pLink->IsReply = l_pTarget->IsReply;
    l_pLink->TargetIndex = l_nTarget;
    LinkSyncStruct* l_pResult = l_pLink.get();
    AppendChild(std::move(l_pLink));
    SetParent(l_pResult, a_nParentIndex);
    return l_pResult;
}

bool TDialogueList::AppendCopies(const TDialogueList* a_pOther)
{
    if (a_pOther == nullptr) {
        return false;
    }
    const int32_t l_nShift = GetCount();
    // The count is read once before the loop, so nodes added meanwhile do not extend it. Source
    // slot i lands in slot l_nShift + i, which is why links are shifted by the same amount.
    const int32_t l_nOtherCount = a_pOther->GetCount();
    for (int32_t i = 0; i < l_nOtherCount; ++i) {
        Add(conversationclasses_cpp::CopyNode(*a_pOther->Get(i), l_nShift));
    }
    return true;
}

TDataFile::TDataFile() : Replies(std::make_unique<TDialogueList>()), Entries(std::make_unique<TDialogueList>()) {}

TDataFile::~TDataFile() = default;

TDialogueList* TDataFile::ListOf(const TDialogue* a_pDialogue) const
{
    if (Replies->IndexOfDialogue(a_pDialogue) >= 0) {
        return Replies.get();
    }
    if (Entries->IndexOfDialogue(a_pDialogue) >= 0) {
        return Entries.get();
    }
    return nullptr;
}

TDialogueList* TDataFile::ListOfNode(const SyncStruct* a_pNode) const
{
    if (Replies->IndexOf(a_pNode) >= 0) {
        return Replies.get();
    }
    return Entries->IndexOf(a_pNode) >= 0 ? Entries.get() : nullptr;
}

int32_t TDataFile::IndexOf(const SyncStruct* a_pNode) const
{
    const int32_t l_nReply = Replies->IndexOf(a_pNode);
    return l_nReply >= 0 ? l_nReply : Entries->IndexOf(a_pNode);
}

// Takes the pointer by reference so that a refused node stays with the caller; once accepted,
// r_pNode is empty and the list owns the node. The parent is checked against the opposite list,
// with -1 allowed for a root.
SyncStruct* TDataFile::AddNode(std::unique_ptr<SyncStruct>& r_pNode, bool a_bCheckParent)
{
    if (!r_pNode) {
        return nullptr;
    }
    TDialogueList* l_pOwn = r_pNode->IsReply != 0 ? Replies.get() : Entries.get();
    const TDialogueList* l_pOther = r_pNode->IsReply != 0 ? Entries.get() : Replies.get();
    if (a_bCheckParent && (r_pNode->ParentIndex < -1 || r_pNode->ParentIndex >= l_pOther->GetCount())) {
        return nullptr;
    }
    return l_pOwn->AppendChild(std::move(r_pNode));
}

int32_t TDataFile::GetChildren(const SyncStruct* a_pNode, std::vector<SyncStruct*>& r_children) const
{
    const int32_t l_nIndex = Replies->IndexOf(a_pNode);
    if (l_nIndex >= 0) {
        return Entries->GetChildren(l_nIndex, &r_children);
    }
    const int32_t l_nEntry = Entries->IndexOf(a_pNode);
    if (l_nEntry >= 0) {
        return Replies->GetChildren(l_nEntry, &r_children);
    }
    // Null, or a node in neither list, stands for the top of the conversation: root entries first,
    // then root replies.
    return Entries->GetChildren(-1, &r_children) + Replies->GetChildren(-1, &r_children);
}

bool TDataFile::SetParent(SyncStruct* a_pNode, int32_t a_nParentIndex)
{
    TDialogueList* l_pList = ListOfNode(a_pNode);
    if (l_pList == nullptr) {
        return false;
    }
    const TDialogueList* l_pOther = l_pList == Replies.get() ? Entries.get() : Replies.get();
    if (a_nParentIndex < -1 || a_nParentIndex >= l_pOther->GetCount()) {
        return false;
    }
    return l_pList->SetParent(a_pNode, a_nParentIndex);
}

bool TDataFile::SetPosition(SyncStruct* a_pNode, int32_t a_nPosition)
{
    TDialogueList* l_pList = ListOfNode(a_pNode);
    if (l_pList == nullptr) {
        return false;
    }
    return l_pList->MoveToPosition(a_pNode, std::max(a_nPosition, 0));
}

bool TDataFile::SetText(SyncStruct* a_pNode, const CTavLocString& a_sText)
{
    TDialogueList* l_pList = ListOfNode(a_pNode);
    // For a node in neither list the reply list still sets the text, finding no links to update,
    // and null still gives false.
    return (l_pList != nullptr ? l_pList : Replies.get())->SetText(a_pNode, a_sText);
}

LinkSyncStruct* TDataFile::CreateLink(SyncStruct* a_pNode, int32_t a_nParentIndex)
{
    TDialogueList* l_pList = ListOfNode(a_pNode);
    if (l_pList == nullptr) {
        return nullptr;
    }
    const TDialogueList* l_pOther = l_pList == Replies.get() ? Entries.get() : Replies.get();
    if (a_nParentIndex < -1 || a_nParentIndex >= l_pOther->GetCount()) {
        return nullptr;
    }
    return l_pList->CreateLink(a_pNode, a_nParentIndex);
}

SyncStruct* TDataFile::ResolveLink(SyncStruct* a_pNode) const
{
    const TDialogueList* l_pList = ListOfNode(a_pNode);
    if (l_pList == nullptr) {
        return nullptr;
    }
    SyncStruct* l_pNode = a_pNode;
    for (int32_t l_nSteps = 0; l_pNode != nullptr && l_pNode->AsLink() != nullptr; ++l_nSteps) {
        if (l_nSteps > l_pList->GetCount()) {
            return nullptr;
        }
        l_pNode = l_pList->Get(l_pNode->AsLink()->TargetIndex);
    }
    return l_pNode;
}

// Grafts a_pOther's root entries below a_pNode, or as roots if the node is in neither list. The
// nodes are copied, but a_pOther's parent indices are rewritten in place, so it no longer stands
// as a conversation by itself.
bool TDataFile::Merge(const SyncStruct* a_pNode, TDataFile* a_pOther)
{
    if (a_pOther == nullptr) {
        return false;
    }
    int32_t l_nUnder = IndexOf(a_pNode);
    if (l_nUnder >= 0 && Replies->IndexOf(a_pNode) < 0) {
        // Grafted entries hang below replies: an entry first gets one empty reply.
        std::unique_ptr<SyncStruct> l_pReply = std::make_unique<SyncStruct>(nullptr, l_nUnder, -1, uint8_t{1});
        l_nUnder = Replies->IndexOf(AddNode(l_pReply, true));
    }
    // Counted after the empty reply was added, so that the shifts match the slots the copies will
    // get. With 3 entries here, a reply under the other file's entry 1 moves under entry 4.
    const int32_t l_nReplyShift = Replies->GetCount();
    const int32_t l_nEntryShift = Entries->GetCount();
    // Descending, so that an index already shifted is not shifted again.
    for (int32_t n = a_pOther->Entries->GetCount() - 1; n >= 0; --n) {
        a_pOther->Replies->ReplaceParent(n, l_nEntryShift + n);
    }
    for (int32_t n = a_pOther->Replies->GetCount() - 1; n >= 0; --n) {
        a_pOther->Entries->ReplaceParent(n, l_nReplyShift + n);
    }
    // Must follow the loops: l_nUnder is already a slot of this file, and a loop would shift it
    // again as if it were one of the other file's.
    a_pOther->Entries->ReplaceParent(-1, l_nUnder);
    Replies->AppendCopies(a_pOther->Replies.get());
    Entries->AppendCopies(a_pOther->Entries.get());
    return true;
}

int32_t TDataFile::NumWords() const
{
    int32_t l_nWords = 0;
    for (const TDialogueList* l_pList : {Replies.get(), Entries.get()}) {
        for (int32_t i = 0; i < l_pList->GetCount(); ++i) {
            const SyncStruct* l_pNode = l_pList->Get(i);
            // Links repeat their target's text, so only real nodes are counted.
            if (l_pNode->AsLink() == nullptr) {
                l_nWords += CountDialogueWords(*l_pNode->Dialogue);
            }
        }
    }
    return l_nWords;
}

TChildGroups::TChildGroups(const TDialogueList& a_list, int32_t a_nParents, bool a_bSort)
    : m_offsets(static_cast<size_t>(std::max(a_nParents, 0)) + 2, 0)
{
    const int32_t l_nParents = std::max(a_nParents, 0);
    const auto l_groupOf = [l_nParents](const SyncStruct* a_pNode) {
        // Parent -1 maps to group 0 and parent p to group p + 1. A node whose parent is out of
        // range gets -1 and appears in no group.
        return a_pNode->ParentIndex >= -1 && a_pNode->ParentIndex < l_nParents ? a_pNode->ParentIndex + 1 : -1;
    };
    // Counts, then each group's end; filled from the back so that every group keeps list order.
    for (int32_t i = 0; i < a_list.GetCount(); ++i) {
        const int32_t l_nGroup = l_groupOf(a_list.Get(i));
        if (l_nGroup >= 0) {
            ++m_offsets[static_cast<size_t>(l_nGroup) + 1];
        }
    }
    for (size_t i = 1; i < m_offsets.size(); ++i) {
        m_offsets[i] += m_offsets[i - 1];
    }
    m_indices.resize(static_cast<size_t>(m_offsets.back()));
    // Three nodes with parents -1, 0, -1 and one parent give ends 0, 2, 3 here. Filling from the
    // back yields the indices 0, 2, 1 and leaves offsets 0, 0, 2, which the shift below turns into
    // 0, 2, 3.
    for (int32_t i = a_list.GetCount() - 1; i >= 0; --i) {
        const int32_t l_nGroup = l_groupOf(a_list.Get(i));
        if (l_nGroup >= 0) {
            m_indices[static_cast<size_t>(--m_offsets[static_cast<size_t>(l_nGroup) + 1])] = i;
        }
    }
    // Each group's end has come down to its start, one place to the right of where the start
    // belongs: shift them left, the total last.
    for (size_t i = 0; i + 1 < m_offsets.size(); ++i) {
        m_offsets[i] = m_offsets[i + 1];
    }
    m_offsets.back() = static_cast<int32_t>(m_indices.size());
    if (!a_bSort) {
        return;
    }
    for (size_t l_nGroup = 0; l_nGroup < GroupCount(); ++l_nGroup) {
        const std::span<int32_t> l_group = Group(l_nGroup);
        // The index breaks ties, so the order is total and the sort needs no buffer of its own.
        std::sort(l_group.begin(), l_group.end(), [&a_list](int32_t a_nA, int32_t a_nB) {
            const int32_t l_nA = a_list.Get(a_nA)->Position;
            const int32_t l_nB = a_list.Get(a_nB)->Position;
            return l_nA != l_nB ? l_nA < l_nB : a_nA < a_nB;
        });
    }
}

std::span<int32_t> TChildGroups::Group(size_t a_nGroup)
{
    // Out of range gives an empty span, so a caller can loop over it without a check of its own.
    // The offsets always hold one slot more than there are groups, which makes a_nGroup + 1
    // readable.
    if (a_nGroup >= GroupCount()) {
        return {};
    }
    return std::span<int32_t>(m_indices.data() + m_offsets[a_nGroup],
                              static_cast<size_t>(m_offsets[a_nGroup + 1] - m_offsets[a_nGroup]));
}

std::span<const int32_t> TChildGroups::Group(size_t a_nGroup) const
{
    return const_cast<TChildGroups*>(this)->Group(a_nGroup);
}

CTavString GetDialogueText(const TDialogue& a_dialogue)
{
    return GetLocalizedText(a_dialogue.Text);
}

// Counts the starts of words, so runs of breaks add nothing: "Hi  there\nyou" gives 3. Only space
// and newline break words; a tab does not.
int32_t CountDialogueWords(const TDialogue& a_dialogue)
{
    const CTavString l_sText = GetDialogueText(a_dialogue);
    int32_t l_nWords = 0;
    bool l_bInWord = false;
    for (int i = 0; i < l_sText.GetLength(); ++i) {
        const bool l_bBreak = l_sText[i] == ' ' || l_sText[i] == '\n';
        if (!l_bBreak && !l_bInWord) {
            ++l_nWords;
        }
        l_bInWord = !l_bBreak;
    }
    return l_nWords;
}
