// The real server behind the shell: the app manager's server application and the installation.
#include "hostshell/hostserver.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "gamerules/qdplayoptions.h"
#include "net/networklayer.h"
#include "net/networksocketlayer.h"
#include "net/qdonlineservices.h"
#include "platform/os.h"
#include "platform/path.h"
#include "platform/sock.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/gamesaves.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"

namespace host_server {

// Forwards the shell's calls to the running server, its network layer and the load/save request,
// and reads the installation's folders, texts and version strings. The facade methods keep no
// pointers: they look up what they need through the small helpers or the globals on every call,
// because a frame may end with the server destroyed. When the target is absent, getters return a
// neutral value such as an empty string, zero or null, and setters drop their value. Failures the
// shell should know of are reported through return values, and some also through the server's log.
CServerTavApp* App()
{
    return GetServerTavApp();
}

// Null both when there is no server and when the server returns no network layer, so callers need
// just one test for the two cases.
CNetworkLayer* Layer()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
}

// Hangs off the app manager, not the server application, so it can be non-null while App() is
// null. SaveGame therefore checks both.
CQDLoadSaveRequest* Request()
{
    return g_pAppManager != nullptr ? g_pAppManager->GetLoadSaveRequest() : nullptr;
}

// Copies the entries in list order, duplicates included, so the result no longer depends on the
// list.
std::vector<CTavString> ToVector(const CTavArrayList<CTavString>& a_list)
{
    std::vector<CTavString> l_out;
    for (int32_t i = 0; i < a_list.num; ++i) {
        l_out.push_back(a_list[i]);
    }
    return l_out;
}

// Module files of one folder with that extension (ignoring case), without the extension, sorted.
void AddModuleFiles(const char* a_pFolder, const char* a_pExtension, std::vector<CTavString>& r_names)
{
    std::vector<qdv::os::DirEntry> l_entries;
    // A folder that can't be listed adds nothing and is not reported, so an installation may have
    // just one of the two module folders.
    if (!qdv::os::ListDirectory(qdv::path::ToNative(a_pFolder), l_entries)) {
        return;
    }
    std::vector<std::string> l_names;
    for (const qdv::os::DirEntry& l_entry : l_entries) {
        const std::string& l_sName = l_entry.name;
        // A name of four characters or fewer has nothing left once the extension is cut off:
        // ".qdm" is skipped, while "a.qdm" with its five characters yields "a". The test also
        // keeps size() - 4 below from wrapping around.
        if (l_entry.isDirectory || l_sName.size() <= 4) {
            continue;
        }
        std::string l_sTail = l_sName.substr(l_sName.size() - 4);
        // Folds A to Z by hand, so the result depends neither on the locale nor on the sign of
        // char. Only the copied tail changes: "Foo.QDM" matches ".qdm" and is listed as "Foo".
        std::transform(l_sTail.begin(), l_sTail.end(), l_sTail.begin(),
                       [](char a_c) { return a_c >= 'A' && a_c <= 'Z' ? static_cast<char>(a_c - 'A' + 'a') : a_c; });
        if (l_sTail == a_pExtension) {
            l_names.push_back(l_sName.substr(0, l_sName.size() - 4));
        }
    }
    // Compares bytes, so upper-case names come before lower-case ones: "Zoo" precedes "abc".
    std::sort(l_names.begin(), l_names.end());
    for (const std::string& l_sName : l_names) {
        r_names.emplace_back(l_sName.c_str());
    }
}

}  // namespace host_server

using namespace host_server;

bool CHostServerFacade::HasServer()
{
    return App() != nullptr;
}

// Returns 1 when there is no app manager to run and 0 after a frame. A 0 doesn't promise that a
// server still exists, as the frame may have ended it; HasServer tells.
int CHostServerFacade::RunFrame()
{
    if (g_pAppManager == nullptr) {
        return 1;
    }
    // The manager carries out a destruction the frame asked for once the frame has returned.
    g_pAppManager->RunServerFrame();
    return 0;
}

// Without a server the answer is the idle state, the same value an idle server would give. Use
// HasServer to tell the two apart.
uint16_t CHostServerFacade::GetGameState()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetServerState() : QD_SERVER_STATE_IDLE;
}

