/*
 * Holds the state that the control window and the console show, and turns operator actions into
 * calls on the server. Create must run first, as it sets the module list and the tick from which
 * the running time counts; after that OnTimer fills the fields once from the server and then
 * refreshes them on each tick. Actions write through to the server or its play options at once,
 * and the next refresh reads back the values that can change by themselves. Methods that touch the
 * play options fetch the pointer anew and test it for null. Saving is the one action that runs
 * server frames itself, until the save ends or a limit is passed.
 */
#include "hostshell/hostpanel.h"

#include <algorithm>
#include <string>

#include "gamerules/qdplayoptions.h"
#include "hostshell/hostserver.h"
#include "platform/os.h"
#include "servermodule/gamesaves.h"
#include "tavbase/tavbase.h"

namespace host_panel {

constexpr int kFieldLimit = 256;
// Save cuts the typed name to this many characters before it strips the disallowed ones, so the
// stored name can be shorter still.
constexpr int kSaveNameLimit = 26;
constexpr int32_t kLanguageWithoutArrow = 131;

// "?????? - *": six characters, then " - ".
bool IsSavedGameFolderName(const CTavString& a_sName)
{
    // The length test comes first so that positions 6 to 8 exist. "000012 - Camp" passes; the
    // characters before the blank are not checked to be digits. FirstTick relies on this shape
    // when it takes the number with Left(6) and the name with SubString(9).
    return a_sName.GetLength() >= 9 && a_sName[6] == ' ' && a_sName[7] == '-' && a_sName[8] == ' ';
}

// Number 12 and name "Camp" give "000012 - Camp". The padding keeps the blank at position 6, where
// IsSavedGameFolderName looks for it; a number above 999999 would take seven places and no longer
// match.
CTavString SavedGameFolderName(int32_t a_nNumber, const CTavString& a_sName)
{
    CTavString l_sFolder;
    l_sFolder.Format("%06d - %s", a_nNumber, a_sName.CStr());
    return l_sFolder;
}

CTavString WithoutExtension(const CTavString& a_sFile)
{
    // Takes off the last four characters whatever they are, so "camp.sav" gives "camp". A name of
    // four characters or fewer gives an empty text instead of a negative length.
    return a_sFile.Left(a_sFile.GetLength() > 4 ? a_sFile.GetLength() - 4 : 0);
}

// The text without the blanks a field or a console line may carry around it.
std::string Trimmed(const std::string& a_sText)
{
    const size_t l_nStart = a_sText.find_first_not_of(" \t\r\n");
    if (l_nStart == std::string::npos) {
        return std::string();
    }
    // For " 12 " the first kept position is 1 and the last is 2, so 2 - 1 + 1 = 2 characters are
    // copied. A text of blanks alone has already returned above, so the second search is sure to
    // find something.
    return a_sText.substr(l_nStart, a_sText.find_last_not_of(" \t\r\n") - l_nStart + 1);
}

}  // namespace host_panel

using namespace host_panel;

CHostPanel::CHostPanel(CHostServer& r_server, CHostPrompter& r_prompter) : m_server(r_server), m_prompter(r_prompter)
{
}

CTavString CHostPanel::Caption(int32_t a_nStrRef)
{
    return m_server.FetchText(a_nStrRef);
}

CTavString CHostPanel::PlayerCountCaption()
{
    return Caption(host_text::kPlayers) + CTavString(" / ") + Caption(host_text::kMaximum);
}

int32_t CHostPanel::GetLanguage()
{
    return m_server.GetLanguage();
}

