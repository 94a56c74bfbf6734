// CQDGuiInGame: the one object that owns every panel of the in-game screen: the two chat windows
// and the chat prompt, the quick bar, the party bar, the two inventory panels, the compass, and the
// panels that open on demand (conversation, character sheet, journal, spellbook, area map, PvP,
// portal, death options, the game master's panels). The client application makes it once; Build
// makes the standing panels when a game's GUI is first needed and Teardown destroys them, in fixed
// orders, when the game ends.
//
// The dock: up to two of the larger panels stand side by side along the top of the screen, three
// on a screen at least 1160 pixels wide. A dock flag word holds the slot (0x0F), the kind (0x10
// spell memorizing, 0x20 ordinary, 0x40 conversation) and the pin (0x80, never evicted while
// another panel docks). The slots in use are always 0 .. count - 1, the entries in docking order.
//
// The chat history: every chat line passes through AddChatMessage, which keeps a bounded history
// (256 lines and 8 spare) shared by both windows; the windows keep their own copies.
//
// Ownership: every panel member owns its panel; the dock's entries do not. Panels are destroyed
// through their members, so a completion callback that runs during the destruction (result
// 0x80000001) still finds the member and must not delete it again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientgui/chatwindow.h"
#include "clientgui/panelactionqueue.h"
#include "clientgui/panelareamap.h"
#include "clientgui/panelbarter.h"
#include "clientgui/panelcharactersheet.h"
#include "clientgui/paneldeathoptions.h"
#include "clientgui/panelexamine.h"
#include "clientgui/panelinventory.h"
// ---- journal panel ----
#include "clientgui/paneljournal.h"
// ---- end journal panel ----
#include "clientgui/panelpartybar.h"
#include "clientgui/panelplayerstate.h"
#include "clientgui/panelportal.h"
#include "clientgui/panelspellbook.h"
#include "clienthud/panelcompass.h"
#include "clienthud/panelpartyinvitation.h"
#include "clienthud/paneltimedevent.h"
#include "clientpanels/panelchat.h"
#include "clientpanels/panelconversation.h"
#include "clientpanels/paneldm.h"
#include "clientpanels/panelingame.h"
#include "clientpanels/paneloptionsmain.h"
// ---- party: the player list ----
#include "clientpanels/panelplayerlist.h"
// ---- end party ----
#include "clientpanels/panelquickbar.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/panel.h"
#include "guitoolkit/panelfade.h"
#include "math3d/vector.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CGuiObject;

// The attachment of a chat line: a picture (or other resource) and a value the windows read.
struct CQDChatAttachment {
    CResRef m_cResRef;
    int32_t m_nValue = 0;
};

// One line of the chat history, owned by the history.
struct CQDChatLine {
    CTavString m_sText;
    std::unique_ptr<CQDChatAttachment> m_pAttachment;
    uint32_t m_nKind = 0;
};

class CQDGuiInGame {
public:
    // The history's size at construction: 256 lines and the spare ones.
    static constexpr uint32_t kChatSpareLines = 8;
    static constexpr uint32_t kDefaultChatCapacity = 256 + kChatSpareLines;
    // The largest history "setchatbuffersize" asks for.
    static constexpr int32_t kMaxChatBufferSize = 65536;
    // Dock kinds and the pin.
    static constexpr uint32_t kDockSlotMask = 0x0F;
    static constexpr uint32_t kDockMemorize = 0x10;
    static constexpr uint32_t kDockPanel = 0x20;
    static constexpr uint32_t kDockConversation = 0x40;
    static constexpr uint32_t kDockPinned = 0x80;
    static constexpr int32_t kWideScreen = 1160;
    // Party bar button bits of the portrait buttons.
    static constexpr uint32_t kBarLevelUp = 1;
    static constexpr uint32_t kBarTimeStop = 2;
    static constexpr uint32_t kBarPause = 4;
    static constexpr uint32_t kNoObject = 0x7f000000;

