// The least in-game panels the HUD owns: each opens its named layout and keeps what the HUD asks of
// it.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clienthud/portraits.h"
#include "clientpanels/chatfilterradial.h"
#include "clientpanels/panelchat.h"
#include "clientpanels/panelconversation.h"
#include "clientpanels/paneldm.h"
#include "clientpanels/panelingame.h"
#include "clientpanels/panelquickbar.h"
#include "clientprotocol/qdcmessage.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"

CPanelChat::CPanelChat(const char* a_pEditTag, const char* a_pBarModel, int32_t a_nX, int32_t a_nY)
    : m_sEditTag(a_pEditTag), m_cBarModel(a_pBarModel), m_nX(a_nX), m_nY(a_nY),
      m_fY(static_cast<float>(a_nY) * 0.01f)
{
    m_bRightWindow = a_pEditTag != nullptr && std::strcmp(a_pEditTag, kRightEditTag) == 0 ? 1 : 0;
    // The right window is shown only in the split layout.
    m_nTypeMask = m_bRightWindow != 0 ? kMaskSplitRight : kMaskAll;
    SetLayoutName("PNL_CHAT");
    // The HUD trims the window with its history.
    m_lines.SetLineLimit(0);
}

void CPanelChat::AddLine(const CTavString& a_sText, int32_t a_bAttachment, uint32_t a_nKind, int32_t a_nValue,
                         const CResRef& a_cResRef)
{
    m_lines.AddLine({a_sText, a_nKind, a_nValue, a_bAttachment != 0 ? 1 : 0, a_cResRef});
    int32_t l_nAdded = 0;
    if (CLumString* l_pString = m_edit.m_text.GetString()) {
        const int32_t l_nBefore = l_pString->GetLineCount();
        l_pString->AddLine(a_sText.CStr() != nullptr ? a_sText.CStr() : "");
        l_nAdded = l_pString->GetLineCount() - l_nBefore;
        if (m_edit.m_pModel != nullptr) {
            m_edit.RefitText();
        }
    }
    m_aTextLines.push_back(l_nAdded);
}

void CPanelChat::DropOldestLines(uint32_t a_nCount)
{
    m_lines.DropOldest(a_nCount);
    const size_t l_nDrop = std::min<size_t>(a_nCount, m_aTextLines.size());
    CLumString* l_pString = m_edit.m_text.GetString();
    for (size_t i = 0; i < l_nDrop; ++i) {
        for (int32_t j = 0; l_pString != nullptr && j < m_aTextLines[i] && l_pString->GetLineCount() > 0; ++j) {
            l_pString->DeleteLine(0);
        }
    }
    m_aTextLines.erase(m_aTextLines.begin(), m_aTextLines.begin() + static_cast<std::ptrdiff_t>(l_nDrop));
}

void CPanelChat::OnModelLoaded()
{
    m_edit.BindByTag(this, m_sEditTag.CStr());
    if (m_pModel != nullptr && m_pModel->FindPart("DragBar") != nullptr) {
        m_dragBar.LoadModel(m_cBarModel.GetResRefStr().CStr());
        m_dragBar.AttachToNode(this, "DragBar");
        m_dragBar.SetRightCallback(this, &CPanelChat::OnBarRightPress);
    }
}

void CPanelChat::SetMaxHeight(int32_t a_nPixels)
{
    m_nMaxHeight = a_nPixels;
    m_nHeight = std::min(m_nHeight, std::max(a_nPixels, 0));
}

void CPanelChat::MoveToY(float a_fY)
{
    m_fY = std::max(a_fY, 0.0f);
    MoveTo(static_cast<float>(m_nX) * 0.01f, m_fY);
}

void CPanelChat::Split(const char* a_pEditTag, const char* a_pBarModel)
{
    m_sEditTag = CTavString(a_pEditTag);
    m_cBarModel = CResRef(a_pBarModel);
    m_bCombined = 0;
    m_nTypeMask = kMaskSplitMain;
}

CPanelChat* CPanelChat::GetMainWindow()
{
    return m_bRightWindow != 0 && m_pPartner != nullptr ? m_pPartner : this;
}

void CPanelChat::Split()
{
    CPanelChat* l_pMain = GetMainWindow();
    l_pMain->Split("EDIT_CHAT_LEFT", "BUT_CHAT_BAR360");
    if (CPanelChat* l_pRight = l_pMain->m_pPartner) {
        l_pRight->m_nTypeMask = kMaskSplitRight;
        l_pRight->OpenIfClosed();
    }
}

