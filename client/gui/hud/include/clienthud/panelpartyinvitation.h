// CPanelPartyInvitation: the question whether to join another player's party (layout
// "PARTY_INVITATION"): OK accepts (result 1), Cancel declines (2), the reject button refuses (3),
// and a check box switches further invitations off. Like every message panel it deletes itself
// when it closes, whichever way; the HUD's completion callback hears the result first.
//
// Ownership: the panel owns itself once open; the HUD keeps a pointer that its completion callback
// clears.
#pragma once

#include <cstdint>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/panelmessage.h"
#include "tavbase/tavstring.h"

class CPanelPartyInvitation : public CPanelOkCancel {
public:
    static constexpr uint32_t kResultReject = 3;

    explicit CPanelPartyInvitation(const CTavString& a_sInviter);
    ~CPanelPartyInvitation() override;

    // The two buttons and the label as the base binds them, then "DisablePartyInviteCheck" and
    // "RejectButton".
    void Refresh() override;
    // Keys go to the base; none reaches the game while the question is up.
    int OnKeyDown(int32_t a_nKey, int32_t a_nModifiers) override;

    void Reject() { CloseOnTopAndDelete(kResultReject); }

    CGuiCheckBox m_disableCheck;
    CGuiButton m_rejectButton;
    CTavString m_sPlayer;
};