    CQDGuiInGame();
    ~CQDGuiInGame();
    CQDGuiInGame(const CQDGuiInGame&) = delete;
    CQDGuiInGame& operator=(const CQDGuiInGame&) = delete;

    // ---- Building and tearing down ----
    // 1 when built (also when built already); 0 when a chat panel was not made. Called again after
    // a failure it makes only what is still missing.
    int Build();
    void Teardown();
    int32_t IsBuilt() const { return m_bBuilt; }
    // The operation on every existing panel, in the HUD's fixed order.
    void ForEachPanel(void (CPanel::*a_pOperation)());
    void HideAll();
    void ShowAll();
    int32_t ArePanelsShown() const { return m_bAllHidden == 0 ? 1 : 0; }
    // The bits name what to place again (see the table in the source); 1 only when bit 0x800 closed
    // a docked panel.
    int Refresh(uint32_t a_nFlags);
    void CloseGamePanels();
    // Made on first request.
    CPanelScreenFade* GetFadePanel();
    void ResetAreaMap();
    void ClosePanelsForLevelUp();
    void LoadHudOptions();
    void SetPauseBlocker(int32_t a_bOn);
    void ApplyFont();
    // A GUI object the pointer is over that stands for a game object: item boxes and equipped-item
    // slots give kind 6 and the item, a creature portrait kind 5 and the creature; any other
    // object leaves both untouched.
    static void ObjectUnderGuiObject(CGuiObject* a_pObject, uint32_t& r_oidObject, int32_t& r_nKind);

    // ---- The dock ----
    int DockPanel(CPanel* a_pPanel, uint32_t a_nKind);
    // Docks a panel that is not open yet and opens it: its frame is made by its opening, after the
    // dock placed it, so the dock is laid out once more for the frame to stand in its slot.
    void DockAndOpen(CPanel* a_pPanel, uint32_t a_nKind);
    int UndockPanel(CPanel* a_pPanel);
    void LayoutDockedPanels();
    bool CloseLastDockedPanel(bool a_bCloseAll);
    int32_t GetDockedCount() const { return m_nDockedCount; }
    CPanel* GetDocked(int32_t a_nIndex) const { return a_nIndex >= 0 && a_nIndex < m_nDockedCount ? m_apDocked[a_nIndex] : nullptr; }
    uint32_t GetDockFlags(int32_t a_nIndex) const { return a_nIndex >= 0 && a_nIndex < m_nDockedCount ? m_anDockFlags[a_nIndex] : 0; }
    // The dock slot of the panel; 3 when it is not docked.
    int32_t DockIndexOf(const CPanel* a_pPanel) const;

    // ---- Toggles ----
    void OnInventoryButton();
    void OnOptionsButton();
    void CloseOptions();
    void OnJournalButton();
    void OnPvpButton();
    void OnMapButton();
    void ToggleAreaMap();
    CPanelAreaMap* GetAreaMap();
    void ToggleDmCreator();
    void ToggleDmChooser();
    void OnSpellbookButton();
    void ToggleCharacterSheet();
    void ShowCharacterSheet(uint32_t a_oidCreature);
    void CloseCharacterSheet();
    int32_t OpenMemorizePanel();
    void DestroyMemorizePanel();
    CPanelSpellMemorize* GetMemorizePanel() const { return m_pSpellMemorize.get(); }
    CPanelPortal* GetPortalPanel();
    CPanelDeathOptions* GetDeathOptions();
    CPanelDMChooser* GetDMChooser() const { return m_pDMChooser; }

