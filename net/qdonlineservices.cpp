/*
 * Connects the game to its online services: a master server client, a reporting link that answers
 * listing queries, and a lobby with chat, group rooms and a server list. The master server calls
 * are forwarded while the services are enabled. Reporting and the lobby each live in an owned link
 * object that exists only between start and stop, and their callbacks return to this object, which
 * passes results to the owning application. The lobby runs as a numbered state sequence: connect,
 * list rooms, join a room, then list servers through a filter. ThinkReporting and ThinkLobby must
 * be called repeatedly to drive the two links.
 */
#include "net/qdonlineservices.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "net/networklayer.h"
#include "net/tavapp.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace online_services {

// Used both as the game name for reporting and as the lobby title, so that servers are announced
// and looked up under the same name.
constexpr const char* kGameName = "qdv";

// Copies by length instead of stopping at a terminator, so a zero byte inside the text survives
// the conversion.
std::string Std(const CTavString& a_sText)
{
    return std::string(a_sText.CStr(), static_cast<size_t>(a_sText.GetLength()));
}

CTavString Tav(const std::string& a_sText)
{
    return CTavString(a_sText.c_str(), static_cast<int>(a_sText.size()));
}

// A decimal number at the start of the text, as a 32-bit value (0 when there is none).
int32_t Decimal(const std::string& a_sText)
{
    const long long l_nValue = std::strtoll(a_sText.c_str(), nullptr, 10);
    // Clamps before narrowing, since a plain cast could turn a large number into a negative one:
    // 99999999999 becomes 2147483647. Trailing text is ignored, so "8193abc" gives 8193.
    return static_cast<int32_t>(std::max<long long>(INT32_MIN, std::min<long long>(INT32_MAX, l_nValue)));
}

}  // namespace online_services

// A key from the settings takes precedence over the built-in one. StartReporting and ConnectLobby
// both take their key from here, so the two services agree on it.
CTavString OnlineServiceKey()
{
    const CTavString& l_sConfigured = GetOnlineSettings().m_sServiceKey;
    if (!l_sConfigured.IsEmpty()) {
        return l_sConfigured;
    }
    // Made at run time so that the key does not stand in the program as one text.
    const char l_aKey[7] = {static_cast<char>('p' + 1), 'D', static_cast<char>('u' + 1), '7', 'x',
                            static_cast<char>('J' + 1), '\0'};
    return CTavString(l_aKey);
}

// ---- Reporting keys --------------------------------------------------------------------------

