// Reputation after an offence: the "RepAdjust" table and the witnesses who saw it.
#include <algorithm>

#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverarea/qdsarea.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/twoda.h"

namespace serveraimaster_reputation {

// Listed in the order of the REP_ column constants, since one index serves both. In the witness
// groups, A adds to the change for the target's faction, B sets the witness's personal reputation
// and C adjusts the witness's faction.
constexpr const char* kColumns[CServerAIMaster::REP_COLUMNS] = {
    "PERSONALREP", "FACTIONREP", "WITFRIA", "WITFRIB", "WITFRIC", "WITNEUA",
    "WITNEUB",     "WITNEUC",    "WITENEA", "WITENEB", "WITENEC"};

// A witness must stand within this distance along x of both the target and the source.
constexpr float kWitnessRange = 45.0f;
constexpr float kPersonalDuration = 180.0f;
// From 90 up a witness counts as a friend of the target, from 11 to 89 as neutral, and at 10 or
// less as an enemy.
constexpr int32_t kFriendReputation = 90;
constexpr int32_t kNeutralReputation = 10;
// Associate modes under which a master's offence against its associate counts.
constexpr uint8_t kDominated = 5;
constexpr uint8_t kOtherAssociate = 6;

bool Contains(const CTavArrayList<int32_t>& a_list, int32_t a_nValue)
{
    return a_list.Contains(a_nValue) != 0;
}

// The creature perceives the object as seen.
bool Sees(CQDSCreature* a_pCreature, uint32_t a_oidObject)
{
    // No perception entry at all counts as not seen.
    const CQDSPerceptionEntry* l_pEntry = a_pCreature->GetPerceptionEntry(a_oidObject);
    return l_pEntry != nullptr && (l_pEntry->m_nFlags & CQDSPerceptionEntry::kSeen) != 0;
}

}  // namespace serveraimaster_reputation

void CServerAIMaster::FreeRepAdjust()
{
    for (CTavArrayList<int32_t>*& r_pRow : m_apRepAdjust) {
        delete r_pRow;
        // Nulling the slots makes a second call harmless and lets lookups treat the row as not
        // loaded.
        r_pRow = nullptr;
    }
}

void CServerAIMaster::LoadReputationAdjustments()
{
    const C2DA* l_pTable = nullptr;
    if (g_pRules != nullptr && g_pRules->GetTwoDimArrays() != nullptr) {
        l_pTable = g_pRules->GetTwoDimArrays()->m_pRepAdjust.get();
    }
    // Without the table the rows loaded earlier stay in place, because they are freed only after
    // this test.
    if (l_pTable == nullptr) {
        return;
    }
    FreeRepAdjust();
    for (int l_nRow = 0; l_nRow < kOffenceKinds; ++l_nRow) {
        m_apRepAdjust[l_nRow] = new CTavArrayList<int32_t>(REP_COLUMNS);
        for (int l_nColumn = 0; l_nColumn < REP_COLUMNS; ++l_nColumn) {
            int32_t l_nValue = 0;
            if (!l_pTable->GetINTEntry(l_nRow, CTavString(serveraimaster_reputation::kColumns[l_nColumn]), l_nValue)) {
                // A missing cell still has to be added as 0; leaving it out would shift the later
                // columns of the row.
                l_nValue = 0;
            }
            m_apRepAdjust[l_nRow]->Add(l_nValue);
        }
    }
}

int32_t CServerAIMaster::GetReputationAdjustment(int32_t a_nKind, int32_t a_nColumn) const
{
    // Unknown kinds, unloaded rows and bad columns give 0, which callers take as no change.
    if (a_nKind < 0 || a_nKind >= kOffenceKinds || m_apRepAdjust[a_nKind] == nullptr || a_nColumn < 0 ||
        a_nColumn >= m_apRepAdjust[a_nKind]->num) {
        return 0;
    }
    return (*m_apRepAdjust[a_nKind])[a_nColumn];
}

