// Shared set-up of the server application tests: a temporary installation, the base library with
// its log, a microsecond clock the test moves, an app manager, and the server made through its own
// start-up. The server's message object is a real one whose send path keeps every message, so a
// test reads what the server sent.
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
#include "net/qdmessage.h"
#include "platform/os.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "servermessages/qdsmessagemajors.h"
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

// One message as the server sent it: its receiver (a player id or a group), major, minor and body.
// An administrator reply has major 'S' and its text.
struct SentMessage {
    int32_t player;
    uint8_t major;
    uint8_t minor;
    std::vector<uint8_t> body;
    std::string text;
};

// The server's message object with the network layer's send path replaced: every message is kept,
// and accepted.
class SentMessages : public CQDSMessage {
public:
    int SendAdminReply(int32_t a_nPlayerId, const CTavString& a_sText) override
    {
        sent.push_back({a_nPlayerId, 'S', 0, {}, a_sText.CStr()});
        return 1;
    }

    // The messages of that major (and minor, when given), in the order sent.
    std::vector<SentMessage> Of(uint8_t a_nMajor, int a_nMinor = -1) const
    {
        std::vector<SentMessage> l_out;
        for (const SentMessage& r_message : sent) {
            if (r_message.major == a_nMajor && (a_nMinor < 0 || r_message.minor == a_nMinor)) {
                l_out.push_back(r_message);
            }
        }
        return l_out;
    }
    // "receiver major.minor" of each message sent, in order.
    std::vector<std::string> Headers() const
    {
        std::vector<std::string> l_out;
        for (const SentMessage& r_message : sent) {
            l_out.push_back(Header(r_message));
        }
        return l_out;
    }
    static std::string Header(const SentMessage& a_message)
    {
        return std::to_string(a_message.player) + " " + std::to_string(a_message.major) + "." +
               std::to_string(a_message.minor);
    }

    std::vector<SentMessage> sent;

protected:
    bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        if (a_nLength < 3) {
            ADD_FAILURE() << "a message without its header";
            return false;
        }
        sent.push_back({static_cast<int32_t>(a_nPlayerId), a_pBytes[1], a_pBytes[2],
                        std::vector<uint8_t>(a_pBytes + 3, a_pBytes + a_nLength), {}});
        return true;
    }
};

// Reads a kept message's body with the protocol's own reader.
class BodyReader {
public:
    explicit BodyReader(const SentMessage& a_message) : m_body(a_message.body)
    {
        m_reader.SetReadMessage(m_body.data(), static_cast<uint32_t>(m_body.size()), 0);
    }
    CQDMessage* operator->() { return &m_reader; }

private:
    std::vector<uint8_t> m_body;
    CQDMessage m_reader;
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
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
    }

    void TearDown() override
    {
        m_pSent = nullptr;
        m_pManager->DestroyServerApp();
        g_pAppManager = nullptr;
        m_pManager.reset();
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

    // The server through its start-up, its message object keeping what it sends (Sent()).
    CServerTavApp& CreateServer(bool a_bMultiplayer)
    {
        m_pManager->m_bMultiplayer = a_bMultiplayer;
        CServerTavApp& r_app = *m_pManager->CreateServerApp();
        CServerTavAppInternal& r_server = *r_app.GetInternal();
        delete r_server.m_pMessage;
        m_pSent = new SentMessages();
        r_server.m_pMessage = m_pSent;
        return r_app;
    }

    CServerTavAppInternal& Internal() { return *m_pManager->GetServerApp()->GetInternal(); }
    // What the server sent since it was made (or since the test cleared it).
    SentMessages& Sent() { return *m_pSent; }

    MicroClock m_clock;
    ClockInstaller m_installer;
    TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CTavResMan> m_pResMan;
    // Owned by the server, which deletes it with itself.
    SentMessages* m_pSent = nullptr;
};

}  // namespace qdv::test
