// The chat windows: the log of each, its type mask, the split and combined layouts of the pair,
// the limits of its top edge and the portrait buttons of its lines.
#include "clientpanels/panelchat.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "client/qdccreaturestats.h"
#include "client/qdcplayer.h"
#include "clientapp/qdclientapp.h"
#include "clientgui/panelpartybar.h"
#include "clienthud/portraits.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/chatfilterradial.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdgameobject.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"

namespace panelchat_cpp {

constexpr const char* kPortraitButtonModel = "BUT_CHAT_REPLY";
constexpr const char* kScrollBarModel = "SCROLLBAR_SIMPLE";
constexpr const char* kScrollUpModel = "PB_SCRL_UP";
constexpr const char* kScrollDownModel = "PB_SCRL_DOWN";
// The log's text bottom and its scroll bar's end, above the text area's top.
constexpr float kTextAboveArea = 0.14f;
constexpr float kScrollAboveArea = 0.22f;
// Handed to the HUD's Refresh after the pair has been split or combined.
constexpr uint32_t kRefreshChatLayout = 128;
// A top at or below the text area + this counts as collapsed.
constexpr float kCollapsedBelow = 0.111f;

// The button is a tiny square: a sender's portrait given by its base name (a creature's, ending in
// '_') is shown in its tiny size, which is an image; a name of an image stays as it is.
CResRef ButtonPortrait(const CResRef& a_cPortrait)
{
    constexpr int kTiny = 1;
    const CTavString l_sName = a_cPortrait.GetResRefStr();
    const char* l_pName = l_sName.CStr();
    const size_t l_nLength = l_pName != nullptr ? std::strlen(l_pName) : 0;
    // The length is tested first, so an empty name never reads the character before its start.
    return l_nLength > 0 && l_pName[l_nLength - 1] == '_' ? PortraitResRefForSize(a_cPortrait, kTiny) : a_cPortrait;
}

// The order of the two calls matters: Clamp(5, 2, 1) is max(min(5, 1), 2) = 2. std::clamp has
// undefined behaviour for such crossed limits.
float Clamp(float a_fValue, float a_fMinimum, float a_fMaximum)
{
    // A maximum below the minimum leaves the minimum.
    return std::max(std::min(a_fValue, a_fMaximum), a_fMinimum);
}

}  // namespace panelchat_cpp

namespace pcc = panelchat_cpp;

// ---------------------------------------------------------------------------------------------
// Portrait buttons

CGuiChatPortraitButton::CGuiChatPortraitButton(uint32_t a_nSenderId, int32_t a_nFirstLine)
    : m_nSenderId(a_nSenderId), m_nFirstLine(a_nFirstLine)
{
    SetClickCallback(this, &CGuiChatPortraitButton::OnPortraitClicked);
}

// Appears only for a sender that is both a creature known to the client and a member on the party
// bar. Without creature stats the hit points read 0/0 and the name comes from the member's picture
// record.
void CGuiChatPortraitButton::ShowTooltip()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGuiInGame* l_pHud = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    CQDCCreature* l_pCreature = l_pApp != nullptr ? l_pApp->GetClientCreature(m_nSenderId) : nullptr;
    CPanelPartyBar* l_pBar = l_pHud != nullptr ? l_pHud->GetPartyBar() : nullptr;
    const CPanelPartyBar::Member* l_pMember = l_pBar != nullptr ? l_pBar->FindMember(m_nSenderId) : nullptr;
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pCreature == nullptr || l_pMember == nullptr || l_pGui == nullptr) {
        return;
    }
    const CQDCCreatureStats* l_pStats = l_pCreature->GetStats();
    // No check of the app is needed here: a creature was found, and that lookup runs only with an
    // app.
    const CQDCModule* l_pModule = l_pApp->GetModule();
    const CTavString l_sFullName = l_pStats != nullptr ? l_pStats->GetFullName() : CTavString();
    const CTavString& r_sName = l_sFullName.IsEmpty() ? l_pMember->m_picture.m_sFullName : l_sFullName;
    const CTavString l_sArea = l_pModule != nullptr ? l_pModule->GetAreaName(l_pMember->m_oidArea) : CTavString();
    CTavString l_sText;
    l_sText.Format("%s %d/%d\n%s", r_sName.CStr() != nullptr ? r_sName.CStr() : "",
                   l_pStats != nullptr ? static_cast<int>(l_pStats->m_nCurrentHitPoints) : 0,
                   l_pStats != nullptr ? static_cast<int>(l_pStats->m_nMaxHitPoints) : 0,
                   l_sArea.CStr() != nullptr ? l_sArea.CStr() : "");
    l_pGui->ShowTooltip(l_sText, 0);
}