void CHostServerFacade::BeginPlay()
{
    CServerTavApp* l_pApp = App();
    if (l_pApp != nullptr && l_pApp->GetInternal()->RunLoadedModule()) {
        CTavString l_sLine;
        // The temporary string from TimeStamp() lives until the end of this full statement, so its
        // CStr() pointer stays valid while Format reads it. Keep the call inside the argument
        // list.
        l_sLine.Format("[%s] Play begins\n", TimeStamp().CStr());
        Log(l_sLine);
    }
}

// The kind counts only while the request is pending; a kind left in a request that is no longer
// pending is reported as HOST_LOAD_NONE.
int32_t CHostServerFacade::GetLoadState()
{
    CQDLoadSaveRequest* l_pRequest = Request();
    return l_pRequest != nullptr && l_pRequest->m_bPending ? l_pRequest->m_nKind : HOST_LOAD_NONE;
}

// Returns 1 on success and leaves r_sWhy untouched; on 0 it holds a reason fit to show. Whether
// the module exists is looked up only after a failed load, to choose between the two texts.
int CHostServerFacade::LoadModule(const CTavString& a_sName, CTavString& r_sWhy)
{
    CServerTavApp* l_pApp = App();
    if (l_pApp == nullptr) {
        r_sWhy = CTavString("the server is not running");
        return 0;
    }
    if (l_pApp->LoadModule(a_sName, 0, nullptr)) {
        return 1;
    }
    // The server logs its own reasons; the one the shell can tell apart is a name that is no module.
    r_sWhy = l_pApp->GetInternal()->ModuleExists(a_sName)
                 ? CTavString("the server refused to load it (the log above says why)")
                 : CTavString("no module of that name (qdm\\<name>.qdm or modules\\<name>.mod)");
    CTavString l_sLine;
    l_sLine.Format("[%s] Module not loaded: %s: %s\n", TimeStamp().CStr(), a_sName.CStr(), r_sWhy.CStr());
    Log(l_sLine);
    return 0;
}

int CHostServerFacade::LoadSavedGame(int32_t a_nNumber, const CTavString& a_sDisplayName, const CTavString& a_sFile,
                                     CTavString& r_sWhy)
{
    CServerTavApp* l_pApp = App();
    if (l_pApp == nullptr) {
        r_sWhy = CTavString("the server is not running");
        return 0;
    }
    // The saves code logs the reason itself.
    return game_saves::LoadGame(l_pApp->GetInternal(), a_nNumber, a_sDisplayName, a_sFile, nullptr, &r_sWhy) ? 1 : 0;
}

int CHostServerFacade::SaveGame(int32_t a_nNumber, const CTavString& a_sName, const CTavString& a_sModuleName,
                                const CTavString& a_sPreviousFolder)
{
    CServerTavApp* l_pApp = App();
    CQDLoadSaveRequest* l_pRequest = Request();
    if (l_pApp == nullptr || l_pRequest == nullptr) {
        return 0;
    }
    // Cleared before the attempt so that LastSaveSucceeded doesn't report a reason left by an
    // earlier save.
    l_pRequest->m_nFailureReason = 0;
    if (l_pApp->SaveGame(static_cast<uint32_t>(a_nNumber), a_sName, a_sModuleName, nullptr, 0, a_sPreviousFolder)) {
        return 1;
    }
    // The server refused the save (a cutscene runs, a name is no folder name, too little space).
    CTavString l_sLine;
    // The number is padded with zeros to six digits: save 7 named "Camp" is logged as "000007 -
    // Camp".
    l_sLine.Format("[%s] Game not saved: %06d - %s\n", TimeStamp().CStr(), a_nNumber, a_sName.CStr());
    Log(l_sLine);
    return 0;
}

// Tells only that no failure reason is recorded in the request, not that a save took place. Read
// it together with the return value of SaveGame.
bool CHostServerFacade::LastSaveSucceeded()
{
    CQDLoadSaveRequest* l_pRequest = Request();
    return l_pRequest != nullptr && l_pRequest->m_nFailureReason == 0;
}

CTavString CHostServerFacade::GetModuleName()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetCurrentModuleName() : CTavString();
}

CQDPlayOptions* CHostServerFacade::GetOptions()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetServerOptions() : nullptr;
}

