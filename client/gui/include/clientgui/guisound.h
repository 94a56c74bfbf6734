// PlayGuiSound: the interface's own sounds (buttons, failures, skill results), played once through
// the program's sound system in the GUI's priority group, not placed in the world.
#pragma once

#include <cstdint>
#include <vector>

#include "tavbase/resref.h"

// After a_nDelay milliseconds (0: at once); nothing is heard without a sound system.
void PlayGuiSound(const CResRef& a_cName, uint32_t a_nDelay);

// The GUI sounds asked for since the list was last cleared, with their delays, oldest first: the
// interface reports the sounds of the last action through it.
struct CGuiSoundRequest {
    CResRef m_cName;
    uint32_t m_nDelay;
};
const std::vector<CGuiSoundRequest>& GetGuiSoundRequests();
void ClearGuiSoundRequests();