// Starts the chat prompt with a /tp command for the sender, leaving the player to type the rest
// after the trailing space. The player is looked up at the click, so a button whose sender has
// gone does nothing.
void CGuiChatPortraitButton::OnPortraitClicked()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGuiInGame* l_pHud = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    if (l_pHud == nullptr || l_pApp->GetGameObject(m_nSenderId) == nullptr) {
        return;
    }
    const CQDCPlayer* l_pPlayer = l_pApp->FindPlayerByServerId(m_nSenderId);
    if (l_pPlayer == nullptr) {
        return;
    }
    // Another player chose the name: a quote in it would end the argument.
    std::string l_sName;
    for (const char* l_p = l_pPlayer->m_sPlayerName.CStr(); l_p != nullptr && *l_p != 0; ++l_p) {
        if (*l_p != '"') {
            l_sName.push_back(*l_p);
        }
    }
    CTavString l_sText;
    // The name is passed as an argument, never as the format, so a percent sign in it stays plain
    // text. A name typed as An"na gives /tp "Anna".
    l_sText.Format("/tp \"%s\" ", l_sName.c_str());
    if (l_pHud->m_pChatPrompt != nullptr) {
        l_pHud->m_pChatPrompt->Start(l_sText);
    }
}

// ---------------------------------------------------------------------------------------------
// The window

CPanelChat::CPanelChat(const char* a_pEditTag, const char* a_pBarModel, int32_t a_nX, int32_t a_nY)
    : m_sEditTag(a_pEditTag), m_cBarModel(a_pBarModel), m_nX(a_nX), m_nY(a_nY),
      m_fY(static_cast<float>(a_nY) * 0.01f)
{
    // The edit tag alone decides which window of the pair this is, and with it the starting mask.
    m_bRightWindow = a_pEditTag != nullptr && std::strcmp(a_pEditTag, kRightEditTag) == 0 ? 1 : 0;
    // The right window is shown only in the split layout.
    m_nTypeMask = m_bRightWindow != 0 ? kMaskSplitRight : kMaskAll;
    SetLayoutName("PNL_CHAT");
    // The HUD trims the window with its history.
    m_lines.SetLineLimit(0);
    m_edit.SetReadOnly(true);
    m_edit.SetLineSpacing(kLogLineSpacing);
}

// ClearLog takes the portrait models off their text lines while the buttons owning them still
// exist.
CPanelChat::~CPanelChat()
{
    ClearLog();
}

// Counts wrapped text lines, not messages; m_nMessageCount holds the latter.
int32_t CPanelChat::GetLogLineCount() const
{
    return m_edit.m_text.GetString() != nullptr ? m_edit.m_text.GetString()->GetLineCount() : 0;
}

