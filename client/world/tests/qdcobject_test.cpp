// The client objects' own rules: their place in the object array, fades and shown state, and the
// creature's invisibility mark.
#include <gtest/gtest.h>

#include <memory>

#include "clientvisuals/qdcanimbase.h"
#include "clientworld/qdccreature.h"
#include "clientworldfixture.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/qdgameobjectarray.h"

namespace qdv::test {
namespace {

constexpr uint32_t kServerId = 0x80000042u;

TEST(ClientObjectArray, AnObjectLeavesTheArrayWithItsDestructorAndAnIdNamesOneObject)
{
    CQDGameObjectArray l_array(1);
    auto l_pOld = std::make_unique<CQDCDoor>(kServerId);
    ASSERT_EQ(l_pOld->Register(&l_array), CQDGameObjectArray::RESULT_OK);
    CQDGameObject* l_pFound = nullptr;
    // The lookup hands the object back through its second argument; the return value says only
    // whether the id was found.
    ASSERT_EQ(l_array.GetGameObject(kServerId, l_pFound), CQDGameObjectArray::RESULT_OK);
    EXPECT_EQ(l_pFound->AsClientDoor(), l_pOld.get());
    EXPECT_EQ(l_pFound->AsClientObject(), l_pOld.get());
    // The As calls answer null for the wrong kind, so they can be used to test what an object is.
    EXPECT_EQ(l_pFound->AsClientCreature(), nullptr);

    // A second object under the same id is refused, and going it leaves the first one's entry.
    auto l_pSecond = std::make_unique<CQDCPlaceable>(kServerId);
    EXPECT_NE(l_pSecond->Register(&l_array), CQDGameObjectArray::RESULT_OK);
    // The refused object carries the same id, so its destructor must not clear the entry by id
    // alone: the first door would vanish from the array while still alive.
    l_pSecond.reset();
    ASSERT_EQ(l_array.GetGameObject(kServerId, l_pFound), CQDGameObjectArray::RESULT_OK);
    EXPECT_EQ(l_pFound, l_pOld.get());
    l_pOld.reset();
    EXPECT_EQ(l_array.GetGameObject(kServerId, l_pFound), CQDGameObjectArray::RESULT_NOT_FOUND);
}

TEST(ClientObjectArray, TheArrayDeletesWhatIsStillInIt)
{
    auto l_pArray = std::make_unique<CQDGameObjectArray>(1);
    // A raw pointer on purpose: once registered the item belongs to the array, and a smart pointer
    // here would delete it a second time.
    auto* l_pItem = new CQDCItem(kServerId, 3u);
    ASSERT_EQ(l_pItem->Register(l_pArray.get()), CQDGameObjectArray::RESULT_OK);
    EXPECT_EQ(l_pItem->m_nBaseItem, 3u);
    l_pArray.reset();
    // Registering without an array fails with a result code, and the temporary is then destroyed
    // without ever having been in one.
    EXPECT_EQ(CQDCItem(kServerId, 1u).Register(nullptr), CQDGameObjectArray::RESULT_NOT_FOUND);
}

TEST(ClientObjectFade, TheFinalFadeOutTakesNoOtherFadeAndADestroyedObjectStaysShown)
{
    CQDCPlaceable l_chest(kServerId);
    l_chest.StartFinalFadeOut(45000);
    EXPECT_EQ(l_chest.m_nFadeTarget, CQDCObject::kFadeHidden);
    EXPECT_EQ(l_chest.m_bFadeTimed, 1);
    EXPECT_EQ(l_chest.m_nFadeDuration, 45000u);
    // The final fade-out closes the object to both setters: each answers 0 and the target stays
    // hidden.
    EXPECT_EQ(l_chest.SetFadeTarget(CQDCObject::kFadeShown, 0, 0), 0);
    EXPECT_EQ(l_chest.SetFadeState(CQDCObject::kFadeShown), 0);
    EXPECT_EQ(l_chest.m_nFadeTarget, CQDCObject::kFadeHidden);
    l_chest.m_bDestroyed = 1;
    // Once the destroyed flag is set, a request to stop showing the object is ignored.
    l_chest.SetShown(0);
    EXPECT_EQ(l_chest.m_bShown, 1);
}

using ClientCreatureWorld = ClientWorldTest;

TEST_F(ClientCreatureWorld, InvisibilityBringsAndTakesItsEffectOnlyOnAChange)
{
    CQDCCreature& r_creature = *Make<CQDCCreature>(kServerId);
    r_creature.SetInvisible(1);
    // The second call repeats the current state, so it must not add a second record; the count
    // below stays at 1.
    r_creature.SetInvisible(1);
    ASSERT_EQ(r_creature.CountVisualEffects(), 1);
    EXPECT_EQ(r_creature.HasVisualEffect(295), 1);
    // An unrelated effect, there to show that turning visible again removes only row 295 and does
    // not clear the whole list.
    r_creature.ApplyVisualEffect(12, 0, QD_OBJECT_INVALID, 0, 0, 0.0f, 0.0f, 0.0f);
    r_creature.SetInvisible(0);
    EXPECT_EQ(r_creature.HasVisualEffect(295), 0);
    EXPECT_EQ(r_creature.HasVisualEffect(12), 1);
}

TEST(ClientCreature, AnimationKinds)
{
    // For these numbers the two kinds exclude each other: a moving animation is not reported as
    // looping.
    for (uint16_t l_nMoving : {2, 3, 4, 78, 79, 84, 85, 86, 87}) {
        EXPECT_TRUE(CQDCCreature::IsMovingAnimation(l_nMoving)) << l_nMoving;
        EXPECT_FALSE(CQDCCreature::IsLoopingAnimation(l_nMoving)) << l_nMoving;
    }
    EXPECT_TRUE(CQDCCreature::IsFireOnceAnimation(9));
    EXPECT_TRUE(CQDCCreature::IsFireOnceAnimation(61));
    EXPECT_TRUE(CQDCCreature::IsLoopingAnimation(0));
    EXPECT_FALSE(CQDCCreature::IsFireOnceAnimation(0));
}

TEST(ClientObjectAnimation, OnlyALoadedModelPlaysThroughAPausedScene)
{
    // An object has no model until its kind loads one.
    CQDCCreature l_creature(kServerId);
    EXPECT_EQ(l_creature.GetAnimBase(), nullptr);
    CQDCAnimBase l_anim;
    CQDCAnimBase& r_anim = l_anim;
    // Without a model the switch changes nothing and nothing plays.
    r_anim.SetAnimateWhilePaused(1);
    // The request made without a model is dropped, not kept for later, so the model set below
    // starts with the switch off.
    EXPECT_EQ(r_anim.AnimatesWhilePaused(), 0);
    EXPECT_EQ(r_anim.Advance(0.5f, 0), 0);

    r_anim.SetModel("c_dummy");
    EXPECT_EQ(r_anim.Advance(0.5f, 0), 1);
    // The second argument is the paused flag. With the switch off the step is refused and adds no
    // time.
    EXPECT_EQ(r_anim.Advance(0.5f, 1), 0);
    r_anim.SetAnimateWhilePaused(1);
    EXPECT_EQ(r_anim.Advance(0.25f, 1), 1);
    // Only the two steps that answered 1 since the model was set count: 0.5 + 0.25 = 0.75. The
    // refused paused step left the time alone.
    EXPECT_FLOAT_EQ(r_anim.m_fAnimationTime, 0.75f);
    r_anim.SetAnimateWhilePaused(0);
    EXPECT_EQ(r_anim.Advance(0.25f, 1), 0);
}

}  // namespace
}  // namespace qdv::test
