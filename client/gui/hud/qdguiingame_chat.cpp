// The HUD's chat history, the console command that sizes it, the chat-window log line, and the
// placement of the two chat windows above the quick bar and the prompt.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clienthud/qdguiingame.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace qdguiingame_chat_cpp {

// Feeds chat lines into a bounded history of owned pointers and hands the same text to the main
// and right chat windows. Lines that arrive before the main window exists wait in m_aPendingChat,
// and AddChatMessage replays them ahead of the next line once window and history are ready. The
// console command parses a line count and passes it to SetChatBufferSize, which replaces the
// pointer array and trims the windows to match. The placement methods work in units of 100 pixels
// with y growing upwards: GetChatAnchor sums the heights its flags select, and other methods turn
// that sum into window tops and text area limits.
constexpr const char* kSuccess = "Success -- note: additional overflow lines added.";
constexpr const char* kFailure = "Failure";

}  // namespace qdguiingame_chat_cpp

// The order of the steps matters: room is made first, the history's line is completed next, and
// only then do the windows and the log see the text. A line that cannot be allocated therefore
// appears nowhere.
void CQDGuiInGame::AddChatMessage(const CTavString& a_sText, uint32_t a_nKind, int32_t a_nValue,
                                  int32_t a_bAttachment, const CResRef& a_cResRef)
{
    if (m_pMainChat == nullptr || m_ppChatLines == nullptr || m_nChatCapacity <= kChatSpareLines) {
        // Kept for the windows to come, as many as the history would hold.
        constexpr size_t kMostPending = 64;
        // Lines wait only while there is no main window. With a window but no usable history the
        // line is dropped, and once 64 lines wait the newer ones are dropped, not the older.
        if (m_pMainChat == nullptr && m_aPendingChat.size() < kMostPending) {
            m_aPendingChat.push_back({a_sText, a_nKind, a_nValue, a_bAttachment, a_cResRef});
        }
        return;
    }
    // The waiting lines are older than this one, so they must go in first to keep the order of
    // arrival.
    ShowPendingChat();
    // 1. A full history frees its spare lines; windows as full drop their oldest as well.
    if (m_nChatCount >= m_nChatCapacity) {
        for (CPanelChat* l_pWindow : {m_pMainChat.get(), m_pRightChat.get()}) {
            if (l_pWindow != nullptr && l_pWindow->GetLineCount() >= m_nChatCapacity) {
                l_pWindow->DropOldestLines(kChatSpareLines);
            }
        }
        // Freeing a whole block means the shift below runs once per kChatSpareLines messages
        // instead of on each one. With a capacity of 120 and 20 spare lines, a full history falls
        // to 100 lines and then takes 20 more before the next shift.
        for (uint32_t i = 0; i < kChatSpareLines; ++i) {
            delete m_ppChatLines[i];
        }
        for (uint32_t i = kChatSpareLines; i < m_nChatCount; ++i) {
            m_ppChatLines[i - kChatSpareLines] = m_ppChatLines[i];
        }
        m_nChatCount -= kChatSpareLines;
        // The slots past the new count still hold pointers that were shifted down or deleted;
        // clearing them leaves each line with a single owner.
        for (uint32_t i = m_nChatCount; i < m_nChatCapacity; ++i) {
            m_ppChatLines[i] = nullptr;
        }
    }
    // 2-3. The history's own line; dropped when it cannot be made.
    std::unique_ptr<CQDChatLine> l_pLine(new (std::nothrow) CQDChatLine());
    if (l_pLine == nullptr) {
        return;
    }
    l_pLine->m_sText = a_sText;
    l_pLine->m_nKind = a_nKind;
    if (a_bAttachment != 0) {
        l_pLine->m_pAttachment.reset(new (std::nothrow) CQDChatAttachment());
        if (l_pLine->m_pAttachment == nullptr) {
            // The unique_ptr frees the half-made line here, so the array never holds a line whose
            // attachment is absent because memory ran out.
            return;
        }
        l_pLine->m_pAttachment->m_cResRef = a_cResRef;
        l_pLine->m_pAttachment->m_nValue = a_nValue;
    }
    // Ownership passes to the array, which deletes the line when it is shifted out or when the
    // history shrinks.
    m_ppChatLines[m_nChatCount++] = l_pLine.release();
    // 4. Each window its own copy.
    m_pMainChat->AddLine(a_sText, a_bAttachment, a_nKind, a_nValue, a_cResRef);
    if (m_pRightChat != nullptr) {
        m_pRightChat->AddLine(a_sText, a_bAttachment, a_nKind, a_nValue, a_cResRef);
    }
    // 5. The chat-window log.
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    CTavDebug* l_pLog = g_pTavBase != nullptr ? g_pTavBase->m_pDebug : nullptr;
    if (l_pOptions == nullptr || l_pOptions->m_bEntireChatWindowLogging == 0 || l_pLog == nullptr) {
        return;
    }
    // The colour tokens are stripped from a copy, as the caller's text is const. l_pApp needs no
    // test of its own here, because l_pOptions can only be set when it is not null.
    CTavString l_sText = a_sText;
    l_pApp->StripColorTokens(l_sText);
    CTavString l_sStamp;
    l_pLog->GetTimeStamp(l_sStamp);
    l_pLog->WriteToLogFile(ChatLogLine(l_sStamp, l_sText));
    l_pLog->FlushLogFile();
}