// The line must already be in the log, because the button's model is hung on it by index.
// m_aPortraits owns the button; a button whose model failed to load is kept too, just without a
// picture on the line.
void CPanelChat::AddPortraitButton(int32_t a_nFirstLine, int32_t a_nSenderId, const CResRef& a_cPortrait)
{
    std::unique_ptr<CGuiChatPortraitButton> l_pButton(
        new (std::nothrow) CGuiChatPortraitButton(static_cast<uint32_t>(a_nSenderId), a_nFirstLine));
    if (l_pButton == nullptr) {
        return;
    }
    l_pButton->LoadModel(pcc::kPortraitButtonModel);
    if (l_pButton->GetModel() != nullptr) {
        SetPortraitTexture(l_pButton->GetModel(), pcc::ButtonPortrait(a_cPortrait));
        if (StringGob* l_pString = m_edit.m_text.GetString()) {
            l_pString->SetLineObject(l_pButton->GetModel(), a_nFirstLine);
        }
    }
    m_aPortraits.push_back(std::move(l_pButton));
}

void CPanelChat::AddLine(const CTavString& a_sText, int32_t a_bHasPortrait, uint32_t a_nType, int32_t a_nSenderId,
                         const CResRef& a_cPortrait)
{
    // 1-2. A line outside the mask changes nothing.
    StringGob* l_pString = m_edit.m_text.GetString();
    if ((a_nType & m_nTypeMask) == 0 || l_pString == nullptr) {
        return;
    }
    // Read before the text is added, since the new lines would push the end away from a view that
    // was showing it.
    const bool l_bAtEnd = m_edit.IsShowingEnd();
    // The count before adding is the index of the message's first line.
    const int32_t l_nFirst = l_pString->GetLineCount();
    // 3-4. The text wraps into the log; a portrait message takes two lines at least.
    if (l_pString->AddLine(a_sText.CStr() != nullptr ? a_sText.CStr() : "") < 0) {
        return;
    }
    if (a_bHasPortrait != 0 && l_pString->GetLineCount() - l_nFirst < 2) {
        l_pString->AddLine("");
    }
    const int32_t l_nLast = l_pString->GetLineCount() - 1;
    m_edit.SpaceLines(l_pString, l_nFirst, l_nLast + 1);
    // 5. The message's last line.
    l_pString->SetLineTag(l_nLast, kLastLineOfMessage);
    // The gap after a message is added to the height its last line has by now, so this follows
    // SpaceLines.
    l_pString->SetLineHeight(l_nLast, l_pString->GetLineHeight(l_nLast) +
                                          (a_bHasPortrait != 0 ? kSpacingPortrait : kSpacingPlain));
    ++m_nMessageCount;
    // With 10 lines in the log, a one-line portrait message gets a blank second line: first is 10,
    // last is 11, and 11 + 1 - 10 = 2 is stored. This array and m_lines each gain one entry per
    // message and must stay in step.
    m_aTextLines.push_back(l_nLast + 1 - l_nFirst);
    m_lines.AddLine({a_sText, a_nType, a_nSenderId, a_bHasPortrait != 0 ? 1 : 0, a_cPortrait});
    // 6. A log at its end follows it.
    if (m_edit.m_pModel != nullptr) {
        if (l_bAtEnd) {
            m_edit.m_nPendingScrollLine = 1000000;
        }
        m_edit.RefitText();
        m_edit.StartUpdates();
    }
    // 7.
    if (a_bHasPortrait != 0) {
        AddPortraitButton(l_nFirst, a_nSenderId, a_cPortrait);
    }
}

