// The creature's life cycle and its everyday services: construction and destruction, the update
// stamps, the default animation, the effect-index sweep and ability changes, activity modes,
// movement rate, spell range and attack reach.
#include "servercreature/qdscreature.h"

#include <algorithm>
#include <cmath>

#include "qdscreatureinternal.h"

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "platform/crtrand.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverworld/qdsbarter.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsjournal.h"
#include "serverworld/qdsplaceable.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/twoda.h"

namespace qdscreature_detail {

// Null when there is no server application, as can happen while one starts or stops, so callers
// test the result before they use it.
CServerAIMaster* ServerAIMaster()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
}

// The result runs from 0 to a_nBound - 1, and a bound of zero or less gives 0 instead of a
// division by zero. RandomBelow(10) gives 0 to 9, which is why the dice in the constructor add 1.
int32_t RandomBelow(int32_t a_nBound)
{
    return a_nBound > 0 ? qdv::CrtRand() % a_nBound : 0;
}

constexpr uint16_t kEffectAbilityIncrease = 36;
constexpr uint16_t kEffectAbilityDecrease = 37;
constexpr uint16_t kEffectDeath = 19;
constexpr uint16_t kEffectModeCarrier = 95;
constexpr uint32_t kScriptEventDying = 32;
constexpr uint8_t kClassMonk = 5;
constexpr uint8_t kClassMonkPrestige = 40;
constexpr uint16_t kFeatMonkSpeed = 207;
constexpr uint16_t kFeatFastMovement = 194;
// Slots are named by one bit each, not by index; GetItemIdInSlot is given the bit.
constexpr uint32_t kSlotChest = 0x2;
constexpr uint32_t kSlotRightHand = 0x10;
constexpr uint32_t kSlotLeftHand = 0x20;

}  // namespace qdscreature_detail

using namespace qdscreature_detail;
using qdscreature_internal::BaseItemOf;

CQDSCreature::CQDSCreature(uint32_t a_nId, int a_bRegister, int a_nCounter)
    : CQDSObject(QD_OBJECT_TYPE_CREATURE, a_nId, a_nCounter, a_bRegister)
{
    m_cLocalVariables.m_pOwnerCreature = this;
    for (uint32_t& l_oid : m_aCounterspellers) {
        l_oid = QD_OBJECT_INVALID;
    }
    for (uint32_t& l_oid : m_aPrePolyItems) {
        l_oid = QD_OBJECT_INVALID;
    }
    // The stats must exist before SetMovementRateFactor below, which reads the monk level from
    // them. The creature owns them through a raw pointer, and the destructor deletes them.
    m_pStats = new CQDSCreatureStats(this);
    m_pPathfindInfo = std::make_unique<CQDSPathfindInfo>();
    m_pPathfindInfo->m_oidOwner = m_idSelf;
    // A new creature is updated at the lowest AI level until something raises it.
    if (a_bRegister) {
        if (CServerAIMaster* l_pMaster = ServerAIMaster()) {
            l_pMaster->AddObject(this, 0);
        }
    }
    m_nAnimation = 1;
    for (CTavString& l_sScript : m_sScripts) {
        l_sScript = "default";
    }
    // Somewhere from 6000 to 7199, so creatures created at the same moment do not all come due for
    // a heartbeat together.
    m_nHeartbeatInterval = 6000 + static_cast<uint32_t>(RandomBelow(1200));
    m_pEquippedItems = std::make_unique<CQDSEquippedItems>();
    m_pCombatRound = std::make_unique<CQDSCombatRound>(this);
    m_pItemRepository = std::make_unique<CQDSItemRepository>(m_idSelf, 10, 36, 60, 0);
    SetMovementRateFactor(1.0f);
    // Stamps only the update pair with the present world time. Without an application or a timer
    // the pair keeps its initial value.
    if (CServerTavApp* l_pApp = GetServerTavApp()) {
        if (CQDWorldTimer* l_pTimer = l_pApp->GetWorldTimer()) {
            l_pTimer->GetWorldTime(&m_nLastUpdateDay, &m_nLastUpdateTime);
        }
    }
    SetAnimalCompanionName(CTavString());
    SetFamiliarName(CTavString());
    SetPerceptionEntry(m_idSelf, CQDSPerceptionEntry::kSeen | CQDSPerceptionEntry::kHeard);
    m_nHideRoll = static_cast<uint8_t>(1 + RandomBelow(10));
    m_nMoveSilentlyRoll = static_cast<uint8_t>(1 + RandomBelow(10));
    m_nSpotRoll = static_cast<uint8_t>(1 + RandomBelow(10));
    m_nListenRoll = static_cast<uint8_t>(1 + RandomBelow(10));
    const int32_t l_nSkills = g_pRules != nullptr ? g_pRules->m_nNumSkills : 0;
    // One timer for each skill, all starting at zero because make_unique value-initialises the
    // array. Missing rules or an empty skill table still give one element, so the pointer is never
    // null.
    m_pSkillTimers = std::make_unique<int32_t[]>(static_cast<size_t>(l_nSkills > 0 ? l_nSkills : 1));
    m_nPerceptionCounter = RandomBelow(100);
    m_nHeartbeatCounter = RandomBelow(100);
    m_pStats->m_nPreDominationFactionId = -1;
    InitialisePVPList();
}

