/*
 * Gives a button a caption that sits on its model, takes its wording from the layout and can grey
 * out with the button. The two free functions take the control or the text as parameters, so they
 * do not depend on the button class.
 */
#include "guitoolkit/guitextbutton.h"

#include "guitoolkit/guilayout.h"
#include "guitoolkit/panel.h"
#include "lumarin/lumstring.h"

void HangCaption(CGuiText& r_text, Gob* a_pModel)
{
    // The pair "text0" and "text1" is tried just when hanging on "text" fails.
    if (!r_text.HangOnNode(a_pModel, "text")) {
        r_text.FitBetweenNodes(a_pModel, "text0", "text1");
    }
}

void ReadControlCaption(CGuiObject& r_control, CGuiText& r_text, CResGFF* a_pLayout, const CResGFFStructRef& a_entry)
{
    if (a_pLayout == nullptr) {
        return;
    }
    CPanel* l_pPanel = r_control.m_pParent != nullptr ? r_control.m_pParent->AsPanel() : nullptr;
    // An entry found by the parent panel wins over the one passed in; without a panel parent,
    // a_entry is read directly.
    CGuiLayoutEntry* l_pEntry = l_pPanel != nullptr ? l_pPanel->FindLayoutEntry(a_entry) : nullptr;
    if (l_pEntry != nullptr) {
        r_text.ReadCaption(a_pLayout, *l_pEntry);
    } else {
        r_text.ReadCaption(a_pLayout, a_entry);
    }
}

CGuiTextButton::CGuiTextButton() : m_text(-1)
{
    m_text.SetOwner(this);
    m_text.SetCaptionAlignment(0.5f, 0.5f);
}

// The caption goes first: it hangs on the model the base deletes.
CGuiTextButton::~CGuiTextButton()
{
    m_text.Detach();
}

void CGuiTextButton::OnModelLoaded()
{
    HangCaption(m_text, m_pModel);
}

void CGuiTextButton::ReadLayoutFields(CResGFF* a_pLayout, const CResGFFStructRef& a_entry)
{
    ReadControlCaption(*this, m_text, a_pLayout, a_entry);
}

void CGuiTextButton::SetEnabled(int a_bEnable)
{
    // Without this flag the caption keeps its colour in both states.
    if ((m_nFlags & kFlagDimCaption) != 0) {
        if (a_bEnable != 0) {
            m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        } else {
            m_text.SetColor(0.5f, 0.5f, 0.5f, 1.0f);
        }
    }
    CGuiButton::SetEnabled(a_bEnable);
}
