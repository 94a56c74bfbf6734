/*
 * Turns character codes, clicks and focus changes into edits of a text object and its caret. Typed
 * characters, pasted text and line breaks all meet in InsertText, which enforces the line limit,
 * while the number and save name boxes filter codes before handing them to the base OnChar. Focus
 * is spread over the GUI manager's focus pointer, the keyboard's text mode and the input method
 * panel: EnterFocus sets them up together and ReleaseFocus takes them down. A box remembers
 * whether it switched text mode on itself, so that it ends only its own.
 */
#include "guitoolkit/guieditbox.h"

#include <cstring>
#include <string>

#include "clientapp/clientime.h"
#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panelinputmethod.h"
#include "lumarin/engineswitches.h"
#include "lumarin/gob.h"
#include "platform/windowpump.h"
#include "tavbase/tavstring.h"
#include "tavbase/tlktable.h"
#include "tavinput/tavinput.h"

namespace guieditbox_cpp {

constexpr int32_t kLanguageJapanese = 131;
// The Shift entry of the input layer's key states.
constexpr int32_t kShiftState = 2;

CTavInput* Input()
{
    return GetClientProgram().m_pInput.get();
}

bool IsTextMode()
{
    CTavInput* l_pInput = Input();
    return l_pInput != nullptr && l_pInput->IsKeyboardFromMessages() != 0;
}

// Text mode means that the input layer lets go of the keyboard and keys arrive as window messages;
// switching it off acquires the keyboard again. The window layer is told even when there is no
// input object.
void SetTextMode(bool a_bOn)
{
    if (CTavInput* l_pInput = Input()) {
        if (a_bOn) {
            l_pInput->ReleaseKeyboard();
        } else {
            l_pInput->AcquireKeyboard();
        }
    }
    qdv::window::SetTextInputOpen(a_bOn);
}

bool IsShiftKeyDown()
{
    CTavInput* l_pInput = Input();
    return l_pInput != nullptr && l_pInput->GetKeyState()[kShiftState] != 0;
}

// Without a talk table the answer is 0, which matches no language tested here.
int32_t Language()
{
    return g_pTlkTable != nullptr ? g_pTlkTable->GetLanguage() : 0;
}

bool IsLeadByte(uint8_t a_nByte)
{
    return IsDoubleByteText() != 0 && IsDoubleByteLeadByte(a_nByte);
}

}  // namespace guieditbox_cpp

// ---------------------------------------------------------------------------------------------
// CGuiEditBox

CGuiEditBox::CGuiEditBox(int32_t a_nLineLimit) : m_text(a_nLineLimit)
{
    m_text.SetOwner(this);
    m_text.SetFont("fnt_console");
    m_text.SetColor(0.0f, 0.0f, 0.0f, 1.0f);
}

CGuiEditBox::~CGuiEditBox()
{
    if (CGuiMan* l_pGui = GetGuiMan(); l_pGui != nullptr && l_pGui->m_pFocus == this) {
        // The box is dying: nothing of it may be called back, but text mode goes with its focus.
        l_pGui->m_pFocus = nullptr;
        // Text mode that was already on when this box took the focus is not its to end.
        if (m_bEnteredTextMode != 0) {
            guieditbox_cpp::SetTextMode(false);
        }
    }
    if (CPanelInputMethod* l_pPanel = GetInputMethodPanel()) {
        l_pPanel->ClearTarget(this);
    }
    // The neighbours must not keep pointing at a box that is gone.
    if (m_pTabNext != nullptr && m_pTabNext->m_pTabPrevious == this) {
        m_pTabNext->m_pTabPrevious = nullptr;
    }
    if (m_pTabPrevious != nullptr && m_pTabPrevious->m_pTabNext == this) {
        m_pTabPrevious->m_pTabNext = nullptr;
    }
    m_text.Detach();
}

void CGuiEditBox::OnModelLoaded()
{
    m_text.FitBetweenNodes(m_pModel, "text0", "text1");
}

void CGuiEditBox::ReadLayoutFields(CResGFF* a_pLayout, const CResGFFStructRef& a_entry)
{
    m_text.ReadCaption(a_pLayout, a_entry);
}