// Builds a fresh snapshot from the server instead of copying the panel's fields, so it does not
// depend on FirstTick having run. Each text begins as kStarting and is replaced only when a usable
// value is found; without a server or options they all keep that text.
CHostSettings CHostPanel::CurrentSettings()
{
    const CTavString l_sStarting(kStarting);
    CHostSettings l_settings;
    for (CTavString* l_pText :
         {&l_settings.m_sAddress, &l_settings.m_sPlayers, &l_settings.m_sLevels, &l_settings.m_sDifficulty,
          &l_settings.m_sAutoSave, &l_settings.m_sPvp, &l_settings.m_sGameType, &l_settings.m_sPausing,
          &l_settings.m_sLegal, &l_settings.m_sItemLevel, &l_settings.m_sLocalVault, &l_settings.m_sOneParty,
          &l_settings.m_sReload, &l_settings.m_sInternet, &l_settings.m_sPlayerPassword,
          &l_settings.m_sGameMasterPassword, &l_settings.m_sAdminPassword}) {
        *l_pText = l_sStarting;
    }
    CQDPlayOptions* l_pOptions = m_server.GetOptions();
    if (!m_server.HasServer() || l_pOptions == nullptr) {
        return l_settings;
    }
    const auto l_onOff = [](bool a_bOn) { return CTavString(a_bOn ? "on" : "off"); };
    // The mask has a fixed length, so it tells that a password is set but not how long it is.
    const auto l_masked = [](const CTavString& a_sPassword) {
        return CTavString(a_sPassword.IsEmpty() ? "(none)" : "********");
    };

    const int l_nPort = m_server.GetGamePort();
    // A negative port means that none is open, and the address then keeps its starting text. The
    // address cached by Create is preferred; the server is asked again only when that one is
    // empty.
    if (l_nPort >= 0) {
        const CTavString l_sAddress = m_sLocalAddress.IsEmpty() ? m_server.GetLocalAddress() : m_sLocalAddress;
        l_settings.m_sAddress.Format("%s:%d", l_sAddress.CStr(), l_nPort);
    }
    l_settings.m_sPlayers.Format("%d/%d", m_server.GetPlayerCount(), m_server.GetMaxConnections());
    const int32_t* l_pMin = LevelOption("MinLevel");
    const int32_t* l_pMax = LevelOption("MaxLevel");
    if (l_pMin != nullptr && l_pMax != nullptr) {
        l_settings.m_sLevels.Format("%d-%d", *l_pMin, *l_pMax);
    }
    // The range is tested here because DifficultyName answers a level outside 0 to 4 with the
    // panel's present name, which would hide that the level is not valid.
    if (l_pOptions->m_nDifficultyLevel >= 0 && l_pOptions->m_nDifficultyLevel <= 4) {
        l_settings.m_sDifficulty = DifficultyName(l_pOptions->m_nDifficultyLevel);
    }
    l_settings.m_sAutoSave = CTavString(l_pOptions->m_nInterval);
    if (l_pOptions->m_nPVPSetting >= 0 && l_pOptions->m_nPVPSetting <= 2) {
        l_settings.m_sPvp = CTavString(l_pOptions->m_nPVPSetting);
    }
    const std::vector<int32_t> l_rooms = m_server.GetGameRoomNames();
    const int32_t l_nGameType = l_pOptions->m_nGameType;
    // The game type is an index into the server's room names. Outside that list the text is
    // "none"; inside it, a room whose caption comes back empty is shown by its number.
    if (l_nGameType >= 0 && l_nGameType < static_cast<int32_t>(l_rooms.size())) {
        l_settings.m_sGameType = Caption(l_rooms[static_cast<size_t>(l_nGameType)]);
        if (l_settings.m_sGameType.IsEmpty()) {
            l_settings.m_sGameType = CTavString(l_nGameType);
        }
    } else {
        l_settings.m_sGameType = CTavString("none");
    }
    l_settings.m_sPausing = l_onOff(l_pOptions->m_bPauseAndPlay != 0);
    l_settings.m_sLegal = l_onOff(l_pOptions->m_bEnforceLegalCharacters != 0);
    l_settings.m_sItemLevel = l_onOff(l_pOptions->m_bItemLevelRestrictions != 0);
    l_settings.m_sLocalVault = l_onOff(l_pOptions->m_bAllowLocalChars != 0);
    l_settings.m_sOneParty = l_onOff(l_pOptions->m_bOnePartyOnly != 0);
    l_settings.m_sReload = l_onOff(m_server.GetReloadWhenEmpty());
    l_settings.m_sInternet = l_onOff(m_server.GetPostGameToInternet());
    l_settings.m_sPlayerPassword = l_masked(m_server.GetPlayerPassword());
    l_settings.m_sGameMasterPassword = l_masked(m_server.GetGameMasterPassword());
    l_settings.m_sAdminPassword = l_masked(m_server.GetServerAdminPassword());
    return l_settings;
}

void CHostPanel::Create()
{
    m_lstModules = m_server.ListModules();
    // Counts the modules alone for now. FirstTick appends to the same list and sets this count
    // again, this time with the separator included.
    m_nModuleCount = static_cast<int>(m_lstModules.size());
    m_sLocalAddress = m_server.GetLocalAddress();
    m_nLastTick = qdv::os::GetClock().TickCount();
    m_nRunningMs = 0;
}

void CHostPanel::OnTimer()
{
    const uint32_t l_nTick = qdv::os::GetClock().TickCount();
    // The unsigned 32-bit difference stays right when the tick counter wraps between two calls:
    // from 0xFFFFFFF0 to 0x10 it gives 32 ms. Adding up differences lets the total outlast one
    // round of the counter.
    m_nRunningMs += static_cast<uint32_t>(l_nTick - m_nLastTick);
    m_nLastTick = l_nTick;
    if (m_bFirstTick) {
        // Must come before Refresh, which searches the complete module list for the running module
        // and may enable controls that FirstTick switches off.
        FirstTick();
        m_bFirstTick = false;
    }
    Refresh();
}

// Returns a pointer to the option's own value, so a caller that writes through it changes the
// server's setting directly. The result is null without options or when the index found is not
// between 1 and kOptionCount - 1; index 0 counts as not found.
int32_t* CHostPanel::LevelOption(const char* a_pName)
{
    CQDPlayOptions* l_pOptions = m_server.GetOptions();
    if (l_pOptions == nullptr) {
        return nullptr;
    }
    const int32_t l_nIndex = l_pOptions->FindOption(CTavString("JoiningRestrictions"), CTavString(a_pName));
    if (l_nIndex <= 0 || l_nIndex >= CQDPlayOptions::kOptionCount) {
        return nullptr;
    }
    return l_pOptions->m_lstOptions[l_nIndex].m_pValue;
}

