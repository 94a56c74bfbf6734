// End to end: a game master (a scripted connection with the server's game-master password) puts a
// visual effect of the rules' "visualeffects" table on the yard's goblin for a few seconds; the
// player's client shows it in the goblin's effect list, plays its impact, duration and cessation,
// and drops it once the server has taken it away.
#include "client_e2e_fixture.h"

#include <set>

#include "clientvisuals/qdcvisualeffect.h"
#include "clientworld/qdccreature.h"
#include "net/qdmessagemajors.h"

namespace qdv::test::client_e2e {
namespace {

// Row 4 of data/rules/visualeffects.2da: white at its impact, green while it lasts, red as it goes.
constexpr uint16_t kTintPulse = 4;
// Long enough that a client whose frames a loaded machine stretches has played the one-second
// impact and entered the duration before the server takes the effect away.
constexpr float kEffectSeconds = 6.0f;
constexpr uint8_t kMinorCheatVisual = 10;
constexpr uint8_t kMinorGameMasterCharacter = 4;

// The client creature of the current area with the first name; 0 when none.
uint32_t ClientCreatureNamed(CQDClientApp& r_app, const char* a_pFirstName)
{
    CQDCModule* l_pModule = r_app.GetModule();
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (l_pArea == nullptr) {
        return 0;
    }
    for (uint32_t l_oidObject : l_pArea->m_aObjectIds) {
        CQDCCreature* l_pCreature = r_app.GetClientCreature(l_oidObject);
        if (l_pCreature != nullptr && l_pCreature->m_pStats->GetFirstName() == CTavString(a_pFirstName)) {
            return l_oidObject;
        }
    }
    return 0;
}

TEST_F(ClientEndToEnd, AGameMastersEffectOnTheGoblinPlaysItsPhasesOnThePlayersClientAndGoesWithTheServers)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Pia"));
    // The goblin at (22, 22) is seen from the yard's gate.
    const uint32_t l_oidArea = App().GetModule()->GetCurrentArea()->m_idSelf;
    ASSERT_TRUE(Message().SendMoveToPoint(l_oidArea, Vector{25.0f, 5.0f, 0.0f}, 0, 1, 0, 1, kInvalidId));
    uint32_t l_oidGoblin = 0;
    ASSERT_TRUE(Play([&] { return (l_oidGoblin = ClientCreatureNamed(App(), "Grub")) != 0; }, 3 * kStepMs))
        << "the goblin was never sent";

    // The game master: a scripted connection in the game-master role with a character of its own.
    m_watcher = std::make_unique<ScriptedClient>(&m_rules);
    ScriptedClient& r_master = *m_watcher;
    r_master.SetRole(ScriptedClient::kRoleGameMaster);
    ASSERT_TRUE(r_master.Connect(m_nPort, "Overseer", kGameMasterPassword, kJoinMs)) << r_master.Error();
    const std::vector<uint8_t> l_character = CharacterFileBytes({"Overseer", "Master", 30, 20, 0});
    ASSERT_TRUE(r_master.Send(QD_MAJOR_LOGIN, kMinorGameMasterCharacter, [&](CQDMessage& r_m) {
        r_m.WriteDword(static_cast<uint32_t>(l_character.size()));
        r_m.WriteBytes(l_character.data(), static_cast<uint32_t>(l_character.size()));
    }));
    ASSERT_TRUE(Play([&] { return r_master.ReceivedMessage(QD_MAJOR_LOGIN, 5); })) << "the master was not admitted";
    ASSERT_TRUE(r_master.ReportModuleReady());
    ASSERT_TRUE(Play([&] { return r_master.AreaMessages() > 0; })) << "no area for the master";
    ASSERT_TRUE(r_master.ReportAreaLoaded());

    ASSERT_TRUE(r_master.Send(QD_MAJOR_CHEAT, kMinorCheatVisual, [&](CQDMessage& r_m) {
        r_m.WriteObjectId(l_oidGoblin);
        r_m.WriteWord(kTintPulse);
        r_m.WriteFloat(kEffectSeconds);
        for (int i = 0; i < 3; ++i) {
            r_m.WriteFloat(0.0f);
        }
    }));
    const auto l_effect = [&]() -> const CQDCVisualEffect* {
        CQDCCreature* l_pGoblin = App().GetClientCreature(l_oidGoblin);
        return l_pGoblin != nullptr ? l_pGoblin->FindVisualEffect(kTintPulse) : nullptr;
    };
    // The phases as the frames see them, from the first frame that shows the effect on: impact,
    // duration, and after the server's removal the cessation, each with its own channel's tint.
    std::set<uint8_t> l_phases;
    ASSERT_TRUE(Play([&] {
        const CQDCVisualEffect* l_pEffect = l_effect();
        if (l_pEffect != nullptr) {
            l_phases.insert(l_pEffect->m_nProgFxPhase);
        }
        return l_pEffect != nullptr;
    })) << "the goblin never showed the effect";
    EXPECT_EQ(l_effect()->GetTargetId(), l_oidGoblin);

    ASSERT_TRUE(Play(
        [&] {
            const CQDCVisualEffect* l_pEffect = l_effect();
            if (l_pEffect != nullptr) {
                l_phases.insert(l_pEffect->m_nProgFxPhase);
            }
            return l_pEffect == nullptr;
        },
        3 * kStepMs))
        << "the goblin kept the effect after the server took it away";
    EXPECT_EQ(l_phases, (std::set<uint8_t>{CQDCVisualEffect::kPhaseImpact, CQDCVisualEffect::kPhaseDuration,
                                           CQDCVisualEffect::kPhaseCessation}));
    EXPECT_EQ(App().GetClientCreature(l_oidGoblin)->CountVisualEffects(), 0);
}

}  // namespace
}  // namespace qdv::test::client_e2e