// A familiar counts as possessed by either of two signs: its own flag, or the application
// reporting that a player controls its id. Without an application the flag alone decides, and any
// other kind of associate is turned away first.
bool CQDSCreature::GetIsPossessedFamiliar() const
{
    if (m_nAssociateType != ASSOCIATE_FAMILIAR) {
        return false;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    return m_bPossessedByPlayer != 0 || (l_pApp != nullptr && l_pApp->GetIsControlledByPlayer(m_idSelf));
}

// Unhooks the creature from everything that refers to it by id or pointer: its master's list, its
// seat, its area, the AI master and the module's tag table. The stats stay valid until it has left
// its area.
CQDSCreature::~CQDSCreature()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (m_oidMaster != QD_OBJECT_INVALID && l_pApp != nullptr) {
        // Only the master's list lets go: a creature being destroyed changes no faction.
        if (CQDSCreature* l_pMaster = l_pApp->GetCreatureById(m_oidMaster)) {
            // Walks backwards because RemoveAt shifts the later entries down; going forwards would
            // skip the entry after each removal. There is no early exit, so a duplicate id goes
            // too.
            for (int32_t i = l_pMaster->m_lstAssociates.num - 1; i >= 0; --i) {
                if (l_pMaster->m_lstAssociates[i] == m_idSelf) {
                    l_pMaster->m_lstAssociates.RemoveAt(i);
                }
            }
        }
    }
    if (m_oidOpenSitObject != QD_OBJECT_INVALID) {
        // Without this the seat would go on naming a destroyed creature as its occupant.
        if (CQDSPlaceable* l_pSeat = GetServerPlaceable(m_oidOpenSitObject)) {
            l_pSeat->m_oidOccupant = QD_OBJECT_INVALID;
        }
        m_oidOpenSitObject = QD_OBJECT_INVALID;
    }
    if (m_oidArea != QD_OBJECT_INVALID) {
        RemoveFromArea();
    }
    delete m_pStats;
    // Set to null because the methods that read the stats test this pointer, and the calls below
    // still run on this object.
    m_pStats = nullptr;
    if (CServerAIMaster* l_pMaster = ServerAIMaster()) {
        l_pMaster->RemoveObject(this);
    }
    if (l_pApp != nullptr && !m_sTag.IsEmpty()) {
        if (CQDSModule* l_pModule = l_pApp->GetModule()) {
            l_pModule->RemoveObjectFromTagTable(m_sTag, m_idSelf);
        }
    }
}