    // ---- Chat ----
    // The line goes to the history and both windows; dropped while the main window does not exist.
    void AddChatMessage(const CTavString& a_sText, uint32_t a_nKind, int32_t a_nValue, int32_t a_bAttachment,
                        const CResRef& a_cResRef);
    void SetChatBufferSize(uint32_t a_nSize);
    CQDChatLine* const* GetChatLines() const { return m_ppChatLines; }
    uint32_t GetChatCapacity() const { return m_nChatCapacity; }
    uint32_t GetChatCount() const { return m_nChatCount; }
    // The console command's handler: the reply for the argument text.
    static const char* SetChatBufferSizeCommand(CQDGuiInGame* a_pHud, const char* a_pArgument);
    // The line the chat-window log writes for a text (colour tokens gone, line breaks and control
    // characters blank).
    static CTavString ChatLogLine(const CTavString& a_sStamp, const CTavString& a_sText);
    Vector GetChatAnchor(uint32_t a_nFlags) const;
    // ---- chat and conversation ----
    // The top of the chat area (GUI units): the higher top of the open chat windows.
    float GetChatAreaTop() const;
    // A HUD element's screen rectangle in GUI units (x, y of its top, width, height): element 3 is
    // the bottom bar the chat windows stand on (the quick bar and the prompt while they are open).
    // False for an element the HUD does not place.
    static constexpr int32_t kElementBottomBar = 3;
    bool GetElementRect(int32_t a_nElement, float r_afRect[4]) const;
    // Tells both chat windows where the bottom bar ends, without moving them.
    void SetChatTextAreaTop();
    // Moves a window to the anchor of the flags (its own height above the bottom bar), its top
    // kept within its limits.
    void PlaceChatWindow(CPanelChat* a_pWindow, uint32_t a_nAnchorFlags);
    // ---- end chat and conversation ----
    Vector GetChatAnchorFor(const CPanel* a_pPanel) const;
    // ---- sheet clamp ----
    // The lowest place (screen GUI units) a panel's lower edge may reach: the top of the chat
    // windows and bottom bar under that panel's column.
    float GetPanelLowerBound(const CPanel* a_pPanel) const;
    // ---- end sheet clamp ----
    void UpdateMaxChatHeight(CPanelChat* a_pWindow);
    void OpenChatWindows();
    void StartChatEntry();
    void OpenChatPrompt();
    void InsertTeleportCommand(uint32_t a_oidObject);
    // The lines of the main window (an empty window while there is none).
    CGuiChatWindow& GetChatWindow() { return m_pMainChat != nullptr ? m_pMainChat->m_lines : m_noChatWindow; }
    // ---- chat and conversation ----
    // The window that shows lines of the type: the main window when its mask holds it, else the
    // second window of a split pair (the main window's record when neither does).
    CGuiChatWindow& GetChatWindowFor(uint32_t a_nType)
    {
        if (m_pMainChat != nullptr && (m_pMainChat->GetTypeMask() & a_nType) == 0 && m_pRightChat != nullptr &&
            m_pMainChat->IsCombined() == 0 && (m_pRightChat->GetTypeMask() & a_nType) != 0) {
            return m_pRightChat->m_lines;
        }
        return GetChatWindow();
    }
    // ---- end chat and conversation ----

    // ---- The history and the chat panels ----
    // Lines that came before the chat windows were built (a module's enter script greets the
    // player while the area still loads): they show once the windows are there.
    struct CPendingChatLine {
        CTavString m_sText;
        uint32_t m_nKind = 0;
        int32_t m_nValue = 0;
        int32_t m_bAttachment = 0;
        CResRef m_cResRef;
    };
    std::vector<CPendingChatLine> m_aPendingChat;
    void ShowPendingChat();
    CQDChatLine** m_ppChatLines = nullptr;
    std::unique_ptr<CPanelChat> m_pMainChat;
    std::unique_ptr<CPanelChat> m_pRightChat;
    std::unique_ptr<CPanelChatPrompt> m_pChatPrompt;
    uint32_t m_nChatCapacity = 0;
    uint32_t m_nChatCount = 0;
    int32_t m_bBuilt = 0;
    // Set by the destructor: its teardown leaves no fresh quick bar or party bar behind.
    bool m_bTearingDownForGood = false;
    int32_t m_nLevelUpAvailable = 0;
    int32_t m_bOptionsClosed = 1;
    int32_t m_bDisablePartyInvitePopup = 0;
    uint32_t m_nPendingUpdates = 7;

