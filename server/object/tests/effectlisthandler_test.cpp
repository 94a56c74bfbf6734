/*
 * Tests the effect list handler in two parts: its table of apply and remove functions, and its
 * static helpers for notices, refusals and icons. Registration is static, while a handler object
 * takes its entries in InitializeEffects, so a test registers first, initialises second, and puts
 * the built-in entries back before it ends. The helper tests run on a server fixture, where
 * results show up as messages on a recorded wire, as feedback noted by the creatures, or as
 * effects in an object's list.
 */
#include "serverobject/qdseffectlisthandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effectfixture.h"
#include "serverarea/qdsarea.h"
#include "testobjects.h"

namespace effectlisthandler_test {

using qdv::test::EffectServerTest;
using qdv::test::FeedbackCreature;
using qdv::test::PlainObject;

// Lets the test tell a real dispatch from a default answer. It lives outside the test because the
// registered handlers are plain function pointers and can carry no state of their own.
int g_nKeepCalls = 0;
// Answers 0 on purpose: a type without an entry answers 1, so the two cases can't be mistaken for
// each other.
int KeepEffect(CQDSObject* /*a_pObject*/, CGameEffect* /*a_pEffect*/, int /*a_bLoading*/)
{
    ++g_nKeepCalls;
    return 0;
}
// Answers 0 for the same reason as KeepEffect, but counts nothing, so the call count below covers
// applying alone.
int RefuseRemoval(CQDSObject* /*a_pObject*/, CGameEffect* /*a_pEffect*/)
{
    return 0;
}

TEST(EffectListHandler, TypesWithoutHandlersAnswerOneAndRegisteredOnesDispatch)
{
    CQDSEffectListHandler::RegisterEffectHandlers(78, &KeepEffect, &RefuseRemoval);
    // Numbers that are no effect types take no entries.
    CQDSEffectListHandler::RegisterEffectHandlers(43, &KeepEffect, &RefuseRemoval);
    CQDSEffectListHandler::RegisterEffectHandlers(0, &KeepEffect, &RefuseRemoval);
    CQDSEffectListHandler l_handler;
    l_handler.InitializeEffects();
    PlainObject l_object;
    CGameEffect l_effect(1);
    // 0 and 43 were passed to RegisterEffectHandlers above and still have to answer 1, just like
    // the numbers that were never registered here.
    for (uint16_t l_nType : {0, 43, 60, 66, 96, 1000}) {
        l_effect.m_nType = l_nType;
        EXPECT_EQ(l_handler.OnApplyEffect(&l_object, &l_effect, 0), 1) << l_nType;
        EXPECT_EQ(l_handler.OnRemoveEffect(&l_object, &l_effect), 1) << l_nType;
    }
    // The apply and the remove that follow raise the count by one together, since the removal goes
    // to RefuseRemoval.
    g_nKeepCalls = 0;
    l_effect.m_nType = 78;
    EXPECT_EQ(l_handler.OnApplyEffect(&l_object, &l_effect, 1), 0);
    EXPECT_EQ(l_handler.OnRemoveEffect(&l_object, &l_effect), 0);
    EXPECT_EQ(g_nKeepCalls, 1);
    // Registering null clears the shared entry. l_handler took its entries earlier and still
    // answers 0, while l_fresh, initialised after this line, answers 1.
    CQDSEffectListHandler::RegisterEffectHandlers(78, nullptr, nullptr);
    // A handler keeps the entries it was initialised with.
    EXPECT_EQ(l_handler.OnApplyEffect(&l_object, &l_effect, 1), 0);
    CQDSEffectListHandler l_fresh;
    l_fresh.InitializeEffects();
    EXPECT_EQ(l_fresh.OnApplyEffect(&l_object, &l_effect, 1), 1);
    // The built-in entries come back for the tests that follow.
    CQDSEffectListHandler::RegisterBuiltInHandlers();
}

using EffectConventions = EffectServerTest;

TEST_F(EffectConventions, NoticeReachesPlayersWithinFortyFiveUnitsOfTheSameArea)
{
    // The test owns both areas. At the end their ids are taken out of the object array first, and
    // the areas are deleted after that.
    CQDSArea* l_pArea = new CQDSArea(0x300);
    CQDSArea* l_pOtherArea = new CQDSArea(0x301);
    m_app.GetInternal()->m_pGameObjects->AddObjectAtPos(0x300, l_pArea);
    m_app.GetInternal()->m_pGameObjects->AddObjectAtPos(0x301, l_pOtherArea);
    {
        // The inner block ends the lives of the source and the creatures while the areas they
        // point to still exist.
        PlainObject l_source(QD_OBJECT_TYPE_PLACEABLE, QD_OBJECT_INVALID, 1);
        struct Placed {
            float m_vPosition[3];
            bool m_bPlayer;
            CQDSArea* m_pArea;
        };
        // Inside and outside by a tenth of a unit along each axis, a non-player close by, and a
        // player close by in another area.
        const std::vector<Placed> l_places = {
            {{144.9f, 100.0f, 0.0f}, true, l_pArea},  {{55.1f, 100.0f, 0.0f}, true, l_pArea},
            {{100.0f, 145.1f, 0.0f}, true, l_pArea},  {{100.0f, 100.0f, 45.1f}, true, l_pArea},
            {{100.0f, 101.0f, 0.0f}, false, l_pArea}, {{100.0f, 100.0f, 0.0f}, true, l_pOtherArea},
            {{145.1f, 100.0f, 0.0f}, true, l_pArea},  {{54.9f, 100.0f, 0.0f}, true, l_pArea},
        };
        std::vector<std::unique_ptr<FeedbackCreature>> l_creatures;
        l_source.SetArea(l_pArea);
        l_source.SetPosition(100.0f, 100.0f, 0.0f, 1);
        l_pArea->AddObject(&l_source);
        for (size_t i = 0; i < l_places.size(); ++i) {
            l_creatures.push_back(std::make_unique<FeedbackCreature>());
            FeedbackCreature& l_creature = *l_creatures.back();
            l_creature.SetArea(l_places[i].m_pArea);
            l_creature.SetPosition(l_places[i].m_vPosition[0], l_places[i].m_vPosition[1],
                                   l_places[i].m_vPosition[2], 1);
            // Creature 5 is entered here as well although its own area is l_pOtherArea, so being
            // in this area's list must not be enough to receive the notice.
            l_pArea->AddObject(&l_creature);
            if (l_places[i].m_bPlayer) {
                // The player id is the index into l_places, which lets the expectation below name
                // the places reached. Entry 4 gets no player and so can't receive anything.
                CQDSPlayer* l_pPlayer = new CQDSPlayer(static_cast<int32_t>(i));
                l_pPlayer->m_nGameObjectId = l_creature.m_idSelf;
                m_app.GetInternal()->AddPlayerToList(l_pPlayer);
            }
        }
        // Checked before the exposed effect, because the wire has to be still empty for this to
        // prove that an effect built with 0 sends nothing.
        CGameEffect l_hidden(0);
        CQDSEffectListHandler::Notice(&l_source, &l_hidden, 2234);
        EXPECT_TRUE(m_wire.m_sent.empty());
        CGameEffect l_exposed(1);
        CQDSEffectListHandler::Notice(&l_source, &l_exposed, 2234);
        std::vector<int32_t> l_reached;
        // Equal counts mean that nothing but object events went out.
        EXPECT_EQ(m_wire.m_sent.size(), m_wire.Of(qdv::test::kMajorObjectUpdate, qdv::test::kMinorObjectEvent).size());
        for (const auto& l_notice : m_wire.Of(qdv::test::kMajorObjectUpdate, qdv::test::kMinorObjectEvent)) {
            qdv::test::BodyReader l_body(l_notice);
            EXPECT_EQ(l_body.ReadObjectId(), l_source.m_idSelf);
            EXPECT_EQ(l_body->ReadDword(), 2234u);
            l_reached.push_back(static_cast<int32_t>(l_notice.m_nPlayerId));
        }
        // Places 0 and 1 are the two in range. The comparison covers the order as well: player 1
        // is reached before player 0.
        EXPECT_EQ(l_reached, (std::vector<int32_t>{1, 0}));
        // The players were allocated by this test, so each is deleted as it leaves the server's
        // list.
        while (m_app.GetInternal()->m_lstPlayers.Count() > 0) {
            delete m_app.GetInternal()->m_lstPlayers.RemoveHead();
        }
    }
    m_app.GetInternal()->m_pGameObjects->DeleteId(0x300);
    m_app.GetInternal()->m_pGameObjects->DeleteId(0x301);
    delete l_pArea;
    delete l_pOtherArea;
}

TEST_F(EffectConventions, ImmunityRefusesWithFeedbackToTargetAndCreator)
{
    FeedbackCreature l_target;
    FeedbackCreature l_creator;
    // Immune to kind 9 from creatures of the creator's race only: the creator is the one asked about.
    l_creator.m_pStats->m_nRace = 4;
    // Integer 0 holds the kind refused and integer 1 the race it holds against. The test never
    // deletes the effect, as it goes into the target's list.
    auto* l_pImmunity = new CGameEffect(1);
    l_pImmunity->m_nType = 22;
    l_pImmunity->SetNumIntegers(4);
    l_pImmunity->SetInteger(0, 9);
    l_pImmunity->SetInteger(1, 4);
    l_target.m_lstEffects.Add(l_pImmunity);
    // The effect was put straight into the list, so the target is told of the change before it is
    // asked about immunity.
    l_target.OnEffectListChanged();
    CGameEffect l_effect(1);
    l_effect.m_oidCreator = l_creator.m_idSelf;
    // Kind 20 doesn't match the immunity's 9. This call must also leave no feedback, or the count
    // of one after the next call would be wrong.
    EXPECT_FALSE(CQDSEffectListHandler::RefusedForImmunity(&l_target, &l_effect, 20, 146));
    EXPECT_TRUE(CQDSEffectListHandler::RefusedForImmunity(&l_target, &l_effect, 9, 146));
    ASSERT_EQ(l_target.m_feedback.size(), 1u);
    EXPECT_EQ(l_target.m_feedback[0].m_nNumber, 146);
    ASSERT_EQ(l_creator.m_feedback.size(), 1u);
    // With -1 as the feedback number the effect is still refused, but silently: the target's count
    // stays at one.
    EXPECT_TRUE(CQDSEffectListHandler::RefusedForImmunity(&l_target, &l_effect, 9, -1));
    EXPECT_EQ(l_target.m_feedback.size(), 1u);
    // Changing the creator's race from 4 to 5 lifts the refusal, so the race is looked up at the
    // time of the call.
    l_creator.m_pStats->m_nRace = 5;
    EXPECT_FALSE(CQDSEffectListHandler::RefusedForImmunity(&l_target, &l_effect, 9, -1));

    // Dead targets refuse fresh effects only; plot targets always.
    l_target.m_nCurrentHitPoints = 0;
    EXPECT_TRUE(CQDSEffectListHandler::RefusedWhenDead(&l_target, 0));
    EXPECT_FALSE(CQDSEffectListHandler::RefusedWhenDead(&l_target, 1));
    l_target.m_bPlot = 1;
    EXPECT_TRUE(CQDSEffectListHandler::RefusedForPlot(&l_target));
}

TEST_F(EffectConventions, IconIsADerivedEffectShowingTheIcon)
{
    PlainObject l_object;
    // The source is never put in the object's list, which is why the list holds one effect
    // afterwards and the test deletes the source itself.
    CGameEffect* l_pSource = Make(2, CGameEffect::DURATION_TEMPORARY);
    l_pSource->m_fDuration = 3.0f;
    CQDSEffectListHandler::ApplyIcon(&l_object, l_pSource, 1, 0);
    ASSERT_EQ(l_object.m_lstEffects.num, 1);
    const CGameEffect* l_pIcon = l_object.m_lstEffects[0];
    EXPECT_EQ(l_pIcon->m_nType, 67);
    // The icon carries the id of the effect it was derived from, and its duration of 3 seconds
    // too, instead of drawing an id of its own.
    EXPECT_EQ(l_pIcon->m_nId, l_pSource->m_nId);
    EXPECT_EQ(l_pIcon->GetInteger(0), 1);
    EXPECT_EQ(l_pIcon->m_bShowIcon, 1);
    EXPECT_EQ(l_pIcon->m_fDuration, 3.0f);
    delete l_pSource;
}

}  // namespace effectlisthandler_test
