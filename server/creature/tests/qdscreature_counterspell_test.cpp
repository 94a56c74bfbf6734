// Spell identification by the creatures around a caster, and the counterspellers it gathers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>

#include "castfixture.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/twoda.h"

namespace qdv::test {
namespace {

// SetUp leaves one caster at (15, 15). Tests add watchers and, where identification matters, fix
// the d20 faces before calling BroadcastSpellCast. Results are read from the notes sent to players
// and from the witness and counterspeller lists kept on the caster.
class CounterspellTest : public CastTest {
public:
    void SetUp() override
    {
        CastTest::SetUp();
        // Schools 2 and 5 name each other as opposition and the other rows hold 0. Spell 0 is of
        // school 5, so a watcher of school 2 is the opposed one in the cases below.
        const char* l_pSchools = "\n\n   Opposition\n0 0\n1 0\n2 5\n3 0\n4 0\n5 2\n6 0\n7 0\n8 0\n";
        g_pRules->GetTwoDimArrays()->m_pSpellSchools = std::make_unique<C2DA>();
        g_pRules->GetTwoDimArrays()->m_pSpellSchools->Load2DArrayFromText(l_pSchools,
                                                                          static_cast<uint32_t>(std::strlen(l_pSchools)));
        m_pCaster = AddCaster(15.0f, 15.0f);
    }
    // A wizard near the caster that sees it; a_bReady gives it a prepared copy of spell 0, and
    // a_bCounter puts it in the counterspell mode against the caster.
    CQDSCreature* AddWatcher(uint8_t a_nSchool = 0, bool a_bSees = true, bool a_bCounter = false)
    {
        CQDSCreature* l_pWatcher = AddCaster(17.0f, 15.0f);
        l_pWatcher->m_pStats->m_aClasses[0].m_nSchool = a_nSchool;
        if (a_bSees) {
            l_pWatcher->SetPerceptionEntry(m_pCaster->m_idSelf, CQDSPerceptionEntry::kSeen);
        }
        // The number of slots at level 1 is set before slot 0 is filled, and the ready mark comes
        // last. The copy sits at level 1 because that is the spell's innate level, and a test
        // expects that level back in m_nCounterspellLevel.
        if (a_bCounter) {
            CQDSCreatureClass& r_wizard = l_pWatcher->m_pStats->m_aClasses[0];
            r_wizard.SetNumberMemorizedSpellSlots(1, 1);
            r_wizard.SetMemorizedSpellSlot(1, 0, 0, 0, 0);
            r_wizard.SetMemorizedSpellReadyState(1, 0, 1);
            l_pWatcher->m_nCombatMode = 4;
            l_pWatcher->m_oidCounterspellTarget = m_pCaster->m_idSelf;
        }
        return l_pWatcher;
    }
    // Whether the watcher's player was told the spell was identified; -1 when told nothing.
    int32_t Identified(CQDSCreature* a_pWatcher)
    {
        // Only the first note for the watcher is read. Its integer 1 is 1 for an identified spell
        // and 0 for a failed try, which keeps a failure distinct from silence.
        for (const CastFeedback& r_note : SpellNotes()) {
            if (r_note.m_oidCreature == a_pWatcher->m_idSelf) {
                return r_note.m_integers[1];
            }
        }
        return -1;
    }
    bool Witnessed(CQDSCreature* a_pWatcher)
    {
        for (int32_t i = 0; i < m_pCaster->m_aSpellWitnesses.num; ++i) {
            if (m_pCaster->m_aSpellWitnesses[i] == a_pWatcher->m_idSelf) {
                return true;
            }
        }
        return false;
    }
    // Gives every look the same face, so a test does not depend on the order in which creatures
    // look. Tests ask for more faces than they have creatures, such as 5 for a caster and one
    // watcher.
    void Rolls(int a_nShown, int a_nCount)
    {
        for (int i = 0; i < a_nCount; ++i) {
            m_dice.D20(a_nShown);
        }
    }
    CQDSCreature* m_pCaster = nullptr;
};

// The watcher has the spell ready, is in counterspell mode and is given 20s, a face that would
// reach the 16 needed, so lack of sight is the one thing that can hold it back.
TEST_F(CounterspellTest, ACreatureThatDoesNotSeeTheCasterNeverIdentifies)
{
    CQDSCreature* l_pBlind = AddWatcher(0, false, true);
    Rolls(20, 5);
    m_pCaster->BroadcastSpellCast(0, 0, -1);
    EXPECT_EQ(Identified(l_pBlind), -1);
    EXPECT_FALSE(Witnessed(l_pBlind));
    EXPECT_EQ(m_pCaster->m_nCounterspellerCount, 0);
}

struct SchoolCase {
    const char* m_pName;
    uint8_t m_nSchool;
    int m_nRoll;
    int32_t m_nIdentified;
};

// GoogleTest finds this through the argument's namespace and prints the case name in a failure,
// not the raw bytes of the struct.
void PrintTo(const SchoolCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class SchoolBonusTest : public CounterspellTest, public ::testing::WithParamInterface<SchoolCase> {};

// Spell 0 is of school 5 with innate level 1: d20 + score must reach 16.
TEST_P(SchoolBonusTest, TheWizardsSchoolMovesTheScore)
{
    const SchoolCase& r_case = GetParam();
    CQDSCreature* l_pWatcher = AddWatcher(r_case.m_nSchool);
    // The caster looks first, then the watcher.
    m_dice.D20(1);
    m_dice.D20(r_case.m_nRoll);
    m_pCaster->BroadcastSpellCast(0, 0, -1);
    EXPECT_EQ(Identified(l_pWatcher), r_case.m_nIdentified);
    EXPECT_EQ(Witnessed(l_pWatcher), r_case.m_nIdentified == 1);
    EXPECT_TRUE(Witnessed(m_pCaster));
}

// The pairs straddle each threshold. Without a school 16 passes and 15 fails; the spell's own
// school is worth 2, so 14 + 2 = 16 passes and 13 + 2 = 15 fails. An opposed school fails even on
// 20, and school 3, neither the spell's nor opposed to it, passes with the plain 16.
INSTANTIATE_TEST_SUITE_P(Schools, SchoolBonusTest,
                         ::testing::Values(SchoolCase{"NoSchool16", 0, 16, 1}, SchoolCase{"NoSchool15", 0, 15, 0},
                                           SchoolCase{"SameSchool14", 5, 14, 1}, SchoolCase{"SameSchool13", 5, 13, 0},
                                           SchoolCase{"OpposedSchool20", 2, 20, 0},
                                           SchoolCase{"OtherSchool16", 3, 16, 1}),
                         [](const ::testing::TestParamInfo<SchoolCase>& a_info) { return a_info.param.m_pName; });

TEST_F(CounterspellTest, TenCounterspellersTakeTheSlotsAndHelpEachOther)
{
    std::vector<CQDSCreature*> l_counters;
    for (int i = 0; i < 11; ++i) {
        l_counters.push_back(AddWatcher(0, true, true));
    }
    EXPECT_EQ(m_pCaster->CountCounterspellAllies(0), 10);
    Rolls(20, 20);
    m_pCaster->BroadcastSpellCast(0, 0, -1);
    EXPECT_EQ(m_pCaster->m_nCounterspellerCount, 10);
    // One of the eleven found every place taken.
    int l_nPlaced = 0;
    for (CQDSCreature* l_pCounter : l_counters) {
        l_nPlaced += static_cast<int>(std::count(std::begin(m_pCaster->m_aCounterspellers),
                                                 std::end(m_pCaster->m_aCounterspellers), l_pCounter->m_idSelf));
        // Readying the prepared copy does not depend on getting a place, so all eleven carry spell
        // 0 at level 1.
        EXPECT_EQ(l_pCounter->m_nCounterspellSpell, 0);
        EXPECT_EQ(l_pCounter->m_nCounterspellLevel, 1);
    }
    EXPECT_EQ(l_nPlaced, 10);
}

TEST_F(CounterspellTest, AllyHelpTurnsAMissIntoAnIdentification)
{
    CQDSCreature* l_pFirst = AddWatcher(0, true, true);
    AddWatcher(0, true, true);
    AddWatcher(0, true, true);
    // Score 3 from the three allies: 13 + 3 reaches 16.
    Rolls(13, 10);
    // With no help 13 would miss, as 15 already does in the school cases.
    m_pCaster->BroadcastSpellCast(0, 0, -1);
    EXPECT_EQ(Identified(l_pFirst), 1);
    EXPECT_EQ(m_pCaster->m_nCounterspellerCount, 3);
}

TEST_F(CounterspellTest, ACasterUnderEffect41IsCounteredOnlyByOneUnderItToo)
{
    m_pCaster->m_bEffect41State = 1;
    CQDSCreature* l_pCounter = AddWatcher(0, true, true);
    // One side is under effect 41 and the other is not, so the watcher does not count as an ally.
    EXPECT_EQ(m_pCaster->CountCounterspellAllies(0), 0);
    Rolls(20, 4);
    m_pCaster->BroadcastSpellCast(0, 0, -1);
    // It still readies its slot and identifies the spell, but takes no counterspeller place.
    EXPECT_EQ(l_pCounter->m_nCounterspellSpell, 0);
    EXPECT_EQ(Identified(l_pCounter), 1);
    EXPECT_EQ(m_pCaster->m_nCounterspellerCount, 0);

    l_pCounter->m_bEffect41State = 1;
    EXPECT_EQ(m_pCaster->CountCounterspellAllies(0), 1);
    Rolls(20, 4);
    m_pCaster->BroadcastSpellCast(0, 0, -1);
    EXPECT_EQ(m_pCaster->m_nCounterspellerCount, 1);
}

TEST_F(CounterspellTest, AnAltMessageSpellOnlyGathersWitnesses)
{
    Spell(0).m_nAltMessage = 1;
    CQDSCreature* l_pWatcher = AddWatcher(0, true, true);
    CQDSCreature* l_pBlind = AddWatcher(0, false);
    Rolls(20, 5);
    // The 20s rule out a poor roll as the reason for the empty notes. The watcher without sight
    // becomes a witness here, unlike in the ordinary broadcast.
    m_pCaster->BroadcastSpellCast(0, 0, -1);
    EXPECT_TRUE(SpellNotes().empty());
    EXPECT_TRUE(Witnessed(l_pWatcher));
    EXPECT_TRUE(Witnessed(l_pBlind));
    EXPECT_EQ(m_pCaster->m_nCounterspellerCount, 0);
}

TEST_F(CounterspellTest, CounteringQueuesTheApproachOnlyWithTheActivityOn)
{
    CQDSCreature* l_pCounter = AddWatcher();
    // Refused while bit 0x2 of the activity flags is clear. With the bit set, the creature itself
    // is still refused as a target.
    EXPECT_EQ(l_pCounter->AddCounterspellActions(m_pCaster->m_idSelf), 0);
    l_pCounter->m_nActivityFlags |= 0x2;
    EXPECT_EQ(l_pCounter->AddCounterspellActions(l_pCounter->m_idSelf), 0);
    EXPECT_EQ(l_pCounter->AddCounterspellActions(m_pCaster->m_idSelf), 1);
    // The order is part of the check: 17 has to stand in the queue before 50.
    EXPECT_EQ(QueuedIds(l_pCounter), (std::vector<uint32_t>{17, 50}));
    EXPECT_EQ(l_pCounter->m_oidCounterspellTarget, m_pCaster->m_idSelf);
}

}  // namespace
}  // namespace qdv::test
