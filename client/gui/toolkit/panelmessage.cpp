/*
 * Runs small message panels: a text with an OK button, a longer text that scrolls, a question with
 * OK and Cancel, and an edit box whose text goes to a callback. Widgets are bound to the layout in
 * OnModelLoaded or Refresh, and texts come from a talk table reference or a given string. Buttons
 * and Escape lead to the closing functions of the shared base, which carry a result. A callback
 * may delete the panel, so the code that follows one checks that the panel still exists.
 */
#include "guitoolkit/panelmessage.h"

#include <algorithm>
#include <cstring>

#include "guitoolkit/guiman.h"
#include "lumarin/lumstring.h"
#include "tavbase/tlktable.h"

namespace panelmessage_cpp {

// Message labels take as many lines as the message has.
constexpr int32_t kNoLineLimit = -1;
constexpr const char* kPromptSound = "GUI_PROMPT";
constexpr const char* kEditFont = "fnt_galahad14";
constexpr char kMaskCharacter = '*';

CTavString TalkText(uint32_t a_nStrRef)
{
    // With no talk table, or when the fetch returns 0, the result is an empty string, so callers
    // can pass it on without a check.
    CTlkFetchResult l_result;
    if (g_pTlkTable == nullptr || g_pTlkTable->Fetch(a_nStrRef, l_result) == 0) {
        return CTavString();
    }
    return l_result.m_sText;
}

void BindMessageLabel(CGuiLabel& r_label, CPanel* a_pPanel)
{
    r_label.m_nFlags |= CGuiObject::kFlagFixedBox;
    r_label.BindByTag(a_pPanel, "MessageLabel");
}

}  // namespace panelmessage_cpp

// ---- Closing ----

void CPanelMessageBase::CloseOnTopAndDelete(uint32_t a_nResult)
{
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(a_nResult);
    // The completion callback may have deleted the panel itself.
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}

// ---- CPanelOk ----

CPanelOk::CPanelOk() : m_label(panelmessage_cpp::kNoLineLimit)
{
    SetLayoutName("OKPANEL");
}

CPanelOk::CPanelOk(uint32_t a_nStrRef) : CPanelOk()
{
    // The delegated constructor has already named the layout by now; OnModelLoaded reads this
    // value and so has to run after construction.
    m_nStrRef = a_nStrRef;
}

CPanelOk::CPanelOk(uint32_t a_nStrRef, uint32_t a_nOkStrRef) : CPanelOk()
{
    m_nStrRef = a_nStrRef;
    m_nOkStrRef = a_nOkStrRef;
}

CPanelOk::CPanelOk(const CTavString& a_sText) : CPanelOk()
{
    m_sText = a_sText;
}

void CPanelOk::OnModelLoaded()
{
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback<CPanelMessageBase>(this, &CPanelMessageBase::CloseOnTopWithOk);
    panelmessage_cpp::BindMessageLabel(m_label, this);
    // A reference of 0 means "none": the literal text is shown then, even if it is empty.
    if (m_nStrRef != 0) {
        m_label.m_text.SetTextByStrRef(m_nStrRef);
    } else {
        m_label.m_text.SetText(m_sText);
    }
    // Without a reference for the button its text is left as it is.
    if (m_nOkStrRef != 0) {
        m_okButton.m_text.SetTextByStrRef(m_nOkStrRef);
    }
}

// The panel has a single answer, so Escape gives the same result as the OK button.
int CPanelOk::OnEscape()
{
    CloseOnTopWithOk();
    return 1;
}

// ---- CPanelOkScroll ----

CPanelOkScroll::CPanelOkScroll(const CTavString& a_sText) : m_sText(a_sText)
{
    SetLayoutName("OKSCROLLPANEL");
}

void CPanelOkScroll::OnModelLoaded()
{
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback<CPanelMessageBase>(this, &CPanelMessageBase::CloseOnTopWithOk);
    m_scroll.BindByTag(this, "editscroll");
    m_scroll.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    if (m_nStrRef != 0) {
        m_scroll.m_text.SetTextByStrRef(m_nStrRef);
    } else {
        m_scroll.m_text.SetText(m_sText);
    }
    // The scroll bar is fitted to the new text on the next update.
    m_scroll.StartUpdates();
}

int CPanelOkScroll::OnEscape()
{
    CloseOnTopWithOk();
    return 1;
}

// ---- CPanelOkCancel ----

CPanelOkCancel::CPanelOkCancel() : m_label(panelmessage_cpp::kNoLineLimit)
{
    SetLayoutName("OKCANCELPANEL");
    // The panel is flagged silent, and Show plays the prompt sound itself.
    m_nFlags |= kFlagSilent;
}

void CPanelOkCancel::Refresh()
{
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback<CPanelMessageBase>(this, &CPanelMessageBase::CloseOnTopWithOk);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback<CPanelMessageBase>(this, &CPanelMessageBase::CloseOnTopWithCancel);
    panelmessage_cpp::BindMessageLabel(m_label, this);
}

int CPanelOkCancel::OnEscape()
{
    CloseOnTopWithCancel();
    return 1;
}

// The three texts are set on each call, after the panel is opened, so one panel can be shown again
// with another question. A missing GUI manager costs just the sound.
void CPanelOkCancel::Show(const CTavString& a_sMessage, const CTavString& a_sOk, const CTavString& a_sCancel)
{
    OpenOnTop();
    m_label.m_text.SetText(a_sMessage);
    m_okButton.m_text.SetText(a_sOk);
    m_cancelButton.m_text.SetText(a_sCancel);
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->PlayGuiSound(panelmessage_cpp::kPromptSound);
    }
}