void CQDOnlineReporting::AppendKeyList(qdv::online::KeyType a_type, std::vector<int>& r_keys)
{
    static const int kServerKeys[] = {1, 5, 8, 10, 19, 4, 20, 3, 6, 11, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
    static const int kPlayerKeys[] = {21, 64, 65, 66};
    if (a_type == qdv::online::KeyType::Server) {
        r_keys.insert(r_keys.end(), std::begin(kServerKeys), std::end(kServerKeys));
    } else if (a_type == qdv::online::KeyType::Player) {
        r_keys.insert(r_keys.end(), std::begin(kPlayerKeys), std::end(kPlayerKeys));
    }
}

namespace online_services {

// Names for ids 51 to 66, which are registered with both the reporting and the peer interface. The
// smaller ids in the key lists are not registered here. An id added to this table also has to go
// into AppendKeyList to be reported, and into StartServerListing to be requested by the browser.
const struct {
    int id;
    const char* name;
} kOwnKeys[] = {
    {51, "levelrnglow"},   {52, "levelrnghigh"},     {53, "PVP"},           {54, "onepartyonly"},
    {55, "playerpause"},   {56, "build"},            {57, "details"},       {58, "legalchars"},
    {59, "itemrestrict"},  {60, "localvault"},       {61, "expansions"},    {62, "location"},
    {63, "language"},      {64, "playertype_p"},     {65, "charactername_p"}, {66, "characterlevel_p"},
};

}  // namespace online_services

// Has to run before Start, as StartReporting does, so that the names are known by the time queries
// can arrive.
void CQDOnlineReporting::RegisterReportingKeys(qdv::online::Reporting& r_reporting)
{
    for (const auto& l_key : online_services::kOwnKeys) {
        r_reporting.RegisterKey(l_key.id, l_key.name);
    }
}

// The lobby side registers the same table, which keeps ids and names identical between the server
// that reports and the browser that reads.
void CQDOnlineReporting::RegisterReportingKeys(qdv::online::Peer& r_peer)
{
    for (const auto& l_key : online_services::kOwnKeys) {
        r_peer.RegisterKey(l_key.id, l_key.name);
    }
}

// ---- Facade ----------------------------------------------------------------------------------

CQDOnlineServices::CQDOnlineServices(CTavApp* a_pOwner, qdv::online::Provider* a_pProvider)
    : m_pMasterServer(std::make_unique<CMasterServerClient>(this)),
      m_pOwner(a_pOwner),
      m_pProvider(a_pProvider)
{
}

// Both links hold callbacks that capture this object, so they are shut down here while its members
// still exist.
CQDOnlineServices::~CQDOnlineServices()
{
    StopReporting();
    FreeLobby();
}

// The language is kept here as well as passed on, because PassesServerFilter compares it with the
// language a listed server reports.
void CQDOnlineServices::SetRegion(int32_t a_nLanguage)
{
    m_nLanguage = a_nLanguage;
    m_pMasterServer->SetRegion(a_nLanguage);
}

// Asks the owner on each call instead of keeping a pointer, so a layer that is created or replaced
// later is picked up. Callers must expect null.
CNetworkLayer* CQDOnlineServices::GetNetworkLayer() const
{
    return m_pOwner != nullptr ? m_pOwner->GetNetworkLayer() : nullptr;
}

// Like the other Send methods below, this returns 0 without calling the master server client while
// the services are disabled; otherwise the client's own result is returned.
int CQDOnlineServices::SendStatusRequest()
{
    return m_bEnabled ? m_pMasterServer->SendStatusRequest() : 0;
}

int CQDOnlineServices::SendStartup(uint8_t a_nRoom, uint32_t a_nBuild, uint8_t a_nReporting, uint8_t a_nLanguage,
                                   uint8_t a_nContent)
{
    return m_bEnabled ? m_pMasterServer->SendStartup(a_nRoom, a_nBuild, a_nReporting, a_nLanguage, a_nContent) : 0;
}

int CQDOnlineServices::SendShutdown()
{
    return m_bEnabled ? m_pMasterServer->SendShutdown() : 0;
}

int CQDOnlineServices::SendModule(uint8_t a_nExpansions, const CTavString& a_sModule)
{
    return m_bEnabled ? m_pMasterServer->SendModule(a_nExpansions, a_sModule) : 0;
}

int CQDOnlineServices::SendNameAuth(const CTavString& a_sName, const CTavString& a_sNonce, const CTavString& a_sProof,
                                    uint16_t a_nLanguage, uint8_t a_nFlags)
{
    return m_bEnabled ? m_pMasterServer->SendNameAuth(a_sName, a_sNonce, a_sProof, a_nLanguage, a_nFlags) : 0;
}

int CQDOnlineServices::SendCreateAcct1(const CTavString& a_sName)
{
    return m_bEnabled ? m_pMasterServer->SendCreateAcct1(a_sName) : 0;
}

// ---- account creation ----
int CQDOnlineServices::SendCreateAcct2(const CTavString& a_sName, const CTavString& a_sEmail,
                                       const CTavString& a_sPassword, const uint8_t* a_pKeyBlob)
{
    return m_bEnabled ? m_pMasterServer->SendCreateAcct2(a_sName, a_sEmail, a_sPassword, a_pKeyBlob) : 0;
}
// ---- end account creation ----

int CQDOnlineServices::SendMOTDRequest(uint16_t a_nLanguage)
{
    return m_bEnabled ? m_pMasterServer->SendMOTDRequest(a_nLanguage) : 0;
}

int CQDOnlineServices::SendVersionRequest(uint16_t a_nLanguage)
{
    return m_bEnabled ? m_pMasterServer->SendVersionRequest(a_nLanguage) : 0;
}

int CQDOnlineServices::SendAddBuddyRequest(const CTavString& a_sOwn, const CTavString& a_sBuddy)
{
    return m_bEnabled ? m_pMasterServer->SendAddBuddyRequest(a_sOwn, a_sBuddy) : 0;
}

int CQDOnlineServices::SendRemoveBuddyRequest(const CTavString& a_sOwn, const CTavString& a_sBuddy)
{
    return m_bEnabled ? m_pMasterServer->SendRemoveBuddyRequest(a_sOwn, a_sBuddy) : 0;
}

int CQDOnlineServices::SendGetBuddyListRequest(const CTavString& a_sOwn)
{
    return m_bEnabled ? m_pMasterServer->SendGetBuddyListRequest(a_sOwn) : 0;
}

int CQDOnlineServices::SendSetAvailabilityRequest(const CTavString& a_sOwn, uint16_t a_nValue)
{
    return m_bEnabled ? m_pMasterServer->SendSetAvailabilityRequest(a_sOwn, a_nValue) : 0;
}

int CQDOnlineServices::SendGetAvailabilityRequest(const CTavString& a_sOwn)
{
    return m_bEnabled ? m_pMasterServer->SendGetAvailabilityRequest(a_sOwn) : 0;
}

// Checks only the enabled flag before passing the data on. The tests of prefix and sender are made
// in HandleDatagramFrom.
int CQDOnlineServices::HandleDatagram(const uint8_t* a_pData, uint32_t a_nSize)
{
    return m_bEnabled ? m_pMasterServer->HandleDatagram(a_pData, a_nSize) : 0;
}

int CQDOnlineServices::HandleDatagramFrom(int32_t a_nSender, const uint8_t* a_pData, uint32_t a_nSize)
{
    // The size test comes before the two prefix bytes are read. A result of 0 tells the caller
    // that the datagram does not belong to the master server protocol, so it can be offered
    // elsewhere.
    if (!m_bEnabled || a_pData == nullptr || a_nSize < 2 || a_pData[0] != 'V' || a_pData[1] != 'M') {
        return 0;
    }
    CNetworkLayer* l_pLayer = GetNetworkLayer();
    // A datagram with the right prefix but from another sender is dropped unread. It still returns
    // 1, because the prefix marks it as this protocol and no other handler should try it. The same
    // happens when there is no network layer to check the sender with.
    if (l_pLayer == nullptr || !l_pLayer->IsMasterServerAddress(a_nSender)) {
        return 1;
    }
    return m_pMasterServer->HandleDatagram(a_pData, a_nSize);
}

// ---- Reporting -------------------------------------------------------------------------------

int CQDOnlineServices::StartReporting(int a_hSocket)
{
    LoadGameRooms();
    if (!m_bEnabled) {
        return 0;
    }
    // A second start replaces the running link. The old one is shut down first, so a failure
    // further down leaves no reporting at all, not the earlier session.
    StopReporting();
    // A provider given to the constructor takes the place of the global one; ConnectLobby makes
    // the same choice.
    qdv::online::Provider& l_provider = m_pProvider != nullptr ? *m_pProvider : qdv::online::GetProvider();
    auto l_pLink = std::make_unique<CQDOnlineReporting>(this);
    l_pLink->m_pReporting = l_provider.CreateReporting();
    if (l_pLink->m_pReporting == nullptr) {
        return 0;
    }
    CQDOnlineReporting::RegisterReportingKeys(*l_pLink->m_pReporting);
    qdv::online::ReportingCallbacks l_callbacks;
    // The callbacks capture this object and not the link, so they stay valid when the link is
    // moved into m_pReporting at the end.
    l_callbacks.serverKey = [this](int a_nKey, qdv::online::KeyBuffer& r_buffer) { OnServerKey(a_nKey, r_buffer); };
    l_callbacks.playerKey = [this](int a_nKey, int a_nIndex, qdv::online::KeyBuffer& r_buffer) {
        OnPlayerKey(a_nKey, a_nIndex, r_buffer);
    };
    l_callbacks.keyList = &CQDOnlineServices::OnKeyList;
    // The server reports no player or team rows.
    l_callbacks.count = [](qdv::online::KeyType) { return 0; };
    l_callbacks.error = &CQDOnlineServices::OnReportingError;
    qdv::online::ReportingSettings l_settings;
    l_settings.basePort = CMasterServerClient::kPort;
    l_settings.gameName = online_services::kGameName;
    l_settings.secretKey = online_services::Std(OnlineServiceKey());
    l_settings.publicReporting = true;
    l_settings.natNegotiation = false;
    // Zero means success here, unlike the peer's Initialize and SetTitle, which return true. On
    // failure the local link is destroyed and m_pReporting stays null.
    if (l_pLink->m_pReporting->Start(a_hSocket, l_settings, std::move(l_callbacks)) != 0) {
        return 0;
    }
    // Set only after a successful Start, because StopReporting uses it to decide whether Shutdown
    // is due.
    l_pLink->m_bInitialized = 1;
    l_pLink->m_pReporting->StateChanged();
    m_pReporting = std::move(l_pLink);
    return 1;
}

// Can be called at any time, also twice in a row: without a link it does nothing. Shutdown comes
// before the link is destroyed.
void CQDOnlineServices::StopReporting()
{
    if (m_pReporting == nullptr) {
        return;
    }
    if (m_pReporting->m_bInitialized && m_pReporting->m_pReporting != nullptr) {
        m_pReporting->m_pReporting->Shutdown();
    }
    m_pReporting.reset();
}

void CQDOnlineServices::ThinkReporting()
{
    if (IsReporting()) {
        m_pReporting->m_pReporting->Think();
    }
}

int CQDOnlineServices::HandleReportingQuery(int32_t a_nSender, const uint8_t* a_pData, uint32_t a_nSize)
{
    // Reporting shares its socket with other traffic, so a datagram is claimed only if it begins
    // with these two bytes. While reporting is off, 0 is returned and the datagram is left to the
    // caller.
    if (!IsReporting() || a_pData == nullptr || a_nSize < 2 || a_pData[0] != 0xFE || a_pData[1] != 0xFD) {
        return 0;
    }
    CNetworkLayer* l_pLayer = GetNetworkLayer();
    int l_nKind = 0;
    uint32_t l_nAddress = 0;
    uint16_t l_nPort = 0;
    // The reporting interface works with an address and a port, not with the network layer's
    // sender id, so the id is resolved first. If that fails, the query is not answered and 0 is
    // returned.
    if (l_pLayer == nullptr || !l_pLayer->GetAddressParts(a_nSender, l_nKind, l_nAddress, nullptr, l_nPort)) {
        return 0;
    }
    m_pReporting->m_pReporting->ParseQuery(a_pData, a_nSize, l_nAddress, l_nPort);
    return 1;
}

// ---- Lobby -----------------------------------------------------------------------------------

CTavString CQDOnlineServices::SanitizeNickname(const CTavString& a_sText)
{
    std::string l_sNick = online_services::Std(a_sText);
    if (l_sNick.empty()) {
        return CTavString();
    }
    auto l_isLetter = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    auto l_isSpecial = [](unsigned char c) { return c == '[' || c == ']' || c == '\\' || c == '`' || c == '_' ||
                                                    c == '^' || c == '{' || c == '|' || c == '}'; };
    for (char& r_c : l_sNick) {
        // Taken as unsigned because plain char may be signed, in which case bytes such as 0xC0
        // would be negative and match no case label.
        const unsigned char c = static_cast<unsigned char>(r_c);
        if (l_isLetter(c) || (c >= '0' && c <= '9') || l_isSpecial(c) || c == '-') {
            continue;
        }
        switch (c) {
        case 0xC0: case 0xC4: r_c = 'A'; break;
        case 0xC7: r_c = 'C'; break;
        case 0xC8: case 0xC9: r_c = 'E'; break;
        case 0xD1: r_c = 'N'; break;
        case 0xD6: r_c = 'O'; break;
        case 0xD9: case 0xDC: r_c = 'U'; break;
        case 0xDF: r_c = 'B'; break;
        case 0xE0: case 0xE4: r_c = 'a'; break;
        case 0xE7: r_c = 'c'; break;
        case 0xE8: case 0xE9: r_c = 'e'; break;
        case 0xF1: r_c = 'n'; break;
        case 0xF6: r_c = 'o'; break;
        case 0xF9: case 0xFC: r_c = 'u'; break;
        default: r_c = '_'; break;
        }
    }
    const unsigned char l_cFirst = static_cast<unsigned char>(l_sNick[0]);
    // The first character has a stricter rule than the rest: a digit or '-' is accepted later in
    // the name but not at the start.
    if (!l_isLetter(l_cFirst) && !l_isSpecial(l_cFirst)) {
        l_sNick[0] = '_';
    }
    return online_services::Tav(l_sNick);
}

// The state is stored before the owner is told, so an owner that calls back from OnLobbyState
// meets the new value. States used here: 1 connecting, 2 retrying a nickname, 3 connected, 4 room
// found, 5 room list finished, 6 joining, 7 join failed, 8 joined.
void CQDOnlineServices::SetLobbyState(uint8_t a_nState, const CTavString& a_sText)
{
    m_nLobbyState = a_nState;
    if (m_pOwner != nullptr) {
        m_pOwner->OnLobbyState(a_nState, a_sText);
    }
}

// Only marks the lobby; ThinkLobby frees it. Peer callbacks use this so that the peer is not
// destroyed while it is still running one of them. Reasons: 3 disconnected, 4 connect failed, 5
// room listing failed; ConnectLobby itself sets 1 and 2.
void CQDOnlineServices::RequestLobbyClose(uint8_t a_nReason)
{
    m_bLobbyClosing = 1;
    m_nLobbyCloseReason = a_nReason;
}

void CQDOnlineServices::FreeLobby()
{
    if (m_pLobby == nullptr) {
        return;
    }
    // The link goes first, so that nothing the peer does while it shuts down finds it.
    std::unique_ptr<CQDOnlineLobby> l_pLobby = std::move(m_pLobby);
    if (l_pLobby->m_pPeer != nullptr) {
        l_pLobby->m_pPeer->StopListingGames();
        l_pLobby->m_pPeer->Disconnect();
        l_pLobby->m_pPeer->Shutdown();
    }
}

// Returns 1 when a connection attempt has been started, not when it has succeeded; the outcome
// arrives later through OnLobbyConnected. An existing lobby must be closed first, otherwise the
// call returns 0 and changes nothing.
int CQDOnlineServices::ConnectLobby(const CTavString& a_sNickname)
{
    if (m_pLobby != nullptr) {
        return 0;
    }
    LoadGameRooms();
    if (!m_bEnabled) {
        return 0;
    }
    m_nLobbyState = 0;
    m_nLobbyCloseReason = 0;
    qdv::online::Provider& l_provider = m_pProvider != nullptr ? *m_pProvider : qdv::online::GetProvider();
    auto l_pLink = std::make_unique<CQDOnlineLobby>(this);
    l_pLink->m_pPeer = l_provider.CreatePeer();
    qdv::online::PeerCallbacks l_callbacks;
    l_callbacks.disconnected = [this](const std::string& a_sReason) { OnLobbyDisconnected(a_sReason); };
    l_callbacks.playerJoined = [this](const std::string& a_sNick) { OnPlayerJoined(a_sNick); };
    l_callbacks.playerLeft = [this](const std::string& a_sNick) { OnPlayerLeft(a_sNick); };
    l_callbacks.playerChangedNick = [this](const std::string& a_sOld, const std::string& a_sNew) {
        OnPlayerChangedNick(a_sOld, a_sNew);
    };
    l_callbacks.roomMessage = [this](const std::string& a_sNick, const std::string& a_sText) {
        OnRoomMessage(a_sNick, a_sText);
    };
    l_callbacks.playerMessage = [this](const std::string& a_sNick, const std::string& a_sText) {
        OnPlayerMessage(a_sNick, a_sText);
    };
    // A peer that fails to initialize is not shut down, whereas the SetTitle failure below does
    // need Shutdown because the peer is already running by then.
    if (l_pLink->m_pPeer == nullptr || !l_pLink->m_pPeer->Initialize(std::move(l_callbacks))) {
        m_nLobbyCloseReason = 1;
        return 0;
    }
    CQDOnlineReporting::RegisterReportingKeys(*l_pLink->m_pPeer);
    qdv::online::TitleSettings l_title;
    l_title.title = online_services::kGameName;
    l_title.secretKey = online_services::Std(OnlineServiceKey());
    l_title.gameVersion = 0;
    l_title.maxUpdates = 20;
    l_title.natNegotiation = false;
    l_title.pingInGroupRoom = true;
    l_title.pingInOtherRooms = false;
    l_title.crossPing = false;
    if (!l_pLink->m_pPeer->SetTitle(l_title)) {
        l_pLink->m_pPeer->Shutdown();
        m_nLobbyCloseReason = 2;
        return 0;
    }
    // The link is stored and the counters are reset before Connect, because the connection
    // callbacks look at m_pLobby and return early when it is null.
    m_pLobby = std::move(l_pLink);
    m_bLobbyClosing = 0;
    m_nNicknameRetries = 0;
    // The name passed in wins over the one stored by SetNickName. If both are empty, the fixed
    // name below is used.
    CTavString l_sNick = SanitizeNickname(a_sNickname.IsEmpty() ? m_sNickName : a_sNickname);
    if (l_sNick.IsEmpty()) {
        l_sNick = "QDV_Player";
    }
    m_pLobby->m_pPeer->Connect(
        online_services::Std(l_sNick), 0, [this](const std::string& a_sNick) { OnLobbyNickError(a_sNick); },
        [this](bool a_bSuccess) { OnLobbyConnected(a_bSuccess); });
    // Tested again because a callback raised during Connect can reach the owner, which may have
    // closed the lobby.
    if (m_pLobby != nullptr) {
        SetLobbyState(1, l_sNick);
    }
    return 1;
}

// The index -1 marks a value of the server as a whole. OnPlayerKey uses the same owner method with
// the index of the player.
void CQDOnlineServices::OnServerKey(int a_nKey, qdv::online::KeyBuffer& r_buffer)
{
    if (m_pOwner != nullptr) {
        m_pOwner->AnswerListingQuery(a_nKey, r_buffer, -1);
    }
}

void CQDOnlineServices::OnPlayerKey(int a_nKey, int a_nIndex, qdv::online::KeyBuffer& r_buffer)
{
    if (m_pOwner != nullptr) {
        m_pOwner->AnswerListingQuery(a_nKey, r_buffer, a_nIndex);
    }
}

void CQDOnlineServices::OnKeyList(qdv::online::KeyType a_type, std::vector<int>& r_keys)
{
    CQDOnlineReporting::AppendKeyList(a_type, r_keys);
}

void CQDOnlineServices::OnReportingError(int /*a_nCode*/, const std::string& a_sMessage)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        CTavString l_sLine;
        l_sLine.Format("\nOnline Service Error: %s\n", a_sMessage.c_str());
        // Flushed at once, so the message is in the log even if the program stops soon afterwards.
        g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
        g_pTavBase->m_pDebug->FlushLogFile();
    }
}