// Moves the heartbeat, perception and update stamps together, so after this call all three
// intervals are measured from the same moment.
void CQDSCreature::SetLastUpdateTime(uint32_t a_nDay, uint32_t a_nTimeOfDay)
{
    m_nLastHeartbeatDay = a_nDay;
    m_nLastHeartbeatTime = a_nTimeOfDay;
    m_nLastPerceptionDay = a_nDay;
    m_nLastPerceptionTime = a_nTimeOfDay;
    m_nLastUpdateDay = a_nDay;
    m_nLastUpdateTime = a_nTimeOfDay;
}

// Requests 0 and 1 mean the resting pose and are translated by the ambient state: request 0 in
// state 2 stores 58. Request 6 is settled by the model, -1 becomes 0, and any other number is
// stored as given.
void CQDSCreature::SetAnimation(int32_t a_nAnimation)
{
    int32_t l_nRequest = a_nAnimation;
    int32_t l_nResult = a_nAnimation;
    if (l_nRequest == 0 || l_nRequest == 1) {
        switch (m_nAmbientAnimState) {
        case 1: l_nResult = 36; break;
        case 2: l_nResult = 58; break;
        case 3: l_nResult = 8; break;
        // State 4 changes the request, not the result, so the model test below still chooses
        // between 6 and 8.
        case 4: l_nRequest = 6; break;
        case 5: l_nResult = 7; break;
        case 6: l_nResult = 5; break;
        // With no ambient state, combat alone decides: a request for 1 outside combat stores 0,
        // and a request for 0 in combat stores 1.
        default: l_nResult = m_bInCombat != 0 ? 1 : 0; break;
        }
    }
    if (l_nRequest == 6) {
        const CTavString l_sModel = GetModelType();
        l_nResult = l_sModel.Find("P") >= 0 || l_sModel.Find("F") >= 0 ? 6 : 8;
    } else if (l_nRequest == -1) {
        l_nResult = 0;
    }
    // While a seat is held, animation 36 is the one result accepted and others are dropped
    // silently. Code that ends sitting must therefore clear m_oidOpenSitObject before it asks for
    // another pose.
    if (m_oidOpenSitObject == QD_OBJECT_INVALID || l_nResult == 36) {
        m_nAnimation = l_nResult;
    }
}

// Rebuilds the table that GetFirstEffectIndex reads, so it has to run after the effect list
// changes. An entry equal to the list length means that no effect of that type is present.
void CQDSCreature::OnEffectListChanged()
{
    constexpr int l_nTypes = static_cast<int>(sizeof(m_aFirstEffectIndex) / sizeof(m_aFirstEffectIndex[0]));
    for (int i = 0; i < l_nTypes; ++i) {
        m_aFirstEffectIndex[i] = m_lstEffects.num;
    }
    // Going from the end to the start lets the lowest index overwrite the higher ones: with type
    // 36 at positions 4 and 5, the entry ends as 4.
    for (int32_t i = m_lstEffects.num - 1; i >= 0; --i) {
        const uint16_t l_nType = m_lstEffects[i]->m_nType;
        if (l_nType < l_nTypes) {
            m_aFirstEffectIndex[l_nType] = i;
        }
    }
    // The increase and decrease of one bonus are read as one run: the first type's entry is where
    // the run starts, so a creature that carries only the decrease is still found.
    static constexpr uint16_t kPairs[][2] = {{10, 11}, {13, 14}, {26, 27}, {33, 34}, {36, 37}, {48, 49}};
    for (const auto& r_pair : kPairs) {
        // The minimum works because an absent type holds the list length. With 12 effects, no type
        // 36 and the first 37 at 7, entry 36 becomes min(12, 7) = 7. The second type's own entry
        // is unchanged.
        m_aFirstEffectIndex[r_pair[0]] = std::min(m_aFirstEffectIndex[r_pair[0]], m_aFirstEffectIndex[r_pair[1]]);
    }
}

