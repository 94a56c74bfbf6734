/*
 * Fills a radial menu for one chat window and opens it at the mouse. ShowFor reads the window's
 * type mask and layout once and gives each entry the callback that reverses the present state. The
 * callbacks fetch the window through GetChat, so they do nothing once it is gone.
 */
#include "clientpanels/chatfilterradial.h"

#include "clientpanels/panelchat.h"
#include "guitoolkit/guiicon.h"

namespace chatfilterradial_cpp {

constexpr int32_t kCentreFrameKind = 2;

struct TypeEntry {
    int32_t m_nEntry;
    const char* m_pIcon;
    uint32_t m_nBits;
    int32_t m_nShownText;
    int32_t m_nHiddenText;
};

// The rows are not in entry order; m_nEntry names the place in the menu. Entry 0 is missing here
// because ShowFor fills it from the layout.
constexpr TypeEntry kTypeEntries[] = {
    {5, "IR_CMBTINFO", CPanelChat::kTypeCombat, 1408, 1407},
    {4, "IR_CHAT", CPanelChat::kTypeTalk, 67575, 67574},
    {3, "IR_DMCHAT", CPanelChat::kTypeGameMaster, 67573, 67572},
    {6, "IR_SHOUTS", CPanelChat::kTypeShout, 1395, 1394},
    {2, "IR_SERVERMSG", CPanelChat::kTypeServer, 1398, 1397},
    {1, "IR_PARTYCHAT", CPanelChat::kTypeParty, 1400, 1399},
};

}  // namespace chatfilterradial_cpp

namespace cfr = chatfilterradial_cpp;

CPanelChatFilterMenu::CPanelChatFilterMenu() = default;

CPanelChatFilterMenu::~CPanelChatFilterMenu() = default;

CPanelChat* CPanelChatFilterMenu::GetChat() const
{
    // The raw pointer is handed out only while the life record still yields an object; m_pChat
    // alone cannot tell that the window was destroyed.
    return m_chatLife.Get() != nullptr ? m_pChat : nullptr;
}

void CPanelChatFilterMenu::ShowFor(CPanelChat* a_pChat)
{
    if (a_pChat == nullptr) {
        // Nothing opens: the menu the caller made has nobody else to free it.
        delete this;
        // The menu no longer exists here, so no member may be touched, and the caller must not use
        // its pointer after ShowFor.
        return;
    }
    m_pChat = a_pChat;
    m_chatLife.Assign(&a_pChat->m_life);
    SetAutoDelete(1);
    CGuiIcon l_centre(CResRef("IR_CHAT"));
    SetCenterIcon(&l_centre, cfr::kCentreFrameKind);
    const uint32_t l_nMask = a_pChat->GetTypeMask();
    for (const cfr::TypeEntry& r_entry : cfr::kTypeEntries) {
        // With mask 0x41 the talk row (0x1) is shown and gets caption 67575 with OnHideType, while
        // the shout row (0x4) gets 1394 with OnShowType.
        const bool l_bShown = (l_nMask & r_entry.m_nBits) != 0;
        SetEntryStrRef(r_entry.m_nEntry, r_entry.m_pIcon, l_bShown ? r_entry.m_nShownText : r_entry.m_nHiddenText,
                       Select(this, l_bShown ? &CPanelChatFilterMenu::OnHideType
                                             : &CPanelChatFilterMenu::OnShowType),
                       static_cast<int32_t>(r_entry.m_nBits));
    }
    if (a_pChat->GetMainWindow()->IsCombined() != 0) {
        SetEntryStrRef(kEntryLayout, "IR_CHATCOMBINE", kTextSplit, Select(this, &CPanelChatFilterMenu::OnSplit),
                       0);
    } else {
        SetEntryStrRef(kEntryLayout, "IR_CHATSPLIT", kTextCombine,
                       Select(this, &CPanelChatFilterMenu::OnCombine), 0);
    }
    PopupAtMouse();
}

// The value is the row's bits as ShowFor stored them, cast back to unsigned for the mask.
void CPanelChatFilterMenu::OnShowType(int32_t a_nBits)
{
    if (CPanelChat* l_pChat = GetChat()) {
        l_pChat->SetTypeBits(static_cast<uint32_t>(a_nBits));
    }
}

void CPanelChatFilterMenu::OnHideType(int32_t a_nBits)
{
    if (CPanelChat* l_pChat = GetChat()) {
        l_pChat->ClearTypeBits(static_cast<uint32_t>(a_nBits));
    }
}

void CPanelChatFilterMenu::OnSplit(int32_t /*a_nValue*/)
{
    if (CPanelChat* l_pChat = GetChat()) {
        l_pChat->Split();
    }
}

void CPanelChatFilterMenu::OnCombine(int32_t /*a_nValue*/)
{
    if (CPanelChat* l_pChat = GetChat()) {
        l_pChat->Combine();
    }
}
