#include "clientchargen/guiiconlist.h"

#include <algorithm>

#include "guitoolkit/guiicon.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "math3d/quaternion.h"
#include "tavbase/resref.h"

namespace guiiconlist_cpp {

constexpr const char* kScrollPaneNode = "scrollpane";
constexpr float kUnitsPerPixel = 0.01f;

void MoveNodeY(Gob* a_pModel, const char* a_pNode, float a_fY)
{
    if (a_pModel == nullptr || a_pModel->FindPart(a_pNode) == nullptr) {
        return;
    }
    Vector l_vAt{0.0f, 0.0f, 0.0f};
    Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    a_pModel->GetPartTransform(a_pNode, &l_vAt, &l_rotation);
    l_vAt.y = a_fY;
    a_pModel->SetPartTransform(a_pNode, l_vAt, l_rotation);
}

}  // namespace guiiconlist_cpp

CGuiIconList::CGuiIconList() : m_viewport("guiViewport")
{
    m_text.SetFont("fnt_galahad14");
    m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Every scroll of the text, by the bar or by an owner, takes the icons and the pane along.
    m_text.m_scrollToLine.Set(this, &CGuiIconList::OnScroll);
    m_text.m_scrollToPixel.Set(this, &CGuiIconList::OnScrollPixels);
}

CGuiIconList::~CGuiIconList()
{
    while (!m_icons.empty()) {
        m_icons.pop_back();
    }
}

void CGuiIconList::OnModelLoaded()
{
    CGuiListBox::OnModelLoaded();
    m_bHasOrigin = false;
    if (m_pModel != nullptr && m_pModel->FindPart(kAnchorNode) != nullptr) {
        Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        m_pModel->GetPartTransform(kAnchorNode, &m_vIconOrigin, &l_rotation);
        m_bHasOrigin = true;
    }
    // Icons made before the model hang on it now.
    m_attached.assign(m_icons.size(), false);
    UpdateWindow();
}

int32_t CGuiIconList::Update(float a_fSeconds)
{
    const int32_t l_nAnswer = CGuiListBox::Update(a_fSeconds);
    UpdateWindow();
    return l_nAnswer;
}

CGuiObject* CGuiIconList::GetIcon(int32_t a_nRow) const
{
    return a_nRow >= 0 && a_nRow < GetRowCount() ? m_icons[static_cast<size_t>(a_nRow)].get() : nullptr;
}

void CGuiIconList::ViewWindow(int32_t& r_nTop, int32_t& r_nBottom) const
{
    const int32_t l_nCount = GetRowCount();
    const LumStringViewState& r_view = m_text.GetView();
    r_nTop = std::clamp(r_view.m_nFirstLine, 0, std::max(l_nCount - 1, 0));
    if (r_view.m_nVisibleLines <= 0) {
        // Not laid out yet: every row counts as in view.
        r_nBottom = l_nCount - 1;
        return;
    }
    r_nBottom = std::min(r_nTop + r_view.m_nVisibleLines - 1, l_nCount - 1);
}

void CGuiIconList::HangIcon(int32_t a_nRow)
{
    CGuiObject* l_pIcon = GetIcon(a_nRow);
    if (l_pIcon == nullptr || m_pModel == nullptr) {
        return;
    }
    if (a_nRow == m_nFirstAttached) {
        l_pIcon->AttachToNode(this, kAnchorNode);
    } else {
        l_pIcon->AttachToNode(GetIcon(a_nRow - 1), kChainNode);
    }
    m_attached[static_cast<size_t>(a_nRow)] = true;
}

void CGuiIconList::TakeDown(int32_t a_nRow)
{
    CGuiObject* l_pIcon = GetIcon(a_nRow);
    if (l_pIcon == nullptr || !m_attached[static_cast<size_t>(a_nRow)]) {
        return;
    }
    l_pIcon->DislodgeModel();
    m_attached[static_cast<size_t>(a_nRow)] = false;
}

void CGuiIconList::PlaceIconPane(int32_t a_nTop)
{
    if (!m_bHasOrigin || m_pModel == nullptr) {
        return;
    }
    guiiconlist_cpp::MoveNodeY(m_pModel, kAnchorNode,
                               m_vIconOrigin.y - static_cast<float>(m_nRowHeight * a_nTop) * guiiconlist_cpp::kUnitsPerPixel);
}

