// The sign-in tests run the client headless on the demo installation (its talk table and the
// sign-in's own layouts), with a fake master server on a loopback port that the client's online
// services talk to, a config home of the test's own (the key of the protected password), and the
// driver's still clock, which only the frames move.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clientapp/clientupdater.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panelmessage.h"
#include "net/networklayer.h"
#include "net/qdonlineservices.h"
#include "platform/ini.h"
#include "platform/secret.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "testsupport/frontenddriver.h"
#include "testsupport/guienvironment.h"
#include "testsupport/hostrun.h"
#include "testsupport/loopbackonline.h"
#include "testsupport/scopedconfighome.h"
#include "testsupport/tempinstall.h"

namespace mplogin_test {

inline std::string Le16(uint32_t a_n)
{
    return std::string{static_cast<char>(a_n & 0xFF), static_cast<char>((a_n >> 8) & 0xFF)};
}

inline std::string Text(const std::string& a_s)
{
    return Le16(static_cast<uint32_t>(a_s.size())) + a_s;
}

// A UDP port nobody holds at the moment of asking.
inline int FreeUdpPort()
{
    const int l_nSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in l_address{};
    l_address.sin_family = AF_INET;
    l_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t l_nSize = sizeof(l_address);
    int l_nPort = 0;
    if (l_nSocket >= 0 && ::bind(l_nSocket, reinterpret_cast<sockaddr*>(&l_address), sizeof(l_address)) == 0 &&
        ::getsockname(l_nSocket, reinterpret_cast<sockaddr*>(&l_address), &l_nSize) == 0) {
        l_nPort = ntohs(l_address.sin_port);
    }
    if (l_nSocket >= 0) {
        ::close(l_nSocket);
    }
    return l_nPort;
}

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qdv::test::RunTool(
            {QDV_QDDEMOBUILD_PATH, m_install.Root(), std::string(QDV_SOURCE_DIR) + "/data/demo",
             std::string(QDV_SOURCE_DIR) + "/data/rules", std::string(QDV_SOURCE_DIR) + "/data/host/dialog.txt"}))
            << "qddemobuild made no demo installation";
        ASSERT_TRUE(m_install.MakeDir("config"));
        m_sSavedBuild = g_sBuildNumber;
    }
    void TearDown() override
    {
        if (m_pDriver != nullptr) {
            App().SetNetworkActive(0);
        }
        m_pDriver.reset();
        qdv::test::ReleaseLoadedGuiResources();
        qdv::client::SetUpdaterProgramPath("");
        TavClearQuitRequest();
        g_sBuildNumber = m_sSavedBuild;
    }
    // The client on the installation, with the player settings the test gives.
    void Start(const std::string& a_sPlayerIni = "")
    {
        ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Display Options]\nFullScreen=0\nDisable Movies=1\n"));
        ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", a_sPlayerIni));
        m_pDriver = std::make_unique<qdv::test::FrontEndDriver>();
        ASSERT_TRUE(m_pDriver->Start());
    }
    // The network opened on a free client port, the online services on and talking to the fake
    // master server.
    void GoOnline()
    {
        const int l_nPort = FreeUdpPort();
        ASSERT_NE(l_nPort, 0);
        qdv::ini::WriteValue(m_install.Path("qdvplayer.ini"), "Profile", "Client Port", std::to_string(l_nPort));
        ASSERT_TRUE(m_master.IsOpen());
        g_pAppManager->m_bMultiplayer = true;
        Services().SetEnabled(1);
        App().SetNetworkActive(1);
        ASSERT_GT(Layer().GetLocalPort(), 0);
        Layer().SetMasterServerAddress(0x7F000001u, m_master.Port());
    }
    qdv::test::FrontEndDriver& Driver() { return *m_pDriver; }
    CQDClientApp& App() { return m_pDriver->App(); }
    CQDOnlineServices& Services() { return *App().GetOnlineServices(); }
    CNetworkLayer& Layer() { return *App().GetNetworkLayer(); }

    // A datagram handed to the services as if the master server had sent it.
    void Feed(const std::string& a_sBytes)
    {
        Services().HandleDatagram(reinterpret_cast<const uint8_t*>(a_sBytes.data()),
                                  static_cast<uint32_t>(a_sBytes.size()));
    }
    // What the fake master server received since the last call.
    std::vector<std::string> Received()
    {
        m_master.Pump();
        std::vector<std::string> l_out;
        for (const auto& l_datagram : m_master.received) {
            l_out.push_back(l_datagram.bytes);
        }
        m_master.received.clear();
        return l_out;
    }
    // The four-letter identifiers among them.
    std::vector<std::string> ReceivedIds()
    {
        std::vector<std::string> l_ids;
        for (const std::string& l_sBytes : Received()) {
            l_ids.push_back(l_sBytes.substr(0, 4));
        }
        return l_ids;
    }
    // An answer to the client's port from the master server's.
    void Reply(const std::string& a_sBytes)
    {
        ASSERT_TRUE(m_master.SendTo(a_sBytes, static_cast<uint16_t>(Layer().GetLocalPort())));
    }

    // A key of the player settings as the file holds it; "<missing>" when it is not there.
    std::string PlayerValue(const std::string& a_sKey, const std::string& a_sSection = "Profile")
    {
        std::string l_sValue;
        return qdv::ini::ReadValue(m_install.Path("qdvplayer.ini"), a_sSection, a_sKey, l_sValue) ? l_sValue
                                                                                                  : "<missing>";
    }
    // The open panel of the layout; null when none (cast to the class the test knows it is).
    template <class T>
    T* Panel(const std::string& a_sLayout)
    {
        return dynamic_cast<T*>(m_pDriver->FindPanel(a_sLayout));
    }
    // The OK message shown on top; 0 when none.
    uint32_t ShownMessage()
    {
        CPanelOk* l_pOk = Panel<CPanelOk>("OKPANEL");
        return l_pOk != nullptr ? l_pOk->m_nStrRef : 0;
    }
    void ConfirmMessage()
    {
        if (CPanelOk* l_pOk = Panel<CPanelOk>("OKPANEL")) {
            l_pOk->CloseOnTopWithOk();
        }
    }

    qdv::test::TempInstall m_install;
    qdv::test::ScopedConfigHome m_home{m_install.Path("config")};
    qdv::test::FakeMasterServer m_master;
    std::unique_ptr<qdv::test::FrontEndDriver> m_pDriver;
    CTavString m_sSavedBuild;
};

}  // namespace mplogin_test
