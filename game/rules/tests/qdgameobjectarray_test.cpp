/*
 * Checks the table that maps object ids to object pointers. An id's low 12 bits pick one of 4096
 * buckets, and nodes with different keys chain there in descending key order. Bit 31 selects a
 * second half with its own counters, so the same key can name one object in each half. Ids are
 * either handed out by counters, upwards from 0 or downwards from 0x7fffffff, or given by the
 * caller. The array deletes whatever is still registered when it is destroyed, so tests that
 * register stack objects must unregister them first.
 */
#include "gamerules/qdgameobjectarray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gamerules/qdgameobject.h"

namespace qdgameobjectarray_test {

using Array = CQDGameObjectArray;

// Starts with the invalid id, so a test can tell that registration wrote a real one into m_idSelf.
class Obj : public CQDGameObject {
public:
    explicit Obj(uint32_t a_nId = QD_OBJECT_INVALID) : CQDGameObject(QD_OBJECT_TYPE_PLACEABLE, a_nId) {}
};

// An object that unregisters itself when destroyed, as the game's objects do, and counts how
// often it was destroyed.
class SelfRemoving : public CQDGameObject {
public:
    // Keeps references only, so both the array and the vector must outlive the object. The
    // destructor unregisters by m_idSelf, which therefore has to match the id it was registered
    // under.
    SelfRemoving(Array& r_array, std::vector<uint32_t>& r_destroyed)
        : CQDGameObject(QD_OBJECT_TYPE_CREATURE, QD_OBJECT_INVALID), m_rArray(r_array), m_rDestroyed(r_destroyed)
    {
    }
    ~SelfRemoving() override
    {
        m_rDestroyed.push_back(m_idSelf);
        m_rArray.DeleteId(m_idSelf);
    }

