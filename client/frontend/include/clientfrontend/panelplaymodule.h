// CPanelPlayModule ("PRE_PLAYMOD"): the character selection panel, on which the player picks the
// character to play in the module the client has just joined, in single player and on a server.
// It lists the local vault (with the pregenerated characters), the game master's vault and the
// characters the server offers, shows the selected one's sheet, deletes vault characters, opens
// character generation for a new or a customised character and finally plays: the file, or the
// server's name for it, goes to the server. On a server two more tabs show the server's details
// and the players already in the module.
//
// The client app owns the one instance (ShowPlayModulePanel makes and opens it, its completion
// deletes it). The client protocol feeds it through AddServerCharacter, StoreCharacterSheet,
// AddPlayer/RemovePlayer and SetPlayAllowed; the character file code through AddVaultCharacter and
// SelectByResRef. Cancel leads back to where the panel was opened from (SetOrigin).
//
// Ownership: the panel owns its entries, the sheet cache, the character sheet panel and its list
// buttons (through the scroll lists).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientfrontend/characterlist.h"
#include "clientfrontend/frontendpanels.h"
#include "clientfrontend/guiselectbutton.h"
#include "clientgui/panelcharactersheet.h"
#include "guitoolkit/guicallback.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guiscrolllist.h"
#include "guitoolkit/guitext.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panelpages.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CNetworkLayer;
class CNetworkServerDetails;
class CNetworkServerEntry;
class CPanelCharGenMain;
class CPanelCharacterSheet;
class CQDClientApp;
class CQDCCreature;

// A row of the character and player lists: a select button with two lines of text, the first on
// the model's "text" (or between "text0" and "text1"), the second between "Label0" and "Label1".
class CGuiCharButton : public CGuiSelectButton {
public:
    CGuiCharButton();
    void OnModelLoaded() override;
    void ReadLayoutFields(CResGFF* a_pLayout, const CResGFFStructRef& a_entry) override;

    void SetFirstLine(const CTavString& a_sText);
    void SetSecondLine(const CTavString& a_sText);
    void SetLinesColor(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha);
    // The portrait by its number (0xffff for none), else by its name; its smallest picture goes on
    // the row's model (now, or when the model loads).
    void SetPortrait(uint16_t a_nPortraitId, const CResRef& a_cPortrait);
    // The picture shown: the portrait's name at size kind 1; empty without a portrait.
    CResRef PortraitImage() const;

    CGuiText m_firstLine;
    CGuiText m_secondLine;
    CTavString m_sFirstLine;
    CTavString m_sSecondLine;
    uint16_t m_nPortraitId = 0xffff;
    CResRef m_cPortrait;
};

// A page tab whose press completes the whole click at once.
class CGuiTabButton : public CGuiSelectButton {
public:
    void OnLeftButtonDown() override;
};

// The invisible edit box that keeps the keyboard focus on the panel: the arrow keys move the
// selection (left and up -1, right and down +1) and then reach the box as any key does.
class CGuiPlayModuleKeyCatcher : public CGuiEditBox {
public:
    static constexpr int32_t kLeft = 293;
    static constexpr int32_t kUp = 294;
    static constexpr int32_t kRight = 295;
    static constexpr int32_t kDown = 296;

    CGuiPlayModuleKeyCatcher() : CGuiEditBox(1) {}
    int OnChar(int32_t a_nCharacter) override;

    CGuiCallback<void(int32_t)> m_move;
};

// A sheet the server sent for one of its characters.
struct CachedCharacterSheet {
    std::unique_ptr<CQDCCreatureStats> m_pSheet;
    uint8_t m_nKind = 0;
    CResRef m_cFileName;
};

// One player of the module as the client protocol passes it.
struct PlayerListInfo {
    static constexpr int32_t kClassSlots = 10;
    uint32_t m_nPlayerId = 0;
    CTavString m_sFullName;
    // -1 and -2: the portrait name is used.
    int32_t m_nPortraitId = -1;
    CResRef m_cPortrait;
    uint8_t m_nClassCount = 0;
    uint8_t m_anClasses[kClassSlots] = {};
    uint8_t m_anLevels[kClassSlots] = {};
};

