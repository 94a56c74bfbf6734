// CPanelPartyBar: the column at the right edge of the in-game screen: the player's own portrait
// with its hit-point bar, eight command buttons and a scrolling list of the other party members,
// one CPartyMemberEntry each. Server messages drive the member list and every per-member value by
// object id; the radial menus, the chat window, the area map and the player list ask it.
//
// The member list is a model chain hung on the bar's node "PartyMembers"; the scroll bar counts
// pixels (66 a row), and its position decides the chain's window. The last entry found by object
// id is cached; every change to the list forgets it, so it never names a destroyed entry.
//
// Ownership: the bar owns its controls and every member entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "clientgui/guiportraitbutton.h"
#include "clientgui/panel.h"
#include "clientgui/partymemberentry.h"
#include "gamerules/qdgameobject.h"
#include "guitoolkit/guicallback.h"
#include "guitoolkit/guilistbox.h"
#include "guitoolkit/guimodelchain.h"
#include "guitoolkit/guislider.h"
#include "guitoolkit/guiviewport.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDCCreature;
class CQDClientApp;

class CPanelPartyBar : public CPanel {
public:
    static constexpr int32_t kRowHeight = 66;
    // The row height while the names are hidden.
    static constexpr int32_t kRowHeightWithoutNames = 57;
    // The name tags' text size.
    static constexpr float kNameTagSize = 0.62f;
    static constexpr int32_t kButtons = 8;
    // The buttons by index, the index server messages use to encourage one.
    enum EButton : uint8_t {
        kButtonMap = 0,
        kButtonInventory = 1,
        kButtonJournal = 2,
        kButtonCharacter = 3,
        kButtonOptions = 4,
        kButtonSpells = 5,
        kButtonRest = 6,
        kButtonPvp = 7,
    };
    // Feedback messages of the rest button.
    static constexpr uint16_t kFeedbackRestDisabled = 214;
    static constexpr uint16_t kFeedbackNoRestArea = 54;
    static constexpr uint16_t kFeedbackInCombat = 17;

    // Older readers name an entry this way.
    using Member = CPartyMemberEntry;

    CPanelPartyBar();
    ~CPanelPartyBar() override;

    int32_t Update(float a_fSeconds) override;
    int OnMouseWheel(int32_t a_nDelta) override;
    void Reposition() override;
    void OnScroll(int32_t a_nPosition);

    // ---- The member list ----
    // Adds an entry, or, for an id already listed, only clears its deletion mark. The creature
    // is null while the client does not know it.
    void AddPartyMember(uint32_t a_oidCreature, CQDCCreature* a_pCreature);
    void AddPartyMember(uint32_t a_oidCreature) { AddPartyMember(a_oidCreature, nullptr); }
    void MarkAllForDeletion();
    void RemoveDeleted();
    void RemoveMember(uint32_t a_oidCreature);
    // Only on a game master's connection: the bar lists every other player's character.
    void DungeonMasterAddEveryone();
    void SetPlayerCreature(CQDCCreature* a_pCreature);
    // Every name tag takes the font as the talk table gives it for the current language.
    void SetNameFont(const CTavString& a_sFontName);
    // The names under the members' portraits on (row height 66) or off (57); each answers the
    // names-shown flag, and changes nothing when the names already stand so.
    int32_t ShowNames();
    int32_t HideNames();
    // The game master's request to show the bar again from the player list.
    using CPanel::Refresh;
    void Refresh(CQDClientApp* /*a_pApp*/) { DungeonMasterAddEveryone(); }

    // ---- Lookups by object id (each refreshes the lookup cache) ----
    int32_t IsMember(uint32_t a_oidCreature);
    CPartyMemberEntry* FindMember(uint32_t a_oidCreature);
    int32_t GetMemberIndex(uint32_t a_oidCreature);
    uint32_t GetMemberId(int32_t a_nIndex) const;
    int32_t GetMemberCount() const { return m_memberChain.GetCount(); }
    CPartyMemberEntry* GetMemberAt(int32_t a_nIndex) const;

    // ---- Associates among the members ----
    int32_t CountAssociates(uint16_t a_nType, uint32_t a_oidMaster);
    uint32_t GetFirstAssociate(uint16_t a_nType, uint32_t a_oidMaster);
    uint32_t GetNextAssociate(uint16_t a_nType, uint32_t a_oidMaster);
    int32_t GetRemainingAssociates(uint16_t a_nType, uint32_t a_oidMaster);

    // ---- Per-member values (1 when an entry was found and changed) ----
    int32_t SetMemberState(uint32_t a_oidCreature, uint32_t a_nFlags, uint32_t a_nActionType, uint16_t a_nWord,
                           uint32_t a_oidActionTarget, uint8_t a_nStateByte);
    int32_t SetMemberMaster(uint32_t a_oidCreature, uint32_t a_oidMaster, int32_t a_nAssociateType);
    int32_t SetHitPoints(uint32_t a_oidCreature, int32_t a_nCurrent, int32_t a_nMaximum);
    int32_t SetPortrait(uint32_t a_oidCreature, const CResRef& a_cBaseName);
    int32_t SetNames(uint32_t a_oidCreature, const CTavString& a_sFirstName, const CTavString& a_sLastName);
    int32_t SetMemberArea(uint32_t a_oidCreature, uint32_t a_oidArea);
    int32_t SetMemberMapPosition(uint32_t a_oidCreature, float a_fX, float a_fY, float a_fZ);
    int32_t SetLeader(uint32_t a_oidCreature, int32_t a_bIsLeader, int32_t a_bMemberOnly);
    void SetPoisoned(uint32_t a_oidCreature, int32_t a_bPoisoned);
    void SetDiseased(uint32_t a_oidCreature, int32_t a_bDiseased);
    void SetPlayerPoisoned(int32_t a_bPoisoned);
    void SetPlayerDiseased(int32_t a_bDiseased);
    // The hit points of the player's own portrait (maximum below 1 counts as 1).
    void SetPlayerHitPoints(int32_t a_nCurrent, int32_t a_nMaximum);
    void SetPlayerPortrait(const CResRef& a_cPortrait);
    // The player's own portrait as the bar shows it: its hit points and its poisoned and diseased marks.
    const CGuiPortraitButton& GetPlayerPortrait() const { return m_playerPortrait; }