void CQDGuiInGame::ShowPendingChat()
{
    if (m_aPendingChat.empty() || m_pMainChat == nullptr || m_ppChatLines == nullptr ||
        m_nChatCapacity <= kChatSpareLines) {
        return;
    }
    std::vector<CPendingChatLine> l_pending;
    // AddChatMessage calls this method again for each replayed line. Emptying the member first
    // makes that nested call return at once and keeps the list from changing while it is walked.
    l_pending.swap(m_aPendingChat);
    for (const CPendingChatLine& r_line : l_pending) {
        AddChatMessage(r_line.m_sText, r_line.m_nKind, r_line.m_nValue, r_line.m_bAttachment, r_line.m_cResRef);
    }
}

CTavString CQDGuiInGame::ChatLogLine(const CTavString& a_sStamp, const CTavString& a_sText)
{
    // Another player wrote the text: a line break or control character in it must not start a
    // line of its own in the log.
    CTavString l_sText = a_sText;
    std::string l_sOneLine(l_sText.CStr() != nullptr ? l_sText.CStr() : "");
    for (char& r_c : l_sOneLine) {
        // The cast matters where char is signed: a byte such as 0xE9 would be negative, count as a
        // control character and be blanked. As unsigned it is 233 and stays.
        if (static_cast<unsigned char>(r_c) < 0x20 || r_c == 0x7f) {
            r_c = ' ';
        }
    }
    CTavString l_sLine;
    // The text goes in as an argument, so a percent sign in it is not read as a format. Stamp
    // "12:00" and text "a", line break, "b" give "[CHAT WINDOW TEXT] [12:00] a b" and one line
    // end.
    l_sLine.Format("[CHAT WINDOW TEXT] [%s] %s\n", a_sStamp.CStr() != nullptr ? a_sStamp.CStr() : "",
                   l_sOneLine.c_str());
    return l_sLine;
}

// a_nSize is the full capacity, spare lines included. A size of zero, an unchanged size or a
// failed allocation leaves the history as it was, since the new array is made before anything is
// freed.
void CQDGuiInGame::SetChatBufferSize(uint32_t a_nSize)
{
    if (a_nSize == 0 || a_nSize == m_nChatCapacity) {
        return;
    }
    CQDChatLine** l_ppNew = new (std::nothrow) CQDChatLine*[a_nSize];
    if (l_ppNew == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < a_nSize; ++i) {
        l_ppNew[i] = nullptr;
    }
    const uint32_t l_nOld = m_nChatCapacity;
    for (CPanelChat* l_pWindow : {m_pMainChat.get(), m_pRightChat.get()}) {
        if (l_pWindow != nullptr && l_pWindow->GetLineCount() > l_nOld) {
            l_pWindow->DropOldestLines(l_pWindow->GetLineCount() - l_nOld);
        }
    }
    // A smaller history keeps its newest lines; the windows follow it.
    const uint32_t l_nKept = std::min(a_nSize, m_nChatCount);
    // With 100 lines held and a new size of 60, 60 are kept and 40 dropped: entries 0 to 39 are
    // deleted and 40 to 99 move to 0 to 59. When the history grows, nothing is dropped.
    const uint32_t l_nDropped = m_nChatCount - l_nKept;
    for (uint32_t i = 0; i < l_nDropped; ++i) {
        delete m_ppChatLines[i];
    }
    for (uint32_t i = 0; i < l_nKept; ++i) {
        l_ppNew[i] = m_ppChatLines[l_nDropped + i];
    }
    for (CPanelChat* l_pWindow : {m_pMainChat.get(), m_pRightChat.get()}) {
        if (l_pWindow != nullptr && l_pWindow->GetLineCount() > a_nSize) {
            l_pWindow->DropOldestLines(l_pWindow->GetLineCount() - a_nSize);
        }
    }
    // Only the pointer array is freed; the kept lines now belong to the new one.
    delete[] m_ppChatLines;
    m_ppChatLines = l_ppNew;
    m_nChatCapacity = a_nSize;
    m_nChatCount = l_nKept;
}

