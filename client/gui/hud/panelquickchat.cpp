#include "clienthud/panelquickchat.h"

#include "clientapp/qdclientapp.h"
#include "guitoolkit/guifont.h"
#include "lumarin/lumstring.h"

CPanelQuickChat* g_pQuickChatPanel = nullptr;

namespace panelquickchat_cpp {

// Lines of one column as the text object shows them: one a line, in list order.
CTavString JoinLines(const std::vector<CGuiTwoColumnList::CLine>& a_aLines, bool a_bIndex)
{
    CTavString l_sText;
    for (size_t i = 0; i < a_aLines.size(); ++i) {
        if (i != 0) {
            l_sText = l_sText + CTavString("\n");
        }
        l_sText = l_sText + (a_bIndex ? a_aLines[i].m_sIndex : a_aLines[i].m_sText);
    }
    return l_sText;
}

}  // namespace panelquickchat_cpp

// ---- CGuiTwoColumnList ----

CGuiTwoColumnList::CGuiTwoColumnList() : m_text(-1), m_index(-1) {}

void CGuiTwoColumnList::FitToModel(Gob* a_pModel, const char* a_pTextA, const char* a_pTextB, const char* a_pIndexA,
                                   const char* a_pIndexB)
{
    if (a_pModel == nullptr) {
        return;
    }
    m_text.FitBetweenNodes(a_pModel, a_pTextA, a_pTextB);
    m_index.FitBetweenNodes(a_pModel, a_pIndexA, a_pIndexB);
}

void CGuiTwoColumnList::SetFont(const char* a_pFont)
{
    m_text.SetFont(a_pFont);
    m_index.SetFont(a_pFont);
}

void CGuiTwoColumnList::SetStyle(float a_fAlignV, float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha)
{
    for (CGuiText* l_pColumn : {&m_text, &m_index}) {
        l_pColumn->SetColor(a_fRed, a_fGreen, a_fBlue, a_fAlpha);
        if (StringGob* l_pString = l_pColumn->GetString()) {
            l_pString->SetVerticalAlignment(a_fAlignV);
            l_pString->SetColorEntry(1, 1.0f, 1.0f, 1.0f, 1.0f);
        }
    }
}

void CGuiTwoColumnList::Clear()
{
    m_aLines.clear();
    Relayout();
}

void CGuiTwoColumnList::AddLine(const CTavString& a_sIndex, const CTavString& a_sText, int32_t a_nData)
{
    m_aLines.push_back({a_sIndex, a_sText, a_nData});
}

void CGuiTwoColumnList::Relayout()
{
    m_text.SetText(panelquickchat_cpp::JoinLines(m_aLines, false));
    m_index.SetText(panelquickchat_cpp::JoinLines(m_aLines, true));
    for (CGuiText* l_pColumn : {&m_text, &m_index}) {
        if (StringGob* l_pString = l_pColumn->GetString()) {
            l_pString->Relayout();
        }
    }
}

float CGuiTwoColumnList::GetTextHeight() const
{
    StringGob* l_pString = m_text.GetString();
    if (l_pString == nullptr || m_aLines.empty()) {
        return 0.0f;
    }
    float l_fPixels = 0.0f;
    const int32_t l_nLines = l_pString->GetLineCount();
    for (int32_t i = 0; i < l_nLines; ++i) {
        l_fPixels += l_pString->GetLineHeight(i);
    }
    return l_fPixels * 0.01f;
}

const CGuiTwoColumnList::CLine* CGuiTwoColumnList::GetLine(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < GetLineCount() ? &m_aLines[a_nIndex] : nullptr;
}

void CGuiTwoColumnList::ClickLine(int32_t a_nLine)
{
    const CLine* l_pLine = GetLine(a_nLine);
    m_lineClicked(l_pLine != nullptr ? l_pLine->m_nData : -1);
}

// ---- CPanelQuickChat ----

CPanelQuickChat::CPanelQuickChat()
{
    LoadModel("PNL_QUICKCHAT");
    m_list.FitToModel(m_pModel, "repliestext0", "repliestext1", "indextext0", "indextext1");
    m_list.SetFont(GetLanguageFont(GuiDialogFont()).CStr());
    m_list.SetStyle(0.0f, 0.4f, 0.7f, 1.0f, 1.0f);
    MoveTo(kStartX, kStartY);
    SetAnimationFraction("size", kStartSize);
    g_pQuickChatPanel = this;
}

CPanelQuickChat::~CPanelQuickChat()
{
    if (g_pQuickChatPanel == this) {
        g_pQuickChatPanel = nullptr;
    }
}

int CPanelQuickChat::OnChar(int32_t a_nCharacter)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->QuickChatKey(a_nCharacter) : 0;
}