void CPanelChat::RemoveOldestMessages(uint32_t a_nCount)
{
    StringGob* l_pString = m_edit.m_text.GetString();
    if (l_pString == nullptr) {
        return;
    }
    const bool l_bAtEnd = m_edit.IsShowingEnd();
    const int32_t l_nFirstVisible = l_pString->GetViewState().m_nFirstLine;
    int32_t l_nRemoved = 0;
    for (uint32_t n = 0; n < a_nCount && l_pString->GetLineCount() > 0; ++n) {
        // Line 0 goes until the one that closed a message went.
        bool l_bLast = false;
        while (!l_bLast && l_pString->GetLineCount() > 0) {
            // AddLine tags the last line of every message, which is how a message's wrapped lines
            // are told from the next message's.
            l_bLast = (l_pString->GetLineTag(0) & kLastLineOfMessage) != 0;
            // The portrait's model leaves the line before the line is deleted; the button that
            // owns it is destroyed only in the loop further down.
            l_pString->SetLineObject(nullptr, 0);
            l_pString->DeleteLine(0);
            ++l_nRemoved;
        }
        // The guards here and below keep the count from wrapping under zero and the erase off an
        // empty array.
        if (m_nMessageCount > 0) {
            --m_nMessageCount;
        }
        if (!m_aTextLines.empty()) {
            m_aTextLines.erase(m_aTextLines.begin());
        }
        m_lines.DropOldest(1);
    }
    // The buttons of lines that went, and the first lines of those that stay.
    for (auto l_it = m_aPortraits.begin(); l_it != m_aPortraits.end();) {
        (*l_it)->m_nFirstLine -= l_nRemoved;
        // A negative first line means that the button's message was among those removed.
        if ((*l_it)->m_nFirstLine < 0) {
            l_it = m_aPortraits.erase(l_it);
        } else {
            ++l_it;
        }
    }
    if (l_nRemoved > 0) {
        m_edit.StartUpdates();
    }
    if (!l_bAtEnd) {
        // The text the user scrolled to stays where it is.
        l_pString->SetFirstLine(std::max(l_nFirstVisible - l_nRemoved, 0));
    }
}

// Empties the text and every record kept beside it. The records are cleared even when there is no
// text object, so the counters cannot outlive the log.
void CPanelChat::ClearLog()
{
    if (StringGob* l_pString = m_edit.m_text.GetString()) {
        // Running from the last line down keeps the remaining indexes valid while lines are
        // deleted.
        for (int32_t i = l_pString->GetLineCount() - 1; i >= 0; --i) {
            l_pString->SetLineObject(nullptr, i);
            l_pString->DeleteLine(i);
        }
        l_pString->SetFirstLine(0);
    }
    // The buttons go only after the loop above has taken their models off the lines.
    m_aPortraits.clear();
    m_aTextLines.clear();
    m_lines.Clear();
    m_nMessageCount = 0;
}

// Refills the log from the HUD's history under a new mask. The window's own m_lines would not do,
// as it holds only messages the previous mask let through. The result is the number of wrapped
// lines.
int32_t CPanelChat::Rebuild(uint32_t a_nMask, CQDChatLine* const* a_ppHistory, uint32_t a_nCount)
{
    // Set before the loop, because AddLine filters by this mask.
    m_nTypeMask = a_nMask;
    ClearLog();
    m_edit.StartUpdates();
    for (uint32_t i = 0; a_ppHistory != nullptr && i < a_nCount; ++i) {
        const CQDChatLine* l_pLine = a_ppHistory[i];
        if (l_pLine == nullptr) {
            continue;
        }
        // An attachment is what makes a history line a portrait message; its value serves as the
        // sender's id.
        const CQDChatAttachment* l_pPortrait = l_pLine->m_pAttachment.get();
        AddLine(l_pLine->m_sText, l_pPortrait != nullptr ? 1 : 0, l_pLine->m_nKind,
                l_pPortrait != nullptr ? l_pPortrait->m_nValue : 0,
                l_pPortrait != nullptr ? l_pPortrait->m_cResRef : CResRef());
    }
    return GetLogLineCount();
}

// The array stays the HUD's, so callers use it at once and do not free it. Without a HUD they get
// null and 0, which Rebuild takes as an empty history.
void CPanelChat::GetHistory(CQDChatLine* const*& r_ppHistory, uint32_t& r_nCount)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDGuiInGame* l_pHud = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    r_ppHistory = l_pHud != nullptr ? l_pHud->GetChatLines() : nullptr;
    r_nCount = l_pHud != nullptr ? l_pHud->GetChatCount() : 0;
}

