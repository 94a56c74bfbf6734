// ---- quick-bar chat text ----
// The chat prompt's line: sent whole on the channel of its chat mode.
#include "clientapp/qdclientapp.h"
#include "clientpanels/panelchat.h"
#include "clientprotocol/qdcmessage.h"

void CPanelChatPrompt::ProcessLine(const CTavString& a_sText, int32_t a_nMode)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    // Without a server the line goes nowhere.
    if (a_sText.IsEmpty() || l_pMessage == nullptr) {
        return;
    }
    switch (a_nMode) {
    case 1:
        l_pMessage->SendChatWhisper(a_sText);
        break;
    case kModeTalk:
        l_pMessage->SendChatTalk(a_sText);
        break;
    case 3:
        l_pMessage->SendChatParty(a_sText);
        break;
    case 4:
        l_pMessage->SendChatDM(a_sText);
        break;
    default:
        l_pMessage->SendChatShout(a_sText);
        break;
    }
}