// Single way for lobby events to reach the owner. Kinds: 0 present or joined, 1 left, 2 renamed
// with old and new name, 3 room message, 4 private message.
void CQDOnlineServices::LobbyChat(int a_nKind, const std::string& a_sFirst, const std::string& a_sSecond)
{
    if (m_pOwner != nullptr) {
        m_pOwner->OnLobbyChat(a_nKind, online_services::Tav(a_sFirst), online_services::Tav(a_sSecond));
    }
}

void CQDOnlineServices::OnLobbyDisconnected(const std::string& /*a_sReason*/)
{
    RequestLobbyClose(3);
}

void CQDOnlineServices::OnPlayerJoined(const std::string& a_sNick)
{
    LobbyChat(0, a_sNick, "");
}

void CQDOnlineServices::OnPlayerLeft(const std::string& a_sNick)
{
    LobbyChat(1, a_sNick, "");
}

void CQDOnlineServices::OnPlayerChangedNick(const std::string& a_sOld, const std::string& a_sNew)
{
    LobbyChat(2, a_sOld, a_sNew);
}

void CQDOnlineServices::OnRoomMessage(const std::string& a_sNick, const std::string& a_sText)
{
    LobbyChat(3, a_sNick, a_sText);
}

void CQDOnlineServices::OnPlayerMessage(const std::string& a_sNick, const std::string& a_sText)
{
    // Servers talk to the lobby by private message; those are not chat.
    if (a_sNick.compare(0, 6, "SERVER") != 0) {
        LobbyChat(4, a_sNick, a_sText);
    }
}

