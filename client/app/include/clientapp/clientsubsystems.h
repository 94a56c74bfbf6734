// The client's later subsystems as far as the application object, its start-up and its frame
// reach them: the client module and its area, the GUI manager and the in-game GUI, the AI list,
// the mouse cursor table, the remote administration and the smaller services that start-up makes.
// Each class holds what the application calls today; the steps that build the subsystem complete
// the class in place.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clientcontrol/qdcmousecursor.h"
#include "clientgui/chatwindow.h"
#include "clientgui/panel.h"
#include "clientgui/panelactionqueue.h"
#include "clientgui/panelareamap.h"
#include "clientgui/panelbarter.h"
#include "clientgui/panelcharactersheet.h"
#include "clientgui/panelexamine.h"
#include "clientgui/paneldeathoptions.h"
#include "clientgui/panelinventory.h"
#include "clientgui/panelpartybar.h"
#include "clientgui/panelplayerstate.h"
#include "clientgui/panelportal.h"
#include "clientgui/panelspellbook.h"
#include "clientgui/panelstore.h"
#include "clientgui/qdcjournal.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panelfade.h"
#include "guitoolkit/timegraph.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcclientailist.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcsoundset.h"
#include "clientworld/qdcstore.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDClientAppInternal;
class CPanel;

// The game master's object chooser of the in-game GUI; it animates with the engine frame time.
class CQDDMChooser {
public:
    void Update(float a_fSeconds) { m_fLastStep = a_fSeconds; }
    // The chooser lists the areas among its objects; an area that is being left drops out.
    void RemoveEntry(uint32_t a_oidObject) { std::erase(m_aEntries, a_oidObject); }

    float m_fLastStep = 0.0f;
    std::vector<uint32_t> m_aEntries;

    // ---- The nodes the server fills: the objects of one category of an area ----
    struct CNodeEntry {
        uint32_t m_oidArea;
        int32_t m_nCategory;
        uint32_t m_oidObject;
        CTavString m_sLabel;
        CTavString m_sStatus;
        // The entry's row is drawn selected while its object is selected.
        int32_t m_bDrawnSelected = 0;
    };
    // The entry of the object under its area and its category (the object type); null when absent.
    CNodeEntry* FindEntry(uint32_t a_oidArea, int32_t a_nCategory, uint32_t a_oidObject)
    {
        for (CNodeEntry& r_entry : m_aNodeEntries) {
            if (r_entry.m_oidArea == a_oidArea && r_entry.m_nCategory == a_nCategory &&
                r_entry.m_oidObject == a_oidObject) {
                return &r_entry;
            }
        }
        return nullptr;
    }
    // Category 4 is the area's own node.
    void EmptyNode(uint32_t a_oidArea, int32_t a_nCategory)
    {
        std::erase_if(m_aNodeEntries, [&](const CNodeEntry& a_entry) {
            return a_entry.m_oidArea == a_oidArea && a_entry.m_nCategory == a_nCategory;
        });
    }
    void AddNodeEntry(uint32_t a_oidArea, int32_t a_nCategory, uint32_t a_oidObject, const CTavString& a_sLabel,
                      const CTavString& a_sStatus)
    {
        m_aNodeEntries.push_back({a_oidArea, a_nCategory, a_oidObject, a_sLabel, a_sStatus});
    }
    void FinishNode(uint32_t a_oidArea, int32_t a_nCategory)
    {
        m_oidFinishedArea = a_oidArea;
        m_nFinishedCategory = a_nCategory;
    }
    void SelectEntry(uint32_t a_oidArea, int32_t a_nCategory, uint32_t a_oidObject)
    {
        m_oidSelectedArea = a_oidArea;
        m_nSelectedCategory = a_nCategory;
        m_oidSelected = a_oidObject;
    }
    std::vector<CNodeEntry> m_aNodeEntries;
    uint32_t m_oidFinishedArea = 0x7f000000;
    int32_t m_nFinishedCategory = -1;
    uint32_t m_oidSelectedArea = 0x7f000000;
    int32_t m_nSelectedCategory = -1;
    uint32_t m_oidSelected = 0x7f000000;
};

// The game master's task bar: its slider (the game's difficulty) within its range.
class CPanelDMTaskBar {
public:
    void SetSliderValue(int32_t a_nValue)
    {
        m_nSliderValue = std::clamp(a_nValue, m_nSliderMinimum, m_nSliderMaximum);
        ++m_nUpdates;
    }
    int32_t m_nSliderMinimum = 0;
    int32_t m_nSliderMaximum = 4;
    int32_t m_nSliderValue = 0;
    int32_t m_nUpdates = 0;
};