void CHostServerFacade::LogServerOptions()
{
    if (CServerTavApp* l_pApp = App()) {
        l_pApp->GetInternal()->WriteServerOptionsReport();
    }
}

void CHostServerFacade::SetPostGameToInternet(bool a_bPost)
{
    if (CServerTavApp* l_pApp = App()) {
        l_pApp->GetInternal()->m_bInternetListing = a_bPost;
    }
}

bool CHostServerFacade::GetPostGameToInternet()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr && l_pApp->GetInternetListing();
}

void CHostServerFacade::SetReloadWhenEmpty(bool a_bReload)
{
    if (CServerTavApp* l_pApp = App()) {
        l_pApp->SetReloadModuleWhenEmpty(a_bReload);
    }
}

bool CHostServerFacade::GetReloadWhenEmpty()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr && l_pApp->GetReloadModuleWhenEmpty();
}

void CHostServerFacade::AddBannedAddress(const CTavString& a_sAddress)
{
    if (CServerTavApp* l_pApp = App()) {
        l_pApp->AddAddressBan(a_sAddress);
    }
}

void CHostServerFacade::AddBannedPlayerName(const CTavString& a_sName)
{
    if (CServerTavApp* l_pApp = App()) {
        l_pApp->AddPlayerNameBan(a_sName);
    }
}

std::vector<int32_t> CHostServerFacade::GetGameRoomNames()
{
    // The rooms are the online services': the running server's, or, before a server runs, those
    // of a facade of the shell's own.
    CServerTavApp* l_pApp = App();
    CQDOnlineServices* l_pServices = l_pApp != nullptr ? l_pApp->GetInternal()->m_pOnlineServices : nullptr;
    // Declared outside the if block so that a facade created there outlives the block; l_pServices
    // points at it until the loop below is done. It is destroyed on return, when the references
    // have already been copied out as plain numbers.
    std::unique_ptr<CQDOnlineServices> l_pOwn;
    if (l_pServices == nullptr) {
        l_pOwn = std::make_unique<CQDOnlineServices>(nullptr);
        l_pServices = l_pOwn.get();
    }
    l_pServices->LoadGameRooms();
    std::vector<int32_t> l_names;
    for (int32_t i = 0; i < l_pServices->GetGameRoomCount(); ++i) {
        l_names.push_back(l_pServices->GetGameRoomNameStrRef(i));
    }
    return l_names;
}

// Builds a snapshot of ids, players first and then administrators, with the flag marking the
// latter. It holds no pointers into the server's lists, so it stays readable after a connection
// goes away, though an id in it may then be stale.
std::vector<CHostConnection> CHostServerFacade::GetConnections()
{
    std::vector<CHostConnection> l_out;
    CServerTavApp* l_pApp = App();
    if (l_pApp == nullptr) {
        return l_out;
    }
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    // GetNext moves l_pPos itself forward, which is why the loop has no assignment. Positions
    // without an object are skipped.
    for (TavListPos l_pPos = r_players.GetHeadPos(); l_pPos != nullptr; r_players.GetNext(l_pPos)) {
        if (CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pPos)) {
            l_out.push_back(CHostConnection{l_pPlayer->m_nPlayerId, false});
        }
    }
    CTavLinkedList<CQDSClient>& r_admins = l_pApp->GetAdminList();
    for (TavListPos l_pPos = r_admins.GetHeadPos(); l_pPos != nullptr; r_admins.GetNext(l_pPos)) {
        if (CQDSClient* l_pAdmin = r_admins.GetAtPos(l_pPos)) {
            l_out.push_back(CHostConnection{l_pAdmin->m_nPlayerId, true});
        }
    }
    return l_out;
}

// Counts the player list alone, so with administrators connected it is smaller than the number of
// entries from GetConnections.
int32_t CHostServerFacade::GetPlayerCount()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPlayerList().Count() : 0;
}

bool CHostServerFacade::GetPlayerName(int32_t a_nPlayerId, CTavString& r_sName)
{
    CNetworkLayer* l_pLayer = Layer();
    CNetworkPlayerInfo* l_pInfo = l_pLayer != nullptr ? l_pLayer->GetPlayerInfo(a_nPlayerId) : nullptr;
    // An info record can exist without being in use, so the pointer alone doesn't prove a
    // connected player. On false, r_sName keeps its old value.
    if (l_pInfo == nullptr || !l_pInfo->m_bInUse) {
        return false;
    }
    r_sName = l_pInfo->m_sName;
    return true;
}