void CQDOnlineServices::OnLobbyConnected(bool a_bSuccess)
{
    if (m_pLobby == nullptr) {
        return;
    }
    // A failed connection is only marked for closing, since this runs inside a callback of the
    // peer that would be destroyed.
    if (!a_bSuccess) {
        RequestLobbyClose(4);
        return;
    }
    m_pLobby->m_pPeer->ListGroupRooms([this](bool a_bListed, int a_nGroup, const std::string& a_sName) {
        OnGroupRoomListed(a_bListed, a_nGroup, a_sName);
    });
    SetLobbyState(3, CTavString());
}

// Called once per room. Group 0 is the end marker and moves the lobby to state 5. A room that
// FindGameRoomIndex does not know is skipped without notice, so the owner hears only of rooms in
// the loaded table.
void CQDOnlineServices::OnGroupRoomListed(bool a_bListed, int a_nGroup, const std::string& a_sName)
{
    if (!a_bListed) {
        RequestLobbyClose(5);
    } else if (a_nGroup == 0) {
        SetLobbyState(5, CTavString());
    } else if (FindGameRoomIndex(a_nGroup) >= 0) {
        if (m_pOwner != nullptr) {
            m_pOwner->OnGameRoomAvailable(a_nGroup, GetGameRoomNameStrRefByGroup(a_nGroup));
        }
        SetLobbyState(4, online_services::Tav(a_sName));
    }
}

