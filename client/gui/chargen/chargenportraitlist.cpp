/*
 * Shows the portraits open to a character of a given gender and race as a scrolling grid of check
 * boxes and tells which one is selected. Fill empties the list, takes the fitting rows of the
 * portrait table, adds the player's own files, and then sets up the scroll bar and the viewport
 * for the result. Each entry hangs on the one before it, so the grid moves as a whole and has to
 * be taken apart from its end. Entries, names and placements are parallel lists, and the selection
 * group's index points into them.
 */
#include "clientchargen/chargenportraitlist.h"

#include "clientapp/qdclientapp.h"
#include "clienthud/portraits.h"
#include "lumarin/gob.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavbase.h"
#include "tavbase/twoda.h"

namespace chargenportraitlist_cpp {

// Rows of portraits that come with the expansions.
bool IsSecondExpansionRow(int32_t a_nRow)
{
    // Both ends belong to the range. The numbers are row positions in the table, so inserting a
    // row above them would shift which portraits are held back.
    return a_nRow >= 901 && a_nRow <= 1065;
}

bool IsFirstExpansionRow(int32_t a_nRow)
{
    return a_nRow == 60 || a_nRow == 113 || a_nRow == 117 || a_nRow == 173 || (a_nRow >= 606 && a_nRow <= 625) ||
           (a_nRow >= 632 && a_nRow <= 691) || (a_nRow >= 725 && a_nRow <= 729) || (a_nRow >= 750 && a_nRow <= 817);
}

bool HasExpansion(int32_t a_nExpansion)
{
    // Without a client application no expansion counts as present, and the expansion rows stay
    // hidden.
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr && l_pApp->HasExpansion(a_nExpansion, 1) != 0;
}

// A player portrait file: a base name, "m" and a four-character extension. The base must be a
// resource name (at most 16 characters, no folder separators) to be asked for by name.
bool PlayerPortraitBase(const CTavString& a_sFile, CTavString& r_sBase)
{
    // Six is the shortest possible: one character of base, the size letter and four of extension.
    // "po_annm.tga" has 11 characters, the letter at index 6 is "m", and the base is "po_ann".
    const int32_t l_nLength = a_sFile.GetLength();
    if (l_nLength < 6) {
        return false;
    }
    const char l_cSize = a_sFile.CStr()[l_nLength - 5];
    // Only the medium file is taken, so a portrait that exists in several sizes is listed once.
    if (l_cSize != 'm' && l_cSize != 'M') {
        return false;
    }
    const int32_t l_nBase = l_nLength - 5;
    if (l_nBase > CResRef::kLength) {
        return false;
    }
    for (int32_t i = 0; i < l_nBase; ++i) {
        const char c = a_sFile.CStr()[i];
        if (c == '/' || c == '\\' || c == ':') {
            return false;
        }
    }
    r_sBase = a_sFile.Left(l_nBase);
    return true;
}

}  // namespace chargenportraitlist_cpp

CCharGenPortraitList::CCharGenPortraitList()
{
    LoadModel("CTL_CG_PORTRAITS");
}

CCharGenPortraitList::~CCharGenPortraitList()
{
    Clear();
}

void CCharGenPortraitList::Clear()
{
    // Later entries hang on earlier ones: they go first.
    while (!m_entries.empty()) {
        // Taken off one by one from the back, since vector::clear promises no order of
        // destruction.
        m_entries.pop_back();
    }
    m_names.clear();
    m_placements.clear();
}

void CCharGenPortraitList::Fill(int32_t a_nGender, int32_t a_nRace)
{
    using namespace chargenportraitlist_cpp;
    Clear();
    C2DA l_table(CResRef("PORTRAITS"));
    // If the table does not load, the list still offers the player's own files.
    if (l_table.Load2DArray() != 0) {
        const bool l_bSecond = HasExpansion(2);
        // Having the second expansion also opens the rows of the first.
        const bool l_bFirst = HasExpansion(1) || l_bSecond;
        // The first pass takes the rows of the character's race, the second all others, so fitting
        // portraits come first and none is left out for its race.
        for (int l_nPass = 0; l_nPass < 2; ++l_nPass) {
            for (int32_t l_nRow = 0; l_nRow < l_table.m_nNumRows; ++l_nRow) {
                int32_t l_nRace = -1;
                int32_t l_nPlot = 0;
                int32_t l_nSex = -1;
                const bool l_bHasRace = l_table.GetINTEntry(l_nRow, CTavString("Race"), l_nRace) != 0;
                // A row of the wanted race gives true against true in pass 0 and is kept, then
                // false against true in pass 1 and is skipped. A row without a race is kept in
                // pass 1 only. No row is added twice.
                if ((l_nPass == 0) != (l_bHasRace && l_nRace == a_nRace)) {
                    continue;
                }
                l_table.GetINTEntry(l_nRow, CTavString("Plot"), l_nPlot);
                // A row without a "Plot" entry keeps the 0 set above and stays in the list.
                if (l_nPlot != 0) {
                    continue;
                }
                // Unlike race, gender is a strict filter: a row that names none is skipped.
                if (l_table.GetINTEntry(l_nRow, CTavString("Sex"), l_nSex) == 0 || l_nSex != a_nGender) {
                    continue;
                }
                if ((!l_bSecond && IsSecondExpansionRow(l_nRow)) || (!l_bFirst && IsFirstExpansionRow(l_nRow))) {
                    continue;
                }
                CTavString l_sBase;
                if (l_table.GetCTavStringEntry(l_nRow, CTavString("BaseResRef"), l_sBase) == 0 || l_sBase.IsEmpty()) {
                    continue;
                }
                // The base "hu_m_01_" becomes "po_hu_m_01_". The size is not part of the stored
                // name; AddEntry asks for the medium texture.
                CTavString l_sName("po_");
                l_sName = l_sName + CTavString(l_sBase);
                AddEntry(CResRef(l_sName.CStr()));
            }
        }
    }
    CTavArrayList<CTavString> l_files;
    // The player's files come after the table's rows and are not filtered by gender or race, as
    // only their names are looked at.
    if (g_pTavBase != nullptr && g_pTavBase->GetDirectoryList(l_files, CTavString("PORTRAITS:"), kTgaType, 0, 1) != 0) {
        for (int32_t i = 0; i < l_files.num; ++i) {
            CTavString l_sBase;
            if (PlayerPortraitBase(l_files.element[i], l_sBase)) {
                AddEntry(CResRef(l_sBase.CStr()));
            }
        }
    }
    // Both steps come last: the scroll range depends on the number of entries, and the viewport
    // needs the first of them.
    SetUpScrollBar();
    FrameViewport();
}

