// Head tracking: a standing or walking creature turns its head to the first candidate within 110
// degrees of its facing (the object the server names, the one the player points at, the nearest
// talker, for a monster the nearest player's creature it perceives), on the target's head node, a
// door's "impc" node or a placeable's head, within the arcs of its appearance; an appearance
// without "HEADTRACK" never looks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "client/qdcplayer.h"
#include "clientworld/qdcdoor.h"
#include "presencefixture.h"

namespace qdv::test {
namespace {

class HeadTracking : public PresenceTest {
protected:
    // A creature at (10, 10, 0) facing +x, able to track, and an object to look at.
    CQDCCreature* Tracker(uint16_t a_nAppearance = kHuman)
    {
        CQDCCreature* l_pCreature = MakeCreature(kCreature, a_nAppearance);
        l_pCreature->m_nStanceWord = 0x3;
        return l_pCreature;
    }
    CQDCCreature* Target(uint32_t a_oid, float a_fX, float a_fY)
    {
        CQDCCreature* l_pTarget = MakeCreature(a_oid, kTiny);
        l_pTarget->SetPosition(a_fX, a_fY, 0.0f);
        return l_pTarget;
    }
};

struct ConeCase {
    const char* m_pName;
    float m_fX;
    float m_fY;
    bool m_bLooks;
};
void PrintTo(const ConeCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class HeadTrackingCone : public HeadTracking, public ::testing::WithParamInterface<ConeCase> {};

TEST_P(HeadTrackingCone, TakesWhatLiesWithin110DegreesOfTheFacing)
{
    CQDCCreature* l_pCreature = Tracker();
    Target(kOther, GetParam().m_fX, GetParam().m_fY);
    l_pCreature->m_oidStanceTarget = kOther;
    l_pCreature->UpdateHeadTracking();
    EXPECT_EQ(l_pCreature->m_oidLookTarget, GetParam().m_bLooks ? kOther : QD_OBJECT_INVALID);
    EXPECT_EQ(l_pCreature->m_nLookAts, GetParam().m_bLooks ? 1 : 0);
}

// 100 degrees from +x: (cos 100, sin 100) x 3; 120 degrees likewise.
INSTANTIATE_TEST_SUITE_P(Directions, HeadTrackingCone,
                         ::testing::Values(ConeCase{"Ahead", 13.0f, 10.0f, true},
                                           ConeCase{"AtTheSide", 10.0f, 13.0f, true},
                                           ConeCase{"At100Degrees", 10.0f - 0.520945f, 10.0f + 2.954423f, true},
                                           ConeCase{"At120Degrees", 8.5f, 10.0f + 2.598076f, false},
                                           ConeCase{"StraightBehind", 7.0f, 10.0f, false},
                                           ConeCase{"OnTheSameSpot", 10.0f, 10.0f, true},
                                           ConeCase{"BeyondEightUnits", 18.5f, 10.0f, false}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(HeadTracking, TheEngineIsAskedWithTheAppearancesArcsAndHeadNodes)
{
    CQDCCreature* l_pCreature = Tracker(kTiny);
    CQDCCreature* l_pTarget = Target(kOther, 12.0f, 10.0f);
    l_pTarget->m_nAppearanceType = kHuman;
    l_pCreature->m_oidStanceTarget = kOther;
    l_pCreature->UpdateHeadTracking();
    const CQDCCreature::CLookAtRequest& r_look = l_pCreature->m_lastLookAt;
    EXPECT_EQ(r_look.m_pTarget, l_pTarget->GetPartObject(CQDCObject::kWholeModel));
    EXPECT_STREQ(r_look.m_sOwnNode.CStr(), "neck_g");
    EXPECT_STREQ(r_look.m_sTargetNode.CStr(), "head_g") << "an empty cell gives the default";
    EXPECT_FLOAT_EQ(r_look.m_fArcH, 45.0f);
    EXPECT_FLOAT_EQ(r_look.m_fArcV, 20.0f);
    EXPECT_FLOAT_EQ(r_look.m_fRate, 0.25f);
    EXPECT_FLOAT_EQ(r_look.m_fLimit, 8.0f);

    // A door is looked at on its model name followed by "impc".
    CQDCDoor* l_pDoor = Make<CQDCDoor>(kPlayer);
    ASSERT_EQ(l_pDoor->LoadModel(CResRef("pr_door"), CQDCObject::kWholeModel), 1);
    l_pDoor->m_cModelName = CResRef("pr_door");
    l_pDoor->SetPosition(11.0f, 11.0f, 0.0f);
    l_pCreature->m_oidStanceTarget = kPlayer;
    l_pCreature->UpdateHeadTracking();
    EXPECT_STREQ(l_pCreature->m_lastLookAt.m_sTargetNode.CStr(), "pr_doorimpc");
    EXPECT_FLOAT_EQ(l_pCreature->m_lastLookAt.m_fArcH, 45.0f);
}

TEST_F(HeadTracking, NothingIsLookedAtWithoutHeadTrackingOrOutsideStandingAndWalking)
{
    Target(kOther, 12.0f, 10.0f);
    struct Case {
        uint16_t m_nAppearance;
        uint16_t m_nStanceWord;
        uint16_t m_nAnimation;
        bool m_bLooks;
    };
    // Walking (2) and talking (36) track; an attack (10) and a stance without both bits do not; an
    // appearance with "HEADTRACK" 0 or none never does.
    for (const Case& r_case : {Case{kHuman, 0x3, 2, true}, Case{kHuman, 0x3, 36, true}, Case{kHuman, 0x3, 10, false},
                               Case{kHuman, 0x1, 0, false}, Case{kHuge, 0x3, 0, false}, Case{kBat, 0x3, 0, false}}) {
        CQDCCreature* l_pCreature = Tracker(r_case.m_nAppearance);
        l_pCreature->m_nStanceWord = r_case.m_nStanceWord;
        l_pCreature->m_nAnimation = r_case.m_nAnimation;
        l_pCreature->m_oidStanceTarget = kOther;
        l_pCreature->UpdateHeadTracking();
        EXPECT_EQ(l_pCreature->m_nLookAts, r_case.m_bLooks ? 1 : 0)
            << r_case.m_nAppearance << " " << r_case.m_nStanceWord << " " << r_case.m_nAnimation;
        EXPECT_EQ(l_pCreature->m_nLookAtStops, r_case.m_bLooks ? 0 : 1);
        m_objects.erase(std::find_if(m_objects.begin(), m_objects.end(),
                                     [&](const auto& r_pObject) { return r_pObject.get() == l_pCreature; }));
    }
}

TEST_F(HeadTracking, TheNearestTalkerIsChosenAndAMonsterWatchesAPlayerItPerceives)
{
    CQDCCreature* l_pCreature = Tracker();
    CQDCCreature* l_pFar = Target(kOther, 15.0f, 10.0f);
    CQDCCreature* l_pNear = Target(kOther + 0x10, 13.0f, 10.0f);
    l_pFar->m_bTalking = 1;
    l_pNear->m_bNameTagShown = 1;
    l_pCreature->UpdateHeadTracking();
    EXPECT_EQ(l_pCreature->m_aoidHeadTracking[2], kOther + 0x10);
    EXPECT_EQ(l_pCreature->m_oidLookTarget, kOther + 0x10);
    // The talk partner goes before any talker.
    l_pCreature->m_oidTalkPartner = kOther;
    l_pCreature->UpdateHeadTracking();
    EXPECT_EQ(l_pCreature->m_oidLookTarget, kOther);
    l_pCreature->m_oidTalkPartner = QD_OBJECT_INVALID;
    l_pFar->m_bTalking = 0;
    l_pNear->m_bNameTagShown = 0;

    // A player's creature 4 units ahead: watched once the monster's records perceive it, up to 5.
    CQDCCreature* l_pPlayer = Target(kPlayer, 14.0f, 10.0f);
    In().m_aPlayerList.push_back(std::make_unique<CQDCPlayer>(1, kPlayer));
    l_pCreature->UpdateHeadTracking();
    EXPECT_EQ(l_pCreature->m_oidLookTarget, QD_OBJECT_INVALID) << "no records";
    l_pCreature->m_aVisibility = {{kPlayer, 0x00}};
    l_pCreature->UpdateHeadTracking();
    EXPECT_EQ(l_pCreature->m_oidLookTarget, QD_OBJECT_INVALID) << "a record that perceives nothing";
    l_pCreature->m_aVisibility = {{kPlayer, 0x01}};
    l_pCreature->UpdateHeadTracking();
    EXPECT_EQ(l_pCreature->m_oidLookTarget, kPlayer);
    EXPECT_FLOAT_EQ(l_pCreature->m_lastLookAt.m_fLimit, 5.0f);
    l_pPlayer->SetPosition(15.5f, 10.0f, 0.0f);
    l_pCreature->UpdateHeadTracking();
    EXPECT_EQ(l_pCreature->m_aoidHeadTracking[3], QD_OBJECT_INVALID) << "beyond 5 units";

    // The player's own creature never watches another player's this way.
    l_pPlayer->SetPosition(12.0f, 10.0f, 0.0f);
    In().m_aPlayerList.push_back(std::make_unique<CQDCPlayer>(2, kCreature));
    l_pCreature->m_aoidHeadTracking[3] = QD_OBJECT_INVALID;
    l_pCreature->UpdateHeadTracking();
    EXPECT_EQ(l_pCreature->m_aoidHeadTracking[3], QD_OBJECT_INVALID);
    In().m_aPlayerList.clear();
}

}  // namespace
}  // namespace qdv::test