// The quick bar of the HUD: its mode buttons follow the modifier key held (0 none, 1 the first,
// 2 the second).
class CPanelQuickBar {
public:
    int RefreshModeButtons(int32_t a_nModifier)
    {
        m_nModeButtons = a_nModifier;
        ++m_nModeButtonRefreshes;
        return 1;
    }

    int32_t m_nModeButtons = -1;

    // ---- Item entries ----
    static constexpr int kEntries = 36;
    // Refreshes every item entry of the 36 that shows the item (its count and uses).
    void RefreshItem(uint32_t a_oidItem) { m_aRefreshedItems.push_back(a_oidItem); }
    // The items refreshed, in order.
    std::vector<uint32_t> m_aRefreshedItems;
    // Empties every slot that shows the item (an item the server removed); the removals are kept
    // in order.
    void RemoveItem(uint32_t a_oidItem) { m_aRemovedItems.push_back(a_oidItem); }
    std::vector<uint32_t> m_aRemovedItems;

    // ---- Refreshes that the creature information update asks for ----
    // Each re-tests the entries of its kind against the player's creature; counted per kind.
    void RefreshModeHighlights() { ++m_nModeHighlightRefreshes; }
    void RefreshSpells() { ++m_nSpellRefreshes; }
    void RefreshClassSpells(uint8_t a_nClassSlot)
    {
        if (a_nClassSlot < 3) {
            ++m_anClassSpellRefreshes[a_nClassSlot];
        }
    }
    void RefreshFeats() { ++m_nFeatRefreshes; }
    void RefreshSpecialAbilities() { ++m_nSpecialAbilityRefreshes; }
    int32_t m_nModeHighlightRefreshes = 0;
    int32_t m_nModeButtonRefreshes = 0;
    int32_t m_nSpellRefreshes = 0;
    int32_t m_anClassSpellRefreshes[3] = {0, 0, 0};
    int32_t m_nFeatRefreshes = 0;
    int32_t m_nSpecialAbilityRefreshes = 0;
    // Every slot redrawn from the player's creature (its item-action lock and quick-bar values).
    void Refresh() { ++m_nFullRefreshes; }
    int32_t m_nFullRefreshes = 0;

    // ---- The container the inventory panel shows ----
    // 1 while the panel lists the contents of an item (a bag), 0 for a placeable or none.
    int32_t m_bItemContainer = 0;
    // ---- The slots the server fills ----
    // One slot's entry: its kind (0 empty) and the fields its kind carries, the others left at
    // their defaults.
    struct CEntry {
        uint8_t m_nKind = 0;
        uint32_t m_oidItem = 0x7f000000;
        uint32_t m_oidSecond = 0x7f000000;
        int32_t m_nValue = 0;
        // A spell: class slot, spell, and the two bytes after it; an ability: the ability and level.
        uint8_t m_nClassSlot = 0;
        uint32_t m_nSpell = 0;
        uint8_t m_anSpellBytes[2] = {0, 0};
        CResRef m_cResRef;
        CTavString m_sText;
        CTavString m_sSecondText;
        uint16_t m_nWord = 0;
        uint32_t m_oidObject = 0x7f000000;
    };
    // The setters of the entry kinds, by the fields each kind carries. Every one changes the slot
    // and, while the send switch is on, reports it to the server; a slot outside the bar changes
    // nothing.
    void ClearSlot(uint8_t a_nSlot);
    void SetItemEntry(uint8_t a_nSlot, uint32_t a_oidItem, int32_t a_nValue, uint32_t a_oidSecond);
    void SetSpellEntry(uint8_t a_nSlot, uint8_t a_nClassSlot, uint32_t a_nSpell, uint8_t a_nThird, uint8_t a_nFourth);
    // The kinds of one number (3, 4, 8, 10, 27, 28, 31-34, 37, 42, 43, 45-48).
    void SetNumberEntry(uint8_t a_nSlot, uint8_t a_nKind, int32_t a_nValue);
    // The kinds without fields (6, 7, 19-25, 35, 36, 38, 40, 41).
    void SetPlainEntry(uint8_t a_nSlot, uint8_t a_nKind);
    // The game master's creators (11-17): a blueprint and its name.
    void SetCreatorEntry(uint8_t a_nSlot, uint8_t a_nKind, const CResRef& a_cBlueprint, const CTavString& a_sName);
    void SetTextEntry(uint8_t a_nSlot, const CTavString& a_sFirst, const CTavString& a_sSecond);
    // Give-item (29) and take-item (30).
    void SetResRefEntry(uint8_t a_nSlot, uint8_t a_nKind, const CResRef& a_cName);
    void SetObjectEntry(uint8_t a_nSlot, int32_t a_nNumber, uint16_t a_nWord, uint32_t a_oidObject);
    void SetAbilityEntry(uint8_t a_nSlot, uint32_t a_nAbility, uint8_t a_nLevel);
    // The entries follow the creature: item entries of items it no longer has show empty.
    void UpdateForCreature(uint32_t a_oidCreature);
    const CEntry& GetEntry(uint8_t a_nSlot) const { return m_aSlots[a_nSlot < kEntries ? a_nSlot : 0]; }

