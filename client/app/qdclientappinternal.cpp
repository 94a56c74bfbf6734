/*
 * Holds the client's working state and carries out what the application object forwards to it.
 * Several members are raw pointers that this class owns, among them the connect target, the
 * pending panel and the module, and the destructor deletes them by hand. Saving a character picks
 * a free, filtered name in the vault, writes the file and then refreshes the resource directory.
 * The reaction list keeps one entry per player beside the player list and raises a changed flag
 * when values are set or reset.
 */
#include "clientapp/qdclientappinternal.h"

#include <algorithm>
#include <cstring>

#include "client/qdcplayer.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientcontrol/qdcselectionbox.h"
#include "sound/tavsoundsource.h"
#include "client/qdcplayer.h"
#include "clientapp/clientprogram.h"
#include "clientapp/qdclientconnection.h"
#include "clientapp/qdcwalkorder.h"
#include "clientapp/tavmovieplayer.h"
#include "clientfrontend/qdfrontend.h"
#include "clientpanels/paneloptionsmain.h"
#include "clientgui/panelmovie.h"
#include "net/networklayer.h"
#include "platform/path.h"
#include "platform/safewrite.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavini.h"
#include "tavbase/tavresman.h"
#include "tavinput/tavinput.h"

namespace client_internal {

// Counts decimal digits by dividing: 7 gives 1, 10 gives 2, 120 gives 3. Meant for numbers of zero
// or more; the suffixes it serves start at 1.
int DigitCount(int a_nValue)
{
    int l_nDigits = 1;
    for (; a_nValue >= 10; a_nValue /= 10) {
        ++l_nDigits;
    }
    return l_nDigits;
}

// The file name without its extension.
CTavString BaseName(const CTavString& a_sFile)
{
    // Cuts at the last dot, so "a.b.ext" becomes "a.b"; a name without a dot comes back whole.
    const char* l_pText = a_sFile.CStr();
    const char* l_pDot = std::strrchr(l_pText, '.');
    return l_pDot != nullptr ? a_sFile.Left(static_cast<int>(l_pDot - l_pText)) : a_sFile;
}

}  // namespace client_internal

CQDClientAppInternal::CQDClientAppInternal(CQDClientApp* a_pApp) : m_pApp(a_pApp) {}

CQDClientAppInternal::~CQDClientAppInternal()
{
    // The shell's panels leave the GUI's top stack before they go.
    if (CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get()) {
        // This must happen in the body, since the members that own the panels free them right
        // after it and the GUI would keep dead pointers. The braced list needs a single element
        // type, hence the cast of the message panel.
        for (CPanel* l_pPanel : {m_pMainMenu.get(), m_pLoadGamePanel.get(), m_pSaveGamePanel.get(),
                                 m_pPlayModulePanel.get(), m_pLoadModulePanel.get(), m_pOverlayPanel.get(),
                                 static_cast<CPanel*>(m_pShellMessagePanel.get())}) {
            if (l_pPanel != nullptr) {
                l_pGui->RemoveTopPanel(l_pPanel);
            }
        }
    }
    // Made by GetConnectTarget on demand; when nobody asked for it the pointer is null and the
    // delete does nothing.
    delete m_pConnectTarget;
    DeletePendingPanel();
    delete m_pCaptureFile;
    // The module CreateModule made, when no game end took it before.
    delete m_pModule;
    m_pModule = nullptr;
}

// Takes the player's own number, not the id of the creature, and gives null when no player in the
// list has it.
CQDCPlayer* CQDClientApp::FindPlayerById(uint32_t a_nPlayerId) const
{
    for (const std::unique_ptr<CQDCPlayer>& r_pPlayer : m_pInternal->m_aPlayerList) {
        if (r_pPlayer->m_nPlayerId == a_nPlayerId) {
            return r_pPlayer.get();
        }
    }
    return nullptr;
}

CQDClientConnectTarget* CQDClientAppInternal::GetConnectTarget()
{
    if (m_pConnectTarget == nullptr) {
        m_pConnectTarget = new CQDClientConnectTarget();
    }
    return m_pConnectTarget;
}

