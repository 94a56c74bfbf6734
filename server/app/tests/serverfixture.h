// Shared set-up of the server application tests: a temporary installation, the base library with
// its log, a microsecond clock the test moves, an app manager, and a services table that records
// what the server asks of the subsystems above it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gamerules/programkind.h"
#include "gamerules/qdrules.h"
#include "platform/os.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/serverappservices.h"
#include "serverapp/servertavapp.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

// A clock with a microsecond counter.
class MicroClock : public qdv::os::Clock {
public:
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        r_nFrequency = 1000000;
        return true;
    }
    bool Counter(int64_t& r_nValue) override
    {
        r_nValue = static_cast<int64_t>(m_nMicroseconds);
        return true;
    }
    uint32_t TickCount() override { return static_cast<uint32_t>(m_nMicroseconds / 1000); }
    void AdvanceSeconds(uint64_t a_nSeconds) { m_nMicroseconds += a_nSeconds * 1000000; }
    void AdvanceMicroseconds(uint64_t a_nMicroseconds) { m_nMicroseconds += a_nMicroseconds; }

    uint64_t m_nMicroseconds = 5000000;
};

// Every call is recorded as one line ("SaveGame 1 Auto Save Keep").
class RecordingServices : public CServerAppServices {
public:
    CQDSFactionManager* CreateFactionManager() override { return Made<CQDSFactionManager>("FactionManager"); }
    void DeleteFactionManager(CQDSFactionManager* a_p) override { Gone("FactionManager", a_p); }
    // A real facade: the server application reaches it directly as well as through this table.
    CQDOnlineServices* CreateOnlineServices(CServerTavApp* a_pApp) override
    {
        calls.push_back("CreateOnlineServices");
        return CServerAppServices::CreateOnlineServices(a_pApp);
    }
    void DeleteOnlineServices(CQDOnlineServices* a_p) override
    {
        Gone("OnlineServices", a_p);
        CServerAppServices::DeleteOnlineServices(a_p);
    }
    CQDCampaignDB* CreateCampaignDatabase() override { return Made<CQDCampaignDB>("CampaignDatabase"); }
    void DeleteCampaignDatabase(CQDCampaignDB* a_p) override { Gone("CampaignDatabase", a_p); }
    CQDSMessage* CreateMessage() override { return Made<CQDSMessage>("Message"); }
    void DeleteMessage(CQDSMessage* a_p) override { Gone("Message", a_p); }
    CServerAIMaster* CreateAIMaster(CServerTavAppInternal*) override { return Made<CServerAIMaster>("AIMaster"); }
    void DeleteAIMaster(CServerAIMaster* a_p) override { Gone("AIMaster", a_p); }
    CQDSScriptCommands* CreateScriptCommands() override { return Made<CQDSScriptCommands>("ScriptCommands"); }
    void DeleteScriptCommands(CQDSScriptCommands* a_p) override { Gone("ScriptCommands", a_p); }
    void EndMasterServerConnection(CQDOnlineServices*) override { calls.push_back("EndMasterServerConnection"); }

    // The made objects are tokens: distinct addresses that are never dereferenced.
    template <class T>
    T* Made(const char* a_pName)
    {
        calls.push_back(std::string("Create") + a_pName);
        return reinterpret_cast<T*>(&m_aTokens[m_nTokens++ % 16]);
    }
    void Gone(const char* a_pName, const void* a_p)
    {
        if (a_p != nullptr) {
            calls.push_back(std::string("Delete") + a_pName);
        }
    }
    char m_aTokens[16] = {};
    int m_nTokens = 0;