void CHostPanel::SetLevelFields()
{
    if (int32_t* l_pMin = LevelOption("MinLevel")) {
        m_sMinLevel = CTavString(*l_pMin);
    }
    if (int32_t* l_pMax = LevelOption("MaxLevel")) {
        m_sMaxLevel = CTavString(*l_pMax);
    }
}

void CHostPanel::FirstTick()
{
    m_sServerName = m_server.GetSessionName();

    // Saved games follow the modules behind a separator line.
    std::vector<CTavString> l_folders = m_server.ListSavedGameFolders();
    // Folders of another shape go first, because the loop below cuts each name at fixed positions
    // and would make a wrong number and title from them.
    l_folders.erase(std::remove_if(l_folders.begin(), l_folders.end(),
                                   [](const CTavString& a_sName) { return !IsSavedGameFolderName(a_sName); }),
                    l_folders.end());
    std::sort(l_folders.begin(), l_folders.end());
    if (!l_folders.empty()) {
        m_lstModules.emplace_back(kSeparator);
    }
    // Without saved games every entry is a module.
    m_nModuleCount = static_cast<int>(m_lstModules.size());
    // Each folder adds one entry to the list and one number to m_lstSavedNumbers, in step. With
    // three modules the separator is entry 3 and m_nModuleCount is 4, so entry 4 belongs to number
    // 0 of m_lstSavedNumbers and entry 5 to number 1. Start depends on this, so neither list may
    // be sorted or filtered alone.
    for (const CTavString& l_sFolder : l_folders) {
        const std::vector<CTavString> l_files = m_server.ListSaveFiles(l_sFolder);
        const CTavString l_sFile = l_files.empty() ? CTavString() : WithoutExtension(l_files.front());
        m_lstModules.push_back(Caption(host_text::kSave) + CTavString(": ") + l_sFolder.SubString(9) +
                               CTavString(" - ") + l_sFile);
        m_lstSavedNumbers.push_back(l_sFolder.Left(6).AsINT());
    }

    CQDPlayOptions* l_pOptions = m_server.GetOptions();
    for (int32_t l_nRoom : m_server.GetGameRoomNames()) {
        m_lstGameTypes.push_back(Caption(l_nRoom));
    }
    // A game type without a matching caption leaves the selection as it was, so the selection set
    // here is a valid index into m_lstGameTypes.
    if (l_pOptions != nullptr && l_pOptions->m_nGameType >= 0 &&
        l_pOptions->m_nGameType < static_cast<int32_t>(m_lstGameTypes.size())) {
        m_nGameTypeSelection = l_pOptions->m_nGameType;
    }
    if (l_pOptions != nullptr) {
        m_bPlayerPausing = l_pOptions->m_bPauseAndPlay != 0;
        m_bEnforceLegal = l_pOptions->m_bEnforceLegalCharacters != 0;
        m_bItemLevel = l_pOptions->m_bItemLevelRestrictions != 0;
        m_bLocalVault = l_pOptions->m_bAllowLocalChars != 0;
        m_bOneParty = l_pOptions->m_bOnePartyOnly != 0;
        m_sAutoSaveInterval = CTavString(l_pOptions->m_nInterval);
        // The flag is made to agree with the interval: above zero means on, zero or less means
        // off. SpinAutoSave keeps the two in step afterwards.
        l_pOptions->m_bAtIntervals = l_pOptions->m_nInterval > 0 ? 1 : 0;
    }
    m_bReloadWhenEmpty = m_server.GetReloadWhenEmpty();
    m_bPostedToInternet = m_server.GetPostGameToInternet();
    CTavString l_sAddress;
    l_sAddress.Format("%s:%d", m_sLocalAddress.CStr(), m_server.GetGamePort());
    m_sAddress = l_sAddress;
    m_sPlayerPassword = m_server.GetPlayerPassword();
    m_sGameMasterPassword = m_server.GetGameMasterPassword();
    m_sAdminPassword = m_server.GetServerAdminPassword();
    SetLevelFields();
    m_lstPvp = {Caption(host_text::kPvpNone), Caption(host_text::kPvpParty), Caption(host_text::kPvpFull)};
    if (m_server.GetLanguage() == kLanguageWithoutArrow) {
        m_sLevelArrow = CTavString();
    }
    // All three start switched off. The Refresh that follows in the same tick opens the module
    // list when nothing is loaded or loading, and the save button when a game is running; the
    // start button waits for SelectModule.
    m_bStartEnabled = false;
    m_bModuleListEnabled = false;
    m_bSaveEnabled = false;
}

CTavString CHostPanel::StatusPrefix()
{
    return Caption(host_text::kStatus) + CTavString(": ") + m_server.GetInternalName() + CTavString("  v") +
           m_server.GetInstalledVersion() + CTavString(".") + m_server.GetBuildText() + CTavString("    ");
}

