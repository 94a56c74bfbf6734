// CPanelStackSplit: the amount dialog ("INV_STACKSPLIT"), centred and modal on top: a number field
// ("NumEdit") between 0 and a maximum, OK ("OkButton"), Cancel ("CancelButton"), All
// ("AllButton"), one more and one less ("UpButton", "DownButton") and a title ("Title"). The item
// radial menu opens it to split a stack.
//
// OK hands n clamped to 0 .. maximum to the amount callback (n is the field read as a decimal
// number, 0 when it holds none) and closes with 0; Cancel
// and Escape close with 0 without it. The panel's done callback hears every close.
//
// Life: the opener creates it with new and opens it; it deletes itself when it closes.
#pragma once

#include <cstdint>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicallback.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"

class CPanelStackSplit : public CPanelCentered {
public:
    using AmountCallback = CGuiCallback<void(int32_t)>;

    explicit CPanelStackSplit(int32_t a_nMaximum);

    // Binds the controls and gives the number field the keyboard focus; the field keeps the text
    // the layout gives it.
    void OnModelLoaded() override;
    int OnEscape() override;

    template <class T>
    void SetAmountCallback(T* a_pTarget, void (T::*a_pFunction)(int32_t))
    {
        m_amount.Set(a_pTarget, a_pFunction);
    }
    void ClearAmountCallback() { m_amount.Clear(); }

    // Opens the panel on top.
    void Show();

    // ---- The buttons ----
    void OnOk();
    void OnCancel();
    void OnAll();
    void OnUp();
    void OnDown();

    // The field as a decimal number (leading blanks skipped, the "C" rules); 0 without one.
    int32_t ReadAmount() const;
    void SetAmountText(int32_t a_nAmount);
    int32_t GetMaximum() const { return m_nMaximum; }

    CGuiTextButton m_okButton;
    CGuiTextButton m_cancelButton;
    CGuiTextButton m_allButton;
    CGuiRepeatButton m_upButton;
    CGuiRepeatButton m_downButton;
    CGuiNumberEditBox m_numEdit;
    CGuiLabel m_title;

private:
    AmountCallback m_amount;
    int32_t m_nMaximum;
};
