// CPanelSpellBook ("PNL_SPELLBOOK"): the spells the player's creature can use, by class (up to
// three class tabs, one page), by spell level (ten level tabs) and by metamagic (seven rows). For a
// class that prepares its spells it asks the in-game GUI for the memorisation panel
// (CPanelSpellMemorize) beside it and prepares the selected spell into the first free slot of the
// selected level (the arrow on the selected entry), or where the player drags the entry's icon.
//
// Which spells a level lists: the known spells for the classes that know theirs (ids 1, 9, 10),
// none for ids 6 and 7 below class level 4, else every spell of the rules' table the client has
// whose level for the class is the level; class id 2 adds its two domains' spells (a spell both
// give once).
//
// The page ("CTL_WIZARDPAGE") holds one column (CGuiModelChain) of the metamagic rows that have
// spells at the selected level, each expanded row followed by its spell entries:
//
//   row 1 (no metamagic) -> entry -> entry -> row 2 (empower) -> row 5 (quicken) -> entry ...
//
// The level tabs hang in a chain from the page's node "leveltabs". Rebuilding the column waits for
// the next update (refresh bit 0), so that several changes in one frame rebuild once.
//
// Ownership: the panel owns the page, its rows and its entries; the chain and the groups only list
// them. The memorisation panel is the in-game GUI's, reached through the three callbacks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientfrontend/guiselectbutton.h"
#include "clientgui/guispellentry.h"
#include "clientgui/panelspellmemorize.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicallback.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guimodelchain.h"
#include "guitoolkit/guislider.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/guiviewport.h"
#include "guitoolkit/panelpages.h"
#include "tavbase/tavstring.h"

class CQDCCreatureStatsFull;

class CPanelSpellBook : public CPanelPages {
public:
    // 'SpBk'
    static constexpr uint32_t kKindSpellBook = 0x5370426B;
    static constexpr int32_t kLevels = CPanelSpellMemorize::kLevels;
    static constexpr int32_t kRows = 7;
    static constexpr int32_t kClassTabs = 3;
    static constexpr uint32_t kTitleStrRef = 53291;
    static constexpr uint32_t kClassCaptionStrRef = 5215;
    // The metamagic rows: text, flag, feat, level adjustment, icon.
    struct MetaMagicRow {
        uint32_t m_nStrRef;
        uint8_t m_nMetaMagic;
        int32_t m_nFeat;
        int32_t m_nAdjustment;
        const char* m_pIcon;
    };
    static constexpr MetaMagicRow kMetaMagicRows[kRows] = {
        {66744, 0, -1, 0, "IR_CANTRIPS"}, {66738, 1, 11, 2, "IR_EMPOWER"}, {66739, 2, 12, 1, "IR_EXTEND"},
        {66740, 4, 25, 3, "IR_MAXIMIZE"}, {66741, 8, 29, 4, "IR_QUICKEN"}, {66742, 16, 33, 1, "IR_SILENT"},
        {66743, 32, 37, 1, "IR_STILL"}};

    CPanelSpellBook();
    ~CPanelSpellBook() override;
    // The owner's three operations on the memorize panel: open it (answers the spellbook's dock
    // index), destroy it, get it.
    CGuiCallback<int32_t()> m_openMemorize;
    CGuiCallback<void()> m_destroyMemorize;
    CGuiCallback<CPanel*()> m_getMemorize;
    static constexpr uint32_t kRebuild = 0x1;
    static constexpr uint32_t kHoldRebuild = 0x2;
    static constexpr uint32_t kChainChanged = 0x4;

    uint32_t GetKind() override { return kKindSpellBook; }
    float GetHeight() override { return 4.71f; }
    // The title, the page with its column, tabs and buttons, and a class tab for every class of
    // the player's creature that casts spells.
    void OnModelLoaded() override;
    // Opening places the panel first: the viewport is fitted again to the page's view nodes.
    void Refresh() override;
    int32_t Update(float a_fSeconds) override;
    int OnMouseWheel(int32_t a_nDelta) override;
    // The first class page is shown.
    void OnOpened() override;

    // Asks for a rebuild on the next update unless rebuilding is held off; either way the panel
    // goes on the per-frame update list (once).
    void RequestRebuild()
    {
        if ((m_nFlags & kHoldRebuild) == 0) {
            m_nFlags |= kRebuild;
        }
        m_bUpdating = 1;
        StartUpdates();
    }

