// How a server object regards another: its reputation (0..100, 50 indifferent) from the faction
// matrix or the creature's own standings, and the reaction that follows from it under the area's
// player-versus-player setting.
#include <algorithm>

#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverobject/qdsobject.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsobjectreputation_detail {

constexpr uint8_t kNeutral = 0;
constexpr uint8_t kFriendly = 1;
constexpr uint8_t kHostile = 2;
constexpr int32_t kFriendlyFrom = 90;
constexpr int32_t kHostileUpTo = 10;
constexpr int32_t kGameMasterPossessed = 7;
constexpr int32_t kGameMasterPossessedOther = 8;

// Yields null when the application object, the id or the server side of the object is absent, so
// callers test the result before using it.
CQDSObject* ServerObject(uint32_t a_oid)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oid) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// Null and non-creature objects count as not being a game master, so callers may pass an unchecked
// lookup result.
bool IsGameMaster(CQDSObject* a_pObject)
{
    CQDSCreature* l_pCreature = a_pObject != nullptr ? a_pObject->AsServerCreature() : nullptr;
    return l_pCreature != nullptr && l_pCreature->m_pStats != nullptr && l_pCreature->m_pStats->m_bIsDM != 0;
}

bool FactionIdOf(CQDSObject* a_pObject, int32_t& r_nFaction)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr && l_pApp->GetInternal()->GetFactionOfObject(a_pObject->m_idSelf, r_nFaction);
}

// Both limits belong to the outer bands: 90 is friendly, 89 and 11 are neutral, 10 is hostile.
uint8_t ReactionFromReputation(int32_t a_nReputation)
{
    if (a_nReputation >= kFriendlyFrom) {
        return kFriendly;
    }
    return a_nReputation > kHostileUpTo ? kNeutral : kHostile;
}

}  // namespace qdsobjectreputation_detail

using namespace qdsobjectreputation_detail;

// Failures return -1, outside the 0..100 scale, and leave r_bSameFaction as the caller set it; so
// does the game master answer of 50. Callers should therefore initialise the flag.
int32_t CQDSObject::GetReputation(uint32_t a_oidOther, int32_t& r_bSameFaction, int32_t a_nPassed)
{
    CQDSObject* l_pOther = ServerObject(a_oidOther);
    if (l_pOther == nullptr) {
        Log(CTavString("CQDSObject::GetReputation - Error getting source object, returning -1.\n"));
        return -1;
    }
    if (IsGameMaster(this) || IsGameMaster(l_pOther)) {
        return 50;
    }
    CServerTavApp* l_pApp = App();
    CQDSFactionManager* l_pManager = l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
    if (l_pManager == nullptr) {
        Log(CTavString("CQDSObject::GetReputation - Unable to get Faction Manager.\n"));
        return -1;
    }
    // An area of effect is judged through its creator, so from here on l_pOther is the creator and
    // its faction is the one compared.
    if (CQDSAreaOfEffectObject* l_pArea = l_pOther->AsServerAreaOfEffectObject()) {
        l_pOther = ServerObject(l_pArea->m_oidCreator);
        if (l_pOther == nullptr) {
            Log(CTavString("CQDSObject::GetReputation - Error getting source object, returning -1.\n"));
            return -1;
        }
    }
    if (CQDSAreaOfEffectObject* l_pOwn = AsServerAreaOfEffectObject()) {
        CQDSObject* l_pCreator = ServerObject(l_pOwn->m_oidCreator);
        // A creator that is itself an area of effect would send the question round forever.
        if (l_pCreator == nullptr || l_pCreator->AsServerAreaOfEffectObject() != nullptr) {
            Log(CTavString("CQDSObject::GetReputation - Error getting source object, returning -1.\n"));
            return -1;
        }
        return l_pCreator->GetReputation(l_pOther->m_idSelf, r_bSameFaction, a_nPassed);
    }
    int32_t l_nOtherFaction = 0;
    int32_t l_nOwnFaction = 0;
    if (!FactionIdOf(l_pOther, l_nOtherFaction) || !FactionIdOf(this, l_nOwnFaction)) {
        Log(CTavString("CQDSObject::GetReputation - Unable to get faction id.\n"));
        return -1;
    }
    r_bSameFaction = l_nOtherFaction == l_nOwnFaction ? 1 : 0;
    // Comes after the creator replaced an area of effect, so a creature also regards its own area
    // effects with 100.
    if (l_pOther == this) {
        return 100;
    }
    // When only this side belongs to a standing faction, the other side answers instead. The swap
    // happens once at most: in the second call the other faction is the standing one, so this test
    // fails.
    if (!l_pManager->IsStandingFaction(l_nOtherFaction) && l_pManager->IsStandingFaction(l_nOwnFaction)) {
        return l_pOther->GetReputation(m_idSelf, r_bSameFaction, a_nPassed);
    }
    int32_t l_nReputation = 50;
    if (CQDSCreature* l_pCreature = AsServerCreature()) {
        l_nReputation = l_pCreature->GetPVPReputation(l_pOther->m_idSelf, l_nOtherFaction, a_nPassed);
    } else {
        // Types not listed here keep the indifferent 50.
        switch (m_nObjectType) {
            case QD_OBJECT_TYPE_PLACEABLE:
            case QD_OBJECT_TYPE_TRIGGER:
            case QD_OBJECT_TYPE_DOOR:
            case QD_OBJECT_TYPE_ENCOUNTER:
                l_nReputation = l_pManager->GetReputation(l_nOtherFaction, l_nOwnFaction);
                break;
            default:
                break;
        }
    }
    return std::clamp(l_nReputation, 0, 100);
}

// Rates by how the other object regards this one, not the reverse: GetReputation is called on
// l_pOther with this object's id.
uint8_t CQDSObject::GetReactionType(uint32_t a_oidOther)
{
    CQDSCreature* l_pSelf = AsServerCreature();
    // A creature possessed by a game master (associate types 7 and 8) reacts to nobody.
    if (l_pSelf != nullptr && (IsGameMaster(this) || l_pSelf->m_nAssociateType == kGameMasterPossessed ||
                               l_pSelf->m_nAssociateType == kGameMasterPossessedOther)) {
        return kNeutral;
    }
    CQDSObject* l_pOther = ServerObject(a_oidOther);
    if (l_pOther == nullptr || IsGameMaster(l_pOther)) {
        return kNeutral;
    }
    int32_t l_bSameFaction = 0;
    const int32_t l_nReputation = l_pOther->GetReputation(m_idSelf, l_bSameFaction, 0);
    // The area setting matters only between two creatures. With no area the plain thresholds at
    // the end decide.
    if (l_pSelf != nullptr && l_pOther->AsServerCreature() != nullptr) {
        CQDSArea* l_pArea = GetArea();
        if (l_pArea == nullptr) {
            Log(CTavString("Unable to determine reaction type, area is NULL\n"));
        } else {
            const uint8_t l_nSetting = l_pArea->GetPVPSetting();
            // Under settings 1 and 2 hostility keeps its usual limits, but a high reputation is
            // not enough for friendship. A reputation of 95 gives friendly under 1 within the same
            // faction, neutral under 1 across factions and neutral under 2; under other settings
            // it is friendly.
            if (l_nSetting == 1 || l_nSetting == 2) {
                if (l_nReputation < kFriendlyFrom) {
                    return l_nReputation > kHostileUpTo ? kNeutral : kHostile;
                }
                return l_nSetting == 1 && l_bSameFaction != 0 ? kFriendly : kNeutral;
            }
        }
    }
    return ReactionFromReputation(l_nReputation);
}