class CPanelPlayModule final : public CPanelShell {
public:
    // Origins: where Cancel leads back to.
    static constexpr int32_t kOriginModuleList = 1;
    static constexpr int32_t kOriginServerList = 2;
    static constexpr int32_t kOriginLoadGame = 3;
    static constexpr int32_t kOriginServerListToo = 4;
    static constexpr int32_t kOriginNewGame = 5;
    static constexpr int32_t kOriginCommandLine = 6;
    static constexpr int32_t kOriginLanList = 7;
    // Character generation's results the panel tells apart.
    static constexpr uint32_t kCharGenCreated = 0x8006;
    static constexpr uint32_t kStrRefPlayFailed = 110633;
    static constexpr uint32_t kStrRefDeleteQuestion = 10512;
    // Kind texts of the rows' second lines.
    static constexpr uint32_t kStrRefLocalVault = 53115;
    static constexpr uint32_t kStrRefServer = 53117;
    static constexpr uint32_t kStrRefDMVault = 53118;
    static constexpr uint32_t kStrRefServerOther = 53116;
    static constexpr int32_t kTabs = 3;
    // The client app's shared value once the server said its module is ready for play.
    static constexpr uint16_t kSharedValueReadyForPlay = 2;
    static constexpr uint16_t kCharacterFileTypeForSheet = 2015;
    // No character file comes near this size; a bigger one is not read into memory.
    static constexpr int64_t kMaximumCharacterFileBytes = 16 * 1024 * 1024;

    // Builds the entry list and reads "ShowPregenChars" of [Profile].
    CPanelPlayModule();
    // Writes "ShowPregenChars" back.
    ~CPanelPlayModule() override;

    // The client app's one selection panel, made and opened when none is open, with this origin.
    static CPanelPlayModule* Open(CQDClientApp& r_app, int32_t a_nOrigin);

    // The layout handler: binds the controls, the tabs, the sheet and fills the list.
    void OnModelLoaded() override;
    // The sheet, opened while the layout was built, stands at its node in front of this panel.
    void OnOpened() override;
    int32_t Update(float a_fSeconds) override;

    void HideWithSheet();
    void UnhideWithSheet();

    // ---- Buttons ----
    void OnNewCharacter();
    void OnCustomizeCharacter();
    void OnDeleteCharacter();
    void OnDeleteConfirmed(uint32_t a_nResult);
    void Play();
    void OnCancel();
    void OnShowPregenToggled(int32_t a_bChecked);
    // The page panel's tab callback: the page object (null for the sheet's own page).
    CGuiObject* OnTabSelected(int32_t a_nTab);
    // Moves the sheet to the layout's "Pages" node.
    void PlaceSheet();
    // The page panel's notice: the player list's page (2) shown refreshes the list and tells this
    // panel's objects that it is open and shown, so the list's viewport and bar follow.
    void OnPageChanged(int32_t a_nPage);
    void OnCharGenClosed(uint32_t a_nResult);

    // ---- The lists ----
    void RefillCharacterList();
    void AddCharacterButton(CharacterListEntry* a_pEntry, int32_t a_nIndex);
    int OnCharacterSelected(int32_t a_nPosition);
    void DeleteSelectedCharacter();
    void AddVaultCharacter(uint8_t a_nKind, const CTavString& a_sName, const CResRef& a_cFileName);
    void AddServerCharacter(uint8_t a_nKind, const CTavString& a_sName, const CResRef& a_cFileName,
                            const CharacterServerDescription& a_description, int32_t a_bRebuild);
    int SelectByResRef(const CResRef& a_cFileName);
    void StoreCharacterSheet(uint8_t a_nKind, const CResRef& a_cFileName, std::unique_ptr<CQDCCreatureStats> a_pSheet);
    void AddPlayer(const PlayerListInfo& a_info);
    void RemovePlayer(uint32_t a_nPlayerId);
    void SetPlayAllowed(int32_t a_bAllowed);
    void SetOrigin(int32_t a_nOrigin) { m_nOrigin = a_nOrigin; }
    int32_t GetOrigin() const { return m_nOrigin; }
    void MoveSelection(int32_t a_nDelta);
    // The selected row's character file: full name, classes and experience. False (nothing
    // written) when it does not read.
    bool ReadCharacterSummary(CTavString& r_sName, uint8_t& r_nClassCount, uint8_t* r_pClasses, uint8_t* r_pLevels,
                              uint32_t& r_nExperience);

    // ---- Server details ----
    void ShowServerDetails();
    // A server joined by its address alone (not from a list that brought its details): the client
    // asks it for its report, which fills the server record when it comes.
    void AskServerForDetails();
    // The report's arrival: true when it came and filled the record (the query ends then).
    bool TakeServerReport();
    // The query ends unanswered (the game begins, the panel goes).
    void StopAskingServer();
    bool IsOwnServerQuery(CNetworkLayer* a_pLayer) const;
    static void AppendDetailsText(CGuiScrollEdit& r_box, const CTavString& a_sText);
    // The text ShowServerDetails puts in the box: the server's record (null while there is none),
    // its address, whether this client hosts the game, and the game setting.
    static CTavString BuildServerDetailsText(const CNetworkServerDetails* a_pRecord, const CTavString& a_sAddress,
                                             int32_t a_bHosting, uint16_t a_nGameSetting);