// Lowers or raises the source's standing with the target, with those who saw the deed and with
// their factions. The table row is chosen by a_nKind. Nothing happens if the source is a DM or the
// target is marked as plot.
void CServerAIMaster::AdjustReputationWithWitnesses(uint32_t a_oidTarget, uint32_t a_oidSource, int32_t a_nKind)
{
    namespace rep = serveraimaster_reputation;
    if (a_oidTarget == a_oidSource || a_nKind < 0 || a_nKind >= kOffenceKinds || m_apRepAdjust[a_nKind] == nullptr ||
        m_pOwner == nullptr) {
        return;
    }
    CQDSCreature* l_pSource = m_pOwner->GetCreatureById(a_oidSource);
    if (l_pSource == nullptr || (l_pSource->m_pStats != nullptr && l_pSource->m_pStats->m_bIsDM != 0)) {
        return;
    }
    CQDSCreature* l_pTarget = m_pOwner->GetCreatureById(a_oidTarget);
    if (l_pTarget == nullptr || l_pTarget->m_bPlot != 0) {
        return;
    }
    const bool l_bSourceIsMaster = l_pTarget->m_oidMaster == a_oidSource;
    if (l_bSourceIsMaster && l_pTarget->m_nAssociateType != rep::kDominated &&
        l_pTarget->m_nAssociateType != rep::kOtherAssociate) {
        return;
    }
    CQDSArea* l_pArea = l_pTarget->GetArea();
    if (l_pArea == nullptr) {
        return;
    }
    // The overlap of both ranges along x. With the target at 100 and the source at 120, it runs
    // from 75 to 145. If they stand more than 90 apart, the low end passes the high end and nobody
    // can be within range of both.
    const float l_fLow = std::max(l_pTarget->m_vPosition[0], l_pSource->m_vPosition[0]) - rep::kWitnessRange;
    const float l_fHigh = std::min(l_pTarget->m_vPosition[0], l_pSource->m_vPosition[0]) + rep::kWitnessRange;
    int32_t l_nIndex = 0;
    // A failure here returns before any reputation has been touched, the target's own included.
    if (!l_pArea->FindObjectIndex(l_fLow, l_nIndex)) {
        return;
    }

    int32_t l_nTargetFaction = l_pTarget->GetFactionId();
    if (l_bSourceIsMaster && l_pTarget->m_pStats != nullptr) {
        // When the master is the offender, the associate's second faction stands in for its
        // current one.
        l_nTargetFaction = l_pTarget->m_pStats->m_nSecondFactionId;
    }
    auto Row = [&](int32_t a_nColumn) { return GetReputationAdjustment(a_nKind, a_nColumn); };
    if (!l_bSourceIsMaster) {
        l_pSource->SetPersonalReputation(a_oidTarget, Row(REP_PERSONAL), 1, rep::kPersonalDuration);
    }

    CQDSFactionManager* l_pFactions = m_pOwner->m_pFactionManager;
    auto IsGlobal = [&](int32_t a_nFaction) {
        // A faction that is unknown or not global gets no faction-wide adjustment.
        const CQDSFaction* l_pFaction = l_pFactions != nullptr ? l_pFactions->GetFaction(a_nFaction) : nullptr;
        return l_pFaction != nullptr && l_pFaction->m_bGlobal != 0;
    };

    // Factions already dealt with, so that several witnesses from one faction do not adjust it
    // more than once.
    CTavArrayList<int32_t> l_lstAdjusted;
    bool l_bFriendSaw = false;
    bool l_bNeutralSaw = false;
    bool l_bEnemySaw = false;
    for (; l_nIndex < l_pArea->m_aGameObjects.num; ++l_nIndex) {
        const uint32_t l_oidWitness = l_pArea->m_aGameObjects[l_nIndex];
        CQDGameObject* l_pObject = m_pOwner->GetGameObject(l_oidWitness);
        CQDSObject* l_pServerObject = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
        // Relies on the area's objects being sorted by x: past the high end no later object can be
        // in range.
        if (l_pServerObject != nullptr && l_pServerObject->m_vPosition[0] > l_fHigh) {
            break;
        }
        if (l_oidWitness == a_oidTarget || l_oidWitness == a_oidSource) {
            continue;
        }
        CQDSCreature* l_pWitness = m_pOwner->GetCreatureById(l_oidWitness);
        // A witness has to be alive, not plot, and see both parties; seeing only one of them is
        // not enough.
        if (l_pWitness == nullptr || l_pWitness->IsDead() || l_pWitness->m_bPlot != 0 ||
            !rep::Sees(l_pWitness, a_oidTarget) || !rep::Sees(l_pWitness, a_oidSource)) {
            continue;
        }

        // Witnesses are sorted by their relation to the target, not to the source. Being in the
        // same faction, or one being the other's master, makes a friend whatever the number says.
        const int32_t l_nReputation = l_pTarget->GetReputation(l_oidWitness);
        const int32_t l_nWitnessFaction = l_pWitness->GetFactionId();
        int32_t l_nColumnB = 0;
        int32_t l_nColumnC = 0;
        bool l_bFriend = false;
        if (l_nWitnessFaction == l_nTargetFaction || l_pWitness->m_oidMaster == a_oidTarget ||
            l_pTarget->m_oidMaster == l_oidWitness || l_nReputation >= rep::kFriendReputation) {
            l_bFriend = true;
            l_bFriendSaw = true;
            l_nColumnB = REP_WITNESS_FRIEND_B;
            l_nColumnC = REP_WITNESS_FRIEND_C;
        } else if (l_nReputation > rep::kNeutralReputation) {
            l_bNeutralSaw = true;
            l_nColumnB = REP_WITNESS_NEUTRAL_B;
            l_nColumnC = REP_WITNESS_NEUTRAL_C;
        } else {
            l_bEnemySaw = true;
            l_nColumnB = REP_WITNESS_ENEMY_B;
            l_nColumnC = REP_WITNESS_ENEMY_C;
        }
        // The target's own faction is left out here because it gets its change after the loop.
        if (!rep::Contains(l_lstAdjusted, l_nWitnessFaction) && (!l_bFriend || l_nWitnessFaction != l_nTargetFaction) &&
            IsGlobal(l_nWitnessFaction)) {
            l_pSource->AdjustReputation(l_nWitnessFaction, Row(l_nColumnC));
            l_lstAdjusted.Add(l_nWitnessFaction);
        }
        // A zero leaves the witness's personal reputation as it is instead of setting it to 0.
        if (Row(l_nColumnB) != 0) {
            l_pSource->SetPersonalReputation(l_oidWitness, Row(l_nColumnB), 1, rep::kPersonalDuration);
        }
        // Also records factions that are not global, which saves looking them up again for the
        // next witness.
        if (l_nWitnessFaction != l_nTargetFaction && !rep::Contains(l_lstAdjusted, l_nWitnessFaction)) {
            l_lstAdjusted.Add(l_nWitnessFaction);
        }
    }

    if (IsGlobal(l_nTargetFaction)) {
        int32_t l_nAmount = Row(REP_FACTION);
        // Only the closest kind of witness counts, friend before neutral before enemy. If the
        // faction column held -5 and the friend column -10, one friend among several enemies would
        // give -15, with nothing added for the enemies.
        if (l_bFriendSaw) {
            l_nAmount += Row(REP_WITNESS_FRIEND_A);
        } else if (l_bNeutralSaw) {
            l_nAmount += Row(REP_WITNESS_NEUTRAL_A);
        } else if (l_bEnemySaw) {
            l_nAmount += Row(REP_WITNESS_ENEMY_A);
        }
        l_pSource->AdjustReputation(l_nTargetFaction, l_nAmount);
    }
}