    // ---- Standing and on-demand panels ----
    std::unique_ptr<CPanelInventory> m_pInventoryPanel;
    std::unique_ptr<CPanelInventory> m_pOtherInventoryPanel;
    std::unique_ptr<CPanelPartyBar> m_pPartyBar;
    CPanelQuickBar* m_pQuickBar = nullptr;
    std::unique_ptr<CPanelCompass> m_pCompass;
    std::unique_ptr<CPanelConversation> m_pDialog;
    std::unique_ptr<CPanelCharacterSheet> m_pCharacterSheet;
    // ---- journal panel ----
    std::unique_ptr<CPanelJournal> m_pJournalPanel;
    // ---- end journal panel ----
    // ---- party: the player list ----
    std::unique_ptr<CPanelPlayerList> m_pPvpPanel;
    // ---- end party ----
    std::unique_ptr<CPanelPortal> m_pPortalPanel;
    std::unique_ptr<CPanelSpellBook> m_pSpellBook;
    std::unique_ptr<CPanelSpellMemorize> m_pSpellMemorize;
    std::unique_ptr<CPanelActionQueue> m_pActionQueue;
    // The player-state panel: the effect icons of the player's creature.
    std::unique_ptr<CPanelPlayerState> m_pEffectIcons;
    std::unique_ptr<CPanelAreaMap> m_pAreaMap;
    std::unique_ptr<CPanelDMTaskBar> m_pDMTaskBar;
    std::unique_ptr<CPanelDMCreator> m_pDMCreator;
    CPanelDMChooser* m_pDMChooser = nullptr;
    // The menu deletes itself when it closes; the handle reads null from then on.
    CPanelHandle<CPanelOptionsMain> m_pOptionsPanel;
    std::unique_ptr<CPanelScreenFade> m_pScreenFade;
    std::unique_ptr<CPanelDeathOptions> m_pDeathOptions;
    std::unique_ptr<CPanelTimedEvent> m_pTimedEvent;
    CGuiButton m_levelUpButton;
    CGuiButton m_timeStopButton;
    CGuiButton m_pauseButton;
    uint32_t m_nBarButtonsShown = 0;
    int32_t m_bAllHidden = 0;
    int32_t m_bReopenAreaMap = 0;
    int32_t m_bLevelUpButtonDislodged = 0;
    GuiLayer* m_pInGameLayer = nullptr;
    int32_t m_bResizeHookRegistered = 0;
    // Read from the settings when the HUD is built; the renderer asks for them.
    int32_t m_bCreatureEnvironmentMapping = 1;
    int32_t m_bEnvironmentShadows = 1;
    // The quick-chat menu was open when HideAll hid it.
    int32_t m_bQuickChatHidden = 0;
    CPanel* m_apDocked[3] = {nullptr, nullptr, nullptr};
    uint32_t m_anDockFlags[3] = {0, 0, 0};
    int32_t m_nDockedCount = 0;

    // The HUD's sign that the player's own creature stands still in a pause.
    // The chat and the party bar's popups then stand behind the pause blocker.
    void ShowPauseIndicator(int32_t a_bShown)
    {
        const int32_t l_bShown = a_bShown != 0 ? 1 : 0;
        if (l_bShown != m_bPauseIndicatorShown) {
            SetPauseBlocker(l_bShown);
        }
        m_bPauseIndicatorShown = l_bShown;
    }
    // A pause kind switched on or off: notice 2 the game pause, 4 the time stop; the notices that
    // are on are kept as bits.
    void OnPauseNotice(uint32_t a_nNotice, int32_t a_bOn)
    {
        m_nPauseNotices = a_bOn != 0 ? (m_nPauseNotices | a_nNotice) : (m_nPauseNotices & ~a_nNotice);
    }

    // The party invitation ("PARTY_INVITATION") while one is shown; null otherwise.
    CPanel* m_pPartyInvitation = nullptr;
    int32_t m_bPauseIndicatorShown = 0;
    uint32_t m_nPauseNotices = 0;

