// CPanelMessageOfTheDay ("PRE_MOTD_POPUP"): a centred popup with a title, a longer text in a
// scrolling box, a close button, a close mark and a "never show again" check box with its caption.
// Its user fills the texts, decides whether the check box shows and sets what the close button and
// the close mark do; the popup adds no action of its own, so unset they do nothing.
#pragma once

#include <cstdint>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"

// ---- notices ----
// Not final: the multiplayer notices (CPanelMotdNotice, CPanelBuddyNotice) are this popup with a
// close action of their own.
// ---- end notices ----
class CPanelMessageOfTheDay : public CPanelCentered {
public:
    // The label flag that gives it the layout's text width.
    static constexpr uint32_t kFixedBoxFlag = 4;

    CPanelMessageOfTheDay();

    void OnModelLoaded() override;

    void SetMessage(const CTavString& a_sText);
    void SetMessageByStrRef(uint32_t a_nStrRef);
    void SetTitleByStrRef(uint32_t a_nStrRef);
    // The check box leaves the scene: neither shown nor clickable. The caption stays.
    void HideCheckBox();

    CGuiLayoutTextButton m_closeButton;
    CGuiScrollEdit m_messageBox;
    CGuiCheckBox m_checkBox;
    CGuiLabel m_title;
    CGuiLabel m_neverShowLabel;
    CGuiButton m_closeMark;
};
