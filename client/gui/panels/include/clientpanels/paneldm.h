// The game master's panels of the HUD: the task bar, the object chooser and the creator.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"
#include "clientpanels/paneldmtaskbar.h"

// The game master's object chooser of the in-game GUI; it animates with the engine frame time.
class CPanelDMChooser : public CPanel {
public:
    CPanelDMChooser() { SetLayoutName("DM_CHOOSER"); }

    // Stays on the update list while open.
    int32_t Update(float a_fSeconds) override
    {
        m_fLastStep = a_fSeconds;
        return 0;
    }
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
    // ---- quick bar ----
    // The server lists an area's objects of a type again (a game master's tool changed them): for
    // the area itself, or for the area whose list shows the object under that type.
    void RefreshAreaEntry(uint32_t a_oidArea, int32_t a_nType);
    void RefreshObjectEntry(int32_t a_nType, uint32_t a_oidObject);
    // ---- end quick bar ----
    std::vector<CNodeEntry> m_aNodeEntries;
    uint32_t m_oidFinishedArea = 0x7f000000;
    int32_t m_nFinishedCategory = -1;
    uint32_t m_oidSelectedArea = 0x7f000000;
    int32_t m_nSelectedCategory = -1;
    uint32_t m_oidSelected = 0x7f000000;
};

// The game master's creator ("DM_CREATOR"): the blueprint tree.
class CPanelDMCreator : public CPanel {
public:
    CPanelDMCreator() { SetLayoutName("DM_CREATOR"); }
};
