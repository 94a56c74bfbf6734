// A small real world for the player tests: the rules data set, a server made through its start-up,
// a module named "Keep", areas of floor tiles of the generated tileset and creatures standing in
// them. Everything is registered in the server's object array, which deletes it with the server.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gamerules/gametalktable.h"
#include "gamerules/qdgameobjectarray.h"
#include "net/networklayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsplayerturd.h"
#include "serverfixture.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/tilegridarea.h"

namespace qdv::test {

class PlayerWorldTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // The system picks the game port, so that servers of tests running side by side never meet.
        WritePlayerIni("[Server Options]\nGame Port=0\n");
        MakeResMan();
        ASSERT_TRUE(InstallRulesData(m_install));
        ASSERT_TRUE(InstallRulesTalkTable(m_install));
        for (const auto& [r_sName, r_sText] : m_ownTables) {
            WriteTable(r_sName, r_sText);
        }
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        m_pRecords = std::make_unique<GeneratedTileRecords>();
        CreateServer(m_bMultiplayer);
        m_pServer = &Internal();
        m_pModule = new CQDSModule(CTavString("Keep"), 0);
        m_pModule->m_sName.AddString(0, CTavString("Keep"));
        m_pServer->m_nModuleId = m_pModule->m_idSelf;
    }

    void TearDown() override
    {
        // The server first, then the rules while the resource manager that holds their tables is
        // still there (the base's end takes it).
        if (m_pManager != nullptr) {
            m_pManager->DestroyServerApp();
        }
        g_pRules = nullptr;
        m_pRules.reset();
        m_pRecords.reset();
        ServerTest::TearDown();
    }

    // Tables of a test's own (name, rows), written over the data set's before the rules read them;
    // a derived fixture fills them in its constructor.
    std::vector<std::pair<std::string, std::string>> m_ownTables;
    // Whether the server is a networked game's.
    bool m_bMultiplayer = false;
    void WriteTable(const std::string& a_sName, const std::string& a_sText)
    {
        ASSERT_TRUE(m_install.WriteFile("override/" + a_sName + ".2da", "2DA V2.0\n\n" + a_sText));
    }

    // An area of width x height floor tiles of the module, its loading picture the given one.
    CQDSArea* MakeArea(int32_t a_nWidth = 3, int32_t a_nHeight = 3, uint16_t a_nLoadingPicture = 12)
    {
        auto* l_pArea = new CQDSArea(CResRef("area"), 0, QD_OBJECT_INVALID);
        PlaceGeneratedTiles(*l_pArea, *m_pRecords, a_nWidth, a_nHeight);
        l_pArea->m_nLoadScreenId = a_nLoadingPicture;
        m_pModule->m_aAreaIds.Add(l_pArea->m_idSelf);
        return l_pArea;
    }

    // A creature named "Sir <last name>" of the human race; in the area at (x, y) unless the area
    // is null.
    CQDSCreature* MakeCreature(CQDSArea* a_pArea, float a_fX = 5.0f, float a_fY = 5.0f, const char* a_pLastName = "Ash")
    {
        auto* l_pCreature = new CQDSCreature(QD_OBJECT_INVALID, 1);
        l_pCreature->m_pStats->m_nRace = 7;
        l_pCreature->m_pStats->m_bIsPC = 1;
        l_pCreature->m_pStats->m_sFirstName.AddString(0, CTavString("Sir"));
        l_pCreature->m_pStats->m_sLastName.AddString(0, CTavString(a_pLastName));
        if (a_pArea != nullptr) {
            l_pCreature->AddToArea(a_pArea, a_fX, a_fY, 0.0f, 0);
        }
        return l_pCreature;
    }

    // A connection's record in the server's network layer, as the handshake leaves it.
    CNetworkPlayerInfo* Admit(int32_t a_nId, const char* a_pName, bool a_bPlayer, bool a_bGameMaster, bool a_bAdmin)
    {
        CNetworkPlayerInfo* l_pInfo = m_pServer->m_pNetworkLayer->GetPlayerInfo(a_nId);
        l_pInfo->m_sName = a_pName;
        l_pInfo->m_bIsPlayer = a_bPlayer || a_bGameMaster;
        l_pInfo->m_bIsGameMaster = a_bGameMaster;
        l_pInfo->m_bIsAdministrator = a_bAdmin;
        return l_pInfo;
    }

    CQDSPlayer* PlayerOf(int32_t a_nId)
    {
        CQDSClient* l_pClient = m_pServer->GetClientObject(a_nId, 1);
        return l_pClient != nullptr ? l_pClient->AsPlayer() : nullptr;
    }

    // The module's departed-player records, newest first.
    std::vector<CQDSPlayerTurd*> Turds() const
    {
        std::vector<CQDSPlayerTurd*> l_out;
        CTavLinkedList<CQDSPlayerTurd>& r_list = m_pModule->m_lstTURDs;
        for (TavListPos l_pos = r_list.GetHeadPos(); l_pos != nullptr; r_list.GetNext(l_pos)) {
            l_out.push_back(r_list.GetAtPos(l_pos));
        }
        return l_out;
    }

    std::unique_ptr<CQDRules> m_pRules;
    std::unique_ptr<GeneratedTileRecords> m_pRecords;
    CServerTavAppInternal* m_pServer = nullptr;
    CQDSModule* m_pModule = nullptr;
};

}  // namespace qdv::test