CQDCModule* CQDClientAppInternal::CreateModule()
{
    // The old module goes before the new one is made, so the two never exist side by side.
    delete m_pModule;
    m_pModule = new CQDCModule();
    return m_pModule;
}

// Returns 0 without touching the name when the ini is not there; otherwise the result is that of
// the ini read.
int CQDClientAppInternal::ReadPlayerName()
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pIni == nullptr) {
        return 0;
    }
    return g_pTavBase->m_pIni->ReadIniEntry(m_sPlayerName, CTavString(".\\qdvplayer.ini"), CTavString("Profile"),
                                            CTavString("Player Name"));
}

void CQDClientAppInternal::SetPendingData(uint32_t a_nLength, const uint8_t* a_pBytes, uint32_t a_nValue)
{
    // The old buffer is freed before the copy, so the bytes passed in must not point into it.
    m_pPendingData.reset();
    m_nPendingDataLength = 0;
    if (a_pBytes != nullptr) {
        // One byte more than asked for, set to zero, lets the data be read as text too. Three
        // bytes take a buffer of four, and the stored length stays 3.
        m_pPendingData = std::make_unique<uint8_t[]>(static_cast<size_t>(a_nLength) + 1);
        std::memcpy(m_pPendingData.get(), a_pBytes, a_nLength);
        m_pPendingData[a_nLength] = 0;
        m_nPendingDataLength = a_nLength;
    }
    // Stored even when no bytes were given, so a value can be pending on its own.
    m_nPendingDataValue = a_nValue;
}

void CQDClientAppInternal::ClearPendingData()
{
    m_pPendingData.reset();
    m_nPendingDataLength = 0;
    m_nPendingDataValue = 0;
}

// Filters the wanted name, cuts it to the longest allowed length and numbers it until it clashes
// with none of the taken names. With "Ana" and "Ana1" taken the result is "Ana2".
CTavString CQDClientAppInternal::ChooseVaultName(const CTavString& a_sName, const std::vector<CTavString>& a_taken)
{
    using namespace client_internal;
    CTavString l_sBase = a_sName;
    if (!l_sBase.IsEmpty()) {
        l_sBase.StripDisallowedCharacters(1, 0, 0);
    }
    // A name of which the filter leaves nothing still needs a file, so it becomes "0".
    if (l_sBase.IsEmpty()) {
        l_sBase = CTavString("0");
    } else if (l_sBase.GetLength() > kMaxVaultName) {
        l_sBase = l_sBase.Left(kMaxVaultName);
    }
    const auto l_isTaken = [&](const CTavString& a_sCandidate) {
        // Case is ignored, so "ANA" clashes with "ana"; the two would be the same file on a file
        // system that ignores case.
        return std::any_of(a_taken.begin(), a_taken.end(),
                           [&](const CTavString& a_sFile) { return a_sFile.CompareNoCase(a_sCandidate); });
    };
    CTavString l_sName = l_sBase;
    // Every clash takes one name of the list, so the numbering ends.
    for (int l_nSuffix = 1; l_isTaken(l_sName); ++l_nSuffix) {
        CTavString l_sNumber;
        l_sNumber.Format("%d", l_nSuffix);
        // The base gives up as many characters as the number needs, so the result stays within the
        // limit: with a limit of 16, suffix 12 keeps at most 14. Each try starts again from the
        // base, so numbers do not pile up as in "Ana12" after "Ana1".
        const int l_nKeep = kMaxVaultName - DigitCount(l_nSuffix);
        l_sName = (l_sBase.GetLength() > l_nKeep ? l_sBase.Left(l_nKeep) : l_sBase) + l_sNumber;
    }
    return l_sName;
}

