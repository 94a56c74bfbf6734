// CGuiSpellSlot: one spell slot of the spell memorisation panel, the spell book's entries and
// character generation: the prepared spell's icon (drawn faded while the spell is used up), its
// place (class index, level, slot index) and how it was prepared (metamagic, domain). Filling or
// emptying a slot with "send" tells the server at once (Input 6/16 and 6/17), naming the slot by
// its level and index as the server reads them.
//
// While one level of the memorisation panel is highlighted for an empty slot, the slots consult
// the shared highlighted level so that a slot of that level lights up when it is emptied and goes
// dark when it is filled.
//
// Ownership: the slot owns its icon model and the icon it carries when dragged.
#pragma once

#include <cstdint>
#include <memory>

#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiobject.h"

class CGuiSpellSlot : public CGuiObject {
public:
    // 'SpSl'
    static constexpr uint32_t kKindSpellSlot = 0x5370536C;

    CGuiSpellSlot(uint8_t a_nLevel, uint8_t a_nClassIndex);
    ~CGuiSpellSlot() override;

    uint32_t GetKind() override { return kKindSpellSlot; }

    void SetSpell(int32_t a_nSpell, int32_t a_bSend, int32_t a_bDomain, uint8_t a_nMetaMagic, uint8_t a_nClassIndex);
    void Clear(int32_t a_bSend);
    void SetReady(int32_t a_bReady);
    void SetHighlight(int a_bOn) override;

    // The level the panels highlight for empty slots; -1 for none.
    static int32_t& HighlightedLevel();

    int32_t m_nSpell = -1;
    // The icon keeps the model it shows on the slot's "icon".
    std::unique_ptr<CGuiIcon> m_pIcon;
    std::unique_ptr<CGuiIcon> m_pDragIcon;
    int32_t m_nSlotIndex = 0;
    uint8_t m_nLevel;
    int32_t m_bReady = 0;
    uint8_t m_nClassIndex;
    uint8_t m_nMetaMagic = 0;
    int32_t m_bDomain = 0;
    // A locked slot is never changed by dragging (the spell book's entries).
    int32_t m_bLocked = 0;
    // The state last played; tests read it.
    const char* m_pShownState = nullptr;

private:
    void PlaySlotState(const char* a_pState);
    void DropIcon();
};