void CGuiIconList::UpdateWindow()
{
    const int32_t l_nCount = GetRowCount();
    int32_t l_nTop = 0;
    int32_t l_nBottom = -1;
    ViewWindow(l_nTop, l_nBottom);
    // Rows that left the window come down first, so that no icon in view hangs on one out of it.
    for (int32_t i = 0; i < l_nCount; ++i) {
        if (i < l_nTop || i > l_nBottom) {
            TakeDown(i);
        }
    }
    const int32_t l_nOldFirst = m_nFirstAttached;
    m_nFirstAttached = l_nTop;
    m_nLastAttached = l_nBottom;
    for (int32_t i = l_nTop; i <= l_nBottom; ++i) {
        // The first icon hangs on the anchor; the others keep their links unless they were down,
        // or hung on the anchor as the first before the window moved up.
        if (!m_attached[static_cast<size_t>(i)] || i == l_nTop || i == l_nOldFirst) {
            HangIcon(i);
        }
    }
    PlaceIconPane(l_nTop);
}

void CGuiIconList::AddRow(int32_t a_nValue, const CTavString& a_sIcon, const CTavString& a_sText)
{
    const int32_t l_nRow = AddLine(a_sText);
    if (l_nRow < 0) {
        return;
    }
    SetRowValue(l_nRow, a_nValue);
    auto l_pIcon = std::make_unique<CGuiObject>();
    l_pIcon->LoadModel(m_sRowModel.CStr());
    if (a_sIcon.GetLength() > 0 && l_pIcon->m_pModel != nullptr) {
        CGuiIcon::PutTexture(l_pIcon->m_pModel, "gui_replace01", CResRef(a_sIcon));
    }
    m_icons.push_back(std::move(l_pIcon));
    m_attached.push_back(false);
    // A row inside the window hangs at once: on its predecessor, or on the anchor as the first.
    int32_t l_nTop = 0;
    int32_t l_nBottom = -1;
    ViewWindow(l_nTop, l_nBottom);
    if (l_nRow >= l_nTop && l_nRow <= l_nBottom) {
        m_nFirstAttached = l_nTop;
        m_nLastAttached = l_nBottom;
        HangIcon(l_nRow);
    }
}

void CGuiIconList::RemoveRow(int32_t a_nRow)
{
    if (a_nRow < 0 || a_nRow >= GetRowCount()) {
        return;
    }
    CGuiListBox::RemoveRow(a_nRow);
    const size_t l_nIndex = static_cast<size_t>(a_nRow);
    std::unique_ptr<CGuiObject> l_pRemoved = std::move(m_icons[l_nIndex]);
    const bool l_bWasAttached = m_attached[l_nIndex];
    m_icons.erase(m_icons.begin() + a_nRow);
    m_attached.erase(m_attached.begin() + a_nRow);
    if (l_bWasAttached && l_pRemoved != nullptr) {
        l_pRemoved->DislodgeModel();
    }
    // The row after the gap hangs where the removed one hung (so nothing hangs on the dying icon);
    // then the window is laid again and takes it down when it is out of view.
    if (a_nRow < GetRowCount() && m_pModel != nullptr) {
        CGuiObject* l_pFollower = m_icons[l_nIndex].get();
        if (a_nRow == 0) {
            l_pFollower->AttachToNode(this, kAnchorNode);
        } else {
            l_pFollower->AttachToNode(m_icons[l_nIndex - 1].get(), kChainNode);
        }
        m_attached[l_nIndex] = true;
    }
    if (m_nFirstAttached > a_nRow) {
        --m_nFirstAttached;
    }
    m_nFirstAttached = std::min(m_nFirstAttached, std::max(GetRowCount() - 1, 0));
    UpdateWindow();
    // The icons that hung on the removed one are re-hung before it dies.
    l_pRemoved.reset();
}

void CGuiIconList::RemoveAllRows()
{
    for (int32_t l_nRow = GetRowCount() - 1; l_nRow >= 0; --l_nRow) {
        RemoveRow(l_nRow);
    }
    m_rowValues.SetSize(0);
}

void CGuiIconList::ResizeKeepingTop(float a_fTextBottom, float a_fScrollBottom)
{
    m_bEndWasShown = false;
    Resize(a_fTextBottom, a_fScrollBottom);
}

void CGuiIconList::OnScroll(int32_t a_nPosition)
{
    guiiconlist_cpp::MoveNodeY(m_pModel, guiiconlist_cpp::kScrollPaneNode,
                               static_cast<float>(a_nPosition * m_nRowHeight) * guiiconlist_cpp::kUnitsPerPixel);
    ScrollToLineLinked(a_nPosition);
    UpdateWindow();
}

void CGuiIconList::OnScrollPixels(float a_fPixels)
{
    guiiconlist_cpp::MoveNodeY(m_pModel, guiiconlist_cpp::kScrollPaneNode, a_fPixels * guiiconlist_cpp::kUnitsPerPixel);
    ScrollToPixelLinked(a_fPixels);
    UpdateWindow();
}
