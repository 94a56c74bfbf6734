// Set-up of the tests of the players' requests: a running server whose message object keeps every
// message it sent (and answers the senders other subsystems have not written with a note), three
// connections (1 and 2 players, 3 a game master), creatures standing in one area, and a services
// table that records what the requests ask of the saves and the feedback.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "testsupport/messageserver.h"

namespace qdv::test {

class HandlerMessage : public CQDSMessage {
public:
    struct Sent {
        int32_t player;
        uint8_t major;
        uint8_t minor;
    };
    std::vector<Sent> sent;
    // The senders this server does not write yet, as "name value".
    std::vector<std::string> notes;

    int SendDMPartyBarRefreshTo(int32_t a_nPlayerId) override
    {
        notes.push_back("DMPartyBar " + std::to_string(a_nPlayerId));
        return true;
    }
    int SendDMDifficulty(int32_t a_nDifficulty) override
    {
        notes.push_back("DMDifficulty " + std::to_string(a_nDifficulty));
        return true;
    }
    bool SendLevelUpResult(uint32_t a_nPlayerId, int32_t a_bAccepted) override
    {
        notes.push_back("LevelUp " + std::to_string(a_nPlayerId) + " " + std::to_string(a_bAccepted));
        return true;
    }

    bool WasSent(int32_t a_nPlayer, uint8_t a_nMajor, uint8_t a_nMinor) const
    {
        for (const Sent& r_sent : sent) {
            if (r_sent.player == a_nPlayer && r_sent.major == a_nMajor && r_sent.minor == a_nMinor) {
                return true;
            }
        }
        return false;
    }

protected:
    bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        if (a_nLength >= 3) {
            sent.push_back({static_cast<int32_t>(a_nPlayerId), a_pBytes[1], a_pBytes[2]});
        }
        return true;
    }
};

class HandlerServices : public MessageServerServices {
public:
    CServerAIMaster* CreateAIMaster(CServerTavAppInternal* a_pOwner) override
    {
        auto* l_pMaster = new CServerAIMaster;
        l_pMaster->m_pOwner = a_pOwner;
        return l_pMaster;
    }
    void DeleteAIMaster(CServerAIMaster* a_pMaster) override
    {
        if (a_pMaster != nullptr) {
            a_pMaster->ClearEventQueue();
        }
        delete a_pMaster;
    }
    void SaveGame(CServerTavAppInternal*, uint32_t a_nSlot, const CTavString& a_sName, const CTavString& a_sModule,
                  CQDSPlayer*, int, const CTavString& a_sPrevious) override
    {
        calls.push_back("Save " + std::to_string(a_nSlot) + " " + a_sName.CStr() + " " + a_sModule.CStr() + " [" +
                        a_sPrevious.CStr() + "]");
    }
    void SendFeedbackMessage(CServerTavAppInternal*, CQDSPlayer* a_pPlayer, uint16_t a_nNumber,
                             CQDFeedbackMessage*) override
    {
        feedback.push_back({a_pPlayer != nullptr ? a_pPlayer->m_nPlayerId : -1, a_nNumber});
    }

    void QueueModuleEvent(uint32_t a_nEventType, uint32_t, uint32_t a_nCallerId) override
    {
        calls.push_back("ModuleEvent " + std::to_string(a_nEventType) + " " + std::to_string(a_nCallerId));
    }

    std::vector<std::string> calls;
    std::vector<std::pair<int32_t, uint16_t>> feedback;
};

class HandlerTest : public ::testing::Test {
public:
    static constexpr int32_t kAnn = 1;
    static constexpr int32_t kBob = 2;
    static constexpr int32_t kMaster = 3;

    HandlerTest() : m_server(&m_message, &m_services)
    {
        m_server.Admit(kAnn, "Ann", true, false, false);
        m_server.Admit(kBob, "Bob", true, false, false);
        m_server.Admit(kMaster, "Gm", false, true, false);
        m_pArea = std::make_unique<CQDSArea>(CResRef("handlers"), 0, QD_OBJECT_INVALID);
    }
    ~HandlerTest() override
    {
        if (CServerAIMaster* l_pMaster = m_server.App().GetServerAIMaster()) {
            l_pMaster->ClearEventQueue();
        }
        m_creatures.clear();
        m_pArea.reset();
    }

    CQDSPlayer* Player(int32_t a_nPlayerId) { return m_server.App().GetClientObject(a_nPlayerId, 1)->AsPlayer(); }
    CServerTavAppInternal& Server() { return m_server.Internal(); }

    // A player character in the area, controlled by the player when one is given.
    CQDSCreature* MakeCreature(int32_t a_nPlayerId = -1)
    {
        m_creatures.push_back(std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1));
        CQDSCreature* l_pCreature = m_creatures.back().get();
        l_pCreature->m_pStats->m_bIsPC = 1;
        l_pCreature->AddToArea(m_pArea.get(), 10.0f, 10.0f, 0.0f, 0);
        if (a_nPlayerId >= 0) {
            Player(a_nPlayerId)->m_nGameObjectId = l_pCreature->m_idSelf;
            Player(a_nPlayerId)->m_nCreatureId = l_pCreature->m_idSelf;
            l_pCreature->m_bPlayerControlled = 1;
        }
        return l_pCreature;
    }

    // A message of the major and minor whose fields the writer puts into the byte and bit areas.
    static std::vector<uint8_t> Request(uint8_t a_nMajor, uint8_t a_nMinor,
                                        const std::function<void(CQDSMessage&)>& a_write = nullptr)
    {
        CQDSMessage l_writer;
        l_writer.CreateWriteMessage(64, -1);
        if (a_write) {
            a_write(l_writer);
        }
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        std::vector<uint8_t> l_message(3);
        if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
            l_message.assign(l_pBytes, l_pBytes + l_nSize);
        }
        l_message[0] = 'p';
        l_message[1] = a_nMajor;
        l_message[2] = a_nMinor;
        return l_message;
    }
    int Send(int32_t a_nPlayerId, const std::vector<uint8_t>& a_message)
    {
        return m_server.Message().HandleClientMessage(a_nPlayerId, a_message.data(),
                                                      static_cast<uint32_t>(a_message.size()));
    }

    HandlerMessage m_message;
    HandlerServices m_services;
    MessageServer m_server;
    std::unique_ptr<CQDSArea> m_pArea;
    std::vector<std::unique_ptr<CQDSCreature>> m_creatures;
};

}  // namespace qdv::test