// Returns the list length for none, so a loop that starts at the result ends at once. Types beyond
// the table get the same answer, as does an entry left larger than a list that has since shrunk.
int32_t CQDSCreature::GetFirstEffectIndex(uint16_t a_nType) const
{
    constexpr int l_nTypes = static_cast<int>(sizeof(m_aFirstEffectIndex) / sizeof(m_aFirstEffectIndex[0]));
    if (a_nType >= l_nTypes || m_aFirstEffectIndex[a_nType] > m_lstEffects.num) {
        return m_lstEffects.num;
    }
    return m_aFirstEffectIndex[a_nType];
}

void CQDSCreature::OnEffectChanged(CGameEffect* a_pEffect, int a_bLoading)
{
    // A loaded effect was already counted in the hit points saved with it.
    if (a_bLoading == 0) {
        OnAbilityChanged(a_pEffect, 0);
    }
}

// Reacts to an ability effect coming or going; integer 0 of the effect names the ability.
// Abilities 0, 1 and 3 to 5 are finished inside the switch. Ability 2 leaves it, because it moves
// the maximum hit points and can make the creature dying or dead.
void CQDSCreature::OnAbilityChanged(CGameEffect* a_pEffect, int a_bForced)
{
    if (a_pEffect == nullptr ||
        (a_pEffect->m_nType != kEffectAbilityIncrease && a_pEffect->m_nType != kEffectAbilityDecrease) ||
        m_pStats == nullptr) {
        return;
    }
    const int32_t l_nAbility = a_pEffect->GetInteger(0);
    switch (l_nAbility) {
    case 0:
        m_pStats->RefreshAbilityModifier(0);
        // Strength sets how much the creature carries without slowing down.
        UpdateEncumbranceState(1);
        m_bUpdateStats = 1;
        return;
    case 1:
        m_pStats->RefreshAbilityModifier(1);
        m_bUpdateStats = 1;
        return;
    case 2: break;
    case 3:
    case 4:
    case 5:
        m_pStats->RefreshAbilityModifier(static_cast<uint8_t>(l_nAbility));
        m_pStats->RecomputeSpellSlots(static_cast<uint8_t>(l_nAbility));
        return;
    default: return;
    }
    // These three must be read before the modifier is refreshed, since the code below acts on the
    // difference between before and after.
    const bool l_bWasDying = IsDying();
    const bool l_bWasDead = IsDead();
    const int32_t l_nMaxBefore = GetMaxHitPoints(1);
    m_pStats->RefreshAbilityModifier(2);
    if (!l_bWasDead || a_bForced != 0) {
        // Current hit points move by as much as the maximum does. If the maximum rises from 40 to
        // 46, a creature at 30 goes to 36, and returns to 30 when the effect ends. A dead creature
        // keeps its value unless the change is forced.
        m_nCurrentHitPoints += GetMaxHitPoints(1) - l_nMaxBefore;
    }
    // Runs on the step into dying, not on each later change. A creature that drops straight past
    // dying fails the last test and takes the death branch instead.
    if (!l_bWasDying && IsDying() && !IsDead()) {
        qdscreature_internal::Log(CTavString("I am Dying\n"));
        if (m_nAmbientAnimState != 3 && m_nAmbientAnimState != 4) {
            m_nAmbientAnimState = 4;
            SetAnimation(6);
        }
        // Set to 0, this makes the attack, cast and use-item orders refuse to queue anything.
        m_bCommandable = 0;
        PostDyingEvent();
        // A dying creature's player can no longer reach into a container, a store or a trade.
        CloseDistantInteractions(0);
    } else if (!l_bWasDead && IsDead()) {
        // Death is applied as an effect rather than set directly. It takes over the creator of the
        // ability effect, so whoever caused the loss is also the creator of the death.
        auto* l_pDeath = new CGameEffect(1);
        l_pDeath->m_nType = kEffectDeath;
        l_pDeath->SetDurationType(CGameEffect::DURATION_INSTANT);
        l_pDeath->m_oidCreator = a_pEffect->m_oidCreator;
        l_pDeath->SetNumIntegers(2);
        l_pDeath->SetInteger(1, 1);
        ApplyEffect(l_pDeath, 0, 0);
    }
}

