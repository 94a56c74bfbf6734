/*
 * Puts a message popup on its layout: once the model is loaded the controls are bound to their
 * tags, and callers then fill in text and title, either directly or by string reference, and may
 * drop the check box.
 */
#include "clientfrontend/panelmotd.h"

#include "tavbase/tlktable.h"

CPanelMessageOfTheDay::CPanelMessageOfTheDay() : m_title(-1), m_neverShowLabel(-1)
{
    SetLayoutName("PRE_MOTD_POPUP");
}

void CPanelMessageOfTheDay::OnModelLoaded()
{
    m_closeButton.BindByTag(this, "CloseButton");
    m_messageBox.BindByTag(this, "MessageEdit");
    m_messageBox.SetReadOnly(true);
    m_messageBox.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_checkBox.BindByTag(this, "ShowCheckBox");
    m_title.BindByTag(this, "Title");
    m_neverShowLabel.m_nFlags |= kFixedBoxFlag;
    m_neverShowLabel.BindByTag(this, "NeverShowLabel");
    m_closeMark.BindByTag(this, "XButton");
}

void CPanelMessageOfTheDay::SetMessage(const CTavString& a_sText)
{
    m_messageBox.SetText(a_sText);
}

void CPanelMessageOfTheDay::SetMessageByStrRef(uint32_t a_nStrRef)
{
    // With no string table loaded the box is set to an empty text, so an earlier message does not
    // stay.
    m_messageBox.SetText(g_pTlkTable != nullptr ? g_pTlkTable->FetchText(a_nStrRef) : CTavString());
}

void CPanelMessageOfTheDay::SetTitleByStrRef(uint32_t a_nStrRef)
{
    m_title.m_text.SetTextByStrRef(a_nStrRef);
}

void CPanelMessageOfTheDay::HideCheckBox()
{
    m_checkBox.DislodgeModel();
}
