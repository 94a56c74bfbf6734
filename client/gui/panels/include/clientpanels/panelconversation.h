// CPanelConversation: the conversation panel ("PNL_DIALOG"): the entry line the speaker said, the
// speaker's portrait and name, and the replies the player may choose for one state value of the
// conversation. The in-game HUD drives it (qdguiingame_conversation.cpp); the panel keeps what the
// HUD stores on it and passes every choice to the HUD's reply hook.
//
// Ownership: the panel owns its texts; the reply hook's target is not owned.
#pragma once

#include <cstdint>
#include <vector>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/panel.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CPanelConversation : public CPanel {
public:
    // The choices that are no reply: close without a message, end the conversation.
    static constexpr int32_t kSelectEnd = -3;
    static constexpr int32_t kSelectClose = -2;
    static constexpr uint32_t kNoObject = 0x7f000000;

    CPanelConversation();

    // Entry, replies, chosen reply, waiting flag and colours go; the hook and the object ids stay.
    void Clear();
    void SetEntryText(const CTavString& a_sText) { m_sLine = a_sText; }
    // The last a_nInactive replies are shown but cannot be chosen. Counts beyond the lists given
    // are cut to them.
    void SetReplies(uint32_t a_nCount, const std::vector<CTavString>& a_aTexts, const std::vector<uint32_t>& a_aIds,
                    uint32_t a_nInactive);
    uint32_t GetReplyCount() const { return static_cast<uint32_t>(m_aReplyIds.size()); }
    // The panel's own selection: a reply index reaches the hook only when it names a reply that can
    // be chosen and no earlier choice waits for the server; kSelectClose and kSelectEnd always do.
    void Select(int32_t a_nIndex);
    // Marks the reply the server confirmed (or another participant chose).
    void ShowChosenReply(uint32_t a_nReplyId, const CTavString& a_sText)
    {
        m_nMarkedReply = a_nReplyId;
        m_sMarkedText = a_sText;
    }
    void HighlightReply(int32_t a_nIndex) { m_nHighlighted = a_nIndex; }
    // Both text objects of the reply list (normal and entry 1) take the colour.
    void SetReplyColor(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha);
    void SetSpeakerName(const CTavString& a_sName) { m_sSpeakerName = a_sName; }
    // The portrait image goes on the panel model's placeholder texture.
    void SetPortrait(const CResRef& a_cImage);
    // Places entry and replies again.
    void Layout() { ++m_nLayouts; }

    template <class T>
    void SetReplyHook(T* a_pTarget, void (T::*a_pFunction)(int32_t))
    {
        m_replyHook.Set(a_pTarget, a_pFunction);
    }

    CTavString m_sLine;
    // The object the conversation belongs to (sent back with every choice) and the one speaking.
    uint32_t m_oidConversation = kNoObject;
    uint32_t m_oidSpeaker = kNoObject;
    std::vector<CTavString> m_aReplies;
    std::vector<uint32_t> m_aReplyIds;
    // The number of replies at the end of the list that cannot be chosen.
    uint32_t m_nSecondCount = 0;
    // The state value of the replies message, sent back unchanged.
    uint32_t m_nConversation = 0;
    int32_t m_bSingleReply = 0;
    // Set after a choice was sent, until the next entry.
    int32_t m_bWaiting = 0;
    // The reply someone chose, once marked; -1 while none is.
    int64_t m_nMarkedReply = -1;
    CTavString m_sMarkedText;
    int32_t m_nHighlighted = -1;
    float m_afReplyColor[4] = {0.4f, 0.7f, 1.0f, 1.0f};
    CTavString m_sSpeakerName;
    CResRef m_cPortrait;
    // Counted for the HUD's callers: every SetReplies and every Layout.
    int32_t m_nRefreshes = 0;
    int32_t m_nLayouts = 0;
    CGuiCallback<void(int32_t)> m_replyHook;
};