void CQDOnlineServices::OnGroupRoomJoined(bool a_bSuccess)
{
    if (m_pLobby == nullptr) {
        return;
    }
    if (!a_bSuccess) {
        // The attempt is undone with the peer before state 7 is announced. m_bInGroupRoom stays
        // false, so filter changes start no listing.
        m_pLobby->m_pPeer->LeaveGroupRoom();
        SetLobbyState(7, CTavString());
        return;
    }
    // From here on RefreshServerList is allowed to restart the listing. The first listing is
    // started below, once the members of the room have been requested.
    m_pLobby->m_bInGroupRoom = true;
    m_pLobby->m_pPeer->EnumPlayers([this](bool a_bListed, int a_nIndex, const std::string& a_sNick) {
        OnPlayerEnumerated(a_bListed, a_nIndex, a_sNick);
    });
    StartServerListing();
    SetLobbyState(8, CTavString());
}

void CQDOnlineServices::OnPlayerEnumerated(bool a_bListed, int a_nIndex, const std::string& a_sNick)
{
    // The end marker (index -1) and a failed listing add nobody.
    if (a_bListed && a_nIndex >= 0) {
        // Uses the same kind as a join, with ENUM as the second text so that the owner can tell
        // people already present from newcomers.
        LobbyChat(0, a_sNick, "ENUM");
    }
}