void CPanelChat::OnModelLoaded()
{
    LoadFormModels();
}

// Runs on the first load and again at each split or combine, when m_sEditTag and m_cBarModel name
// other models. It does nothing until the panel's own model is there.
void CPanelChat::LoadFormModels()
{
    if (m_pModel == nullptr) {
        return;
    }
    // The text and the scroll bar leave the old log before it goes.
    m_edit.m_text.Detach();
    m_edit.ShowScrollBar(false);
    m_edit.LoadModel(m_sEditTag.CStr());
    m_edit.AttachToNode(this, "EditBox");
    // The log's own colour, entry 0, white: a line wrapped into a continuation line draws in it.
    m_edit.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The scroll bar is bound once. On later runs it is already loaded and only has to be shown
    // again after being hidden above.
    if (m_edit.m_scrollBar.GetModel() == nullptr) {
        m_edit.BindScrollBar(pcc::kScrollBarModel, pcc::kScrollUpModel, pcc::kScrollDownModel);
    } else {
        m_edit.ShowScrollBar(true);
    }
    if (m_pModel->FindPart("DragBar") != nullptr) {
        m_dragBar.LoadModel(m_cBarModel.GetResRefStr().CStr());
        m_dragBar.AttachToNode(this, "DragBar");
        m_dragBar.SetRightCallback(this, &CPanelChat::OnBarRightPress);
        m_dragBar.SetClickCallback(this, &CPanelChat::OnBarClick);
        m_dragBar.SetPressCallback(this, &CPanelChat::OnBarPress);
        m_dragBar.SetMoveFilter(this, &CPanelChat::OnBarMoved);
        // The release runs the same handler as the press, so the height reached by a drag is
        // remembered as well.
        m_dragBar.SetReleaseCallback(this, &CPanelChat::OnBarPress);
        m_dragBar.SetTarget(this);
    }
    // The log gets its size before Refresh clips the viewport to it.
    LayoutLog();
    Refresh();
}

// Fits the log to the window's current height. Both ends are offsets from the window's top edge,
// negative downwards: with the text area's top at 1.2 and the window's top at 3.2, the text ends
// at -1.86 and the scroll bar at -1.78.
void CPanelChat::LayoutLog()
{
    if (m_edit.GetModel() == nullptr) {
        return;
    }
    // Asked before the resize, which can change whether the end is in view.
    const bool l_bAtEnd = m_edit.IsShowingEnd();
    m_edit.Resize(m_fTextAreaTop - m_fY + pcc::kTextAboveArea, m_fTextAreaTop - m_fY + pcc::kScrollAboveArea);
    if (l_bAtEnd) {
        m_edit.m_nPendingScrollLine = 1000000;
        m_edit.StartUpdates();
    }
}

void CPanelChat::Refresh()
{
    if (m_edit.GetModel() == nullptr) {
        return;
    }
    m_viewport.SetClip(&m_edit, "bottom", "top", 1);
    m_viewport.AddModel(m_edit.m_text.GetString());
    // A closed window has its viewport prepared but not shown.
    if (IsOpen()) {
        m_viewport.Show();
    }
}

// Only the top edge moves, while the log's lower end keeps its place above the text area; that is
// why the log is laid out anew with each move. A negative height is raised to 0.
void CPanelChat::MoveToY(float a_fY)
{
    m_fY = std::max(a_fY, 0.0f);
    LayoutLog();
    MoveTo(static_cast<float>(m_nX) * 0.01f, m_fY);
}

// ---------------------------------------------------------------------------------------------
// Top edge