    Array& m_rArray;
    std::vector<uint32_t>& m_rDestroyed;
};

CQDGameObject* Find(const Array& a_array, uint32_t a_nId)
{
    // The pointer starts as a non-null marker that is never dereferenced. A lookup that failed
    // without writing null would leave the marker and trip the check below, so a miss must both
    // report an error and clear the pointer.
    CQDGameObject* l_pObject = reinterpret_cast<CQDGameObject*>(0x1);
    const uint8_t l_nResult = a_array.GetGameObject(a_nId, l_pObject);
    EXPECT_EQ(l_nResult == Array::RESULT_OK, l_pObject != nullptr) << std::hex << a_nId;
    return l_pObject;
}

TEST(GameObjectArray, FirstIdsCountUpFromZeroAndDownFromTheTopOfTheHighRange)
{
    Array l_array;
    Obj l_a, l_b, l_c, l_d;
    // The id is passed by reference and receives the assigned value. The last argument picks the
    // counter: 0 counts up, 1 counts down.
    EXPECT_EQ(l_array.AddGameObject(l_a.m_idSelf, &l_a, 0), Array::RESULT_OK);
    EXPECT_EQ(l_array.AddGameObject(l_b.m_idSelf, &l_b, 0), Array::RESULT_OK);
    EXPECT_EQ(l_array.AddGameObject(l_c.m_idSelf, &l_c, 1), Array::RESULT_OK);
    EXPECT_EQ(l_array.AddGameObject(l_d.m_idSelf, &l_d, 1), Array::RESULT_OK);
    EXPECT_EQ(l_a.m_idSelf, 0u);
    EXPECT_EQ(l_b.m_idSelf, 1u);
    EXPECT_EQ(l_c.m_idSelf, 0x7fffffffu);
    EXPECT_EQ(l_d.m_idSelf, 0x7ffffffeu);
    for (Obj* l_pObj : {&l_a, &l_b, &l_c, &l_d}) {
        EXPECT_EQ(Find(l_array, l_pObj->m_idSelf), l_pObj);
        l_array.DeleteId(l_pObj->m_idSelf);
    }

    uint32_t l_nId = 1234;
    // A null object is refused before an id is used up: the caller's 1234 stays, and the up
    // counter still stands at 2 after the two earlier additions.
    EXPECT_EQ(l_array.AddGameObject(l_nId, nullptr, 0), Array::RESULT_NO_OBJECT);
    EXPECT_EQ(l_nId, 1234u);
    EXPECT_EQ(l_array.m_nNextUpId[0], 2u);
}

TEST(GameObjectArray, ExplicitIdsOutsideBothKeyRangesAreRefused)
{
    Array l_array;
    Obj l_obj;
    // Valid keys run from 0 to 0x00ffffff and from 0x7f000001 to 0x7fffffff. The list holds the
    // values just outside both, two from the gap between, and 0xff000000 and 0x81000000, which
    // become 0x7f000000 and 0x01000000 once bit 31 is dropped.
    for (uint32_t l_nId : {0x7f000000u, 0x01000000u, 0x40000000u, 0x7e123456u, 0xff000000u, 0x81000000u}) {
        EXPECT_EQ(l_array.AddObjectAtPos(l_nId, &l_obj), Array::RESULT_NOT_FOUND) << std::hex << l_nId;
        uint32_t l_nWithId = l_nId;
        EXPECT_EQ(l_array.AddObjectWithId(l_nWithId, &l_obj), Array::RESULT_NOT_FOUND) << std::hex << l_nId;
        EXPECT_EQ(l_nWithId, l_nId);
        EXPECT_EQ(Find(l_array, l_nId), nullptr);
    }
    // Refused ids must leave the counters alone, or a bad id could use up part of a range.
    EXPECT_EQ(l_array.m_nNextUpId[0], 0u);
    EXPECT_EQ(l_array.m_nNextUpId[1], 0u);
    EXPECT_EQ(l_array.m_nNextDownId[0], 0x7fffffffu);
    EXPECT_EQ(l_array.m_nNextDownId[1], 0x7fffffffu);

    EXPECT_EQ(l_array.AddObjectAtPos(5, nullptr), Array::RESULT_NO_OBJECT);
    uint32_t l_nId = 5;
    EXPECT_EQ(l_array.AddObjectWithId(l_nId, nullptr), Array::RESULT_NO_OBJECT);
    EXPECT_EQ(l_nId, 5u);
    // The edges of both ranges are accepted.
    for (uint32_t l_nEdge : {0x00ffffffu, 0x7f000001u, 0x7fffffffu, 0x80000000u}) {
        EXPECT_EQ(l_array.AddObjectAtPos(l_nEdge, &l_obj), Array::RESULT_OK) << std::hex << l_nEdge;
        l_array.DeleteId(l_nEdge);
    }
}

TEST(GameObjectArray, ExplicitIdsMoveTheCountersPastThem)
{
    Array l_array;
    Obj l_a, l_b, l_c, l_d;
    EXPECT_EQ(l_array.AddObjectAtPos(500, &l_a), Array::RESULT_OK);
    EXPECT_EQ(l_array.m_nNextUpId[0], 501u);
    // This id is 0x7fffffef, so the down counter moves to 0x7fffffee, one below it.
    EXPECT_EQ(l_array.AddObjectAtPos(0x7fffffff - 16, &l_b), Array::RESULT_OK);
    EXPECT_EQ(l_array.m_nNextDownId[0], 0x7fffffffu - 17);
    // 100 lies below the counter's 501, so the counter stays. Moving it back would hand out 500 a
    // second time.
    EXPECT_EQ(l_array.AddObjectAtPos(100, &l_c), Array::RESULT_OK);
    EXPECT_EQ(l_array.m_nNextUpId[0], 501u);
    // The top-bit half keeps counters of its own.
    EXPECT_EQ(l_array.AddObjectAtPos(0x80000000u | 900, &l_d), Array::RESULT_OK);
    EXPECT_EQ(l_array.m_nNextUpId[1], 901u);
    EXPECT_EQ(l_array.m_nNextUpId[0], 501u);

    Obj l_e;
    EXPECT_EQ(l_array.AddGameObject(l_e.m_idSelf, &l_e, 0), Array::RESULT_OK);
    EXPECT_EQ(l_e.m_idSelf, 501u);
    for (uint32_t l_nId : {500u, 0x7fffffefu, 100u, 0x80000384u, 501u}) {
        EXPECT_EQ(l_array.DeleteId(l_nId), Array::RESULT_OK) << std::hex << l_nId;
    }
}

TEST(GameObjectArray, ExhaustedCountersHandOutNoInvalidOrRefusedId)
{
    Array l_array;
    Obj l_a, l_b, l_c, l_d;
    // A saved object at the bottom of the high range leaves the down counter on the invalid id.
    ASSERT_EQ(l_array.AddObjectAtPos(0x7f000001, &l_a), Array::RESULT_OK);
    ASSERT_EQ(l_array.m_nNextDownId[0], QD_OBJECT_INVALID);
    uint32_t l_nId = 77;
    // The counter stands on 0x7f000000, which is no valid key. The call fails and leaves 77 in
    // place although nearly the whole range is free: it does not search for unused ids.
    EXPECT_EQ(l_array.AddGameObject(l_nId, &l_b, 1), Array::RESULT_NOT_FOUND);
    EXPECT_EQ(l_nId, 77u);
    EXPECT_EQ(Find(l_array, QD_OBJECT_INVALID), nullptr);
    // The same for the top of the low range.
    ASSERT_EQ(l_array.AddObjectAtPos(0x00ffffff, &l_c), Array::RESULT_OK);
    // Registering 0x00ffffff pushes the up counter to 0x01000000, just past the low range, so this
    // direction is exhausted too.
    EXPECT_EQ(l_array.AddGameObject(l_nId, &l_d, 0), Array::RESULT_NOT_FOUND);
    EXPECT_EQ(Find(l_array, 0x01000000), nullptr);
    l_array.DeleteId(0x7f000001);
    l_array.DeleteId(0x00ffffff);
}

TEST(GameObjectArray, AbsentIdsAreNotFoundAndDeleteLeavesTheCallersVariable)
{
    Array l_array;
    Obj l_obj;
    ASSERT_EQ(l_array.AddObjectAtPos(4096 + 7, &l_obj), Array::RESULT_OK);  // same bucket as 7
    EXPECT_EQ(Find(l_array, 7), nullptr);
    // Bit 31 is part of an id's identity, so the same key in the other half is not found.
    EXPECT_EQ(Find(l_array, 0x80000000u | (4096 + 7)), nullptr);
    CQDGameObject* l_pKept = &l_obj;
    EXPECT_EQ(l_array.Delete(7, l_pKept), Array::RESULT_NOT_FOUND);
    EXPECT_EQ(l_pKept, &l_obj);
    l_pKept = nullptr;
    // Delete only unregisters and hands the pointer back; the object itself lives on, which is why
    // a stack object can be used here.
    EXPECT_EQ(l_array.Delete(4096 + 7, l_pKept), Array::RESULT_OK);
    EXPECT_EQ(l_pKept, &l_obj);
    EXPECT_EQ(l_array.DeleteId(4096 + 7), Array::RESULT_NOT_FOUND);
}

TEST(GameObjectArray, BothHalvesHoldTheSameKeyWithoutColliding)
{
    Array l_array;
    Obj l_low, l_high;
    ASSERT_EQ(l_array.AddObjectAtPos(5, &l_low), Array::RESULT_OK);
    uint32_t l_nId = 5;
    // AddObjectWithId registers in the top-bit half and writes the full id back, so 5 becomes
    // 0x80000005 and does not clash with the object at 5.
    ASSERT_EQ(l_array.AddObjectWithId(l_nId, &l_high), Array::RESULT_OK);
    EXPECT_EQ(l_nId, 0x80000005u);
    EXPECT_EQ(Find(l_array, 5), &l_low);
    EXPECT_EQ(Find(l_array, 0x80000005u), &l_high);
    EXPECT_EQ(l_array.DeleteId(5), Array::RESULT_OK);
    EXPECT_EQ(Find(l_array, 0x80000005u), &l_high);

    // An id that already carries bit 31 registers the same key and keeps the bit.
    Obj l_newer;
    uint32_t l_nAgain = 0x80000005u;
    ASSERT_EQ(l_array.AddObjectWithId(l_nAgain, &l_newer), Array::RESULT_OK);
    EXPECT_EQ(l_nAgain, 0x80000005u);
    // The newer registration shadows the older until it is deleted.
    EXPECT_EQ(Find(l_array, 0x80000005u), &l_newer);
    EXPECT_EQ(l_array.DeleteId(0x80000005u), Array::RESULT_OK);
    EXPECT_EQ(Find(l_array, 0x80000005u), &l_high);
    EXPECT_EQ(l_array.DeleteId(0x80000005u), Array::RESULT_OK);
}

TEST(GameObjectArray, KeysOfOneBucketStayInDescendingOrder)
{
    Array l_array;
    Obj l_objs[4];
    // The keys 8195, 3, 20483 and 4099 all leave 3 when divided by 4096. They are added out of
    // order, so the sorted chain must come from the insertion itself.
    const uint32_t l_aIds[] = {4096 * 2 + 3, 3, 4096 * 5 + 3, 4096 + 3};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(l_array.AddObjectAtPos(l_aIds[i], &l_objs[i]), Array::RESULT_OK);
    }
    std::vector<uint32_t> l_keys;
    for (Array::Node* l_pNode = l_array.m_pArray[3]; l_pNode != nullptr; l_pNode = l_pNode->m_pNext) {
        l_keys.push_back(l_pNode->m_nKey);
    }
    EXPECT_EQ(l_keys, (std::vector<uint32_t>{4096 * 5 + 3, 4096 * 2 + 3, 4096 + 3, 3}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Find(l_array, l_aIds[i]), &l_objs[i]);
        l_array.DeleteId(l_aIds[i]);
    }
}

