// CQDGameObjectArray: the game objects of one program by object id, a hash table of chained nodes.
//
//   bucket of an id = (bit 31 of the id) * 4096 + (id & 0xfff)       8192 buckets when wide
//   node            = { key = id without bit 31, object, next }      keys descending in a bucket
//
//   key range                  handed out by          counters (index = bit 31 of the id)
//   0x00000000 .. 0x00ffffff   upward                 next up-id[h]   starts at 0
//   0x01000000 .. 0x7f000000   never (refused)
//   0x7f000001 .. 0x7fffffff   downward               next down-id[h] starts at 0x7fffffff
//
// Ownership: a registered object is not owned by the array; its creator deletes it and its
// destructor unregisters it. What is still registered when the array is destroyed is deleted
// through its virtual destructor.
#pragma once

#include <cstdint>

class CQDGameObject;

class CQDGameObjectArray {
public:
    enum : uint8_t {
        RESULT_OK = 0,
        RESULT_NOT_FOUND = 1,  // id not registered, or not a valid id to register
        RESULT_NO_OBJECT = 4,
    };
    static constexpr uint32_t kHalfBuckets = 4096;
    static constexpr uint32_t kTopBit = 0x80000000u;
    static constexpr uint32_t kLowKeyMax = 0x00ffffffu;
    static constexpr uint32_t kHighKeyMin = 0x7f000001u;
    static constexpr uint32_t kHighKeyMax = 0x7fffffffu;

    // Wide: 8192 buckets, both halves of the id space; narrow: 4096, ids without bit 31 only.
    explicit CQDGameObjectArray(int a_bWide = 1);
    ~CQDGameObjectArray();
    CQDGameObjectArray(const CQDGameObjectArray&) = delete;
    CQDGameObjectArray& operator=(const CQDGameObjectArray&) = delete;

    // 0 and the object registered under the id; 1 and null when there is none.
    uint8_t GetGameObject(uint32_t a_nId, CQDGameObject*& r_pObject) const;
    // Unregisters the id and hands back its object, which is not destroyed; 0. 1 when the id is
    // not registered, and the out value is left as it was.
    uint8_t Delete(uint32_t a_nId, CQDGameObject*& r_pObject);
    uint8_t DeleteId(uint32_t a_nId);

    // Gives the object the next id of the lower half (from the down counter when a_bCountDown is
    // set, else from the up counter), writes it to r_nId and registers the object. 4 for a null
    // object; 1 when the counter has left its range, so that neither the invalid id nor a key that
    // AddObjectAtPos would refuse is ever handed out.
    uint8_t AddGameObject(uint32_t& r_nId, CQDGameObject* a_pObject, int a_bCountDown);
    // Registers the object under the caller's id and moves the counters of its half past the key.
    // 4 for a null object, 1 for a key in the refused range. When the id is already registered
    // its node is given the new object, so the id names the object just registered and no object
    // stays registered twice under it.
    uint8_t AddObjectAtPos(uint32_t a_nId, CQDGameObject* a_pObject);
    // Registers the object in the top-bit half under the key of the id and sets bit 31 of r_nId.
    // 4 for a null object, 1 for a refused key. A key already registered there is shadowed: the
    // newer object is found until it is deleted.
    uint8_t AddObjectWithId(uint32_t& r_nId, CQDGameObject* a_pObject);

    struct Node {
        uint32_t m_nKey;
        CQDGameObject* m_pObject;
        Node* m_pNext;
    };

    Node** m_pArray;
    // The next id each counter hands out; index = bit 31 of the id.
    uint32_t m_nNextUpId[2];
    uint32_t m_nNextDownId[2];
    int32_t m_bWide;

private:
    uint32_t BucketCount() const { return m_bWide ? 2 * kHalfBuckets : kHalfBuckets; }
    // The bucket of an id; null when the id lies in a half this array does not have.
    Node** Bucket(uint32_t a_nId) const;
    static bool IsValidKey(uint32_t a_nKey);
    // Moves the counters of half h past a key that is being registered explicitly.
    void MoveCountersPast(uint32_t a_nHalf, uint32_t a_nKey);
    // Links a new node into the bucket ahead of the first node whose key is not above the key.
    static void Insert(Node** a_ppBucket, uint32_t a_nKey, CQDGameObject* a_pObject);
};
