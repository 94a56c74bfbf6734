// The creature's attack records as animations: the range class from the distance and the weapon,
// the melee swings alternating sides (and kicks for monks), close and reach attacks, the target's
// reply by the side the blow comes from, the queueing of each record kind and the overlay swing of a
// walking creature.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "combatfixture.h"

namespace qdv::test::combat {
namespace {

// Fixture for two creatures facing each other. Tests build a record with Attack, giving the
// result, the reaction code and optionally the duration, and then either call
// ChooseAttackAnimation, which rewrites the animation and the record's reaction in place, or hand
// the record to QueueAnimation, which takes it over and queues the swing and the reply. Random
// choices come from m_draws, so a test that depends on them sets the numbers first.
class AttackTest : public CombatTest {
protected:
    // Attacker at the origin facing +x, target on the +x axis at the distance facing back.
    void Place(float a_fDistance, uint16_t a_nTargetAppearance = kHumanoid)
    {
        m_pAttacker = MakeCreature(kAttacker, Vector{0.0f, 0.0f, 0.0f});
        m_pTarget = MakeCreature(kTarget, Vector{a_fDistance, 0.0f, 0.0f}, a_nTargetAppearance);
        m_pTarget->m_vOrientation = Vector{-1.0f, 0.0f, 0.0f};
    }
    // Both stay null until a test places the creatures; one test makes only the attacker in order
    // to have no target.
    CQDCCreature* m_pAttacker = nullptr;
    CQDCCreature* m_pTarget = nullptr;
};

// ---- Range classes ----

struct RangeCase {
    // A distance, a target and a weapon with the class they must give: 1 is too close, 2 in range
    // and 3 too far.
    const char* m_pName;
    float m_fDistance;
    uint16_t m_nTargetAppearance;
    uint32_t m_nWeapon;  // 0: none
    int m_nClass;
};
void PrintTo(const RangeCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class RangeClasses : public AttackTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeClasses, TheDistanceAgainstThePreferredOneWithAQuarterEitherSide)
{
    const RangeCase& l_case = GetParam();
    Place(l_case.m_fDistance, l_case.m_nTargetAppearance);
    // A weapon of 0 leaves the hand empty, which gives the unarmed distance.
    if (l_case.m_nWeapon != 0) {
        Equip(m_pAttacker, CQDCCreature::kSlotRightHand, l_case.m_nWeapon);
    }
    // The record is a temporary that is freed at the end of this statement, so it is only good for
    // the duration of the call.
    EXPECT_EQ(m_pAttacker->GetAttackRangeClass(*Attack(1, 14)), l_case.m_nClass);
}

// The humanoid attacker prefers 1.0 unarmed; its "P" model scales a weapon's distance by 2.0.
INSTANTIATE_TEST_SUITE_P(Cases, RangeClasses,
                         ::testing::Values(RangeCase{"UnarmedInRange", 1.0f, kHumanoid, 0, 2},
                                           RangeCase{"UnarmedExactlyAQuarterShort", 0.75f, kHumanoid, 0, 2},
                                           RangeCase{"UnarmedExactlyAQuarterBeyond", 1.25f, kHumanoid, 0, 2},
                                           RangeCase{"UnarmedTooClose", 0.7f, kHumanoid, 0, 1},
                                           RangeCase{"UnarmedTooFar", 1.3f, kHumanoid, 0, 3},
                                           RangeCase{"TheTargetsHitDistanceComesOff", 1.5f, kBeast, 0, 2},
                                           RangeCase{"ASwordScaledByTheModel", 3.0f, kHumanoid, kSword, 2},
                                           RangeCase{"ASwordsDistanceUnscaledIsTooClose", 1.5f, kHumanoid, kSword, 1},
                                           RangeCase{"AGloveTakesTheAppearancesDistance", 1.0f, kHumanoid, kGlove, 2}),
                         [](const ::testing::TestParamInfo<RangeCase>& a_info) {
                             // The name becomes part of the test's name, so it has to be unique
                             // within the suite and made of letters, digits and underscores.
                             return std::string(a_info.param.m_pName);
                         });

// Only the attacker is created, so the record's target cannot be found. The class must then fall
// back to in reach, and reaction code 14 to 215, the same reply as for a blow from the front.
TEST_F(AttackTest, AnAbsentTargetIsInRangeAndAMeleeHitOnItIsTakenInFront)
{
    m_pAttacker = MakeCreature(kAttacker, Vector{0.0f, 0.0f, 0.0f});
    auto l_pData = Attack(1, 14);
    EXPECT_EQ(m_pAttacker->GetAttackRangeClass(*l_pData), CQDCCreature::kRangeInReach);
    uint16_t l_nAnimation = 9;
    m_pAttacker->ChooseAttackAnimation(l_nAnimation, *l_pData);
    EXPECT_EQ(l_pData->m_nReactionAnimation, 215);
}

// ---- Melee swings ----

TEST_F(AttackTest, MeleeSwingsAlternateRightLeftRightWithTheReadySide)
{
    // 3.0 is the sword's preferred distance for this model, which keeps the swings in the ordinary
    // in-range branch.
    Place(3.0f);
    Equip(m_pAttacker, CQDCCreature::kSlotRightHand, kSword);
    const uint16_t l_anExpected[] = {201, 200, 201};
    const uint8_t l_anSides[] = {1, 2, 1};
    // A new record is made each time, so the alternation has to come from state kept on the
    // creature and its model. The swings go 201, 200, 201 while the ready side goes 1, 2, 1.
    for (int i = 0; i < 3; ++i) {
        auto l_pData = Attack(1, 14);
        l_pData->m_nSpecialAttack = 6;
        // The request is passed by reference and overwritten with the chosen animation, so it is
        // set afresh before each call. The 9 would remain if nothing were chosen.
        uint16_t l_nAnimation = 9;
        m_pAttacker->ChooseAttackAnimation(l_nAnimation, *l_pData);
        EXPECT_EQ(l_nAnimation, l_anExpected[i]) << "swing " << i;
        EXPECT_EQ(m_pAttacker->GetAnimBase()->m_nReadySide, l_anSides[i]) << "swing " << i;
        // Choosing the animation also copies the record's special attack to the creature.
        EXPECT_EQ(m_pAttacker->m_nSpecialAttack, 6);
    }
}

// One unarmed swing: whether the attacker is a monk, the side it last swung from, and the random
// numbers in the order they are drawn.
struct UnarmedCase {
    const char* m_pName;
    bool m_bMonk;
    uint8_t m_nSwingSide;
    std::vector<int> m_draws;
    uint16_t m_nExpected;
};
void PrintTo(const UnarmedCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class UnarmedSwings : public AttackTest, public ::testing::WithParamInterface<UnarmedCase> {};

// The first draw chooses slash or stab and the second decides on the kick. For a slash from side
// 0, draws 0 and 3 give the kick 264; for a stab, draws 1 and 2 give the kick 265, while 1 and 3
// give the plain stab 202. Someone who is not a monk gets 202 even with draws 1 and 2, so the
// class decides before the number does.
TEST_P(UnarmedSwings, OnlyAMonkKicks)
{
    const UnarmedCase& l_case = GetParam();
    Place(1.0f);
    if (l_case.m_bMonk) {
        // One class with id 5 in the first slot is what makes the attacker a monk here.
        m_pAttacker->GetStats()->m_nNumClasses = 1;
        m_pAttacker->GetStats()->SetClassId(0, 5);
    }
    m_pAttacker->m_nSwingSide = l_case.m_nSwingSide;
    m_draws.m_draws.assign(l_case.m_draws.begin(), l_case.m_draws.end());
    auto l_pData = Attack(1, 14);
    uint16_t l_nAnimation = 9;
    m_pAttacker->ChooseAttackAnimation(l_nAnimation, *l_pData);
    EXPECT_EQ(l_nAnimation, l_case.m_nExpected);
}

// Side 1 swings left next; a first draw of 1 (mod 3) stabs, whose kick needs an even draw.
INSTANTIATE_TEST_SUITE_P(Cases, UnarmedSwings,
                         ::testing::Values(UnarmedCase{"MonkKicksLeft", true, 1, {0, 0}, 263},
                                           UnarmedCase{"MonkSlashesLeftOnAnotherDraw", true, 1, {0, 1}, 200},
                                           UnarmedCase{"OtherSlashesLeft", false, 1, {0}, 200},
                                           UnarmedCase{"MonkKicksRight", true, 0, {0, 3}, 264},
                                           UnarmedCase{"OtherSlashesRight", false, 0, {0}, 201},
                                           UnarmedCase{"MonkKickStabs", true, 0, {1, 2}, 265},
                                           UnarmedCase{"MonkStabsOnAnOddDraw", true, 0, {1, 3}, 202},
                                           UnarmedCase{"OtherStabs", false, 0, {1, 2}, 202}),
                         [](const ::testing::TestParamInfo<UnarmedCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

// The weapon's number lies past the rows of the base item table, so there is nothing to look up
// and the request of 9 must come back unchanged.
TEST_F(AttackTest, AWeaponMissingFromTheBaseItemTableLeavesTheRequest)
{
    Place(1.0f);
    Equip(m_pAttacker, CQDCCreature::kSlotRightHand, kBaseItems + 5);
    auto l_pData = Attack(1, 14);
    uint16_t l_nAnimation = 9;
    m_pAttacker->ChooseAttackAnimation(l_nAnimation, *l_pData);
    EXPECT_EQ(l_nAnimation, 9);
}

// ---- Replies by direction ----

struct ReplyCase {
    // The target's state when the blow arrives, the reaction code in the record and the animation
    // that must replace it.
    const char* m_pName;
    Vector m_vTargetFacing;
    // 0 is standing; 5 and 7 are the two lying poses, and 6 and 8 the two dead ones.
    uint16_t m_nTargetAnimation;
    bool m_bTargetLooksAtAttacker;
    uint16_t m_nReaction;  // the record's code
    uint16_t m_nExpected;
};
void PrintTo(const ReplyCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class MeleeReplies : public AttackTest, public ::testing::WithParamInterface<ReplyCase> {};

// The attacker swings right (201) from the origin at a target 3.0 along +x, in its sword's reach.
TEST_P(MeleeReplies, TheTargetAnswersFromTheSideTheBlowComesFrom)
{
    const ReplyCase& l_case = GetParam();
    Place(3.0f);
    Equip(m_pAttacker, CQDCCreature::kSlotRightHand, kSword);
    // Replaces the facing that Place gave the target, so it has to come after Place.
    m_pTarget->m_vOrientation = l_case.m_vTargetFacing;
    m_pTarget->m_nAnimation = l_case.m_nTargetAnimation;
    // When the target is looking at the attacker, its stored orientation no longer counts and the
    // reply follows the side of the swing.
    if (l_case.m_bTargetLooksAtAttacker) {
        m_pTarget->m_oidFacingTarget = kAttacker;
    }
    auto l_pData = Attack(1, l_case.m_nReaction);
    uint16_t l_nAnimation = 9;
    m_pAttacker->ChooseAttackAnimation(l_nAnimation, *l_pData);
    // A fatal check, because the expected replies hold only for the right swing; with another
    // swing the parry and the looking case would differ.
    ASSERT_EQ(l_nAnimation, 201);
    EXPECT_EQ(l_pData->m_nReactionAnimation, l_case.m_nExpected);
}

// The attacker lies along -x from the target. Facing +y puts that on the target's left, hence 213,
// and facing -y puts it on the right, hence 214. Facing +x would mean a blow from behind and 216,
// but looking at the attacker turns the same facing into 214. A lying target gives 217 or 218
// whatever its facing, and a dead one keeps the animation it has.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeleeReplies,
    ::testing::Values(ReplyCase{"FacingTheAttackerInFront", {-1.0f, 0.0f, 0.0f}, 0, false, 14, 215},
                      ReplyCase{"TurnedAwayBehind", {1.0f, 0.0f, 0.0f}, 0, false, 14, 216},
                      ReplyCase{"AttackerOnTheLeft", {0.0f, 1.0f, 0.0f}, 0, false, 14, 213},
                      ReplyCase{"AttackerOnTheRight", {0.0f, -1.0f, 0.0f}, 0, false, 14, 214},
                      ReplyCase{"LookingAtTheAttackerFollowsTheSwing", {1.0f, 0.0f, 0.0f}, 0, true, 14, 214},
                      ReplyCase{"LyingFaceDown", {1.0f, 0.0f, 0.0f}, 5, false, 14, 217},
                      ReplyCase{"LyingOnTheBack", {0.0f, 1.0f, 0.0f}, 7, false, 14, 218},
                      ReplyCase{"DeadStaysDead", {0.0f, 1.0f, 0.0f}, 6, false, 14, 6},
                      ReplyCase{"DeadOnTheBackStays", {0.0f, 1.0f, 0.0f}, 8, false, 14, 8},
                      ReplyCase{"ParryOfARightSwing", {-1.0f, 0.0f, 0.0f}, 0, false, 12, 207},
                      ReplyCase{"DodgeOfASlash", {-1.0f, 0.0f, 0.0f}, 0, false, 11, 209},
                      ReplyCase{"AnotherCodeStays", {-1.0f, 0.0f, 0.0f}, 0, false, 33, 33}),
    [](const ::testing::TestParamInfo<ReplyCase>& a_info) { return std::string(a_info.param.m_pName); });

// Goes through the two branches outside the normal range in turn, first at 0.2, below the lower
// limit of 0.75, and then at 4.0, above the upper limit of 1.25.
TEST_F(AttackTest, CloseAndReachAttacksChooseTheirOwnSwingsAndReplies)
{
    // Too close: high, or low against a low or fallen target; dodges by height.
    Place(0.2f);
    // The code asks for a parry, but a close attack is answered with a dodge, so 209 is expected
    // and not 207.
    auto l_pData = Attack(2, 12);
    uint16_t l_nAnimation = 9;
    m_pAttacker->m_nSwingSide = 2;
    m_pAttacker->ChooseAttackAnimation(l_nAnimation, *l_pData);
    EXPECT_EQ(l_nAnimation, 203);
    EXPECT_EQ(l_pData->m_nReactionAnimation, 209);
    EXPECT_EQ(m_pAttacker->m_nSwingSide, 1) << "a close attack from the left side returns to the right";
    // The target is now lying, so the attack goes low with 204 and the dodge changes from 209 to
    // 210.
    m_pTarget->m_nAnimation = 5;
    l_pData = Attack(2, 11);
    l_nAnimation = 9;
    m_pAttacker->ChooseAttackAnimation(l_nAnimation, *l_pData);
    EXPECT_EQ(l_nAnimation, 204);
    EXPECT_EQ(l_pData->m_nReactionAnimation, 210);

    // Too far: the reach attack, parried on the right; a hit on a target looking back in front.
    m_pTarget->m_nAnimation = 0;
    // The target is moved instead of created again, so the attacker keeps the state from the close
    // attacks.
    m_pTarget->m_vPosition = Vector{4.0f, 0.0f, 0.0f};
    m_pTarget->m_oidFacingTarget = kAttacker;
    // By direction alone this facing would put the attacker on the left and give 213. Since the
    // target looks at the attacker, a hit must give 215.
    m_pTarget->m_vOrientation = Vector{0.0f, 1.0f, 0.0f};
    // The reach attack is 205 for every code in the list; only the reply changes with the code.
    for (const auto& [l_nCode, l_nReply] : {std::pair<uint16_t, uint16_t>{12, 207}, {11, 209}, {14, 215}}) {
        l_pData = Attack(1, l_nCode);
        l_nAnimation = 92;
        m_pAttacker->ChooseAttackAnimation(l_nAnimation, *l_pData);
        EXPECT_EQ(l_nAnimation, 205);
        EXPECT_EQ(l_pData->m_nReactionAnimation, l_nReply) << l_nCode;
    }
}

// The target is standing here, so the low strike comes from its appearance and not from its
// animation. A hit still gets the front reply 215.
TEST_F(AttackTest, ALowTargetIsStruckLowFromClose)
{
    Place(0.2f, kLow);
    auto l_pData = Attack(1, 14);
    uint16_t l_nAnimation = 9;
    m_pAttacker->ChooseAttackAnimation(l_nAnimation, *l_pData);
    EXPECT_EQ(l_nAnimation, 204);
    EXPECT_EQ(l_pData->m_nReactionAnimation, 215);
}

// The block must wait until the missile arrives: the extra delay is the flight time in
// milliseconds plus 450, half of the record's 900. Over 8.0 units the bow gives 8 / 55 = 145 ms
// with the fraction cut off, 595 in all; the axe gives 8 / 40 = 200 ms, 650 in all.
TEST_F(AttackTest, AMissileBecomesARightSlashAndAShieldBlockWaitsForItsFlight)
{
    Place(8.0f);
    m_pAttacker->m_nSwingSide = 2;
    // Arrows fly 55 units a second, thrown weapons 40.
    for (const auto& [l_nWeapon, l_nFlight] : {std::pair<uint32_t, uint32_t>{kShortbow, 145}, {kThrowingAxe, 200}}) {
        // Empties the hand before the next weapon goes in, so the second round measures the axe
        // and not the bow.
        m_pAttacker->SetItemInSlot(CQDCCreature::kSlotRightHand, QD_OBJECT_INVALID);
        Equip(m_pAttacker, CQDCCreature::kSlotRightHand, l_nWeapon);
        auto l_pData = Attack(2, 12, 900);
        // The ranged mark matters more than the distance: at 8.0 a melee attack would be the reach
        // attack 205, but here 200 is chosen.
        l_pData->m_bRanged = 1;
        uint16_t l_nAnimation = 9;
        m_pAttacker->ChooseAttackAnimation(l_nAnimation, *l_pData);
        EXPECT_EQ(l_nAnimation, 200);
        EXPECT_EQ(l_pData->m_nReactionAnimation, 262);
        EXPECT_EQ(l_pData->m_nExtraDelay, l_nFlight + 450) << l_nWeapon;
        EXPECT_EQ(m_pAttacker->m_nSwingSide, 1);
    }
}

// ---- Queueing by record kind ----

TEST_F(AttackTest, AnAttackFillsTheServersDurationAndItsTargetRepliesAtOnce)
{
    // The sword is in range at 3.0, so the record's parry code 12 becomes 207 on the target.
    Place(3.0f);
    Equip(m_pAttacker, CQDCCreature::kSlotRightHand, kSword);
    m_draws.m_draws = {1, 1};  // a slash, and no grunt
    auto l_pData = Attack(2, 12, 1500);
    // Kept only to compare addresses later. After release the queue owns the record, and the test
    // must not free it.
    CQDCAnimCallbackData* l_pRecord = l_pData.get();
    m_pAttacker->QueueAnimation(9, l_pData.release());
    ASSERT_EQ(m_pAttacker->GetQueueCount(), 1);
    const CQDCAnimQueueEntry& r_swing = m_pAttacker->GetQueueEntry(0);
    EXPECT_EQ(r_swing.m_nAnimation, 201);
    EXPECT_EQ(r_swing.m_nDuration, 1500u);
    // Speed is the animation's length over the time it has to fill: 1000 / 1500 slows the swing to
    // about 0.67, and the reply's 1000 / 600 below speeds it up to about 1.67.
    EXPECT_FLOAT_EQ(r_swing.m_fSpeed, 1000.0f / 1500.0f);
    EXPECT_EQ(r_swing.m_pData, l_pRecord) << "the queue owns the record";
    // The target's reply is queued by the same call that queues the attack, so no time has to pass
    // first.
    ASSERT_EQ(m_pTarget->GetQueueCount(), 1);
    EXPECT_EQ(m_pTarget->GetQueueEntry(0).m_nAnimation, 207);
    EXPECT_EQ(m_pTarget->GetQueueEntry(0).m_nDuration, 600u);
    EXPECT_FLOAT_EQ(m_pTarget->GetQueueEntry(0).m_fSpeed, 1000.0f / 600.0f);
    EXPECT_TRUE(m_pAttacker->m_aSoundSetPlayed.empty());

    // A server duration of 0 keeps the model's own pace instead of dividing by it.
    auto l_pZero = Attack(1, 14, 0);
    m_pAttacker->QueueAnimation(9, l_pZero.release());
    ASSERT_EQ(m_pAttacker->GetQueueCount(), 2);
    // A division by the zero duration would give infinity, which this check catches before the
    // exact speed is compared.
    EXPECT_TRUE(std::isfinite(m_pAttacker->GetQueueEntry(1).m_fSpeed));
    EXPECT_FLOAT_EQ(m_pAttacker->GetQueueEntry(1).m_fSpeed, 1.0f);
}

// Calls PlayReplyAnimation directly with one condition changed at a time. Results 2 and 4 queue a
// reply, while 0, 1 and 3 do not. Even with result 2 nothing is queued if the target plays
// animation 40 or the reaction is 1, which is not a reply.
TEST_F(AttackTest, TheReplyOnlyAnswersMissesOfAStandingTarget)
{
    Place(3.0f);
    struct Reply {
        uint8_t m_nResult;
        uint16_t m_nTargetAnimation;
        uint16_t m_nReaction;
        bool m_bQueued;
    };
    const Reply l_replies[] = {{1, 0, 207, false}, {3, 0, 207, false},  {0, 0, 207, false}, {2, 1, 207, true},
                               {4, 0, 209, true},  {2, 40, 207, false}, {2, 0, 1, false}};
    for (const Reply& r_reply : l_replies) {
        // Each case starts with an empty queue; otherwise a reply from the case before would be
        // counted again.
        m_pTarget->ClearAnimationQueue();
        m_pTarget->m_nAnimation = r_reply.m_nTargetAnimation;
        auto l_pData = Attack(r_reply.m_nResult, r_reply.m_nReaction);
        m_pTarget->PlayReplyAnimation(*l_pData);
        EXPECT_EQ(m_pTarget->GetQueueCount(), r_reply.m_bQueued ? 1 : 0)
            << "result " << int(r_reply.m_nResult) << " animation " << r_reply.m_nTargetAnimation;
    }
    // A shield block stretches over the missile's flight too, and keeps its own length.
    m_pTarget->ClearAnimationQueue();
    m_pTarget->m_nAnimation = 0;
    auto l_pBlock = Attack(2, 262);
    l_pBlock->m_nExtraDelay = 400;
    m_pTarget->PlayReplyAnimation(*l_pBlock);
    ASSERT_EQ(m_pTarget->GetQueueCount(), 1);
    EXPECT_EQ(m_pTarget->GetQueueEntry(0).m_nDuration, 600u);
    // The block plays at 1.0, unlike the parry in the test before, which was sped up to fill its
    // 600 ms.
    EXPECT_FLOAT_EQ(m_pTarget->GetQueueEntry(0).m_fSpeed, 1.0f);
}

// Queues one record of each kind on the same creature and compares the whole queue at the end, so
// the order of the calls is also the order of the expected entries.
TEST_F(AttackTest, EachRecordKindQueuesItsOwnLengths)
{
    Place(3.0f);
    // A length of 800 makes the speeds easy to follow: 800 / 500 = 1.6 for the cast, 800 / 1000 =
    // 0.8 for the knockdown, 800 / 1250 = 0.64 for its follow-up and 800 / 400 = 2.0 for the fixed
    // duration.
    ModelOf(m_pAttacker)->m_fLength = 800.0f;
    // A spell cast fills 500 ms.
    auto l_pCast = std::make_unique<CQDCAnimCallbackData>();
    l_pCast->m_nKind = CQDCAnimCallbackData::kSpellCast;
    m_pAttacker->QueueAnimation(17, l_pCast.release());
    // A knockdown takes a second, its follow-up that and the delay more.
    auto l_pTwo = std::make_unique<CQDCAnimCallbackData>();
    l_pTwo->m_nKind = CQDCAnimCallbackData::kTwoStage;
    // For this kind the reaction field names the attacker's own second animation, so a single call
    // adds two entries, 219 and then 221.
    l_pTwo->m_nReactionAnimation = 221;
    l_pTwo->m_nExtraDelay = 250;
    m_pAttacker->QueueAnimation(219, l_pTwo.release());
    // A fixed duration fills the record's duration.
    auto l_pFixed = std::make_unique<CQDCAnimCallbackData>();
    l_pFixed->m_nKind = CQDCAnimCallbackData::kFixedDuration;
    l_pFixed->m_nDuration = 400;
    m_pAttacker->QueueAnimation(24, l_pFixed.release());
    // Without a record: the model's length at the object's speed, 50 ms for the short animation.
    m_pAttacker->m_fAnimationSpeed = 2.0f;
    m_pAttacker->QueueAnimation(214, nullptr);
    m_pAttacker->QueueAnimation(271, nullptr);
    // An unknown kind plays nothing.
    auto l_pOther = std::make_unique<CQDCAnimCallbackData>();
    l_pOther->m_nKind = 9;
    m_pAttacker->QueueAnimation(215, l_pOther.release());

    struct Entry {
        uint16_t m_nAnimation;
        uint32_t m_nDuration;
        float m_fSpeed;
        // Only the spell cast's entry still carries its record when it is in the queue; the other
        // entries must hold null.
        bool m_bData;
    };
    const Entry l_expected[] = {{17, 500, 1.6f, true},  {219, 1000, 0.8f, false}, {221, 1250, 0.64f, false},
                                {24, 400, 2.0f, false}, {214, 400, 2.0f, false},  {271, 50, 2.0f, false}};
    // The seven calls give six entries: the knockdown adds two and the unknown kind none. The
    // check is fatal so that the loop does not read past the end of the queue.
    ASSERT_EQ(m_pAttacker->GetQueueCount(), std::size(l_expected));
    for (uint16_t i = 0; i < std::size(l_expected); ++i) {
        const CQDCAnimQueueEntry& r_entry = m_pAttacker->GetQueueEntry(i);
        EXPECT_EQ(r_entry.m_nAnimation, l_expected[i].m_nAnimation) << i;
        EXPECT_EQ(r_entry.m_nDuration, l_expected[i].m_nDuration) << i;
        EXPECT_FLOAT_EQ(r_entry.m_fSpeed, l_expected[i].m_fSpeed) << i;
        EXPECT_EQ(r_entry.m_pData != nullptr, l_expected[i].m_bData) << i;
    }
}

// While the attacker walks, the swing is laid over the walk and nothing enters the queue. The
// record therefore has no queue entry to live in and is kept on the creature, where the hit event
// finds it.
TEST_F(AttackTest, AWalkingCharacterSwingsAsAnOverlayAndWalksOn)
{
    Place(3.0f);
    m_pAttacker->m_nAnimation = 4;
    auto l_pData = Attack(1, 14);
    // Chains a second attack to the first and hands over its ownership. The duration of 700 makes
    // it recognisable when it is read back through the creature.
    l_pData->m_pNext = Attack(1, 14, 700).release();
    m_pAttacker->QueueAnimation(9, l_pData.release());
    EXPECT_EQ(m_pAttacker->GetQueueCount(), 0);
    EXPECT_EQ(m_pAttacker->GetAnimation(), 4);
    const auto& r_overlays = ModelOf(m_pAttacker)->m_aOverlays;
    ASSERT_FALSE(r_overlays.empty());
    // Only the last overlay is checked, so others may come before it.
    EXPECT_EQ(r_overlays.back(), (std::pair<uint16_t, int32_t>{254, 1}));
    // The hit event reads the record, with the rest of the round, from the creature.
    EXPECT_EQ(m_pAttacker->m_pHitCallbackData->m_oidTarget, kTarget);
    ASSERT_NE(m_pAttacker->m_pHitCallbackData->m_pNext, nullptr);
    EXPECT_EQ(m_pAttacker->m_pHitCallbackData->m_pNext->m_nDuration, 700);

    // A missile, or a simple creature model, is no overlay.
    auto l_pMissile = Attack(1, 14);
    // The ranged mark is the only change that matters here: the creature still walks, yet this
    // attack goes to the queue.
    l_pMissile->m_bRanged = 1;
    m_pAttacker->QueueAnimation(9, l_pMissile.release());
    EXPECT_EQ(m_pAttacker->GetQueueCount(), 1);
}

// ---- The round from the object update ----

TEST_F(AttackTest, TheRoundsRecordsChainInOrderWithTheServersFields)
{
    std::vector<CQDCAttackData> l_attacks(2);
    l_attacks[0].m_oidTarget = kTarget;
    l_attacks[0].m_nAnimationLength = 900;
    l_attacks[0].m_nDamage = 7;
    l_attacks[0].m_nAttackResult = 3;
    l_attacks[0].m_nReactionAnimation = 14;
    l_attacks[0].m_nReactionLength = 500;
    l_attacks[0].m_nAttackType = 867;
    l_attacks[0].m_bKillingBlow = 1;
    l_attacks[0].m_nWeaponAttackType = 6;
    // The second attack sets little more than the ranged mark, which is enough to recognise it as
    // the second record.
    l_attacks[1].m_oidTarget = kTarget;
    l_attacks[1].m_bRanged = 1;
    // The function returns a raw pointer that the caller owns, so it is wrapped at once.
    std::unique_ptr<CQDCAnimCallbackData> l_pFirst(CQDCCreature::MakeAttackRecords(kAttacker, l_attacks));
    ASSERT_NE(l_pFirst, nullptr);
    EXPECT_EQ(l_pFirst->m_nKind, 1);
    EXPECT_EQ(l_pFirst->m_oidAttacker, kAttacker);
    EXPECT_EQ(l_pFirst->m_nDuration, 900);
    EXPECT_EQ(l_pFirst->m_nDamage, 7);
    EXPECT_EQ(l_pFirst->m_nAttackResult, 3);
    EXPECT_EQ(l_pFirst->m_nReactionAnimation, 14);
    EXPECT_EQ(l_pFirst->m_nReplyDuration, 500);
    // The names cross over here: the attack type of the update, 867, goes to the record's special
    // attack, while the weapon attack type, 6, goes to the record's attack type.
    EXPECT_EQ(l_pFirst->m_nSpecialAttack, 867);
    // The killing blow is carried in the record's general value field.
    EXPECT_EQ(l_pFirst->m_nValue, 1u);
    EXPECT_EQ(l_pFirst->m_nAttackType, 6);
    ASSERT_NE(l_pFirst->m_pNext, nullptr);
    EXPECT_EQ(l_pFirst->m_pNext->m_bRanged, 1u);
    EXPECT_EQ(l_pFirst->m_pNext->m_pNext, nullptr);
    // A round without attacks gives null and not an empty record, so there is nothing to free.
    EXPECT_EQ(CQDCCreature::MakeAttackRecords(kAttacker, {}), nullptr);
}

}  // namespace
}  // namespace qdv::test::combat
