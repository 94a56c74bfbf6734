// The object's visual-effect list: which record of a channel shows, rows that are treated apart,
// and records waiting while their object is hidden.
#include <gtest/gtest.h>

#include "lumarin/gob.h"
#include "visualeffectfixture.h"

namespace qdv::test {
namespace qdcobject_effects_test {

using VisualEffectList = VisualEffectTest;

// Rows of these tests: two tints of equal priority that play a cessation on a model, a colour
// pulse of priority 0 beside a priority-only tint, a plain model, the rows that are treated apart.
constexpr int kRed = 10;
constexpr int kGreen = 11;
constexpr int kPulse = 12;
constexpr int kPriorityOnly = 13;
constexpr int kPlain = 14;

// Indexing the map creates a row the first time it is named, so each row here sets just the
// columns its test needs and leaves the others as EffectRow starts them. The row numbers are the
// keys that Apply later passes on.
std::map<int, EffectRow> Rows()
{
    std::map<int, EffectRow> l_rows;
    l_rows[kRed].m_sImpact = "fx_ces";
    l_rows[kRed].m_sProgDuration = "200";
    l_rows[kGreen].m_sImpact = "fx_ces";
    l_rows[kGreen].m_sProgDuration = "201";
    l_rows[kPulse].m_sProgDuration = "500";
    l_rows[kPriorityOnly].m_sProgDuration = "218";
    l_rows[kPlain].m_sImpact = "fx_ces";
    // The rows that are treated apart get the same impact model as kPlain and no duration program,
    // so a difference in behaviour can come only from the row number.
    for (int l_nRow : {119, 242, 355}) {
        l_rows[l_nRow].m_sImpact = "fx_ces";
    }
    return l_rows;
}

// Answers what ApplyVisualEffect answers: 1 when the record was added, 0 when it was refused. The
// row is narrowed to 16 bits, which the rows used here fit.
int Apply(CQDCObject& r_object, int a_nRow)
{
    return r_object.ApplyVisualEffect(static_cast<uint16_t>(a_nRow), 0, QD_OBJECT_INVALID, 0, 0, 0.0f, 0.0f, 0.0f);
}

TEST_F(VisualEffectList, OfTwoEqualPrioritiesTheLaterShowsAndTheOtherAfterTheFirstsCessation)
{
    LoadRules(Rows());
    CQDCCreature& r_creature = *MakeCreature();
    // Both records have to exist before their pointers are fetched and read below, hence the
    // asserts instead of expects.
    ASSERT_EQ(Apply(r_creature, kRed), 1);
    ASSERT_EQ(Apply(r_creature, kGreen), 1);
    CQDCVisualEffect* l_pRed = r_creature.FindVisualEffect(kRed);
    CQDCVisualEffect* l_pGreen = r_creature.FindVisualEffect(kGreen);
    ASSERT_EQ(l_pRed->GetChannel(), CQDCVisualEffect::kChannelTransparency);
    EXPECT_EQ(l_pRed->m_nPriority, l_pGreen->m_nPriority);
    // With equal priorities the order of the two Apply calls decides: red went in first, so it
    // gives way to green.
    EXPECT_EQ(l_pRed->m_bShown, 0);
    EXPECT_EQ(l_pGreen->m_bShown, 1);
    // The losing record keeps its impact model loaded; it is only not attached. The assert also
    // guards the next line, which reads through the pointer.
    ASSERT_NE(l_pRed->GetModel(CQDCVisualEffect::kSlotImpact), nullptr);
    EXPECT_EQ(l_pRed->GetModel(CQDCVisualEffect::kSlotImpact)->m_pAttachBehavior, nullptr);
    EXPECT_FLOAT_EQ(r_creature.GetAnimBase()->m_aafTints[3][1], 1.0f) << "green";

    // Removal starts green's cessation and does not take the record off the list, so l_pGreen can
    // still be read on the next line.
    ASSERT_EQ(r_creature.RemoveVisualEffect(kGreen), 1);
    EXPECT_EQ(l_pGreen->IsInCessation(), 1);
    // The cessation (1 s) and its linger (3 s, counted from the frame the cessation ends in) keep
    // the ended record the channel's winner.
    Run(r_creature, 500, 6);
    // After six steps of 500 ms, 3 s in all, the ended green record is still listed and still
    // holds the channel, so red stays off.
    EXPECT_EQ(l_pRed->m_bShown, 0);
    EXPECT_EQ(r_creature.CountVisualEffects(), 2);
    // The seventh step, at 3.5 s, is the one that drops green. From here on only l_pRed may be
    // read.
    Run(r_creature, 500);
    EXPECT_EQ(r_creature.CountVisualEffects(), 1);
    EXPECT_EQ(l_pRed->m_bShown, 1);
    EXPECT_EQ(r_creature.GetAnimBase()->m_abTintEnabled[3], 1);
    EXPECT_FLOAT_EQ(r_creature.GetAnimBase()->m_aafTints[3][0], 1.0f) << "red again";
}

TEST_F(VisualEffectList, APriorityZeroEffectShowsBesideTheChannelsWinner)
{
    LoadRules(Rows());
    CQDCCreature& r_creature = *MakeCreature();
    Apply(r_creature, kPulse);
    Apply(r_creature, kPriorityOnly);
    CQDCVisualEffect* l_pPulse = r_creature.FindVisualEffect(kPulse);
    CQDCVisualEffect* l_pTint = r_creature.FindVisualEffect(kPriorityOnly);
    EXPECT_EQ(l_pPulse->GetChannel(), l_pTint->GetChannel());
    EXPECT_EQ(l_pPulse->m_nPriority, 0);
    EXPECT_EQ(l_pTint->m_nPriority, 20);
    // A channel contest between 0 and 20 would leave one of the two off, whichever way the values
    // compare. Both flags at 1 show that a record of priority 0 stays out of the contest.
    EXPECT_EQ(l_pPulse->m_bShown, 1);
    EXPECT_EQ(l_pTint->m_bShown, 1);
}

TEST_F(VisualEffectList, RemovingSkipsARecordInItsCessationAndAnswersZeroWithoutALiveOne)
{
    LoadRules(Rows());
    CQDCCreature& r_creature = *MakeCreature();
    // Two records of the same row, so that a search by row number has more than one match.
    Apply(r_creature, kPlain);
    Apply(r_creature, kPlain);
    Run(r_creature, 600);
    ASSERT_EQ(r_creature.RemoveVisualEffect(kPlain), 1);
    ASSERT_EQ(r_creature.RemoveVisualEffect(kPlain), 1);
    // IsInCessation answers 0 or 1, so the sum counts the ended records. Had the second removal
    // hit the first record again, the sum would be 1.
    int l_nInCessation = 0;
    for (TavListPos l_pos = r_creature.m_lstVisualEffects.GetHeadPos(); l_pos != nullptr;
         r_creature.m_lstVisualEffects.GetNext(l_pos)) {
        l_nInCessation += r_creature.m_lstVisualEffects.GetAtPos(l_pos)->IsInCessation();
    }
    EXPECT_EQ(l_nInCessation, 2) << "the second removal ended the second record";
    // Both records are still on the list here, but each is already in its cessation, so nothing is
    // left to end. The next line gets the same answer for a row that was never applied.
    EXPECT_EQ(r_creature.RemoveVisualEffect(kPlain), 0);
    EXPECT_EQ(r_creature.RemoveVisualEffect(kGreen), 0);
}

// Row 119 hangs the object's other effects on the object's current model again (after a model
// change), but leaves other row-119 records where they are.
TEST_F(VisualEffectList, Row119ReattachesTheOtherEffectsButNotOtherRow119Records)
{
    LoadRules(Rows());
    CQDCCreature& r_creature = *MakeCreature();
    Apply(r_creature, kPlain);
    Apply(r_creature, 119);
    // The body and the effect models are noted before the swap, because afterwards the creature no
    // longer points at its first body.
    Gob* l_pFirstBody = r_creature.GetAnimBase()->m_pModel;
    Gob* l_pPlain = r_creature.FindVisualEffect(kPlain)->GetModel(CQDCVisualEffect::kSlotImpact);
    Gob* l_pFirst119 = r_creature.FindVisualEffect(119)->GetModel(CQDCVisualEffect::kSlotImpact);
    ASSERT_EQ(l_pFirstBody->m_attached.Contains(l_pPlain), 1);

    // The kind swaps its body for another; the first one stays alive for the look.
    Gob* l_pSecondBody = NewGob("fx_body2", "body", nullptr);
    ASSERT_NE(l_pSecondBody, nullptr);
    r_creature.GetAnimBase()->m_pModel = l_pSecondBody;
    // The second record of row 119 triggers the move: the plain effect goes over to the new body,
    // while the first row-119 model stays on the old one.
    Apply(r_creature, 119);
    EXPECT_EQ(l_pSecondBody->m_attached.Contains(l_pPlain), 1);
    EXPECT_EQ(l_pFirstBody->m_attached.Contains(l_pFirst119), 1);
    EXPECT_EQ(l_pSecondBody->m_attached.Contains(l_pFirst119), 0);

    // The order matters: the records go first, while the body their models hang on still exists.
    // Then the creature gets its first body back, so that it does not keep a pointer to the
    // deleted one.
    r_creature.DeleteVisualEffects();
    r_creature.GetAnimBase()->m_pModel = l_pFirstBody;
    delete l_pSecondBody;
}

TEST_F(VisualEffectList, AHiddenObjectStartsRow355AndKeepsTheOthersWaitingUntilShown)
{
    LoadRules(Rows());
    CQDCCreature& r_creature = *MakeCreature();
    // Hidden before either effect is applied, so both records meet the hidden state at their
    // start.
    r_creature.SetHidden(1);
    Apply(r_creature, 355);
    Apply(r_creature, kPlain);
    const CQDCVisualEffect* l_p355 = r_creature.FindVisualEffect(355);
    const CQDCVisualEffect* l_pPlain = r_creature.FindVisualEffect(kPlain);
    EXPECT_EQ(l_p355->m_bStarted, 1);
    EXPECT_EQ(l_p355->m_bAttached, 1);
    EXPECT_EQ(l_pPlain->m_bStarted, 0);
    EXPECT_EQ(l_pPlain->m_bAttached, 0);
    // While hidden the update keeps the object faded out and runs no record.
    Run(r_creature, 600);
    // The 600 ms spent hidden did not move the waiting record on: its impact model has not entered
    // a phase.
    EXPECT_EQ(l_pPlain->m_anModelPhases[CQDCVisualEffect::kSlotImpact], CQDCVisualEffect::kPhaseNone);

    r_creature.SetHidden(0);
    EXPECT_EQ(l_pPlain->m_bStarted, 1);
    EXPECT_EQ(l_pPlain->m_bAttached, 1);
    EXPECT_EQ(l_p355->m_bAttached, 1) << "left alone by the hiding";
}

struct PlayerOnlyCase {
    const char* m_pName;
    bool m_bOwnCreature;
    int32_t m_bShown;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of its raw bytes.
void PrintTo(const PlayerOnlyCase& a_case, std::ostream* a_pStream) { *a_pStream << a_case.m_pName; }

class PlayerOnlyRow : public VisualEffectTest, public ::testing::WithParamInterface<PlayerOnlyCase> {};

TEST_P(PlayerOnlyRow, Row242ShowsOnlyOnThePlayersOwnCreature)
{
    LoadRules(Rows());
    CQDCCreature& r_creature = *MakeCreature();
    // Made in both cases, so that the player's id names an existing creature even when it is not
    // the one with the effect.
    MakeCreature(kOther);
    App().SetPlayerCreatureId(GetParam().m_bOwnCreature ? kTarget : kOther);
    Apply(r_creature, 242);
    // The record is added in both cases, which is why it can be read without a check; only its
    // shown flag depends on whose creature it is.
    EXPECT_EQ(r_creature.FindVisualEffect(242)->m_bShown, GetParam().m_bShown);
}

INSTANTIATE_TEST_SUITE_P(Creatures, PlayerOnlyRow,
                         ::testing::Values(PlayerOnlyCase{"OwnCreature", true, 1},
                                           PlayerOnlyCase{"AnotherPlayersCreature", false, 0}),
                         [](const ::testing::TestParamInfo<PlayerOnlyCase>& a_info) {
                             // GoogleTest builds the test's name from this, so the names must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(VisualEffectList, AnEffectOnNoClientObjectIsNotAdded)
{
    LoadRules(Rows());
    // Built directly and not through MakeCreature, so nothing in this test enters it among the
    // client's objects.
    CQDCCreature l_unlisted(kOther);
    EXPECT_EQ(Apply(l_unlisted, kPlain), 0);
    EXPECT_EQ(l_unlisted.CountVisualEffects(), 0);
}

}  // namespace qdcobject_effects_test
}  // namespace qdv::test
