#include "guitoolkit/guidropdownlist.h"

#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"

// ---------------------------------------------------------------------------------------------
// CPanelDropDownPopup

void CPanelDropDownPopup::CloseList()
{
    // Leaving the top-panel stack tells this panel once more that it left the top.
    if (IsOpen()) {
        CloseOnTop(0);
    }
}

int CPanelDropDownPopup::OnClickOutside()
{
    CloseList();
    return 0;
}

int CPanelDropDownPopup::OnRightClickOutside()
{
    CloseList();
    return 0;
}

void CPanelDropDownPopup::OnLeaveTop()
{
    CloseList();
}

int CPanelDropDownPopup::OnEscape()
{
    CloseList();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// CGuiDropDownList

CGuiDropDownList::CGuiDropDownList()
{
    m_openButton.SetClickCallback(this, &CGuiDropDownList::OnButtonClicked);
    m_popup.LoadModel(kPopupModel);
}

CGuiDropDownList::~CGuiDropDownList()
{
    // The popup dies before the list box it carries: the list's model must not hang on its model
    // then, nor the popup stay on the GUI manager's stacks.
    m_popup.CloseList();
    if (m_pModel != nullptr) {
        m_pModel->SetAttachBehavior(nullptr);
    }
}

void CGuiDropDownList::OnButtonClicked()
{
    AttachToParent(&m_popup, "root");
    m_popup.OpenOnTop();
    if (Gob* l_pButtonModel = m_openButton.GetModel()) {
        const Vector l_vButton = l_pButtonModel->GetPosition();
        m_popup.MoveTo(l_vButton.x, l_vButton.y);
    }
}

int CGuiDropDownList::OnMouseEnter()
{
    CGuiMan* l_pGui = GetGuiMan();
    StringGob* l_pString = m_text.GetString();
    if (l_pGui == nullptr) {
        return 0;
    }
    const Vector& r_vHit = l_pGui->m_hit.m_vHitPoint;
    if (l_pString->PlaceCursorAt(r_vHit.x, r_vHit.y, r_vHit.z) == 0) {
        OnMouseExit();
        return 0;
    }
    const int32_t l_nRow = l_pString->GetCursorLine();
    if (l_nRow != m_nHoverRow) {
        OnMouseExit();
        m_nHoverRow = l_nRow;
        l_pString->SetLineColor(l_nRow, kHoverColour);
    }
    return 0;
}

int CGuiDropDownList::OnMouseExit()
{
    if (m_nHoverRow >= 0) {
        StringGob* l_pString = m_text.GetString();
        // The row may have gone since it was lit.
        if (m_nHoverRow < l_pString->GetLineCount()) {
            l_pString->SetLineColor(m_nHoverRow, kRestColour);
        }
        m_nHoverRow = -1;
    }
    return 0;
}