void CQDSCreature::PostDyingEvent()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerAIMaster* l_pMaster = ServerAIMaster();
    if (l_pApp == nullptr || l_pMaster == nullptr) {
        return;
    }
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = kScriptEventDying;
    // A zero return means the event was not accepted, so it is still owned here and must be
    // deleted. Once accepted it must not be touched.
    if (l_pMaster->AddEventAfterDelay(0, 0, m_idSelf, l_pApp->GetModuleId(), QD_AI_EVENT_SCRIPT_EVENT, l_pEvent) == 0) {
        delete l_pEvent;
    }
}

// ---- Activities ----

void CQDSCreature::SetActivity(uint32_t a_nMask, int a_bOn)
{
    // Refused only if every bit asked for is forbidden: with 0x1 forbidden, a mask of 0x3 still
    // goes through. A zero mask also ends here.
    if ((a_nMask & m_nForbiddenActivityFlags) == a_nMask) {
        return;
    }
    // Switching on a member of either group first clears that group, so its members replace each
    // other, except forbidden ones, which ClearActivities leaves. Switching off a whole group goes
    // the same way. ClearActivities calls back here with one bit at a time.
    for (const uint32_t l_nGroup : {ACTIVITY_GROUP_A, ACTIVITY_COMBAT_MODES}) {
        if (((a_nMask & l_nGroup) != 0 && a_bOn == 1) || (a_nMask == l_nGroup && a_bOn == 0)) {
            ClearActivities(l_nGroup);
        }
    }
    // Read after the groups are cleared, so a group activity that is switched on again has just
    // been switched off and starts afresh. After a whole group was switched off, its bits are
    // normally gone and the call ends at the test below.
    const uint32_t l_nBefore = m_nActivityFlags;
    if (a_bOn == 1) {
        if ((l_nBefore & a_nMask) != 0) {
            return;
        }
        m_nActivityFlags |= a_nMask;
    } else {
        if ((l_nBefore & a_nMask) == 0) {
            return;
        }
        m_nActivityFlags &= ~a_nMask;
    }
    const bool l_bOn = a_bOn == 1;
    if ((a_nMask & ACTIVITY_STEALTH) != 0) {
        // Stealth cannot start during a conversation or a rest: the flag set above is taken back
        // and SetStealthMode is not called.
        if (l_bOn && (m_nActivityFlags & (ACTIVITY_CONVERSATION | ACTIVITY_RESTING)) != 0) {
            m_nActivityFlags &= ~ACTIVITY_STEALTH;
        } else {
            SetStealthMode(l_bOn ? 1 : 0);
        }
    }
    if ((a_nMask & ACTIVITY_DETECT) != 0) {
        SetDetectMode(l_bOn ? 1 : 0);
    }
    if ((a_nMask & ACTIVITY_SPECIAL) != 0) {
        SetSpecialMode(l_bOn ? 1 : 0);
    }
    if ((a_nMask & ACTIVITY_CONVERSATION) != 0 && !l_bOn) {
        EndConversation();
    }
    if ((a_nMask & ACTIVITY_EFFECT_MODE) != 0) {
        if (l_bOn) {
            auto* l_pEffect = new CGameEffect(1);
            l_pEffect->m_nType = kEffectModeCarrier;
            l_pEffect->SetDurationType(CGameEffect::DURATION_INNATE);
            l_pEffect->m_oidCreator = m_idSelf;
            ApplyEffect(l_pEffect, 0, 0);
        } else {
            for (int32_t i = 0; i < m_lstEffects.num; ++i) {
                if (m_lstEffects[i]->m_nType == kEffectModeCarrier) {
                    // Removal changes the list being walked, so the loop stops here. One effect is
                    // enough, as switching on adds one.
                    RemoveEffect(m_lstEffects[i]);
                    break;
                }
            }
        }
    }
}

