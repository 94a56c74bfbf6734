// The chat prompt's panel: the edit line the player types into, the chat-mode list and its button.
#include <cstring>

#include "clientpanels/panelchat.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "tavbase/tlktable.h"

namespace panelchatprompt_cpp {

constexpr const char* kPromptNode = "PNL_CHAT_PROMPT";
constexpr const char* kEditModel = "EDIT_CHAT_PROMPT";
constexpr const char* kModeListModel = "CTL_LST_CHATMODE";
constexpr const char* kModeButtonModel = "CTL_BTN_CHATMODE";
constexpr const char* kDefaultFont = "fnt_galahad14";
// The mode list and its button stand back a little from the typed text.
constexpr float kModeAlpha = 0.65f;

// Gives an empty string while there is no talk table, so mode rows built then are blank and
// captions shrink to the bare colon.
CTavString TalkText(uint32_t a_nStrRef)
{
    if (g_pTlkTable == nullptr) {
        return CTavString();
    }
    CTlkFetchResult l_result;
    g_pTlkTable->Fetch(a_nStrRef, l_result, 1);
    return l_result.m_sText;
}

}  // namespace panelchatprompt_cpp

namespace pcp = panelchatprompt_cpp;

CPanelChatPrompt::CPanelChatPrompt() : m_editLine(1)
{
    SetLayoutName("PNL_CHAT_PROMPT");
    m_editLine.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Enter and Escape of the edit line end up in this panel: OnEnter empties the line and
    // processes it, OnEditEscape only empties it.
    m_editLine.m_enter.Set(this, &CPanelChatPrompt::OnEnter);
    m_editLine.m_escape.Set(this, &CPanelChatPrompt::OnEditEscape);
    m_modeList.m_nRowHeight = kModeRowHeight;
    // Rows go in by kModeStrRefs order, and OnModeSelected stores the row index directly as the
    // mode. Reordering the table without the kMode values would send lines on the wrong channel.
    for (uint32_t l_nStrRef : kModeStrRefs) {
        m_modeList.AddLine(pcp::TalkText(l_nStrRef));
    }
    m_modeList.m_text.SetColor(1.0f, 1.0f, 1.0f, pcp::kModeAlpha);
    m_modeList.m_rowSelected.Set(this, &CPanelChatPrompt::OnModeSelected);
    m_modeList.m_openButton.m_text.SetColor(1.0f, 1.0f, 1.0f, pcp::kModeAlpha);
    m_modeList.m_openButton.m_text.SetText(ModeCaption(kModeTalk));
    SetFont(pcp::kDefaultFont);
}

CPanelChatPrompt::~CPanelChatPrompt()
{
    m_editLine.ReleaseFocus();
}

CTavString CPanelChatPrompt::ModeCaption(int32_t a_nMode)
{
    // A mode below zero or past the end of the table takes the first string, so the array is not
    // read out of bounds.
    const uint32_t l_nStrRef =
        a_nMode >= 0 && a_nMode < static_cast<int32_t>(std::size(kModeStrRefs)) ? kModeStrRefs[a_nMode] : kModeStrRefs[0];
    CTavString l_sText = pcp::TalkText(l_nStrRef);
    // A null CStr() is replaced by "" because std::string must not be built from a null pointer.
    std::string l_sCaption(l_sText.CStr() != nullptr ? l_sText.CStr() : "");
    l_sCaption += ":";
    return CTavString(l_sCaption.c_str());
}

void CPanelChatPrompt::SetFont(const char* a_pFont)
{
    m_cFont = CResRef(a_pFont);
    m_editLine.m_text.SetFont(a_pFont);
    m_modeList.m_text.SetFont(a_pFont);
    m_modeList.m_openButton.m_text.SetFont(a_pFont);
}

void CPanelChatPrompt::OnModelLoaded()
{
    m_editLine.LoadModel(pcp::kEditModel);
    m_editLine.AttachToNode(this, pcp::kPromptNode);
    m_modeList.m_openButton.LoadModel(pcp::kModeButtonModel);
    m_modeList.m_openButton.AttachToNode(this, pcp::kPromptNode);
    // The list's model is loaded only while it has none, whereas the edit line and the button load
    // theirs on each call.
    if (m_modeList.GetModel() == nullptr) {
        m_modeList.LoadModel(pcp::kModeListModel);
    }
}

void CPanelChatPrompt::Reposition()
{
    MoveTo(0.0f, 0.36f);
}

void CPanelChatPrompt::OpenIfClosed()
{
    if (!IsOpen()) {
        Open();
    }
}

void CPanelChatPrompt::SetText(const CTavString& a_sText)
{
    m_editLine.SetText(a_sText);
    m_editLine.TakeFocus();
}

void CPanelChatPrompt::Start(const CTavString& a_sText)
{
    // Opening comes first, so that SetText gives focus to the edit line of a panel that is already
    // open.
    OpenIfClosed();
    SetText(a_sText);
}
