#include "servermodule/gamesaves.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "net/networklayer.h"
#include "platform/folders.h"
#include "platform/path.h"
#include "platform/safewrite.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavencapsulatedfile.h"

namespace game_saves {
namespace {

using qdv::folders::EntryKind;

constexpr int32_t kKindSave = 2;
// The archive kind of a saved game ("sav", file type "MOD ") for the archive reader.
constexpr int kSavedGameArchiveKind = 1;
// Names beside a slot's folder X while it changes; names from outside never start with a period
// or a tilde, and a listing of saved games takes only names that start with the slot's digits.
constexpr const char* kSavingPrefix = ".saving-";
constexpr const char* kAsidePrefix = "~";
// The aside of earlier versions of this program: ".saving-X.old".
constexpr const char* kOldAsideSuffix = ".old";

// The save in progress: where it is written and where it goes once done, as names below the
// native folder of "SAVES:".
struct PendingSave {
    bool begun = false;
    std::string root;
    std::string tempName;      // ".saving-X"
    std::string slotName;      // "X"
    std::string previousName;  // empty when none
    CTavString tempAlias;      // "SAVES:<temp>\"
};
PendingSave g_pending;
// Held, shared, while this process writes a save: another server's recovery then leaves the
// folder alone (instances of a dedicated server share "SAVES:").
qdv::folders::FolderLock g_savingLock;

void LogLine(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
        g_pTavBase->m_pDebug->FlushLogFile();
    }
}

// "[time] Saved games: <what>".
void LogSavesLine(const std::string& a_sWhat)
{
    CTavString l_sStamp;
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->GetTimeStamp(l_sStamp);
    }
    CTavString l_sLine;
    l_sLine.Format("[%s] Saved games: %s\n", l_sStamp.CStr(), a_sWhat.c_str());
    LogLine(l_sLine);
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

std::string InRoot(const std::string& a_sRoot, const std::string& a_sName)
{
    return !a_sRoot.empty() && a_sRoot.back() == '/' ? a_sRoot + a_sName : a_sRoot + "/" + a_sName;
}

// "NNNNNN - name": the six digits of the slot, then " - ".
bool IsSlotFolderName(const std::string& a_sName)
{
    if (a_sName.size() < 9 || a_sName.compare(6, 3, " - ") != 0) {
        return false;
    }
    return std::all_of(a_sName.begin(), a_sName.begin() + 6, [](char a_c) { return a_c >= '0' && a_c <= '9'; });
}

int32_t SlotNumberOf(const std::string& a_sName)
{
    return std::stoi(a_sName.substr(0, 6));
}

bool HasSavedGameExtension(const std::string& a_sName)
{
    if (a_sName.size() <= 4) {
        return false;
    }
    std::string l_sTail = a_sName.substr(a_sName.size() - 4);
    std::transform(l_sTail.begin(), l_sTail.end(), l_sTail.begin(),
                   [](char a_c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(a_c))); });
    return l_sTail == ".sav";
}

// The archive "SAVES:<folder>\<file>" (no extension) as the archive reader sees it: header, key
// and resource tables inside the file, and every resource's bytes as well (an archive whose
// writer died leaves placeholders that point past its end).
bool IsWholeArchive(const std::string& a_sFolder, const std::string& a_sFile)
{
    CTavEncapsulatedFile l_archive;
    l_archive.m_sName = CTavString("SAVES:") + CTavString(a_sFolder.c_str()) + CTavString("\\") +
                        CTavString(a_sFile.c_str());
    if (!l_archive.LoadResourceTable(kSavedGameArchiveKind) || l_archive.GetResourceCount() == 0) {
        return false;
    }
    for (uint32_t i = 0; i < l_archive.GetResourceCount(); ++i) {
        if (!l_archive.IsResourceReadable(i)) {
            return false;
        }
    }
    return true;
}