    // ---- What the book lists ----
    // The next spell of the level after the iterator (which advances), -1 at the end.
    int32_t GetNextSpell(int32_t a_nLevel, int32_t& r_nIterator, int32_t& r_bDomain, uint8_t a_nMetaMagic) const;
    bool HasSpells(int32_t a_nRow, int32_t a_nLevel) const;
    int32_t GetLevelCount() const;
    void SetLevelCount(int32_t a_nCount);
    // The class can cast spells of the level: its casting ability at least 10 + level.
    bool CanCastAtLevel(int32_t a_nLevel) const;

    // ---- Selections ----
    // The class page of the tab: its class index and caption.
    void OnClassTabSelected(int32_t a_nTab);
    // The class of the creature's class list: what the class tab's selection does.
    void SelectClass(uint8_t a_nClassIndex);
    void OnLevelSelected(int32_t a_nLevel);
    int OnLevelTabSelected(int32_t a_nLevel);
    void OnLevelDown();
    void OnLevelUp();
    // A click on a metamagic row (its check box flipped already): expanded, it lists its entries;
    // collapsed, they go.
    void OnMetamagicRowClicked(CGuiTreeRow* a_pRow);
    // As a click on the row does: flips it and builds or drops its entries.
    void ToggleRow(int32_t a_nRow);
    // The spell group's selection: the entry of the index, -1 for none.
    int OnSpellSelected(int32_t a_nIndex);
    // The spell the player chose in the list (-1 none), with how it was found.
    void SelectSpell(int32_t a_nSpell, int32_t a_bDomain, uint8_t a_nMetaMagic);
    void OnArrowClicked();
    // The selected entry's spell, described modal on top.
    void OnHelpClicked();
    void OnCloseClicked() { Close(0); }
    CPanelSpellMemorize* GetMemorizePanel() const;
    // Refresh bit 0: the level count, the rows in the column and the expanded rows' entries.
    void Rebuild();

    int32_t GetSelectedLevel() const { return m_nSelectedLevel; }
    int32_t PreparesSpells() const { return m_bPreparesSpells; }
    // Whether the arrow that prepares the selected spell shows.
    int32_t IsArrowShown() const { return m_bArrowShown; }
    // The entries a row shows, in order.
    int32_t GetEntryCount(int32_t a_nRow) const;
    CGuiSpellEntry* GetEntry(int32_t a_nRow, int32_t a_nIndex) const;
    CGuiSpellEntry* GetSelectedEntry() const;

    CGuiLabel m_title{1};
    CGuiSelectButton m_aClassTabs[kClassTabs];
    CTavString m_asClassCaptions[kClassTabs];
    CPanel m_page;
    CGuiObject m_treeRoot;
    CGuiViewport m_viewport;
    CGuiScrollBar m_scrollBar;
    CGuiModelChain m_chain;
    CGuiSelectButton m_aLevelTabs[kLevels];
    CGuiTabGroup m_levelGroup;
    CGuiButton m_levelDownButton;
    CGuiButton m_levelUpButton;
    CGuiTreeRow m_aRows[kRows];
    std::vector<std::unique_ptr<CGuiSpellEntry>> m_aEntries[kRows];
    CGuiTabGroup m_spellGroup;
    CGuiButton m_arrowButton;
    CGuiButton m_helpButton;
    CGuiLabel m_className{1};
    CGuiButton m_closeButton;
    int32_t m_nClassTabs = 0;
    int32_t m_nSelectedLevel = 0;
    int32_t m_nExpandedLevel = -1;
    int32_t m_nClassId = -1;
    uint8_t m_nClassIndex = 0;
    int32_t m_bPreparesSpells = 0;
    int32_t m_nEnabledLevels = 0;
    int32_t m_nSelectedSpell = -1;
    int32_t m_bSelectedDomain = 0;
    uint8_t m_nSelectedMetaMagic = 0;
    int32_t m_bArrowShown = 0;
    int32_t m_bHelpShown = 0;
    uint32_t m_nFlags = 0;
    int32_t m_bUpdating = 0;

private:
    CQDCCreatureStatsFull* Stats() const;
    static CGuiObject* PageThunk(void* a_pData, int32_t a_nIndex);
    void AddClassTabs();
    void OnScroll(int32_t a_nPosition);
    // The row's place in the column: after the rows before it that are in it, and their entries.
    int32_t RowInsertPosition(int32_t a_nRow) const;
    void RebuildRowEntries(int32_t a_nRow);
    // Entries from the index on leave the column and the group and are destroyed.
    void DropEntries(int32_t a_nRow, int32_t a_nFrom);
    void RemoveRowFromChain(int32_t a_nRow);
    void DetachEntryButtons();
    void ChainChanged();
};
