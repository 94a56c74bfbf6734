// CPanelOk and CPanelOkScroll: the message panels with one OK button. The text is a talk-table
// text or given in full; the scrolling one takes texts of any length.
#pragma once

#include <cstdint>

#include "clientgui/panel.h"
#include "tavbase/tavstring.h"

class CPanelOk : public CPanel {
public:
    // The talk-table text of a_nStrRef (empty when the talk table lacks it).
    explicit CPanelOk(uint32_t a_nStrRef);
    explicit CPanelOk(const CTavString& a_sText) : m_sText(a_sText) {}
    // The OK button: the panel closes with result 1.
    void PressOk() { Close(1); }

    CTavString m_sText;
    uint32_t m_nStrRef = 0xffffffff;
};

class CPanelOkScroll : public CPanelOk {
public:
    explicit CPanelOkScroll(const CTavString& a_sText) : CPanelOk(a_sText) {}
};
