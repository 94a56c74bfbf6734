// The administrators' plain-text listings and the per-connection traffic profile.
//
// "SubNetProfile.log" (appended to, text), one record per profiled connection when it ends:
//
//   \n******************************\n
//   Name: <name>\n  Time: <ms> ms\n  Sent: <bytes>\n  Recv: <bytes>\n  *****\n
//   Average Send: <bytes>/s \n  Average Recv: <bytes>/s \n     ("Undefined" under one second)
//
// and one total when the server shuts down ("Total Server Running Time: <ms> ms", the same
// counts; its "Undefined" lines have no blank before the line end). Every number is printed as a
// signed 32-bit decimal of the low 32 bits of its count.
#include <cstdio>
#include <string>

#include "net/networklayer.h"
#include "platform/path.h"
#include "serverapp/servertavapp.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavtimers.h"
#include "tavbase/tlktable.h"

namespace server_listings {

constexpr const char* kProfileLog = "SubNetProfile.log";
constexpr uint32_t kTextBannedAddresses = 2747;
constexpr uint32_t kTextBannedNames = 2748;

uint64_t NowMicroseconds()
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr) {
        return g_pTavBase->m_pTimers->GetMicroseconds();
    }
    CTavTimers l_timers;
    return l_timers.GetMicroseconds();
}

int Low32(uint64_t a_nValue)
{
    return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(a_nValue)));
}

std::FILE* OpenProfileLog()
{
    const std::string l_sPath = qdv::path::ToNative(std::string(".\\") + kProfileLog);
    return std::fopen(l_sPath.c_str(), "a");
}

void AppendBanSection(std::string& r_sText, uint32_t a_nHeading, const CTavArrayList<CTavString>& a_list)
{
    const CTavString l_sHeading = g_pTlkTable != nullptr ? g_pTlkTable->FetchText(a_nHeading) : CTavString();
    r_sText += " \n";
    r_sText += l_sHeading.CStr();
    r_sText += ": " + std::to_string(a_list.num) + "\n";
    for (int32_t i = 0; i < a_list.num; ++i) {
        r_sText += a_list[i].CStr();
        r_sText += "\n";
    }
}

}  // namespace server_listings

CTavString CServerTavAppInternal::GetPlayerListing()
{
    const auto l_entry = [this](int32_t a_nPlayerId, const char* a_pRole) {
        CNetworkPlayerInfo* l_pInfo = m_pNetworkLayer != nullptr ? m_pNetworkLayer->GetPlayerInfo(a_nPlayerId) : nullptr;
        std::string l_sEntry = "\n";
        l_sEntry += l_pInfo != nullptr ? l_pInfo->m_sName.CStr() : "";
        l_sEntry += ":[";
        l_sEntry += m_pNetworkLayer != nullptr ? m_pNetworkLayer->GetPlayerAddress(a_nPlayerId).CStr() : "";
        l_sEntry += "]";
        l_sEntry += a_pRole;
        return l_sEntry;
    };
    std::string l_sText = "ServerAdmins: " + std::to_string(m_lstAdmins.Count());
    TavListPos l_pPos = m_lstAdmins.GetHeadPos();
    while (l_pPos != nullptr) {
        CQDSClient* l_pAdmin = m_lstAdmins.GetAtPos(l_pPos);
        m_lstAdmins.GetNext(l_pPos);
        if (l_pAdmin != nullptr) {
            l_sText += l_entry(l_pAdmin->m_nPlayerId, " [ServerAdmin]");
        }
    }
    l_sText += "\nPlayers: " + std::to_string(m_lstPlayers.Count());
    l_pPos = m_lstPlayers.GetHeadPos();
    while (l_pPos != nullptr) {
        CQDSPlayer* l_pPlayer = m_lstPlayers.GetAtPos(l_pPos);
        m_lstPlayers.GetNext(l_pPos);
        if (l_pPlayer != nullptr) {
            l_sText += l_entry(l_pPlayer->m_nPlayerId, " [Player]");
        }
    }
    l_sText += "\nTotal: " + std::to_string(m_lstAdmins.Count() + m_lstPlayers.Count());
    return CTavString(l_sText.c_str());
}

CTavString CServerTavAppInternal::GetBanListing() const
{
    std::string l_sText;
    server_listings::AppendBanSection(l_sText, server_listings::kTextBannedAddresses, m_lstBannedAddresses);
    server_listings::AppendBanSection(l_sText, server_listings::kTextBannedNames, m_lstBannedPlayerNames);
    return CTavString(l_sText.c_str());
}

CTavString CServerTavAppInternal::GetPortalListing() const
{
    return CTavString("Portals: 0");
}

