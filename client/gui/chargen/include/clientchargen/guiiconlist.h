// CGuiIconList: a list box whose rows carry an icon left of their text. Every row owns an icon
// object, but only the icons of the rows in view hang on the model, in a chain: the top visible
// row's icon on the list's own node "icon", every later visible icon on its predecessor's node
// "NextLink". Scrolling moves that window so the icons follow their text lines.
//
// Ownership: the list owns its icon objects (deleted last first) and its viewport.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "guitoolkit/guilistbox.h"
#include "guitoolkit/guiviewport.h"
#include "math3d/vector.h"
#include "tavbase/tavstring.h"

class CGuiIconList : public CGuiListBox {
public:
    static constexpr const char* kAnchorNode = "icon";
    static constexpr const char* kChainNode = "NextLink";
    static constexpr const char* kDefaultRowModel = "GUI_EMPTY";

    // Font "fnt_galahad14", white text, the viewport "guiViewport", the row model "GUI_EMPTY".
    CGuiIconList();
    ~CGuiIconList() override;

    // The list itself becomes the anchor; its node "icon" is where the icons' column starts.
    void OnModelLoaded() override;
    // The list box's own layout pass, then the icons follow the window.
    int32_t Update(float a_fSeconds) override;

    // Appends a row: its text, the value and an icon of the row model wearing the icon picture.
    void AddRow(int32_t a_nValue, const CTavString& a_sIcon, const CTavString& a_sText);
    // The row and its icon leave; the icons in view stay hung.
    void RemoveRow(int32_t a_nRow) override;
    // Every row, from the last to the first; nothing on an empty list.
    void RemoveAllRows();
    void Clear() override { RemoveAllRows(); }

    // The text part's two scroll operations: the pane node "scrollpane" moves by the rows (the
    // scroll position times the row height) or by the pixels, the list box scrolls, and the icons
    // follow the window.
    void OnScroll(int32_t a_nPosition);
    void OnScrollPixels(float a_fPixels);

    void SetRowModel(const char* a_pModel) { m_sRowModel = a_pModel != nullptr ? a_pModel : kDefaultRowModel; }
    const CTavString& GetRowModel() const { return m_sRowModel; }
    int32_t GetRowCount() const { return static_cast<int32_t>(m_icons.size()); }
    CGuiObject* GetIcon(int32_t a_nRow) const;
    // The rows whose icons hang on the model now; last -1 while nothing is in view.
    int32_t GetFirstAttached() const { return m_nFirstAttached; }
    int32_t GetLastAttached() const { return m_nLastAttached; }

    // Re-hangs the window after the top row or the rows in view changed.
    void UpdateWindow();

    // Moves the lower edges of the text and of the bar (the box's Resize) and keeps the first row in
    // view where it was: the list is no log that follows its newest row. A list filled while its
    // box was still tall showed its end, and a scroll box that showed its end keeps it in view as
    // it shrinks, so it would open on its last rows.
    void ResizeKeepingTop(float a_fTextBottom, float a_fScrollBottom);

    CGuiViewport m_viewport;

private:
    // The top visible row and the bottom one for the list's view; an unlaid list shows every row.
    void ViewWindow(int32_t& r_nTop, int32_t& r_nBottom) const;
    void HangIcon(int32_t a_nRow);
    void TakeDown(int32_t a_nRow);
    void PlaceIconPane(int32_t a_nTop);

    std::vector<std::unique_ptr<CGuiObject>> m_icons;
    std::vector<bool> m_attached;
    int32_t m_nFirstAttached = 0;
    int32_t m_nLastAttached = -1;
    CTavString m_sRowModel{kDefaultRowModel};
    Vector m_vIconOrigin{0.0f, 0.0f, 0.0f};
    bool m_bHasOrigin = false;
};