// Clearing the mark makes a second call harmless: text mode is not switched off again for a later
// owner.
void CGuiEditBox::OnFocusLost()
{
    m_text.GetString()->ShowCursor(0);
    if (m_bEnteredTextMode != 0) {
        guieditbox_cpp::SetTextMode(false);
        m_bEnteredTextMode = 0;
    }
}

// Inserts at the caret at most a_nLength bytes, stopping at a terminator or at the first line
// break the limit has no room for. Everything from that break on is dropped, not just the break.
void CGuiEditBox::InsertText(const char* a_pText, int32_t a_nLength)
{
    if (a_pText == nullptr || a_nLength <= 0) {
        return;
    }
    StringGob* l_pString = m_text.GetString();
    // The source need not be terminated at a_nLength, so the bytes are copied before any string
    // function sees them.
    std::string l_sText(a_pText, static_cast<size_t>(a_nLength));
    // No byte after a terminator: the text object reads up to the first one.
    l_sText.resize(std::strlen(l_sText.c_str()));
    // Every line break may start a line: only as many as the limit still has room for.
    const int32_t l_nRoom = m_text.GetLineLimit() - l_pString->GetLineCount();
    // With a limit of 3 and 2 lines present the room is 1: "a\nb\nc" passes its first break, fails
    // at the second and is cut to "a\nb". With no room left, a lone "\n" becomes empty and nothing
    // is inserted.
    int32_t l_nBreaks = 0;
    for (size_t i = 0; i < l_sText.size(); ++i) {
        if (l_sText[i] == '\n' && ++l_nBreaks > l_nRoom) {
            l_sText.resize(i);
            break;
        }
    }
    if (!l_sText.empty()) {
        l_pString->InsertAtCursor(l_sText.c_str());
    }
}

void CGuiEditBox::MoveCaretToLineEnd()
{
    StringGob* l_pString = m_text.GetString();
    const int32_t l_nLine = l_pString->GetCursorLine();
    const char* l_pText = l_pString->GetLineText(l_nLine);
    auto l_nLength = static_cast<int32_t>(std::strlen(l_pText));
    // The line's own break is not part of the length: "ab\n" has 3 bytes and gives 2. Counting it
    // would put the caret behind the break.
    if (l_nLength > 0 && l_pText[l_nLength - 1] == '\n') {
        --l_nLength;
    }
    // The caret stays on its line: the column of the last character before a final break.
    l_pString->SetCursorLine(l_nLine);
    // The column counts characters, not bytes, so the byte length is converted first.
    l_pString->SetCursorColumn(l_pString->CountCharacters(l_pText, l_nLength));
}