    // ---- Panels of items, the character sheet and the party bar ----
    // The player's inventory panel and the second one (another creature's), made with the HUD's
    // first use of them; the barter panel only while a barter made it; the character sheet while
    // it is up; the party bar with the HUD.
    std::unique_ptr<CPanelBarter> m_pBarterPanel;
    // Every panel shown again after an area arrived, and how often the play-module panel went.
    int32_t m_nPlayModulePanelsDeleted = 0;

    // ---- The panels and marks that the creature information update reaches ----
    // Bits 0x1 and 0x2: the map views redraw the explored tiles.
    static constexpr uint32_t kRefreshMap = 0x1 | 0x2;
    uint32_t m_nRefreshFlags = 0;
    int32_t m_nRefreshes = 0;

    // ---- Party bar and the cutscene's hiding of the panels ----
    CPanelPartyBar* GetPartyBar() { return m_pPartyBar.get(); }
    // ---- party bar ----
    // The height (GUI units) the open bottom elements take: 0x1 the quick bar, 0x2 the main chat.
    float GetBottomOffset(uint32_t a_nFlags);
    // ---- end party bar ----
    // A cutscene hides the panels once (the quick-chat menu closes with them) and shows them again.
    void HideForCutscene()
    {
        if (m_bHiddenForCutscene != 0) {
            return;
        }
        m_bHiddenForCutscene = 1;
        m_bQuickChatMenuOpen = 0;
        HideAll();
    }
    void ShowAfterCutscene()
    {
        m_bHiddenForCutscene = 0;
        ShowAll();
    }
    int32_t m_bHiddenForCutscene = 0;
    int32_t m_bQuickChatMenuOpen = 0;

    // ---- Examine pop-ups and the area map ----
    // The examine panel opened last (OpenExaminePanel replaces it); open or closed.
    std::unique_ptr<CPanelExamine> m_pExaminePanel;
    // The player list panel shows the reaction table again.
    // ---- party: the player list ----
    void RefreshPlayerList()
    {
        ++m_nPlayerListRefreshes;
        if (m_pPvpPanel != nullptr) {
            m_pPvpPanel->RefreshRows();
        }
    }
    // ---- end party ----
    int32_t m_nPlayerListRefreshes = 0;

    // ---- The game master's avatar marker and invisibility setting ----
    int32_t GetDMInvisibility() const { return m_bDMInvisibility; }
    // The marker is enabled or disabled and drawn in the colour (red, green, blue, alpha).
    void SetAvatarMarker(int32_t a_bEnabled, float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha)
    {
        m_bAvatarMarkerEnabled = a_bEnabled != 0 ? 1 : 0;
        m_afAvatarMarkerColor[0] = a_fRed;
        m_afAvatarMarkerColor[1] = a_fGreen;
        m_afAvatarMarkerColor[2] = a_fBlue;
        m_afAvatarMarkerColor[3] = a_fAlpha;
    }
    int32_t IsAvatarMarkerEnabled() const { return m_bAvatarMarkerEnabled; }
    int32_t m_bDMInvisibility = 0;
    int32_t m_bAvatarMarkerEnabled = 0;
    float m_afAvatarMarkerColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};

    // ---- conversation, portrait buttons, timed events, invitations, level-up ----
    // The conversation panel (qdguiingame_conversation.cpp). An entry line from the server: the
    // panel is made and docked when missing, the speaker's portrait and name go on it.
    void ShowConversationEntry(const CTavString& a_sText, uint32_t a_oidConversation, uint32_t a_oidSpeaker);
    // The replies of the current entry; the last a_nInactive of them cannot be chosen. With the
    // single-reply flag the end choice (Escape) answers with the first reply instead of ending.
    void SetConversationReplies(uint32_t a_nCount, const std::vector<CTavString>& a_aTexts,
                                const std::vector<uint32_t>& a_aIds, uint32_t a_nState, int32_t a_bSingleReply,
                                uint32_t a_nInactive = 0);
    // Ignored unless the state value is the panel's.
    void ConfirmConversationReply(uint32_t a_nState, uint32_t a_nReplyId, const CTavString& a_sText);
    // True when there was a panel to delete.
    bool EndConversation();
    // The number keys: reply n - 1; a number past the replies chooses nothing.
    void SelectConversationReply(int32_t a_nNumber);
    // The panel's reply hook: an index of a reply, kSelectClose or kSelectEnd.
    void OnReplyChosen(int32_t a_nIndex);
    void OnConversationDone(uint32_t a_nResult);
    CPanelConversation* GetDialogPanel() const { return m_pDialog.get(); }

    // The portrait buttons (qdguiingame_portraitbuttons.cpp). Answers 0.
    int ShowBarButtons(uint32_t a_nBits);
    // The bits still shown.
    uint32_t HideBarButtons(uint32_t a_nBits);
    void SetLevelUpAvailable(int32_t a_nValue);
    // A pause change: kind bit 1 a time stop, bit 2 a game pause; each shows or hides its button.
    void OnPauseChange(uint32_t a_nKinds, int32_t a_bStarted);

    // The timed-event bar (replacing one still shown) and the party invitation.
    void ShowTimedEvent(uint32_t a_nMilliseconds, int32_t a_nCaptionStrRef);
    void RemoveTimedEvent();
    // 0 when invitations are switched off in the player settings: nothing shows, nothing is sent.
    int ShowPartyInvitation(const CTavString& a_sInviter);
    // Closes the popup with -1, which answers nothing.
    void ClosePartyInvitation();
    void OnPartyInvitationDone(uint32_t a_nResult);
    void OnPartyInvitationCheck(int32_t a_bChecked);
    // ---- end of conversation, portrait buttons, timed events, invitations, level-up ----

