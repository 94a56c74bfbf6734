// A creature's voice and footsteps: the sound set from the client's table (read once for the same
// set), voice lines placed at the creature, the footsteps of a creature standing about and of its
// shuffle steps, footstep sounds by feet and surface in the priority group of the creature's size,
// the footstep visual by surface with the first splash into water, its place at the feet, the floor
// creak of the player's own creature and the answers of the engine's "GetPath" and
// "GetPersonalRadius" questions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "client/qdcplayer.h"
#include "presencefixture.h"

namespace qdv::test {
namespace {

using CreatureVoice = PresenceTest;

TEST_F(CreatureVoice, TheSameSoundSetIsNotReadAgainAndALineIsHeardAtTheCreature)
{
    CQDCCreature* l_pGuard = MakeCreature();
    // Entry 0 of set 0 carries the sound vs_guard_hey. The return value 1 and the name filled into
    // l_cSound come back together, so both are checked.
    l_pGuard->SetSoundSet(0);
    CTavString l_sText;
    CResRef l_cSound;
    ASSERT_EQ(l_pGuard->GetSoundSetEntry(0, l_sText, l_cSound), 1);
    EXPECT_EQ(l_cSound, CResRef("vs_guard_hey"));
    // The set held stays as it is: a second call for it reads nothing.
    l_pGuard->m_soundSet.clear();
    // The creature still holds set number 0 while its entries have been emptied by hand. A fresh
    // read would fill them again, so an entry that stays empty shows that the call returned early.
    l_pGuard->SetSoundSet(0);
    // The answer is 1 even for the emptied set, so the return value cannot show whether the set
    // was read. The sound name can: it held vs_guard_hey before this call and must come back
    // empty.
    EXPECT_EQ(l_pGuard->GetSoundSetEntry(0, l_sText, l_cSound), 1);
    EXPECT_TRUE(l_cSound.IsEmpty()) << "the set was read again";
    // A different number does read the table. It also makes set 0 a new set again for the call
    // further down, which has to restore the entries cleared above before the guard can speak.
    l_pGuard->SetSoundSet(1);
    ASSERT_EQ(l_pGuard->GetSoundSetEntry(0, l_sText, l_cSound), 1);
    EXPECT_EQ(l_cSound, CResRef("vs_elder_hey"));

    l_pGuard->SetSoundSet(0);
    // Starts at a value other than 0 so that the reset done by playing a line can be seen.
    l_pGuard->m_nVoiceValue = 7;
    l_pGuard->PlaySoundSetEntry(0, 1);
    // An assertion and not an expectation, because back() on an empty list is undefined.
    ASSERT_EQ(GetPlayedClientSounds().size(), 1u);
    const CQDCPlayedSound& r_voice = GetPlayedClientSounds().back();
    EXPECT_EQ(r_voice.m_cName, CResRef("vs_guard_hey"));
    EXPECT_EQ(r_voice.m_nGroup, 15) << "a creature of size 3 that is nobody's";
    EXPECT_FLOAT_EQ(r_voice.m_vPosition.z, 0.0f) << "at the creature, not above it";
    EXPECT_EQ(l_pGuard->m_nVoiceValue, 0);
    // No set: nothing is said.
    l_pGuard->SetSoundSet(0xFFFF);
    // The count stays at the one line spoken before, since a creature without a set adds nothing
    // to the list.
    l_pGuard->PlaySoundSetEntry(0, 1);
    EXPECT_EQ(GetPlayedClientSounds().size(), 1u);
}

TEST_F(CreatureVoice, AVoiceChatSaysTheEntryAndShowsItsTextOverTheCreature)
{
    CQDCCreature* l_pGuard = MakeCreature();
    l_pGuard->SetSoundSet(0);
    // The text is written straight into the entry, which exists only after SetSoundSet has read
    // the set. The bubble can then be compared with a known text, whatever the table says.
    l_pGuard->m_soundSet[0].m_sText = "Halt!";
    const CTavString l_sText("Halt!");
    // The second argument asks for the text: with 0 the line is heard and no bubble appears, with
    // 1 the same sound is played again and the bubble is shown as well.
    l_pGuard->PlayVoiceChat(0, 0);
    ASSERT_EQ(GetPlayedClientSounds().size(), 1u);
    EXPECT_EQ(GetPlayedClientSounds().back().m_cName, CResRef("vs_guard_hey"));
    EXPECT_EQ(l_pGuard->GetSpeechBubble(), nullptr) << "no text asked for";
    l_pGuard->PlayVoiceChat(0, 1);
    EXPECT_EQ(GetPlayedClientSounds().size(), 2u);
    ASSERT_NE(l_pGuard->GetSpeechBubble(), nullptr);
    EXPECT_EQ(l_pGuard->GetSpeechBubble()->m_sText, l_sText);
    // Without a sound set nothing is said or shown.
    CQDCCreature* l_pMute = MakeCreature(kOther);
    // Asks for the text too, so the missing bubble comes from the missing sound set and not from
    // the argument.
    l_pMute->PlayVoiceChat(0, 1);
    EXPECT_EQ(GetPlayedClientSounds().size(), 2u);
    EXPECT_EQ(l_pMute->GetSpeechBubble(), nullptr);
}

// One row: the appearance that gives the size, whether the creature is the player's own, and the
// priority group its footsteps must get.
struct FootstepGroupCase {
    const char* m_pName;
    uint16_t m_nAppearance;
    bool m_bOwn;
    uint8_t m_nGroup;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing row would be printed as raw bytes.
void PrintTo(const FootstepGroupCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class FootstepGroup : public PresenceTest, public ::testing::WithParamInterface<FootstepGroupCase> {};

TEST_P(FootstepGroup, FollowsTheCreaturesSize)
{
    CQDCCreature* l_pCreature = MakeCreature(kCreature, GetParam().m_nAppearance);
    if (GetParam().m_bOwn) {
        // Set after the creature is made and before the group is asked for, so ownership has to be
        // looked up at the time of the question.
        App().SetPlayerCreatureId(kCreature);
    }
    EXPECT_EQ(l_pCreature->GetFootstepGroup(), GetParam().m_nGroup);
    // The group is checked a second time on the sound itself, which ties the value of the getter
    // to what PlayFootstep hands to the sound list.
    l_pCreature->PlayFootstep();
    ASSERT_FALSE(GetPlayedClientSounds().empty());
    EXPECT_EQ(GetPlayedClientSounds().front().m_nGroup, GetParam().m_nGroup);
}

// OwnCreature and Huge share one appearance and differ in ownership alone, 17 against 16, so
// ownership is decided before size. An appearance without a size ends in the group of the huge
// one, not in that of the small ones.
INSTANTIATE_TEST_SUITE_P(Sizes, FootstepGroup,
                         ::testing::Values(FootstepGroupCase{"OwnCreature", PresenceTest::kHuge, true, 17},
                                           FootstepGroupCase{"Tiny", PresenceTest::kTiny, false, 18},
                                           FootstepGroupCase{"Medium", PresenceTest::kHuman, false, 18},
                                           FootstepGroupCase{"Huge", PresenceTest::kHuge, false, 16},
                                           FootstepGroupCase{"NoSize", PresenceTest::kBat, false, 16}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

// ---- Footsteps of a creature standing about ----

TEST_F(CreatureVoice, AStandingCreatureShiftsItsFeetWithinFiveSecondsAndAtEachShuffleStep)
{
    CQDCCreature* l_pCreature = MakeCreature();
    // The first frame steps at once (nothing counts down yet), then a random wait of 1234 ms.
    m_rand.m_draws = {1, 1234};
    Advance(10);
    l_pCreature->AIUpdate();
    EXPECT_EQ(PlayedNames(), (std::vector<std::string>{"fs_d0_1"}));
    EXPECT_EQ(l_pCreature->m_nIdleFootstepCountdown, 1234);
    // Exactly the whole wait passes, 1234 of 1234 ms. The update that uses it up plays nothing;
    // the step comes with the next one.
    Advance(1234);
    l_pCreature->AIUpdate();
    EXPECT_EQ(PlayedNames().size(), 1u) << "the wait has run out only now";
    // Variant 2, then a wait of 4999 ms. The four shuffle steps below advance the clock by 40 ms
    // in all, so no idle step can fall between them and spoil the count.
    m_rand.m_draws = {2, 4999};
    Advance(10);
    l_pCreature->AIUpdate();
    EXPECT_EQ(PlayedNames(), (std::vector<std::string>{"fs_d0_1", "fs_d0_2"}));
    // A shuffle step that a correction queued is a footstep of its own.
    for (const uint16_t l_nShuffle : {24, 25, 26, 27}) {
        l_pCreature->QueueAnimation(l_nShuffle, nullptr);
        // One draw is supplied, for the variant. It gives fs_d0_0, a name that neither idle step
        // above has played, so the last name in the list belongs to the shuffle.
        m_rand.m_draws = {0};
        Advance(10);
        l_pCreature->AIUpdate();
        ASSERT_EQ(l_pCreature->GetAnimation(), l_nShuffle);
        const std::vector<std::string> l_names = PlayedNames();
        ASSERT_FALSE(l_names.empty());
        EXPECT_EQ(l_names.back(), "fs_d0_0") << l_nShuffle;
        // Takes the creature out of this shuffle before the next one is queued, so that each turn
        // of the loop starts from the default animation.
        l_pCreature->ReplayDefaultAnimation();
    }
    // Two idle steps and four shuffle steps make six; a shuffle that sounded twice would show
    // here.
    EXPECT_EQ(PlayedNames().size(), 6u);
}

// One row of conditions for an idle footstep and whether the step is heard. The stance word is 0
// for no stance; the rows with a stance use 0xFFFF.
struct IdleFootstepCase {
    const char* m_pName;
    bool m_bModel;
    float m_fAlpha;
    uint16_t m_nStanceWord;
    int m_nPlayerEntry;  // 0 none, 1 a player listed with a character, 2 one without
    bool m_bOwn;
    bool m_bStep;
};
void PrintTo(const IdleFootstepCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class IdleFootsteps : public PresenceTest, public ::testing::WithParamInterface<IdleFootstepCase> {};

TEST_P(IdleFootsteps, ComeOnlyFromAnOpaqueModelInAStanceThatIsNoOtherPlayersCharacter)
{
    const IdleFootstepCase& r_case = GetParam();
    CQDCCreature* l_pCreature = MakeCreature(kCreature, kHuman, r_case.m_bModel);
    // The alpha is set on the model's animation base, so the row without a model has to leave this
    // out.
    if (r_case.m_bModel) {
        l_pCreature->GetAnimBase()->SetAlpha(r_case.m_fAlpha, CQDCObject::kWholeModel);
    }
    l_pCreature->m_nStanceWord = r_case.m_nStanceWord;
    // Both kinds of entry name the same creature. What separates them is the class of the entry,
    // so a matching id alone must not silence the creature.
    if (r_case.m_nPlayerEntry == 1) {
        In().m_aPlayerList.push_back(std::make_unique<CQDCPlayerWithCharacter>(1, kCreature));
    } else if (r_case.m_nPlayerEntry == 2) {
        In().m_aPlayerList.push_back(std::make_unique<CQDCPlayer>(1, kCreature));
    }
    // In the rows where the creature is not the player's own, the player's creature gets another
    // id, so that the list entry counts as another player's.
    App().SetPlayerCreatureId(r_case.m_bOwn ? kCreature : kPlayer);
    m_rand.m_draws = {1, 700};
    Advance(10);
    l_pCreature->AIUpdate();
    // An expectation, not an assertion, so a failing row still goes on to empty the player list.
    EXPECT_EQ(PlayedNames().size(), r_case.m_bStep ? 1u : 0u);
    In().m_aPlayerList.clear();
}

// The four silent rows each change one condition of Standing: the model, the alpha, the stance
// word or the list entry. OwnCharacter keeps the entry that silences OtherPlayersCharacter and is
// heard because the creature is the player's own.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdleFootsteps,
    ::testing::Values(IdleFootstepCase{"Standing", true, 1.0f, 0xFFFF, 0, false, true},
                      IdleFootstepCase{"NoModel", false, 1.0f, 0xFFFF, 0, false, false},
                      IdleFootstepCase{"Translucent", true, 0.5f, 0xFFFF, 0, false, false},
                      IdleFootstepCase{"NoStance", true, 1.0f, 0, 0, false, false},
                      IdleFootstepCase{"OtherPlayersCharacter", true, 1.0f, 0xFFFF, 1, false, false},
                      IdleFootstepCase{"OtherPlayerWithoutCharacter", true, 1.0f, 0xFFFF, 2, false, true},
                      IdleFootstepCase{"OwnCharacter", true, 1.0f, 0xFFFF, 1, true, true}),
    [](const auto& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(CreatureVoice, AFootstepSoundsByFeetSurfaceAndAVariantAtTheFeet)
{
    CQDCCreature* l_pCreature = MakeCreature(kCreature, kTiny);
    m_rand.m_draws = {2};
    l_pCreature->PlayFootstep();
    // The second action mode steps quietly, whatever the appearance's feet.
    l_pCreature->SetInvisible(1);
    // A draw of 4 ends as variant 1, the remainder of 4 by 3. The feet in the name change from d1
    // to d3 although the appearance is the same.
    m_rand.m_draws = {4};
    l_pCreature->PlayFootstep();
    l_pCreature->SetInvisible(0);
    // The creature's own footstep type goes before the appearance's.
    l_pCreature->m_nFootstepType = 5;
    m_rand.m_draws = {0};
    l_pCreature->PlayFootstep();
    EXPECT_EQ(PlayedNames(), (std::vector<std::string>{"fs_d1_2", "fs_d3_1", "fs_d5_0"}));
    // The reference points into the list of played sounds, so it is read before the list is
    // cleared below.
    const CQDCPlayedSound& r_step = GetPlayedClientSounds().front();
    EXPECT_FLOAT_EQ(r_step.m_vPosition.x, 10.0f);
    EXPECT_FLOAT_EQ(r_step.m_vPosition.z, 0.0f) << "no height offset";

    // A hidden creature, one without an area and a surface without a name make no sound.
    ClearPlayedClientSounds();
    l_pCreature->m_bHidden = 1;
    l_pCreature->PlayFootstep();
    // Shown again before the ground changes, so that the next silence is due to the surface and
    // not to the hidden state.
    l_pCreature->m_bHidden = 0;
    Ground("pr_nameless");
    l_pCreature->PlayFootstep();
    l_pCreature->SetArea(nullptr);
    l_pCreature->PlayFootstep();
    // The streamed name is evaluated only when the expectation fails, and then the list has a
    // first element. On success front() is not called on the empty list.
    EXPECT_TRUE(GetPlayedClientSounds().empty()) << PlayedNames().front();
}

TEST_F(CreatureVoice, WalkingIntoWaterSplashesFirstOnceAndWingedFeetLeaveNoVisual)
{
    CQDCCreature* l_pWalker = MakeCreature(kCreature, kHuman);
    l_pWalker->PlayFootstep();
    EXPECT_EQ(l_pWalker->m_nFootstepVisuals, 1) << "a footprint on dry ground";
    EXPECT_EQ(l_pWalker->m_bLastFirstSplash, 0);
    Ground("pr_water");
    // The step from dry ground into water is marked as the first splash. The next two find water
    // under the step before as well and get the ordinary one.
    for (int l_nStep = 0; l_nStep < 3; ++l_nStep) {
        l_pWalker->PlayFootstep();
        EXPECT_EQ(l_pWalker->m_bLastFirstSplash, l_nStep == 0 ? 1 : 0) << "step " << l_nStep;
    }
    // One footprint and three splashes; the first splash takes the place of the ordinary visual
    // and is not added to it.
    EXPECT_EQ(l_pWalker->m_nFootstepVisuals, 4);

    for (const uint16_t l_nAppearance : {kBat, kBird}) {
        // The appearance is added to the id so that the two fliers do not share one.
        CQDCCreature* l_pFlier = MakeCreature(kOther + l_nAppearance, l_nAppearance);
        ClearPlayedClientSounds();
        l_pFlier->PlayFootstep();
        EXPECT_EQ(GetPlayedClientSounds().size(), 1u) << "its footsteps are heard";
        EXPECT_EQ(l_pFlier->m_nFootstepVisuals, 0) << l_nAppearance;
        // The ground is still water here. A creature that leaves no visual does not note the
        // surface either, so the flag stays 0.
        EXPECT_EQ(l_pFlier->m_bLastSurfaceWater, 0u);
    }
}

// One row: the animation under way, whether the step is in water, the random draws it uses and the
// place where the visual must appear.
struct PlacementCase {
    const char* m_pName;
    uint16_t m_nAnimation;
    int32_t m_nWater;
    std::vector<int> m_draws;
    Vector m_vExpected;
};
void PrintTo(const PlacementCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class FootstepPlacement : public PresenceTest, public ::testing::WithParamInterface<PlacementCase> {};

// The creature stands at (10, 10, 0) facing +x; the area has no tileset, so water shows 0.35 over
// the feet.
TEST_P(FootstepPlacement, LandsAtTheFeetAheadBehindOrBesideThem)
{
    CQDCCreature* l_pCreature = MakeCreature();
    // Set directly, because the placement reads just the number; no animation has to be started.
    l_pCreature->m_nAnimation = GetParam().m_nAnimation;
    m_rand.m_draws.assign(GetParam().m_draws.begin(), GetParam().m_draws.end());
    const int32_t l_nBefore = AIList().GetCount();
    l_pCreature->ShowFootstepVisual(GetParam().m_nWater != 0 ? "fx_footsplash" : "fx_footprint", 0,
                                    GetParam().m_nWater);
    // Checked before the place is read, since the last place means nothing unless a visual was
    // really shown.
    ASSERT_EQ(l_pCreature->m_nFootstepVisuals, 1);
    EXPECT_EQ(AIList().GetCount(), l_nBefore + 1) << "the visual runs as an object of its own";
    const Vector& r_vAt = l_pCreature->m_vLastFootstepVisual;
    EXPECT_NEAR(r_vAt.x, GetParam().m_vExpected.x, 1e-5f);
    EXPECT_NEAR(r_vAt.y, GetParam().m_vExpected.y, 1e-5f);
    EXPECT_NEAR(r_vAt.z, GetParam().m_vExpected.z, 1e-5f);
}

// A moving step lands 0.1 ahead on dry ground, or 0.1 behind when walking backwards, and 0.5 ahead
// in water. In water the first draw picks the side and the second the hundredths sideways: facing
// +x, {1, 17} gives y = 10 + 0.17 on the left and {0, 29} gives y = 10 - 0.29 on the right.
// Standing uses no draws and adds no offset, not even the water height.
INSTANTIATE_TEST_SUITE_P(
    Animations, FootstepPlacement,
    ::testing::Values(PlacementCase{"Standing", 0, 0, {}, {10.0f, 10.0f, 0.0f}},
                      PlacementCase{"StandingInWater", 0, 1, {}, {10.0f, 10.0f, 0.0f}},
                      PlacementCase{"WalkingOnDryGround", 2, 0, {}, {10.1f, 10.0f, 0.0f}},
                      PlacementCase{"WalkingBackwards", 3, 0, {}, {9.9f, 10.0f, 0.0f}},
                      PlacementCase{"RunningInWaterToTheLeft", 4, 1, {1, 17}, {10.5f, 10.17f, 0.35f}},
                      PlacementCase{"WalkingInWaterToTheRight", 2, 1, {0, 29}, {10.5f, 9.71f, 0.35f}}),
    [](const auto& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(CreatureVoice, AVisualThatDoesNotLoadLeavesNothingBehind)
{
    CQDCCreature* l_pCreature = MakeCreature();
    // Taken before the call, so the test notices an object that was put on the list and not
    // removed after the failed load.
    const int32_t l_nBefore = AIList().GetCount();
    l_pCreature->ShowFootstepVisual("fx_nowhere", 0, 0);
    EXPECT_EQ(AIList().GetCount(), l_nBefore);
    EXPECT_EQ(l_pCreature->m_nFootstepVisuals, 0);
}

TEST_F(CreatureVoice, TheFloorCreaksUnderThePlayersCreatureAndItsHenchmanOnly)
{
    CQDCCreature* l_pOwn = MakeCreature(kPlayer);
    CQDCCreature* l_pHenchman = MakeCreature(kCreature);
    CQDCCreature* l_pSummon = MakeCreature(kOther);
    App().SetPlayerCreatureId(kPlayer);
    l_pHenchman->m_oidMaster = kPlayer;
    // Henchman and summon have the same master and differ in the associate type alone: 1 creaks, 3
    // does not.
    l_pHenchman->m_nAssociateType = 1;
    l_pSummon->m_oidMaster = kPlayer;
    l_pSummon->m_nAssociateType = 3;

    // A creak takes two draws: the chance, where 4 is just low enough, and the variant, where 2
    // gives florcreak3 and 0 gives florcreak1. The own creature and the henchman use four of the
    // six.
    m_rand.m_draws = {4, 2, 4, 0, 4, 0};
    l_pOwn->PlayFloorCreak(0);
    l_pHenchman->PlayFloorCreak(0);
    l_pSummon->PlayFloorCreak(0);
    l_pOwn->PlayFloorCreak(1);
    EXPECT_EQ(PlayedNames(), (std::vector<std::string>{"as_cv_florcreak3", "as_cv_florcreak1"}));
    EXPECT_EQ(GetPlayedClientSounds().front().m_nGroup, 17);
    EXPECT_EQ(m_rand.m_draws.size(), 2u) << "the other creature and the skipped creak draw nothing";

    // Five steps in a hundred creak.
    ClearPlayedClientSounds();
    // Drops the two draws left over from above; they would shift every pair in the sequence that
    // follows.
    m_rand.m_draws.clear();
    for (int i = 0; i < 100; ++i) {
        m_rand.m_draws.push_back(i);
        // Chances 0 to 4 creak and therefore need a variant draw after them. With any other limit
        // the calls would take variants for chances and the count would no longer be 5.
        if (i < 5) {
            m_rand.m_draws.push_back(0);
        }
    }
    for (int i = 0; i < 100; ++i) {
        l_pOwn->PlayFloorCreak(0);
    }
    EXPECT_EQ(GetPlayedClientSounds().size(), 5u);
}

TEST_F(CreatureVoice, TheEnginesQuestionsAreAnsweredForTheOwnerOfTheAskingObject)
{
    CQDCCreature* l_pCreature = MakeCreature(kCreature, kTiny);
    Gob* l_pBody = l_pCreature->GetPartObject(CQDCObject::kWholeModel);
    ASSERT_NE(l_pBody, nullptr);
    // A radius that cannot be an answer, so an event that nobody handles is told apart from an
    // answer of 0.
    float l_fRadius = -1.0f;
    l_pBody->FireEvent("GetPersonalRadius", &l_fRadius);
    EXPECT_FLOAT_EQ(l_fRadius, 0.2f);

    CQDCCreature::CPathAnswer l_answer;
    // Both fields start with marks. The handler must overwrite the float count, 7 becoming 0, and
    // must leave m_nFirst at 99.
    l_answer.m_nFirst = 99;
    l_answer.m_nFloatCount = 7;
    l_pBody->FireEvent("GetPath", &l_answer);
    EXPECT_EQ(l_answer.m_nFloatCount, 0u) << "no path points";
    EXPECT_EQ(l_answer.m_pPoints, nullptr);
    const Vector l_aPoints[] = {{1.0f, 2.0f, 0.0f}, {3.0f, 4.0f, 0.0f}};
    l_pCreature->SetPath(2, l_aPoints);
    // Makes the second point the current one. The answer has to cover the whole path all the same.
    l_pCreature->AdvancePathPoint();
    l_pBody->FireEvent("GetPath", &l_answer);
    EXPECT_EQ(l_answer.m_nFirst, 99u);
    // The count is in floats, not points: two points of three coordinates make 6. Index 4 is
    // therefore y of the second point.
    ASSERT_EQ(l_answer.m_nFloatCount, 6u);
    EXPECT_FLOAT_EQ(l_answer.m_pPoints[0], 1.0f) << "from the first point, not the current one";
    EXPECT_FLOAT_EQ(l_answer.m_pPoints[4], 4.0f);

    // A missing "PERSPACE" answers 0; an object without an owner is not answered.
    l_pCreature->m_nAppearanceType = kBat;
    // The radius still holds 0.2 from the first question, so the 0 shows that a value was written.
    l_pBody->FireEvent("GetPersonalRadius", &l_fRadius);
    EXPECT_FLOAT_EQ(l_fRadius, 0.0f);
    Gob l_stray("stray");
    l_fRadius = -1.0f;
    // Called directly, since the stray object has no creature behind it. The radius must keep its
    // -1.
    CQDCCreature::OnGetPersonalRadius(&l_stray, nullptr, l_fRadius);
    EXPECT_FLOAT_EQ(l_fRadius, -1.0f);
}

TEST_F(CreatureVoice, TheWalkAnimationsFootstepEventPlaysAStep)
{
    CQDCCreature* l_pCreature = MakeCreature();
    // The event takes the same way as one fired by the walk animation: from the model's object to
    // the creature that owns it, which then plays one step.
    l_pCreature->GetPartObject(CQDCObject::kWholeModel)->FireEvent("snd_footstep", nullptr);
    EXPECT_EQ(GetPlayedClientSounds().size(), 1u);
}

}  // namespace
}  // namespace qdv::test
