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
