// CPanelCharSheetPage: the abstract base of the character sheet's four pages (statistics, skills,
// feats, spells), which the sheet creates and owns. The fill stamp is the sheet's change count at
// the moment the page was last filled: the sheet refills a page only when its stamp differs from
// the count. The page has no destruction steps of its own; CPanel's destructor does all.
#pragma once

#include <cstdint>

#include "clientgui/panel.h"

class CQDCCreatureStats;

class CPanelCharSheetPage : public CPanel {
public:
    // The panel base, and a fill stamp of 0.
    CPanelCharSheetPage();

    // Fills the page from a statistics record; the flags are the sheet's option byte.
    virtual void ShowStats(CQDCCreatureStats* a_pStats, uint8_t a_nFlags) = 0;
    // Fills the page from the creature with the object id.
    virtual void ShowCreature(uint32_t a_nObjectId, uint8_t a_nFlags) = 0;
    // Moves the end of the page's scrolling control to the height (GUI units) and its scroll limit
    // to the height plus 0.14.
    virtual void SetBottomEdge(float a_fHeight) = 0;

    uint32_t m_nFillStamp;
    // What the sheet last filled the page with and the edge it last gave: the fills so far, the
    // object id (0 for a statistics record), the record, the sections and the page's lower edge.
    int32_t m_nFills = 0;
    uint32_t m_oidShown = 0x7f000000;
    CQDCCreatureStats* m_pShownStats = nullptr;
    uint8_t m_nSections = 0;
    float m_fBottomEdge = 0.0f;
};

// ---- blank pages ----
// A page that shows nothing, for a sheet page that has no contents (the base records its fills).
class CPanelBlankSheetPage : public CPanelCharSheetPage {
public:
    void ShowStats(CQDCCreatureStats* /*a_pStats*/, uint8_t /*a_nFlags*/) override {}
    void ShowCreature(uint32_t /*a_nObjectId*/, uint8_t /*a_nFlags*/) override {}
    void SetBottomEdge(float /*a_fHeight*/) override {}
};
// ---- end blank pages ----
