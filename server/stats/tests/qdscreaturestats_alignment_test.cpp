// Alignment bands, shifts with their snapping and clamping, the feedback a shift sends, and the
// class entries a shift bars, frees or warns about.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "gamerules/qdclass.h"
#include "statsfixture.h"

namespace qdv::test {
namespace alignment_test {

// Runs alignment shifts on a creature whose one class refuses an end of the law-chaos axis, then
// reads back the axis values, the barred flag of the class entry and the feedback sent. The
// fixture edits the class rule before a creature is built, and the creature subclass records
// feedback in order of arrival. Recorded messages pile up across calls, so a test that looks at a
// second shift clears the list first.
constexpr uint32_t kSelf = 0x7f000000;
constexpr uint8_t kFighter = 4;

// Feedback as (number, integer 0, integer 1, object 0).
class AlignmentCreature : public StatsCreature {
public:
    // Takes ownership of the record: what the tests need is copied into the tuple before the
    // delete.
    void SendFeedbackMessage(uint16_t a_nNumber, CQDFeedbackMessage* a_pRecord, CQDSPlayer* /*a_pPlayer*/) override
    {
        // An integer the message does not carry reads as -1, which tells a missing value from a
        // real 0.
        const auto l_int = [&](int32_t i) { return a_pRecord->m_lstIntegers.num > i ? a_pRecord->m_lstIntegers[i] : -1; };
        m_messages.emplace_back(a_nNumber, l_int(0), l_int(1),
                                a_pRecord->m_lstObjects.num > 0 ? a_pRecord->m_lstObjects[0] : 0u);
        delete a_pRecord;
    }
    std::vector<std::tuple<uint16_t, int32_t, int32_t, uint32_t>> m_messages;
};

class AlignmentTest : public StatsTest {
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        // The fighter refuses chaotic creatures, on the law-chaos axis only.
        CQDClass& r_fighter = g_pRules->m_lstClasses[kFighter];
        r_fighter.m_nAlignRestrict = 0x04;
        r_fighter.m_nAlignRstrctType = 0x01;
        r_fighter.m_bInvertRestrict = 0;
    }

    // Law-chaos comes first here, while the case table below and ChangeAlignment put good-evil
    // first. The fields are written directly, so no shift runs and nothing snaps.
    AlignmentCreature* Fighter(uint16_t a_nLawChaos, uint16_t a_nGoodEvil)
    {
        auto* l_pCreature = new AlignmentCreature;
        CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
        r_stats.m_bIsPC = 0;
        SetClasses(r_stats, {{kFighter, 3}});
        r_stats.m_nLawChaos = a_nLawChaos;
        r_stats.m_nGoodEvil = a_nGoodEvil;
        return l_pCreature;
    }