private:
    // The screen's width and height in pixels (800 by 600 without a GUI manager).
    static int32_t ScreenWidth();
    static int32_t ScreenHeight();
    int32_t DockLimit() const;
    // Completion callbacks of the panels the HUD owns.
    void OnJournalDone(uint32_t a_nResult);
    void OnPvpDone(uint32_t a_nResult);
    void OnSpellbookDone(uint32_t a_nResult);
    void OnMemorizeDone(uint32_t a_nResult);
    void OnDmCreatorDone(uint32_t a_nResult);
    void OnDmChooserDone(uint32_t a_nResult);
    void OnInventoryDone(uint32_t a_nResult);
    void OnOtherInventoryDone(uint32_t a_nResult);
    void OnCharacterSheetDone(uint32_t a_nResult);
    void OnAreaMapDone(uint32_t a_nResult);
    void OnOptionsDone(uint32_t a_nResult);
    void OnPortalDone(uint32_t a_nResult);
    void OnCharacterSheetRequest(int32_t a_nCode);
    void OnLevelUpButton();
    void OnPauseButton();
    void OnTimeStopButton() {}
    // The closed panel leaves the dock and, unless it is being destroyed, is deleted.
    template <class T>
    void FinishDockedPanel(std::unique_ptr<T>& r_pMember, uint32_t a_nResult);
    // Takes the level-up notice away: an open sheet of the player's own creature hears 0 and the
    // button's model goes.
    void ClearLevelUpNotice();
    int32_t CharacterSheetShowsPlayer() const;
    void CloseAllDocked();
    void RegisterResizeHook();
    void UnregisterResizeHook();
    int DoRefresh(uint32_t a_nFlags);
    // Destroys the panel a member owns (leaving the dock first); the member is null afterwards.
    template <class T>
    void DestroyMember(std::unique_ptr<T>& r_pMember)
    {
        T* l_pPanel = r_pMember.get();
        if (l_pPanel == nullptr) {
            return;
        }
        UndockPanel(l_pPanel);
        // The member still names the panel while it dies: its completion callback (result
        // 0x80000001) finds it there and leaves the deletion to this.
        delete l_pPanel;
        (void)r_pMember.release();
    }
    CPanel* GetMemorizePanelHook();

    CGuiChatWindow m_noChatWindow;
    // The empty panel ("GUI_EMPTY") that holds the chat under a pause; made at first use.
    std::unique_ptr<CPanelTop> m_pPauseBlocker;
};