// Answers 0 only for codes above 255 in a box without full editing. Otherwise the answer is 1,
// even when the key changed nothing, such as Tab without a neighbour.
int CGuiEditBox::OnChar(int32_t a_nCharacter)
{
    if (a_nCharacter > 255 && m_bFullEditing == 0) {
        return 0;
    }
    StringGob* l_pString = m_text.GetString();
    switch (a_nCharacter) {
        case kBackspace:
            // Steps back first, then deletes what is now at the caret. If the step is refused
            // nothing may be deleted, or the character after the caret would go instead.
            if (l_pString->SetCursorColumn(l_pString->GetCursorColumn() - 1) != 0) {
                l_pString->DeleteAtCursor(1);
            }
            break;
        case kDelete:
            l_pString->DeleteAtCursor(1);
            break;
        case kTab: {
            CGuiEditBox* l_pOther = guieditbox_cpp::IsShiftKeyDown() ? m_pTabPrevious : m_pTabNext;
            if (l_pOther != nullptr) {
                l_pOther->TakeFocus();
            }
            break;
        }
        case kPaste:
            if (CGuiMan* l_pGui = GetGuiMan()) {
                const CTavString l_sPaste = l_pGui->GetClipboardText();
                InsertText(l_sPaste.CStr(), l_sPaste.GetLength());
            }
            break;
        case kEscape:
            // The callback comes last and no member is used after it; the same holds for the enter
            // callback below.
            m_escape();
            break;
        case kEnd:
            MoveCaretToLineEnd();
            break;
        case kHome:
            l_pString->SetCursorColumn(0);
            break;
        case kLeft:
            l_pString->SetCursorColumn(l_pString->GetCursorColumn() - 1);
            break;
        case kRight:
            l_pString->SetCursorColumn(l_pString->GetCursorColumn() + 1);
            break;
        case kUp:
            l_pString->SetCursorLine(l_pString->GetCursorLine() - 1);
            break;
        case kDown:
            l_pString->SetCursorLine(l_pString->GetCursorLine() + 1);
            break;
        case kEnter:
        case kLineFeed: {
            // The break goes in before the callback, which therefore sees the finished text. In a
            // box whose lines are used up nothing is inserted, yet the callback still runs.
            InsertText("\n", 1);
            m_enter();
            break;
        }
        default: {
            // A double-byte character arrives with its lead byte in the low half and its trail
            // byte in the high half: 0x4183 becomes the bytes 0x83, 0x41 if 0x83 is a lead byte in
            // the current language, and otherwise just 0x83.
            const auto l_nLow = static_cast<uint8_t>(a_nCharacter & 0xFF);
            const auto l_nHigh = static_cast<uint8_t>((a_nCharacter >> 8) & 0xFF);
            // A zero byte would end the string, so there is nothing to insert.
            if (l_nLow == 0) {
                break;
            }
            char l_aBytes[2] = {static_cast<char>(l_nLow), static_cast<char>(l_nHigh)};
            // A lead byte without its trail byte is a character of its own.
            const int32_t l_nLength = guieditbox_cpp::IsLeadByte(l_nLow) && l_nHigh != 0 ? 2 : 1;
            InsertText(l_aBytes, l_nLength);
            break;
        }
    }
    return 1;
}

// Leaves the caret where it is; OnLeftButtonDown places it beforehand and TakeFocus afterwards.
void CGuiEditBox::EnterFocus()
{
    m_text.GetString()->ShowCursor(1);
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->SetFocus(this);
    }
    // Must be asked before SetTextMode below, which would make the answer true for every box. A
    // box that enters twice keeps the mark from its first time.
    if (!guieditbox_cpp::IsTextMode()) {
        m_bEnteredTextMode = 1;
    }
    guieditbox_cpp::SetTextMode(true);
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->ClearClientHeldInput();
    }
    UpdateInputMethod();
}

// The way in without a mouse position, as used by Tab: the caret goes to the end of the last line.
void CGuiEditBox::TakeFocus()
{
    // A read-only box does not take the focus, but whoever held it loses it.
    if (m_bReadOnly != 0) {
        if (CGuiMan* l_pGui = GetGuiMan()) {
            l_pGui->SetFocus(nullptr);
        }
        return;
    }
    EnterFocus();
    StringGob* l_pString = m_text.GetString();
    const int32_t l_nLast = l_pString->GetLineCount() - 1;
    if (l_nLast < 0) {
        l_pString->SetCursorLine(0);
        return;
    }
    l_pString->SetCursorLine(l_nLast);
    const char* l_pText = l_pString->GetLineText(l_nLast);
    // On an empty last line the column is left as SetCursorLine put it.
    if (l_pText[0] != '\0') {
        l_pString->SetCursorColumn(l_pString->CountCharacters(l_pText, static_cast<int32_t>(std::strlen(l_pText))));
    }
}

// Clears the focus pointer directly, so OnFocusLost has to be called here by hand. The pointer is
// cleared only if it is this box's, since another box may have taken over already.
void CGuiEditBox::ReleaseFocus()
{
    if (CGuiMan* l_pGui = GetGuiMan(); l_pGui != nullptr && l_pGui->m_pFocus == this) {
        l_pGui->m_pFocus = nullptr;
    }
    if (CPanelInputMethod* l_pPanel = GetInputMethodPanel()) {
        l_pPanel->ClearTarget(this);
    }
    if (IsDoubleByteText() != 0) {
        SetImeOpen(0);
    }
    OnFocusLost();
}

