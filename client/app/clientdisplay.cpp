/*
 * Lists the display modes worth offering, writing each one's text and mode number to the same
 * position of the two lists.
 */
#include "clientapp/clientdisplay.h"

#include "platform/window.h"

int ListDisplayModes(CTavArrayList<CTavString>& r_texts, CTavArrayList<int32_t>& r_modeNumbers,
                     uint8_t a_nBitsPerPixel)
{
    qdv::window::DisplayModes& r_modes = qdv::window::GetDisplayModes();
    qdv::window::DisplayMode l_mode;
    int l_nCount = 0;
    for (uint32_t i = 0; i <= INT32_MAX && r_modes.Enumerate(i, l_mode); ++i) {
        if (l_mode.m_nWidth < 800 || l_mode.m_nHeight < 600) {
            continue;
        }
        // Rates of 0 and 1 stand for the hardware's default and pass; real rates below 60 flicker.
        if (l_mode.m_nFrequency >= 2 && l_mode.m_nFrequency <= 59) {
            continue;
        }
        // Asking for 0 bits accepts 16 and deeper; another value must match exactly, so 32 drops a
        // 16-bit mode.
        if (a_nBitsPerPixel == 0 ? l_mode.m_nBitsPerPixel < 16 : l_mode.m_nBitsPerPixel != a_nBitsPerPixel) {
            continue;
        }
        CTavString l_sText;
        if (l_mode.m_nFrequency == 0) {
            l_sText.Format("%ux%u", l_mode.m_nWidth, l_mode.m_nHeight);
        } else {
            l_sText.Format("%ux%u %uhz", l_mode.m_nWidth, l_mode.m_nHeight, l_mode.m_nFrequency);
        }
        r_texts.Add(l_sText);
        // The enumeration index is kept, not the list position, so skipped modes leave gaps in
        // these numbers.
        r_modeNumbers.Add(static_cast<int32_t>(i));
        ++l_nCount;
    }
    return l_nCount;
}
