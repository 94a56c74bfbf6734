// CCharGenPortraitList (model "CTL_CG_PORTRAITS"): the grid of portraits the portrait step
// chooses from. It lists the game's portraits of one gender, the character's race first, leaves
// out plot portraits and those of expansions that are not installed, and appends the player's
// own portraits of the "PORTRAITS:" folder. Six make a row:
//
//   entry 0 on the list's "nextrow"; entry n (n % 6 != 0) on entry n-1's "next";
//   entry n (n % 6 == 0) on entry n-1's "nextrow"
//
// Ownership: the list owns its entries; the group lists them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guislider.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/guiviewport.h"
#include "guitoolkit/panel.h"
#include "tavbase/resref.h"

class CCharGenPortraitList : public CPanel {
public:
    static constexpr int32_t kPerRow = 6;
    static constexpr int32_t kRowPixels = 107;
    static constexpr int32_t kVisiblePixels = 321;
    static constexpr uint16_t kTgaType = 3;

    CCharGenPortraitList();
    ~CCharGenPortraitList() override;

    void Fill(int32_t a_nGender, int32_t a_nRace);
    CResRef GetSelectedResRef() const;
    CResRef GetResRef(int32_t a_nIndex) const;
    bool SelectResRef(const CResRef& a_cName);
    int32_t GetCount() const { return static_cast<int32_t>(m_names.size()); }
    // The scroll bar's number of positions for the entries.
    int32_t ScrollPositions() const;
    // The grid's pane follows the bar, 0.01 units a position.
    void OnScrolled(int32_t a_nPosition);
    // The wheel over the list scrolls it.
    int OnMouseWheel(int32_t a_nDelta) override { return ScrollByWheel(&m_scrollBar, a_nDelta); }
    // Laid out: the viewport is framed between the list's "bottom" and "top" and shows the grid.
    void Refresh() override;

    // Where each entry hangs: the index of the entry it hangs on (-1 the list itself) and the node.
    struct Placement {
        int32_t m_nOn;
        std::string m_sNode;
    };

    CGuiTabGroup m_group;
    CGuiScrollBar m_scrollBar;
    std::vector<CResRef> m_names;
    std::vector<std::unique_ptr<CGuiCheckBox>> m_entries;
    std::vector<Placement> m_placements;
    // Clips the grid to the rows the list shows.
    CGuiViewport m_viewport{"guiViewport"};

private:
    void FrameViewport();
    void AddEntry(const CResRef& a_cName);
    void Clear();
    void SetUpScrollBar();
};