    CEntry m_aSlots[kEntries];
    // While off, slot changes are not reported to the server.
    int32_t m_bSendChanges = 1;
    // The slots reported to the server, in order.
    std::vector<uint8_t> m_aReportedSlots;
    uint32_t m_oidUpdatedFor = 0x7f000000;

private:
    // The slot's entry made empty but for its kind, or null for a slot outside the bar.
    CEntry* BeginEntry(uint8_t a_nSlot, uint8_t a_nKind);
    void ReportSlot(uint8_t a_nSlot);
};

// The object that lets the player pick the target of an order; the client keeps one at a time.
class CQDCTargetPicker {
public:
    virtual ~CQDCTargetPicker() = default;
};

// The dialog panel of the in-game GUI: the line the creature said and the replies the player may
// choose, for one conversation value.
class CQDDialogPanel {
public:
    CTavString m_sLine;
    uint32_t m_oidSpeaker = 0x7f000000;
    uint32_t m_oidPartner = 0x7f000000;
    std::vector<CTavString> m_aReplies;
    std::vector<uint32_t> m_aReplyIds;
    uint32_t m_nSecondCount = 0;
    uint32_t m_nConversation = 0;
    int32_t m_bEndOfTalk = 0;
    // The reply someone chose, once marked; -1 while none is.
    int64_t m_nMarkedReply = -1;
    CTavString m_sMarkedText;
    int32_t m_nRefreshes = 0;
};

// The in-game GUI: the HUD and the panels of play.
class CQDGuiInGame {
public:
    ~CQDGuiInGame()
    {
        delete m_pDMChooser;
        delete m_pQuickBar;
        delete m_pPartyInvitation;
    }
    void HideAllPanels() { m_bPanelsShown = 0; }
    void ShowAllPanels() { m_bPanelsShown = 1; }
    int32_t ArePanelsShown() const { return m_bPanelsShown; }

    void CloseOpenPanels() { m_bPanelsClosed = 1; }
    void ReleasePanels() { m_bPanelsReleased = 1; }
    CQDDMChooser* GetDMChooser() const { return m_pDMChooser; }
    // A line for the chat windows: its message type bit, the speaker's player id and a picture
    // shown beside it (flag 0 and an empty name for none). Lines that come before the HUD is ready
    // are dropped.
    void AddChatMessage(const CTavString& a_sText, uint32_t a_nType, int32_t a_nPlayerId, int32_t a_bPortrait,
                        const CResRef& a_cPortrait)
    {
        if (m_bReady == 0) {
            return;
        }
        m_chatWindow.AddLine({a_sText, a_nType, a_nPlayerId, a_bPortrait, a_cPortrait});
    }
    CGuiChatWindow& GetChatWindow() { return m_chatWindow; }
    int32_t IsReady() const { return m_bReady; }
    // The HUD of a game is built (1) or torn down (0).
    void SetReady(int32_t a_bReady) { m_bReady = a_bReady != 0 ? 1 : 0; }
    // The HUD's sign that the player's own creature stands still in a pause.
    void ShowPauseIndicator(int32_t a_bShown) { m_bPauseIndicatorShown = a_bShown != 0 ? 1 : 0; }
    // A pause kind switched on or off: notice 2 the game pause, 4 the time stop; the notices that
    // are on are kept as bits.
    void OnPauseNotice(uint32_t a_nNotice, int32_t a_bOn)
    {
        m_nPauseNotices = a_bOn != 0 ? (m_nPauseNotices | a_nNotice) : (m_nPauseNotices & ~a_nNotice);
    }