void CQDOnlineServices::OnLobbyNickError(const std::string& a_sNick)
{
    if (m_pLobby == nullptr) {
        return;
    }
    // At the limit no further name is built, and neither the counter nor the lobby state changes.
    if (m_nNicknameRetries >= kNicknameRetries) {
        m_pLobby->m_pPeer->RetryWithNick("");
        return;
    }
    std::string l_sNick;
    for (char c : a_sNick) {
        // SanitizeNickname lets '\' and '|' through, so they are removed here before another
        // attempt.
        if (c != '/' && c != '\\' && c != '|') {
            l_sNick.push_back(c);
        }
    }
    // The first refusal appends "_0" and later ones replace the last character with the retry
    // count, 48 being the code of '0'. A refused "Ann" becomes "Ann_0", and if that is refused
    // too, "Ann_1". Replacing keeps the name from growing with each attempt.
    if (m_nNicknameRetries == 0) {
        l_sNick += "_0";
    } else if (!l_sNick.empty()) {
        l_sNick.back() = static_cast<char>(48 + m_nNicknameRetries);
    }
    ++m_nNicknameRetries;
    m_pLobby->m_pPeer->RetryWithNick(l_sNick);
    SetLobbyState(2, online_services::Tav(l_sNick));
}

void CQDOnlineServices::ThinkLobby()
{
    if (m_pLobby == nullptr) {
        return;
    }
    m_pLobby->m_pPeer->Think();
    // Freeing waits until Think has returned, so a close requested by a callback does not destroy
    // the peer during its own call. The pointer is tested again because the lobby may have gone in
    // the meantime.
    if (m_bLobbyClosing && m_pLobby != nullptr) {
        FreeLobby();
    }
}

void CQDOnlineServices::CloseLobby()
{
    FreeLobby();
}

// ---- server browser listing ----
void CQDOnlineServices::SetNickName(const CTavString& a_sName)
{
    // Stored in cleaned form and kept outside the lobby link, so it can be set before connecting
    // and outlasts a disconnect.
    m_sNickName = SanitizeNickname(a_sName);
}

// Without a lobby the value is dropped, not remembered, because the build number lives in the
// lobby link. It has to be set again after each ConnectLobby. An unchanged number does not restart
// the listing.
void CQDOnlineServices::SetVersionFilter(const CTavString& a_sBuild)
{
    if (m_pLobby == nullptr) {
        return;
    }
    const int32_t l_nBuild = online_services::Decimal(online_services::Std(a_sBuild));
    if (l_nBuild == m_pLobby->m_nOwnBuild) {
        return;
    }
    m_pLobby->m_nOwnBuild = l_nBuild;
    RefreshServerList();
}

void CQDOnlineServices::SetRegionFilter(int32_t a_nRegion)
{
    if (m_pLobby == nullptr || a_nRegion == m_pLobby->m_nLocationFilter) {
        return;
    }
    m_pLobby->m_nLocationFilter = a_nRegion;
    RefreshServerList();
}

void CQDOnlineServices::StepServerListing()
{
    ThinkLobby();
}

// Ends the whole lobby, including chat and room membership, and not just the list of servers.
void CQDOnlineServices::StopServerListing()
{
    FreeLobby();
}
// ---- end server browser listing ----

void CQDOnlineServices::StartServerListing()
{
    // Keys requested for each server. A key that PassesServerFilter or OnServerListed starts to
    // read must be added here too, or the default given at the point of reading may be used in its
    // place.
    std::vector<int> l_keys = {1, 5, 8, 10, 51, 52, 53, 19, 4, 54, 55, 56, 57, 20, 58, 59, 60, 61, 62, 63};
    // Needs a lobby and does not test for one; OnGroupRoomJoined and RefreshServerList check
    // before they call.
    m_pLobby->m_pPeer->StartListingGames(l_keys, [this](bool a_bSuccess, int a_nMessage,
                                                         const qdv::online::ServerRecord* a_pServer) {
        OnServerListed(a_bSuccess, a_nMessage, a_pServer);
    });
}

