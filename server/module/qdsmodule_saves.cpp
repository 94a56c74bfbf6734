#include "servermodule/gamesaves.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/path.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace game_saves {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kKindSave = 2;
// The temporary folder of a save in progress; names from outside never start with a period.
constexpr const char* kTempPrefix = ".saving-";

// The save in progress: where it is written and where it goes once done.
struct PendingSave {
    bool begun = false;
    std::string tempFolder;      // native
    std::string slotFolder;      // native
    std::string previousFolder;  // native, empty when none
    CTavString tempAlias;        // "SAVES:<temp>\"
};
PendingSave g_pending;

void LogLine(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
        g_pTavBase->m_pDebug->FlushLogFile();
    }
}

// A folder name from a message or a command: a plain name that does not start with a period.
bool IsSafeFolderName(const CTavString& a_sName)
{
    return qdv::path::IsPlainFileName(a_sName.CStr()) && a_sName.CStr()[0] != '.';
}

// The native folder of "SAVES:"; empty when the alias is unknown.
std::string SavesRoot()
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return std::string();
    }
    const CTavString& l_sPath = g_pTavBase->m_pAliases->GetAliasPath(CTavString("SAVES"));
    return l_sPath.IsEmpty() ? std::string() : qdv::path::ToNative(l_sPath.CStr());
}

// The folder of that name under the root, or empty when it would lie elsewhere.
std::string FolderUnder(const std::string& a_sRoot, const CTavString& a_sName)
{
    std::error_code l_error;
    fs::path l_root = fs::weakly_canonical(a_sRoot, l_error);
    if (l_error) {
        return std::string();
    }
    if (!l_root.has_filename()) {
        l_root = l_root.parent_path();
    }
    const fs::path l_folder = fs::weakly_canonical(l_root / a_sName.CStr(), l_error);
    return l_error || l_folder.parent_path() != l_root ? std::string() : l_folder.string();
}

CQDSModule* ServerModule(CServerTavAppInternal* a_pServer)
{
    CQDGameObject* l_pObject = a_pServer != nullptr ? a_pServer->GetGameObject(a_pServer->m_nModuleId) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerModule() : nullptr;
}

void CloseRequest(CQDLoadSaveRequest* a_pRequest)
{
    a_pRequest->m_bFinished = 1;
    if (g_pAppManager != nullptr && g_pAppManager->m_nProgramKind == 2) {
        a_pRequest->m_bFinished = 0;
        a_pRequest->m_bPending = 0;
        a_pRequest->m_nKind = CQDLoadSaveRequest::kNone;
    }
}

// The save did not make it: its temporary folder goes, the old slot stays, the bar ends failed.
void FailSave(CServerTavAppInternal* a_pServer, CQDLoadSaveRequest* a_pRequest)
{
    std::error_code l_error;
    if (!g_pending.tempFolder.empty()) {
        fs::remove_all(g_pending.tempFolder, l_error);
    }
    CTavString l_sLine;
    l_sLine.Format("Save failed: %s\n", a_pRequest->m_sName.CStr());
    LogLine(l_sLine);
    if (a_pRequest->m_nFailureReason == 0) {
        a_pRequest->m_nFailureReason = 1;
    }
    const int32_t l_nReason = a_pRequest->m_nFailureReason;
    CloseRequest(a_pRequest);
    g_pending = PendingSave();
    if (a_pServer->m_pMessage != nullptr) {
        a_pServer->m_pMessage->SendSavingNotice(1);
        a_pServer->m_pMessage->SendLoadEnded(kKindSave, l_nReason);
    }
}

// Puts the finished folder in the slot's place: the old slot is moved aside first and removed
// only once the new one stands. False leaves the old slot where it was.
bool MoveIntoSlot()
{
    std::error_code l_error;
    const std::string l_sAside = g_pending.tempFolder + ".old";
    fs::remove_all(l_sAside, l_error);
    const bool l_bHadSlot = fs::exists(g_pending.slotFolder, l_error);
    if (l_bHadSlot) {
        fs::rename(g_pending.slotFolder, l_sAside, l_error);
        if (l_error) {
            return false;
        }
    }
    fs::rename(g_pending.tempFolder, g_pending.slotFolder, l_error);
    if (l_error) {
        std::error_code l_ignored;
        if (l_bHadSlot) {
            fs::rename(l_sAside, g_pending.slotFolder, l_ignored);
        }
        return false;
    }
    fs::remove_all(l_sAside, l_error);
    if (!g_pending.previousFolder.empty() && g_pending.previousFolder != g_pending.slotFolder) {
        fs::remove_all(g_pending.previousFolder, l_error);
    }
    return true;
}

}  // namespace

