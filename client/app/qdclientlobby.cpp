// The client application's lobby slots: what the online service's lobby reports goes to the
// panels registered for it, and nowhere while none is.
#include <algorithm>

#include "clientapp/qdclientapp.h"
#include "clientmultiplayer/panellobbychat.h"
#include "clientmultiplayer/panellobbyconnect.h"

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