// The saved-game archives directly in the folder (plain files only), without their extension.
std::vector<std::string> SavedGameFiles(const std::string& a_sRoot, const std::string& a_sFolder)
{
    std::vector<std::string> l_files;
    std::vector<qdv::folders::FolderEntry> l_entries;
    if (!qdv::folders::ListBelow(a_sRoot, a_sFolder, l_entries)) {
        return l_files;
    }
    for (const qdv::folders::FolderEntry& l_entry : l_entries) {
        if (l_entry.m_kind != EntryKind::kFile || !HasSavedGameExtension(l_entry.m_sName)) {
            continue;
        }
        // A writer's temporary file (earlier versions named it "<name>.tmp<pid>_<n>.sav") is no
        // save: the writer died before it took its own name, so the save never finished.
        const std::string l_sBase = l_entry.m_sName.substr(0, l_entry.m_sName.size() - 4);
        if (!qdv::safewrite::IsTemporaryFileName(l_sBase)) {
            l_files.push_back(l_sBase);
        }
    }
    std::sort(l_files.begin(), l_files.end());
    return l_files;
}

bool IsWholeSavedGameIn(const std::string& a_sRoot, const std::string& a_sFolder)
{
    for (const std::string& l_sFile : SavedGameFiles(a_sRoot, a_sFolder)) {
        if (IsWholeArchive(a_sFolder, l_sFile)) {
            return true;
        }
    }
    return false;
}

// The names of the folders directly in "SAVES:", sorted so that repairs run in a known order.
std::vector<std::string> FolderNames(const std::string& a_sRoot)
{
    std::vector<std::string> l_names;
    std::vector<qdv::folders::FolderEntry> l_entries;
    if (qdv::folders::ListBelow(a_sRoot, "", l_entries)) {
        for (const qdv::folders::FolderEntry& l_entry : l_entries) {
            if (l_entry.m_kind == EntryKind::kFolder) {
                l_names.push_back(l_entry.m_sName);
            }
        }
    }
    std::sort(l_names.begin(), l_names.end());
    return l_names;
}

std::vector<std::string> SlotFoldersOfNumber(const std::string& a_sRoot, int32_t a_nNumber)
{
    std::vector<std::string> l_names;
    for (const std::string& l_sName : FolderNames(a_sRoot)) {
        if (IsSlotFolderName(l_sName) && SlotNumberOf(l_sName) == a_nNumber) {
            l_names.push_back(l_sName);
        }
    }
    return l_names;
}

bool HasWholeSlotFolder(const std::string& a_sRoot, int32_t a_nNumber)
{
    for (const std::string& l_sName : SlotFoldersOfNumber(a_sRoot, a_nNumber)) {
        if (IsWholeSavedGameIn(a_sRoot, l_sName)) {
            return true;
        }
    }
    return false;
}

// The slot folder an aside stands for ("~X" or ".saving-X.old"); empty for any other name.
std::string SlotOfAside(const std::string& a_sName)
{
    std::string l_sSlot;
    const std::string l_sSaving = kSavingPrefix;
    const std::string l_sOld = kOldAsideSuffix;
    if (a_sName.rfind(kAsidePrefix, 0) == 0) {
        l_sSlot = a_sName.substr(1);
    } else if (a_sName.rfind(l_sSaving, 0) == 0 && a_sName.size() > l_sSaving.size() + l_sOld.size() &&
               a_sName.compare(a_sName.size() - l_sOld.size(), l_sOld.size(), l_sOld) == 0) {
        l_sSlot = a_sName.substr(l_sSaving.size(), a_sName.size() - l_sSaving.size() - l_sOld.size());
    }
    return IsSlotFolderName(l_sSlot) ? l_sSlot : std::string();
}

// The slot folder a save in progress stands for (".saving-X"); empty for any other name.
std::string SlotOfSaving(const std::string& a_sName)
{
    if (a_sName.rfind(kSavingPrefix, 0) != 0 || !SlotOfAside(a_sName).empty()) {
        return std::string();
    }
    const std::string l_sSlot = a_sName.substr(std::string(kSavingPrefix).size());
    return IsSlotFolderName(l_sSlot) ? l_sSlot : std::string();
}

bool RemoveAndLog(const std::string& a_sRoot, const std::string& a_sName, const std::string& a_sWhy)
{
    if (!qdv::folders::RemoveTreeBelow(a_sRoot, a_sName)) {
        LogSavesLine(a_sName + " could not be removed (" + a_sWhy + ")");
        return false;
    }
    LogSavesLine("removed " + a_sName + " (" + a_sWhy + ")");
    return true;
}