CTavString RefuseSaveNumberOrName(const CTavString& a_sNumber, const CTavString& a_sName)
{
    const std::string l_sNumber = a_sNumber.CStr();
    int64_t l_nValue = 0;
    bool l_bDigits = !l_sNumber.empty();
    for (const char l_c : l_sNumber) {
        if (l_c < '0' || l_c > '9') {
            l_bDigits = false;
            break;
        }
        l_nValue = std::min<int64_t>(l_nValue * 10 + (l_c - '0'), int64_t{kLastSaveNumber} + 1);
    }
    if (!l_bDigits || l_nValue < 1 || l_nValue > kLastSaveNumber) {
        return CTavString("save numbers run from 1 to 999999");
    }
    const std::string l_sName = a_sName.CStr();
    if (l_sName.empty()) {
        return CTavString("a save needs a name");
    }
    if (l_sName.find_first_of("/\\:") != std::string::npos || l_sName[0] == '.') {
        return CTavString("a save name may not contain a path");
    }
    return CTavString();
}

CTavString SaveFolderName(int32_t a_nSlot, const CTavString& a_sName)
{
    CTavString l_sFolder;
    l_sFolder.Format("%06d - %s", a_nSlot, a_sName.CStr());
    return l_sFolder;
}

CTavString CleanModuleName(const CTavString& a_sName)
{
    std::string l_sClean;
    for (const char* l_p = a_sName.CStr(); *l_p != '\0'; ++l_p) {
        const unsigned char l_c = static_cast<unsigned char>(*l_p);
        if (std::isalnum(l_c) != 0 || l_c == '.' || l_c == '\'' || l_c == ',' || l_c == '_' || l_c == '-' ||
            l_c == ' ' || l_c >= 0xC0) {
            l_sClean += static_cast<char>(l_c);
        }
    }
    return CTavString(l_sClean.c_str());
}

bool SaveGame(CServerTavAppInternal* a_pServer, int32_t a_nSlot, const CTavString& a_sName,
              const CTavString& a_sModuleName, CQDSPlayer* a_pPlayer, bool a_bAutomatic,
              const CTavString& a_sPreviousFolder)
{
    (void)a_bAutomatic;  // only a client takes a screenshot; the server has none to take
    if (a_pServer == nullptr || g_pAppManager == nullptr) {
        return false;
    }
    for (TavListPos l_pPos = a_pServer->m_lstPlayers.GetHeadPos(); l_pPos != nullptr;) {
        CQDSPlayer* l_pOther = a_pServer->m_lstPlayers.GetAtPos(l_pPos);
        a_pServer->m_lstPlayers.GetNext(l_pPos);
        if (l_pOther != nullptr && l_pOther->m_bCutsceneMode) {
            if (a_pPlayer != nullptr && a_pServer->m_pMessage != nullptr) {
                // An administrator's connection reads a status text rather than a player's refusal.
                CNetworkPlayerInfo* l_pInfo = a_pServer->m_pNetworkLayer != nullptr
                                                  ? a_pServer->m_pNetworkLayer->GetPlayerInfo(a_pPlayer->m_nPlayerId)
                                                  : nullptr;
                if (l_pInfo != nullptr && !l_pInfo->m_bIsPlayer) {
                    a_pServer->m_pMessage->SendAdminStatusText(static_cast<uint32_t>(a_pPlayer->m_nPlayerId),
                                                               CTavString("ServerStatus"),
                                                               CTavString("SaveGameStatus"), 4);
                } else {
                    a_pServer->m_pMessage->SendLoadRefused(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), 4, 2);
                }
            }
            return false;
        }
    }
    const CTavString l_sFolderName = SaveFolderName(a_nSlot, a_sName);
    const CTavString l_sModule = CleanModuleName(a_sModuleName);
    const std::string l_sRoot = SavesRoot();
    CTavString l_sLine;
    if (!IsSafeFolderName(a_sName) || !IsSafeFolderName(l_sFolderName) || l_sModule.IsEmpty() ||
        (!a_sPreviousFolder.IsEmpty() && !IsSafeFolderName(a_sPreviousFolder)) || l_sRoot.empty()) {
        l_sLine.Format("Refused save name: %s\n", a_sName.CStr());
        LogLine(l_sLine);
        return false;
    }
    std::error_code l_error;
    fs::create_directories(l_sRoot, l_error);
    const CTavString l_sTempName = CTavString(kTempPrefix) + l_sFolderName;
    PendingSave l_save;
    l_save.slotFolder = FolderUnder(l_sRoot, l_sFolderName);
    l_save.tempFolder = FolderUnder(l_sRoot, l_sTempName);
    l_save.previousFolder = a_sPreviousFolder.IsEmpty() ? std::string() : FolderUnder(l_sRoot, a_sPreviousFolder);
    if (l_save.slotFolder.empty() || l_save.tempFolder.empty() ||
        (!a_sPreviousFolder.IsEmpty() && l_save.previousFolder.empty())) {
        l_sLine.Format("Refused save folder: %s\n", l_sFolderName.CStr());
        LogLine(l_sLine);
        return false;
    }
    // A save left behind by an earlier run that stopped half-way is worthless.
    fs::remove_all(l_save.tempFolder, l_error);
    if (!fs::create_directory(l_save.tempFolder, l_error)) {
        return false;
    }
    const fs::space_info l_space = fs::space(l_save.tempFolder, l_error);
    if (!l_error && l_space.available < static_cast<uint64_t>(a_pServer->m_nSaveSpaceNeeded)) {
        fs::remove_all(l_save.tempFolder, l_error);
        if (a_pPlayer != nullptr && a_pServer->m_pMessage != nullptr) {
            a_pServer->m_pMessage->SendLoadRefused(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), 2, 1);
        }
        return false;
    }
    l_save.tempAlias = CTavString("SAVES:") + l_sTempName + CTavString("\\");
    g_pending = l_save;

    CQDLoadSaveRequest* l_pRequest = g_pAppManager->GetLoadSaveRequest();
    l_pRequest->m_bPending = 1;
    l_pRequest->m_nKind = CQDLoadSaveRequest::kSaveGame;
    l_pRequest->m_bStarted = 1;
    l_pRequest->m_bFinished = 0;
    l_pRequest->m_nFailureReason = 0;
    l_pRequest->m_sName = CTavString("SAVES:") + l_sFolderName;
    l_pRequest->m_sFilePath = l_save.tempAlias + l_sModule;
    l_pRequest->m_nStepsDone = 0;
    l_pRequest->m_nStepCount = 0;
    if (a_pServer->m_pMessage != nullptr) {
        a_pServer->m_pMessage->SendLoadStarted(kKindSave);
    }
    return true;
}