// A reference that cannot be fetched becomes an empty text; the panel opens all the same.
void CPanelOkCancel::ShowStrRef(uint32_t a_nMessage, uint32_t a_nOk, uint32_t a_nCancel)
{
    Show(panelmessage_cpp::TalkText(a_nMessage), panelmessage_cpp::TalkText(a_nOk),
         panelmessage_cpp::TalkText(a_nCancel));
}

void CPanelOkCancel::ShowTextStrRefs(const CTavString& a_sMessage, uint32_t a_nOk, uint32_t a_nCancel)
{
    Show(a_sMessage, panelmessage_cpp::TalkText(a_nOk), panelmessage_cpp::TalkText(a_nCancel));
}

// ---- CPopupEditBox ----

CPopupEditBox::CPopupEditBox() : CGuiEditBox(1) {}

// Keeps the text within m_nMaxLength; a limit of 0 or less means no limit. The length is taken in
// bytes from the first line. Returning 1 here drops the character, while everything let through
// goes on to the base edit box.
int CPopupEditBox::OnChar(int32_t a_nCharacter)
{
    if (m_nMaxLength > 0) {
        StringGob* l_pString = m_text.GetString();
        const int32_t l_nLength = l_pString != nullptr && l_pString->GetLineCount() > 0
                                      ? static_cast<int32_t>(std::strlen(l_pString->GetLineText(0)))
                                      : 0;
        if (a_nCharacter == kPaste && l_nLength < m_nMaxLength) {
            // A paste below the limit takes only what still fits, so the limit holds for pasted
            // text as for typed text.
            if (CGuiMan* l_pGui = GetGuiMan()) {
                const CTavString l_sPaste = l_pGui->GetClipboardText();
                // With a limit of 8 and 5 characters present, a paste of 10 inserts min(10, 8 - 5)
                // = 3.
                InsertText(l_sPaste.CStr(), std::min(l_sPaste.GetLength(), m_nMaxLength - l_nLength));
            }
            return 1;
        }
        // At the limit, keys that delete, move the cursor or finish the input still work. A paste
        // is not among them and is dropped with the printable characters.
        if (l_nLength >= m_nMaxLength) {
            switch (a_nCharacter) {
            case kBackspace:
            case kLineFeed:
            case kEnter:
            case kLeft:
            case kRight:
            case kDelete:
            case kEscape:
                break;
            default:
                return 1;
            }
        }
    }
    return CGuiEditBox::OnChar(a_nCharacter);
}

// ---- CPanelEditPopup ----

CPanelEditPopup::CPanelEditPopup() : CPanelEditPopup(0, 66, 67) {}

CPanelEditPopup::CPanelEditPopup(uint32_t a_nMessageStrRef, uint32_t a_nOkStrRef, uint32_t a_nCancelStrRef)
    : m_label(panelmessage_cpp::kNoLineLimit),
      m_nStrRef(a_nMessageStrRef),
      m_nOkStrRef(a_nOkStrRef),
      m_nCancelStrRef(a_nCancelStrRef)
{
    SetLayoutName("UTIL_EDITPOPUP");
    // Gives OnOk a target that throws the text away, so it has something to call even if no owner
    // has set a callback.
    m_textCallback.Set(&m_discard, &CDiscardText::Discard);
}

void CPanelEditPopup::OnModelLoaded()
{
    m_okButton.BindByTag(this, "OkButton");
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback<CPanelMessageBase>(this, &CPanelMessageBase::CloseOnTopWithZero);
    m_editBox.BindByTag(this, "EditBox");
    m_editBox.TakeFocus();
    m_editBox.m_escape.Set<CPanelMessageBase>(this, &CPanelMessageBase::CloseOnTopWithZero);
    panelmessage_cpp::BindMessageLabel(m_label, this);
    // Unlike CPanelOk, this looks up a reference of 0 like any other.
    m_label.m_text.SetText(panelmessage_cpp::TalkText(m_nStrRef));
    m_okButton.m_text.SetText(panelmessage_cpp::TalkText(m_nOkStrRef));
    m_cancelButton.m_text.SetText(panelmessage_cpp::TalkText(m_nCancelStrRef));
}

void CPanelEditPopup::Refresh()
{
    // The OK button and the Enter key share one handler, so both deliver the text in the same way.
    m_okButton.SetClickCallback(this, &CPanelEditPopup::OnOk);
    m_editBox.m_enter.Set(this, &CPanelEditPopup::OnOk);
}

int CPanelEditPopup::OnEscape()
{
    CloseOnTopWithZero();
    return 1;
}

// Cancel and Escape close with zero, and so does this: the result does not tell them apart. An
// owner learns of the OK from the call to m_textCallback.
void CPanelEditPopup::OnOk()
{
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    {
        // The inner block ends the event source scope before the panel closes, so the scope covers
        // the callback alone.
        CGuiEventSourceScope l_source(this);
        m_textCallback(m_editBox.GetText());
    }
    // The text callback may have deleted the panel.
    if (l_alive.Get() != nullptr) {
        CloseOnTopWithZero();
    }
}

void CPanelEditPopup::SetText(const CTavString& a_sText)
{
    m_editBox.m_text.SetText(a_sText);
}

void CPanelEditPopup::SetMasked(bool a_bMasked)
{
    // With no string object yet the request is dropped and not remembered, so call this once the
    // edit box has its text.
    StringGob* l_pString = m_editBox.m_text.GetString();
    if (l_pString == nullptr) {
        return;
    }
    if (a_bMasked) {
        l_pString->SetMaskedFont(panelmessage_cpp::kEditFont, panelmessage_cpp::kMaskCharacter);
    } else {
        l_pString->SetFont(panelmessage_cpp::kEditFont);
    }
}