    // The entry the selection stands for; null when none.
    CharacterListEntry* GetSelectedEntry() const;
    // The file name of the character the last Play sent; empty until one went.
    const CResRef& GetPlayedCharacter() const { return m_cPlayedCharacter; }
    CPanelCharacterSheet* GetSheet() const { return m_pSheet.get(); }
    // The file of the entry read as a character, or null; the creature given also takes the file's
    // looks and is rebuilt in them.
    static std::unique_ptr<CQDCCreatureStats> ReadCharacterFile(const CharacterListEntry& a_entry,
                                                                CQDCCreature* a_pAppearanceOf = nullptr);

    CGuiLabel m_title;
    CGuiLayoutTextButton m_cancelButton;
    CGuiLayoutTextButton m_newButton;
    CGuiLayoutTextButton m_customizeButton;
    CGuiLayoutTextButton m_deleteButton;
    CGuiLayoutTextButton m_playButton;
    CGuiCheckBox m_pregenToggle;
    CGuiLabel m_toggleCaption;
    CGuiScrollEdit m_detailsBox;
    // While the server is asked for its report (the query of a direct join runs).
    bool m_bAskingServer = false;
    // The query's entries, by which the panel knows its own listing from another's.
    const CNetworkServerEntry* m_pAskedEntry = nullptr;
    uint32_t m_nAskedEntries = 0;
    CGuiScrollList m_playerList;
    CPanelPages m_pages;
    std::unique_ptr<CPanelCharacterSheet> m_pSheet;
    // The statistics of the character file the sheet shows.
    std::unique_ptr<CQDCCreatureStats> m_pShownFileStats;
    CharacterList m_entries;
    int32_t m_nSelectedEntry = -1;
    CGuiScrollList m_characterList;
    CGuiTabButton m_aTabs[kTabs];
    CGuiLabel m_aTabCaptions[kTabs];
    CGuiPlayModuleKeyCatcher m_keyCatcher;
    int32_t m_nOrigin = 0;
    int32_t m_bNewCharacterMade = 0;
    int32_t m_bPlayAllowed = 0;
    int32_t m_bIgnoreDoubleClick = 0;
    int32_t m_bBackCancels = 0;
    int32_t m_bShowPregenerated = 1;
    std::vector<CachedCharacterSheet> m_sheetCache;
    CResRef m_cPlayedCharacter;

    // ---- The server's status, as the client protocol reports it ----
    // The official module file name the server named when its module was ready.
    void SetOfficialModuleName(const CTavString& a_sName) { m_sOfficialModuleName = a_sName; }
    // The server's status changed (the module runs, stopped or is ready): the details page
    // describes the server anew.
    void Refresh() override { ShowServerDetails(); }
    // 1: the play button is usable once an entry is selected; 0: it is dimmed.
    void EnablePlay(int32_t a_bEnable)
    {
        m_bPlayEnabled = a_bEnable != 0 ? 1 : 0;
        SetPlayAllowed(m_bPlayEnabled);
    }
    CTavString m_sOfficialModuleName;
    int32_t m_bPlayEnabled = 0;
    // ---- The players in the module, as the server lists them ----
    struct Entry {
        static constexpr int kClasses = 10;
        uint32_t m_nId = 0;
        CTavString m_sLabel;
        uint16_t m_nPortraitId = 0;
        CTavString m_sPortrait;
        uint8_t m_nClassCount = 0;
        uint8_t m_anClass[kClasses] = {};
        uint8_t m_anLevel[kClasses] = {};
    };
    // An entry of the same id is replaced in its place; the player list follows.
    void AddOrUpdateEntry(const Entry& a_entry);
    void RemoveEntry(uint32_t a_nId);
    std::vector<Entry> m_aEntries;
    // ---- The characters the client's character file code wrote ----
    // Vault kinds: 0 the local vault, 2 the DM vault.
    struct CharacterFile {
        CTavString m_sName;
        CTavString m_sFile;
        int32_t m_nVault = 0;
    };
    // A character written from this client: listed and selected.
    void AddCharacterFile(const CharacterFile& a_file);
    std::vector<CharacterFile> m_aCharacterFiles;
    // -1: none selected.
    int32_t m_nSelectedCharacterFile = -1;

private:
    void Bind();
    void DimButton(CGuiLayoutTextButton& r_button, int a_bEnable);
    // Steps 2 and 3 of Play: the module list and the backdrop go, 49/2 on a server.
    void LeaveForServer();
    // A generation panel in that mode, opened on top of this hidden panel and registered with the
    // client app.
    CPanelCharGenMain* OpenCharGen(int32_t a_nMode);
    void ShowSheetForEntry(const CharacterListEntry& a_entry);
    static CGuiObject* PageFactory(void* a_pData, int32_t a_nIndex);
};
