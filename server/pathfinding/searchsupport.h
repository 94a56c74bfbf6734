// Helpers shared by the area's path searches: the server timer they measure their budgets with
// and the AI master's marks that a search ran in this frame.
#pragma once

#include <cstdint>

#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavtimers.h"

namespace qdsarea_search {

// Microseconds of the server timer (the process clock, which tests replace).
inline uint64_t NowMicroseconds()
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr) {
        return g_pTavBase->m_pTimers->GetMicroseconds();
    }
    CTavTimers l_timers;
    return l_timers.GetMicroseconds();
}

inline uint64_t Elapsed(uint64_t a_nFrom, uint64_t a_nTo) { return a_nTo > a_nFrom ? a_nTo - a_nFrom : 0; }

inline CServerAIMaster* AIMaster()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && l_pApp->GetInternal() != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
}

inline void MarkGridSearch()
{
    if (CServerAIMaster* l_pMaster = AIMaster()) {
        l_pMaster->m_bGridSearchRan = 1;
    }
}

inline void MarkTileRouteSearch()
{
    if (CServerAIMaster* l_pMaster = AIMaster()) {
        l_pMaster->m_bTileRouteSearchRan = 1;
    }
}

}  // namespace qdsarea_search