// Switches bits off one by one through SetActivity, so each activity's own leaving work runs. The
// order is fixed and not ascending: 0x40000 comes before 0x4000. Bits 0x4 and 0x10 are not listed,
// so a mask of 0x1f touches 0x1, 0x2 and 0x8.
void CQDSCreature::ClearActivities(uint32_t a_nMask)
{
    static constexpr uint32_t kOrder[] = {0x1,    0x2,    0x8,     0x20,    0x40,    0x80,    0x100,
                                          0x200,  0x400,  0x800,   0x1000,  0x2000,  0x40000, 0x4000,
                                          0x8000, 0x10000, 0x20000, 0x80000, 0x100000};
    for (const uint32_t l_nBit : kOrder) {
        if ((a_nMask & l_nBit) != 0 && (m_nActivityFlags & l_nBit) != 0 && (m_nForbiddenActivityFlags & l_nBit) == 0) {
            SetActivity(l_nBit, 0);
        }
    }
}

// Kind 4 clears from the 0x1f bits and skips the combat-mode step. Every other kind ends the
// combat modes, and kind 1 also clears from the low ten bits.
void CQDSCreature::ResetActivitiesForAction(int32_t a_nKind)
{
    if (a_nKind == 4) {
        ClearActivities(0x1f);
        return;
    }
    SetActivity(ACTIVITY_COMBAT_MODES, 0);
    if (a_nKind == 1) {
        ClearActivities(0x3ff);
    }
}

// ---- Movement ----

int32_t CQDSCreature::GetMonkLevel() const
{
    if (m_pStats == nullptr) {
        return 0;
    }
    for (uint8_t i = 0; i < m_pStats->GetNumClasses() && i < CQDSCreatureStats::kClassEntries; ++i) {
        if (m_pStats->GetClass(i) == kClassMonk) {
            return m_pStats->GetClassLevel(i, 0);
        }
    }
    return 0;
}

// Limits the factor when it is stored: 2.0 becomes 1.5 for a creature without monk levels and
// stays 2.0 with them. The class is judged at the time of the call, so a monk level gained later
// does not bring back what was cut.
void CQDSCreature::SetMovementRateFactor(float a_fFactor)
{
    const int32_t l_nMonk = GetMonkLevel();
    if (a_fFactor < 0.125f) {
        m_fMovementRateFactor = 0.125f;
    } else if (l_nMonk == 0 && a_fFactor > 1.5f) {
        m_fMovementRateFactor = 1.5f;
    } else if (l_nMonk > 0 && a_fFactor > 3.0f) {
        m_fMovementRateFactor = 3.0f;
    } else {
        m_fMovementRateFactor = a_fFactor;
    }
}