void FinishSaveStep(CServerTavAppInternal* a_pServer)
{
    if (a_pServer == nullptr || g_pAppManager == nullptr) {
        return;
    }
    CQDLoadSaveRequest* l_pRequest = g_pAppManager->GetLoadSaveRequest();
    if (l_pRequest->m_nKind != CQDLoadSaveRequest::kSaveGame || l_pRequest->m_nFailureReason != 0 ||
        l_pRequest->m_bFinished) {
        return;
    }
    CQDSModule* l_pModule = ServerModule(a_pServer);
    if (l_pModule == nullptr || g_pending.tempFolder.empty()) {
        FailSave(a_pServer, l_pRequest);
        return;
    }
    if (!g_pending.begun) {
        g_pending.begun = true;
        if (a_pServer->m_pMessage != nullptr) {
            a_pServer->m_pMessage->SendSavingNotice(0);
        }
        if (!l_pModule->BeginSave(g_pending.tempAlias, l_pRequest->m_sFilePath)) {
            FailSave(a_pServer, l_pRequest);
        }
        return;
    }
    if (l_pRequest->m_nStepsDone != l_pRequest->m_nStepCount) {
        if (!l_pModule->SaveNextArea()) {
            FailSave(a_pServer, l_pRequest);
        }
        return;
    }
    if (!l_pModule->FinishSave(g_pending.tempAlias) || !MoveIntoSlot()) {
        FailSave(a_pServer, l_pRequest);
        return;
    }
    CTavString l_sLine;
    l_sLine.Format("Game saved: %s\n", l_pRequest->m_sName.CStr());
    LogLine(l_sLine);
    g_pending = PendingSave();
    CloseRequest(l_pRequest);
    if (a_pServer->m_pMessage != nullptr) {
        a_pServer->m_pMessage->SendSavingNotice(1);
        a_pServer->m_pMessage->SendLoadEnded(kKindSave, 0);
    }
}

bool LoadGame(CServerTavAppInternal* a_pServer, int32_t a_nSlot, const CTavString& a_sName,
              const CTavString& a_sModuleFile, CQDSPlayer* a_pPlayer)
{
    const CTavString l_sFolderName = a_nSlot == -1 ? a_sName : SaveFolderName(a_nSlot, a_sName);
    const std::string l_sRoot = SavesRoot();
    if (a_pServer == nullptr || !IsSafeFolderName(l_sFolderName) || !IsSafeFolderName(a_sModuleFile) ||
        l_sRoot.empty() || FolderUnder(l_sRoot, l_sFolderName).empty()) {
        CTavString l_sLine;
        l_sLine.Format("Refused saved game name: %s\n", l_sFolderName.CStr());
        LogLine(l_sLine);
        return false;
    }
    std::error_code l_error;
    if (!fs::is_directory(FolderUnder(l_sRoot, l_sFolderName), l_error)) {
        return false;
    }
    return a_pServer->LoadModule(l_sFolderName + CTavString("\\") + a_sModuleFile, 1, a_pPlayer);
}

}  // namespace game_saves

void CServerTavAppInternal::SaveStep()
{
    game_saves::FinishSaveStep(this);
}

void CServerTavAppInternal::SaveGame(uint32_t a_nSlot, const CTavString& a_sName, const CTavString& a_sModuleName,
                                     CQDSPlayer* a_pPlayer, int a_bAutomatic, const CTavString& a_sPreviousFolder)
{
    game_saves::SaveGame(this, static_cast<int32_t>(a_nSlot), a_sName, a_sModuleName, a_pPlayer, a_bAutomatic != 0,
                         a_sPreviousFolder);
}
