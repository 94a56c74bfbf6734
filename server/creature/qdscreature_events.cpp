// The creature's event handler, the experience a dying creature awards, and the exploration of
// the tiles around a player's creature.
#include <algorithm>
#include <cmath>

#include "gamerules/qdtwodimarrays.h"
#include "qdscreatureinternal.h"
#include "scriptvm/virtualmachine.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servercreature/servercreatureservices.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdseventrecords.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/twoda.h"

namespace qdscreature_events {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;

constexpr uint32_t kScriptEventPerception = 1;
constexpr uint32_t kScriptEventConversation = 7;
constexpr uint32_t kScriptEventUserDefined = 11;
constexpr int32_t kScriptConversation = 7;
constexpr uint32_t kScriptEventDisturbed = 27;
constexpr uint32_t kScriptEventBlocked = 31;
constexpr int32_t kScriptPerception = 1;
constexpr int32_t kScriptDisturbed = 5;
constexpr int32_t kScriptUserDefined = 11;
constexpr int32_t kScriptBlocked = 12;
constexpr float kPartyReach = 1600.0f;
constexpr int32_t kExplorationDepth = 8;

}  // namespace qdscreature_events

void CServerCreatureServices::RunScript(const CTavString& a_sName, uint32_t a_oidCaller)
{
    if (g_pVirtualMachine != nullptr && !a_sName.IsEmpty()) {
        g_pVirtualMachine->RunScript(a_sName, a_oidCaller, 1);
    }
}

int32_t CServerCreatureServices::GetExperienceLevel(CQDSCreature* a_pCreature)
{
    return a_pCreature != nullptr && a_pCreature->m_pStats != nullptr ? a_pCreature->m_pStats->GetLevel(0) : 0;
}

void CQDSCreature::EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t /*a_nDay*/,
                                uint32_t /*a_nTimeOfDay*/)
{
    using namespace qdscreature_events;
    const int32_t l_nKind = static_cast<int32_t>(a_nEventId);
    if (m_bSpawnScriptFired == 0) {
        UpdateScriptEvents(0);
    }
    switch (l_nKind) {
    case QD_AI_EVENT_RUN_SITUATION:
        if (g_pVirtualMachine != nullptr && a_pEventData != nullptr) {
            // The machine takes the situation over.
            g_pVirtualMachine->RunScriptSituation(static_cast<CScriptSituation*>(a_pEventData), m_idSelf, 1);
            return;
        }
        break;
    case QD_AI_EVENT_APPLY_EFFECT:
        if (a_pEventData != nullptr) {
            ApplyEffect(static_cast<CGameEffect*>(a_pEventData), 0, 0);
            return;
        }
        break;
    case QD_AI_EVENT_REMOVE_EFFECT:
        if (a_pEventData != nullptr) {
            RemoveEffectById(static_cast<CGameEffect*>(a_pEventData)->m_nId);
        }
        break;
    case QD_AI_EVENT_VALUE:
        if (!IsDead() && !IsDying()) {
            SetAnimation(static_cast<int32_t>(reinterpret_cast<intptr_t>(a_pEventData)));
        }
        return;
    case QD_AI_EVENT_ACTION:
        // A move's time-out: its group is cancelled.
        if (a_pEventData != nullptr) {
            RemoveGroup(static_cast<CQDSActionRecord*>(a_pEventData)->m_nGroupId);
        }
        break;
    case QD_AI_EVENT_DESTROY: {
        CTavString l_sLine;
        if (GetIsPlayerControlled()) {
            l_sLine.Format("Creature: %x Tag: %s Received Destroy Event but cannot be destroyed, 'cuz it's a PC!",
                           m_idSelf, m_sTag.CStr());
            qdscreature_internal::Log(l_sLine);
            break;
        }
        if (m_bDestroyable == 0) {
            l_sLine.Format(
                "Creature: %x Tag: %s Received Destroy Event but cannot be destroyed, 'cuz it's not destroyable!",
                m_idSelf, m_sTag.CStr());
            qdscreature_internal::Log(l_sLine);
            break;
        }
        if (m_nAssociateType == 7 || m_nAssociateType == 8) {
            break;
        }
        RemoveFromArea();
        // The creature is gone once this returns: nothing may touch it after the delete.
        CServerAIMaster::ReleaseEventData(l_nKind, a_pEventData);
        delete this;
        return;
    }
    case QD_AI_EVENT_SCRIPT_EVENT: {
        auto* l_pEvent = static_cast<CQDScriptEvent*>(a_pEventData);
        if (l_pEvent == nullptr) {
            break;
        }
        switch (l_pEvent->m_nType) {
        case kScriptEventPerception:
            if (!GetIsPlayerControlled()) {
                RunScriptSlot(kScriptPerception);
            }
            break;
        case kScriptEventConversation: {
            CTavString& r_sScript = m_sScripts[kScriptConversation];
            if (r_sScript.IsEmpty() || r_sScript == CTavString("default")) {
                r_sScript = "QD_G0_Conversat";
            }
            if (!GetIsPossessedFamiliar()) {
                CTavString l_sLine;
                l_sLine.Format("%x: Dialog Event Received, running script %s\n", m_idSelf, r_sScript.CStr());
                qdscreature_internal::Log(l_sLine);
                RunScriptSlot(kScriptConversation);
            }
            break;
        }
        case kScriptEventUserDefined: RunScriptSlot(kScriptUserDefined); break;
        case kScriptEventDisturbed:
            m_oidLastHostileActor = a_oidCaller;
            RunScriptSlot(kScriptDisturbed);
            break;
        case kScriptEventBlocked:
            if (App() != nullptr && App()->GetPlayerByObjectId(m_idSelf) == nullptr) {
                m_oidBlocker = a_oidCaller;
                if (!GetIsPossessedFamiliar()) {
                    RunScriptSlot(kScriptBlocked);
                }
            }
            break;
        default: break;
        }
        break;
    }
    default: break;
    }
    CServerAIMaster::ReleaseEventData(l_nKind, a_pEventData);
}