CTavString CHostPanel::DifficultyName(int32_t a_nDifficulty)
{
    static constexpr int32_t kNames[] = {host_text::kDifficulty0, host_text::kDifficulty1, host_text::kDifficulty2,
                                         host_text::kDifficulty3, host_text::kDifficulty4};
    if (a_nDifficulty < 0 || a_nDifficulty > 4) {
        // Giving back the name already shown makes the comparison in Refresh find no change, so a
        // level outside the range leaves the field alone.
        return m_sDifficultyName;
    }
    return Caption(kNames[a_nDifficulty]);
}

// Reads the server's present state into the fields and sends nothing back to it. Status and player
// count are assigned only when the new text differs by more than case.
void CHostPanel::Refresh()
{
    CQDPlayOptions* l_pOptions = m_server.GetOptions();
    const uint16_t l_nState = m_server.GetGameState();
    const int32_t l_nLoad = m_server.GetLoadState();
    const bool l_bLoadPending = l_nLoad == HOST_LOAD_MODULE || l_nLoad == HOST_LOAD_SAVED_GAME;

    // 1-2. Status line, unless a save's message holds it.
    CTavString l_sStatus = StatusPrefix();
    // State 0 covers both an idle server and one that is still loading, and only the load state
    // tells them apart. While a load is pending the save button keeps its value; a state above 2
    // leaves the bare prefix as the status.
    if (l_nState == 0 && l_bLoadPending) {
        l_sStatus = l_sStatus + Caption(host_text::kLoading);
    } else if (l_nState == 0) {
        l_sStatus = l_sStatus + Caption(host_text::kNoModule);
        m_bSaveEnabled = false;
    } else if (l_nState == 1) {
        l_sStatus = l_sStatus + CTavString("LOADED");
        m_bSaveEnabled = false;
    } else if (l_nState == 2) {
        l_sStatus = l_sStatus + Caption(host_text::kRunning);
        m_bSaveEnabled = true;
    }
    // Save sets the hold to 2, so its message lasts through two refreshes, which count 2 to 1 and
    // 1 to 0, and the third one puts the normal status back.
    if (m_nStatusHold <= 0) {
        if (!m_sStatus.CompareNoCase(l_sStatus)) {
            m_sStatus = l_sStatus;
        }
    } else {
        --m_nStatusHold;
    }

    // 3. Player count.
    const int32_t l_nPlayers = m_server.GetPlayerCount();
    const int32_t l_nMax = m_server.GetMaxConnections();
    CTavString l_sCount;
    l_sCount.Format("%d/%d", l_nPlayers, l_nMax);
    if (!m_sPlayerCount.CompareNoCase(l_sCount)) {
        m_sPlayerCount = l_sCount;
    }

    // 4. Player list: one entry per distinct name, the selection kept by its text.
    const CTavString l_sSelected = m_nPlayerSelection >= 0 && m_nPlayerSelection < static_cast<int>(m_lstPlayers.size())
                                       ? m_lstPlayers[static_cast<size_t>(m_nPlayerSelection)]
                                       : CTavString();
    m_lstPlayers.clear();
    m_nPlayerSelection = -1;
    // The list is rebuilt from nothing, so the selected name was copied beforehand.
    // Administrators, connections without a name and repeated names are left out. If the selected
    // player has gone, the selection stays at -1.
    for (const CHostConnection& l_connection : m_server.GetConnections()) {
        CTavString l_sName;
        if (l_connection.m_bAdministrator || !m_server.GetPlayerName(l_connection.m_nPlayerId, l_sName) ||
            l_sName.IsEmpty() || std::find(m_lstPlayers.begin(), m_lstPlayers.end(), l_sName) != m_lstPlayers.end()) {
            continue;
        }
        if (!l_sSelected.IsEmpty() && l_sName == l_sSelected) {
            // The index is taken before the name is appended, when the size of the list equals the
            // position the name is about to get.
            m_nPlayerSelection = static_cast<int>(m_lstPlayers.size());
        }
        m_lstPlayers.push_back(l_sName);
    }

    // 5. Module list.
    const CTavString l_sModule = m_server.GetModuleName();
    // The list opens only when no module is loaded and no load is pending. A loaded module found
    // in the list is selected and both controls are locked. In between, with a load pending and no
    // module name yet, nothing changes, so the controls that Start switched off stay off.
    if (l_sModule.IsEmpty() && !l_bLoadPending) {
        m_bModuleListEnabled = true;
    } else if (!l_sModule.IsEmpty()) {
        const auto l_it = std::find(m_lstModules.begin(), m_lstModules.end(), l_sModule);
        if (l_it != m_lstModules.end()) {
            m_nModuleSelection = static_cast<int>(l_it - m_lstModules.begin());
            m_bModuleListEnabled = false;
            m_bStartEnabled = false;
        }
    }

    // 6-7. PvP and difficulty.
    if (l_pOptions != nullptr) {
        if (l_pOptions->m_nPVPSetting >= 0 && l_pOptions->m_nPVPSetting <= 2) {
            m_nPvpSelection = l_pOptions->m_nPVPSetting;
        }
        const CTavString l_sName = DifficultyName(l_pOptions->m_nDifficultyLevel);
        if (!m_sDifficultyName.CompareNoCase(l_sName)) {
            m_sDifficultyName = l_sName;
        }
    }

    // 8. Title with the running time; the hours have no bound.
    const uint64_t l_nSeconds = m_nRunningMs / 1000;
    CTavString l_sTitle;
    // 3725000 ms are 3725 seconds, shown as 1:02:05: 3725 / 3600 is 1, 62 minutes modulo 60 are 2,
    // and 3725 modulo 60 is 5.
    l_sTitle.Format("QDHost - %s - %d/%d    %llu:%02u:%02u", m_server.GetSessionName().CStr(), l_nPlayers, l_nMax,
                    static_cast<unsigned long long>(l_nSeconds / 3600), static_cast<unsigned>((l_nSeconds / 60) % 60),
                    static_cast<unsigned>(l_nSeconds % 60));
    m_sTitle = l_sTitle;
}

