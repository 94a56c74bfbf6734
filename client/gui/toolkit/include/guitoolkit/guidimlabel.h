// CGuiDimLabel: a caption that greys out with the control it names: enabling it also sets its text
// white, disabling it grey.
#pragma once

#include <cstdint>

#include "guitoolkit/guilabel.h"

class CGuiDimLabel : public CGuiLabel {
public:
    explicit CGuiDimLabel(int32_t a_nLineLimit = 1) : CGuiLabel(a_nLineLimit) {}

    static constexpr float kDimmed = 0.4f;

    // Hides CGuiObject::SetEnabled: the label's callers reach it through its own type.
    void SetEnabled(int a_bEnable);
};