TEST(GameObjectArray, ReregisteringAnIdNamesTheNewObjectOnly)
{
    Array l_array;
    Obj l_old, l_new;
    ASSERT_EQ(l_array.AddObjectAtPos(42, &l_old), Array::RESULT_OK);
    // AddObjectAtPos replaces the object under an existing id. This differs from AddObjectWithId,
    // where an older registration comes back once the newer one is deleted.
    ASSERT_EQ(l_array.AddObjectAtPos(42, &l_new), Array::RESULT_OK);
    EXPECT_EQ(Find(l_array, 42), &l_new);
    EXPECT_EQ(l_array.DeleteId(42), Array::RESULT_OK);
    // No second node was left behind for the old object.
    EXPECT_EQ(Find(l_array, 42), nullptr);
}

TEST(GameObjectArray, DestructionDeletesEveryObjectOnceEvenWhenTheyUnregisterThemselves)
{
    // Declared outside the block because the objects still write to it while the array is being
    // destroyed.
    std::vector<uint32_t> l_destroyed;
    {
        Array l_array;
        for (int i = 0; i < 3; ++i) {
            auto* l_pObj = new SelfRemoving(l_array, l_destroyed);
            ASSERT_EQ(l_array.AddGameObject(l_pObj->m_idSelf, l_pObj, 0), Array::RESULT_OK);
        }
        // Several objects chained in one bucket, and one in the top-bit half.
        for (uint32_t l_nId : {4096u + 1, 8192u + 1, 0x7ffff001u}) {
            // The ids 4097, 8193 and 0x7ffff001 share bucket 1 with the counted id 1, so each
            // object removes its own node from a chain that is being torn down.
            auto* l_pObj = new SelfRemoving(l_array, l_destroyed);
            // Set by hand because AddObjectAtPos is given only the value; without it the
            // destructor would unregister the wrong id.
            l_pObj->m_idSelf = l_nId;
            ASSERT_EQ(l_array.AddObjectAtPos(l_nId, l_pObj), Array::RESULT_OK);
        }
        auto* l_pTop = new SelfRemoving(l_array, l_destroyed);
        l_pTop->m_idSelf = 9;
        ASSERT_EQ(l_array.AddObjectWithId(l_pTop->m_idSelf, l_pTop), Array::RESULT_OK);
        // An object that does not unregister itself is deleted as well.
        auto* l_pPlain = new Obj();
        ASSERT_EQ(l_array.AddGameObject(l_pPlain->m_idSelf, l_pPlain, 1), Array::RESULT_OK);
    }
    // Sorting leaves the order of destruction open, while an object destroyed twice would still
    // show up as an extra entry.
    std::sort(l_destroyed.begin(), l_destroyed.end());
    EXPECT_EQ(l_destroyed, (std::vector<uint32_t>{0, 1, 2, 4097, 8193, 0x7ffff001u, 0x80000009u}));
}

