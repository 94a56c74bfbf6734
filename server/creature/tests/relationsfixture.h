// Set-up of the tests of reputation, player-versus-player standing, associates, summoning and
// possession: the creature fixture with a real faction manager, server options for the
// player-versus-player setting, a module, areas where every point is a standing point, and a
// message object that notes the client-state messages and area loads a player is sent.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "creaturefixture.h"
#include "gamerules/qdplayoptions.h"
#include "serverarea/qdsarea.h"
#include "servermodule/qdsmodule.h"
#include "serverworld/qdsfaction.h"

namespace qdv::test {

// An area whose every point can be stood on; it remembers the visual effects played in it.
class OpenArea : public CQDSArea {
public:
    explicit OpenArea(const char* a_pName) : CQDSArea(CResRef(a_pName), 0, QD_OBJECT_INVALID) {}
    int TestStandingPoint(float, float, float, CQDSPathfindInfo*) override { return m_bStandable; }
    void ApplyEffectAtLocation(CGameEffect* a_pEffect, float a_fX, float a_fY, float, float, float, float) override
    {
        m_visuals.push_back({a_pEffect->GetInteger(0), a_fX, a_fY});
        delete a_pEffect;
    }
    struct Visual {
        int32_t m_nNumber;
        float m_fX;
        float m_fY;
    };
    std::vector<Visual> m_visuals;
    int m_bStandable = 1;
};

// The message object of the relations tests: the client-state messages (major 4, minor 10) and
// the area loads a player is sent, as lines in order ("state <player> <flag>", "area <player>
// <area>"); every other message is kept by the transport of SentMessages.
class RelationsMessages : public SentMessages {
public:
    bool SendAreaPossession(uint32_t a_nPlayerId, int32_t a_bFlag) override
    {
        m_lines.push_back("state " + std::to_string(a_nPlayerId) + " " + std::to_string(a_bFlag));
        return SentMessages::SendAreaPossession(a_nPlayerId, a_bFlag);
    }
    bool SendAreaLoad(CQDSPlayer* a_pPlayer, uint32_t a_oidArea, float, float, float, const float*, int32_t) override
    {
        m_lines.push_back("area " + std::to_string(a_pPlayer->m_nPlayerId) + " " + std::to_string(a_oidArea));
        return true;
    }
    std::vector<std::string> m_lines;
};

class RelationsTest : public CreatureTest {
protected:
    static constexpr uint32_t kStartDay = 3;
    static constexpr uint32_t kStartTime = 1000;

    void SetUp() override
    {
        CreatureTest::SetUp();
        CServerTavAppInternal* l_pInternal = m_app.GetInternal();
        l_pInternal->m_pMessage = &m_relations;
        m_pFactions = new CQDSFactionManager;
        m_pFactions->CreateDefaultFactions();
        l_pInternal->m_pFactionManager = m_pFactions;
        l_pInternal->m_pServerOptions = new CQDPlayOptions;
        l_pInternal->m_pServerOptions->m_nPVPSetting = 2;
        m_pModule = std::make_unique<CQDSModule>(CTavString("reltest"), 0);
        l_pInternal->m_nModuleId = m_pModule->m_idSelf;
        m_pArea = new OpenArea("rela");
        m_pOtherArea = new OpenArea("relb");
        m_pArea->m_nPVPSetting = 3;
        m_pOtherArea->m_nPVPSetting = 3;
    }
    void TearDown() override
    {
        m_pMaster->ClearEventQueue();
        m_app.GetInternal()->m_nModuleId = QD_OBJECT_INVALID;
        m_pModule.reset();
        m_app.GetInternal()->m_pFactionManager = nullptr;
        delete m_pFactions;
        m_app.GetInternal()->m_pMessage = nullptr;
        CreatureTest::TearDown();
    }

    // The rules data set with the test's own tables, read through the override folder (written
    // before the folder is added, as are blueprints the test writes first).
    void LoadRules(const std::vector<std::pair<std::string, std::string>>& a_tables)
    {
        ASSERT_TRUE(InstallRulesData(m_install));
        ASSERT_TRUE(InstallRulesTalkTable(m_install));
        for (const auto& [l_sName, l_sText] : a_tables) {
            WriteTable(l_sName, l_sText);
        }
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        OpenTalkTable();
        MakeRules();
    }
    static std::string StateScriptsTable()
    {
        std::string l_sTable = "   SCRIPTNAME\n";
        for (int i = 0; i < 36; ++i) {
            l_sTable += std::to_string(i) + "  st" + std::to_string(i) + "\n";
        }
        return l_sTable;
    }

    // Milliseconds after the start of the test.
    void SetClock(uint32_t a_nMilliseconds)
    {
        m_app.GetInternal()->m_pWorldTimer->SetWorldTimeByDay(kStartDay, kStartTime + a_nMilliseconds, 0);
    }

    // A creature of the standing faction (1-4) that no player controls, in the area when given.
    CQDSCreature* Npc(int32_t a_nFaction, CQDSArea* a_pArea = nullptr)
    {
        CQDSCreature* l_pCreature = NewCreature();
        l_pCreature->m_pStats->m_bIsPC = 0;
        l_pCreature->m_bPlayerCharacter = 0;
        l_pCreature->m_pStats->m_nOriginalFactionId = a_nFaction;
        m_pFactions->GetFaction(a_nFaction)->AddMember(l_pCreature->m_idSelf, 1);
        if (a_pArea != nullptr) {
            l_pCreature->AddToArea(a_pArea, 5.0f, 5.0f, 0.0f, 0);
        }
        return l_pCreature;
    }
    // A player character with a party of its own and a player, in the area when given.
    CQDSCreature* Pc(int32_t a_nPlayerId, CQDSArea* a_pArea = nullptr)
    {
        CQDSCreature* l_pCreature = NewCreature();
        l_pCreature->m_pStats->m_bIsPC = 1;
        l_pCreature->m_bPlayerCharacter = 1;
        AddPlayer(a_nPlayerId, l_pCreature);
        new CQDSFaction(m_pFactions, l_pCreature->m_idSelf);
        // A player's creature waits for its client to load an area; the test places it at once.
        if (a_pArea != nullptr) {
            l_pCreature->m_oidArea = a_pArea->m_idSelf;
        }
        return l_pCreature;
    }
    int32_t EventsOf(uint32_t a_oidObject, int32_t a_nEventId)
    {
        int32_t l_nCount = 0;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        for (TavListPos l_pPos = r_queue.GetHeadPos(); l_pPos != nullptr;) {
            CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pPos);
            r_queue.GetNext(l_pPos);
            l_nCount += l_pEvent->m_oidObject == a_oidObject && l_pEvent->m_nEventId == a_nEventId ? 1 : 0;
        }
        return l_nCount;
    }

    // The feedback ids the players were sent, in order.
    std::vector<int32_t> FeedbackNumbers()
    {
        std::vector<int32_t> l_numbers;
        for (const SentFeedback& r_sent : m_relations.Feedback()) {
            l_numbers.push_back(r_sent.m_nNumber);
        }
        return l_numbers;
    }

    RelationsMessages m_relations;
    CQDSFactionManager* m_pFactions = nullptr;
    std::unique_ptr<CQDSModule> m_pModule;
    // The server's object array owns the areas.
    OpenArea* m_pArea = nullptr;
    OpenArea* m_pOtherArea = nullptr;
};

}  // namespace qdv::test
