// CPanelSpellBook ("PNL_SPELLBOOK"): the spells the player's creature can use, by class, by spell
// level (ten level tabs) and by metamagic (seven rows). For a class that prepares its spells it
// asks the in-game GUI for the memorisation panel (CPanelSpellMemorize) beside it and prepares the
// selected spell into the first free slot of the selected level.
//
// Which spells a level lists: the known spells for the classes that know theirs (ids 1, 9, 10),
// none for ids 6 and 7 below class level 4, else every spell of the rules' table the client has
// whose level for the class is the level; class id 2 adds its two domains' spells (a spell both
// give once).
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "clientgui/panelspellmemorize.h"
#include "guitoolkit/guicallback.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/panel.h"

class CQDCCreatureStatsFull;

class CPanelSpellBook : public CPanel {
public:
    static constexpr int32_t kLevels = CPanelSpellMemorize::kLevels;
    static constexpr int32_t kRows = 7;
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
    // The owner's three operations on the memorize panel: open it (answers the spellbook's dock
    // index), destroy it, get it.
    CGuiCallback<int32_t()> m_openMemorize;
    CGuiCallback<void()> m_destroyMemorize;
    CGuiCallback<CPanel*()> m_getMemorize;
    static constexpr uint32_t kRebuild = 0x1;
    static constexpr uint32_t kHoldRebuild = 0x2;
    static constexpr uint32_t kChainChanged = 0x4;

    float GetHeight() override { return 4.71f; }
    int32_t Update(float a_fSeconds) override;
    // The first class that casts spells is shown.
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
    // The class of the creature's class list: what the class tab's selection does.
    void SelectClass(uint8_t a_nClassIndex);
    void OnLevelSelected(int32_t a_nLevel);
    int OnLevelTabSelected(int32_t a_nLevel);
    void OnLevelDown();
    void OnLevelUp();
    // The spell the player chose in the list (-1 none), with how it was found.
    void SelectSpell(int32_t a_nSpell, int32_t a_bDomain, uint8_t a_nMetaMagic);
    void OnArrowClicked();
    CPanelSpellMemorize* GetMemorizePanel() const;
    void Rebuild();

    int32_t GetSelectedLevel() const { return m_nSelectedLevel; }
    int32_t PreparesSpells() const { return m_bPreparesSpells; }
    // Whether the arrow that prepares the selected spell shows.
    int32_t IsArrowShown() const { return m_bArrowShown; }

    CGuiCheckBox m_aLevelTabs[kLevels];
    CGuiTabGroup m_levelGroup;
    CGuiTreeRow m_aRows[kRows];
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
    uint32_t m_nFlags = 0;
    int32_t m_bUpdating = 0;

private:
    CQDCCreatureStatsFull* Stats() const;
};
