/*
 * Shows the enabled state as text shade: full white or kDimmed grey, both opaque.
 */
#include "guitoolkit/guidimlabel.h"

void CGuiDimLabel::SetEnabled(int a_bEnable)
{
    CGuiObject::SetEnabled(a_bEnable);
    const float l_fShade = a_bEnable != 0 ? 1.0f : kDimmed;
    m_text.SetColor(l_fShade, l_fShade, l_fShade, 1.0f);
}