    static std::vector<uint16_t> Numbers(const AlignmentCreature& a_creature)
    {
        std::vector<uint16_t> l_numbers;
        for (const auto& l_message : a_creature.m_messages) {
            l_numbers.push_back(std::get<0>(l_message));
        }
        return l_numbers;
    }
};

TEST_F(AlignmentTest, ChangesClampAndSnapIntoTheMiddleOfANewBand)
{
    struct Case {
        uint16_t m_nGood, m_nLaw;
        int32_t m_nGoodDelta, m_nLawDelta;
        uint16_t m_nGoodAfter, m_nLawAfter;
        // Tells whether a band changed, not whether a value did: 90 + 20 is held at 100, still
        // good, and answers 0.
        int m_bChanged;
    };
    // The neutral band runs from 31 to 69, so 31 - 1 and 69 + 1 both cross. In the last row the
    // huge deltas clamp to the ends of the axes, and the band change then snaps them to 15 and 85.
    const Case kCases[] = {
        {68, 50, 5, 0, 85, 50, 1},     // into good: the band's middle, not 73
        {90, 50, 20, 0, 100, 50, 0},   // clamped within the band
        {50, 31, 0, -1, 50, 15, 1},    // into chaotic
        {50, 69, 0, 1, 50, 85, 1},     // into lawful at the boundary
        {10, 50, -50, 0, 0, 50, 0},    // clamped at 0
        {50, 50, -100000, 100000, 15, 85, 1},
    };
    for (const Case& l_case : kCases) {
        SCOPED_TRACE(testing::Message() << l_case.m_nGood << "/" << l_case.m_nLaw << " by " << l_case.m_nGoodDelta << "/"
                                        << l_case.m_nLawDelta);
        AlignmentCreature* l_pCreature = Fighter(l_case.m_nLaw, l_case.m_nGood);
        EXPECT_EQ(l_pCreature->m_pStats->ChangeAlignment(l_case.m_nGoodDelta, l_case.m_nLawDelta), l_case.m_bChanged);
        EXPECT_EQ(l_pCreature->m_pStats->m_nGoodEvil, l_case.m_nGoodAfter);
        EXPECT_EQ(l_pCreature->m_pStats->m_nLawChaos, l_case.m_nLawAfter);
    }
}

TEST_F(AlignmentTest, BandsAndTheExactAnchors)
{
    AlignmentCreature* l_pCreature = Fighter(30, 70);
    EXPECT_EQ(l_pCreature->m_pStats->GetLawChaosBand(), 3);
    EXPECT_EQ(l_pCreature->m_pStats->GetGoodEvilBand(), 4);
    EXPECT_EQ(l_pCreature->m_pStats->GetIsAlignmentExact(), 0);
    // Both axes must sit on an anchor, 0, 50 or 100. In the last row good-evil does, but 85 does
    // not.
    for (auto [l_nLaw, l_nGood, l_bExact] : {std::tuple{0, 100, 1}, std::tuple{50, 50, 1}, std::tuple{100, 0, 1},
                                             std::tuple{85, 0, 0}}) {
        l_pCreature->m_pStats->m_nLawChaos = static_cast<uint16_t>(l_nLaw);
        l_pCreature->m_pStats->m_nGoodEvil = static_cast<uint16_t>(l_nGood);
        EXPECT_EQ(l_pCreature->m_pStats->GetIsAlignmentExact(), l_bExact) << l_nLaw << "/" << l_nGood;
    }
}

TEST_F(AlignmentTest, TowardNeutralMovesEachAxisAtMostTheAmount)
{
    // 95 - 10 = 85 stays in its band, so nothing snaps. Good-evil needs just 5 to reach 50 and
    // stops there, and its message reports those 5, not the 10 asked for.
    AlignmentCreature* l_pCreature = Fighter(95, 45);
    l_pCreature->m_pStats->AdjustAlignment(1, 10, kSelf);
    EXPECT_EQ(l_pCreature->m_pStats->m_nLawChaos, 85);
    EXPECT_EQ(l_pCreature->m_pStats->m_nGoodEvil, 50);
    // Two shift messages to self: law-chaos fell from above 50 (3), good-evil rose (4).
    ASSERT_GE(l_pCreature->m_messages.size(), 2u);
    EXPECT_EQ(l_pCreature->m_messages[0], std::make_tuple(uint16_t{108}, 3, 10, 0u));
    EXPECT_EQ(l_pCreature->m_messages[1], std::make_tuple(uint16_t{108}, 4, 5, 0u));
}

TEST_F(AlignmentTest, LeavingTheExactStateReportsTheOldValuesAndACauserIsNamed)
{
    AlignmentCreature* l_pCreature = Fighter(50, 50);
    l_pCreature->m_pStats->AdjustAlignment(4, 1, 0x1234);
    EXPECT_EQ(l_pCreature->m_messages.front(), std::make_tuple(uint16_t{111}, 4, 1, 0x1234u));
    // Good-evil is 51 by now, yet 114 carries 50 and 50, so the old values must be remembered
    // across the shift.
    EXPECT_EQ(l_pCreature->m_messages.back(), std::make_tuple(uint16_t{114}, 50, 50, 0u));
    EXPECT_EQ(Numbers(*l_pCreature), (std::vector<uint16_t>{111, 114}));

    // Back onto the anchor: exact again, with the new values.
    l_pCreature->m_messages.clear();
    l_pCreature->m_pStats->AdjustAlignment(5, 1, kSelf);
    EXPECT_EQ(l_pCreature->m_messages.back(), std::make_tuple(uint16_t{113}, 50, 50, 0u));
}

TEST_F(AlignmentTest, AClassThatRefusesTheNewBandIsBarredAndFreedAgain)
{
    AlignmentCreature* l_pCreature = Fighter(31, 50);
    // 31 - 1 = 30 enters the chaotic band and snaps to 15. The shift message 108 comes first, then
    // 109 for the band, then 110 for the barred class.
    l_pCreature->m_pStats->AdjustAlignment(3, 1, kSelf);
    EXPECT_EQ(l_pCreature->m_pStats->m_nLawChaos, 15);
    EXPECT_EQ(l_pCreature->m_pStats->m_aClasses[0].m_bAlignmentBarred, 1);
    EXPECT_EQ(Numbers(*l_pCreature), (std::vector<uint16_t>{108, 109, 110}));
    EXPECT_EQ(l_pCreature->m_messages[1], std::make_tuple(uint16_t{109}, 3, 1, 0u));

    // Still chaotic, drifting toward the boundary: the class is within reach again.
    l_pCreature->m_pStats->m_nLawChaos = 25;
    l_pCreature->m_messages.clear();
    // 25 + 2 = 27 changes no band, so 109 is absent. The class is still barred from the first
    // shift, and 112 is sent rather than a second 110.
    l_pCreature->m_pStats->AdjustAlignment(2, 2, kSelf);
    EXPECT_EQ(Numbers(*l_pCreature), (std::vector<uint16_t>{108, 112}));

    l_pCreature->m_messages.clear();
    // 27 + 20 = 47 lands in the neutral band and snaps to 50. The class accepts that band, so its
    // flag drops and 115 closes the list.
    l_pCreature->m_pStats->AdjustAlignment(2, 20, kSelf);
    EXPECT_EQ(l_pCreature->m_pStats->m_nLawChaos, 50);
    EXPECT_EQ(l_pCreature->m_pStats->m_aClasses[0].m_bAlignmentBarred, 0);
    // 50 is the neutral anchor, and good-evil already sits on it: exact again.
    EXPECT_EQ(Numbers(*l_pCreature), (std::vector<uint16_t>{108, 109, 113, 115}));
}

TEST_F(AlignmentTest, AWarningOnlyInTheZoneAndOnlyWhenDriftingTowardTheRefusedBand)
{
    struct Case {
        uint16_t m_nLaw;
        uint8_t m_nMode;
        int32_t m_nAmount;
        bool m_bWarned;
    };
    // The warning depends on where law-chaos ends and on how it got there: 45 - 10 = 35 fell close
    // enough to the boundary at 30, while 50 - 9 = 41 did not.
    const Case kCases[] = {
        {45, 3, 10, true},   // 35: neutral, falling toward chaotic
        {35, 2, 3, false},   // 38: rising away from it
        {50, 3, 9, false},   // 41: outside the zone
        {45, 4, 10, false},  // only good-evil moved
    };
    for (const Case& l_case : kCases) {
        SCOPED_TRACE(testing::Message() << l_case.m_nLaw << " mode " << int{l_case.m_nMode} << " by " << l_case.m_nAmount);
        AlignmentCreature* l_pCreature = Fighter(l_case.m_nLaw, 50);
        l_pCreature->m_pStats->AdjustAlignment(l_case.m_nMode, l_case.m_nAmount, kSelf);
        const std::vector<uint16_t> l_numbers = Numbers(*l_pCreature);
        EXPECT_EQ(std::count(l_numbers.begin(), l_numbers.end(), 116) == 1, l_case.m_bWarned);
        EXPECT_EQ(l_pCreature->m_pStats->m_aClasses[0].m_bAlignmentBarred, 0);
    }
}

TEST_F(AlignmentTest, AnUnknownModeChangesNothing)
{
    AlignmentCreature* l_pCreature = Fighter(40, 60);
    // A move of 30 in either direction would take either axis out of its band (40 - 30 = 10, 60 -
    // 30 = 30), so a mode treated as a shift by mistake would show.
    l_pCreature->m_pStats->AdjustAlignment(6, 30, kSelf);
    EXPECT_EQ(l_pCreature->m_pStats->m_nLawChaos, 40);
    EXPECT_EQ(l_pCreature->m_pStats->m_nGoodEvil, 60);
    EXPECT_TRUE(l_pCreature->m_messages.empty());
}

}  // namespace alignment_test
}  // namespace qdv::test