int CQDClientAppInternal::SaveVaultCharacter(const CTavString& a_sName, const uint8_t* a_pBytes, uint32_t a_nCount,
                                             int a_bOverwrite)
{
    using namespace client_internal;
    // Null bytes are accepted only with a count of 0, which writes an empty file.
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr || (a_pBytes == nullptr && a_nCount > 0)) {
        return 0;
    }
    const bool l_bDungeonMaster = g_pAppManager != nullptr && g_pAppManager->m_bDungeonMasterClient != 0;
    const CTavString l_sVault(l_bDungeonMaster ? "DMVAULT:" : "LOCALVAULT:");
    // The names already in the vault: a new character never replaces one unless asked to.
    std::vector<CTavString> l_taken;
    // When overwriting, the list stays empty, nothing counts as taken, and the filtered name is
    // used as it is, replacing a file already there.
    if (!a_bOverwrite) {
        CTavArrayList<CTavString> l_files;
        g_pTavBase->GetDirectoryList(l_files, l_sVault, kCharacterFileType, 0, 0);
        for (int32_t i = 0; i < l_files.num; ++i) {
            l_taken.push_back(BaseName(l_files.element[i]));
        }
    }
    // Without a name from the caller the character's own resource name is used. It passes through
    // the same filter.
    const CTavString l_sName = ChooseVaultName(a_sName.IsEmpty() ? m_sCharacterResRef : a_sName, l_taken);
    // The filtered name holds only letters, digits and the few marks the filter keeps, so the
    // path stays inside the vault; the alias layer refuses anything else.
    const CTavString l_sPath = g_pTavBase->m_pAliases->ResolveFileName(l_sVault + l_sName, kCharacterFileType);
    if (l_sPath.IsEmpty()) {
        return 0;
    }
    if (!qdv::safewrite::WriteFile(qdv::path::ToNative(l_sPath.CStr()), a_pBytes, a_nCount)) {
        return 0;
    }
    // The file is already written, so the resource manager is told to look at the vault again;
    // until then its listing would not include the new character.
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(l_sVault);
    }
    return 1;
}

// The list holds each id once, which the search before the insertion ensures.
void CQDClientAppInternal::AddPickObject(uint32_t a_nObjectId)
{
    if (std::find(m_aPickList.begin(), m_aPickList.end(), a_nObjectId) == m_aPickList.end()) {
        m_aPickList.push_back(a_nObjectId);
    }
}

// Removes the id and keeps the order of the others; an id that is not in the list changes nothing.
void CQDClientAppInternal::RemovePickObject(uint32_t a_nObjectId)
{
    m_aPickList.erase(std::remove(m_aPickList.begin(), m_aPickList.end(), a_nObjectId), m_aPickList.end());
}

void CQDClientAppInternal::ResetReactions()
{
    // Every player of the list starts over with the default reactions.
    m_aReactions.clear();
    for (const std::unique_ptr<CQDCPlayer>& r_pPlayer : m_aPlayerList) {
        m_aReactions.push_back({r_pPlayer->m_nPlayerId, 1, 1});
    }
    // Marks the list as changed for whoever shows it.
    m_abReactionsChanged[0] = 1;
}

// Does not look for an existing entry, so the player must not be in the list yet: the searches
// here stop at the first match and would never reach a second one.
void CQDClientAppInternal::AddReactionPlayer(uint32_t a_nPlayerId)
{
    m_aReactions.push_back({a_nPlayerId, 1, 1});
}

void CQDClientAppInternal::RemoveReactionPlayer(uint32_t a_nPlayerId)
{
    for (auto l_it = m_aReactions.begin(); l_it != m_aReactions.end(); ++l_it) {
        if (l_it->m_nPlayerId == a_nPlayerId) {
            m_aReactions.erase(l_it);
            return;
        }
    }
}

// Changes the first of the player's two values; SetOtherReaction changes the second. An unknown
// player gets no entry.
void CQDClientAppInternal::SetPlayerReaction(uint32_t a_nPlayerId, int32_t a_nValue)
{
    for (CQDPlayerReaction& r_entry : m_aReactions) {
        if (r_entry.m_nPlayerId == a_nPlayerId) {
            r_entry.m_nPlayerReaction = a_nValue;
            break;
        }
    }
    m_abReactionsChanged[0] = 1;
}