    CQDDMChooser* m_pDMChooser = nullptr;
    // The party invitation ("PARTY_INVITATION") while one is shown; null otherwise.
    CPanel* m_pPartyInvitation = nullptr;
    int32_t m_bPanelsClosed = 0;
    int32_t m_bPanelsReleased = 0;
    // Set once the HUD of a game is built; chat lines are shown only from then on.
    int32_t m_bReady = 0;
    int32_t m_bPanelsShown = 1;
    CPanelQuickBar* m_pQuickBar = nullptr;
    CGuiChatWindow m_chatWindow;
    int32_t m_bPauseIndicatorShown = 0;
    uint32_t m_nPauseNotices = 0;

    // ---- Panels of items, the character sheet and the party bar ----
    // The player's inventory panel and the second one (another creature's), made with the HUD's
    // first use of them; the barter panel only while a barter made it; the character sheet while
    // it is up; the party bar with the HUD.
    std::unique_ptr<CPanelInventory> m_pInventoryPanel;
    std::unique_ptr<CPanelInventory> m_pOtherInventoryPanel;
    std::unique_ptr<CPanelBarter> m_pBarterPanel;
    std::unique_ptr<CPanelCharacterSheet> m_pCharacterSheet;
    std::unique_ptr<CPanelPartyBar> m_pPartyBar;
    // Every panel shown again after an area arrived, and how often the play-module panel went.
    int32_t m_nPlayModulePanelsDeleted = 0;
    // The game master's panel, refreshed from the client module; null without one.
    std::unique_ptr<CPanel> m_pDungeonMasterPanel;
    int32_t m_nDungeonMasterRefreshes = 0;

    // ---- The panels and marks that the creature information update reaches ----
    // Bits 0x1 and 0x2: the map views redraw the explored tiles.
    static constexpr uint32_t kRefreshMap = 0x1 | 0x2;
    // No change when equal; the indicator shows while it is set.
    void SetLevelUpPending(int32_t a_bPending)
    {
        const int32_t l_bPending = a_bPending != 0 ? 1 : 0;
        if (l_bPending == m_bLevelUpPending) {
            return;
        }
        m_bLevelUpPending = l_bPending;
        m_bLevelUpIndicatorShown = l_bPending;
    }
    // Redraws the parts the flags select; the flags and the count of refreshes are kept.
    void Refresh(uint32_t a_nFlags)
    {
        m_nRefreshFlags |= a_nFlags;
        ++m_nRefreshes;
    }
    uint32_t m_nRefreshFlags = 0;
    int32_t m_nRefreshes = 0;
    int32_t m_bLevelUpPending = 0;
    int32_t m_bLevelUpIndicatorShown = 0;
    // Each may be absent (the character sheet and the party bar above as well).
    std::unique_ptr<CPanelSpellBook> m_pSpellBook;
    std::unique_ptr<CPanelSpellMemorize> m_pSpellMemorize;
    std::unique_ptr<CPanelActionQueue> m_pActionQueue;
    std::unique_ptr<CPanelPlayerState> m_pEffectIcons;

