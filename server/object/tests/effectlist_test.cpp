/*
 * Exercises the effect list of server objects: how effects are sorted in, refused, removed,
 * expired, saved and loaded, and what the periodic update does with them. The tests build effects
 * with Make, hand them to an object through ApplyEffect and then look at the list itself. A
 * handler set on the server master decides whether an effect is kept or may be removed, and the
 * tests steer it through its result tables. Work that the update only asks for shows up as events
 * in the master's queue, which these tests read but do not run, so an effect whose removal is
 * queued stays in the list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effectfixture.h"
#include "serverarea/qdsarea.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverobject/qdsobject.h"
#include "tavbase/resgff.h"
#include "testobjects.h"

namespace effectlist_test {

using qdv::test::EffectServerTest;
using qdv::test::GffRoundTrip;
using qdv::test::PlainObject;

using EffectList = EffectServerTest;

// Keeps the list order, so one comparison checks both which effects are present and how they are
// sorted.
std::vector<uint16_t> Types(const CQDSObject& a_object)
{
    std::vector<uint16_t> l_types;
    for (int32_t i = 0; i < a_object.m_lstEffects.num; ++i) {
        l_types.push_back(a_object.m_lstEffects[i]->m_nType);
    }
    return l_types;
}

// The 2 arrives between two 12s and must move ahead of the first, while the second 12 must land
// behind it.
TEST_F(EffectList, KeepsEffectsSortedByTypeInTheirOrderOfArrival)
{
    PlainObject l_object;
    CGameEffect* l_pFirst = Make(12);
    CGameEffect* l_pSecond = Make(12);
    l_object.ApplyEffect(l_pFirst, 0, 0);
    l_object.ApplyEffect(Make(2), 0, 0);
    l_object.ApplyEffect(l_pSecond, 0, 0);
    EXPECT_EQ(Types(l_object), (std::vector<uint16_t>{2, 12, 12}));
    // Both entries have type 12, so only the pointers can show that arrival order was kept. They
    // also show that the list holds the very effects passed in.
    EXPECT_EQ(l_object.m_lstEffects[1], l_pFirst);
    EXPECT_EQ(l_object.m_lstEffects[2], l_pSecond);

    // A creature keeps where each type begins.
    qdv::test::FeedbackCreature l_creature;
    l_creature.ApplyEffect(Make(12), 0, 0);
    l_creature.ApplyEffect(Make(2), 0, 0);
    EXPECT_EQ(l_creature.GetFirstEffectIndex(12), 1);
    // Type 50 is absent, and the answer is then the list's length, here 2, rather than a negative
    // index.
    EXPECT_EQ(l_creature.GetFirstEffectIndex(50), 2);
}

TEST_F(EffectList, RefusedEffectsAreDroppedAndRefusedRemovalsKeepTheEffect)
{
    PlainObject l_object;
    // A result of 1 from the apply call means the effect is finished and is not listed; a result
    // of 0 from the remove call means it must stay.
    m_pHandler->m_applyResults[38] = 1;
    m_pHandler->m_removeResults[62] = 0;
    l_object.ApplyEffect(Make(38), 0, 0);
    EXPECT_EQ(l_object.m_lstEffects.num, 0);
    CGameEffect* l_pKept = Make(62);
    l_object.ApplyEffect(l_pKept, 0, 0);
    EXPECT_EQ(l_object.RemoveEffectById(l_pKept->m_nId), 0);
    // Removal by pointer asks the handler as well, which is why 62 is recorded twice below
    // although the effect never leaves.
    l_object.RemoveEffect(l_pKept);
    ASSERT_EQ(l_object.m_lstEffects.num, 1);
    EXPECT_EQ(l_object.m_lstEffects[0], l_pKept);
    EXPECT_EQ(m_pHandler->m_removed, (std::vector<uint16_t>{62, 62}));
    // An unexposed effect is marked to be skipped on load.
    EXPECT_EQ(l_pKept->m_bSkipOnLoad, 0);
    CGameEffect* l_pHidden = Make(78);
    // Must be cleared before ApplyEffect, since applying is what sets the skip mark.
    l_pHidden->m_bExposed = 0;
    l_object.ApplyEffect(l_pHidden, 0, 0);
    EXPECT_EQ(l_pHidden->m_bSkipOnLoad, 1);
}

// Applies a link's members to the object and is done with the link itself; keeps the rest.
class LinkHandler : public qdv::test::RecordingHandler {
public:
    int OnApplyEffect(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading) override
    {
        if (a_pEffect->m_nType != 40) {
            return RecordingHandler::OnApplyEffect(a_pObject, a_pEffect, a_bLoading);
        }
        // Works on copies, so the link keeps its own members. Each copy goes back through
        // ApplyEffect and so reaches this handler again, where the base class takes it unless it
        // is itself a link. Both sides are used unchecked, so a link needs both set.
        for (CGameEffect* l_pMember : {a_pEffect->m_pLinkLeft, a_pEffect->m_pLinkRight}) {
            CGameEffect* l_pCopy = new CGameEffect(0);
            l_pCopy->CopyEffect(l_pMember, 0);
            a_pObject->ApplyEffect(l_pCopy, a_bLoading, 0);
        }
        // Keeps the link out of the list; with 0 it could be counted beside its two members and
        // the expected 2 would not hold.
        return 1;
    }
};

TEST_F(EffectList, ScriptLinkOfIconsOnlyIsTakenOffAgain)
{
    m_pMaster->SetEffectListHandler(new LinkHandler);
    // The fixture's pointer would no longer name the handler in use, so this test must not go
    // through it.
    m_pHandler = nullptr;
    struct Case {
        uint16_t m_nSecondType;
        int32_t m_nVisual;
        size_t m_nKept;
    };
    // An icon with a visual effect outside the listed numbers goes; any other member keeps both.
    for (const Case& l_case : {Case{30, 100, 0}, Case{30, 160, 2}, Case{78, 0, 2}}) {
        // Gives each case its own number in a failure message: 30100, 30160 and 78000.
        SCOPED_TRACE(l_case.m_nSecondType * 1000 + l_case.m_nVisual);
        PlainObject l_object;
        CGameEffect* l_pLink = Make(40);
        CGameEffect* l_pSecond = Make(l_case.m_nSecondType);
        l_pSecond->SetInteger(0, l_case.m_nVisual);
        l_pLink->SetLinked(Make(67), l_pSecond);
        // Set before the link is applied, because the check on the members takes place within that
        // ApplyEffect call.
        l_object.m_bScriptLinkPending = 1;
        l_object.ApplyEffect(l_pLink, 0, 1);
        EXPECT_EQ(static_cast<size_t>(l_object.m_lstEffects.num), l_case.m_nKept);
    }
}

TEST_F(EffectList, TemporaryEffectExpiresAtItsTimeAlsoAfterSaveAndLoad)
{
    // Declared outside the block so that it outlives the first object; the loaded one can then get
    // its effect only from the saved data.
    GffRoundTrip l_gff;
    {
        PlainObject l_object;
        CGameEffect* l_pEffect = Make(12, CGameEffect::DURATION_TEMPORARY);
        l_pEffect->m_fDuration = 6.0f;
        l_object.ApplyEffect(l_pEffect, 0, 0);
        EXPECT_EQ(l_pEffect->m_nExpireDay, 3u);
        // 6.0 seconds are 6000 on the clock, so 7000 means the effect began at 1000 on day 3.
        EXPECT_EQ(l_pEffect->m_nExpireTime, 7000u);
        ASSERT_EQ(l_object.SaveObjectState(l_gff.Writer(), l_gff.WriteRoot()), 1);
    }
    // Later, the saved effect comes back with its expiry instead of a new one.
    Timer().SetWorldTimeByDay(3, 5000, 0);
    PlainObject l_loaded;
    ASSERT_EQ(l_loaded.LoadObjectState(l_gff.Read(), l_gff.ReadRoot()), 1);
    ASSERT_EQ(l_loaded.m_lstEffects.num, 1);
    EXPECT_EQ(m_pHandler->m_applied.back(), (std::pair<uint16_t, int>{12, 1}));
    // The clock stands at 5000 now, so a freshly computed expiry would be 11000; 7000 can only be
    // the saved one.
    EXPECT_EQ(l_loaded.m_lstEffects[0]->m_nExpireTime, 7000u);
    // The expiry time itself still belongs to the effect: it stays at 7000 and goes at 7001.
    l_loaded.UpdateEffectList(3, 7000);
    EXPECT_EQ(l_loaded.m_lstEffects.num, 1);
    l_loaded.UpdateEffectList(3, 7001);
    EXPECT_EQ(l_loaded.m_lstEffects.num, 0);
}

TEST_F(EffectList, EquippedEffectsAreNeverWrittenAndItemsWriteOnlyTemporaryOnes)
{
    struct Case {
        uint8_t m_nObjectType;
        std::vector<uint16_t> m_written;
    };
    for (const Case& l_case : {Case{QD_OBJECT_TYPE_PLACEABLE, {1, 2, 4}}, Case{QD_OBJECT_TYPE_ITEM, {1}}}) {
        SCOPED_TRACE(l_case.m_nObjectType);
        // A new round trip for each case keeps the placeable's list out of what is read for the
        // item.
        GffRoundTrip l_gff;
        PlainObject l_object(l_case.m_nObjectType);
        for (uint16_t l_nDuration : {1, 2, 3, 4}) {
            CGameEffect* l_pEffect = Make(78, l_nDuration);
            l_pEffect->SetInteger(0, l_nDuration);
            l_object.ApplyEffect(l_pEffect, 0, 0);
        }
        ASSERT_EQ(l_object.SaveEffectList(l_gff.Writer(), l_gff.WriteRoot()), 1);
        CResGFF* l_pRead = l_gff.Read();
        CResGFFListRef l_list;
        ASSERT_EQ(l_pRead->GetList(&l_list, l_gff.ReadRoot(), "EffectList"), 1);
        std::vector<uint16_t> l_written;
        for (uint32_t i = 0; i < l_pRead->GetListCount(&l_list); ++i) {
            CResGFFStructRef l_element;
            ASSERT_EQ(l_pRead->GetListElement(&l_element, &l_list, i), 1);
            EXPECT_EQ(l_pRead->GetStructId(&l_element), 2u);
            int32_t l_bOk = 0;
            // The duration kind is stored in the subtype, so the values read back name the effects
            // that were written. Of 1, 2, 3 and 4 the placeable leaves out 3, and the item writes
            // 1 alone.
            l_written.push_back(l_pRead->ReadFieldWORD(&l_element, "SubType", &l_bOk));
        }
        EXPECT_EQ(l_written, l_case.m_written);
    }
    // An empty list writes nothing at all.
    GffRoundTrip l_gff;
    PlainObject l_empty;
    l_empty.SaveEffectList(l_gff.Writer(), l_gff.WriteRoot());
    CResGFFListRef l_list;
    // GetList has to fail here: the field must be absent, not present with zero elements.
    EXPECT_EQ(l_gff.Read()->GetList(&l_list, l_gff.ReadRoot(), "EffectList"), 0);
}

TEST_F(EffectList, RemovalsByDurationTypeStopAfterTwentyOneCalls)
{
    PlainObject l_object;
    for (int i = 0; i < 30; ++i) {
        l_object.ApplyEffect(Make(78, CGameEffect::DURATION_TEMPORARY), 0, 0);
    }
    l_object.ApplyEffect(Make(78, CGameEffect::DURATION_PERMANENT), 0, 0);
    l_object.ExpireEffectsOfDuration(CGameEffect::DURATION_TEMPORARY);
    // The list held 30 temporary effects and one permanent one. One call removes at most 21, so 31
    // - 21 leaves 10, and the second call takes the remaining 9 temporary ones.
    EXPECT_EQ(l_object.m_lstEffects.num, 10);
    l_object.ExpireEffectsOfDuration(CGameEffect::DURATION_TEMPORARY);
    ASSERT_EQ(l_object.m_lstEffects.num, 1);
    EXPECT_EQ(l_object.m_lstEffects[0]->GetDurationType(), CGameEffect::DURATION_PERMANENT);
    // An effect whose removal is refused costs a call each time but never holds the walk.
    m_pHandler->m_removeResults[78] = 0;
    // The effect matches and stays in the list, so the walk has to end without the list getting
    // shorter.
    l_object.ExpireEffectsOfDuration(CGameEffect::DURATION_PERMANENT);
    EXPECT_EQ(l_object.m_lstEffects.num, 1);
}

TEST_F(EffectList, CreatorsKnowTheirTargetsUntilTheirEffectsEnd)
{
    PlainObject l_creator(QD_OBJECT_TYPE_PLACEABLE, QD_OBJECT_INVALID, 1);
    PlainObject l_target(QD_OBJECT_TYPE_DOOR, QD_OBJECT_INVALID, 1);
    const auto l_magical = [&](uint16_t a_nType) {
        CGameEffect* l_pEffect = Make(a_nType);
        // Added with an or, because the same field also carries the duration kind.
        l_pEffect->m_nSubType |= CGameEffect::SUBTYPE_MAGICAL;
        l_pEffect->m_oidCreator = l_creator.m_idSelf;
        return l_pEffect;
    };
    CGameEffect* l_pFirst = l_magical(2);
    l_target.ApplyEffect(l_pFirst, 0, 0);
    l_target.ApplyEffect(l_magical(12), 0, 0);
    // Has the same creator but lacks the magical bit, which is what separates the two ways of
    // removal below.
    CGameEffect* l_pPlain = Make(78);
    l_pPlain->m_oidCreator = l_creator.m_idSelf;
    l_target.ApplyEffect(l_pPlain, 0, 0);
    // Two magical effects from one creator register the target just once.
    EXPECT_EQ(l_creator.m_lstEffectTargets.num, 1);
    EXPECT_EQ(l_target.HasSpellEffect(-1), 0);

    EXPECT_EQ(l_target.RemoveEffectById(l_pFirst->m_nId), 1);
    EXPECT_EQ(l_creator.m_lstEffectTargets.num, 1);  // the others are still there
    // Works from the registered targets and takes off the remaining magical 12, then the
    // registration is gone too.
    l_creator.RemoveEffectsOnTargets();
    EXPECT_EQ(l_creator.m_lstEffectTargets.num, 0);
    EXPECT_EQ(Types(l_target), (std::vector<uint16_t>{78}));  // not registered: stays
    // Goes by the creator's id alone, so it also reaches the effect without the magical bit.
    l_target.RemoveEffectsByCreator(l_creator.m_idSelf);
    EXPECT_EQ(l_target.m_lstEffects.num, 0);
}

TEST_F(EffectList, RemovalByCreatorPassesAnEffectThatKeepsRefusing)
{
    PlainObject l_object;
    m_pHandler->m_removeResults[62] = 0;
    // Type 62 sorts ahead of 78, so the walk meets the refusing effect first and must step past it
    // to reach the other.
    CGameEffect* l_pStubborn = Make(62);
    l_pStubborn->m_oidCreator = 0x44;
    l_object.ApplyEffect(l_pStubborn, 0, 0);
    CGameEffect* l_pOther = Make(78);
    l_pOther->m_oidCreator = 0x44;
    l_object.ApplyEffect(l_pOther, 0, 0);
    l_object.RemoveEffectsByCreator(0x44);
    EXPECT_EQ(Types(l_object), (std::vector<uint16_t>{62}));
}

TEST_F(EffectList, IconIsMarkedExpiringOnlyWhenEveryEffectOfItEndsSoon)
{
    for (bool l_bSecond : {false, true}) {
        SCOPED_TRACE(l_bSecond);
        qdv::test::FeedbackCreature l_creature;
        // The icon must already be listed, as the update marks an existing entry. Its number 7
        // matches integer 0 of the effects below.
        l_creature.m_lstEffectIcons.Add(CQDSEffectIcon{7, 0});
        CGameEffect* l_pSoon = Make(67, CGameEffect::DURATION_TEMPORARY);
        l_pSoon->m_fDuration = 4.0f;
        l_pSoon->SetInteger(0, 7);
        l_creature.ApplyEffect(l_pSoon, 0, 0);
        if (l_bSecond) {
            CGameEffect* l_pLater = Make(67, CGameEffect::DURATION_TEMPORARY);
            l_pLater->m_fDuration = 60.0f;
            l_pLater->SetInteger(0, 7);
            l_creature.ApplyEffect(l_pLater, 0, 0);
        }
        l_creature.UpdateEffectList(3, 1000);
        // The mark on the effect itself depends only on its own 4 seconds and is set in both
        // rounds. The icon's mark also looks at the other effect, whose 60 seconds hold it back.
        EXPECT_EQ(l_pSoon->GetInteger(1), 1);
        EXPECT_EQ(l_creature.m_lstEffectIcons[0].m_bExpiring, l_bSecond ? 0 : 1);
    }
}

TEST_F(EffectList, PoisonStageRunsOnceAndQueuesItsRemoval)
{
    qdv::test::FeedbackCreature l_creature;
    CGameEffect* l_pPoison = Make(35);
    l_pPoison->SetInteger(4, 3);
    l_pPoison->SetInteger(5, 500);
    l_creature.ApplyEffect(l_pPoison, 0, 0);
    l_creature.UpdateEffectList(3, 1000);
    // The effect is still listed because its removal is only queued, so this second pass would add
    // another event if the stage ran again.
    l_creature.UpdateEffectList(3, 2000);
    ASSERT_EQ(m_pMaster->GetEventCount(), 1);
    const CServerAIEvent* l_pEvent = m_pMaster->GetEventQueue().GetAtPos(m_pMaster->GetEventQueue().GetHeadPos());
    EXPECT_EQ(l_pEvent->m_nEventId, 14);
    // The event owns a copy that names the effect by id.
    ASSERT_NE(l_pEvent->m_pEventData, nullptr);
    EXPECT_NE(l_pEvent->m_pEventData, l_pPoison);
    EXPECT_EQ(static_cast<CGameEffect*>(l_pEvent->m_pEventData)->m_nId, l_pPoison->m_nId);
}

TEST_F(EffectList, EffectsTooShortForTheirStampsDoNotHoldTheUpdate)
{
    qdv::test::FeedbackCreature l_creature;
    // No player character: its maximum is its base hit points.
    l_creature.m_pStats->m_bIsPC = 0;
    l_creature.m_nBaseMaxHitPoints = 10;
    for (uint16_t l_nType : {7, 35}) {
        CGameEffect* l_pEffect = Make(l_nType);
        // Leaves only integers 0 and 1, while regeneration stamps its time in integer 3 and the
        // poison test uses integers 4 and 5. The update cannot rely on a stored stamp to know it
        // has already handled such an effect.
        l_pEffect->SetNumIntegers(2);
        l_creature.ApplyEffect(l_pEffect, 0, 0);
    }
    l_creature.UpdateEffectList(3, 1000);
    // One heal from the regeneration; the poison ran its stage and asked for its removal.
    EXPECT_EQ(Types(l_creature), (std::vector<uint16_t>{7, 35, 39}));
    EXPECT_EQ(m_pMaster->GetEventCount(), 1);
}

TEST_F(EffectList, RegenerationHealsAndPeriodicDamageStrikesAfterTheirIntervals)
{
    qdv::test::FeedbackCreature l_creature;
    qdv::test::FeedbackCreature l_creator;
    // No player character: its maximum is its base hit points.
    l_creature.m_pStats->m_bIsPC = 0;
    l_creature.m_nBaseMaxHitPoints = 10;
    // Five points below the maximum leave room for a heal.
    l_creature.m_nCurrentHitPoints = 5;
    CGameEffect* l_pRegeneration = Make(7);
    l_pRegeneration->SetInteger(0, 2);
    l_pRegeneration->SetInteger(1, 6000);
    // Integer 2 holds the day of the last heal and integer 3 its time, so counting starts at day
    // 3, time 0. The damage effect keeps the same pair in integers 1 and 2.
    l_pRegeneration->SetInteger(2, 3);
    l_creature.ApplyEffect(l_pRegeneration, 0, 0);
    CGameEffect* l_pDamage = Make(84);
    l_pDamage->m_oidCreator = l_creator.m_idSelf;
    l_pDamage->SetInteger(1, 3);
    l_creature.ApplyEffect(l_pDamage, 0, 0);

    // Exactly 6000 have passed, which is not yet more than the interval, so neither effect acts.
    l_creature.UpdateEffectList(3, 6000);
    EXPECT_EQ(Types(l_creature), (std::vector<uint16_t>{7, 84}));
    EXPECT_EQ(l_creature.m_nPeriodicDamage, 0);
    l_creature.UpdateEffectList(3, 6001);
    // The heal arrives as a new effect of type 39 carrying the amount 2. It is sorted in between
    // the two during the walk, and the update must still reach the 84 behind it.
    ASSERT_EQ(Types(l_creature), (std::vector<uint16_t>{7, 39, 84}));
    EXPECT_EQ(l_creature.m_lstEffects[1]->GetInteger(0), 2);
    EXPECT_EQ(l_pRegeneration->GetInteger(3), 6001);
    EXPECT_EQ(l_creature.m_nPeriodicDamage, 1);
    EXPECT_EQ(l_pDamage->GetInteger(2), 6001);
    // Only 2999 have passed since the stamps of 6001, so nothing may repeat.
    l_creature.UpdateEffectList(3, 9000);
    EXPECT_EQ(l_creature.m_lstEffects.num, 3);
    EXPECT_EQ(l_creature.m_nPeriodicDamage, 1);
    EXPECT_EQ(m_pMaster->GetEventCount(), 0);
    // A creator that left the area ends the damage.
    l_creator.m_oidArea = 0x300;
    l_creature.UpdateEffectList(3, 9001);
    // The end comes as a queued event, and only 3000 after the last strike, so it does not wait
    // for the next one.
    EXPECT_EQ(m_pMaster->GetEventCount(), 1);
}

TEST_F(EffectList, AreasOfEffectOfAnEndingCreatorAreDestroyed)
{
    PlainObject l_creator(QD_OBJECT_TYPE_PLACEABLE, QD_OBJECT_INVALID, 1);
    CQDSAreaOfEffectObject l_area(QD_OBJECT_INVALID, 1);
    l_area.m_oidCreator = l_creator.m_idSelf;
    CGameEffect* l_pEffect = Make(78);
    l_pEffect->m_nSubType |= CGameEffect::SUBTYPE_MAGICAL;
    l_pEffect->m_oidCreator = l_creator.m_idSelf;
    l_area.ApplyEffect(l_pEffect, 0, 0);
    ASSERT_EQ(l_creator.m_lstEffectTargets.num, 1);
    l_creator.RemoveEffectsOnTargets();
    EXPECT_EQ(l_creator.m_lstEffectTargets.num, 0);
    // Unlike other targets, an area of effect keeps its effect; the object as a whole is to go,
    // through the event checked below.
    EXPECT_EQ(l_area.m_lstEffects.num, 1);
    ASSERT_EQ(m_pMaster->GetEventCount(), 1);
    const CServerAIEvent* l_pEvent = m_pMaster->GetEventQueue().GetAtPos(m_pMaster->GetEventQueue().GetHeadPos());
    EXPECT_EQ(l_pEvent->m_nEventId, 11);
    EXPECT_EQ(l_pEvent->m_oidObject, l_area.m_idSelf);
    EXPECT_EQ(l_pEvent->m_pEventData, nullptr);
}

TEST_F(EffectList, SummonSeriesWhoseTemplatesAllFailEnds)
{
    CQDSArea* l_pArea = new CQDSArea(0x300);
    // Registered under its id so that the area can be looked up by it while the series runs.
    m_app.GetInternal()->m_pGameObjects->AddObjectAtPos(0x300, l_pArea);
    {
        // The inner block ends the object's life before its area is taken away.
        PlainObject l_object(QD_OBJECT_TYPE_PLACEABLE, QD_OBJECT_INVALID, 1);
        l_object.SetArea(l_pArea);
        CGameEffect* l_pSeries = Make(85);
        l_pSeries->SetInteger(0, 1);  // repeat
        l_pSeries->SetInteger(1, -1);
        // The large count makes the point: one update must bring it down to 0 when no template can
        // be used, instead of leaving the rest for later updates.
        l_pSeries->SetInteger(2, 1000000);
        l_pSeries->SetString(0, CTavString("missing"));
        l_object.ApplyEffect(l_pSeries, 0, 0);
        l_object.UpdateEffectList(3, 1000);
        EXPECT_EQ(l_pSeries->GetInteger(2), 0);
        ASSERT_EQ(m_pMaster->GetEventCount(), 1);
        EXPECT_EQ(m_pMaster->GetEventQueue().GetAtPos(m_pMaster->GetEventQueue().GetHeadPos())->m_nEventId, 14);
    }
    // The id is taken out of the object array before the area is deleted, so the array never
    // refers to freed memory. Deleting the area remains this test's job.
    m_app.GetInternal()->m_pGameObjects->DeleteId(0x300);
    delete l_pArea;
}

}  // namespace effectlist_test
