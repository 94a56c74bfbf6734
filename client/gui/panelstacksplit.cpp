#include "clientgui/panelstacksplit.h"

#include <algorithm>
#include <charconv>
#include <cstring>


namespace panelstacksplit_cpp {

// The number field holds one line.
constexpr int32_t kFieldLines = 1;

}  // namespace panelstacksplit_cpp

CPanelStackSplit::CPanelStackSplit(int32_t a_nMaximum)
    : m_numEdit(panelstacksplit_cpp::kFieldLines), m_title(1), m_nMaximum(a_nMaximum)
{
    SetLayoutName("INV_STACKSPLIT");
    SetDeleteOnClose();
}

void CPanelStackSplit::OnModelLoaded()
{
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelStackSplit::OnOk);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelStackSplit::OnCancel);
    m_allButton.BindByTag(this, "AllButton");
    m_allButton.SetClickCallback(this, &CPanelStackSplit::OnAll);
    m_upButton.BindByTag(this, "UpButton");
    // The step comes on the press and repeats while the button is held.
    m_upButton.SetRepeatCallback(this, &CPanelStackSplit::OnUp);
    m_downButton.BindByTag(this, "DownButton");
    m_downButton.SetRepeatCallback(this, &CPanelStackSplit::OnDown);
    m_numEdit.BindByTag(this, "NumEdit");
    m_numEdit.m_enter.Set(this, &CPanelStackSplit::OnOk);
    m_title.BindByTag(this, "Title");
    m_numEdit.TakeFocus();
}

int CPanelStackSplit::OnEscape()
{
    OnCancel();
    return 1;
}

void CPanelStackSplit::Show()
{
    OpenOnTop();
}

int32_t CPanelStackSplit::ReadAmount() const
{
    const CTavString l_sText = m_numEdit.GetText();
    const char* l_pText = l_sText.CStr() != nullptr ? l_sText.CStr() : "";
    const char* l_pEnd = l_pText + std::strlen(l_pText);
    while (l_pText < l_pEnd && (*l_pText == ' ' || *l_pText == '\t')) {
        ++l_pText;
    }
    int32_t l_nAmount = 0;
    const std::from_chars_result l_result = std::from_chars(l_pText, l_pEnd, l_nAmount);
    // No digits, or more than 32 bits hold: no number.
    return l_result.ec == std::errc() ? l_nAmount : 0;
}

void CPanelStackSplit::SetAmountText(int32_t a_nAmount)
{
    char l_aText[16] = {};
    const std::to_chars_result l_result = std::to_chars(l_aText, l_aText + sizeof(l_aText) - 1, a_nAmount);
    *l_result.ptr = '\0';
    m_numEdit.m_text.SetText(CTavString(l_aText));
}

void CPanelStackSplit::OnOk()
{
    // A typed negative number never reaches the opener: the amount stays within 0 .. maximum.
    const int32_t l_nAmount = std::clamp(ReadAmount(), 0, std::max(m_nMaximum, 0));
    // The callback may close the panel itself; the close below then finds it gone.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    AmountCallback l_amount = m_amount;
    l_amount(l_nAmount);
    if (l_alive.Get() != nullptr) {
        CloseOnTop(0);
    }
}

void CPanelStackSplit::OnCancel()
{
    CloseOnTop(0);
}

void CPanelStackSplit::OnAll()
{
    SetAmountText(m_nMaximum);
}

void CPanelStackSplit::OnUp()
{
    const int32_t l_nAmount = ReadAmount();
    SetAmountText(l_nAmount < m_nMaximum ? l_nAmount + 1 : m_nMaximum);
}

void CPanelStackSplit::OnDown()
{
    const int32_t l_nAmount = ReadAmount();
    SetAmountText(l_nAmount >= 2 ? l_nAmount - 1 : 0);
}
