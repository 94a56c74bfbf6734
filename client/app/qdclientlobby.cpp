// The client application's lobby slots: what the online service's lobby reports goes to the
// panels registered for it, and nowhere while none is.
#include <algorithm>

#include "clientapp/qdclientapp.h"
#include "clientmultiplayer/panellobbychat.h"
#include "clientmultiplayer/panellobbyconnect.h"
// ---- server browser ----
#include "clientmultiplayer/browserpages.h"
#include "clientmultiplayer/panelserverbrowser.h"
#include "net/qdonlineservices.h"
// ---- end server browser ----

void CQDClientApp::OnLobbyState(int a_nState, const CTavString& a_sText)
{
    if (m_pLobbyConnectPanel != nullptr) {
        m_pLobbyConnectPanel->OnStatus(a_nState, a_sText);
    }
}

void CQDClientApp::OnLobbyChat(int a_nKind, const CTavString& a_sFirst, const CTavString& a_sSecond)
{
    if (m_pLobbyChatPage != nullptr) {
        m_pLobbyChatPage->OnChatEvent(a_nKind, a_sFirst, a_sSecond);
    }
}

void CQDClientApp::AddIgnoredName(const CTavString& a_sName)
{
    if (!a_sName.IsEmpty()) {
        m_ignoredNames.push_back(a_sName);
    }
}

bool CQDClientApp::IsNameIgnored(const CTavString& a_sName) const
{
    return std::any_of(m_ignoredNames.begin(), m_ignoredNames.end(),
                       [&](const CTavString& a_sIgnored) { return a_sIgnored.CompareNoCase(a_sName); });
}

bool CQDClientApp::RemoveIgnoredName(const CTavString& a_sName)
{
    const auto l_it = std::find_if(m_ignoredNames.begin(), m_ignoredNames.end(),
                                   [&](const CTavString& a_sIgnored) { return a_sIgnored.CompareNoCase(a_sName); });
    if (l_it == m_ignoredNames.end()) {
        return false;
    }
    m_ignoredNames.erase(l_it);
    return true;
}

// ---- server browser ----
void CQDClientApp::OnServerListEntry(const CQDOnlineServerEntry& a_entry)
{
    if (m_pInternetListPage == nullptr) {
        return;
    }
    m_pInternetListPage->AddInternetRow(
        a_entry.m_nHandle, a_entry.m_sHostName, a_entry.m_sMapName, a_entry.m_nPlayers, a_entry.m_nMaxPlayers,
        a_entry.m_nLevelLow, a_entry.m_nLevelHigh, a_entry.m_sPvp, a_entry.m_nPing, a_entry.m_nPassword != 0 ? 1 : 0,
        a_entry.m_sAddress, a_entry.m_nPort, a_entry.m_nOnePartyOnly, a_entry.m_nPlayerPause, a_entry.m_sBuild,
        a_entry.m_sDetails, a_entry.m_nGroupId, a_entry.m_nLegalChars, a_entry.m_nItemRestrict, a_entry.m_nLocalVault,
        static_cast<uint32_t>(a_entry.m_nExpansions), static_cast<uint32_t>(a_entry.m_nNewerBuild));
}

void CQDClientApp::OnServerListRemoval(uint32_t a_nServer)
{
    if (m_pInternetListPage != nullptr) {
        m_pInternetListPage->RemoveInternetRow(a_nServer);
    }
}

void CQDClientApp::OnServerListClear()
{
    if (m_pInternetListPage != nullptr) {
        m_pInternetListPage->ClearRows();
    }
}

void CQDClientApp::OnGameRoomAvailable(int32_t a_nGroupId, int32_t a_nNameStrRef)
{
    if (m_pServerBrowserPanel != nullptr && m_pLobbyChatPage != nullptr) {
        m_pServerBrowserPanel->AddGameRoom(a_nGroupId, static_cast<uint32_t>(a_nNameStrRef));
    }
}
// ---- end server browser ----