bool RenameAndLog(const std::string& a_sRoot, const std::string& a_sFrom, const std::string& a_sTo,
                  const std::string& a_sWhy)
{
    if (!qdv::folders::RenameBelow(a_sRoot, a_sFrom, a_sTo)) {
        LogSavesLine(a_sFrom + " could not be renamed " + a_sTo + " (" + a_sWhy + ")");
        return false;
    }
    LogSavesLine("renamed " + a_sFrom + " " + a_sTo + " (" + a_sWhy + ")");
    return true;
}

// A whole ".saving-X" is the newest save of its slot: every folder of the slot's number goes aside
// (an older aside of the same name goes first), then it takes the name X.
bool PromoteFinishedSave(const std::string& a_sRoot, const std::string& a_sSaving, const std::string& a_sSlot)
{
    for (const std::string& l_sOld : SlotFoldersOfNumber(a_sRoot, SlotNumberOf(a_sSlot))) {
        const std::string l_sAside = kAsidePrefix + l_sOld;
        if (qdv::folders::KindBelow(a_sRoot, l_sAside) != EntryKind::kMissing &&
            !RemoveAndLog(a_sRoot, l_sAside, "an older copy of " + l_sOld)) {
            return false;
        }
        if (!RenameAndLog(a_sRoot, l_sOld, l_sAside, "replaced by the finished save " + a_sSaving)) {
            return false;
        }
    }
    return RenameAndLog(a_sRoot, a_sSaving, a_sSlot, "a finished save takes its slot");
}