    // ---- The command buttons ----
    // A server request; an index of 8 or more changes nothing.
    void SetButtonEncouraged(uint8_t a_nButton, int32_t a_bEncouraged);
    // What a click on a button (or on the player's portrait) calls, set by the in-game GUI. The
    // rest button keeps the bar's own handler.
    template <class T>
    void SetButtonHook(uint8_t a_nButton, T* a_pOwner, void (T::*a_pFunction)())
    {
        if (a_nButton < kButtons && a_nButton != kButtonRest) {
            m_aButtons[a_nButton].SetClickCallback(a_pOwner, a_pFunction);
        }
    }
    template <class T>
    void SetPortraitHook(T* a_pOwner, void (T::*a_pFunction)())
    {
        m_playerPortrait.SetClickCallback(a_pOwner, a_pFunction);
    }
    // A click on the button as the player's release would give it.
    void PressButton(uint8_t a_nButton);
    void OnRestClicked();

    // The scroll bar's length as last asked: -1 while it spans "scrollmin" to "scrollmax".
    float GetScrollBarLength() const { return m_fScrollBarLength; }

    // A read view of the entries in list order.
    class CMemberView {
    public:
        explicit CMemberView(const CGuiModelChain& a_chain) : m_chain(a_chain) {}
        size_t size() const { return static_cast<size_t>(m_chain.GetCount()); }
        bool empty() const { return m_chain.GetCount() == 0; }
        const CPartyMemberEntry& operator[](size_t a_nIndex) const
        {
            return *static_cast<const CPartyMemberEntry*>(m_chain.GetAt(static_cast<int32_t>(a_nIndex)));
        }

        class CIterator {
        public:
            CIterator(const CGuiModelChain& a_chain, int32_t a_nIndex) : m_chain(a_chain), m_nIndex(a_nIndex) {}
            const CPartyMemberEntry& operator*() const
            {
                return *static_cast<const CPartyMemberEntry*>(m_chain.GetAt(m_nIndex));
            }
            CIterator& operator++()
            {
                ++m_nIndex;
                return *this;
            }
            bool operator!=(const CIterator& a_other) const { return m_nIndex != a_other.m_nIndex; }

        private:
            const CGuiModelChain& m_chain;
            int32_t m_nIndex;
        };
        CIterator begin() const { return CIterator(m_chain, 0); }
        CIterator end() const { return CIterator(m_chain, m_chain.GetCount()); }

    private:
        const CGuiModelChain& m_chain;
    };

    CGuiPortraitButton m_playerPortrait;
    CGuiFeedbackButton m_aButtons[kButtons];
    CGuiViewport m_viewport{"Viewport_Partybar"};
    CGuiListBox m_listBackdrop;
    CGuiModelChain m_memberChain;
    CPartyMemberEntry* m_pCachedEntry = nullptr;
    uint32_t m_oidCached = QD_OBJECT_INVALID;
    CGuiScrollBar m_scrollBar;
    CGuiObject m_leaderMark;
    uint32_t m_oidLeader = QD_OBJECT_INVALID;
    uint32_t m_oidPlayer = QD_OBJECT_INVALID;
    int32_t m_bNamesShown = 1;
    // Multiplies the row height in the scroll range; the name commands set it to 1.
    int32_t m_nRowLayout = 1;
    int32_t m_nVisibleRows = 1;
    int32_t m_nRowHeight = kRowHeight;
    int32_t m_bScrollBarShown = 0;
    int32_t m_nListHeight = 0;
    int32_t m_nAssociateCounter = 0;
    CMemberView m_aMembers{m_memberChain};
    // The panel the bar's popups take as their owner: the bar itself, or the pause blocker while
    // the game is paused for the player.
    CPanel* m_pOwnerPanel = this;

    void RefreshScrollWindow();
    void UpdateScrollBar();

private:
    // The entry with the id, through the cache (which the lookup refreshes).
    CPartyMemberEntry* Lookup(uint32_t a_oidCreature);
    void ResetCache()
    {
        m_pCachedEntry = nullptr;
        m_oidCached = QD_OBJECT_INVALID;
    }
    // Takes entry i out of the list and destroys it (the leader mark comes off it first).
    void DestroyEntryAt(int32_t a_nIndex);
    bool MatchesAssociate(int32_t a_nIndex, uint16_t a_nType, uint32_t a_oidMaster) const;
    void SetPortraitPoisonDisease(CGuiPortraitButton& r_portrait);
    void OnPlayerPortraitRightClicked();

    float m_fScrollBarLength = -1.0f;
};
