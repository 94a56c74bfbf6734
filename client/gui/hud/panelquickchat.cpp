/*
 * Displays the quick-chat lines as two text columns, hotkeys beside phrases, and hands typed
 * characters to the client application, which runs the menu. The columns are fitted between nodes
 * of the panel's model, so the model is loaded first and the fonts and colours follow. A global
 * pointer leads to the panel built last.
 */
#include "clienthud/panelquickchat.h"

#include "clientapp/qdclientapp.h"
#include "guitoolkit/guifont.h"
#include "lumarin/lumstring.h"

CPanelQuickChat* g_pQuickChatPanel = nullptr;

CPanelQuickChat::CPanelQuickChat()
{
    LoadModel("PNL_QUICKCHAT");
    // The list has no model of its own: its columns hang on the panel's model, and a press on a
    // phrase reaches the list (the text's owner) inside this panel.
    m_list.m_pParent = this;
    m_list.m_text.FitBetweenNodes(m_pModel, "repliestext0", "repliestext1");
    m_list.m_prefix.m_text.FitBetweenNodes(m_pModel, "indextext0", "indextext1");
    SetFont(GetLanguageFont(GuiDialogFont()).CStr());
    for (CGuiText* l_pColumn : {&m_list.m_text, &m_list.m_prefix.m_text}) {
        l_pColumn->SetColor(0.4f, 0.7f, 1.0f, 1.0f);
        if (StringGob* l_pString = l_pColumn->GetString()) {
            l_pString->SetVerticalAlignment(0.0f);
            l_pString->SetColorEntry(1, 1.0f, 1.0f, 1.0f, 1.0f);
        }
    }
    MoveTo(kStartX, kStartY);
    SetAnimationFraction("size", kStartSize);
    g_pQuickChatPanel = this;
}

CPanelQuickChat::~CPanelQuickChat()
{
    // Cleared only while it still points here, so destroying an old panel after a new one was
    // built does not unregister the new one.
    if (g_pQuickChatPanel == this) {
        g_pQuickChatPanel = nullptr;
    }
}

int CPanelQuickChat::OnChar(int32_t a_nCharacter)
{
    // The answer is the application's, 1 when the menu took the character; without an application
    // it is 0.
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->QuickChatKey(a_nCharacter) : 0;
}

void CPanelQuickChat::SetFont(const char* a_pFont)
{
    m_list.m_text.SetFont(a_pFont);
    m_list.m_prefix.m_text.SetFont(a_pFont);
}

void CPanelQuickChat::Relayout()
{
    for (CGuiText* l_pColumn : {&m_list.m_text, &m_list.m_prefix.m_text}) {
        if (StringGob* l_pString = l_pColumn->GetString()) {
            l_pString->Relayout();
        }
    }
}

// Measures the phrase column alone, line by line, and scales pixels by 0.01: five lines of 16
// pixels give 0.8. Without a string the height is 0.
float CPanelQuickChat::GetTextHeight() const
{
    StringGob* l_pString = m_list.m_text.GetString();
    if (l_pString == nullptr) {
        return 0.0f;
    }
    float l_fPixels = 0.0f;
    const int32_t l_nLines = l_pString->GetLineCount();
    for (int32_t i = 0; i < l_nLines; ++i) {
        l_fPixels += l_pString->GetLineHeight(i);
    }
    return l_fPixels * 0.01f;
}
