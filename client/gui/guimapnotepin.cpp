/*
 * Shows notes on the area map and lets the player place and edit them. A pin keeps only a note's
 * id and looks the note up in the current area each time it is needed, while hovers and clicks go
 * to the owning map panel. The pin source starts a drag whose drop the map panel receives, and the
 * text panel fills its edit box from a pin's note.
 */
#include "clientgui/guimapnotepin.h"

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientcontrol/qdcmousecursor.h"
#include "clientgui/panelareamap.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmappin.h"
#include "clientworld/qdcmodule.h"
#include "guitoolkit/guiman.h"

// ---- Note pins ----

CGuiMapNotePin::CGuiMapNotePin(CPanelAreaMap* a_pMap, int32_t a_nNoteId, int32_t a_bEditable)
    : m_pMap(a_pMap), m_nNoteId(a_nNoteId), m_bEditable(a_bEditable)
{
    SetClickCallback(this, &CGuiMapNotePin::OnClicked);
}

int CGuiMapNotePin::OnMouseEnter()
{
    if (m_pMap != nullptr) {
        m_pMap->OnPinHover(this, 1);
    }
    SetHighlight(1);
    return 1;
}

int CGuiMapNotePin::OnMouseExit()
{
    if (m_pMap != nullptr) {
        m_pMap->OnPinHover(this, 0);
    }
    SetHighlight(0);
    return 1;
}

// Each step is tested because there may be no app, module or current area; a null result covers
// those cases as well as an id the area does not know. A nonzero m_bEditable is passed on as
// exactly 1.
CQDCMapPin* CGuiMapNotePin::FindNote() const
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    return l_pArea != nullptr ? l_pArea->FindMapPin(m_nNoteId, m_bEditable != 0 ? 1 : 0) : nullptr;
}

Vector CGuiMapNotePin::GetPosition()
{
    // A missing note yields the origin, so callers who must tell it from a note at 0,0,0 have to
    // ask FindNote.
    const CQDCMapPin* l_pNote = FindNote();
    return l_pNote != nullptr ? l_pNote->GetPosition() : Vector{0.0f, 0.0f, 0.0f};
}

void CGuiMapNotePin::OnClicked()
{
    if (m_pMap != nullptr) {
        m_pMap->OnPinClicked(this);
    }
}

// ---- The pin source ----

CGuiMapPinSource::CGuiMapPinSource(CPanelAreaMap* a_pMap) : m_pMap(a_pMap), m_dragIcon(CResRef("IR_BUY")) {}

void CGuiMapPinSource::OnLeftButtonDown()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDClientAppInternal* l_pInternal = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
    if (CQDCMouseCursor* l_pCursor = l_pInternal != nullptr ? l_pInternal->m_pMouseCursor : nullptr) {
        l_pCursor->SetCursor(kDragCursor, 0, 0, 0);
    }
    // The drop is reported to the map panel, not to this source, so without a panel no drag
    // starts.
    if (CGuiMan* l_pGui = GetGuiMan(); l_pGui != nullptr && m_pMap != nullptr) {
        l_pGui->StartDrag(this, &m_dragIcon, m_pMap, &CPanelAreaMap::OnPinSourceDropped);
    }
}

// ---- The pin text panel ----

CPanelMapPinText::CPanelMapPinText(CPanel* a_pOwner, CGuiMapNotePin* a_pPin, const Vector& a_vPosition)
    : CPanelCentered(), m_pPin(a_pPin), m_vPosition(a_vPosition)
{
    m_pOwner = a_pOwner;
    SetLayoutName(kLayout);
    SetDeleteOnClose();
}

void CPanelMapPinText::OnModelLoaded()
{
    m_title.BindByTag(this, "Title");
    m_textBox.BindByTag(this, "PinTextEdit");
    m_textBox.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelMapPinText::OnOk);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelMapPinText::OnCancel);
    m_deleteButton.BindByTag(this, "DeleteButton");
    m_deleteButton.SetClickCallback(this, &CPanelMapPinText::OnDelete);
    // Without a pin there is no note to delete, so the button's model is taken out. This comes
    // after the binding above, which is what ties the button to the layout.
    if (m_pPin == nullptr) {
        m_deleteButton.DislodgeModel();
        m_deleteButton.m_pParent = nullptr;
    }
}

void CPanelMapPinText::OnOpened()
{
    // With no pin, or a pin whose note is gone, the box keeps the text it already has.
    if (m_pPin != nullptr) {
        if (const CQDCMapPin* l_pNote = m_pPin->FindNote()) {
            m_textBox.SetText(l_pNote->m_sText);
        }
    }
    if (!m_textBox.IsReadOnly()) {
        m_textBox.TakeFocus();
    }
}

int CPanelMapPinText::OnEscape()
{
    CloseOnTop(kResultCancel);
    return 1;
}