// ---- Experience ----

void CQDSCreature::AwardExperience(uint32_t a_oidKiller)
{
    using namespace qdscreature_events;
    CServerTavApp* l_pApp = App();
    CQDSCreature* l_pKiller = CreatureById(a_oidKiller);
    if (l_pKiller == nullptr || l_pApp == nullptr) {
        return;
    }
    if (l_pKiller->GetFactionId() == GetFactionId() || (m_nAssociateType >= 2 && m_nAssociateType <= 4)) {
        return;
    }
    CServerCreatureServices& l_services = GetCreatureServices();
    CTavArrayList<uint32_t> l_lstMembers;
    l_services.GetFactionMembers(l_pKiller, l_lstMembers);
    if (l_lstMembers.Contains(l_pKiller->m_idSelf) == 0) {
        l_lstMembers.Add(l_pKiller->m_idSelf);
    }
    std::vector<CQDSCreature*> l_players;
    float l_fWeight = 0.0f;
    int32_t l_nLevels = 0;
    int32_t l_nSecondLevels = 0;
    for (int32_t i = 0; i < l_lstMembers.num; ++i) {
        CQDSCreature* l_pMember = CreatureById(l_lstMembers[i]);
        if (l_pMember == nullptr) {
            continue;
        }
        if (l_pMember != l_pKiller) {
            const float l_fDX = l_pMember->m_vPosition[0] - m_vPosition[0];
            const float l_fDY = l_pMember->m_vPosition[1] - m_vPosition[1];
            const float l_fDZ = l_pMember->m_vPosition[2] - m_vPosition[2];
            if (l_pMember->IsDead() || l_pMember->IsDying() || l_pMember->m_oidArea != m_oidArea ||
                l_fDX * l_fDX + l_fDY * l_fDY + l_fDZ * l_fDZ > kPartyReach) {
                continue;
            }
        }
        if (l_pMember->GetIsPlayerControlled()) {
            l_players.push_back(l_pMember);
            l_nLevels += l_services.GetExperienceLevel(l_pMember);
            l_nSecondLevels += l_services.GetSecondLevelMeasure(l_pMember);
            l_fWeight += 1.0f;
        } else {
            l_fWeight += 0.25f;
        }
    }
    if (l_players.empty()) {
        return;
    }
    CQDSModule* l_pModule = l_pApp->GetModule();
    if (l_pModule == nullptr || l_pModule->GetCampaignId() != 1) {
        l_nSecondLevels = l_nLevels;
    }
    const int32_t l_nCount = static_cast<int32_t>(l_players.size());
    const float l_fValue =
        ComputeExperienceValue(l_nLevels / l_nCount, l_nSecondLevels / l_nCount) / std::max(l_fWeight, 1.0f);
    for (CQDSCreature* l_pPlayer : l_players) {
        l_services.GiveExperience(l_pPlayer, static_cast<int32_t>(l_fValue));
    }
}

