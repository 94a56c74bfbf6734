// CPanelConversation: the conversation panel ("PNL_DIALOG"): the line the creature said and the
// replies the player may choose, for one conversation value.
#pragma once

#include <cstdint>
#include <vector>

#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"

class CPanelConversation : public CPanel {
public:
    // The reply indexes that end the conversation and close the panel.
    static constexpr int32_t kSelectEnd = -3;
    static constexpr int32_t kSelectClose = -2;

    CPanelConversation();

    // The reply chosen by index; the end and close indexes are remembered for the panel's driver.
    void Select(int32_t a_nIndex) { m_nSelected = a_nIndex; }

    CTavString m_sLine;
    uint32_t m_oidSpeaker = 0x7f000000;
    uint32_t m_oidPartner = 0x7f000000;
    std::vector<CTavString> m_aReplies;
    std::vector<uint32_t> m_aReplyIds;
    uint32_t m_nSecondCount = 0;
    uint32_t m_nConversation = 0;
    int32_t m_bEndOfTalk = 0;
    // The reply someone chose, once marked; -1 while none is.
    int64_t m_nMarkedReply = -1;
    CTavString m_sMarkedText;
    int32_t m_nRefreshes = 0;
    int32_t m_nSelected = 0;
};