int CQDOnlineServices::JoinGameRoom(int32_t a_nGroupId)
{
    // Joining the current group again, or joining while another join is pending (state 6), is
    // refused with 0.
    if (m_pLobby == nullptr || a_nGroupId == m_pLobby->m_nCurrentGroup || m_nLobbyState == 6) {
        return 0;
    }
    m_pLobby->m_nCurrentGroup = a_nGroupId;
    // The old listing stops before the owner's list is cleared, so that no late entry from the
    // previous room lands in the fresh list.
    m_pLobby->m_pPeer->StopListingGames();
    if (m_pOwner != nullptr) {
        m_pOwner->OnServerListClear();
    }
    m_pLobby->m_pPeer->LeaveGroupRoom();
    // Cleared for the time of the join, so a filter changed meanwhile does not start a listing.
    // OnGroupRoomJoined sets it again.
    m_pLobby->m_bInGroupRoom = false;
    m_pLobby->m_pPeer->JoinGroupRoom(a_nGroupId, [this](bool a_bSuccess) { OnGroupRoomJoined(a_bSuccess); });
    SetLobbyState(6, CTavString());
    return 1;
}

// Stores the number without asking for the list again; it applies to records that arrive
// afterwards. SetVersionFilter also refreshes. The same difference exists between
// SetLocationFilter and SetRegionFilter.
void CQDOnlineServices::SetOwnBuild(const CTavString& a_sBuild)
{
    if (m_pLobby != nullptr) {
        m_pLobby->m_nOwnBuild = online_services::Decimal(online_services::Std(a_sBuild));
    }
}

int32_t CQDOnlineServices::GetOwnBuild() const
{
    return m_pLobby != nullptr ? m_pLobby->m_nOwnBuild : 0;
}

void CQDOnlineServices::SetLocationFilter(int32_t a_nValue)
{
    if (m_pLobby != nullptr) {
        m_pLobby->m_nLocationFilter = a_nValue;
    }
}

int32_t CQDOnlineServices::GetLocationFilter() const
{
    return m_pLobby != nullptr ? m_pLobby->m_nLocationFilter : 0;
}

// The flags are the return value. The text is optional, and null may be passed when it is not
// wanted.
uint32_t CQDOnlineServices::GetServerFilter(CTavString* r_pText) const
{
    if (r_pText != nullptr) {
        *r_pText = m_sServerFilterText;
    }
    return m_nServerFilterFlags;
}

// ---- server filter ----
void CQDOnlineServices::SetServerFilter(uint32_t a_nFlags, const CTavString* a_pText)
{
    // The listing is asked again only after the new filter is in place, so that no server the
    // new filter drops slips through on the old one.
    m_nServerFilterFlags = a_nFlags;
    // A null text keeps the earlier one, so the flags can be changed alone. Flags and text belong
    // to this object and outlast the lobby.
    if (a_pText != nullptr) {
        m_sServerFilterText = *a_pText;
    }
    if (m_pLobby != nullptr) {
        RefreshServerList();
    }
}
// ---- end server filter ----

void CQDOnlineServices::RefreshServerList()
{
    // Outside a room there is nothing to restart; the filter then takes effect when the next room
    // is joined. Restarting makes the servers pass through the filter again.
    if (m_pLobby == nullptr || !m_pLobby->m_bInGroupRoom) {
        return;
    }
    m_pLobby->m_pPeer->StopListingGames();
    StartServerListing();
}

void CQDOnlineServices::SendRoomMessage(const CTavString& a_sText)
{
    if (m_pLobby != nullptr) {
        m_pLobby->m_pPeer->MessageRoom(online_services::Std(a_sText));
    }
}

void CQDOnlineServices::SendPrivateMessage(const CTavString& a_sNickname, const CTavString& a_sText)
{
    if (m_pLobby != nullptr) {
        m_pLobby->m_pPeer->MessagePlayer(online_services::Std(a_sNickname), online_services::Std(a_sText));
    }
}

bool CQDOnlineServices::PassesServerFilter(const qdv::online::ServerRecord& a_server, int32_t& r_nNewerBuild) const
{
    const int32_t l_nOwnBuild = GetOwnBuild();
    const int32_t l_nBuild = online_services::Decimal(a_server.Text(kOnlineKeyBuild, ""));
    // Set before the first return, so the caller receives it for rejected servers as well. A newer
    // server is flagged but not dropped, while an older one is dropped if the own build is known,
    // that is above 0.
    r_nNewerBuild = l_nBuild > l_nOwnBuild ? 1 : 0;
    if (l_nOwnBuild > 0 && l_nBuild < l_nOwnBuild) {
        return false;
    }
    const int32_t l_nLanguage = a_server.Int(kOnlineKeyLanguage, 256);
    // A server without a language value gets 256 and passes. Values below 128 count as one group,
    // and from 128 to 255 the language must match exactly. With own language 0, a server with 5
    // passes and one with 130 does not.
    if (!(l_nLanguage >= 256 || (l_nLanguage < 128 && m_nLanguage < 128) || l_nLanguage == m_nLanguage)) {
        return false;
    }
    // The location has to be equal. A server that reports none counts as 0 and so passes with the
    // filter at 0.
    if (a_server.Int(kOnlineKeyLocation, 0) != GetLocationFilter()) {
        return false;
    }
    // ---- server filter ----
    // Any non-zero password or vault value counts as set: a server reporting 2 for its password
    // still asks for one.
    const uint32_t l_nFlags = m_nServerFilterFlags;
    const int32_t l_nVault = a_server.Int(kOnlineKeyLocalVault, 1);
    const int32_t l_nPlayers = a_server.Int(kOnlineKeyNumPlayers, 0);
    // Flag 0x1 drops servers with a password, 0x2 those with vault value 0, 0x4 those with another
    // vault value, and 0x8 those without players. Setting 0x2 and 0x4 together drops all servers.
    // A missing vault value counts as 1.
    if (((l_nFlags & 0x1) != 0 && a_server.Int(kOnlineKeyPassword, 0) != 0) ||
        ((l_nFlags & 0x2) != 0 && l_nVault == 0) || ((l_nFlags & 0x4) != 0 && l_nVault != 0) ||
        ((l_nFlags & 0x8) != 0 && l_nPlayers == 0)) {
        return false;
    }
    // Drops full servers. One that reports neither number has 0 for both and is dropped as well.
    if ((l_nFlags & 0x10) != 0 && a_server.Int(kOnlineKeyMaxPlayers, 0) == l_nPlayers) {
        return false;
    }
    if ((l_nFlags & 0x400) != 0 &&
        !online_services::Tav(a_server.Text(kOnlineKeyMapName, "QDV Module")).CompareNoCase(m_sServerFilterText)) {
        return false;
    }
    if ((l_nFlags & 0x20) != 0) {
        // Flag 0x20 switches the ping limit on and the other four choose it. If several are set,
        // the lowest limit wins: 0x40 with 0x200 gives 50. With none of them there is no limit. A
        // ping equal to the limit passes.
        const int32_t l_nLimit = (l_nFlags & 0x40) != 0    ? 50
                                 : (l_nFlags & 0x80) != 0  ? 100
                                 : (l_nFlags & 0x100) != 0 ? 250
                                 : (l_nFlags & 0x200) != 0 ? 500
                                                           : -1;
        if (l_nLimit >= 0 && a_server.ping > l_nLimit) {
            return false;
        }
    }
    // ---- end server filter ----
    return true;
}