const char* CQDGuiInGame::SetChatBufferSizeCommand(CQDGuiInGame* a_pHud, const char* a_pArgument)
{
    if (a_pHud == nullptr || a_pArgument == nullptr) {
        return qdguiingame_chat_cpp::kFailure;
    }
    const char* l_pBegin = a_pArgument;
    // std::from_chars does not skip leading blanks, so they are passed over by hand.
    while (*l_pBegin == ' ' || *l_pBegin == '\t') {
        ++l_pBegin;
    }
    const char* l_pEnd = l_pBegin + std::strlen(l_pBegin);
    int32_t l_nLines = 0;
    const std::from_chars_result l_result = std::from_chars(l_pBegin, l_pEnd, l_nLines);
    // The error code covers text without digits and numbers too large for int32_t; zero and
    // negative numbers are refused as well. Text after the digits is ignored, so "200 lines" gives
    // 200.
    if (l_result.ec != std::errc() || l_result.ptr == l_pBegin || l_nLines <= 0) {
        return qdguiingame_chat_cpp::kFailure;
    }
    // Capped, so the spare lines neither overflow the count nor ask for unbounded memory.
    l_nLines = std::min(l_nLines, kMaxChatBufferSize);
    a_pHud->SetChatBufferSize(static_cast<uint32_t>(l_nLines) + kChatSpareLines);
    return qdguiingame_chat_cpp::kSuccess;
}

// Each flag adds one height: 0x1 the open quick bar, 0x2 the open prompt, 0x10 the main window,
// 0x20 the right window, 0x100 the open compass. Flag 0x8 moves x to the right window's column
// instead. Flags 0x3 with the bar open and a prompt 0.2 high give 0.36 + 0.2 = 0.56, or 56 pixels.
Vector CQDGuiInGame::GetChatAnchor(uint32_t a_nFlags) const
{
    float l_fY = 0.0f;
    if ((a_nFlags & 0x1) != 0 && m_pQuickBar != nullptr && m_pQuickBar->IsOpen()) {
        l_fY += 0.36f;
    }
    // The prompt's line is 20 pixels, or as high as the prompt's own model stands: a window placed
    // lower would hide its newest lines (a command's answer) under the open prompt.
    if ((a_nFlags & 0x2) != 0 && m_pChatPrompt != nullptr && m_pChatPrompt->IsOpen()) {
        l_fY += std::max(0.2f, m_pChatPrompt->GetHeight());
    }
    if ((a_nFlags & 0x10) != 0 && m_pMainChat != nullptr) {
        l_fY += m_pMainChat->GetHeight();
    }
    if ((a_nFlags & 0x20) != 0 && m_pRightChat != nullptr) {
        l_fY += m_pRightChat->GetHeight();
    }
    if ((a_nFlags & 0x100) != 0 && m_pCompass != nullptr && m_pCompass->IsOpen()) {
        l_fY += 0.75f;
    }
    return Vector{(a_nFlags & 0x8) != 0 ? 3.6f : 0.0f, l_fY, -1.0f};
}

// Gives the highest top among the open windows, or 0 when neither is open.
float CQDGuiInGame::GetChatAreaTop() const
{
    float l_fTop = 0.0f;
    for (const CPanelChat* l_pWindow : {m_pMainChat.get(), m_pRightChat.get()}) {
        if (l_pWindow != nullptr && l_pWindow->IsOpen()) {
            l_fTop = std::max(l_fTop, l_pWindow->GetY());
        }
    }
    return l_fTop;
}

Vector CQDGuiInGame::GetChatAnchorFor(const CPanel* a_pPanel) const
{
    const bool l_bCombined = m_pMainChat != nullptr && m_pMainChat->IsCombined() != 0;
    // 0x13 stands on bar, prompt and main window at x 0; 0x2B stands on bar, prompt and right
    // window at x 3.6. A panel that is not docked has index 3 and so takes the second unless the
    // windows are combined.
    return GetChatAnchor(l_bCombined || DockIndexOf(a_pPanel) == 0 ? 0x13 : 0x2B);
}

