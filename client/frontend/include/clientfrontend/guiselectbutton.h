// CGuiSelectButton: a check box that remembers what it stands for in two values of its owner's
// choosing (both 0 when made). The rows of most lists of the client derive from it, and panels
// group them so that one is selected at a time; in every other respect it is a check box ('ChkB').
#pragma once

#include <cstdint>

#include "guitoolkit/guicheckbox.h"

class CGuiSelectButton : public CGuiCheckBox {
public:
    CGuiSelectButton() = default;

    int32_t m_nValue = 0;
    int32_t m_nSecondValue = 0;
};