void CQDOnlineServices::OnServerListed(bool a_bSuccess, int a_nMessage, const qdv::online::ServerRecord* a_pServer)
{
    using online_services::Tav;
    if (m_pOwner == nullptr) {
        return;
    }
    // Handled before the success flag and the record are tested, since clearing the list needs no
    // server record.
    if (a_nMessage == qdv::online::kListClear) {
        m_pOwner->OnServerListClear();
        return;
    }
    if (a_nMessage == qdv::online::kListComplete || !a_bSuccess || a_pServer == nullptr) {
        return;
    }
    // A removal skips the filter and is passed on by handle, so the owner may be told to remove a
    // server that was never shown to it.
    if (a_nMessage == qdv::online::kServerRemoved) {
        m_pOwner->OnServerListRemoval(a_pServer->handle);
        return;
    }
    if (a_nMessage != qdv::online::kServerAdded && a_nMessage != qdv::online::kServerUpdated) {
        return;
    }
    CQDOnlineServerEntry l_entry;
    // The filter also fills in m_nNewerBuild, so it has to run on the entry that is sent to the
    // owner.
    if (!PassesServerFilter(*a_pServer, l_entry.m_nNewerBuild)) {
        return;
    }
    const qdv::online::ServerRecord& l_s = *a_pServer;
    l_entry.m_nHandle = l_s.handle;
    // Missing values get the defaults given here. Where the filter reads the same key, its default
    // should match, or a server would be judged by one value and shown with another. Both use "QDV
    // Module" for the map name and 1 for the local vault.
    l_entry.m_sHostName = Tav(l_s.Text(kOnlineKeyHostName, "QDV Server"));
    l_entry.m_sMapName = Tav(l_s.Text(kOnlineKeyMapName, "QDV Module"));
    l_entry.m_nPlayers = l_s.Int(kOnlineKeyNumPlayers, 0);
    l_entry.m_nMaxPlayers = l_s.Int(kOnlineKeyMaxPlayers, 0);
    l_entry.m_nLevelLow = l_s.Int(kOnlineKeyLevelLow, 0);
    l_entry.m_nLevelHigh = l_s.Int(kOnlineKeyLevelHigh, 0);
    l_entry.m_sPvp = Tav(l_s.Text(kOnlineKeyPvp, "NONE"));
    l_entry.m_nPing = l_s.ping;
    l_entry.m_nPassword = l_s.Int(kOnlineKeyPassword, 0);
    // Writes the address with its highest byte first, which relies on the record holding it in
    // host order as a number.
    l_entry.m_sAddress.Format("%u.%u.%u.%u", l_s.address >> 24, (l_s.address >> 16) & 0xFF, (l_s.address >> 8) & 0xFF,
                              l_s.address & 0xFF);
    l_entry.m_nPort = l_s.Int(kOnlineKeyHostPort, 0);
    l_entry.m_nOnePartyOnly = l_s.Int(kOnlineKeyOnePartyOnly, 1);
    l_entry.m_nPlayerPause = l_s.Int(kOnlineKeyPlayerPause, 0);
    l_entry.m_sBuild = Tav(l_s.Text(kOnlineKeyBuild, "Unknown"));
    l_entry.m_sDetails = Tav(l_s.Text(kOnlineKeyDetails, "No Description"));
    l_entry.m_nGroupId = l_s.Int(kOnlineKeyGroupId, 0);
    l_entry.m_nLegalChars = l_s.Int(kOnlineKeyLegalChars, 1);
    l_entry.m_nItemRestrict = l_s.Int(kOnlineKeyItemRestrict, 0);
    l_entry.m_nLocalVault = l_s.Int(kOnlineKeyLocalVault, 1);
    l_entry.m_nExpansions = l_s.Int(kOnlineKeyExpansions, 0);
    m_pOwner->OnServerListEntry(l_entry);
}