// An aside either gives way to a whole save of its slot's number or becomes the slot again.
bool SettleAside(const std::string& a_sRoot, const std::string& a_sAside, const std::string& a_sSlot)
{
    if (HasWholeSlotFolder(a_sRoot, SlotNumberOf(a_sSlot))) {
        return RemoveAndLog(a_sRoot, a_sAside, "the slot holds a whole saved game");
    }
    if (qdv::folders::KindBelow(a_sRoot, a_sSlot) == EntryKind::kMissing) {
        return RenameAndLog(a_sRoot, a_sAside, a_sSlot, "the slot's save comes back");
    }
    if (IsWholeSavedGameIn(a_sRoot, a_sAside)) {
        return RemoveAndLog(a_sRoot, a_sSlot, "it holds no saved game; " + a_sAside + " takes its place") &&
               RenameAndLog(a_sRoot, a_sAside, a_sSlot, "the slot's save comes back");
    }
    return RemoveAndLog(a_sRoot, a_sAside, "neither it nor " + a_sSlot + " holds a saved game");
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

void ForgetPendingSave()
{
    g_pending = PendingSave();
    g_savingLock.Unlock();
}

// Whether this process writes a save now. A save whose request was closed from outside (a client's
// loading screen, a reset) is over, whatever it left on disk.
bool SaveInProgress()
{
    const CQDLoadSaveRequest* l_pRequest = g_pAppManager != nullptr ? g_pAppManager->GetLoadSaveRequest() : nullptr;
    if (!g_pending.tempName.empty() &&
        (l_pRequest == nullptr || !l_pRequest->m_bPending || l_pRequest->m_nKind != CQDLoadSaveRequest::kSaveGame)) {
        ForgetPendingSave();
    }
    return !g_pending.tempName.empty();
}

// The save did not make it: its temporary folder goes, the old slot stays, the bar ends failed.
void FailSave(CServerTavAppInternal* a_pServer, CQDLoadSaveRequest* a_pRequest)
{
    if (!g_pending.tempName.empty()) {
        qdv::folders::RemoveTreeBelow(g_pending.root, g_pending.tempName);
    }
    CTavString l_sLine;
    l_sLine.Format("Save failed: %s\n", a_pRequest->m_sName.CStr());
    LogLine(l_sLine);
    if (a_pRequest->m_nFailureReason == 0) {
        a_pRequest->m_nFailureReason = 1;
    }
    const int32_t l_nReason = a_pRequest->m_nFailureReason;
    CloseRequest(a_pRequest);
    ForgetPendingSave();
    if (a_pServer->m_pMessage != nullptr) {
        a_pServer->m_pMessage->SendModuleSaveProgress(1);
        a_pServer->m_pMessage->SendLoadBarEnd(kKindSave, l_nReason);
    }
}

// Puts the finished folder in the slot's place:
//   1. X -> ~X and P -> ~P (the folders of the slot that exist; a stale aside of that name goes)
//   2. .saving-X -> X: the new save stands
//   3. ~X and ~P removed
// A failure before 2 moves the old folders back and answers false; after 2 the save stands and a
// leftover aside waits for the next recovery. A kill anywhere leaves names the recovery reads.
bool MoveIntoSlot()
{
    const std::string& l_sRoot = g_pending.root;
    std::vector<std::string> l_old{g_pending.slotName};
    if (!g_pending.previousName.empty() && g_pending.previousName != g_pending.slotName) {
        l_old.push_back(g_pending.previousName);
    }
    std::vector<std::string> l_moved;
    bool l_bAside = true;
    for (const std::string& l_sName : l_old) {
        if (qdv::folders::KindBelow(l_sRoot, l_sName) == EntryKind::kMissing) {
            continue;
        }
        const std::string l_sAside = kAsidePrefix + l_sName;
        if (!qdv::folders::RemoveTreeBelow(l_sRoot, l_sAside) ||
            !qdv::folders::RenameBelow(l_sRoot, l_sName, l_sAside)) {
            l_bAside = false;
            break;
        }
        l_moved.push_back(l_sName);
    }
    if (l_bAside && qdv::folders::RenameBelow(l_sRoot, g_pending.tempName, g_pending.slotName)) {
        for (const std::string& l_sName : l_moved) {
            if (!qdv::folders::RemoveTreeBelow(l_sRoot, kAsidePrefix + l_sName)) {
                LogSavesLine(kAsidePrefix + l_sName + " stays until the next recovery");
            }
        }
        return true;
    }
    for (auto l_it = l_moved.rbegin(); l_it != l_moved.rend(); ++l_it) {
        qdv::folders::RenameBelow(l_sRoot, kAsidePrefix + *l_it, *l_it);
    }
    return false;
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
    if (!l_bDigits || l_nValue > kLastSaveNumber) {
        return CTavString("save numbers run from 0 to 999999");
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

bool IsWholeSavedGame(const CTavString& a_sFolder)
{
    const std::string l_sRoot = SavesRoot();
    return !l_sRoot.empty() && qdv::path::IsPlainFileName(a_sFolder.CStr()) &&
           IsWholeSavedGameIn(l_sRoot, a_sFolder.CStr());
}

bool RecoverSavedGames()
{
    const std::string l_sRoot = SavesRoot();
    if (l_sRoot.empty() || qdv::folders::KindBelow(l_sRoot, "") != EntryKind::kFolder) {
        return true;
    }
    // The folders of a save under way are no leftovers, this process's or another server's.
    if (SaveInProgress()) {
        return false;
    }
    qdv::folders::FolderLock l_lock;
    if (!l_lock.TryLock(l_sRoot, true)) {
        LogSavesLine("another server is saving; nothing repaired now");
        return false;
    }
    bool l_bRepaired = true;
    // Saves first: a finished one may be the only copy of its slot, and its asides are settled
    // below by the slot it has become.
    for (const std::string& l_sName : FolderNames(l_sRoot)) {
        const std::string l_sSlot = SlotOfSaving(l_sName);
        if (l_sSlot.empty()) {
            continue;
        }
        const bool l_bDone = IsWholeSavedGameIn(l_sRoot, l_sName)
                                 ? PromoteFinishedSave(l_sRoot, l_sName, l_sSlot)
                                 : RemoveAndLog(l_sRoot, l_sName, "a save that did not finish");
        l_bRepaired = l_bDone && l_bRepaired;
    }
    for (const std::string& l_sName : FolderNames(l_sRoot)) {
        const std::string l_sSlot = SlotOfAside(l_sName);
        if (!l_sSlot.empty()) {
            l_bRepaired = SettleAside(l_sRoot, l_sName, l_sSlot) && l_bRepaired;
        }
    }
    return l_bRepaired;
}

bool SaveGame(CServerTavAppInternal* a_pServer, int32_t a_nSlot, const CTavString& a_sName,
              const CTavString& a_sModuleName, CQDSPlayer* a_pPlayer, bool a_bAutomatic,
              const CTavString& a_sPreviousFolder)
{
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
                    a_pServer->m_pMessage->SendAdminSaveGameStatus(a_pPlayer->m_nPlayerId, 4);
                } else {
                    a_pServer->m_pMessage->SendSaveLoadResult(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), 4, 2);
                }
            }
            return false;
        }
    }
    CTavString l_sLine;
    if (a_nSlot < 0 || a_nSlot > kLastSaveNumber) {
        l_sLine.Format("Refused save number: %d (save numbers run from 0 to %d)\n", a_nSlot, kLastSaveNumber);
        LogLine(l_sLine);
        return false;
    }
    const CTavString l_sFolderName = SaveFolderName(a_nSlot, a_sName);
    const CTavString l_sModule = CleanModuleName(a_sModuleName);
    const std::string l_sRoot = SavesRoot();
    if (!IsSafeFolderName(a_sName) || !IsSafeFolderName(l_sFolderName) || l_sModule.IsEmpty() ||
        (!a_sPreviousFolder.IsEmpty() && !IsSafeFolderName(a_sPreviousFolder)) || l_sRoot.empty()) {
        l_sLine.Format("Refused save name: %s\n", a_sName.CStr());
        LogLine(l_sLine);
        return false;
    }
    if (SaveInProgress()) {
        l_sLine.Format("Refused save: %s while the save of %s is under way\n", l_sFolderName.CStr(),
                       g_pending.slotName.c_str());
        LogLine(l_sLine);
        return false;
    }
    std::error_code l_error;
    std::filesystem::create_directories(l_sRoot, l_error);
    // Whatever an earlier run left half-way would otherwise block this slot or hide its save.
    RecoverSavedGames();
    if (!g_savingLock.TryLock(l_sRoot, false)) {
        l_sLine.Format("Refused save: %s while another server repairs the saved games\n", l_sFolderName.CStr());
        LogLine(l_sLine);
        return false;
    }
    PendingSave l_save;
    l_save.root = l_sRoot;
    l_save.slotName = l_sFolderName.CStr();
    l_save.tempName = kSavingPrefix + l_save.slotName;
    l_save.previousName = a_sPreviousFolder.CStr();
    if (!qdv::folders::CreateFolder(InRoot(l_sRoot, l_save.tempName))) {
        l_sLine.Format("Save failed: %s could not be made\n", l_save.tempName.c_str());
        LogLine(l_sLine);
        g_savingLock.Unlock();
        return false;
    }
    uint64_t l_nFree = 0;
    if (qdv::folders::FreeSpace(InRoot(l_sRoot, l_save.tempName), l_nFree) &&
        l_nFree < static_cast<uint64_t>(a_pServer->m_nSaveSpaceNeeded)) {
        qdv::folders::RemoveTreeBelow(l_sRoot, l_save.tempName);
        g_savingLock.Unlock();
        if (a_pPlayer != nullptr && a_pServer->m_pMessage != nullptr) {
            a_pServer->m_pMessage->SendSaveLoadResult(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), 2, 1);
        }
        return false;
    }
    l_save.tempAlias = CTavString("SAVES:") + CTavString(l_save.tempName.c_str()) + CTavString("\\");
    g_pending = l_save;

    CQDLoadSaveRequest* l_pRequest = g_pAppManager->GetLoadSaveRequest();
    l_pRequest->m_bPending = 1;
    l_pRequest->m_nKind = CQDLoadSaveRequest::kSaveGame;
    l_pRequest->m_bStarted = 1;
    l_pRequest->m_bFinished = 0;
    l_pRequest->m_nFailureReason = 0;
    l_pRequest->m_sName = CTavString("SAVES:") + l_sFolderName;
    l_pRequest->m_sFilePath = g_pending.tempAlias + l_sModule;
    l_pRequest->m_nStepsDone = 0;
    l_pRequest->m_nStepCount = 0;
    if (a_pServer->m_pMessage != nullptr) {
        a_pServer->m_pMessage->SendLoadBarStart(kKindSave);
    }
    // The saved game's picture, of what the player sees now, goes into the folder the save fills
    // and moves into the slot with it; the auto save takes none, nor does a server without a
    // client in its process.
    if (!a_bAutomatic) {
        g_pAppManager->SaveScreenshot(CTavString(InRoot(InRoot(l_sRoot, l_save.tempName), "screen").c_str()));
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
    if (l_pModule == nullptr || g_pending.tempName.empty()) {
        FailSave(a_pServer, l_pRequest);
        return;
    }
    if (!g_pending.begun) {
        g_pending.begun = true;
        if (a_pServer->m_pMessage != nullptr) {
            a_pServer->m_pMessage->SendModuleSaveProgress(0);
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
    ForgetPendingSave();
    CloseRequest(l_pRequest);
    if (a_pServer->m_pMessage != nullptr) {
        a_pServer->m_pMessage->SendModuleSaveProgress(1);
        a_pServer->m_pMessage->SendLoadBarEnd(kKindSave, 0);
    }
}

bool LoadGame(CServerTavAppInternal* a_pServer, int32_t a_nSlot, const CTavString& a_sName,
              const CTavString& a_sModuleFile, CQDSPlayer* a_pPlayer, CTavString* r_pWhy)
{
    const CTavString l_sFolderName = a_nSlot == -1 ? a_sName : SaveFolderName(a_nSlot, a_sName);
    const auto l_refuse = [&](const std::string& a_sWhy) {
        CTavString l_sLine;
        l_sLine.Format("Saved game not loaded: %s: %s\n", l_sFolderName.CStr(), a_sWhy.c_str());
        LogLine(l_sLine);
        if (r_pWhy != nullptr) {
            *r_pWhy = CTavString(a_sWhy.c_str());
        }
        return false;
    };
    if (a_nSlot != -1 && (a_nSlot < 0 || a_nSlot > kLastSaveNumber)) {
        return l_refuse("save numbers run from 0 to 999999");
    }
    const std::string l_sRoot = SavesRoot();
    if (a_pServer == nullptr || l_sRoot.empty()) {
        return l_refuse("there is no server or no saves folder");
    }
    if (!IsSafeFolderName(l_sFolderName) || !IsSafeFolderName(a_sModuleFile)) {
        return l_refuse("a saved game's name may not contain a path");
    }
    const std::string l_sFolder = l_sFolderName.CStr();
    if (qdv::folders::KindBelow(l_sRoot, l_sFolder) != EntryKind::kFolder) {
        return l_refuse("there is no such saved game folder");
    }
    // Resource names ignore case, as the module load's own file lookup does.
    const CTavString l_sWanted = a_sModuleFile;
    std::string l_sFile;
    for (const std::string& l_sCandidate : SavedGameFiles(l_sRoot, l_sFolder)) {
        if (CTavString(l_sCandidate.c_str()).CompareNoCase(l_sWanted)) {
            l_sFile = l_sCandidate;
            break;
        }
    }
    if (l_sFile.empty()) {
        return l_refuse(std::string("the folder holds no saved game ") + a_sModuleFile.CStr() + ".sav");
    }
    if (!a_pServer->LoadModule(l_sFolderName + CTavString("\\") + a_sModuleFile, 1, a_pPlayer)) {
        return l_refuse("the module load refused it (see the lines above)");
    }
    return true;
}

}  // namespace game_saves

void CServerTavAppInternal::SaveGame(uint32_t a_nSlot, const CTavString& a_sName, const CTavString& a_sModuleName,
                                     CQDSPlayer* a_pPlayer, int a_bAutomatic, const CTavString& a_sPreviousFolder)
{
    game_saves::SaveGame(this, static_cast<int32_t>(a_nSlot), a_sName, a_sModuleName, a_pPlayer, a_bAutomatic != 0,
                         a_sPreviousFolder);
}
