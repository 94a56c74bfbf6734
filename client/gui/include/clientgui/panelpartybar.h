// CPanelPartyBar: the party bar of the HUD: one entry per party member, with the name it shows.
#pragma once

#include <cstdint>
#include <vector>

#include "clientgui/panel.h"
#include "guitoolkit/guicallback.h"
#include "gamerules/qdgameobject.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDCCreature;
class CQDClientApp;

class CPanelPartyBar : public CPanel {
public:
    CPanelPartyBar() { SetLayoutName("PNL_PARTY_BAR"); }

    struct Member {
        uint32_t m_oidCreature;
        CTavString m_sName;
        // The member's creature was known to the client when it joined the bar.
        int32_t m_bHasCreature = 0;
        // Marked entries go with the next RemoveDeleted.
        int32_t m_bDeleted = 0;
        // The area the member stands in as the bar knows it; the creature's speech bubble follows it.
        uint32_t m_oidArea = QD_OBJECT_INVALID;
    };

    // Adds the member when it has no entry yet.
    void AddPartyMember(uint32_t a_oidCreature);
    // The entry of the creature takes the name; nothing for a creature without an entry.
    void RenameMember(uint32_t a_oidCreature, const CTavString& a_sName);
    const Member* FindMember(uint32_t a_oidCreature) const;

    // ---- associate iteration ----
    // The members that are associates of the type with the master (the invalid id: any master),
    // in the bar's order, read from their client creatures. The position of the iteration stays in
    // the bar between calls, so a menu built later continues where an earlier one stopped.
    uint32_t GetFirstAssociate(uint32_t a_nType, uint32_t a_oidMaster);
    uint32_t GetNextAssociate(uint32_t a_nType, uint32_t a_oidMaster);
    // How many such members the iteration has not returned yet.
    int32_t GetRemainingAssociates(uint32_t a_nType, uint32_t a_oidMaster) const;
    // The portrait index of the creature, -1 when the bar does not show it.
    int32_t IndexOf(uint32_t a_oidCreature) const;
    // The creature at the index; the invalid id outside the bar.
    uint32_t MemberAt(int32_t a_nIndex) const;
    size_t m_nAssociateCursor = 0;
    // ---- end associate iteration ----

    std::vector<Member> m_aMembers;

    // ---- The marks of the player's portrait ----
    void SetPoisoned(int32_t a_bOn) { m_bPoisoned = a_bOn != 0 ? 1 : 0; }
    void SetDiseased(int32_t a_bOn) { m_bDiseased = a_bOn != 0 ? 1 : 0; }
    // "poison", "disease", "diseasepoison" when both, empty when neither.
    const char* GetMarkName() const
    {
        if (m_bPoisoned != 0 && m_bDiseased != 0) {
            return "diseasepoison";
        }
        return m_bPoisoned != 0 ? "poison" : (m_bDiseased != 0 ? "disease" : "");
    }
    int32_t m_bPoisoned = 0;
    int32_t m_bDiseased = 0;

    // ---- The player's own portrait and hit points ----
    void SetPlayerPortrait(const CResRef& a_cPortrait) { m_cPlayerPortrait = a_cPortrait; }
    void SetPlayerHitPoints(int32_t a_nCurrent, int32_t a_nMaximum)
    {
        m_nPlayerHitPoints = a_nCurrent;
        m_nPlayerMaxHitPoints = a_nMaximum;
    }
    CResRef m_cPlayerPortrait;
    int32_t m_nPlayerHitPoints = 0;
    int32_t m_nPlayerMaxHitPoints = 0;

    // ---- The party the server announces ----
    // Adds the member, or keeps the entry it has; either way its removal mark is cleared. The
    // creature may be absent (an object the client does not know yet).
    void AddPartyMember(uint32_t a_oidCreature, CQDCCreature* a_pCreature);
    void MarkAllDeleted();
    void RemoveDeleted();
    // The entry goes; the bar's remembered selection too when it was that member.
    void RemovePartyMember(uint32_t a_oidCreature);
    // Only on a game master's connection: the bar shows the creature of every player of the player
    // list but the client's own player and those without a creature.
    void DungeonMasterAddEveryone(CQDClientApp* a_pApp);
    // The bar follows the client's objects again; only a game master's bar changes. The GUI
    // object's own refresh stays reachable beside it.
    using CPanel::Refresh;
    void Refresh(CQDClientApp* a_pApp);
    // The member the player last picked on the bar; the invalid id when none.
    uint32_t m_oidSelected = QD_OBJECT_INVALID;
    int32_t m_nRefreshes = 0;
    // ---- The eight buttons: 0 "MapButton" ... 7 "PvpButton", each with its encouraged look ----
    static constexpr int kButtons = 8;
    void SetButtonEncouraged(uint8_t a_nButton, int32_t a_bEncouraged)
    {
        if (a_nButton < kButtons) {
            m_abButtonEncouraged[a_nButton] = a_bEncouraged != 0 ? 1 : 0;
        }
    }
    int32_t m_abButtonEncouraged[kButtons] = {};
    // The buttons by index; the rest button is the HUD's concern no more than any other owner's.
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
    // What a click on a button (or on the player's portrait) calls; nothing while unset.
    template <class T>
    void SetButtonHook(uint8_t a_nButton, T* a_pOwner, void (T::*a_pFunction)())
    {
        if (a_nButton < kButtons) {
            m_aButtonHooks[a_nButton].Set(a_pOwner, a_pFunction);
        }
    }
    template <class T>
    void SetPortraitHook(T* a_pOwner, void (T::*a_pFunction)())
    {
        m_portraitHook.Set(a_pOwner, a_pFunction);
    }
    void PressButton(uint8_t a_nButton)
    {
        if (a_nButton < kButtons && m_aButtonHooks[a_nButton].IsSet()) {
            m_aButtonHooks[a_nButton]();
        }
    }
    CGuiCallback<void()> m_aButtonHooks[kButtons];
    CGuiCallback<void()> m_portraitHook;
    // The panel the bar's popups take as their owner: the bar itself, or the pause blocker while
    // the game is paused for the player.
    CPanel* m_pOwnerPanel = this;
};