CTavString CHostServerFacade::GetPlayerAddress(int32_t a_nPlayerId)
{
    CNetworkLayer* l_pLayer = Layer();
    return l_pLayer != nullptr ? l_pLayer->GetPlayerAddress(a_nPlayerId) : CTavString();
}

void CHostServerFacade::DisconnectPlayer(int32_t a_nPlayerId, int32_t a_nReasonStrRef)
{
    if (CNetworkLayer* l_pLayer = Layer()) {
        l_pLayer->DisconnectPlayer(a_nPlayerId, a_nReasonStrRef, true);
    }
}

void CHostServerFacade::SendServerMessage(int32_t a_nPlayerId, const CTavString& a_sText)
{
    CServerTavApp* l_pApp = App();
    CQDSMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
    // No server, no message object and a failed send all end in the same log line below; the
    // caller gets no result.
    if (l_pMessage != nullptr && l_pMessage->SendChatMessage(QD_CHAT_MODE_SERVER, QD_INVALID_OBJECT_ID, a_sText,
                                                             static_cast<uint32_t>(a_nPlayerId), CTavString())) {
        return;
    }
    CTavString l_sLine;
    l_sLine.Format("[%s] Server message not sent to player %d\n", TimeStamp().CStr(), a_nPlayerId);
    Log(l_sLine);
}

int CHostServerFacade::GetGamePort()
{
    CNetworkLayer* l_pLayer = Layer();
    return l_pLayer != nullptr ? l_pLayer->GetLocalPort() : -1;
}

void CHostServerFacade::CloseGameSocket()
{
    if (CNetworkLayer* l_pLayer = Layer()) {
        l_pLayer->ClosePort(kNetKindIp);
    }
}

bool CHostServerFacade::OpenGameSocket(uint16_t a_nPort)
{
    CNetworkLayer* l_pLayer = Layer();
    // The order matters: the local port is asked for only after OpenPort has succeeded, and a
    // negative port still counts as failure. GetGamePort likewise uses -1 for "no port".
    return l_pLayer != nullptr && l_pLayer->OpenPort(kNetKindIp, a_nPort, a_nPort, 1) && l_pLayer->GetLocalPort() >= 0;
}

// Without a network layer the number is not kept for later, so it has to be set again once a
// server runs. The same holds for the session name and the passwords below.
void CHostServerFacade::SetMaxConnections(int32_t a_nCount)
{
    if (CNetworkLayer* l_pLayer = Layer()) {
        l_pLayer->SetMaxPlayers(a_nCount);
    }
}

int32_t CHostServerFacade::GetMaxConnections()
{
    CNetworkLayer* l_pLayer = Layer();
    return l_pLayer != nullptr ? l_pLayer->GetMaxPlayers() : 0;
}

void CHostServerFacade::SetSessionName(const CTavString& a_sName)
{
    if (CNetworkLayer* l_pLayer = Layer()) {
        l_pLayer->SetServerName(a_sName);
    }
}

CTavString CHostServerFacade::GetSessionName()
{
    CNetworkLayer* l_pLayer = Layer();
    return l_pLayer != nullptr ? l_pLayer->GetServerName() : CTavString();
}

void CHostServerFacade::SetPlayerPassword(const CTavString& a_sPassword)
{
    if (CNetworkLayer* l_pLayer = Layer()) {
        l_pLayer->SetPlayerPassword(a_sPassword);
    }
}

void CHostServerFacade::SetGameMasterPassword(const CTavString& a_sPassword)
{
    if (CNetworkLayer* l_pLayer = Layer()) {
        l_pLayer->SetGameMasterPassword(a_sPassword);
    }
}

void CHostServerFacade::SetServerAdminPassword(const CTavString& a_sPassword)
{
    if (CNetworkLayer* l_pLayer = Layer()) {
        l_pLayer->SetAdminPassword(a_sPassword);
    }
}

CTavString CHostServerFacade::GetPlayerPassword()
{
    CNetworkLayer* l_pLayer = Layer();
    // Read straight from the layer's internal object, unlike the other two passwords, so that
    // pointer needs its own null test.
    return l_pLayer != nullptr && l_pLayer->GetInternal() != nullptr ? l_pLayer->GetInternal()->m_sPlayerPassword
                                                                     : CTavString();
}

