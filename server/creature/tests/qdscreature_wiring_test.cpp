// The creature's own answers and messages that other parts of the server call: the highest spell
// level, the progress bar and the end of a possession, each read back from the statistics, the
// player and the messages the server's message object sent.
#include <gtest/gtest.h>

#include <vector>

#include "creaturefixture.h"
#include "gamerules/qdplayoptions.h"
#include "serverapp/qdsplayerrecords.h"
#include "servermessages/qdsmessagemajors.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"

namespace qdscreature_wiring_test {

using qdv::test::CreatureTest;
using qdv::test::SentMessage;
using qdv::test::SentMessages;

class CreatureWiringTest : public CreatureTest {};

TEST_F(CreatureWiringTest, TheHighestSpellLevelIsTheHighestWithSlotsInAnyClass)
{
    CQDSCreature* l_pCreature = NewCreature();
    EXPECT_EQ(l_pCreature->GetHighestSpellLevel(), 0);
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.m_nNumClasses = 2;
    r_stats.m_aClasses[0].SetNumberMemorizedSpellSlots(2, 1);
    r_stats.m_aClasses[1].SetNumberMemorizedSpellSlots(4, 3);
    EXPECT_EQ(l_pCreature->GetHighestSpellLevel(), 4);
    // A class entry past the creature's count does not count.
    r_stats.m_nNumClasses = 1;
    EXPECT_EQ(l_pCreature->GetHighestSpellLevel(), 2);
}

TEST_F(CreatureWiringTest, TheProgressBarCarriesItsDurationAndKindAndHidesOnlyForAPlayersCreature)
{
    CQDSCreature* l_pCreature = NewCreature();
    AddPlayer(2, l_pCreature);
    // Not the player's creature yet: nothing is shown.
    l_pCreature->StartProgressBar(6000, 3);
    EXPECT_TRUE(m_messages.TimingBars(2).empty());

    l_pCreature->m_bPlayerCharacter = 1;
    l_pCreature->StartProgressBar(6000, 3);
    l_pCreature->StopProgressBar();
    const std::vector<SentMessages::TimingBar> l_bars = m_messages.TimingBars(2);
    ASSERT_EQ(l_bars.size(), 2u);
    EXPECT_TRUE(l_bars[0].m_bShown);
    EXPECT_EQ(l_bars[0].m_nDuration, 6000u);
    EXPECT_EQ(l_bars[0].m_nKind, 3);
    EXPECT_FALSE(l_bars[1].m_bShown);
}

TEST_F(CreatureWiringTest, AnEndedPossessionGivesThePlayerItsOwnCharacterBackAndForgetsWhatItWasSent)
{
    CQDSCreature* l_pOwn = NewCreature();
    CQDSCreature* l_pFamiliar = NewCreature();
    CQDSPlayer* l_pPlayer = AddPlayer(5, l_pFamiliar);
    l_pPlayer->m_nCreatureId = l_pOwn->m_idSelf;
    l_pPlayer->m_lstLastUpdateObjects.AddTail(new CQDSLastUpdateObject);
    l_pPlayer->m_lstLastUpdateObjects.AddTail(new CQDSLastUpdateObject);

    l_pFamiliar->EndPossessionBy(l_pPlayer);
    EXPECT_EQ(l_pPlayer->GetGameObjectId(), l_pOwn->m_idSelf);
    // The client starts over with what it sees.
    EXPECT_EQ(l_pPlayer->m_lstLastUpdateObjects.Count(), 0);
    // The client is told it controls its own character again (major 4, minor 10, not possessing).
    const std::vector<SentMessage> l_states = m_messages.Of(QD_MAJOR_AREA, 10);
    ASSERT_EQ(l_states.size(), 1u);
    EXPECT_EQ(l_states[0].m_nPlayerId, 5);
    EXPECT_FALSE(l_states[0].Reader().Bit());

    // A player that controls its own character keeps it and what it was sent.
    l_pPlayer->m_lstLastUpdateObjects.AddTail(new CQDSLastUpdateObject);
    l_pFamiliar->EndPossessionBy(l_pPlayer);
    EXPECT_EQ(l_pPlayer->GetGameObjectId(), l_pOwn->m_idSelf);
    EXPECT_EQ(l_pPlayer->m_lstLastUpdateObjects.Count(), 1);
}

}  // namespace qdscreature_wiring_test
