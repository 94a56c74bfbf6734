// Edit boxes: CGuiEditBox (typed, pasted and composed text with a caret, keyboard focus, tab order
// and the input method), CGuiNumberEditBox (only codes below 58, with a maximum length) and
// CGuiSaveNameEditBox (only the characters a saved game's name may hold, 26 at most).
//
// Codes reaching OnChar: characters 1..255 (a double-byte character as lead byte low, trail byte
// high), Backspace 8, Tab 9, Enter 13 or 10, paste 22, Escape 27, and special keys as 256 +
// virtual-key code: End 291, Home 292, Left 293, Up 294, Right 295, Down 296, Delete 302.
//
// While a box has the focus the keyboard is in text mode (typed characters arrive as window
// events through the input layer); a box switches it back only when it switched it on.
//
// Players' names and chat are typed here and pasted from outside: whatever arrives, no text is
// read or written past its end, a lead byte without its trail byte is one single-byte character,
// and what is inserted stays within the box's line limit (and a number box's maximum length).
#pragma once

#include <cstdint>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guiobject.h"
#include "guitoolkit/guitext.h"

class CGuiEditBox : public CGuiObject {
public:
    static constexpr int32_t kBackspace = 8;
    static constexpr int32_t kTab = 9;
    static constexpr int32_t kLineFeed = 10;
    static constexpr int32_t kEnter = 13;
    static constexpr int32_t kPaste = 22;
    static constexpr int32_t kEscape = 27;
    static constexpr int32_t kEnd = 291;
    static constexpr int32_t kHome = 292;
    static constexpr int32_t kLeft = 293;
    static constexpr int32_t kUp = 294;
    static constexpr int32_t kRight = 295;
    static constexpr int32_t kDown = 296;
    static constexpr int32_t kDelete = 302;
    // The kind of the input-method panel: a press on it (or below it) keeps the focus.
    static constexpr uint32_t kKindInputMethodPanel = 0x494D455F;

    // The text's line limit as CGuiText takes it; font "fnt_console", black text.
    explicit CGuiEditBox(int32_t a_nLineLimit);
    // Drops the focus, leaves the tab order and the input method.
    ~CGuiEditBox() override;

    // The text between the model's nodes "text0" and "text1".
    void OnModelLoaded() override;
    // The caption.
    void ReadLayoutFields(CResGFF* a_pLayout, const CResGFFStructRef& a_entry) override;
    // Hides the caret and leaves text mode when this box entered it.
    void OnFocusLost() override;
    // 1 when the key was handled.
    int OnChar(int32_t a_nCharacter) override;
    // Unless read-only: caret at the pointer, focus; then the click callback.
    void OnLeftButtonDown() override;
    void OnRightButtonDown() override;
    // Keeps the focus for a press on this box or on the input-method panel, else releases it.
    void OnFocusClick(CGuiObject* a_pClicked) override;

    void TakeFocus();
    void ReleaseFocus();
    void SetReadOnly(bool a_bReadOnly);
    bool IsReadOnly() const { return m_bReadOnly != 0; }
    CTavString GetText() const { return m_text.GetAllText(); }
    // ---- front-end helpers ----
    // Replaces the whole text; the box lays its text out again.
    void SetText(const CTavString& a_sText);
    // ---- end front-end helpers ----
    void SetCaret(int32_t a_nLine, int32_t a_nColumn);
    // First visible line + visible lines >= line count.
    bool IsShowingEnd() const;
    void SetTabNext(CGuiEditBox* a_pNext);
    CGuiEditBox* GetTabNext() const { return m_pTabNext; }
    CGuiEditBox* GetTabPrevious() const { return m_pTabPrevious; }
    // The input method follows the box: native input for a full-editing box, none otherwise. Only
    // while double-byte text is on.
    void UpdateInputMethod();

    CGuiText m_text;
    // Called with their target only.
    CGuiCallback<void()> m_click;
    CGuiCallback<void()> m_enter;
    CGuiCallback<void()> m_escape;
    CGuiCallback<void()> m_rightClick;
    uint8_t m_bReadOnly = 0;
    // This box switched the keyboard into text mode and switches it back.
    uint8_t m_bEnteredTextMode = 0;
    CGuiEditBox* m_pTabNext = nullptr;
    CGuiEditBox* m_pTabPrevious = nullptr;
    // 0: keys above 255 are not handled, and the box takes no input method.
    int32_t m_bFullEditing = 1;

protected:
    // Inserts text at the caret, within the line limit; a lead byte cut off at the end stands alone.
    void InsertText(const char* a_pText, int32_t a_nLength);

private:
    // Caret shown, focus, text mode, input method: what a focus and a click share.
    void EnterFocus();
    void MoveCaretToLineEnd();
};

class CGuiNumberEditBox : public CGuiEditBox {
public:
    // Always without full editing.
    explicit CGuiNumberEditBox(int32_t a_nLineLimit);

    // Codes of 58 and more are refused (0); Enter calls the Enter callback and inserts nothing.
    int OnChar(int32_t a_nCharacter) override;
    int AcceptChar(int32_t a_nCharacter);

    // 0 or less: no limit.
    int32_t m_nMaxLength = -1;
};

class CGuiSaveNameEditBox : public CGuiEditBox {
public:
    static constexpr int32_t kMaxNameLength = 26;

    using CGuiEditBox::CGuiEditBox;

    // 1 for a refused (eaten) code, else the edit box's answer.
    int OnChar(int32_t a_nCharacter) override;
};