TEST(GameObjectArray, ANarrowArrayHasNoTopBitHalf)
{
    // With 0 the array has only the lower half. AddObjectWithId needs the other one, so it fails
    // even for key 5, which AddObjectAtPos accepts below.
    Array l_array(0);
    Obj l_obj;
    uint32_t l_nId = 5;
    EXPECT_EQ(l_array.AddObjectWithId(l_nId, &l_obj), Array::RESULT_NOT_FOUND);
    EXPECT_EQ(l_array.AddObjectAtPos(0x80000005u, &l_obj), Array::RESULT_NOT_FOUND);
    EXPECT_EQ(Find(l_array, 0x80000005u), nullptr);
    EXPECT_EQ(l_array.AddObjectAtPos(5, &l_obj), Array::RESULT_OK);
    EXPECT_EQ(Find(l_array, 5), &l_obj);
    l_array.DeleteId(5);
}

TEST(GameObject, TheBaseAnswersNoKindAndKeepsItsId)
{
    Obj l_obj(77);
    // The base class ignores SetId, so the id stays at the 77 given to the constructor. The
    // conversions answer null whatever the object type says.
    l_obj.SetId(5);
    l_obj.SetTimestamps(123);
    EXPECT_EQ(l_obj.m_idSelf, 77u);
    EXPECT_EQ(l_obj.m_nObjectType, QD_OBJECT_TYPE_PLACEABLE);
    EXPECT_EQ(l_obj.AsServerObject(), nullptr);
    EXPECT_EQ(l_obj.AsClientObject(), nullptr);
    EXPECT_EQ(l_obj.AsServerStore(), nullptr);
    EXPECT_EQ(l_obj.AsClientSound(), nullptr);
}

}  // namespace qdgameobjectarray_test
