// CPanelConversation: the conversation panel ("PNL_DIALOG"): the speaker's portrait and name, the
// speaker's line (the entry) and the numbered list of the player's replies ("1.", "2." ... once per
// reply, however many lines it wraps over). The in-game HUD drives it (qdguiingame_conversation.cpp):
// it clears the panel for every entry, sets the texts and replies, and hears the player's choice
// through the reply hook.
//
// The replies of the second group (the last n of SetReplies) are shown in colour entry 2 and
// cannot be chosen; every other reply keeps the list's text colour. A step without replies shows
// one reply, the "end" text, whose choice reports kSelectClose. After the server confirmed a
// choice the panel is locked (m_bWaiting) until the next entry clears it.
//
// Ownership: the panel owns its texts and controls; the reply hook's target is not owned.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guikeyedtextlist.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guiviewport.h"
#include "guitoolkit/panel.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CPanelConversation : public CPanel {
public:
    // The choices that are no reply: close without a message, end the conversation.
    static constexpr int32_t kSelectEnd = -3;
    static constexpr int32_t kSelectClose = -2;
    static constexpr uint32_t kNoObject = 0x7f000000;
    // Talk-table texts: the single reply of a step without replies, and the text of an empty reply.
    static constexpr uint32_t kStrRefEndReply = 1742;
    static constexpr uint32_t kStrRefEmptyReply = 1741;
    static constexpr uint32_t kReplyNotChoosable = 0x1;
    static constexpr uint32_t kEndMode = 0x1;
    // The colour entry of the lines of replies that cannot be chosen.
    static constexpr uint16_t kColorNotChoosable = 2;

    // The heights Layout works out (GUI units).
    struct LayoutResult {
        // The entry text's height, at most 2.0; whether the entry then scrolls.
        float m_fEntry = 0.0f;
        bool m_bEntryScrolls = false;
        // Where the replies start below the top: entry + 0.4, at least 1.12.
        float m_fRepliesTop = 0.0f;
        // The panel's height before its margin: replies + top + 0.05, at least 2.54, at most the
        // limit; whether the replies then scroll.
        float m_fPanel = 0.0f;
        bool m_bRepliesScroll = false;
        // The panel's height getter's answer: panel + 0.04.
        float m_fHeight = 0.64f;
    };
    // a_fRoom: the distance from the panel's y to the chat area's top (below 4.0, or unknown
    // when negative, the limit is 4.0).
    static LayoutResult ComputeLayout(float a_fEntryHeight, float a_fRepliesHeight, float a_fRoom);

    CPanelConversation();
    ~CPanelConversation() override;

    // The speaker's name, the entry text and the reply list take their places on the model.
    void OnModelLoaded() override;

    // Replies, lock, end mode, colours and the entry's scroll position go; the hook stays.
    void Clear();
    void SetEntryText(const CTavString& a_sText);
    // The first a_nCount replies are listed (counts beyond the lists given are cut to them); the last
    // a_nInactive of them cannot be chosen. No replies: end mode with the one end reply.
    void SetReplies(uint32_t a_nCount, const std::vector<CTavString>& a_aTexts, const std::vector<uint32_t>& a_aIds,
                    uint32_t a_nInactive);
    uint32_t GetReplyCount() const { return static_cast<uint32_t>(m_aReplyIds.size()); }
    // The list's click and the number keys: nothing while locked, past the replies or for a reply
    // that cannot be chosen; in end mode kSelectClose, else the index.
    void ChooseReply(int32_t a_nIndex);
    // kSelectClose and kSelectEnd reach the hook as they are; an index goes through ChooseReply.
    void Select(int32_t a_nIndex);
    // The reply the server confirmed shows its text (a reply the panel does not list is appended
    // with the next number); the HUD then blanks the others and locks the panel.
    void ShowChosenReply(uint32_t a_nReplyId, const CTavString& a_sText);
    void HighlightReply(int32_t a_nIndex) { m_nHighlighted = a_nIndex; }
    // Text and highlight colour of the reply list and its numbers.
    void SetReplyColor(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha);
    void SetSpeakerName(const CTavString& a_sName);
    // The portrait image goes on the panel model's placeholder texture.
    void SetPortrait(const CResRef& a_cImage);
    // Places entry and replies and sizes the panel.
    void Layout();
    // The viewport clips to the span between the panel model's two nodes and carries the texts.
    void HangViewport(CGuiViewport& r_viewport, const char* a_pNodeA, const char* a_pNodeB,
                      std::initializer_list<StringGob*> a_texts);
    float GetHeight() override { return m_layout.m_fHeight; }
    int32_t IsEndMode() const { return (m_nEndMode & kEndMode) != 0 ? 1 : 0; }
    int32_t IsLocked() const { return m_bWaiting; }
    // The list's key of the first line of a reply's entry.
    int32_t FirstLineOfReply(int32_t a_nIndex) const;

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
    std::vector<uint32_t> m_aReplyFlags;
    // The number of replies at the end of the list that cannot be chosen.
    uint32_t m_nSecondCount = 0;
    // The state value of the replies message, sent back unchanged.
    uint32_t m_nConversation = 0;
    int32_t m_bSingleReply = 0;
    uint32_t m_nEndMode = 0;
    // Set after a choice was sent or confirmed, until the next entry: the panel is locked.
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

    CGuiLabel m_speakerName;
    CGuiScrollEdit m_entryText;
    CGuiKeyedTextList m_replyList;
    // The replies and a long entry scroll inside these, clipped to their frames of the panel.
    CGuiViewport m_repliesViewport{"Dialog_Viewport_Replies"};
    CGuiViewport m_entryViewport{"Dialog_Viewport_Entry"};
    LayoutResult m_layout;

private:
    void AddReplyEntry(int32_t a_nIndex, const CTavString& a_sText);
    void ClearReplies();
};