    // ---- Conversation, screen fade, party bar and the cutscene's hiding of the panels ----
    // Makes the dialog panel when missing and shows the line.
    void ShowDialogLine(const CTavString& a_sLine, uint32_t a_oidSpeaker, uint32_t a_oidPartner)
    {
        if (!m_pDialog) {
            m_pDialog = std::make_unique<CQDDialogPanel>();
        }
        m_pDialog->m_sLine = a_sLine;
        m_pDialog->m_oidSpeaker = a_oidSpeaker;
        m_pDialog->m_oidPartner = a_oidPartner;
    }
    void SetDialogReplies(const std::vector<CTavString>& a_aTexts, const std::vector<uint32_t>& a_aIds,
                          uint32_t a_nSecondCount, uint32_t a_nConversation, int32_t a_bEndOfTalk)
    {
        if (!m_pDialog) {
            m_pDialog = std::make_unique<CQDDialogPanel>();
        }
        m_pDialog->m_aReplies = a_aTexts;
        m_pDialog->m_aReplyIds = a_aIds;
        m_pDialog->m_nSecondCount = a_nSecondCount;
        m_pDialog->m_nConversation = a_nConversation;
        m_pDialog->m_bEndOfTalk = a_bEndOfTalk;
        m_pDialog->m_nMarkedReply = -1;
        ++m_pDialog->m_nRefreshes;
    }
    // Only the panel that shows that conversation marks the reply.
    void MarkDialogReply(uint32_t a_nConversation, uint32_t a_nReplyId, const CTavString& a_sText)
    {
        if (m_pDialog && m_pDialog->m_nConversation == a_nConversation) {
            m_pDialog->m_nMarkedReply = a_nReplyId;
            m_pDialog->m_sMarkedText = a_sText;
        }
    }
    void CloseDialog() { m_pDialog.reset(); }
    CQDDialogPanel* GetDialogPanel() const { return m_pDialog.get(); }
    // Made on first use.
    CPanelScreenFade* GetScreenFade()
    {
        if (!m_pScreenFade) {
            m_pScreenFade = std::make_unique<CPanelScreenFade>();
        }
        return m_pScreenFade.get();
    }
    CPanelPartyBar* GetPartyBar() { return m_pPartyBar.get(); }
    // A cutscene hides the panels once (the quick-chat menu closes with them) and shows them again.
    void HideForCutscene()
    {
        if (m_bHiddenForCutscene != 0) {
            return;
        }
        m_bHiddenForCutscene = 1;
        m_bQuickChatMenuOpen = 0;
        HideAllPanels();
    }
    void ShowAfterCutscene()
    {
        m_bHiddenForCutscene = 0;
        ShowAllPanels();
    }
    std::unique_ptr<CQDDialogPanel> m_pDialog;
    std::unique_ptr<CPanelScreenFade> m_pScreenFade;
    int32_t m_bHiddenForCutscene = 0;
    int32_t m_bQuickChatMenuOpen = 0;

    // ---- Examine pop-ups and the area map ----
    // The examine panel opened last (OpenExaminePanel replaces it); open or closed.
    std::unique_ptr<CPanelExamine> m_pExaminePanel;
    // The area map panel while the HUD has one; null otherwise.
    std::unique_ptr<CPanelAreaMap> m_pAreaMap;
    // ---- The game master's task bar; null without one ----
    std::unique_ptr<CPanelDMTaskBar> m_pDMTaskBar;
    // ---- The portal panel, the death options, the party invitation and the timed event ----
    // The portal panel is made on first use and kept; the death options and the timed event only
    // while shown.
    std::unique_ptr<CPanelPortal> m_pPortalPanel;
    std::unique_ptr<CPanelDeathOptions> m_pDeathOptions;
    std::unique_ptr<CPanelTimedEvent> m_pTimedEvent;
    // Shows the invitation of that player in place of one still up.
    void ShowPartyInvitation(const CTavString& a_sPlayer)
    {
        delete m_pPartyInvitation;
        m_pPartyInvitation = new CPanelPartyInvitation(a_sPlayer);
        m_pPartyInvitation->Open();
    }
    // The player list panel shows the reaction table again.
    void RefreshPlayerList() { ++m_nPlayerListRefreshes; }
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
    // ==== player control: the game object a GUI element stands for ====
    // An item box or equipped-item slot gives kind 6 and the item, a portrait kind 5 and the
    // creature; anything else kind 0. 1 when the element stands for an object.
    int ObjectUnderGuiObject(CGuiObject* a_pObject, int32_t& r_nKind, uint32_t& r_oidObject);
    // ==== end ====
};

// The game master's remote administration of a server: the server's replies ('S' and the text).
class CQDClientAdmin {
public:
    void HandleReply(const uint8_t* a_pBytes, uint32_t a_nCount)
    {
        m_sLastReply.assign(reinterpret_cast<const char*>(a_pBytes) + 1, a_nCount > 0 ? a_nCount - 1 : 0);
        ++m_nReplies;
    }

    std::string m_sLastReply;
    uint32_t m_nReplies = 0;
};

// The client's half of a store, the quests of the journal and the journal itself, the quick-chat
// menu and the creature sound sets; start-up makes them so that the code reading them finds them made.
class CQDClientApp;
class CQDQuickChatMenu {};
class CQDCWalkMeshCache {};

// The level-up process of the player's creature: the level-up panels build on it.
class CQDCLevelUp {
public:
    // 1 when the process started.
    int Start()
    {
        ++m_nStarts;
        return 1;
    }
    int32_t m_nStarts = 0;
};

// The player information of the client's server connection: the expansion flags the server
// requires of its game masters' palettes.
class CQDClientConnectionInfo {
public:
    uint8_t m_nFlags = 0;
};

// The frame's profile marks and time graph are the GUI toolkit's (guitoolkit/timegraph.h).
