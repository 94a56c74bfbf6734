/*
 * Passes the combat rules' questions and orders on to the creature or the server app, and answers
 * 0 or an invalid id when there is none to ask.
 */
#include "serverstats/qdscombatseams.h"

#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"

namespace qdscombatseams_impl {

CQDSCombatSeams g_leastSeams;
CQDSCombatSeams* g_pSeams = nullptr;

}  // namespace qdscombatseams_impl

uint32_t CQDSCombatSeams::GetNearestEnemy(CQDSCreature* a_pCreature, float a_fRange, uint32_t a_oidExcluded,
                                          int a_bMustReach)
{
    return a_pCreature != nullptr ? a_pCreature->GetNearestEnemy(a_fRange, a_oidExcluded, 1, a_bMustReach)
                                  : QD_OBJECT_INVALID;
}

int CQDSCombatSeams::DoEquipItem(CQDSCreature* a_pCreature, uint32_t a_oidItem, uint32_t a_nSlot)
{
    return a_pCreature != nullptr ? a_pCreature->ExecuteEquip(a_oidItem, a_nSlot, QD_OBJECT_INVALID) : 0;
}

int CQDSCombatSeams::DoUnequipItem(CQDSCreature* a_pCreature, uint32_t a_oidItem, uint32_t a_oidRepository,
                                   uint8_t a_nX, uint8_t a_nY)
{
    return a_pCreature != nullptr
               ? a_pCreature->ExecuteUnequip(a_oidItem, a_oidRepository, a_nX, a_nY, 0, QD_OBJECT_INVALID)
               : 0;
}

int CQDSCombatSeams::GetDifficultyRule(int32_t a_nRule)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetDifficultyValue(a_nRule) : 0;
}

int CQDSCombatSeams::GetHasLegs(CQDSCreature* a_pCreature)
{
    return a_pCreature != nullptr ? a_pCreature->m_bHasLegs : 0;
}

int CQDSCombatSeams::GetHasArms(CQDSCreature* a_pCreature)
{
    return a_pCreature != nullptr ? a_pCreature->m_bHasArms : 0;
}

// Returns the installed object, or g_leastSeams while none is set, so callers need no null check.
CQDSCombatSeams& GetCombatSeams()
{
    using namespace qdscombatseams_impl;
    return g_pSeams != nullptr ? *g_pSeams : g_leastSeams;
}

// Stores the pointer without taking ownership: the object must outlive its use here, and nullptr
// brings g_leastSeams back. Call it before destroying an installed object, since references from
// GetCombatSeams would otherwise lead to a dead one.
void SetCombatSeams(CQDSCombatSeams* a_pSeams)
{
    qdscombatseams_impl::g_pSeams = a_pSeams;
}
