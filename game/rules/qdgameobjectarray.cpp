/*
 * Maps ids to object pointers through an array of buckets, each a linked chain of nodes in
 * descending key order. The top bit of an id selects one of two halves, and the remaining bits
 * form the key. AddGameObject issues new ids in the first half from an upward or a downward
 * counter. AddObjectAtPos and AddObjectWithId take the id from the caller and move the counters
 * past it, so that it is not issued again. Objects still registered when the array is destroyed
 * are deleted with it.
 */
#include "gamerules/qdgameobjectarray.h"

#include "gamerules/qdgameobject.h"

CQDGameObjectArray::CQDGameObjectArray(int a_bWide)
    : m_pArray(nullptr), m_nNextUpId{0, 0}, m_nNextDownId{kHighKeyMax, kHighKeyMax}, m_bWide(a_bWide ? 1 : 0)
{
    // The trailing () sets the buckets to null, which the chain walks read as empty.
    m_pArray = new Node*[BucketCount()]();
}

CQDGameObjectArray::~CQDGameObjectArray()
{
    const uint32_t l_nBuckets = BucketCount();
    for (uint32_t i = 0; i < l_nBuckets; ++i) {
        while (m_pArray[i] != nullptr) {
            Node* l_pNode = m_pArray[i];
            if (l_pNode->m_pObject != nullptr) {
                // The destructor may unregister the object itself, freeing the node.
                delete l_pNode->m_pObject;
            }
            // If the head has changed, the node is already freed and must not be touched.
            if (m_pArray[i] == l_pNode) {
                m_pArray[i] = l_pNode->m_pNext;
                delete l_pNode;
            }
        }
    }
    delete[] m_pArray;
    m_pArray = nullptr;
}

// Keys between kLowKeyMax and kHighKeyMin belong to neither counter and are refused.
bool CQDGameObjectArray::IsValidKey(uint32_t a_nKey)
{
    return a_nKey <= kLowKeyMax || (a_nKey >= kHighKeyMin && a_nKey <= kHighKeyMax);
}

CQDGameObjectArray::Node** CQDGameObjectArray::Bucket(uint32_t a_nId) const
{
    // The mask acts as a remainder only while kHalfBuckets is a power of two.
    const uint32_t l_nIndex = ((a_nId & kTopBit) ? kHalfBuckets : 0) + (a_nId & (kHalfBuckets - 1));
    // Null tells the callers that the array has no buckets for this half.
    if (l_nIndex >= BucketCount()) {
        return nullptr;
    }
    return &m_pArray[l_nIndex];
}

uint8_t CQDGameObjectArray::GetGameObject(uint32_t a_nId, CQDGameObject*& r_pObject) const
{
    r_pObject = nullptr;
    Node** l_ppBucket = Bucket(a_nId);
    if (l_ppBucket == nullptr) {
        return RESULT_NOT_FOUND;
    }
    const uint32_t l_nKey = a_nId & ~kTopBit;
    for (Node* l_pNode = *l_ppBucket; l_pNode != nullptr; l_pNode = l_pNode->m_pNext) {
        if (l_pNode->m_nKey == l_nKey) {
            r_pObject = l_pNode->m_pObject;
            return RESULT_OK;
        }
    }
    return RESULT_NOT_FOUND;
}

// Unlinks the first node with the key and hands its object back without deleting it. On failure
// r_pObject is left unchanged, whereas GetGameObject sets it to null.
uint8_t CQDGameObjectArray::Delete(uint32_t a_nId, CQDGameObject*& r_pObject)
{
    Node** l_ppBucket = Bucket(a_nId);
    if (l_ppBucket == nullptr) {
        return RESULT_NOT_FOUND;
    }
    const uint32_t l_nKey = a_nId & ~kTopBit;
    // Walking the links instead of the nodes removes the head without a special case.
    for (Node** l_ppLink = l_ppBucket; *l_ppLink != nullptr; l_ppLink = &(*l_ppLink)->m_pNext) {
        Node* l_pNode = *l_ppLink;
        if (l_pNode->m_nKey == l_nKey) {
            *l_ppLink = l_pNode->m_pNext;
            r_pObject = l_pNode->m_pObject;
            delete l_pNode;
            return RESULT_OK;
        }
    }
    return RESULT_NOT_FOUND;
}