void CHostPanel::SetStartControlsEnabled(bool a_bEnabled)
{
    m_bModuleListEnabled = a_bEnabled;
    m_bStartEnabled = a_bEnabled;
    m_bStartOptionsEnabled = a_bEnabled;
}

void CHostPanel::SelectModule(int a_nIndex)
{
    if (a_nIndex < 0 || a_nIndex >= static_cast<int>(m_lstModules.size())) {
        return;
    }
    m_nModuleSelection = a_nIndex;
    m_bStartEnabled = true;
}

// Loads the selected entry, either as a module by its text or as a saved game by its number. A
// result of 0 means that no load was begun, and the controls open again; otherwise they stay
// locked and Refresh takes over.
void CHostPanel::Start()
{
    const int l_nIndex = m_nModuleSelection;
    if (l_nIndex < 0 || l_nIndex >= static_cast<int>(m_lstModules.size())) {
        return;
    }
    const CTavString l_sText = m_lstModules[static_cast<size_t>(l_nIndex)];
    // SelectModule accepts the separator like any other entry, so it has to be turned away here,
    // before the controls are locked.
    if (l_sText == kSeparator) {
        return;
    }
    SetStartControlsEnabled(false);
    int l_nResult = 0;
    if (l_nIndex < m_nModuleCount) {
        CTavString l_sWhy;
        l_nResult = m_server.LoadModule(l_sText, l_sWhy);
    } else if (static_cast<size_t>(l_nIndex - m_nModuleCount) < m_lstSavedNumbers.size()) {
        const int32_t l_nNumber = m_lstSavedNumbers[static_cast<size_t>(l_nIndex - m_nModuleCount)];
        // Only the number was kept since the first tick, so folder and file are looked up again on
        // the present disk contents. If the folder has gone or holds no save file, the result
        // stays 0 and the operator can choose again.
        for (const CTavString& l_sFolder : m_server.ListSavedGameFolders()) {
            if (l_sFolder.AsINT() != l_nNumber) {
                continue;
            }
            const std::vector<CTavString> l_files = m_server.ListSaveFiles(l_sFolder);
            if (!l_files.empty()) {
                // The server logs why a load does not start; the list simply stays open.
                CTavString l_sWhy;
                l_nResult = m_server.LoadSavedGame(l_nNumber, l_sFolder.SubString(9), WithoutExtension(l_files.front()),
                                                   l_sWhy);
            }
            break;
        }
    }
    if (l_nResult == 0) {
        SetStartControlsEnabled(true);
    }
}

void CHostPanel::SelectGameType(int a_nIndex)
{
    CQDPlayOptions* l_pOptions = m_server.GetOptions();
    if (a_nIndex < 0 || l_pOptions == nullptr) {
        return;
    }
    m_nGameTypeSelection = a_nIndex;
    l_pOptions->m_nGameType = static_cast<uint16_t>(a_nIndex);
}

void CHostPanel::SelectPvp(int a_nIndex)
{
    CQDPlayOptions* l_pOptions = m_server.GetOptions();
    // Accepts the same range of 0 to 2 that Refresh does, so the next refresh confirms the
    // selection instead of ignoring it.
    if (a_nIndex < 0 || a_nIndex > 2 || l_pOptions == nullptr) {
        return;
    }
    m_nPvpSelection = a_nIndex;
    l_pOptions->m_nPVPSetting = a_nIndex;
}

namespace host_panel {
// The option takes the panel's new check value, not the reverse of its own old value. Those checks
// are loaded in FirstTick and Refresh does not read them again. Without options the check still
// flips, but nothing is stored.
void ToggleOption(bool& r_bCheck, CQDPlayOptions* a_pOptions, int32_t CQDPlayOptions::*a_pField)
{
    r_bCheck = !r_bCheck;
    if (a_pOptions != nullptr) {
        a_pOptions->*a_pField = r_bCheck ? 1 : 0;
    }
}
}  // namespace host_panel

void CHostPanel::TogglePlayerPausing()
{
    ToggleOption(m_bPlayerPausing, m_server.GetOptions(), &CQDPlayOptions::m_bPauseAndPlay);
}

