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
