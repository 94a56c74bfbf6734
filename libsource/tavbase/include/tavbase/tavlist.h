// CTavLinkedListInternal: doubly linked list of untyped pointers with head, tail and count.
// Positions are node handles (null = no position). The list owns its nodes, never the data.
// Misuse (a null position, removing from an empty list) returns null and reports the operation
// through TavAssert.
//
// Walking a list:  for (pos = list.GetHeadPos(); pos; list.GetNext(pos)) use(list.GetAtPos(pos));
#pragma once

#include <cstdint>

struct CTavLinkedListNode;
using TavListPos = CTavLinkedListNode*;

struct CTavLinkedListNode {
    CTavLinkedListNode* m_pPrev;
    CTavLinkedListNode* m_pNext;
    void* m_pData;
};

class CTavLinkedListInternal {
public:
    CTavLinkedListInternal();
    ~CTavLinkedListInternal();
    CTavLinkedListInternal(const CTavLinkedListInternal&) = delete;
    CTavLinkedListInternal& operator=(const CTavLinkedListInternal&) = delete;

    TavListPos AddHead(void* a_pData);
    TavListPos AddTail(void* a_pData);
    TavListPos AddBefore(void* a_pData, TavListPos a_pPos);
    TavListPos AddAfter(void* a_pData, TavListPos a_pPos);
    void* GetAtPos(TavListPos a_pPos) const;
    // Moves the position to the next (previous) node and answers its data; null at the end.
    void* GetNext(TavListPos& r_pPos) const;
    void* GetPrevious(TavListPos& r_pPos) const;
    void* Remove(TavListPos a_pPos);
    void* RemoveHead();
    void* RemoveTail();

    TavListPos m_pHead;
    TavListPos m_pTail;
    int32_t m_nCount;
};

// Typed view of the list: every operation forwards and casts the data to T*.
template <class T>
class CTavLinkedList {
public:
    CTavLinkedList() : m_pList(new CTavLinkedListInternal) {}
    ~CTavLinkedList() { delete m_pList; }
    CTavLinkedList(const CTavLinkedList&) = delete;
    CTavLinkedList& operator=(const CTavLinkedList&) = delete;

    TavListPos AddHead(T* a_pData) { return m_pList->AddHead(a_pData); }
    TavListPos AddTail(T* a_pData) { return m_pList->AddTail(a_pData); }
    TavListPos AddBefore(T* a_pData, TavListPos a_pPos) { return m_pList->AddBefore(a_pData, a_pPos); }
    TavListPos AddAfter(T* a_pData, TavListPos a_pPos) { return m_pList->AddAfter(a_pData, a_pPos); }
    T* GetAtPos(TavListPos a_pPos) const { return static_cast<T*>(m_pList->GetAtPos(a_pPos)); }
    T* GetNext(TavListPos& r_pPos) const { return static_cast<T*>(m_pList->GetNext(r_pPos)); }
    T* GetPrevious(TavListPos& r_pPos) const { return static_cast<T*>(m_pList->GetPrevious(r_pPos)); }
    T* Remove(TavListPos a_pPos) { return static_cast<T*>(m_pList->Remove(a_pPos)); }
    T* RemoveHead() { return static_cast<T*>(m_pList->RemoveHead()); }
    T* RemoveTail() { return static_cast<T*>(m_pList->RemoveTail()); }

    TavListPos GetHeadPos() const { return m_pList->m_pHead; }
    TavListPos GetTailPos() const { return m_pList->m_pTail; }
    int32_t Count() const { return m_pList->m_nCount; }

private:
    CTavLinkedListInternal* m_pList;
};