void CHostPanel::ToggleEnforceLegal()
{
    ToggleOption(m_bEnforceLegal, m_server.GetOptions(), &CQDPlayOptions::m_bEnforceLegalCharacters);
}

void CHostPanel::ToggleItemLevel()
{
    ToggleOption(m_bItemLevel, m_server.GetOptions(), &CQDPlayOptions::m_bItemLevelRestrictions);
}

void CHostPanel::ToggleLocalVault()
{
    ToggleOption(m_bLocalVault, m_server.GetOptions(), &CQDPlayOptions::m_bAllowLocalChars);
}

void CHostPanel::ToggleOneParty()
{
    ToggleOption(m_bOneParty, m_server.GetOptions(), &CQDPlayOptions::m_bOnePartyOnly);
}

void CHostPanel::ToggleReloadWhenEmpty()
{
    m_bReloadWhenEmpty = !m_bReloadWhenEmpty;
    m_server.SetReloadWhenEmpty(m_bReloadWhenEmpty);
}

// Only posts the quit request; the main loop sees it on its next round and does the shut-down.
// True therefore means that the request was made, and false that the operator declined. The
// question is asked only while players are connected.
bool CHostPanel::ShutDown()
{
    if (m_server.GetPlayerCount() > 0 &&
        !m_prompter.AskYesNo(Caption(host_text::kConfirmShutDown), CTavString("Confirmation"))) {
        return false;
    }
    TavPostQuitRequest(0);
    return true;
}

bool CHostPanel::SendMessage(const CTavString& a_sText)
{
    // The text is cut before the empty test, and the input field is cleared only once there is
    // something to send.
    const CTavString l_sText = a_sText.Left(kFieldLimit);
    if (l_sText.IsEmpty()) {
        return false;
    }
    m_sMessage = CTavString();
    SendMessageToAll(l_sText);
    return true;
}

void CHostPanel::SendMessageToAll(const CTavString& a_sText)
{
    // One copy of the connections serves both passes. Administrators get the text in the first
    // pass and everyone else in the second, so each connection in the copy is served exactly once.
    const std::vector<CHostConnection> l_connections = m_server.GetConnections();
    for (bool l_bAdministrators : {true, false}) {
        for (const CHostConnection& l_connection : l_connections) {
            if (l_connection.m_bAdministrator == l_bAdministrators) {
                m_server.SendServerMessage(l_connection.m_nPlayerId, a_sText);
            }
        }
    }
}

// Gives the id of the first connection whose name matches without regard to case, or -1 for none
// or for an empty name. Ids from 0 up are valid, so callers must test for a negative result and
// not for zero. Administrators are searched too, although the player list leaves them out.
int32_t CHostPanel::FindPlayerByName(const CTavString& a_sName)
{
    if (a_sName.IsEmpty()) {
        return -1;
    }
    for (const CHostConnection& l_connection : m_server.GetConnections()) {
        CTavString l_sName;
        if (m_server.GetPlayerName(l_connection.m_nPlayerId, l_sName) && l_sName.CompareNoCase(a_sName)) {
            return l_connection.m_nPlayerId;
        }
    }
    return -1;
}

void CHostPanel::RemovePlayer(const CTavString& a_sEntry)
{
    // The entry is a player's name, never read as a player id: a player called "2" is not id 2.
    const int32_t l_nPlayerId = FindPlayerByName(a_sEntry);
    if (l_nPlayerId >= 0) {
        m_server.DisconnectPlayer(l_nPlayerId, host_text::kRemovedFromServer);
    }
}

void CHostPanel::BanPlayerName(const CTavString& a_sEntry)
{
    // Only the name of someone connected now is added, in the spelling that was passed in. No
    // disconnect is requested here; RemovePlayer does that.
    if (FindPlayerByName(a_sEntry) >= 0) {
        m_server.AddBannedPlayerName(a_sEntry);
    }
}

void CHostPanel::BanPlayerAddress(const CTavString& a_sEntry)
{
    const int32_t l_nPlayerId = FindPlayerByName(a_sEntry);
    if (l_nPlayerId < 0) {
        return;
    }
    // An empty address would match every address as a ban.
    const CTavString l_sAddress = m_server.GetPlayerAddress(l_nPlayerId);
    if (!l_sAddress.IsEmpty()) {
        m_server.AddBannedAddress(l_sAddress);
    }
}