    void UpdateAIMaster(CServerTavAppInternal*) override { calls.push_back("UpdateAIMaster"); }
    void SendObjectUpdate(CQDSPlayer* a_pPlayer) override
    {
        calls.push_back("SendObjectUpdate " + std::to_string(a_pPlayer->m_nPlayerId));
    }
    void SendPlayerArea(int32_t a_nPlayerId, uint32_t a_nObjectId) override
    {
        calls.push_back("SendPlayerArea " + std::to_string(a_nPlayerId) + " " + Hex(a_nObjectId));
    }
    void SendQuickBar(CQDSPlayer* a_pPlayer) override
    {
        calls.push_back("SendQuickBar " + std::to_string(a_pPlayer->m_nPlayerId));
    }
    void SendPartyChange(int32_t a_nTarget, int32_t a_nPlayerId, uint32_t a_nObjectId) override
    {
        calls.push_back("SendPartyChange " + std::to_string(a_nTarget) + " " + std::to_string(a_nPlayerId) + " " +
                        Hex(a_nObjectId));
    }
    void SendCameraFacing(int32_t a_nPlayerId, uint8_t a_nMinor) override
    {
        calls.push_back("SendCameraFacing " + std::to_string(a_nPlayerId) + " " + std::to_string(a_nMinor));
    }
    void SendPauseState(uint8_t a_nKind, bool a_bOn, const CTavArrayList<uint32_t>* a_pExempt) override
    {
        std::string l_sCall = "SendPauseState " + std::to_string(a_nKind) + (a_bOn ? " on" : " off");
        for (int32_t i = 0; a_pExempt != nullptr && i < a_pExempt->num; ++i) {
            l_sCall += " " + Hex((*a_pExempt)[i]);
        }
        calls.push_back(l_sCall);
    }
    void SendPlayerLeft(int32_t a_nTarget, bool a_bShow, int32_t a_nPlayerId) override
    {
        calls.push_back("SendPlayerLeft " + std::to_string(a_nTarget) + (a_bShow ? " show " : " quiet ") +
                        std::to_string(a_nPlayerId));
    }
    void SendPlayerListRefresh(int32_t a_nTarget) override
    {
        calls.push_back("SendPlayerListRefresh " + std::to_string(a_nTarget));
    }
    void SendAdminListing(const CTavString& a_sText) override
    {
        calls.push_back(std::string("SendAdminListing ") + a_sText.CStr());
    }
    void SendShutdownNotice(int32_t a_nPlayerId, uint32_t a_nValue) override
    {
        calls.push_back("SendShutdownNotice " + std::to_string(a_nPlayerId) + " " + std::to_string(a_nValue));
    }
    void SendCharacterListEntry(int32_t a_nPlayerId, uint32_t a_nCreatureId, int a_bAdd) override
    {
        calls.push_back("SendCharacterListEntry " + std::to_string(a_nPlayerId) + " " + Hex(a_nCreatureId) + " " +
                        std::to_string(a_bAdd));
    }
    void SendAreaFlag(int32_t a_nPlayerId, bool a_bFlag) override
    {
        calls.push_back("SendAreaFlag " + std::to_string(a_nPlayerId) + (a_bFlag ? " 1" : " 0"));
    }
    static std::string Hex(uint32_t a_nValue)
    {
        char l_aText[16];
        std::snprintf(l_aText, sizeof(l_aText), "%x", a_nValue);
        return l_aText;
    }
    void HandleClientMessage(CServerTavAppInternal*, int32_t a_nPlayerId, const uint8_t*, uint32_t) override
    {
        calls.push_back("HandleClientMessage " + std::to_string(a_nPlayerId));
    }
    void HandleAdminMessage(CServerTavAppInternal*, int32_t a_nPlayerId, const uint8_t*, uint32_t) override
    {
        calls.push_back("HandleAdminMessage " + std::to_string(a_nPlayerId));
    }
    void SendModuleChange(CServerTavAppInternal*) override { calls.push_back("SendModuleChange"); }
    void SendEndGame(CServerTavAppInternal*, int32_t a_nPlayerId, const CTavString& a_sMovie) override
    {
        calls.push_back("SendEndGame " + std::to_string(a_nPlayerId) + " " + a_sMovie.CStr());
    }
    void SendCharacterPrompt(CServerTavAppInternal*, int32_t a_nPlayerId) override
    {
        calls.push_back("SendCharacterPrompt " + std::to_string(a_nPlayerId));
    }
    bool ModuleExists(CServerTavAppInternal*, const CTavString& a_sName) override
    {
        return std::string(a_sName.CStr()) == knownModule;
    }
    void WriteChapterProgress(CServerTavAppInternal*) override { calls.push_back("WriteChapterProgress"); }
    int SaveCarriedPlayerList(CServerTavAppInternal*) override
    {
        calls.push_back("SaveCarriedPlayerList");
        return carriedPlayers;
    }
    bool LoadModule(CServerTavAppInternal*, const CTavString& a_sName, int a_bSaved, CQDSPlayer*) override
    {
        calls.push_back(std::string("LoadModule ") + a_sName.CStr() + " " + std::to_string(a_bSaved));
        return true;
    }
    void LoadStep(CServerTavAppInternal*) override { calls.push_back("LoadStep"); }
    void SaveStep(CServerTavAppInternal*) override { calls.push_back("SaveStep"); }
    void SaveGame(CServerTavAppInternal*, uint32_t a_nSlot, const CTavString& a_sName, const CTavString& a_sModule,
                  CQDSPlayer* a_pPlayer, int a_bAutomatic, const CTavString&) override
    {
        calls.push_back("SaveGame " + std::to_string(a_nSlot) + " " + a_sName.CStr() + " " + a_sModule.CStr() +
                        (a_pPlayer == nullptr ? " nobody" : " player") + (a_bAutomatic ? " automatic" : ""));
    }
    CTavString GetModuleName(CServerTavAppInternal*) override { return CTavString("Keep"); }
    void ExportPlayerCharacter(CServerTavAppInternal*, CQDSClient* a_pClient) override
    {
        calls.push_back("ExportPlayerCharacter " + std::to_string(a_pClient->m_nPlayerId));
    }
    void PollMasterServerLookup(CServerTavAppInternal*) override { calls.push_back("PollMasterServerLookup"); }
    void RunMasterServerCycle(CServerTavAppInternal*) override { calls.push_back("RunMasterServerCycle"); }
    bool HandleDatagram(CQDOnlineServices*, const uint8_t*, uint32_t) override
    {
        calls.push_back("HandleDatagram");
        return takeDatagram;
    }
    bool HandleReportingQuery(CQDOnlineServices*, int32_t a_nAddressId, const uint8_t*, uint32_t) override
    {
        calls.push_back("HandleReportingQuery " + std::to_string(a_nAddressId));
        return false;
    }

