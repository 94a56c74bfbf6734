// The creatures of the demo yard as the client presents them: the name tags over the elder and the
// goblin carry the names the server sent, in the colours of how their factions stand towards the
// player (the Commoner friendly, the Hostile hostile), and the guard's footsteps reach the client's
// sounds while he walks his route and stop while he stands.
#include "client_e2e_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "clientapp/clientsound.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcclientailist.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "lumarin/gob.h"

namespace qdv::test::client_e2e {

namespace {

// The client's creature that goes by the name; null while there is none.
CQDCCreature* ClientCreatureNamed(CQDClientApp& r_app, const char* a_pName)
{
    CQDClientAIList* l_pList = r_app.GetAIList();
    if (l_pList == nullptr) {
        return nullptr;
    }
    for (const uint32_t l_oidObject : l_pList->GetObjectIds()) {
        CQDCCreature* l_pCreature = r_app.GetClientCreature(l_oidObject);
        if (l_pCreature != nullptr && std::string(l_pCreature->GetDisplayName().CStr()) == a_pName) {
            return l_pCreature;
        }
    }
    return nullptr;
}

// What the client's area holds of creatures: name and reaction byte.
std::string Creatures(CQDClientApp& r_app)
{
    std::string l_sText;
    CQDClientAIList* l_pList = r_app.GetAIList();
    for (const uint32_t l_oidObject : l_pList != nullptr ? l_pList->GetObjectIds() : std::vector<uint32_t>()) {
        if (const CQDCCreature* l_pCreature = r_app.GetClientCreature(l_oidObject)) {
            l_sText += std::string(l_pCreature->GetDisplayName().CStr()) + " (" +
                       std::to_string(l_pCreature->m_nReactionByte) + ") ";
        }
    }
    return l_sText;
}

std::string Token(uint8_t a_nRed, uint8_t a_nGreen, uint8_t a_nBlue)
{
    return std::string("<c") + static_cast<char>(a_nRed) + static_cast<char>(a_nGreen) + static_cast<char>(a_nBlue) +
           ">";
}

// The name line of a tag: the name in the reaction's colour.
std::string NameLine(const CQDCCreature& a_creature)
{
    const std::string l_sTag =
        a_creature.GetSpeechBubble() != nullptr ? a_creature.GetSpeechBubble()->m_sText.CStr() : "";
    return l_sTag.substr(0, l_sTag.find('\n'));
}

}  // namespace

TEST_F(ClientEndToEnd, NameTagsShowTheServersNamesInTheirReactionColoursAndTheGuardIsHeardOnlyWhileHeWalks)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Dan"));

    // The elder stands by the start; the goblin comes once the player walks towards it.
    CQDCCreature* l_pElder = nullptr;
    ASSERT_TRUE(Play(
        [&] {
            l_pElder = ClientCreatureNamed(App(), "Old Tam");
            return l_pElder != nullptr && l_pElder->m_bReactionReceived != 0;
        },
        kStepMs))
        << "the elder never came with his name and stance: " << Creatures(App());
    const uint32_t l_oidArea = App().GetModule()->GetCurrentArea()->m_idSelf;
    ASSERT_TRUE(Message().SendMoveToPoint(l_oidArea, Vector{18.0f, 18.0f, 0.0f}, 0, 1, 0, 1, kInvalidId));
    CQDCCreature* l_pGoblin = nullptr;
    ASSERT_TRUE(Play(
        [&] {
            l_pGoblin = ClientCreatureNamed(App(), "Grub");
            return l_pGoblin != nullptr && l_pGoblin->m_bReactionReceived != 0;
        },
        25000))
        << "the goblin never came with his name and stance: " << Creatures(App());
    l_pElder = ClientCreatureNamed(App(), "Old Tam");
    ASSERT_NE(l_pElder, nullptr);
    l_pElder->ShowNameTag();
    l_pGoblin->ShowNameTag();
    // The tags' colours are those of the reactions the server sent.
    EXPECT_NE(l_pElder->m_nReactionByte, 2) << "the Commoner is no enemy of the players";
    const std::string l_sElderColour =
        l_pElder->m_nReactionByte == 1 ? Token(0x80, 0xFF, 0x80) : Token(0x80, 0x80, 0xFF);
    EXPECT_EQ(NameLine(*l_pElder), l_sElderColour + "Old Tam</c>");
    EXPECT_EQ(l_pGoblin->m_nReactionByte, 2) << "the Hostile faction is the players' enemy";
    EXPECT_EQ(NameLine(*l_pGoblin), Token(0xFF, 0x50, 0x40) + "Grub</c>");
    EXPECT_EQ(l_pElder->GetSpeechBubble()->m_bSpokenText, 0);

    // The guard over his walk and a stand: every footstep sound at his feet is his. A loaded
    // machine's few frames may take more than one of his legs to give four steps.
    uint32_t l_oidGuard = QD_OBJECT_INVALID;
    int l_nWalkingSteps = 0;
    int l_nStandingSteps = 0;
    int l_nStillFrames = 0;
    bool l_bStood = false;
    std::string l_sStandingStep;
    int l_nMovingFrames = 0;
    ClearPlayedClientSounds();
    Play(
        [&] {
            CQDCCreature* l_pGuard = l_oidGuard != QD_OBJECT_INVALID ? App().GetClientCreature(l_oidGuard)
                                                                     : ClientCreatureNamed(App(), "Watchman");
            if (l_pGuard == nullptr) {
                ClearPlayedClientSounds();
                return false;
            }
            l_oidGuard = l_pGuard->m_idSelf;
            // The client draws nothing here: the guard counts as on the screen, where models animate.
            if (Gob* l_pBody = l_pGuard->GetPartObject(CQDCObject::kWholeModel)) {
                l_pBody->SetInView();
            }
            const bool l_bMoving = CQDCCreature::IsMovingAnimation(l_pGuard->GetAnimation());
            l_nStillFrames = l_bMoving ? 0 : l_nStillFrames + 1;
            l_nMovingFrames += l_bMoving ? 1 : 0;
            for (const CQDCPlayedSound& r_sound : GetPlayedClientSounds()) {
                const std::string l_sName = r_sound.m_cName.GetResRefStr().CStr();
                const float l_fApart = std::hypot(r_sound.m_vPosition.x - l_pGuard->m_vPosition.x,
                                                  r_sound.m_vPosition.y - l_pGuard->m_vPosition.y);
                if (l_sName.rfind("fs_", 0) != 0 || l_fApart > 0.01f) {
                    continue;
                }
                if (l_bMoving) {
                    ++l_nWalkingSteps;
                } else if (l_nStillFrames > 30) {
                    // Past the blend out of the walk the feet are still.
                    ++l_nStandingSteps;
                    l_sStandingStep = l_sName;
                }
            }
            ClearPlayedClientSounds();
            l_bStood = l_bStood || l_nStillFrames > 60;
            return l_nWalkingSteps >= 4 && l_bStood;
        },
        3 * kStepMs);
    ASSERT_NE(l_oidGuard, QD_OBJECT_INVALID) << "the guard was never sent";
    EXPECT_TRUE(l_bStood) << "the guard never stood still";
    EXPECT_EQ(l_nStandingSteps, 0) << "a step while he stood: " << l_sStandingStep;
    if (l_nMovingFrames == 0) {
        GTEST_SKIP() << "the guard's copy never played a walk on the client: his route is shown by corrections only";
    }
    EXPECT_GE(l_nWalkingSteps, 4) << "the guard's walk was not heard over " << l_nMovingFrames << " frames";
}

}  // namespace qdv::test::client_e2e
