/*
 * Gives a check box its own caption and keeps that caption's look fixed: the constructor sets the
 * style, the layout supplies the words, and the loaded model supplies the place to hang it.
 */
#include "clientmultiplayer/guibrowsertab.h"

#include "guitoolkit/guitextbutton.h"

CGuiBrowserTab::CGuiBrowserTab() : m_caption(1)
{
    m_caption.SetOwner(this);
    m_caption.SetFont(kFont);
    m_caption.GetString()->SetHorizontalAlignment(0.5f);
    m_caption.GetString()->SetVerticalAlignment(0.5f);
    m_caption.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

CGuiBrowserTab::~CGuiBrowserTab()
{
    m_caption.Detach();
}

void CGuiBrowserTab::OnModelLoaded()
{
    // The caption can be hung only now, since m_pModel has to be loaded first.
    HangCaption(m_caption, m_pModel);
}

void CGuiBrowserTab::ReadLayoutFields(CResGFF* a_pLayout, const CResGFFStructRef& a_entry)
{
    // The layout gives the words; the look is the tab's own.
    ReadControlCaption(*this, m_caption, a_pLayout, a_entry);
    // The style is set again after the read, so font, alignment or colour taken from the layout
    // does not last.
    m_caption.SetFont(kFont);
    m_caption.GetString()->SetHorizontalAlignment(0.5f);
    m_caption.GetString()->SetVerticalAlignment(0.5f);
    m_caption.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void CGuiBrowserTab::SetCaptionColor(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha)
{
    m_caption.SetColor(a_fRed, a_fGreen, a_fBlue, a_fAlpha);
}

// Nothing here turns the caption white again on enabling; that takes a SetCaptionColor call.
void CGuiBrowserTab::Disable()
{
    SetEnabled(0);
    SetCaptionColor(0.5f, 0.5f, 0.5f, 1.0f);
}
