// The ready-made modal popups: CPanelOk (a message with one button), CPanelOkScroll (a long
// message in a scrolling text with one button), CPanelOkCancel (a question with two buttons,
// announced by a sound) and CPanelEditPopup (a prompt for one line of text, CPopupEditBox).
//
// Callers create one on the heap, set its completion callback, open it on top and forget it:
// every button (and Escape) closes the panel on top and then deletes it. The completion callback
// runs before the deletion; nothing of the panel may be touched after it.
//
// Results:   panel               OK   Cancel   Escape   Enter in the edit box
//            Ok, OkScroll        1    -        1        -
//            OkCancel            1    2        2        -
//            EditPopup           0    0        0        0 (after the text callback, as OK)
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"

// The close operations the buttons call: close on top with the result, then delete the panel
// (unless the completion callback deleted it already).
class CPanelMessageBase : public CPanelCentered {
public:
    static constexpr uint32_t kResultZero = 0;
    static constexpr uint32_t kResultOk = 1;
    static constexpr uint32_t kResultCancel = 2;

    void CloseOnTopWithOk() { CloseOnTopAndDelete(kResultOk); }
    void CloseOnTopWithCancel() { CloseOnTopAndDelete(kResultCancel); }
    void CloseOnTopWithZero() { CloseOnTopAndDelete(kResultZero); }

protected:
    void CloseOnTopAndDelete(uint32_t a_nResult);
};

class CPanelOk : public CPanelMessageBase {
public:
    // The message STRREF is left for a subclass to set (0: the message text).
    CPanelOk();
    explicit CPanelOk(uint32_t a_nStrRef);
    // The message and the OK caption (0 keeps the caption the layout gives the button).
    CPanelOk(uint32_t a_nStrRef, uint32_t a_nOkStrRef);
    explicit CPanelOk(const CTavString& a_sText);

    void OnModelLoaded() override;
    // Escape and the game state's cancel: as OK.
    int OnEscape() override;

    CGuiTextButton m_okButton;
    CGuiLabel m_label;
    uint32_t m_nStrRef = 0;
    uint32_t m_nOkStrRef = 0;
    CTavString m_sText;
};

class CPanelOkScroll : public CPanelMessageBase {
public:
    explicit CPanelOkScroll(const CTavString& a_sText);

    void OnModelLoaded() override;
    int OnEscape() override;

    CGuiTextButton m_okButton;
    CGuiScrollEdit m_scroll;
    uint32_t m_nStrRef = 0;
    CTavString m_sText;
};

class CPanelOkCancel : public CPanelMessageBase {
public:
    // Silent (flag 0x2).
    CPanelOkCancel();

    // Binds the buttons and the label again.
    void Refresh() override;
    // As Cancel.
    int OnEscape() override;

    // Each opens the panel on top, sets the message and the two captions, then plays "GUI_PROMPT".
    void Show(const CTavString& a_sMessage, const CTavString& a_sOk, const CTavString& a_sCancel);
    void ShowStrRef(uint32_t a_nMessage, uint32_t a_nOk, uint32_t a_nCancel);
    void ShowTextStrRefs(const CTavString& a_sMessage, uint32_t a_nOk, uint32_t a_nCancel);

    CGuiTextButton m_okButton;
    CGuiTextButton m_cancelButton;
    CGuiLabel m_label;
};

// One line of text with a maximum length: once the first line holds that many characters only
// Backspace, Enter, Left, Right, Delete and Escape still reach the edit box.
class CPopupEditBox : public CGuiEditBox {
public:
    CPopupEditBox();

    int OnChar(int32_t a_nCharacter) override;
    // n > 0 is the limit, otherwise none.
    void SetMaxLength(int32_t a_nMax) { m_nMaxLength = a_nMax > 0 ? a_nMax : -1; }

    int32_t m_nMaxLength = -1;
};

class CPanelEditPopup : public CPanelMessageBase {
public:
    // The text callback's default: the text is dropped.
    struct CDiscardText {
        void Discard(const CTavString& /*a_sText*/) {}
    };

    // No message, the talk table's default OK (66) and Cancel (67) captions.
    CPanelEditPopup();
    CPanelEditPopup(uint32_t a_nMessageStrRef, uint32_t a_nOkStrRef, uint32_t a_nCancelStrRef);

    void OnModelLoaded() override;
    // OK and Enter both go to OnOk.
    void Refresh() override;
    // Closes with 0 without the text callback.
    int OnEscape() override;
    // The text callback with the whole text (this panel as the event source), then close with 0.
    virtual void OnOk();

    void SetText(const CTavString& a_sText);
    // "fnt_galahad14" drawn with '*' for every character, or plainly.
    void SetMasked(bool a_bMasked);

    CGuiTextButton m_okButton;
    CGuiTextButton m_cancelButton;
    CPopupEditBox m_editBox;
    CGuiLabel m_label;
    CDiscardText m_discard;
    CGuiCallback<void(const CTavString&)> m_textCallback;
    uint32_t m_nStrRef = 0;
    uint32_t m_nOkStrRef = 66;
    uint32_t m_nCancelStrRef = 67;
};

// A caller's handle on a panel that deletes itself: it reads null once the panel is gone, and
// deletes a panel still alive when it is reset or goes itself (the panel then closes as destroyed).
template <class T>
class CPanelHandle {
public:
    CPanelHandle() = default;
    CPanelHandle(const CPanelHandle&) = delete;
    CPanelHandle& operator=(const CPanelHandle&) = delete;
    ~CPanelHandle() { reset(); }

    template <class U>
    CPanelHandle& operator=(std::unique_ptr<U>&& a_pPanel)
    {
        reset(a_pPanel.release());
        return *this;
    }
    void reset(T* a_pPanel = nullptr)
    {
        T* l_pOld = get();
        m_pPanel = a_pPanel;
        m_alive.Assign(a_pPanel != nullptr ? &a_pPanel->m_life : nullptr);
        if (l_pOld != nullptr && l_pOld != a_pPanel) {
            delete l_pOld;
        }
    }
    // Forgets the panel without deleting it (it is closing and deleting itself).
    void release()
    {
        m_pPanel = nullptr;
        m_alive.Assign(nullptr);
    }
    T* get() const { return m_alive.Get() != nullptr ? m_pPanel : nullptr; }
    T* operator->() const { return get(); }
    friend bool operator==(const CPanelHandle& a_handle, std::nullptr_t) { return a_handle.get() == nullptr; }

private:
    T* m_pPanel = nullptr;
    SafePointer<CGuiObjectLife> m_alive;
};