uint8_t CQDGameObjectArray::DeleteId(uint32_t a_nId)
{
    CQDGameObject* l_pObject = nullptr;
    return Delete(a_nId, l_pObject);
}

void CQDGameObjectArray::Insert(Node** a_ppBucket, uint32_t a_nKey, CQDGameObject* a_pObject)
{
    Node** l_ppLink = a_ppBucket;
    // Stops at the first key that is not greater: 5 put into 9, 5, 2 lands before the old 5.
    while (*l_ppLink != nullptr && (*l_ppLink)->m_nKey > a_nKey) {
        l_ppLink = &(*l_ppLink)->m_pNext;
    }
    *l_ppLink = new Node{a_nKey, a_pObject, *l_ppLink};
}

void CQDGameObjectArray::MoveCountersPast(uint32_t a_nHalf, uint32_t a_nKey)
{
    // With the upward counter at 3, key 7 moves it to 8, while key 2 changes nothing.
    if (a_nKey >= kHighKeyMin) {
        if (m_nNextDownId[a_nHalf] >= a_nKey) {
            m_nNextDownId[a_nHalf] = a_nKey - 1;
        }
    } else if (m_nNextUpId[a_nHalf] <= a_nKey) {
        m_nNextUpId[a_nHalf] = a_nKey + 1;
    }
}

uint8_t CQDGameObjectArray::AddGameObject(uint32_t& r_nId, CQDGameObject* a_pObject, int a_bCountDown)
{
    if (a_pObject == nullptr) {
        return RESULT_NO_OBJECT;
    }
    uint32_t l_nId;
    if (a_bCountDown) {
        if (m_nNextDownId[0] < kHighKeyMin) {
            return RESULT_NOT_FOUND;
        }
        l_nId = m_nNextDownId[0]--;
    } else {
        if (m_nNextUpId[0] > kLowKeyMax) {
            return RESULT_NOT_FOUND;
        }
        l_nId = m_nNextUpId[0]++;
    }
    r_nId = l_nId;
    // Issued ids lie in half 0, so the bucket needs no offset.
    Insert(&m_pArray[l_nId & (kHalfBuckets - 1)], l_nId, a_pObject);
    return RESULT_OK;
}

uint8_t CQDGameObjectArray::AddObjectAtPos(uint32_t a_nId, CQDGameObject* a_pObject)
{
    if (a_pObject == nullptr) {
        return RESULT_NO_OBJECT;
    }
    const uint32_t l_nKey = a_nId & ~kTopBit;
    const uint32_t l_nHalf = (a_nId & kTopBit) ? 1 : 0;
    Node** l_ppBucket = Bucket(a_nId);
    if (!IsValidKey(l_nKey) || l_ppBucket == nullptr) {
        return RESULT_NOT_FOUND;
    }
    MoveCountersPast(l_nHalf, l_nKey);
    for (Node* l_pNode = *l_ppBucket; l_pNode != nullptr; l_pNode = l_pNode->m_pNext) {
        if (l_pNode->m_nKey == l_nKey) {
            // Replaces the pointer in place; the previous object is not deleted.
            l_pNode->m_pObject = a_pObject;
            return RESULT_OK;
        }
    }
    Insert(l_ppBucket, l_nKey, a_pObject);
    return RESULT_OK;
}

uint8_t CQDGameObjectArray::AddObjectWithId(uint32_t& r_nId, CQDGameObject* a_pObject)
{
    if (a_pObject == nullptr) {
        return RESULT_NO_OBJECT;
    }
    // The caller's top bit is dropped and the second half is used in either case.
    const uint32_t l_nKey = r_nId & ~kTopBit;
    Node** l_ppBucket = Bucket(l_nKey | kTopBit);
    if (!IsValidKey(l_nKey) || l_ppBucket == nullptr) {
        return RESULT_NOT_FOUND;
    }
    MoveCountersPast(1, l_nKey);
    // Ahead of any node with the same key, so that the newer object is found first.
    Insert(l_ppBucket, l_nKey, a_pObject);
    r_nId |= kTopBit;
    return RESULT_OK;
}