void CQDClientAppInternal::SetOtherReaction(uint32_t a_nPlayerId, int32_t a_nValue)
{
    for (CQDPlayerReaction& r_entry : m_aReactions) {
        if (r_entry.m_nPlayerId == a_nPlayerId) {
            r_entry.m_nOtherReaction = a_nValue;
            break;
        }
    }
    m_abReactionsChanged[0] = 1;
}

// A player without an entry reads as 1, the same default that new entries get.
int32_t CQDClientAppInternal::GetPlayerReaction(uint32_t a_nPlayerId) const
{
    for (const CQDPlayerReaction& r_entry : m_aReactions) {
        if (r_entry.m_nPlayerId == a_nPlayerId) {
            return r_entry.m_nPlayerReaction;
        }
    }
    return 1;
}

int32_t CQDClientAppInternal::GetOtherReaction(uint32_t a_nPlayerId) const
{
    for (const CQDPlayerReaction& r_entry : m_aReactions) {
        if (r_entry.m_nPlayerId == a_nPlayerId) {
            return r_entry.m_nOtherReaction;
        }
    }
    return 1;
}

void CQDClientAppInternal::PassFrameToServer(const uint8_t* a_pBytes, uint32_t a_nLength)
{
    CServerTavApp* l_pServer = GetServerTavApp();
    // Both the server and its network layer may be absent, and the frame is then dropped without a
    // word to the caller.
    if (l_pServer != nullptr && l_pServer->GetNetworkLayer() != nullptr) {
        l_pServer->GetNetworkLayer()->QueueInProcessFrame(a_pBytes, a_nLength);
    }
}

void CQDClientAppInternal::SetDungeonMasterClient(int32_t a_bDungeonMaster)
{
    if (g_pAppManager != nullptr) {
        g_pAppManager->SetDungeonMasterClient(a_bDungeonMaster);
    }
    // The connection kind is set even without an application manager, so it must be kept in step
    // with the manager's flag by going through this function.
    SetClientConnectionKind(a_bDungeonMaster != 0 ? CQDClientApp::kConnectionKindDungeonMaster
                                                  : CQDClientApp::kConnectionKindPlayer);
}

void CQDClientAppInternal::SetHardwareMouse(int32_t a_nMouseMode)
{
    CQDClientProgram& r_program = GetClientProgram();
    if (r_program.m_pInput != nullptr) {
        r_program.m_pInput->SetMouseMode(a_nMouseMode);
        // The stored position counts from the bottom; the system pointer from the top.
        if (a_nMouseMode == 0) {
            const int32_t l_nHeight = r_program.m_pGuiMan != nullptr ? r_program.m_pGuiMan->m_nScreenHeight : 0;
            // Turns the count from the bottom into one from the top: on a screen 600 high, a
            // stored 0 becomes 599 and a stored 599 becomes 0. The 1 is taken off because rows run
            // from 0 to 599.
            r_program.m_pInput->SetMousePosition(m_nMouseX, l_nHeight - m_nMouseY - 1);
        }
    }
    // The pointer's model and the cursor are chosen again after the mode has changed, so that both
    // follow the new mode.
    if (r_program.m_pGuiMan != nullptr) {
        r_program.m_pGuiMan->SelectPointerModel();
    }
    if (m_pMouseCursor != nullptr) {
        m_pMouseCursor->RefreshCursor(0);
    }
}

void CQDClientAppInternal::SetRenderTilePathNodes(int32_t a_bOn)
{
    if (a_bOn == m_bRenderTilePathNodes) {
        return;
    }
    // Kept here as well as in the area, so the setting can be read back when no area is loaded.
    m_bRenderTilePathNodes = a_bOn;
    if (m_pModule != nullptr && m_pModule->GetCurrentArea() != nullptr) {
        m_pModule->GetCurrentArea()->SetRenderTilePathNodes(a_bOn);
    }
}