void CQDGuiInGame::UpdateMaxChatHeight(CPanelChat* a_pWindow)
{
    if (a_pWindow == nullptr) {
        return;
    }
    const float l_fScreenHeight = static_cast<float>(ScreenHeight()) * 0.01f;
    // Without the task bar or a panel above, this value works as no limit at all.
    float l_fLimit = 1000000.0f;
    if (m_pDMTaskBar != nullptr) {
        l_fLimit = l_fScreenHeight - 0.35f;
    }
    // The main window lies under slot 0 and the right one under the last slot, which is 1 or 2
    // depending on the dock limit. A combined main window lies under both.
    const uint32_t l_nLast = static_cast<uint32_t>(DockLimit() - 1);
    for (int32_t i = 0; i < m_nDockedCount; ++i) {
        const uint32_t l_nSlot = m_anDockFlags[i] & kDockSlotMask;
        bool l_bAbove = false;
        if (a_pWindow == m_pMainChat.get()) {
            l_bAbove = l_nSlot == 0 || (a_pWindow->IsCombined() != 0 && l_nSlot == l_nLast);
        } else {
            l_bAbove = l_nSlot == l_nLast;
        }
        if (l_bAbove && m_apDocked[i]->GetModel() != nullptr) {
            // A docked panel hangs down from its y, so its lower edge is y less its height.
            const float l_fBottom = m_apDocked[i]->GetModel()->GetPosition().y - m_apDocked[i]->GetHeight();
            l_fLimit = std::min(l_fLimit, l_fBottom);
        }
    }
    SetChatTextAreaTop();
    // Adding 0.5 rounds to the nearest pixel instead of cutting off: 4.148 becomes 415, not 414.
    a_pWindow->SetMaximumTop(static_cast<int32_t>(l_fLimit * 100.0f + 0.5f));
    const float l_fAvailable = a_pWindow->GetMaximumTop();
    // The tolerance keeps float rounding from moving a window that already fits. A window is only
    // ever lowered here, not raised.
    if (l_fAvailable + 0.001f < a_pWindow->GetY()) {
        a_pWindow->ClampTop(l_fAvailable);
    }
}

// Only the bottom bar is known; for any other element the result is false and the array is left
// untouched.
bool CQDGuiInGame::GetElementRect(int32_t a_nElement, float r_afRect[4]) const
{
    if (a_nElement != kElementBottomBar) {
        return false;
    }
    r_afRect[0] = 0.0f;
    r_afRect[1] = GetChatAnchor(0x3).y;
    r_afRect[2] = static_cast<float>(ScreenWidth()) * 0.01f;
    r_afRect[3] = r_afRect[1];
    return true;
}

void CQDGuiInGame::SetChatTextAreaTop()
{
    float l_afBar[4] = {};
    if (!GetElementRect(kElementBottomBar, l_afBar)) {
        return;
    }
    for (CPanelChat* l_pWindow : {m_pMainChat.get(), m_pRightChat.get()}) {
        if (l_pWindow != nullptr) {
            l_pWindow->SetTextAreaTop(l_afBar[1]);
        }
    }
}

// The anchor sum becomes the window's top edge, so the flags have to count the window's own
// height. For 0x13 with the bar open, the prompt closed and a main window 1.2 high, the top is
// 0.36 + 1.2 = 1.56.
void CQDGuiInGame::PlaceChatWindow(CPanelChat* a_pWindow, uint32_t a_nAnchorFlags)
{
    if (a_pWindow == nullptr) {
        return;
    }
    // The height counts from the bar the window stood on; the new bar is read after it.
    const float l_fTop = GetChatAnchor(a_nAnchorFlags).y;
    SetChatTextAreaTop();
    a_pWindow->ClampTop(l_fTop);
}

void CQDGuiInGame::OpenChatWindows()
{
    if (m_pMainChat == nullptr) {
        return;
    }
    m_pMainChat->OpenIfClosed();
    // A combined main window stands for both, so the right one is opened only when they are
    // separate.
    if (m_pMainChat->IsCombined() == 0 && m_pRightChat != nullptr) {
        m_pRightChat->OpenIfClosed();
    }
}

void CQDGuiInGame::StartChatEntry()
{
    if (m_pChatPrompt != nullptr) {
        m_pChatPrompt->Start(CTavString());
    }
}

void CQDGuiInGame::OpenChatPrompt()
{
    if (m_pChatPrompt != nullptr && m_pChatPrompt->IsOpen() == 0) {
        m_pChatPrompt->OpenIfClosed();
        // The windows stand on the prompt while it is open: their newest lines stay in sight.
        DoRefresh(0x18);
    }
}

void CQDGuiInGame::InsertTeleportCommand(uint32_t a_oidObject)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (m_pChatPrompt == nullptr || l_pApp == nullptr || l_pApp->GetGameObject(a_oidObject) == nullptr) {
        return;
    }
    // Another player chose the name: a quote in it would end the argument and start another.
    std::string l_sName;
    const CTavString l_sObjectName = l_pApp->GetObjectName(a_oidObject);
    for (const char* l_p = l_sObjectName.CStr(); l_p != nullptr && *l_p != 0; ++l_p) {
        // A name such as Al"x becomes /tp "Alx" followed by a space, so further arguments can be
        // typed straight after it.
        if (*l_p != '"') {
            l_sName.push_back(*l_p);
        }
    }
    CTavString l_sText;
    l_sText.Format("/tp \"%s\" ", l_sName.c_str());
    m_pChatPrompt->Start(l_sText);
}