    // Calls that start with the prefix, in order.
    std::vector<std::string> Calls(const std::string& a_sPrefix) const
    {
        std::vector<std::string> l_out;
        for (const std::string& l_sCall : calls) {
            if (l_sCall.rfind(a_sPrefix, 0) == 0) {
                l_out.push_back(l_sCall);
            }
        }
        return l_out;
    }

    std::vector<std::string> calls;
    std::string knownModule = "Keep";
    int carriedPlayers = 1;
    bool takeDatagram = false;
};

// Installs the clock before the base library reads the counter's frequency.
struct ClockInstaller {
    explicit ClockInstaller(MicroClock& a_clock) { qdv::os::SetClock(&a_clock); }
    ~ClockInstaller() { qdv::os::SetClock(nullptr); }
};

class ServerTest : public ::testing::Test {
protected:
    ServerTest() : m_installer(m_clock) {}

    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 100000000);
        SetServerAppServices(&m_services);
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
    }

    void TearDown() override
    {
        m_pManager->DestroyServerApp();
        g_pAppManager = nullptr;
        m_pManager.reset();
        SetServerAppServices(nullptr);
        if (m_pResMan != nullptr) {
            g_pTavResMan = nullptr;
            m_pResMan.reset();
        }
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
        ProgramKind = PROGRAM_KIND_CLIENT;
    }

    // A resource manager of the test's own (the game client's, which the server only uses).
    void MakeResMan()
    {
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
    }

    void WritePlayerIni(const std::string& a_sText) { ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", a_sText)); }

    // The keys of a section of qdvplayer.ini with their values, in file order.
    std::vector<std::pair<std::string, std::string>> IniSection(const std::string& a_sSection) const
    {
        std::vector<std::pair<std::string, std::string>> l_keys;
        std::istringstream l_in(m_install.ReadFile("qdvplayer.ini"));
        std::string l_sLine;
        bool l_bIn = false;
        while (std::getline(l_in, l_sLine)) {
            if (!l_sLine.empty() && l_sLine.back() == '\r') {
                l_sLine.pop_back();
            }
            if (!l_sLine.empty() && l_sLine[0] == '[') {
                l_bIn = l_sLine == "[" + a_sSection + "]";
                continue;
            }
            const size_t l_nEquals = l_sLine.find('=');
            if (l_bIn && l_nEquals != std::string::npos) {
                l_keys.emplace_back(l_sLine.substr(0, l_nEquals), l_sLine.substr(l_nEquals + 1));
            }
        }
        return l_keys;
    }

    std::string IniValue(const std::string& a_sSection, const std::string& a_sKey) const
    {
        for (const auto& [l_sKey, l_sValue] : IniSection(a_sSection)) {
            if (l_sKey == a_sKey) {
                return l_sValue;
            }
        }
        return "<missing>";
    }

    std::string Log()
    {
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    CServerTavApp& CreateServer(bool a_bMultiplayer)
    {
        m_pManager->m_bMultiplayer = a_bMultiplayer;
        return *m_pManager->CreateServerApp();
    }

    CServerTavAppInternal& Internal() { return *m_pManager->GetServerApp()->GetInternal(); }

    MicroClock m_clock;
    ClockInstaller m_installer;
    TempInstall m_install;
    CTavBase m_base;
    RecordingServices m_services;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CTavResMan> m_pResMan;
};

}  // namespace qdv::test