float CPanelChat::GetMaximumTop() const
{
    // The lower of the screen's height and the limit from SetMaximumTop, at 100 pixels to one
    // unit: a screen 768 pixels high allows 7.68. Without a GUI manager the set limit decides
    // alone.
    const CGuiMan* l_pGui = GetGuiMan();
    const float l_fScreen = l_pGui != nullptr ? static_cast<float>(l_pGui->m_nScreenHeight) * 0.01f : kNoMaximumTop;
    return std::min(l_fScreen, m_fMaximumTop);
}

void CPanelChat::ClampTop(float a_fTop)
{
    MoveToY(pcc::Clamp(a_fTop, GetMinimumTop(), GetMaximumTop()));
}

void CPanelChat::SetMaximumTop(int32_t a_nPixels)
{
    m_nMaximumTopPixels = a_nPixels;
    // Must be read before m_fMaximumTop changes, or the old and new limits would be the same.
    const float l_fOld = GetMaximumTop();
    m_fMaximumTop = static_cast<float>(a_nPixels) * 0.01f;
    const float l_fNew = GetMaximumTop();
    float l_fTop = m_fY;
    if (m_bCollapsed == 0 && l_fOld <= l_fNew && l_fOld <= m_fTextAreaTop + m_fRememberedHeight + 0.12f) {
        // The old maximum had held the window down: it takes its height again.
        l_fTop = m_fTextAreaTop + m_fRememberedHeight;
    } else if (l_fNew < l_fTop) {
        l_fTop = l_fNew;
    }
    MoveToY(pcc::Clamp(l_fTop, GetMinimumTop(), l_fNew));
}

// Returns the top the window really took, which differs from the proposed one when a limit stopped
// it.
float CPanelChat::OnBarDrag(float a_fProposedY)
{
    ClampTop(a_fProposedY);
    return m_fY;
}

void CPanelChat::OnBarMoved(Vector* a_pDelta, Vector* a_pPosition)
{
    if (a_pPosition != nullptr) {
        OnBarDrag(a_pPosition->y);
    }
    // The whole window has already moved with the bar attached to it, so no movement is left over
    // for the bar itself.
    if (a_pDelta != nullptr) {
        *a_pDelta = Vector{0.0f, 0.0f, 0.0f};
    }
}

void CPanelChat::OnBarPress()
{
    if (m_fY < m_fTextAreaTop + pcc::kCollapsedBelow) {
        m_bCollapsed = 1;
    } else {
        m_bCollapsed = 0;
        m_fRememberedHeight = m_fY - m_fTextAreaTop;
    }
}

// Toggles between collapsed and open. Collapsing stores no height here, so reopening relies on the
// one OnBarPress noted last.
void CPanelChat::OnBarClick()
{
    float l_fTop = 0.0f;
    if (m_fY <= m_fTextAreaTop + pcc::kCollapsedBelow) {
        m_bCollapsed = 0;
        l_fTop = m_fTextAreaTop + m_fRememberedHeight;
    } else {
        m_bCollapsed = 1;
        l_fTop = GetMinimumTop();
    }
    // The restored height still has to fit the present limits, so the window may reopen lower than
    // it was.
    ClampTop(l_fTop);
}

// ---------------------------------------------------------------------------------------------
// Layouts

void CPanelChat::Split(const char* a_pEditTag, const char* a_pBarModel)
{
    m_sEditTag = CTavString(a_pEditTag);
    m_cBarModel = CResRef(a_pBarModel);
    m_bCombined = 0;
    m_nTypeMask = kMaskSplitMain;
    // Reads the tag and bar model set above, so it comes after them. The text is refilled
    // separately by Rebuild.
    LoadFormModels();
}

// Lets Split and Combine be called on either window of the pair. A right window without a primary
// falls back to its partner; a window with neither is its own main window.
CPanelChat* CPanelChat::GetMainWindow()
{
    if (m_pPrimary != nullptr) {
        return m_pPrimary;
    }
    return m_bRightWindow != 0 && m_pPartner != nullptr ? m_pPartner : this;
}

