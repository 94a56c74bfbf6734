// CTavLinkedListInternal. Misuse is reported with the class and operation named and answers null;
// the list stays as it was.
#include "tavbase/tavlist.h"

#include "tavbase/tavassert.h"

// Keeps untyped data pointers in a doubly linked chain of heap nodes, where the position handed to
// callers is the node's own address. Each add operation builds a node with both links already set,
// then points the neighbours at it, or the head or tail where a neighbour is absent. Remove does
// all the unlinking, and RemoveHead and RemoveTail go through it. A position passed in must be a
// node still linked in this list, because only null is checked.
CTavLinkedListInternal::CTavLinkedListInternal() : m_pHead(nullptr), m_pTail(nullptr), m_nCount(0) {}

CTavLinkedListInternal::~CTavLinkedListInternal()
{
    // The data belong to the caller; only the nodes are ours.
    CTavLinkedListNode* l_pNode = m_pHead;
    while (l_pNode != nullptr) {
        // Read before the delete, because the link goes with the node.
        CTavLinkedListNode* l_pNext = l_pNode->m_pNext;
        delete l_pNode;
        l_pNode = l_pNext;
    }
}

TavListPos CTavLinkedListInternal::AddHead(void* a_pData)
{
    CTavLinkedListNode* l_pNode = new CTavLinkedListNode{nullptr, m_pHead, a_pData};
    if (m_pHead != nullptr) {
        m_pHead->m_pPrev = l_pNode;
    } else {
        // The list was empty, so the new node becomes both ends.
        m_pTail = l_pNode;
    }
    m_pHead = l_pNode;
    ++m_nCount;
    return l_pNode;
}

TavListPos CTavLinkedListInternal::AddTail(void* a_pData)
{
    CTavLinkedListNode* l_pNode = new CTavLinkedListNode{m_pTail, nullptr, a_pData};
    if (m_pTail != nullptr) {
        m_pTail->m_pNext = l_pNode;
    } else {
        m_pHead = l_pNode;
    }
    m_pTail = l_pNode;
    ++m_nCount;
    return l_pNode;
}

TavListPos CTavLinkedListInternal::AddBefore(void* a_pData, TavListPos a_pPos)
{
    if (a_pPos == nullptr) {
        TavAssert(__FILE__, __LINE__, "CTavLinkedListInternal::AddBefore() Position parameter is NULL");
        return nullptr;
    }
    CTavLinkedListNode* l_pNode = new CTavLinkedListNode{a_pPos->m_pPrev, a_pPos, a_pData};
    // The old predecessor is reached through a_pPos->m_pPrev, so it must be relinked before that
    // field is overwritten below.
    if (a_pPos->m_pPrev != nullptr) {
        a_pPos->m_pPrev->m_pNext = l_pNode;
    } else {
        m_pHead = l_pNode;
    }
    a_pPos->m_pPrev = l_pNode;
    ++m_nCount;
    return l_pNode;
}

TavListPos CTavLinkedListInternal::AddAfter(void* a_pData, TavListPos a_pPos)
{
    if (a_pPos == nullptr) {
        TavAssert(__FILE__, __LINE__, "CTavLinkedListInternal::AddAfter() Position parameter is NULL");
        return nullptr;
    }
    CTavLinkedListNode* l_pNode = new CTavLinkedListNode{a_pPos, a_pPos->m_pNext, a_pData};
    if (a_pPos->m_pNext != nullptr) {
        a_pPos->m_pNext->m_pPrev = l_pNode;
    } else {
        m_pTail = l_pNode;
    }
    a_pPos->m_pNext = l_pNode;
    ++m_nCount;
    return l_pNode;
}

void* CTavLinkedListInternal::GetAtPos(TavListPos a_pPos) const
{
    if (a_pPos == nullptr) {
        TavAssert(__FILE__, __LINE__, "CTavLinkedListInternal::GetAtPos() Position paramter is NULL");
        return nullptr;
    }
    return a_pPos->m_pData;
}

// Steps first, then answers the data at the new position. With A and B stored and r_pPos at A, the
// first call answers B, the second answers null and leaves r_pPos null, and a third is reported as
// misuse. A stored null looks like the end, so test the position instead.
void* CTavLinkedListInternal::GetNext(TavListPos& r_pPos) const
{
    if (r_pPos == nullptr) {
        TavAssert(__FILE__, __LINE__, "CTavLinkedListInternal::GetNext() Position paramter is NULL");
        return nullptr;
    }
    r_pPos = r_pPos->m_pNext;
    return r_pPos != nullptr ? r_pPos->m_pData : nullptr;
}

void* CTavLinkedListInternal::GetPrevious(TavListPos& r_pPos) const
{
    if (r_pPos == nullptr) {
        TavAssert(__FILE__, __LINE__, "CTavLinkedListInternal::GetPreviousg() Position paramter is NULL");
        return nullptr;
    }
    r_pPos = r_pPos->m_pPrev;
    return r_pPos != nullptr ? r_pPos->m_pData : nullptr;
}

// The position is dead afterwards; a loop that removes must step past the node first.
void* CTavLinkedListInternal::Remove(TavListPos a_pPos)
{
    if (a_pPos == nullptr) {
        TavAssert(__FILE__, __LINE__, "CTavLinkedListInternal::Remove() Position paramter is NULL");
        return nullptr;
    }
    // For a sole node both neighbours are null, so head and tail both become null.
    if (a_pPos->m_pPrev != nullptr) {
        a_pPos->m_pPrev->m_pNext = a_pPos->m_pNext;
    } else {
        m_pHead = a_pPos->m_pNext;
    }
    if (a_pPos->m_pNext != nullptr) {
        a_pPos->m_pNext->m_pPrev = a_pPos->m_pPrev;
    } else {
        m_pTail = a_pPos->m_pPrev;
    }
    void* l_pData = a_pPos->m_pData;
    delete a_pPos;
    --m_nCount;
    return l_pData;
}

void* CTavLinkedListInternal::RemoveHead()
{
    if (m_pHead == nullptr) {
        TavAssert(__FILE__, __LINE__, "CTavLinkedListInternal::RemoveHead() Removing from empty List");
        return nullptr;
    }
    return Remove(m_pHead);
}

// Tests for empty here so that the report names this operation, not Remove.
void* CTavLinkedListInternal::RemoveTail()
{
    if (m_pTail == nullptr) {
        TavAssert(__FILE__, __LINE__, "CTavLinkedListInternal::RemoveTail() Removing from empty List");
        return nullptr;
    }
    return Remove(m_pTail);
}