float CQDSCreature::ComputeExperienceValue(int32_t a_nAverage, int32_t a_nSecondAverage)
{
    CServerTavApp* l_pApp = App();
    const int32_t l_nMax = std::max(GetCreatureServices().GetMaxCharacterLevel(), 1);
    const int32_t l_nA = std::clamp(a_nAverage, 1, l_nMax);
    const int32_t l_nB = std::clamp(a_nSecondAverage, 1, l_nMax);
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    const int32_t l_nTop = l_pModule != nullptr && l_pModule->GetCampaignId() == 3 ? 20 : 40;
    const float l_fRating = m_pStats != nullptr ? m_pStats->m_fChallengeRating : 0.0f;
    const int32_t l_nColumn = std::clamp(static_cast<int32_t>(l_fRating + 0.49f + static_cast<float>(l_nA - l_nB)), 0, l_nTop);
    int32_t l_nValue = 0;
    if (g_pRules != nullptr && g_pRules->GetTwoDimArrays() != nullptr) {
        if (C2DA* l_pTable = g_pRules->GetTwoDimArrays()->m_pXPTable.get()) {
            l_pTable->GetINTEntry(l_nA - 1, l_nColumn + 1, l_nValue);
        }
    }
    const int32_t l_nScale = l_pModule != nullptr ? std::min<int32_t>(l_pModule->m_nXPScale, 200) : 10;
    return static_cast<float>(l_nValue) * static_cast<float>(l_nScale) * 0.1f;
}

// ---- Exploration ----

void CQDSCreature::UpdateExploration()
{
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr) {
        return;
    }
    const int32_t l_nColumn = static_cast<int32_t>(m_vPosition[0] / 10.0f);
    const int32_t l_nRow = static_cast<int32_t>(m_vPosition[1] / 10.0f);
    if (m_vPosition[0] < 0.0f || m_vPosition[1] < 0.0f || l_nColumn >= l_pArea->m_nWidth ||
        l_nRow >= l_pArea->m_nHeight) {
        return;
    }
    if ((l_pArea->m_nFlags & 0x3) != 0) {
        l_pArea->ExploreAreaForCreature(this, l_nColumn, l_nRow, qdscreature_events::kExplorationDepth);
        return;
    }
    for (int32_t l_nY = l_nRow - 1; l_nY <= l_nRow + 1; ++l_nY) {
        for (int32_t l_nX = l_nColumn - 1; l_nX <= l_nColumn + 1; ++l_nX) {
            if (l_nX < 0 || l_nY < 0 || l_nX >= l_pArea->m_nWidth || l_nY >= l_pArea->m_nHeight) {
                continue;
            }
            if (GetTileExplored(m_oidArea, l_nX, l_nY) == 0) {
                SetTileExplored(m_oidArea, l_nX, l_nY);
            }
        }
    }
}
