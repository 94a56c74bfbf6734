/*
 * A text label that works with or without a model of its own. With a model, the text hangs on that
 * model's text node and the base class moves the model; without one, the text itself hangs on the
 * parent's model and is what gets attached or dislodged. Most methods therefore branch on
 * m_pModel.
 */
#include "guitoolkit/guilabel.h"

#include "guitoolkit/guilayout.h"
#include "guitoolkit/panel.h"
#include "lumarin/gob.h"
#include "tavbase/resgff.h"

CGuiLabel::CGuiLabel(int32_t a_nLineLimit) : m_text(a_nLineLimit)
{
    m_text.SetOwner(this);
    m_text.GetString()->SetHorizontalAlignment(0.0f);
    m_text.GetString()->SetVerticalAlignment(1.0f);
}

// The text goes first: it may hang on the model the base deletes.
CGuiLabel::~CGuiLabel()
{
    m_text.Detach();
}

// BindByTag calls this only when a model exists, and before ReadLayoutFields, which hangs the text
// itself when there is none.
void CGuiLabel::OnModelLoaded()
{
    m_text.HangOnNode(m_pModel, "text");
}

void CGuiLabel::SetHighlight(int a_bOn)
{
    if (a_bOn != 0) {
        m_text.SetColor(1.0f, 1.0f, 0.0f, 1.0f);
    } else {
        m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

void CGuiLabel::ReadLayoutFields(CResGFF* a_pLayout, const CResGFFStructRef& a_entry)
{
    if (a_pLayout == nullptr) {
        return;
    }
    CPanel* l_pPanel = m_pParent != nullptr ? m_pParent->AsPanel() : nullptr;
    // The entry can be found only until BuildFromLayout deletes the layout table; after that the
    // caption is read from the bare struct below.
    CGuiLayoutEntry* l_pEntry = l_pPanel != nullptr ? l_pPanel->FindLayoutEntry(a_entry) : nullptr;
    int32_t l_bFound = 0;
    if (m_pModel == nullptr && l_pEntry != nullptr) {
        CTavString l_sHook = a_pLayout->ReadFieldCTavString(&a_entry, "Obj_Parent_Hook", &l_bFound);
        if (l_sHook.IsEmpty()) {
            l_sHook = "root";
        }
        m_text.HangOnNode(l_pEntry->m_pParentModel, l_sHook.CStr());
    }
    if ((m_nFlags & kFlagFixedBox) != 0) {
        m_text.GetString()->SetWidth(a_pLayout->ReadFieldFLOAT(&a_entry, "Obj_Label_Width", &l_bFound, 0.0f));
        m_text.GetString()->SetHeight(a_pLayout->ReadFieldFLOAT(&a_entry, "Obj_Label_Height", &l_bFound, 0.0f));
    }
    if (l_pEntry != nullptr) {
        m_text.ReadCaption(a_pLayout, *l_pEntry);
    } else {
        m_text.ReadCaption(a_pLayout, a_entry);
    }
}

void CGuiLabel::AttachToParent(CGuiObject* a_pParent, const char* a_pNodeName)
{
    if (m_pModel != nullptr) {
        CGuiObject::AttachToParent(a_pParent, a_pNodeName);
    } else {
        // A null parent hands the text a null model here, so HangOnNode has to accept one.
        m_text.HangOnNode(a_pParent != nullptr ? a_pParent->GetModel() : nullptr, a_pNodeName);
    }
    m_pParent = a_pParent;
    Refresh();
}

void CGuiLabel::AttachBetweenNodes(CGuiObject* a_pParent, const char* a_pNodeA, const char* a_pNodeB)
{
    m_pParent = a_pParent;
    m_text.FitBetweenNodes(a_pParent != nullptr ? a_pParent->GetModel() : nullptr, a_pNodeA, a_pNodeB);
}

int CGuiLabel::DislodgeModel()
{
    if (m_pModel != nullptr) {
        return CGuiObject::DislodgeModel();
    }
    // Without a model, the text object is the only thing on screen, so it is dislodged in the
    // model's place.
    return DislodgeGuiModel(static_cast<Gob*>(m_text.GetString()));
}