CTavString CHostServerFacade::GetGameMasterPassword()
{
    CNetworkLayer* l_pLayer = Layer();
    return l_pLayer != nullptr ? l_pLayer->GetGameMasterPassword() : CTavString();
}

CTavString CHostServerFacade::GetServerAdminPassword()
{
    CNetworkLayer* l_pLayer = Layer();
    return l_pLayer != nullptr ? l_pLayer->GetAdminPassword() : CTavString();
}

std::vector<CTavString> CHostServerFacade::ListSavedGameFolders()
{
    CTavArrayList<CTavString> l_list;
    if (g_pTavBase != nullptr) {
        g_pTavBase->GetDirectoryList(l_list, CTavString("SAVES:"), TAV_RESTYPE_INVALID, 1, 0);
    }
    return ToVector(l_list);
}

std::vector<CTavString> CHostServerFacade::ListSaveFiles(const CTavString& a_sFolder)
{
    CTavArrayList<CTavString> l_list;
    // Only a folder name accepted by IsPlainFileName is joined to "SAVES:"; for others the list
    // comes back empty, just as for a folder without saves.
    if (g_pTavBase != nullptr && qdv::path::IsPlainFileName(a_sFolder.CStr())) {
        const uint16_t l_nType = g_pTavBase->GetResTypeFromExtension(CTavString("sav"));
        // TAV_RESTYPE_INVALID is what ListSavedGameFolders passes when it asks for folders, so an
        // unresolved "sav" type must not reach the listing call.
        if (l_nType != TAV_RESTYPE_INVALID) {
            g_pTavBase->GetDirectoryList(l_list, CTavString("SAVES:") + a_sFolder, l_nType, 0, 0);
        }
    }
    return ToVector(l_list);
}

// Names from qdm come first, then those from modules, each group sorted by itself. A module
// present in both folders appears twice.
std::vector<CTavString> CHostServerFacade::ListModules()
{
    std::vector<CTavString> l_names;
    AddModuleFiles(".\\qdm", ".qdm", l_names);
    AddModuleFiles(".\\modules", ".mod", l_names);
    return l_names;
}

CTavString CHostServerFacade::FetchText(int32_t a_nStrRef)
{
    // Negative references are turned away before the cast, which would make -1 into 4294967295.
    if (g_pTlkTable == nullptr || a_nStrRef < 0) {
        return CTavString();
    }
    return g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef));
}

int32_t CHostServerFacade::GetLanguage()
{
    return g_pTlkTable != nullptr ? g_pTlkTable->GetLanguage() : 0;
}

CTavString CHostServerFacade::GetLocalAddress()
{
    // The first interface that is not the loopback one stands for the machine's own address.
    const std::vector<uint32_t> l_addresses = qdv::sock::InterfaceAddresses();
    for (uint32_t l_nAddress : l_addresses) {
        // The top byte is the first number of the dotted form: 0x7F000001 >> 24 gives 127, the
        // loopback network, and is passed over.
        if ((l_nAddress >> 24) != 127) {
            return CTavString(qdv::sock::DottedText(l_nAddress).c_str());
        }
    }
    // With loopback interfaces alone, the first of them is returned; the text is empty only when
    // no interface was found.
    return l_addresses.empty() ? CTavString() : CTavString(qdv::sock::DottedText(l_addresses.front()).c_str());
}

CTavString CHostServerFacade::GetInternalName()
{
    return g_sInternalName;
}

CTavString CHostServerFacade::GetInstalledVersion()
{
    return g_sInstalledVersion;
}

CTavString CHostServerFacade::GetBuildText()
{
    return g_sBuildNumber;
}

// Adds no line end, so callers finish their text with "\n". Flushing after every line keeps the
// last one from being lost in a buffer if the process stops abruptly.
void CHostServerFacade::Log(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
        g_pTavBase->m_pDebug->FlushLogFile();
    }
}

// Empty under the same condition that makes Log drop its line, so a line with empty brackets is
// not written for want of a debug object.
CTavString CHostServerFacade::TimeStamp()
{
    CTavString l_sStamp;
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->GetTimeStamp(l_sStamp);
    }
    return l_sStamp;
}
