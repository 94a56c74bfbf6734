// The conversation panel: entry text, numbered replies in a keyed list, the end reply, the chosen
// reply and the panel's layout.
#include "clientpanels/panelconversation.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "clientapp/qdclientapp.h"
#include "clienthud/portraits.h"
#include "clienthud/qdguiingame.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "tavbase/tlktable.h"

namespace panelconversation_cpp {

constexpr float kReplyColor[4] = {0.4f, 0.7f, 1.0f, 1.0f};
// The lines of replies that cannot be chosen stand back in grey.
constexpr float kNotChoosableColor[4] = {0.5f, 0.5f, 0.5f, 1.0f};
// A taller entry text is cut to this height and scrolls.
constexpr float kMaxEntryHeight = 2.0f;
constexpr float kMinRepliesTop = 1.12f;
constexpr float kMinPanelHeight = 2.54f;
// The smallest limit on the panel's height; ComputeLayout raises it when there is more room.
constexpr float kDefaultLimit = 4.0f;

CTavString TalkText(uint32_t a_nStrRef)
{
    if (g_pTlkTable == nullptr) {
        return CTavString();
    }
    CTlkFetchResult l_result;
    g_pTlkTable->Fetch(a_nStrRef, l_result, 1);
    return l_result.m_sText;
}

CTavString Number(uint32_t a_nNumber)
{
    CTavString l_sText;
    l_sText.Format("%u.", a_nNumber);
    return l_sText;
}

// The text's full height in GUI units.
float TextHeight(const CGuiText& a_text)
{
    // Text without a string object counts as height 0, which ComputeLayout turns into its minimum
    // sizes.
    StringGob* l_pString = a_text.GetString();
    if (l_pString == nullptr) {
        return 0.0f;
    }
    // Lays the string out anew before measuring, so that the height belongs to its current text
    // and width.
    l_pString->Relayout();
    return l_pString->GetTotalHeight();
}

// Reads the node's transform first and writes it back with only y changed, so x, z and the
// orientation survive. A missing model or a failed read leaves everything as it was.
void MoveNodeToHeight(Gob* a_pModel, const char* a_pNode, float a_fY)
{
    if (a_pModel == nullptr) {
        return;
    }
    Vector l_vPosition{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    if (a_pModel->GetPartTransform(a_pNode, &l_vPosition, &l_orientation) == 0) {
        return;
    }
    l_vPosition.y = a_fY;
    a_pModel->SetPartTransform(a_pNode, l_vPosition, l_orientation);
}

// Returns the node's y, or a_fDefault when there is no model or the read fails.
float NodeHeight(Gob* a_pModel, const char* a_pNode, float a_fDefault)
{
    Vector l_vPosition{0.0f, a_fDefault, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    if (a_pModel == nullptr || a_pModel->GetPartTransform(a_pNode, &l_vPosition, &l_orientation) == 0) {
        return a_fDefault;
    }
    return l_vPosition.y;
}

}  // namespace panelconversation_cpp

namespace pcv = panelconversation_cpp;

// Pure arithmetic on its arguments, kept apart from the scene work in Layout. Entry 2.5, replies
// 1.0 and room 3.0 give a scrolling entry of 2.0, replies from 2.4, a panel of 3.45 and a height
// of 3.49.
CPanelConversation::LayoutResult CPanelConversation::ComputeLayout(float a_fEntryHeight, float a_fRepliesHeight,
                                                                   float a_fRoom)
{
    LayoutResult l_result;
    l_result.m_fEntry = a_fEntryHeight;
    if (l_result.m_fEntry > pcv::kMaxEntryHeight) {
        l_result.m_fEntry = pcv::kMaxEntryHeight;
        l_result.m_bEntryScrolls = true;
    }
    // Leaves 0.4 below the entry, but the replies do not start above 1.12: an entry of 0.5 would
    // give 0.9 and gets 1.12.
    l_result.m_fRepliesTop = std::max(l_result.m_fEntry + 0.4f, pcv::kMinRepliesTop);
    float l_fPanel = std::max(a_fRepliesHeight + l_result.m_fRepliesTop + 0.05f, pcv::kMinPanelHeight);
    // The room can only raise the limit: 6.0 gives 6.0, while 3.0 and the -1.0 of an unknown room
    // both give 4.0.
    const float l_fLimit = a_fRoom >= pcv::kDefaultLimit ? a_fRoom : pcv::kDefaultLimit;
    // With an entry of 1.0 and replies of 3.0 the panel would need 4.45; under the limit of 4.0 it
    // is cut to 4.0 and the replies scroll.
    if (l_fPanel > l_fLimit) {
        l_fPanel = l_fLimit;
        l_result.m_bRepliesScroll = true;
    }
    l_result.m_fPanel = l_fPanel;
    l_result.m_fHeight = l_fPanel + 0.04f;
    return l_result;
}

CPanelConversation::CPanelConversation() : m_speakerName(1)
{
    SetLayoutName("PNL_DIALOG");
    m_speakerName.m_text.SetFont("fnt_galahad14");
    m_speakerName.m_text.GetString()->SetHorizontalAlignment(0.5f);
    m_speakerName.m_text.SetColor(0.4f, 0.7f, 1.0f, 1.0f);
    m_entryText.SetReadOnly(true);
    m_entryText.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Clicks enter through ChooseReply, where the tests for waiting and greyed replies are made.
    m_replyList.SetClickCallback(this, &CPanelConversation::ChooseReply);
    // The replies and their numbers are two separate strings. Both need this colour entry, because
    // SetReplies refers to it by index in each of them.
    for (StringGob* l_pString : {m_replyList.m_text.GetString(), m_replyList.m_prefix.m_text.GetString()}) {
        l_pString->SetColorEntry(kColorNotChoosable, pcv::kNotChoosableColor[0], pcv::kNotChoosableColor[1],
                                 pcv::kNotChoosableColor[2], pcv::kNotChoosableColor[3]);
    }
    SetReplyColor(pcv::kReplyColor[0], pcv::kReplyColor[1], pcv::kReplyColor[2], pcv::kReplyColor[3]);
}

CPanelConversation::~CPanelConversation() = default;

void CPanelConversation::OnModelLoaded()
{
    m_speakerName.AttachBetweenNodes(this, "name0", "name1");
    m_entryText.LoadModel("CTL_DIALOG_ENTRY");
    m_entryText.AttachToNode(this, "entrytext");
    m_replyList.LoadModel("CTL_DIALOG_REPLY");
    m_replyList.AttachToNode(this, "repliestext");
    // The number column is fitted between nodes of the list's own model, so that model has to be
    // loaded first.
    if (Gob* l_pList = m_replyList.GetModel()) {
        m_replyList.m_prefix.m_text.FitBetweenNodes(l_pList, "indextext0", "indextext1");
    }
}

// The three vectors run in parallel, index i meaning the same reply in each, so they are emptied
// together and with the visible list.
void CPanelConversation::ClearReplies()
{
    m_aReplies.clear();
    m_aReplyIds.clear();
    m_aReplyFlags.clear();
    m_replyList.Clear();
}

// Resets the state of one conversation, including the end mode, the waiting flag and the reply
// colour. The speaker's name and the portrait are not touched.
void CPanelConversation::Clear()
{
    m_sLine = CTavString();
    m_entryText.m_text.SetText(CTavString());
    // Without this, a new entry text could begin at the line to which the old one had been
    // scrolled.
    m_entryText.m_text.GetString()->SetFirstLine(0);
    ClearReplies();
    m_nSecondCount = 0;
    m_bSingleReply = 0;
    m_nEndMode = 0;
    m_bWaiting = 0;
    m_nMarkedReply = -1;
    m_sMarkedText = CTavString();
    m_nHighlighted = -1;
    m_oidSpeaker = kNoObject;
    SetReplyColor(pcv::kReplyColor[0], pcv::kReplyColor[1], pcv::kReplyColor[2], pcv::kReplyColor[3]);
}

void CPanelConversation::SetEntryText(const CTavString& a_sText)
{
    m_sLine = a_sText;
    m_entryText.m_text.SetText(a_sText);
}

void CPanelConversation::SetSpeakerName(const CTavString& a_sName)
{
    m_sSpeakerName = a_sName;
    m_speakerName.m_text.SetText(a_sName);
}

// The number shown is one higher than the index, so index 0 reads "1."; the index itself becomes
// the key that FirstLineOfReply searches for.
void CPanelConversation::AddReplyEntry(int32_t a_nIndex, const CTavString& a_sText)
{
    m_replyList.AddEntry(pcv::Number(static_cast<uint32_t>(a_nIndex) + 1), a_sText, a_nIndex);
}

void CPanelConversation::SetReplies(uint32_t a_nCount, const std::vector<CTavString>& a_aTexts,
                                    const std::vector<uint32_t>& a_aIds, uint32_t a_nInactive)
{
    ++m_nRefreshes;
    m_nHighlighted = -1;
    // Takes the smallest of the count and both list sizes, so that the loop can index texts and
    // ids without further tests.
    const uint32_t l_nCount = static_cast<uint32_t>(std::min<size_t>({a_nCount, a_aTexts.size(), a_aIds.size()}));
    // 1. No replies: the one end reply.
    if (l_nCount == 0) {
        // The nested call has one text and one id, so it cannot come back here. End mode is set
        // after it and makes ChooseReply report kSelectClose instead of an index; Clear resets it.
        SetReplies(1, {pcv::TalkText(kStrRefEndReply)}, {0xFFFFFFFFu}, 0);
        m_nEndMode |= kEndMode;
        return;
    }
    // 2.
    ClearReplies();
    // Capping at l_nCount keeps the unsigned subtraction in the loop from wrapping. With 5 replies
    // and 2 inactive, the indexes 3 and 4 are greyed.
    m_nSecondCount = std::min(a_nInactive, l_nCount);
    StringGob* l_pList = m_replyList.m_text.GetString();
    // 3. Only the replies of the second group are greyed; those before keep the text colour.
    for (uint32_t i = 0; i < l_nCount; ++i) {
        const CTavString l_sText = a_aTexts[i].IsEmpty() ? pcv::TalkText(kStrRefEmptyReply) : a_aTexts[i];
        // A wrapped reply takes several lines. Noting the line count before adding lets the loop
        // below grey every line the entry brought, in the text and in the number column.
        const int32_t l_nFirst = m_replyList.GetLineCount();
        AddReplyEntry(static_cast<int32_t>(i), l_sText);
        uint32_t l_nFlags = 0;
        if (i >= l_nCount - m_nSecondCount) {
            for (int32_t l_nLine = l_nFirst; l_nLine < m_replyList.GetLineCount(); ++l_nLine) {
                l_pList->SetLineColor(l_nLine, kColorNotChoosable);
                m_replyList.m_prefix.m_text.GetString()->SetLineColor(l_nLine, kColorNotChoosable);
            }
            l_nFlags |= kReplyNotChoosable;
        }
        // Stores the text as given, so a reply shown with the substitute string is still empty in
        // m_aReplies.
        m_aReplies.push_back(a_aTexts[i]);
        m_aReplyIds.push_back(a_aIds[i]);
        m_aReplyFlags.push_back(l_nFlags);
    }
}

void CPanelConversation::ChooseReply(int32_t a_nIndex)
{
    // The tests are ordered: negative values go out before the cast to unsigned, and the flags are
    // read only for an index in range.
    if (m_bWaiting != 0 || a_nIndex < 0 || static_cast<uint32_t>(a_nIndex) >= GetReplyCount() ||
        (m_aReplyFlags[static_cast<size_t>(a_nIndex)] & kReplyNotChoosable) != 0) {
        return;
    }
    // The hook may delete the panel: nothing of it is touched afterwards.
    m_replyHook(IsEndMode() != 0 ? kSelectClose : a_nIndex);
}

// The two special codes go straight to the hook, also while the panel is waiting; other values
// must pass the tests of ChooseReply. As there, no member may be used after the hook.
void CPanelConversation::Select(int32_t a_nIndex)
{
    if (a_nIndex == kSelectEnd || a_nIndex == kSelectClose) {
        m_replyHook(a_nIndex);
        return;
    }
    ChooseReply(a_nIndex);
}

int32_t CPanelConversation::FirstLineOfReply(int32_t a_nIndex) const
{
    for (size_t i = 0; i < m_replyList.m_aKeys.size(); ++i) {
        if (m_replyList.m_aKeys[i] == a_nIndex) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void CPanelConversation::ShowChosenReply(uint32_t a_nReplyId, const CTavString& a_sText)
{
    m_nMarkedReply = a_nReplyId;
    m_sMarkedText = a_sText;
    const auto l_it = std::find(m_aReplyIds.begin(), m_aReplyIds.end(), a_nReplyId);
    if (l_it == m_aReplyIds.end()) {
        // A reply with an unknown id is added to the visible list only; the parallel vectors do
        // not grow. With a reply count of 3 it gets key 3 and the number "4.".
        AddReplyEntry(static_cast<int32_t>(GetReplyCount()), a_sText);
        return;
    }
    const int32_t l_nIndex = static_cast<int32_t>(l_it - m_aReplyIds.begin());
    // The first line of that reply's entry, also when earlier replies wrapped.
    const int32_t l_nLine = FirstLineOfReply(l_nIndex);
    if (l_nLine >= 0) {
        m_replyList.m_text.GetString()->SetLineText(l_nLine, a_sText.CStr() != nullptr ? a_sText.CStr() : "");
        m_replyList.m_prefix.m_text.GetString()->SetLineText(l_nLine,
                                                             pcv::Number(static_cast<uint32_t>(l_nIndex) + 1).CStr());
    }
}

void CPanelConversation::SetReplyColor(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha)
{
    m_afReplyColor[0] = a_fRed;
    m_afReplyColor[1] = a_fGreen;
    m_afReplyColor[2] = a_fBlue;
    m_afReplyColor[3] = a_fAlpha;
    // Text and numbers take the same colour, as both the normal and the second one. Lines greyed
    // by SetReplies use their own colour entry.
    for (StringGob* l_pString : {m_replyList.m_text.GetString(), m_replyList.m_prefix.m_text.GetString()}) {
        l_pString->SetColor(a_fRed, a_fGreen, a_fBlue, a_fAlpha);
        l_pString->SetSecondColor(a_fRed, a_fGreen, a_fBlue, a_fAlpha);
    }
}

void CPanelConversation::SetPortrait(const CResRef& a_cImage)
{
    m_cPortrait = a_cImage;
    SetPortraitTexture(m_pModel, a_cImage);
}

// Works in a fixed order: refit the texts, measure them, compute the sizes, then move nodes and
// set scroll bars. Measuring before refitting would use the old line breaks.
void CPanelConversation::Layout()
{
    ++m_nLayouts;
    // 1.
    if (m_entryText.GetModel() != nullptr) {
        m_entryText.RefitText();
    }
    if (m_replyList.GetModel() != nullptr) {
        m_replyList.RefitText();
    }
    const float l_fEntry = pcv::TextHeight(m_entryText.m_text);
    const float l_fReplies = pcv::TextHeight(m_replyList.m_text);
    // 5. The room down to the chat area's top.
    float l_fRoom = -1.0f;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (const CQDGuiInGame* l_pHud = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
        l_pHud != nullptr && m_pModel != nullptr) {
        // The distance from the panel's origin down to the chat area; without a HUD or a model it
        // stays -1.0 and the default limit applies.
        l_fRoom = m_pModel->GetPosition().y - l_pHud->GetChatAreaTop();
    }
    m_layout = ComputeLayout(l_fEntry, l_fReplies, l_fRoom);
    // 2-3.
    if (m_layout.m_bEntryScrolls && m_entryText.GetModel() != nullptr) {
        // The scroll bar is bound the first time it is needed and afterwards only shown or hidden.
        if (m_entryText.m_scrollBar.GetModel() == nullptr) {
            m_entryText.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
        } else {
            m_entryText.ShowScrollBar(true);
        }
        HangViewport(m_entryViewport, "entryviewport0", "entryviewport1", {m_entryText.m_text.GetString()});
    } else {
        m_entryText.ShowScrollBar(false);
    }
    // Heights are measured downwards from the panel's origin while y grows upwards, hence the
    // minus sign.
    pcv::MoveNodeToHeight(m_pModel, "repliestext", -m_layout.m_fRepliesTop);
    // 6.
    if (m_pModel != nullptr) {
        // Converts the panel height into a position of the size animation: 0.64 gives 0, the
        // minimum 2.54 about 6.33, and 4.0 gives 11.2.
        SetAnimationFraction("size", (m_layout.m_fPanel - 0.64f) * 100.0f / 30.0f);
    }
    // 7.
    if (Gob* l_pList = m_replyList.GetModel()) {
        // Read after the size animation was set, so that any movement it gives this node is
        // included. Both columns then get the same lower end and must be fitted again between the
        // moved nodes.
        const float l_fBottom = pcv::NodeHeight(m_pModel, "indextextbottom", 0.0f);
        pcv::MoveNodeToHeight(l_pList, "text1", l_fBottom);
        pcv::MoveNodeToHeight(l_pList, "indextext1", l_fBottom);
        m_replyList.m_text.FitBetweenNodes(l_pList, "text0", "text1");
        m_replyList.m_prefix.m_text.FitBetweenNodes(l_pList, "indextext0", "indextext1");
        // The numbers start at the top of their column as the replies beside them do.
        m_replyList.m_prefix.m_text.GetString()->SetVerticalAlignment(0.0f);
    }
    // 9.
    if (m_layout.m_bRepliesScroll && m_replyList.GetModel() != nullptr) {
        if (m_replyList.m_scrollBar.GetModel() == nullptr) {
            m_replyList.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
        } else {
            m_replyList.ShowScrollBar(true);
        }
        // Replies and numbers share one viewport, so both columns are clipped by the same two
        // nodes.
        HangViewport(m_repliesViewport, "repliesviewport0", "repliesviewport1",
                     {m_replyList.m_text.GetString(), m_replyList.m_prefix.m_text.GetString()});
    } else {
        m_replyList.ShowScrollBar(false);
    }
}

void CPanelConversation::HangViewport(CGuiViewport& r_viewport, const char* a_pNodeA, const char* a_pNodeB,
                                      std::initializer_list<StringGob*> a_texts)
{
    if (m_pModel == nullptr) {
        return;
    }
    r_viewport.SetClip(this, a_pNodeA, a_pNodeB, 1);
    for (StringGob* l_pText : a_texts) {
        r_viewport.AddModel(l_pText);
    }
    // While the panel is closed the viewport is only prepared, not shown.
    if (IsOpen()) {
        r_viewport.Show();
    }
}