void CPanelChat::Combine()
{
    CPanelChat* l_pMain = GetMainWindow();
    l_pMain->m_sEditTag = CTavString("EDIT_CHAT_MAIN");
    l_pMain->m_cBarModel = CResRef("BUT_CHAT_BAR720");
    l_pMain->m_bCombined = 1;
    l_pMain->m_nTypeMask = kMaskAll;
    if (CPanelChat* l_pRight = l_pMain->m_pPartner) {
        l_pRight->m_nTypeMask = kMaskSplitRight;
        if (l_pRight->IsOpen()) {
            l_pRight->Close(0);
        }
    }
}

void CPanelChat::OnBarRightPress()
{
    auto* l_pMenu = new (std::nothrow) CPanelRadialChatFilterMenu();
    if (l_pMenu != nullptr) {
        l_pMenu->OpenForChat(this);
    }
}

void CPanelChat::OpenIfClosed()
{
    if (!IsOpen()) {
        Open();
    }
}

void CPanelChat::RestartUpdates(uint32_t a_nMicroseconds)
{
    m_nUpdateTimer = a_nMicroseconds;
    StartUpdates();
}

void CPanelChat::Reposition()
{
    MoveTo(static_cast<float>(m_nX) * 0.01f, m_fY);
}

CPanelChatPrompt::CPanelChatPrompt()
{
    SetLayoutName("PNL_CHAT_PROMPT");
}

void CPanelChatPrompt::OpenIfClosed()
{
    if (!IsOpen()) {
        Open();
    }
}

void CPanelChatPrompt::Start(const CTavString& a_sText)
{
    OpenIfClosed();
    m_sText = a_sText;
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->SetFocus(this);
    }
}

CPanelConversation::CPanelConversation()
{
    SetLayoutName("PNL_DIALOG");
}

void CPanelConversation::Clear()
{
    m_sLine = CTavString();
    m_aReplies.clear();
    m_aReplyIds.clear();
    m_nSecondCount = 0;
    m_bSingleReply = 0;
    m_bWaiting = 0;
    m_nMarkedReply = -1;
    m_sMarkedText = CTavString();
    m_nHighlighted = -1;
    SetReplyColor(0.4f, 0.7f, 1.0f, 1.0f);
}

void CPanelConversation::SetReplies(uint32_t a_nCount, const std::vector<CTavString>& a_aTexts,
                                    const std::vector<uint32_t>& a_aIds, uint32_t a_nInactive)
{
    const size_t l_nCount = std::min<size_t>({a_nCount, a_aTexts.size(), a_aIds.size()});
    m_aReplies.assign(a_aTexts.begin(), a_aTexts.begin() + static_cast<std::ptrdiff_t>(l_nCount));
    m_aReplyIds.assign(a_aIds.begin(), a_aIds.begin() + static_cast<std::ptrdiff_t>(l_nCount));
    m_nSecondCount = std::min<uint32_t>(a_nInactive, static_cast<uint32_t>(l_nCount));
    m_nHighlighted = -1;
    ++m_nRefreshes;
}

void CPanelConversation::Select(int32_t a_nIndex)
{
    if (a_nIndex >= 0) {
        const uint32_t l_nCount = GetReplyCount();
        const uint32_t l_nIndex = static_cast<uint32_t>(a_nIndex);
        if (l_nIndex >= l_nCount || l_nIndex >= l_nCount - m_nSecondCount || m_bWaiting != 0) {
            return;
        }
    } else if (a_nIndex != kSelectEnd && a_nIndex != kSelectClose) {
        return;
    }
    // The hook may delete the panel: nothing of it is touched afterwards.
    m_replyHook(a_nIndex);
}

void CPanelConversation::SetReplyColor(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha)
{
    m_afReplyColor[0] = a_fRed;
    m_afReplyColor[1] = a_fGreen;
    m_afReplyColor[2] = a_fBlue;
    m_afReplyColor[3] = a_fAlpha;
}

void CPanelConversation::SetPortrait(const CResRef& a_cImage)
{
    m_cPortrait = a_cImage;
    SetPortraitTexture(m_pModel, a_cImage);
}

void CPanelOptionsMain::CloseAll()
{
    CloseOnTop(0);
}

void CPanelOptionsMain::Quit()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CloseAll();
    if (l_pApp != nullptr) {
        l_pApp->RequestReturnToMainMenu(1);
    }
}

// ---- quick bar ----
void CPanelDMChooser::RefreshAreaEntry(uint32_t a_oidArea, int32_t a_nType)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SendDMListRequest(a_oidArea, a_nType);
    }
}

void CPanelDMChooser::RefreshObjectEntry(int32_t a_nType, uint32_t a_oidObject)
{
    for (const CNodeEntry& r_entry : m_aNodeEntries) {
        if (r_entry.m_nCategory == a_nType && r_entry.m_oidObject == a_oidObject) {
            RefreshAreaEntry(r_entry.m_oidArea, a_nType);
            return;
        }
    }
}
// ---- end quick bar ----