// Tells its outcome through the status line and returns nothing. The save button is off for the
// whole call, because SaveServerGame runs server frames before it returns; the next Refresh sets
// the button again by the game state.
void CHostPanel::Save(const CTavString& a_sName, const CTavString& a_sNumber)
{
    m_bSaveEnabled = false;
    CTavString l_sName = a_sName.Left(kSaveNameLimit);
    l_sName.StripDisallowedCharacters(0, 0, 1);
    m_sSaveName = l_sName;
    m_nStatusHold = 2;
    // A number the loader could not find again, or a name typed as a path, is refused with its
    // reason before anything else; number 1 and below and an empty name keep their own text.
    const CTavString l_sNumber(Trimmed(a_sNumber.CStr()).c_str());
    // The name is tested as it was typed, not as the shortened and stripped l_sName, so that
    // characters removed by the stripping still count. An empty answer means there is no
    // objection.
    const CTavString l_sWhy = game_saves::RefuseSaveNumberOrName(l_sNumber, a_sName);
    if (!l_sWhy.IsEmpty() && l_sNumber.AsINT() > 1 && !l_sName.IsEmpty()) {
        m_sStatus = Caption(host_text::kStatus) + CTavString(": ") + l_sWhy;
        CTavString l_sLine;
        l_sLine.Format("[%s] Game not saved: %s (number %s, name %s)\n", m_server.TimeStamp().CStr(), l_sWhy.CStr(),
                       l_sNumber.CStr(), a_sName.CStr());
        m_server.Log(l_sLine);
    } else {
        SaveServerGame(l_sNumber.AsINT(), l_sName);
    }
    // Should refreshes have used up the hold during the save, this keeps the final message for one
    // more.
    if (m_nStatusHold <= 0) {
        m_nStatusHold = 1;
    }
    m_bSaveEnabled = true;
}

void CHostPanel::ShowSaveStatus(int32_t a_nStrRef)
{
    m_sStatus = Caption(host_text::kStatus) + CTavString(": ") + Caption(a_nStrRef);
}

// The refusals run from cheap to costly, and each leaves its own reason in the status line. True
// is returned only after the server has reported the save as done, not when it has merely been
// started.
bool CHostPanel::SaveServerGame(int32_t a_nNumber, const CTavString& a_sName)
{
    ShowSaveStatus(host_text::kSaving);
    if (a_nNumber <= 1 || a_nNumber > game_saves::kLastSaveNumber || a_sName.IsEmpty()) {
        ShowSaveStatus(host_text::kSaveBadNumberOrName);
        return false;
    }
    if (m_server.GetGameState() != 2) {
        ShowSaveStatus(host_text::kSaveNotRunning);
        return false;
    }
    CTavString l_sExisting;
    for (const CTavString& l_sFolder : m_server.ListSavedGameFolders()) {
        // The shape is tested before the number, so a stray folder that merely begins with the
        // same digits is not taken for the slot. The name found is shown in the question and
        // handed to SaveGame as the folder to replace.
        if (IsSavedGameFolderName(l_sFolder) && l_sFolder.AsINT() == a_nNumber) {
            l_sExisting = l_sFolder;
            break;
        }
    }
    if (!l_sExisting.IsEmpty() &&
        !m_prompter.AskYesNo(Caption(host_text::kConfirmOverwrite) + CTavString("\n") + l_sExisting,
                             CTavString("Confirmation"))) {
        ShowSaveStatus(host_text::kSaveDeclined);
        return false;
    }
    // Asked after the question to the operator, so a load that began while the answer was awaited
    // is caught as well.
    const int32_t l_nLoad = m_server.GetLoadState();
    if (l_nLoad == HOST_LOAD_MODULE || l_nLoad == HOST_LOAD_SAVED_GAME) {
        ShowSaveStatus(host_text::kSaveLoadPending);
        return false;
    }

    // The server writes the new save beside the slot and replaces the existing folder of that
    // number only once the new one stands: nothing is deleted or moved here first.
    if (m_server.SaveGame(a_nNumber, a_sName, m_server.GetModuleName(), l_sExisting) != 1) {
        ShowSaveStatus(host_text::kSaveFailed);
        return false;
    }
    const uint32_t l_nStart = qdv::os::GetClock().TickCount();
    uint32_t l_nFrames = 0;
    // SaveGame only starts the work. The frames run here carry it on until the load state is back
    // to none, and the main loop waits meanwhile.
    while (m_server.GetLoadState() != HOST_LOAD_NONE) {
        // Whichever limit is passed first ends the wait. The counter is raised before the test, so
        // at most kSaveFrameLimit frames are run. The tick difference is unsigned and survives a
        // wrap of the clock.
        if (++l_nFrames > kSaveFrameLimit || qdv::os::GetClock().TickCount() - l_nStart > kSaveTimeLimitMs) {
            // The save may still finish on later frames; until then the slot keeps its game.
            CTavString l_sLine;
            l_sLine.Format("[%s] The save of %s did not finish in time\n", m_server.TimeStamp().CStr(),
                           SavedGameFolderName(a_nNumber, a_sName).CStr());
            m_server.Log(l_sLine);
            ShowSaveStatus(host_text::kSaveFailed);
            return false;
        }
        if (m_server.RunFrame() != 0 || !m_server.HasServer()) {
            break;
        }
    }
    // The wait also ends when a frame asks to stop or the server is gone, so leaving the loop
    // proves nothing; only the server's own report decides.
    if (!m_server.LastSaveSucceeded()) {
        ShowSaveStatus(host_text::kSaveFailed);
        return false;
    }
    ShowSaveStatus(host_text::kSaved);
    return true;
}

