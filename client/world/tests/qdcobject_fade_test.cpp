// Objects fade: a creature fades in over two seconds of game time, a timed fade-out reports its end
// only once its time has run after the object is gone, locked and hidden objects keep their fade,
// the opacity aims at the translucency the player's creature perceives or a transparency effect
// shows, and the shadows follow the fade and the player's shadow option.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "clientworld/qdcdoor.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcplaceable.h"
#include "lumarin/gob.h"
#include "lumarin/shadow.h"
#include "presencefixture.h"

namespace qdv::test {
namespace {

using ObjectFade = PresenceTest;

TEST_F(ObjectFade, ACreatureFadesInOverTwoSecondsAndATimedFadeOutEndsThreeSecondsAfterItIsGone)
{
    // Without the player's creature a creature is never faded to nothing.
    MakeCreature(kPlayer);
    App().SetPlayerCreatureId(kPlayer);
    // SetFadeState jumps straight to a state and its opacity, while SetFadeTarget only sets the
    // aim and leaves the way there to UpdateFade.
    CQDCCreature* l_pCreature = MakeCreature();
    l_pCreature->SetFadeState(CQDCObject::kFadeHidden);
    EXPECT_FLOAT_EQ(l_pCreature->m_fOpacity, 0.0f);
    l_pCreature->SetFadeTarget(1, 0, 0);
    // Each frame of 100 ms adds 100 / 2000 = 0.05, so the twentieth brings the opacity to about 1.
    // The state is still kFadingIn in that frame: reaching the value and settling the state are
    // separate steps.
    for (int l_nFrame = 1; l_nFrame <= 20; ++l_nFrame) {
        Advance(100);
        EXPECT_EQ(l_pCreature->UpdateFade(), 0);
        EXPECT_EQ(l_pCreature->m_nFadeState, CQDCObject::kFadingIn) << l_nFrame * 100 << " ms";
    }
    // Twenty float additions of 0.05 need not give exactly 1, hence the tolerance. The model's
    // alpha, checked next, follows the object's opacity.
    EXPECT_NEAR(l_pCreature->m_fOpacity, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(l_pCreature->GetAnimBase()->m_fAlpha, l_pCreature->m_fOpacity);
    Advance(100);
    // If the rounded sum ended just short of 1, one update is spent on reaching it and the next on
    // settling the state, so two calls cover both cases.
    l_pCreature->UpdateFade();
    l_pCreature->UpdateFade();
    EXPECT_EQ(l_pCreature->m_nFadeState, CQDCObject::kFadeShown);
    EXPECT_FLOAT_EQ(l_pCreature->m_fOpacity, 1.0f);

    // Out, timed: gone after two seconds, reported three seconds later.
    l_pCreature->SetFadeTarget(0, 1, 3000);
    int l_nFrames = 0;
    // The limit of 40 frames ends the loop should the state never be reached; the range check
    // below would then fail instead of the test hanging.
    while (l_pCreature->m_nFadeState != CQDCObject::kFadeHidden && l_nFrames < 40) {
        Advance(100);
        EXPECT_EQ(l_pCreature->UpdateFade(), 0);
        ++l_nFrames;
    }
    // Twenty frames to fall to 0 and one or two to settle, as the sums of the steps round.
    EXPECT_GE(l_nFrames, 21);
    EXPECT_LE(l_nFrames, 22);
    // The 3000 ms count from the update that found the creature hidden, not from the call that
    // started the fade. At 2999 the answer is still 0, and one more millisecond makes it 1.
    Advance(2999);
    EXPECT_EQ(l_pCreature->UpdateFade(), 0);
    Advance(1);
    EXPECT_EQ(l_pCreature->UpdateFade(), 1);
}

TEST_F(ObjectFade, LockedAndHiddenObjectsKeepTheirFadeAndNoOpacityIsNotANumber)
{
    CQDCCreature* l_pCreature = MakeCreature();
    l_pCreature->m_bFadeLocked = 1;
    // While the lock is set both setters answer 0 and change nothing: state, target and timed flag
    // keep the values of a newly made creature.
    EXPECT_EQ(l_pCreature->SetFadeTarget(0, 1, 500), 0);
    EXPECT_EQ(l_pCreature->SetFadeState(CQDCObject::kFadeHidden), 0);
    EXPECT_EQ(l_pCreature->m_nFadeState, CQDCObject::kFadeShown);
    EXPECT_EQ(l_pCreature->m_nFadeTarget, 1);
    EXPECT_EQ(l_pCreature->m_bFadeTimed, 0);
    l_pCreature->m_bFadeLocked = 0;
    l_pCreature->SetHidden(1);
    // Unlike the lock, the hidden flag gives a non-zero answer although the target stays as it
    // was, so the return value alone does not tell that a fade began.
    EXPECT_NE(l_pCreature->SetFadeTarget(0, 1, 500), 0) << "the hidden flag";
    EXPECT_EQ(l_pCreature->m_nFadeTarget, 1);
    l_pCreature->SetHidden(0);

    // An opacity that is not a number fades to nothing rather than staying undefined.
    l_pCreature->SetFadeTarget(0, 0, 0);
    // Comparisons with NaN are false, so a clamp built on plain less-than and greater-than tests
    // could let the value through and every later step would keep it.
    l_pCreature->m_fOpacity = std::numeric_limits<float>::quiet_NaN();
    Advance(100);
    l_pCreature->UpdateFade();
    // The range checks that follow would fail for NaN as well; this line names the cause first.
    EXPECT_FALSE(std::isnan(l_pCreature->m_fOpacity));
    EXPECT_GE(l_pCreature->m_fOpacity, 0.0f);
    EXPECT_LE(l_pCreature->m_fOpacity, 1.0f);
}

TEST_F(ObjectFade, TheOpacityAimsAtWhatThePlayersCreaturePerceivesOrATransparencyEffectShows)
{
    CQDCCreature* l_pPlayer = MakeCreature(kPlayer);
    CQDCCreature* l_pCreature = MakeCreature();
    App().SetPlayerCreatureId(kPlayer);
    // The player's creature has no visibility entry for this one yet, and that counts as fully
    // visible.
    EXPECT_FLOAT_EQ(l_pCreature->GetFadeTargetOpacity(), 1.0f);
    // Seen only as a shape: bit 0x10, or heard (0x2) without being seen (0x1).
    for (const uint8_t l_nFlags : {uint8_t{0x10}, uint8_t{0x11}, uint8_t{0x02}}) {
        l_pPlayer->m_aVisibility = {{kCreature, l_nFlags}};
        EXPECT_FLOAT_EQ(l_pCreature->GetFadeTargetOpacity(), 0.5f) << int(l_nFlags);
    }
    // 0x03 is 0x1 and 0x2 together: seen as well as heard, without the shape bit, so the opacity
    // is full again.
    l_pPlayer->m_aVisibility = {{kCreature, 0x03}};
    EXPECT_FLOAT_EQ(l_pCreature->GetFadeTargetOpacity(), 1.0f);
    // A fade-out target overrides perception: the flags still say seen, yet the aim is 0.
    l_pCreature->m_nFadeTarget = 0;
    EXPECT_FLOAT_EQ(l_pCreature->GetFadeTargetOpacity(), 0.0f);

    // Of two shown transparency effects the lower priority value decides.
    CQDCDoor* l_pDoor = Make<CQDCDoor>(kOther);
    // The lowest value, 10, stands in the middle, so neither the first nor the last record of the
    // list could win by its place alone.
    for (const auto& [l_nPriority, l_fAlpha] : {std::pair<uint8_t, float>{30, 0.7f}, {10, 0.25f}, {20, 0.4f}}) {
        // The records are filled by hand and added straight to the list, so no effect rows need
        // loading and just the fields this choice depends on are set.
        auto* l_pRecord = new CQDCVisualEffect();
        l_pRecord->m_nChannel = 13;
        l_pRecord->m_nPriority = l_nPriority;
        l_pRecord->m_fAlphaNow = l_fAlpha;
        l_pRecord->m_bShown = 1;
        l_pDoor->m_lstVisualEffects.AddTail(l_pRecord);
    }
    EXPECT_FLOAT_EQ(l_pDoor->GetFadeTargetOpacity(), 0.25f);
    // The fade-out target outweighs the effect's 0.25 too, just as it outweighed perception above.
    l_pDoor->m_nFadeTarget = 0;
    EXPECT_FLOAT_EQ(l_pDoor->GetFadeTargetOpacity(), 0.0f);
    // Clears the three records that this test created with new.
    l_pDoor->DeleteVisualEffects();
}

// One setting of the shadow option and what it should give. Detail 0 means blobs only, 1 a real
// shadow for the player's own creature and blobs for the others, 2 real shadows for each creature.
struct ShadowCase {
    const char* m_pName;
    uint8_t m_nDetail;
    bool m_bOwn;
    // Shown: the real shadow and the blob; faded out: the same.
    int m_bCasts;
    // Never 1 together with m_bCasts in the cases below: a shown creature has either the real
    // shadow or the blob.
    int m_bBlob;
    int m_bCastsFaded;
    // Stays 1 only in the detail 0 cases, where the blob remains attached through the fade-out;
    // with detail 1 it goes.
    int m_bBlobFaded;
};
void PrintTo(const ShadowCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ShadowOption : public PresenceTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowOption, ChoosesTheRealShadowOrTheBlobAndAFadeOutTakesThem)
{
    // Written straight to the field before the creature exists, so no shadows are reapplied here;
    // the fade calls below pick the value up.
    In().m_pOptions->m_nCreatureShadowDetail = GetParam().m_nDetail;
    CQDCCreature* l_pCreature = MakeCreature();
    if (GetParam().m_bOwn) {
        // Making this creature the player's is the only difference between the own and the other
        // cases.
        App().SetPlayerCreatureId(kCreature);
    }
    // The blob has to be loaded before the fade state is set, or there would be nothing for that
    // call to attach.
    ASSERT_EQ(l_pCreature->LoadShadowBlob(), 1);
    l_pCreature->SetFadeState(CQDCObject::kFadeShown);
    const CQDCAnimBase* l_pModel = l_pCreature->GetAnimBase();
    EXPECT_EQ(l_pModel->m_pModel->CastsShadow(), GetParam().m_bCasts);
    EXPECT_EQ(l_pModel->m_bShadowBlobAttached, GetParam().m_bBlob);
    // No time passes and UpdateFade is not called, so the shadows change as soon as the fade-out
    // starts, not when the creature is gone.
    l_pCreature->SetFadeTarget(0, 0, 0);
    EXPECT_EQ(l_pModel->m_pModel->CastsShadow(), GetParam().m_bCastsFaded);
    EXPECT_EQ(l_pModel->m_bShadowBlobAttached, GetParam().m_bBlobFaded);
    // The flag drops in each case, even with detail 0, where the blob is still attached. It does
    // not tell whether a blob is there.
    EXPECT_EQ(l_pCreature->m_bShadowsShown, 0);
}

INSTANTIATE_TEST_SUITE_P(Details, ShadowOption,
                         ::testing::Values(ShadowCase{"BlobsOnly", 0, false, 0, 1, 0, 1},
                                           ShadowCase{"BlobsOnlyOwn", 0, true, 0, 1, 0, 1},
                                           ShadowCase{"OwnRealOthersBlob", 1, false, 0, 1, 0, 0},
                                           ShadowCase{"OwnReal", 1, true, 1, 0, 0, 0},
                                           ShadowCase{"AllReal", 2, false, 1, 0, 0, 0}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ObjectFade, ChangingTheShadowOptionReappliesTheShadowsOfTheShownCreaturesAtOnce)
{
    In().m_pOptions->m_nCreatureShadowDetail = 2;
    CQDCCreature* l_pOwn = MakeCreature(kPlayer);
    App().SetPlayerCreatureId(kPlayer);
    CQDCCreature* l_pOther = MakeCreature(kOther);
    // Only shown creatures get their shadows reapplied when the option changes, so both are
    // brought to that state first.
    for (CQDCCreature* l_pCreature : {l_pOwn, l_pOther}) {
        l_pCreature->SetFadeState(CQDCObject::kFadeShown);
    }
    // Blobs only: nothing casts a real shadow, every creature shows its blob, the engine's object
    // shadows go off.
    In().m_pOptions->SetCreatureShadowDetail(0);
    EXPECT_EQ(GetObjectShadowsSwitch(), 0);
    for (CQDCCreature* l_pCreature : {l_pOwn, l_pOther}) {
        EXPECT_EQ(l_pCreature->GetAnimBase()->m_pModel->CastsShadow(), 0);
        EXPECT_EQ(l_pCreature->GetAnimBase()->m_bShadowBlobAttached, 1);
    }
    // The player's own body casts; the others keep their blobs.
    In().m_pOptions->SetCreatureShadowDetail(1);
    // One creature with a real shadow is enough to need the engine's switch, so detail 1 turns it
    // on again.
    EXPECT_EQ(GetObjectShadowsSwitch(), 1);
    EXPECT_EQ(l_pOwn->GetAnimBase()->m_pModel->CastsShadow(), 1);
    EXPECT_EQ(l_pOwn->GetAnimBase()->m_bShadowBlobAttached, 0);
    EXPECT_EQ(l_pOther->GetAnimBase()->m_pModel->CastsShadow(), 0);
    EXPECT_EQ(l_pOther->GetAnimBase()->m_bShadowBlobAttached, 1);
    In().m_pOptions->SetCreatureShadowDetail(2);
    for (CQDCCreature* l_pCreature : {l_pOwn, l_pOther}) {
        EXPECT_EQ(l_pCreature->GetAnimBase()->m_pModel->CastsShadow(), 1);
        EXPECT_EQ(l_pCreature->GetAnimBase()->m_bShadowBlobAttached, 0);
    }
    // A hidden creature stays without shadows.
    l_pOther->SetFadeTarget(0, 0, 0);
    // For a shown creature detail 0 would attach the blob, as seen above. This one is fading out,
    // so the change must not give its shadow back.
    In().m_pOptions->SetCreatureShadowDetail(0);
    EXPECT_EQ(l_pOther->GetAnimBase()->m_pModel->CastsShadow(), 0);
    EXPECT_EQ(l_pOther->GetAnimBase()->m_bShadowBlobAttached, 0);
    // The switch is reached through free functions and does not belong to this test's objects.
    // Detail 0 has just turned it off, so it is turned on again for the tests that follow.
    SetObjectShadowsSwitch(1);
}

TEST_F(ObjectFade, AnItemOnAnUnexploredSpotHidesAndShowsAtOnceWhileADoorFadesIn)
{
    Area()->SetGridSize(2, 1);
    Area()->m_nFlags = 0x2;
    CQDCItem* l_pItem = Make<CQDCItem>(kCreature, 3u);
    CQDCDoor* l_pDoor = Make<CQDCDoor>(kOther);
    for (CQDCObject* l_pObject : {static_cast<CQDCObject*>(l_pItem), static_cast<CQDCObject*>(l_pDoor)}) {
        // The area comes before the position, because the position is checked against that area's
        // tiles.
        l_pObject->SetArea(Area());
        l_pObject->SetPosition(4.0f, 5.0f, 0.0f);
        // Going onto an unexplored tile hides the door at once as well; the two kinds differ only
        // in how they come back.
        EXPECT_EQ(l_pObject->m_nFadeState, CQDCObject::kFadeHidden);
        EXPECT_EQ(l_pObject->m_nFadeTarget, 0);
    }
    Area()->m_pTiles[0].m_bExplored = 1;
    for (CQDCObject* l_pObject : {static_cast<CQDCObject*>(l_pItem), static_cast<CQDCObject*>(l_pDoor)}) {
        // The same coordinates again: setting the position is what looks up the tile, so the
        // changed explored flag takes effect with this call.
        l_pObject->SetPosition(4.0f, 5.0f, 0.0f);
        EXPECT_EQ(l_pObject->m_nFadeTarget, 1);
    }
    EXPECT_EQ(l_pItem->m_nFadeState, CQDCObject::kFadeShown);
    EXPECT_FLOAT_EQ(l_pItem->m_fOpacity, 1.0f);
    // The door has only its new target so far. Its state leaves kFadeHidden with the first
    // UpdateFade after time has passed.
    EXPECT_EQ(l_pDoor->m_nFadeState, CQDCObject::kFadeHidden);
    Advance(500);
    l_pDoor->UpdateFade();
    EXPECT_EQ(l_pDoor->m_nFadeState, CQDCObject::kFadingIn);
    // 500 ms of a two-second fade: 500 / 2000 = 0.25.
    EXPECT_FLOAT_EQ(l_pDoor->m_fOpacity, 0.25f);
}

// Each kind's own frame moves its fade: half way after one second of frames, shown after two.
TEST_F(ObjectFade, EveryKindFadesInThroughItsOwnFrame)
{
    MakeCreature(kPlayer);
    App().SetPlayerCreatureId(kPlayer);
    // One object of each kind, with ids that differ so that they can exist side by side.
    const std::vector<CQDCObject*> l_objects = {MakeCreature(), Make<CQDCItem>(kOther, 3u),
                                                Make<CQDCDoor>(kOther + 0x10), Make<CQDCPlaceable>(kOther + 0x11, 0)};
    for (CQDCObject* l_pObject : l_objects) {
        l_pObject->SetFadeState(CQDCObject::kFadeHidden);
        l_pObject->SetFadeTarget(1, 0, 0);
    }
    // Time moves once per frame, before the objects update, so each of them sees the same 100 ms.
    const auto l_frames = [&](int a_nFrames) {
        for (int l_nFrame = 0; l_nFrame < a_nFrames; ++l_nFrame) {
            Advance(100);
            for (CQDCObject* l_pObject : l_objects) {
                l_pObject->AIUpdate();
            }
        }
    };
    l_frames(10);
    for (CQDCObject* l_pObject : l_objects) {
        // The object type is printed because the loop would not otherwise say which kind failed.
        EXPECT_EQ(l_pObject->m_nFadeState, CQDCObject::kFadingIn) << l_pObject->m_nObjectType;
        EXPECT_NEAR(l_pObject->m_fOpacity, 0.5f, 1e-4f) << l_pObject->m_nObjectType;
    }
    // Twelve more frames make 22: twenty to reach full opacity and up to two for the state to
    // settle, as in the two-second test above.
    l_frames(12);
    for (CQDCObject* l_pObject : l_objects) {
        EXPECT_EQ(l_pObject->m_nFadeState, CQDCObject::kFadeShown) << l_pObject->m_nObjectType;
    }
}

// One mix of option, ownership, fade state and pause. The setting is 0 for never, 1 for the
// player's own creature only and 2 for each creature; the fade state is 0 for hidden and 1 for
// shown.
struct WindCase {
    const char* m_pName;
    uint8_t m_nSetting;
    bool m_bOwn;
    uint8_t m_nFadeState;
    uint8_t m_nPause;
    uint8_t m_nStirs;
};
void PrintTo(const WindCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class CreatureWind : public PresenceTest, public ::testing::WithParamInterface<WindCase> {};

TEST_P(CreatureWind, AShownCreatureStirsTheWindAsTheOptionAsks)
{
    const WindCase& r_case = GetParam();
    In().m_pOptions->SetCreatureWind(r_case.m_nSetting);
    CQDCCreature* l_pCreature = MakeCreature();
    if (r_case.m_bOwn) {
        App().SetPlayerCreatureId(kCreature);
    }
    l_pCreature->SetFadeState(r_case.m_nFadeState);
    // Set after the fade state and before the frame, so the pause affects only the update under
    // test.
    In().m_nPauseFlags = r_case.m_nPause;
    Advance(100);
    // The creature's own frame decides about the wind; setting the option alone does not put it on
    // the model.
    l_pCreature->AIUpdate();
    const Gob* l_pObject = l_pCreature->GetAnimBase()->GetPartObject(CQDCObject::kWholeModel);
    ASSERT_NE(l_pObject, nullptr);
    EXPECT_EQ(l_pObject->m_nWindSource, r_case.m_nStirs);
    // A creature that does not stir the wind must also have strength 0, so no value is left behind
    // beside a cleared source.
    EXPECT_EQ(l_pObject->m_nWindStrength, r_case.m_nStirs != 0 ? CQDCCreature::kWindStrength : 0);
}

// The last two cases repeat the first with one value changed, the fade state or the pause flags,
// so each shows that this condition alone stops the wind.
INSTANTIATE_TEST_SUITE_P(Settings, CreatureWind,
                         ::testing::Values(WindCase{"EveryCreature", 2, false, 1, 0, 1},
                                           WindCase{"OwnOnlyAndOwn", 1, true, 1, 0, 1},
                                           WindCase{"OwnOnlyAndAnother", 1, false, 1, 0, 0},
                                           WindCase{"Never", 0, true, 1, 0, 0},
                                           WindCase{"Hidden", 2, false, 0, 0, 0},
                                           WindCase{"TimeStopped", 2, false, 1, 2, 0}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

}  // namespace
}  // namespace qdv::test
