// CPanelSpellMemorize ("PNL_SPELLMEMORIZ"): the spells one class of the player's creature has
// prepared. A column (CGuiModelChain) of level rows, cantrips to level 9; an expanded row shows its
// slots below it in boxes of nine. The spell book opens the panel beside itself and prepares spells
// into it; server updates of the prepared spells refresh it.
//
// The server names levels and slot indexes: SetSlot takes only a level 0..9 and a slot index
// below the number of slots the creature's class has at that level, so no message can grow a
// level's slots without end.
//
// CGuiTreeRow: an expandable row of this panel and of the spell book (a check box: checked =
// expanded) with a text, the level or metamagic it stands for and an optional feat help button.
//
// While the panel lives its hooks hear every slot drag: a drag highlights all slots of the dragged
// slot's level, its end brings the highlight before it back.
//
// Ownership: the panel owns its rows, slots and slot boxes; the chain only lists them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientgui/guispellslot.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guimodelchain.h"
#include "guitoolkit/guislider.h"
#include "guitoolkit/guitext.h"
#include "guitoolkit/guiviewport.h"
#include "guitoolkit/panel.h"

class CQDCCreatureStatsFull;

class CGuiTreeRow : public CGuiCheckBox {
public:
    // 'SpTr'
    static constexpr uint32_t kKindTreeRow = 0x53705472;

    CGuiTreeRow() : m_text(1) {}
    uint32_t GetKind() override { return kKindTreeRow; }
    // The text on "text"; the help button on "DescButton" when the row has a feat.
    void OnModelLoaded() override;
    // The feat's description, modal on top.
    void OnHelpClicked();

    CGuiText m_text;
    CGuiButton m_helpButton;
    int32_t m_nSlotCount = 0;
    // The owner's: the level index here; metamagic, feat and level adjustment in the spell book.
    int32_t m_nLevel = 0;
    uint8_t m_nMetaMagic = 0;
    int32_t m_nLevelAdjustment = 0;
    int32_t m_nFeat = -1;
    // Spell book rows: entries shown and whether the row is in the chain.
    int32_t m_nEntries = 0;
    int32_t m_bInChain = 0;
};

class CPanelSpellMemorize : public CPanel {
public:
    static constexpr int32_t kLevels = 10;
    static constexpr int32_t kSlotsPerBox = 9;
    static constexpr uint32_t kTitleStrRef = 53290;
    static constexpr uint32_t kFirstLevelStrRef = 68674;
    static constexpr int32_t kArrowStep = 36;

    CPanelSpellMemorize();
    ~CPanelSpellMemorize() override;

    float GetHeight() override { return 4.71f; }
    void OnModelLoaded() override;
    // Opening places the panel first: the viewport is fitted again to the panel's view nodes.
    void Refresh() override;
    int32_t Update(float a_fSeconds) override;
    int OnMouseWheel(int32_t a_nDelta) override;

    void SetClass(uint8_t a_nClassIndex);
    void RefreshAllLevels();
    void RefreshLevel(int32_t a_nLevel);
    // Index and level as the server sends them; a level outside 0..9 or an index beyond the class's
    // slots at that level changes nothing.
    void SetSlot(int32_t a_nSlotIndex, int32_t a_nLevel, int32_t a_nSpell, int32_t a_bReady, int32_t a_bSend,
                 int32_t a_bDomain, uint8_t a_nMetaMagic);
    int AddToFirstFreeSlot(int32_t a_nLevel, int32_t a_nSpell, int32_t a_bReady, int32_t a_bDomain, uint8_t a_nMetaMagic);
    void HighlightLevel(int32_t a_nLevel, int32_t a_bEmptyOnly);
    void ToggleLevel(CGuiTreeRow* a_pRow);
    void OnSlotDragBegin(CGuiSpellSlot* a_pSlot);
    void OnSlotDragEnd();
    void OnScroll(int32_t a_nPosition);
    void OnCloseClicked() { Close(0); }

    // Level rows shown and the slots of a level.
    int32_t GetRowsShown() const { return m_nRowsShown; }
    int32_t GetSlotCount(int32_t a_nLevel) const;
    CGuiSpellSlot* GetSlot(int32_t a_nLevel, int32_t a_nIndex) const;
    int32_t GetBoxCount(int32_t a_nLevel) const;
    CGuiTreeRow& GetRow(int32_t a_nLevel) { return m_aRows[a_nLevel]; }
    // The icon of a level's row and tab.
    static const char* LevelIcon(int32_t a_nLevel);

    CGuiObject m_treeRoot;
    CGuiLabel m_title{1};
    CGuiButton m_closeButton;
    CGuiViewport m_viewport;
    CGuiScrollBar m_scrollBar;
    CGuiModelChain m_chain;
    CGuiTreeRow m_aRows[kLevels];
    std::vector<std::unique_ptr<CGuiSpellSlot>> m_aSlots[kLevels];
    std::vector<std::unique_ptr<CGuiObject>> m_aBoxes[kLevels];
    uint8_t m_nClassIndex = 0;
    int32_t m_nRowsShown = 0;
    int32_t m_nHighlightLevel = -1;
    int32_t m_bHighlightEmptyOnly = 0;
    int32_t m_nSavedHighlightLevel = -2;
    int32_t m_bSavedHighlightEmptyOnly = 0;

private:
    void SetLevelRowCount(int32_t a_nCount);
    void SetSlotCount(int32_t a_nLevel, int32_t a_nCount);
    void OnLevelRowClicked(CGuiTreeRow* a_pRow);
    // The slots a class can have at the level, from the creature's statistics; 0 without them.
    int32_t ClassSlotsAt(int32_t a_nLevel) const;
    CQDCCreatureStatsFull* Stats() const;
};
