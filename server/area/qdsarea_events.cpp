#include "serverarea/qdsarea.h"

#include "serverobject/gameeffect.h"
#include "serverobject/serveraimaster.h"

int CQDSArea::AIUpdate()
{
    return 0;
}

void CQDSArea::EventHandler(uint32_t a_nEventId, uint32_t /*a_oidCaller*/, void* a_pEventData, uint32_t /*a_nDay*/,
                            uint32_t /*a_nTimeOfDay*/)
{
    CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
}

void CQDSArea::ApplyEffectAtLocation(CGameEffect* a_pEffect, float /*a_fX*/, float /*a_fY*/, float /*a_fZ*/,
                                     float /*a_fFacingX*/, float /*a_fFacingY*/, float /*a_fFacingZ*/)
{
    delete a_pEffect;
}