void CServerTavAppInternal::StartTrafficProfile(int32_t a_nPlayerId, const CTavString& a_sName)
{
    if (!m_bTrafficProfiling) {
        return;
    }
    auto* l_pRecord = new CQDSTrafficRecord();
    l_pRecord->m_nPlayerId = a_nPlayerId;
    l_pRecord->m_sName = a_sName;
    l_pRecord->m_nStart = server_listings::NowMicroseconds();
    m_lstTrafficRecords.Add(l_pRecord);
}

void CServerTavAppInternal::AddBytesSent(int32_t a_nPlayerId, uint64_t a_nCount)
{
    for (int32_t i = 0; i < m_lstTrafficRecords.num; ++i) {
        if (m_lstTrafficRecords[i]->m_nPlayerId == a_nPlayerId) {
            m_lstTrafficRecords[i]->m_nSent += a_nCount;
            m_nBytesSent += a_nCount;
            return;
        }
    }
}

void CServerTavAppInternal::AddReceivedBytes(int32_t a_nPlayerId, uint64_t a_nCount)
{
    for (int32_t i = 0; i < m_lstTrafficRecords.num; ++i) {
        if (m_lstTrafficRecords[i]->m_nPlayerId == a_nPlayerId) {
            m_lstTrafficRecords[i]->m_nReceived += a_nCount;
            m_nBytesReceived += a_nCount;
            return;
        }
    }
}

void CServerTavAppInternal::EndTrafficProfile(int32_t a_nPlayerId)
{
    using server_listings::Low32;
    if (!m_bTrafficProfiling) {
        return;
    }
    CQDSTrafficRecord* l_pRecord = nullptr;
    for (int32_t i = 0; i < m_lstTrafficRecords.num; ++i) {
        if (m_lstTrafficRecords[i]->m_nPlayerId == a_nPlayerId) {
            l_pRecord = m_lstTrafficRecords[i];
            m_lstTrafficRecords.RemoveAt(i);
            break;
        }
    }
    if (l_pRecord == nullptr) {
        return;
    }
    if (std::FILE* l_pFile = server_listings::OpenProfileLog()) {
        const uint64_t l_nMilliseconds = (server_listings::NowMicroseconds() - l_pRecord->m_nStart) / 1000;
        std::fprintf(l_pFile, "\n******************************\n");
        std::fprintf(l_pFile, "Name: %s\n", l_pRecord->m_sName.CStr());
        std::fprintf(l_pFile, "Time: %i ms\n", Low32(l_nMilliseconds));
        std::fprintf(l_pFile, "Sent: %i\n", Low32(l_pRecord->m_nSent));
        std::fprintf(l_pFile, "Recv: %i\n", Low32(l_pRecord->m_nReceived));
        std::fprintf(l_pFile, "*****\n");
        const uint64_t l_nSeconds = l_nMilliseconds / 1000;
        if (l_nSeconds != 0) {
            std::fprintf(l_pFile, "Average Send: %i/s \n", Low32(l_pRecord->m_nSent / l_nSeconds));
            std::fprintf(l_pFile, "Average Recv: %i/s \n", Low32(l_pRecord->m_nReceived / l_nSeconds));
        } else {
            std::fprintf(l_pFile, "Average Send: Undefined \n");
            std::fprintf(l_pFile, "Average Recv: Undefined \n");
        }
        std::fflush(l_pFile);
        std::fclose(l_pFile);
    }
    delete l_pRecord;
}

void CServerTavAppInternal::WriteTrafficTotals()
{
    using server_listings::Low32;
    if (!m_bTrafficProfiling) {
        return;
    }
    std::FILE* l_pFile = server_listings::OpenProfileLog();
    if (l_pFile == nullptr) {
        return;
    }
    const uint64_t l_nMilliseconds = (server_listings::NowMicroseconds() - m_nServerStartTime) / 1000;
    std::fprintf(l_pFile, "\n******************************\n");
    std::fprintf(l_pFile, "Total Server Running Time: %i ms\n", Low32(l_nMilliseconds));
    std::fprintf(l_pFile, "Sent: %i\n", Low32(m_nBytesSent));
    std::fprintf(l_pFile, "Recv: %i\n", Low32(m_nBytesReceived));
    std::fprintf(l_pFile, "*****\n");
    const uint64_t l_nSeconds = l_nMilliseconds / 1000;
    if (l_nSeconds != 0) {
        std::fprintf(l_pFile, "Average Send: %i/s \n", Low32(m_nBytesSent / l_nSeconds));
        std::fprintf(l_pFile, "Average Recv: %i/s \n", Low32(m_nBytesReceived / l_nSeconds));
    } else {
        std::fprintf(l_pFile, "Average Send: Undefined\n");
        std::fprintf(l_pFile, "Average Recv: Undefined\n");
    }
    std::fflush(l_pFile);
    std::fclose(l_pFile);
}