void CHostPanel::SpinMaxPlayers(int a_nStep)
{
    CQDPlayOptions* l_pOptions = m_server.GetOptions();
    if (l_pOptions == nullptr) {
        return;
    }
    int32_t l_nValue = l_pOptions->m_nMaxPlayers;
    // Only the sign of the step counts, so each call moves by one. A value already above
    // kSpinMaxPlayers can go down but not up, and going down stops at 1.
    if (a_nStep > 0 && l_nValue < kSpinMaxPlayers) {
        ++l_nValue;
    } else if (a_nStep < 0 && l_nValue > 1) {
        --l_nValue;
    }
    m_server.SetMaxConnections(l_nValue);
    l_pOptions->m_nMaxPlayers = l_nValue;
    // The count is written at once so that the operator sees the new maximum without waiting for
    // the next refresh.
    CTavString l_sCount;
    l_sCount.Format("%d/%d", m_server.GetPlayerCount(), l_nValue);
    m_sPlayerCount = l_sCount;
}

void CHostPanel::SpinMinLevel(int a_nStep)
{
    int32_t* l_pMin = LevelOption("MinLevel");
    int32_t* l_pMax = LevelOption("MaxLevel");
    if (l_pMin == nullptr) {
        return;
    }
    if (a_nStep > 0 && *l_pMin < kMaxLevel) {
        ++*l_pMin;
        // The minimum pushes the maximum along so that the range never turns round: from 5-5, one
        // step up gives 6-6. Without a maximum option the minimum moves alone.
        if (l_pMax != nullptr && *l_pMin > *l_pMax) {
            *l_pMax = *l_pMin;
        }
    } else if (a_nStep < 0 && *l_pMin > 1) {
        --*l_pMin;
    }
    SetLevelFields();
}

void CHostPanel::SpinMaxLevel(int a_nStep)
{
    int32_t* l_pMin = LevelOption("MinLevel");
    int32_t* l_pMax = LevelOption("MaxLevel");
    if (l_pMax == nullptr) {
        return;
    }
    if (a_nStep > 0 && *l_pMax < kMaxLevel) {
        ++*l_pMax;
    } else if (a_nStep < 0 && *l_pMax > 1) {
        --*l_pMax;
        // The mirror case of SpinMinLevel: from 5-5, one step down gives 4-4, as the minimum is
        // pulled down too.
        if (l_pMin != nullptr && *l_pMax < *l_pMin) {
            *l_pMin = *l_pMax;
        }
    }
    SetLevelFields();
}

void CHostPanel::SpinAutoSave(int a_nStep)
{
    CQDPlayOptions* l_pOptions = m_server.GetOptions();
    if (l_pOptions == nullptr) {
        return;
    }
    // The upper test keeps the increment from overflowing a signed 32-bit value. Stepping up from
    // 0 switches the interval saves on, and stepping down from 1 to 0 switches them off.
    if (a_nStep > 0 && l_pOptions->m_nInterval < 0x7FFFFFFF) {
        ++l_pOptions->m_nInterval;
        l_pOptions->m_bAtIntervals = 1;
    } else if (a_nStep < 0 && l_pOptions->m_nInterval > 0) {
        --l_pOptions->m_nInterval;
        if (l_pOptions->m_nInterval == 0) {
            l_pOptions->m_bAtIntervals = 0;
        }
    }
    m_sAutoSaveInterval = CTavString(l_pOptions->m_nInterval);
}

void CHostPanel::SpinDifficulty(int a_nStep)
{
    CQDPlayOptions* l_pOptions = m_server.GetOptions();
    if (l_pOptions == nullptr) {
        return;
    }
    int32_t l_nValue = l_pOptions->m_nDifficultyLevel;
    if (a_nStep > 0 && l_nValue < 4) {
        ++l_nValue;
    } else if (a_nStep < 0 && l_nValue > 0) {
        --l_nValue;
    }
    l_pOptions->SetDifficultyLevel(l_nValue, 0);
    // Level 0 shows this fixed text at first; the next Refresh puts the fetched caption in its
    // place if the two differ by more than case.
    m_sDifficultyName = l_nValue == 0 ? CTavString("Very Easy") : DifficultyName(l_nValue);
}

void CHostPanel::CommitServerName(const CTavString& a_sText)
{
    m_sServerName = a_sText.Left(kFieldLimit);
    m_server.SetSessionName(m_sServerName);
}

void CHostPanel::CommitPlayerPassword(const CTavString& a_sText)
{
    // The field holds the password itself, cut to the limit, unlike the masked text of
    // CurrentSettings. The server gets the cut text, so field and server agree; an empty text is
    // passed on too.
    m_sPlayerPassword = a_sText.Left(kFieldLimit);
    m_server.SetPlayerPassword(m_sPlayerPassword);
}

void CHostPanel::CommitGameMasterPassword(const CTavString& a_sText)
{
    m_sGameMasterPassword = a_sText.Left(kFieldLimit);
    m_server.SetGameMasterPassword(m_sGameMasterPassword);
}

void CHostPanel::CommitServerAdminPassword(const CTavString& a_sText)
{
    m_sAdminPassword = a_sText.Left(kFieldLimit);
    m_server.SetServerAdminPassword(m_sAdminPassword);
}