// Works out the rate from the stored factor on each call and leaves that factor unchanged. A
// cutscene's rate is returned as it is, outside the limits below.
float CQDSCreature::GetMovementRateFactor()
{
    if (m_bCutsceneMode == 1) {
        return m_fCutsceneMovementRate;
    }
    float l_fFactor = m_fMovementRateFactor;
    bool l_bMonkBonus = false;
    const int32_t l_nMonk = GetMonkLevel();
    if (m_pStats != nullptr && m_pStats->HasFeat(kFeatMonkSpeed) != 0 && HasMonkSpeed() != 0) {
        // Integer division gives a step every three levels: level 10 adds 0.3 and level 2 adds
        // nothing. The level counts class 5 alone, so a creature with just the prestige class
        // gains nothing and stays under the cap.
        l_fFactor += 0.1f * static_cast<float>(l_nMonk / 3);
        l_bMonkBonus = l_nMonk > 0;
    } else if (m_pStats != nullptr && m_pStats->HasFeat(kFeatFastMovement) != 0) {
        l_fFactor += 0.1f;
    }
    if (l_fFactor < 0.125f) {
        l_fFactor = 0.125f;
    }
    // The debug speed flag is switched only by the server's cheat handler, which answers to game
    // masters, administrators and single-player games alone.
    if (l_fFactor > 1.5f && m_bDebugSpeed == 0 && !l_bMonkBonus) {
        // The monk bonus lifts this cap: a stored 1.0 at level 18 returns 1.6, while a stored 1.5
        // plus fast movement's 0.1 comes back as 1.5.
        l_fFactor = 1.5f;
    }
    return l_fFactor;
}

// Answers whether class and equipment allow the monk's speed; the caller tests the feat itself. An
// empty chest or left hand does not stand in the way.
int CQDSCreature::HasMonkSpeed()
{
    if (m_pStats == nullptr) {
        return 0;
    }
    bool l_bMonk = false;
    bool l_bPrestige = false;
    for (uint8_t i = 0; i < m_pStats->GetNumClasses() && i < CQDSCreatureStats::kClassEntries; ++i) {
        l_bMonk = l_bMonk || m_pStats->GetClass(i) == kClassMonk;
        l_bPrestige = l_bPrestige || m_pStats->GetClass(i) == kClassMonkPrestige;
    }
    if (!l_bMonk && !l_bPrestige) {
        return 0;
    }
    // The armour allowance: none for a plain monk, light armour with the prestige class.
    const int32_t l_nArmourLimit = l_bPrestige ? 3 : 0;
    const uint32_t l_oidArmour = m_pEquippedItems->GetItemIdInSlot(kSlotChest);
    if (l_oidArmour != QD_OBJECT_INVALID && qdscreature_internal::ItemArmorClass(l_oidArmour) > l_nArmourLimit) {
        return 0;
    }
    const uint32_t l_oidLeft = m_pEquippedItems->GetItemIdInSlot(kSlotLeftHand);
    const int32_t l_nLeftBase = l_oidLeft != QD_OBJECT_INVALID ? qdscreature_internal::ItemBaseItem(l_oidLeft) : -1;
    return l_nLeftBase == 14 || l_nLeftBase == 56 || l_nLeftBase == 57 ? 0 : 1;
}

float CQDSCreature::GetWalkRate()
{
    const float l_fRate = m_pStats != nullptr ? m_pStats->m_fWalkRate : 0.0f;
    return GetMovementRateFactor() * l_fRate * 1000.0f;
}

float CQDSCreature::GetRunRate()
{
    const float l_fRate = m_pStats != nullptr ? m_pStats->m_fRunRate : 0.0f;
    return GetMovementRateFactor() * l_fRate * 1000.0f;
}

// ---- Reach ----

float CQDSCreature::GetSpellRange(const CTavString& a_sRangeLetter, uint32_t a_oidTarget)
{
    // Letter P is treated as T. A letter that matches none of the four gives a base of 0, to which
    // the personal spaces are still added.
    CTavString l_sLetter = a_sRangeLetter;
    if (l_sLetter == CTavString("P")) {
        l_sLetter = "T";
    }
    float l_fRange = 0.0f;
    if (g_pRules != nullptr) {
        if (l_sLetter == CTavString("T")) {
            l_fRange = g_pRules->m_lstRanges[1];
        } else if (l_sLetter == CTavString("S")) {
            l_fRange = g_pRules->m_lstRanges[2];
        } else if (l_sLetter == CTavString("M")) {
            l_fRange = g_pRules->m_lstRanges[3];
        } else if (l_sLetter == CTavString("L")) {
            l_fRange = g_pRules->m_lstRanges[4];
        }
    }
    // Distances are measured between centres, so both bodies are added, each less 0.1. A base of
    // 8.0 with two creatures of 0.5 gives 8.0 + 0.4 + 0.4 = 8.8.
    l_fRange += GetPersonalSpace() - 0.1f;
    CServerTavApp* l_pApp = GetServerTavApp();
    if (CQDSCreature* l_pTarget = l_pApp != nullptr ? l_pApp->GetCreatureById(a_oidTarget) : nullptr) {
        l_fRange += l_pTarget->GetPersonalSpace() - 0.1f;
    }
    return l_fRange;
}