// Changes nothing when the pair is already split. Otherwise both windows are refilled from one
// fetch of the history, each under its own mask, so messages shown in the combined log are sorted
// anew.
void CPanelChat::Split()
{
    CPanelChat* l_pMain = GetMainWindow();
    if (l_pMain->m_bCombined == 0) {
        return;
    }
    CQDChatLine* const* l_ppHistory = nullptr;
    uint32_t l_nCount = 0;
    GetHistory(l_ppHistory, l_nCount);
    l_pMain->Split("EDIT_CHAT_LEFT", "BUT_CHAT_BAR360");
    l_pMain->Rebuild(kMaskSplitMain, l_ppHistory, l_nCount);
    CPanelChat* l_pSecond = l_pMain->m_pPartner;
    if (l_pSecond != nullptr) {
        l_pSecond->Rebuild(kMaskSplitRight, l_ppHistory, l_nCount);
        l_pSecond->m_bCombined = 0;
        // Opens the second window when either its flag or its real state says that it is not open.
        if (l_pSecond->m_bOpened == 0 || !l_pSecond->IsOpen()) {
            l_pSecond->OpenIfClosed();
        }
        l_pSecond->m_bOpened = 1;
    }
    if (CQDClientApp* l_pApp = GetQDClientApp(); l_pApp != nullptr && l_pApp->GetGuiInGame() != nullptr) {
        l_pApp->GetGuiInGame()->Refresh(pcc::kRefreshChatLayout);
    }
}

// The reverse of Split: the main window takes the wide models and every message type, then the
// second one closes. The second window's old log may stay, because the next split rebuilds it.
void CPanelChat::Combine()
{
    CPanelChat* l_pMain = GetMainWindow();
    if (l_pMain->m_bCombined != 0) {
        return;
    }
    CQDChatLine* const* l_ppHistory = nullptr;
    uint32_t l_nCount = 0;
    GetHistory(l_ppHistory, l_nCount);
    l_pMain->m_sEditTag = CTavString("EDIT_CHAT_MAIN");
    l_pMain->m_cBarModel = CResRef("BUT_CHAT_BAR720");
    // Loaded before the rebuild, so that the text wraps in the combined log's form.
    l_pMain->LoadFormModels();
    l_pMain->Rebuild(kMaskAll, l_ppHistory, l_nCount);
    l_pMain->m_bCombined = 1;
    if (CPanelChat* l_pSecond = l_pMain->m_pPartner) {
        l_pSecond->m_bCombined = 1;
        // Closed, the second window waits with the mask the next split gives it anyway.
        l_pSecond->m_nTypeMask = kMaskSplitRight;
        if (l_pSecond->IsOpen()) {
            l_pSecond->Close(0);
        }
        l_pSecond->m_bOpened = 0;
    }
    if (CQDClientApp* l_pApp = GetQDClientApp(); l_pApp != nullptr && l_pApp->GetGuiInGame() != nullptr) {
        l_pApp->GetGuiInGame()->Refresh(pcc::kRefreshChatLayout);
    }
}

// The menu is not kept here; if it cannot be allocated, the press has no effect.
void CPanelChat::OnBarRightPress()
{
    auto* l_pMenu = new (std::nothrow) CPanelChatFilterMenu();
    if (l_pMenu != nullptr) {
        l_pMenu->ShowFor(this);
    }
}

void CPanelChat::OpenIfClosed()
{
    if (!IsOpen()) {
        Open();
    }
}

// The timer is set before updates start, so that they run with the new time.
void CPanelChat::RestartUpdates(uint32_t a_nMicroseconds)
{
    m_nUpdateTimer = a_nMicroseconds;
    StartUpdates();
}

// Puts the window back at its stored place without laying out the log, as the height has not
// changed. m_nX is in pixels and needs scaling; m_fY is already in units.
void CPanelChat::Reposition()
{
    MoveTo(static_cast<float>(m_nX) * 0.01f, m_fY);
}