// Matters only for double-byte languages. A box with full editing becomes the panel's target; the
// others clear the target, because OnChar refuses codes above 255 there.
void CGuiEditBox::UpdateInputMethod()
{
    if (IsDoubleByteText() == 0) {
        return;
    }
    CPanelInputMethod* l_pPanel = GetInputMethodPanel(true);
    // Dropped before the target changes, so that a half-finished composition does not carry over
    // to another box.
    CancelComposition();
    const bool l_bJapanese = guieditbox_cpp::Language() == guieditbox_cpp::kLanguageJapanese;
    if (m_bFullEditing != 0) {
        l_pPanel->RefreshComposition();
        l_pPanel->SetTarget(this);
        if (l_bJapanese) {
            SetImeOpen(1);
            SetImeNativeMode(0);
        }
    } else {
        if (l_bJapanese) {
            SetImeOpen(0);
        }
        l_pPanel->SetTarget(nullptr);
        SetImeNativeMode(1);
    }
}

void CGuiEditBox::OnLeftButtonDown()
{
    if (m_bReadOnly == 0) {
        if (CGuiMan* l_pGui = GetGuiMan()) {
            const Vector l_vPointer = l_pGui->ScreenToGui(l_pGui->m_nMouseX, l_pGui->m_nMouseY, 0.0f);
            m_text.GetString()->PlaceCursorAt(l_vPointer.x, l_vPointer.y, l_vPointer.z);
        }
        EnterFocus();
    }
    // Runs for a read-only box too, and last, after the caret and focus are settled.
    m_click();
}

void CGuiEditBox::OnRightButtonDown()
{
    m_rightClick();
}

// Climbs from the clicked object through its parents: a click anywhere inside the input method
// panel belongs to the typing and keeps the focus. So does a click on the box itself; any other
// click, or none (null), releases it.
void CGuiEditBox::OnFocusClick(CGuiObject* a_pClicked)
{
    if (GetInputMethodPanel() != nullptr) {
        for (CGuiObject* l_pObject = a_pClicked; l_pObject != nullptr; l_pObject = l_pObject->m_pParent) {
            if (l_pObject->GetKind() == kKindInputMethodPanel) {
                return;
            }
        }
    }
    if (a_pClicked == this) {
        return;
    }
    ReleaseFocus();
}

void CGuiEditBox::SetReadOnly(bool a_bReadOnly)
{
    m_bReadOnly = a_bReadOnly ? 1 : 0;
    if (a_bReadOnly) {
        m_text.GetString()->ShowCursor(0);
        if (CGuiMan* l_pGui = GetGuiMan(); l_pGui != nullptr && l_pGui->m_pFocus == this) {
            l_pGui->m_pFocus = nullptr;
        }
    }
}

void CGuiEditBox::SetCaret(int32_t a_nLine, int32_t a_nColumn)
{
    // The line goes first, because the column refers to the line the caret is on.
    m_text.GetString()->SetCursorLine(a_nLine);
    m_text.GetString()->SetCursorColumn(a_nColumn);
}

bool CGuiEditBox::IsShowingEnd() const
{
    const LumStringViewState l_view = m_text.GetView();
    return l_view.m_nFirstLine + l_view.m_nVisibleLines >= m_text.GetString()->GetLineCount();
}

// Links both directions at once, as Shift+Tab follows the back link and the destructor undoes
// both.
void CGuiEditBox::SetTabNext(CGuiEditBox* a_pNext)
{
    m_pTabNext = a_pNext;
    if (a_pNext != nullptr) {
        a_pNext->m_pTabPrevious = this;
    }
}

// ---------------------------------------------------------------------------------------------
// CGuiNumberEditBox

CGuiNumberEditBox::CGuiNumberEditBox(int32_t a_nLineLimit) : CGuiEditBox(a_nLineLimit)
{
    // Makes the base OnChar refuse codes above 255 and keeps the input method panel from targeting
    // this box.
    m_bFullEditing = 0;
}

int CGuiNumberEditBox::OnChar(int32_t a_nCharacter)
{
    // 58 is one past '9' (57) in ASCII, so letters stop here while digits and lower codes go on to
    // AcceptChar.
    if (a_nCharacter >= 58) {
        return 0;
    }
    return AcceptChar(a_nCharacter);
}