int CQDSCreature::HasRangedWeapon()
{
    CQDBaseItem* l_pBase = BaseItemOf(m_pEquippedItems->GetItemIdInSlot(kSlotRightHand));
    return l_pBase != nullptr && l_pBase->m_nWeaponRanged != 0 ? 1 : 0;
}

// Call it only while the combat round has a current attack, because that attack's type picks the
// weapon. With no weapon the flags are 4.
uint16_t CQDSCreature::GetWeaponDamageFlags()
{
    const CQDSAttackData* l_pAttack = m_pCombatRound->GetCurrentAttack();
    CQDSItem* l_pWeapon = GetServerItem(m_pCombatRound->GetCurrentAttackWeapon(l_pAttack->m_nWeaponAttackType));
    return l_pWeapon != nullptr ? l_pWeapon->GetDamageFlags() : 4;
}

int CQDSCreature::IsRightHandEmpty()
{
    return m_pEquippedItems->GetItemIdInSlot(kSlotRightHand) == QD_OBJECT_INVALID ? 1 : 0;
}

float CQDSCreature::GetMaxAttackRange(uint32_t a_oidTarget, int a_bOwnReachOnly, int a_bShortRange)
{
    if (HasRangedWeapon() != 0) {
        return a_bShortRange != 0 ? 20.0f : 40.0f;
    }
    return GetMeleeReach(a_oidTarget, a_bOwnReachOnly) + 1.5f;
}

// The weapon's distance replaces the creature's own instead of adding to it. Base items 69 to 72,
// or a_bOwnReachOnly, keep the creature's own. The target's hit distance comes on top if it is a
// creature.
float CQDSCreature::GetMeleeReach(uint32_t a_oidTarget, int a_bOwnReachOnly)
{
    const uint32_t l_oidWeapon = m_pEquippedItems->GetItemIdInSlot(kSlotRightHand);
    const int32_t l_nBase = l_oidWeapon != QD_OBJECT_INVALID ? qdscreature_internal::ItemBaseItem(l_oidWeapon) : -1;
    CQDBaseItem* l_pBase = BaseItemOf(l_oidWeapon);
    float l_fReach = m_fPreferredAttackDistance;
    if (l_pBase != nullptr && a_bOwnReachOnly == 0 && (l_nBase < 69 || l_nBase > 72)) {
        l_fReach = l_pBase->m_fPreferredAttackDist;
        const CTavString l_sModel = GetModelType();
        if (l_sModel.Find("P") >= 0 || l_sModel.Find("F") >= 0) {
            l_fReach *= m_fWeaponScale;
        }
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    if (CQDSCreature* l_pTarget = l_pApp != nullptr ? l_pApp->GetCreatureById(a_oidTarget) : nullptr) {
        l_fReach += l_pTarget->GetHitDistance();
    }
    return l_fReach;
}

// The equipped weight is a stored sum, while the repository is added up again on every call.
int32_t CQDSCreature::GetTotalWeight()
{
    int32_t l_nWeight = m_nEquippedWeight;
    for (int32_t i = 0; i < m_pItemRepository->GetItemCount(); ++i) {
        l_nWeight += qdscreature_internal::ItemWeight(m_pItemRepository->GetItemIdAt(i));
    }
    return l_nWeight;
}