void CCharGenPortraitList::Refresh()
{
    CPanel::Refresh();
    FrameViewport();
}

void CCharGenPortraitList::FrameViewport()
{
    if (m_pModel == nullptr) {
        return;
    }
    // The camera follows the frame's corner: the grid hangs in screen units and must land where
    // the frame lies on the screen, not at the viewport's own origin.
    m_viewport.SetClip(this, "bottom", "top", 1);
    // The grid hangs from the first entry; the others follow it into the viewport's scene.
    if (!m_entries.empty()) {
        m_viewport.AddModel(m_entries.front()->GetModel());
    }
}

void CCharGenPortraitList::SetUpScrollBar()
{
    m_scrollBar.LoadModels("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_scrollBar.AttachToNode(this, "scrollmin");
    m_scrollBar.FitToNode(m_pModel, "scrollmax");
    m_scrollBar.SetRange(ScrollPositions());
    m_scrollBar.SetVisibleCount(kVisiblePixels);
    m_scrollBar.SetPositionCallback(this, &CCharGenPortraitList::OnScrolled);
    // Dragging uses the same handler as a finished move, so the grid follows the bar while it is
    // being dragged.
    m_scrollBar.SetDraggingCallback(this, &CCharGenPortraitList::OnScrolled);
}

void CCharGenPortraitList::OnScrolled(int32_t a_nPosition)
{
    if (m_pModel != nullptr) {
        // One scroll position is a hundredth of a unit: position 150 puts the pane at 1.5. The
        // position is absolute, so repeated calls do not add up.
        m_pModel->PlacePartAt("scrollpane", 0.0f, static_cast<float>(a_nPosition) * 0.01f, 0.0f, Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
    }
}

void CCharGenPortraitList::AddEntry(const CResRef& a_cName)
{
    auto l_pEntry = std::make_unique<CGuiCheckBox>();
    l_pEntry->LoadModel("CTL_CG_MPORTRAIT");
    SetPortraitTexture(l_pEntry->GetModel(), PortraitResRefForSize(a_cName, kPortraitSizeMedium));
    const int32_t l_nIndex = static_cast<int32_t>(m_entries.size());
    // The first entry hangs on the panel itself, marked by -1. Later ones hang on their
    // predecessor: index 1 by "next", index kPerRow by "nextrow", because it starts a new row.
    Placement l_placement{-1, "nextrow"};
    if (l_nIndex > 0) {
        l_placement = {l_nIndex - 1, l_nIndex % kPerRow != 0 ? "next" : "nextrow"};
    }
    CGuiObject* l_pOn = l_placement.m_nOn < 0 ? static_cast<CGuiObject*>(this) : m_entries.back().get();
    l_pEntry->AttachToNode(l_pOn, l_placement.m_sNode.c_str());
    l_pEntry->m_pParent = this;
    // The group gets the entries in the same order as the lists, so its selected index can be used
    // for m_names directly. It keeps working after the move below, which leaves the check box at
    // the same address.
    m_group.Add(l_pEntry.get());
    m_names.push_back(a_cName);
    m_placements.push_back(l_placement);
    // Stored last, because m_entries.back() must still be the predecessor when the entry is
    // attached above.
    m_entries.push_back(std::move(l_pEntry));
}

int32_t CCharGenPortraitList::ScrollPositions() const
{
    // The division gives the index of the last row, so a list of one row comes to 0 - 213. An
    // empty or short list is raised to 1, which leaves a single position and nothing to scroll.
    const int32_t l_nPositions = (GetCount() - 1) / kPerRow * kRowPixels - 213;
    return l_nPositions < 1 ? 1 : l_nPositions;
}

CResRef CCharGenPortraitList::GetSelectedResRef() const
{
    // With nothing selected the index is out of range and GetResRef answers with an empty name.
    return GetResRef(m_group.m_nSelected);
}

CResRef CCharGenPortraitList::GetResRef(int32_t a_nIndex) const
{
    if (a_nIndex < 0 || a_nIndex >= GetCount()) {
        return CResRef();
    }
    return m_names[static_cast<size_t>(a_nIndex)];
}

// The first match wins, so if a player's file has the same name as a table portrait, the table's
// entry is selected. When nothing matches, the present selection stays.
bool CCharGenPortraitList::SelectResRef(const CResRef& a_cName)
{
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (m_names[static_cast<size_t>(i)].IsEqual(a_cName)) {
            m_group.Select(i);
            return true;
        }
    }
    return false;
}
