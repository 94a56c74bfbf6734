// CPanelBuySellConfirm: the buy confirmation ("BUYSELL_CONFIRM"), centred and modal on top: the
// stock item's name and price ("ItemDesc", read only), OK ("OkButton") sends the purchase request
// and closes with 'Okay', Cancel ("CancelButton") closes with 0 and sends nothing.
//
// Life: the store panel creates it with new and opens it on top; it deletes itself when it closes.
#pragma once

#include <cstdint>

#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"

class CPanelBuySellConfirm : public CPanelCentered {
public:
    static constexpr uint32_t kResultOkay = 0x4F6B6179;  // 'Okay'
    static constexpr uint32_t kNoObject = 0x7f000000;

    // Column and row -1 mean any place; the creature kNoObject the player's own.
    CPanelBuySellConfirm(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow, uint32_t a_oidCreature);

    void OnModelLoaded() override;
    void OnOpened() override;
    int OnEscape() override;

    void OnOk();
    void OnCancel();
    // Custom token 0 the item's full name, token 1 the price, then text 61620; empty for an item
    // the client does not know.
    CTavString ComposeBuyText() const;

    CGuiTextButton m_okButton;
    CGuiTextButton m_cancelButton;
    CGuiScrollEdit m_description;
    uint32_t m_oidItem;
    int32_t m_nColumn;
    int32_t m_nRow;
    uint32_t m_oidCreature;
    CTavString m_sText;
};
