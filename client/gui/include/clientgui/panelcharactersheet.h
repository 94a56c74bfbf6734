// CPanelCharacterSheet: the character sheet of one creature, with the effect icons shown on it.
#pragma once

#include <cstdint>
#include <vector>

#include "clientgui/panel.h"
#include "guitoolkit/guicallback.h"
#include "tavbase/resref.h"

class CPanelCharacterSheet : public CPanel {
public:
    static constexpr uint32_t kNoObject = 0x7f000000;

    // Mode 1: the sheet of play (character generation makes its own).
    explicit CPanelCharacterSheet(int32_t a_nMode = 1) : m_nMode(a_nMode) { SetLayoutName("PNL_CHRSHT"); }
    void SetCreature(uint32_t a_oidCreature) { m_oidCreature = a_oidCreature; }
    uint32_t GetCreature() const { return m_oidCreature; }
    void SelectPage(int32_t a_nPage) { m_nCurrentPage = a_nPage; }
    // The sheet's own level-up control follows the value (0: none).
    void SetLevelUpValue(int32_t a_nValue) { m_nLevelUpValue = a_nValue; }
    // The sheet asks the server for its creature's pages through this (request code).
    CGuiCallback<void(int32_t)> m_request;
    int32_t m_nMode;
    int32_t m_nLevelUpValue = 0;

    struct EffectIcon {
        uint8_t m_nIcon;
        // The "Icon" picture of the icon's row of the effect icon table.
        CResRef m_cPicture;
    };

    // Rebuilds the sheet for the creature.
    void ShowCreature(uint32_t a_oidCreature)
    {
        m_oidCreature = a_oidCreature;
        ++m_nRebuilds;
    }
    // The effect icon list: an icon goes by its id, comes with its picture.
    void RemoveEffectIcon(uint8_t a_nIcon);
    void AddEffectIcon(uint8_t a_nIcon, const CResRef& a_cPicture) { m_aEffectIcons.push_back({a_nIcon, a_cPicture}); }
    void RedrawEffectIcons() { ++m_nEffectIconRedraws; }

    uint32_t m_oidCreature = kNoObject;
    int32_t m_nRebuilds = 0;
    std::vector<EffectIcon> m_aEffectIcons;
    int32_t m_nEffectIconRedraws = 0;

    // ---- Pages the creature information update refreshes ----
    // Pages by their number in the sheet's page order.
    static constexpr int32_t kPageStatistics = 2;
    static constexpr int32_t kPageSpells = 5;
    // Rebuild only while that page is the current one.
    void RefreshOnPage2(uint32_t a_oidCreature)
    {
        if (m_nCurrentPage == kPageStatistics) {
            ShowCreature(a_oidCreature);
        }
    }
    void RefreshOnPage5(uint32_t a_oidCreature)
    {
        if (m_nCurrentPage == kPageSpells) {
            ShowCreature(a_oidCreature);
        }
    }
    int32_t m_nCurrentPage = 1;
};