int CGuiNumberEditBox::AcceptChar(int32_t a_nCharacter)
{
    // Enter is reported but never inserted, which keeps a typed number on one line.
    if (a_nCharacter == kEnter || a_nCharacter == kLineFeed) {
        m_enter();
        return 1;
    }
    const int l_nAnswer = CGuiEditBox::OnChar(a_nCharacter);
    if (m_nMaxLength > 0) {
        const CTavString l_sText = GetText();
        // The cut comes after the insertion, so the tail is lost and not the new key: with a
        // maximum of 4, typing 9 in front of "1234" gives "91234" and then "9123".
        if (l_sText.GetLength() >= m_nMaxLength) {
            m_text.SetText(l_sText.Left(m_nMaxLength));
        }
    }
    return l_nAnswer;
}

// ---------------------------------------------------------------------------------------------
// CGuiSaveNameEditBox

namespace guieditbox_cpp {

bool IsNameCharacter(int32_t a_nCode)
{
    if ((a_nCode >= 'a' && a_nCode <= 'z') || (a_nCode >= 'A' && a_nCode <= 'Z') || (a_nCode >= '0' && a_nCode <= '9')) {
        return true;
    }
    // Zero must be excluded because strchr also finds the terminator. Codes from 128 up must be
    // too, as the cast would fold 0x128 to 0x28, the opening bracket.
    return a_nCode > 0 && a_nCode < 128 && std::strchr(" !()+-=[]_", static_cast<char>(a_nCode)) != nullptr;
}

// Paste is left out: its text would reach InsertText without a check of each character.
bool IsEditingCode(int32_t a_nCode)
{
    return a_nCode == CGuiEditBox::kBackspace || a_nCode == CGuiEditBox::kLineFeed || a_nCode == CGuiEditBox::kEnter ||
           a_nCode == CGuiEditBox::kEscape || a_nCode == CGuiEditBox::kRight || a_nCode == CGuiEditBox::kDelete;
}

// A double-byte character of a name: its lead byte, and a trail byte (if any) that cannot be
// read as a separator or a dot where the name becomes a file name (trail bytes below 0x40 and the
// backslash, which the file layer turns into a separator, are refused).
bool IsNameDoubleByte(int32_t a_nCode)
{
    if (a_nCode <= 0 || a_nCode > 0xFFFF || !IsLeadByte(static_cast<uint8_t>(a_nCode & 0xFF))) {
        return false;
    }
    // If 0x83 is a lead byte, 0x4183 passes, while 0x5C83 is refused because its trail byte 0x5C
    // is the backslash.
    const int32_t l_nTrail = (a_nCode >> 8) & 0xFF;
    return l_nTrail == 0 || (l_nTrail >= 0x40 && l_nTrail != '\\');
}

}  // namespace guieditbox_cpp

// A refused code is swallowed: the answer is 1, the same as for a key that was used.
int CGuiSaveNameEditBox::OnChar(int32_t a_nCharacter)
{
    if (a_nCharacter == kLeft) {
        return CGuiEditBox::OnChar(a_nCharacter);
    }
    StringGob* l_pString = m_text.GetString();
    const int32_t l_nLength =
        l_pString->GetLineCount() > 0 ? static_cast<int32_t>(std::strlen(l_pString->GetLineText(0))) : 0;
    const bool l_bEditing = guieditbox_cpp::IsEditingCode(a_nCharacter);
    const bool l_bCharacter =
        guieditbox_cpp::IsNameCharacter(a_nCharacter) || guieditbox_cpp::IsNameDoubleByte(a_nCharacter);
    if (!l_bEditing && !l_bCharacter) {
        return 1;
    }
    // Editing codes pass even at full length, or a full name could not be shortened any more. The
    // length is in bytes, so a double-byte character counts as two.
    if (!l_bEditing && l_nLength >= kMaxNameLength) {
        return 1;
    }
    return CGuiEditBox::OnChar(a_nCharacter);
}

// ---- front-end helpers ----
void CGuiEditBox::SetText(const CTavString& a_sText)
{
    m_text.SetText(a_sText);
    if (StringGob* l_pString = m_text.GetString()) {
        l_pString->Relayout();
    }
    StartUpdates();
}
// ---- end front-end helpers ----
