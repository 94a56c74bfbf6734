// Conditions, knockdown, the permission mask and the effects built on it, haste and slow, speed,
// extra attacks, time stop, vanishing and appearing, disarm.
#include <algorithm>

#include "gameeffect_handlers.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdslocation.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "serverarea/qdsarea.h"

namespace gameeffect_condition {

using namespace gameeffect_handlers;

constexpr int32_t kAnyRace = 28;
constexpr int32_t kAllDamage = 4103;
constexpr uint8_t kAssociateDominated = 5;

// The creature forgets what it perceives and looks around again at once.
void RefreshOwnPerception(CQDSCreature* a_pCreature)
{
    a_pCreature->ClearPerceptionList();
    a_pCreature->UpdatePerceptionList();
}

// What a condition code refuses and what its state does.
struct ConditionRow {
    int32_t m_nCode;
    // Passed to Immune together with m_nFeedback.
    int32_t m_nImmunity;  // -1 none
    // Holding either of the two feats is enough for refusal; -1 leaves a place unused.
    int32_t m_nFeat1;
    int32_t m_nFeat2;
    int32_t m_nFeedback;
    // Whether the checks shared by many conditions, immunity 1 and feat 216, still follow once the
    // row's own checks have passed.
    bool m_bGeneral;
    // ANDed into the creature's permission mask, so the zero bits are what the condition takes
    // away. -15 is 0xfff1 in 16 bits and clears 0x2, 0x4 and 0x8.
    int32_t m_nMask;      // 0 none
    // Whether the creature's action queue is emptied when the state begins.
    bool m_bClear;
    // Whether the ambient animation state is worked out again when the state begins.
    bool m_bIdle;
    int32_t m_nIcon;      // -1 none
    int32_t m_nNotice;    // -1 none
};

// Reading the row for code 8: immunity 6 or feat 894 or 963 refuses it with feedback 130, the
// general checks apply too, mask -15 is set, actions are cleared, the ambient pose is left alone,
// and icon 16 and notice 2240 are shown. The codes also rank the conditions, since ApplyCondition
// lets a higher code displace a lower one.
constexpr ConditionRow kConditions[] = {
    {1, 14, -1, -1, 142, true, 0, true, false, 12, 2230},
    {2, 16, -1, -1, 137, true, 0, true, false, 13, -1},
    {3, 4, 300, -1, 128, true, 0, false, false, 14, 2238},
    {4, -1, -1, -1, -1, false, 0, false, false, 24, 2238},
    {5, 18, -1, -1, 136, true, 0, true, true, 17, 2235},
    {6, 12, 894, -1, 138, true, -3, true, true, 18, 2244},
    {7, 15, -1, -1, 143, true, 0, true, false, 15, 2236},
    {8, 6, 894, 963, 130, true, -15, true, false, 16, 2240},
    {9, 13, 235, -1, 135, true, -351, true, true, 19, 2242},
    {15, -1, -1, -1, -1, false, -15, true, false, 109, -1},
    {20, -1, -1, -1, -1, false, -15, true, false, -1, -1},
    {21, -1, -1, -1, -1, false, 0, true, false, 15, 2236},
};

// Returns null for a code without a row, 10 for instance, so callers must test the result. The
// pointer refers to the constant table and stays valid.
const ConditionRow* FindCondition(int32_t a_nCode)
{
    for (const ConditionRow& l_row : kConditions) {
        if (l_row.m_nCode == a_nCode) {
            return &l_row;
        }
    }
    return nullptr;
}

// Accepts null so that the result of CreatureById can be passed in directly.
bool IsPlayerCharacter(CQDSCreature* a_pCreature)
{
    return a_pCreature != nullptr && a_pCreature->m_bPlayerCharacter != 0;
}

void ApplyMask(CQDSObject* a_pObject, const CGameEffect* a_pSource, int32_t a_nMask, int a_bLoading)
{
    CGameEffect* l_pMask = Derived(a_pSource, kPermissionMask);
    l_pMask->SetInteger(0, a_nMask);
    ApplyTo(a_pObject, l_pMask, a_bLoading);
}

// The condition's own refusal; true when refused.
bool ConditionRefused(CQDSCreature* a_pCreature, CGameEffect* a_pEffect, int32_t a_nCode, int a_bLoading)
{
    // An immortal creature refuses everything but codes 20 and 21, and does so while loading as
    // well.
    if (a_pCreature->m_bImmortal != 0 && a_nCode != 20 && a_nCode != 21) {
        return true;
    }
    // This spell's form of code 7 is decided by one question, whether the creature already has a
    // master. Both answers return here, so the table's immunity and the general checks are not
    // consulted.
    if (a_nCode == 7 && a_pEffect->m_nSpellId == 28) {
        if (a_pCreature->m_oidMaster != kInvalid) {
            SendFeedback(a_pCreature, 143, a_pCreature->m_idSelf);
            return true;
        }
        return false;
    }
    if (a_nCode == 7) {
        // Associates of types 5 and 6 refuse code 7 in play but accept it while loading, without
        // further checks. A dominated creature that is being restored can already have type 5, and
        // refusing it would drop its condition.
        if (a_pCreature->m_nAssociateType == 5 || a_pCreature->m_nAssociateType == 6) {
            return a_bLoading == 0;
        }
        CQDSCreature* l_pMaster = CreatureById(a_pCreature->m_oidMaster);
        if (a_bLoading == 0 && IsPlayerCharacter(l_pMaster)) {
            SendFeedback(a_pCreature, 143, a_pCreature->m_idSelf);
            return true;
        }
    }
    // Unlike the check for code 7 above, this one does not look at a_bLoading.
    if (a_nCode == 1 && IsPlayerCharacter(CreatureById(a_pCreature->m_oidMaster))) {
        SendFeedback(a_pCreature, 142, a_pCreature->m_idSelf);
        return true;
    }
    const ConditionRow* l_pRow = FindCondition(a_nCode);
    if (l_pRow != nullptr) {
        // The row's own immunity comes first, then its feats, then the general checks. Each
        // refusal ends the search, so at most one reason is reported.
        if (l_pRow->m_nImmunity >= 0 && Immune(a_pCreature, a_pEffect, l_pRow->m_nImmunity, l_pRow->m_nFeedback)) {
            return true;
        }
        for (int32_t l_nFeat : {l_pRow->m_nFeat1, l_pRow->m_nFeat2}) {
            if (l_nFeat >= 0 && HasFeat(a_pCreature, static_cast<uint16_t>(l_nFeat))) {
                SendFeedback(a_pCreature, static_cast<uint16_t>(l_pRow->m_nFeedback), a_pCreature->m_idSelf);
                return true;
            }
        }
        // Codes 4, 15, 20 and 21 stop here and are accepted. A code with no row skips this block
        // and goes straight to the general checks.
        if (!l_pRow->m_bGeneral) {
            return false;
        }
    }
    // A supernatural effect whose second integer is 1 passes the general checks. It comes after
    // the row's checks, so a specific immunity or feat still refuses such an effect.
    if (a_pEffect->GetSubTypeKind() == CGameEffect::SUBTYPE_SUPERNATURAL && a_pEffect->GetInteger(1) == 1) {
        return false;
    }
    if (Immune(a_pCreature, a_pEffect, 1, 132)) {
        return true;
    }
    if (HasFeat(a_pCreature, 216)) {
        SendFeedback(a_pCreature, 132, a_pCreature->m_idSelf);
        return true;
    }
    return false;
}

// Walks backwards and tests the index again because one removal may take several effects out of
// the list. If five entries shrink to two while i is 4, then 3 and 2 are skipped and the walk goes
// on at 1.
void RemoveStates(CQDSCreature* a_pCreature)
{
    for (int32_t i = a_pCreature->m_lstEffects.num - 1; i >= 0; --i) {
        if (i < a_pCreature->m_lstEffects.num && a_pCreature->m_lstEffects[i]->m_nType == kConditionState) {
            a_pCreature->RemoveEffectById(a_pCreature->m_lstEffects[i]->m_nId);
        }
    }
}

// Writes both fields so that they stay equal; changing one alone would split the rule from what is
// displayed. The code must fit in eight bits.
void SetCode(CQDSCreature* a_pCreature, int32_t a_nCode)
{
    a_pCreature->m_nConditionCode = static_cast<uint8_t>(a_nCode);
    a_pCreature->m_nEffectState = static_cast<uint8_t>(a_nCode);
}

// Records a condition and, if it outranks the current one, builds the single kConditionState
// effect that carries the consequences. Returns 1 when the condition is refused and 0 when it is
// accepted, even if a stronger one stays in charge.
int ApplyCondition(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr || Plot(a_pObject) || Dead(a_pObject, a_bLoading)) {
        return 1;
    }
    const int32_t l_nCode = a_pEffect->GetInteger(0);
    if (ConditionRefused(l_pCreature, a_pEffect, l_nCode, a_bLoading)) {
        return 1;
    }
    // Every accepted condition except code 5 clears bit 0x100, including one that loses the
    // ranking below. Code 5 receives a state flag in ApplyConditionState instead.
    if (l_nCode != 5) {
        ApplyMask(a_pObject, a_pEffect, -257, a_bLoading);
    }
    // An equal or higher code stays in force. With 8 active, an incoming 3 changes no state but is
    // still accepted, so RemoveCondition can fall back to it when 8 ends. A second 8 does not
    // rebuild the state either.
    if (l_pCreature->m_nConditionCode >= l_nCode) {
        return 0;
    }
    SetCode(l_pCreature, l_nCode);
    RemoveStates(l_pCreature);
    // The creator must be carried over because ApplyConditionState looks it up for reputation and
    // mastery. The state is marked as not exposed, since it is a by-product of the kCondition
    // effect.
    CGameEffect* l_pState = Fresh(kConditionState, CGameEffect::DURATION_INNATE, a_pEffect->m_oidCreator);
    l_pState->m_nSpellId = a_pEffect->m_nSpellId;
    l_pState->m_bExposed = 0;
    l_pState->m_bShowIcon = a_pEffect->m_bShowIcon;
    l_pState->SetInteger(0, l_nCode);
    ApplyTo(a_pObject, l_pState, a_bLoading);
    return 0;
}

// Works out from the remaining conditions which one now rules. If 9 ends while 3 and 6 remain, the
// code becomes 6 and a new state is built for it; if none remains, the code is 0 and the creature
// is commandable.
int RemoveCondition(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 1;
    }
    l_pCreature->m_bCommandable = 1;
    SetCode(l_pCreature, 0);
    int32_t l_nHighest = 0;
    uint32_t l_oidCreator = kInvalid;
    ForOthers(a_pObject, a_pEffect, kCondition, [&](CGameEffect* l_pOther) {
        // The strict comparison means that among equal codes the first one found supplies the
        // creator.
        if (l_pOther->GetInteger(0) > l_nHighest) {
            l_nHighest = l_pOther->GetInteger(0);
            l_oidCreator = l_pOther->m_oidCreator;
        }
    });
    // The old state goes even if the ended condition was not the ruling one, so at most one state
    // is present after the rebuild below.
    RemoveStates(l_pCreature);
    if (l_nHighest > 0) {
        SetCode(l_pCreature, l_nHighest);
        // The flag was raised at the top of the method and is lowered again because a condition is
        // still in force.
        l_pCreature->m_bCommandable = 0;
        CGameEffect* l_pState = Fresh(kConditionState, CGameEffect::DURATION_PERMANENT, l_oidCreator);
        l_pState->m_bExposed = 0;
        l_pState->SetInteger(0, l_nHighest);
        ApplyTo(a_pObject, l_pState, 0);
    }
    return 1;
}

// Turns the ruling code into its consequences: direct changes to the creature and its creator,
// plus derived effects for masks, icons, visuals and saves. The table drives the common part and
// the tests on l_nCode add what only some codes have. It returns 0 on every path, so refusals
// belong in ConditionRefused.
int ApplyConditionState(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 0;
    }
    // Stamped before the table lookup, so it also happens for a code that has no row.
    l_pCreature->m_nLastHeartbeatDay = 0;
    l_pCreature->m_nLastHeartbeatTime = 1;
    const int32_t l_nCode = a_pEffect->GetInteger(0);
    const ConditionRow* l_pRow = FindCondition(l_nCode);
    if (l_pRow == nullptr) {
        return 0;
    }
    if (l_pRow->m_bClear) {
        // Code 1 clears its actions without force and keeps the commandable flag as it was. The
        // other clearing codes use force, which leaves the flag at 0.
        ClearActions(l_pCreature, l_nCode != 1);
    }
    CQDSCreature* l_pCreator = CreatureById(a_pEffect->m_oidCreator);
    if (l_nCode == 1 && l_pCreator != nullptr) {
        // An existing personal entry for the creature is dropped first, so the value of 100
        // replaces it. RemoveConditionState drops the entry again when code 1 ends.
        l_pCreator->RemovePersonalReputation(l_pCreature->m_idSelf);
        l_pCreator->SetPersonalReputation(l_pCreature->m_idSelf, 100, 0, 180.0f);
    }
    if (l_nCode == 1 || l_nCode == 7 || l_nCode == 21) {
        l_pCreature->SetLastHostileActor(kInvalid, 1);
    }
    // Codes 7 and 21 share the association, which is made only when the creator is a player
    // character. With another creator, or one that no longer exists, this block is skipped.
    if ((l_nCode == 7 || l_nCode == 21) && IsPlayerCharacter(l_pCreator)) {
        l_pCreator->AddAssociate(l_pCreature->m_idSelf, kAssociateDominated);
        // The new associate and its master's side forget their grudges against each other, and it
        // acts by the associate scripts while the domination lasts.
        CServerTavApp* l_pApp = App();
        CQDSFactionManager* l_pFactions = l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
        if (CQDSFaction* l_pFaction =
                l_pFactions != nullptr ? l_pFactions->GetFaction(l_pCreator->GetFactionId()) : nullptr) {
            l_pFaction->ClearMemberReputations(l_pCreature->m_idSelf);
        }
        l_pCreature->SetDominatedScripts();
        // The association is made again while loading, but the master is told about it only in
        // play.
        if (a_bLoading == 0) {
            SendFeedback(l_pCreator, 158, l_pCreature->m_idSelf);
        }
    }
    // These two codes have neither a mask nor an action clear in the table; a save decrease of 2
    // is what weakens the creature.
    if (l_nCode == 3 || l_nCode == 4) {
        CGameEffect* l_pSave = Derived(a_pEffect, kSaveDecrease);
        l_pSave->SetInteger(0, 2);
        l_pSave->SetInteger(3, kAnyRace);
        ApplyTo(a_pObject, l_pSave, a_bLoading);
    }
    if (l_nCode == 5) {
        // Stands in for the -257 mask that ApplyCondition withholds from code 5. Its icon is shown
        // whatever the source says.
        CGameEffect* l_pFlag = Derived(a_pEffect, kStateFlag, 1);
        l_pFlag->m_bShowIcon = 1;
        ApplyTo(a_pObject, l_pFlag, a_bLoading);
    }
    if (l_pRow->m_nMask != 0) {
        // Comes on top of the -257 mask from ApplyCondition. For code 6 the two give 0xfffd &
        // 0xfeff = 0xfefd.
        ApplyMask(a_pObject, a_pEffect, l_pRow->m_nMask, a_bLoading);
    }
    if (l_nCode == 6 || l_nCode == 15) {
        // Code 6 yields the pair 208 and -1, so one visual; code 15 yields 351 and 352, so two.
        // The test below skips the -1.
        for (int32_t l_nVisual : {l_nCode == 6 ? 208 : 351, l_nCode == 6 ? -1 : 352}) {
            if (l_nVisual >= 0) {
                CGameEffect* l_pVisual = Derived(a_pEffect, kVisual);
                l_pVisual->SetInteger(0, l_nVisual);
                ApplyTo(a_pObject, l_pVisual, a_bLoading);
            }
        }
    }
    if (l_pRow->m_bIdle) {
        l_pCreature->UpdateAmbientAnimState();
    }
    if (l_pRow->m_nNotice >= 0) {
        Handler::BroadcastFloatingStrRef(static_cast<uint32_t>(l_pRow->m_nNotice), l_pCreature);
    }
    if (l_pRow->m_nIcon >= 0) {
        CGameEffect* l_pIcon = Derived(a_pEffect, kIcon, 1);
        // Code 15 shows its icon even if the source effect hides its own.
        if (l_nCode == 15) {
            l_pIcon->m_bShowIcon = 1;
        }
        l_pIcon->SetInteger(0, l_pRow->m_nIcon);
        ApplyTo(a_pObject, l_pIcon, a_bLoading);
    }
    return 0;
}

// Undoes what ApplyConditionState wrote directly: reputation, mastery and pose. The masks, icons
// and visuals it derived are effects of their own and are not touched here.
int RemoveConditionState(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 1;
    }
    const int32_t l_nCode = a_pEffect->GetInteger(0);
    if (l_nCode == 1) {
        if (CQDSCreature* l_pCreator = CreatureById(a_pEffect->m_oidCreator)) {
            l_pCreator->RemovePersonalReputation(l_pCreature->m_idSelf);
        }
    } else if (l_nCode == 7 || l_nCode == 21) {
        // Leaves its master, takes its own scripts back and may be commanded again.
        l_pCreature->EndDomination();
    } else if (l_nCode == 2 || l_nCode == 5 || l_nCode == 6 || l_nCode == 8 || l_nCode == 9 || l_nCode == 15 ||
               l_nCode == 20) {
        l_pCreature->UpdateAmbientAnimState();
    }
    // These codes change how others stand towards the creature, so the other creatures in the area
    // must perceive it afresh.
    if (l_nCode == 1 || l_nCode == 7 || l_nCode == 21) {
        RefreshPerceptionOf(l_pCreature);
    }
    if (!l_pCreature->GetIsPlayerControlled()) {
        RefreshOwnPerception(l_pCreature);
    }
    return 1;
}

// Goes through kCondition instead of setting code 15 itself, so the checks and ranking in
// ApplyCondition still hold. The tests up front make this effect refuse too, rather than stay on
// the target with nothing behind it.
int ApplyFixedCondition(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if ((l_pCreature != nullptr && l_pCreature->m_bImmortal != 0) || Plot(a_pObject) || Dead(a_pObject, a_bLoading)) {
        return 1;
    }
    CGameEffect* l_pCondition = Derived(a_pEffect, kCondition);
    l_pCondition->SetInteger(0, 15);
    ApplyTo(a_pObject, l_pCondition, a_bLoading);
    return 0;
}

// ---- Permission mask and the sets built on it ----

int ApplyPermissionMask(CQDSObject* a_pObject, CGameEffect* a_pEffect, int /*a_bLoading*/)
{
    if (CQDSCreature* l_pCreature = AsCreature(a_pObject)) {
        // Masks can only take bits away. Starting at 0xffff, -3 gives 0xfffd and a following -257
        // gives 0xfefd; the order does not matter.
        SetPermissionMask(l_pCreature, static_cast<uint16_t>(GetPermissionMask(l_pCreature) & a_pEffect->GetInteger(0)));
    }
    return 0;
}

// Rebuilds the mask from the effects that remain, because switching the ended effect's bits back
// on could restore one that another still denies. If -15 ends while -3 remains, the result is
// 0xfffd. A mask of zero is left as it is.
int RemovePermissionMask(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr || GetPermissionMask(l_pCreature) == 0) {
        return 1;
    }
    uint16_t l_nMask = 0xffff;
    ForOthers(a_pObject, a_pEffect, kPermissionMask,
              [&](CGameEffect* l_pOther) { l_nMask = static_cast<uint16_t>(l_nMask & l_pOther->GetInteger(0)); });
    SetPermissionMask(l_pCreature, l_nMask);
    return 1;
}

// The position in the list is the integer's index: {2, 0, kAnyRace} fills integers 0, 1 and 2.
// Later integers are not written here.
void ApplyIntegers(CQDSObject* a_pObject, const CGameEffect* a_pSource, uint16_t a_nType,
                   std::initializer_list<int32_t> a_lValues, int a_bLoading)
{
    CGameEffect* l_pEffect = Derived(a_pSource, a_nType);
    int32_t i = 0;
    for (int32_t l_nValue : a_lValues) {
        l_pEffect->SetInteger(i++, l_nValue);
    }
    ApplyTo(a_pObject, l_pEffect, a_bLoading);
}

int ApplyEntangle(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    // Death is tested first, so a dead target is refused before Immune gets the chance to report
    // feedback.
    if (Dead(a_pObject, a_bLoading) || Immune(a_pObject, a_pEffect, 10, 144) || Plot(a_pObject)) {
        return 1;
    }
    if (AsCreature(a_pObject) != nullptr) {
        a_pObject->ClearAllActions();
        ApplyIntegers(a_pObject, a_pEffect, kAttackDecrease, {2, 0, kAnyRace}, a_bLoading);
        ApplyIntegers(a_pObject, a_pEffect, kAbilityDecrease, {1, 4}, a_bLoading);
        // Clears bit 0x2. The attack, ability, mask and icon parts are separate effects, which is
        // why RemoveEntangle does not reverse them.
        ApplyMask(a_pObject, a_pEffect, -3, a_bLoading);
        Icon(a_pObject, a_pEffect, 5, a_bLoading);
    }
    // Outside the creature test, so the notice is also given for other kinds of object.
    Handler::Notice(a_pObject, a_pEffect, 2237);
    return 0;
}

int RemoveEntangle(CQDSObject* a_pObject, CGameEffect* /*a_pEffect*/)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature != nullptr && !l_pCreature->GetIsPlayerControlled()) {
        RefreshOwnPerception(l_pCreature);
    }
    return 1;
}

int ApplyImpairment(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    if (Dead(a_pObject, a_bLoading) || Immune(a_pObject, a_pEffect, 8, 140) || Plot(a_pObject)) {
        return 1;
    }
    if (AsCreature(a_pObject) != nullptr) {
        // Clears bit 0x10; the spell failure of 20 is a separate effect beside it.
        ApplyMask(a_pObject, a_pEffect, -17, a_bLoading);
        ApplyIntegers(a_pObject, a_pEffect, kSpellFailure, {20}, a_bLoading);
        Icon(a_pObject, a_pEffect, 7, a_bLoading);
    }
    Handler::Notice(a_pObject, a_pEffect, 2229);
    return 0;
}

int ApplyDeafness(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (Dead(a_pObject, a_bLoading) || Immune(a_pObject, a_pEffect, 11, 145) || Plot(a_pObject) ||
        l_pCreature == nullptr) {
        return 1;
    }
    // Clears bit 0x8. The flag on the next line is a plain field that does not end with a derived
    // effect, so RemoveDeafness has to reset it.
    ApplyMask(a_pObject, a_pEffect, -9, a_bLoading);
    l_pCreature->m_bCannotHear = 1;
    Icon(a_pObject, a_pEffect, 23, a_bLoading);
    return 0;
}

int RemoveDeafness(CQDSObject* a_pObject, CGameEffect* /*a_pEffect*/)
{
    if (CQDSCreature* l_pCreature = AsCreature(a_pObject)) {
        l_pCreature->m_bCannotHear = 0;
    }
    return 1;
}

// Serves types 94 and 95. Both clear bit 0x2; type 95 adds ability, save and armour bonuses to the
// same hold.
int ApplyImmobilise(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    ApplyMask(a_pObject, a_pEffect, -3, a_bLoading);
    if (a_pEffect->m_nType == 95) {
        ApplyIntegers(a_pObject, a_pEffect, kAbilityIncrease, {0, 2}, a_bLoading);
        ApplyIntegers(a_pObject, a_pEffect, kAbilityIncrease, {2, 4}, a_bLoading);
        ApplyIntegers(a_pObject, a_pEffect, kSaveIncrease, {2, 0, 0, kAnyRace}, a_bLoading);
        ApplyIntegers(a_pObject, a_pEffect, kACIncrease, {0, 4, kAnyRace, 0, 0, kAllDamage}, a_bLoading);
    }
    return 0;
}

// ---- Knockdown ----

int ApplyKnockdown(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    if (Dead(a_pObject, a_bLoading)) {
        return 1;
    }
    // An instant knockdown becomes a temporary one of 3 seconds, so that it lasts and
    // RemoveKnockdown can stand the creature up at its end.
    if (a_pEffect->GetDurationType() == CGameEffect::DURATION_INSTANT) {
        a_pEffect->SetDurationType(CGameEffect::DURATION_TEMPORARY);
        a_pEffect->m_fDuration = 3.0f;
    }
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 0;
    }
    if (Immune(a_pObject, a_pEffect, 28, 129) || Plot(a_pObject)) {
        return 1;
    }
    // A dying creature keeps the effect, but its pose, round and commands are left alone.
    if (l_pCreature->IsDying()) {
        return 0;
    }
    if (CQDSCombatRound* l_pRound = l_pCreature->m_pCombatRound.get()) {
        l_pRound->SetRoundPaused(1, a_pEffect->m_oidCreator);
        l_pRound->SetPauseTimer(0, 1);
    }
    CGameEffect* l_pMask = Derived(a_pEffect, kPermissionMask);
    l_pMask->SetInteger(0, -257);
    // The mask outlasts the knockdown by 1.5 seconds: a 3 second fall denies bit 0x100 for 4.5
    // seconds.
    l_pMask->m_fDuration = a_pEffect->m_fDuration + 1.5f;
    ApplyTo(a_pObject, l_pMask, a_bLoading);
    ClearActions(l_pCreature, false);
    // Lowered after the queue is cleared. RemoveKnockdown raises it again for a creature that is
    // neither dead nor dying.
    l_pCreature->m_bCommandable = 0;
    CQDSObject* l_pCreator = ObjectById(a_pEffect->m_oidCreator);
    // Only a creature as creator gives a direction to fall in. Without a creator the facing pair 5
    // and 7 is used; a creator that is no creature gives the pair 6 and 5.
    if (l_pCreator == nullptr) {
        l_pCreature->m_nAmbientAnimState = 5;
        l_pCreature->SetAnimation(7);
    } else if (AsCreature(l_pCreator) != nullptr) {
        Fall(l_pCreature, l_pCreator, 5, 7, 6, 5);
    } else {
        l_pCreature->m_nAmbientAnimState = 6;
        l_pCreature->SetAnimation(5);
    }
    return 0;
}

int RemoveKnockdown(CQDSObject* a_pObject, CGameEffect* /*a_pEffect*/)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 1;
    }
    CQDSCombatRound* l_pRound = l_pCreature->m_pCombatRound.get();
    if (l_pRound != nullptr && l_pRound->m_bRoundPaused != 0) {
        l_pRound->SetRoundPaused(0, kInvalid);
        l_pRound->SetPauseTimer(0, 0);
    }
    // A creature that died while it was down keeps its pose and stays uncommandable.
    if (!l_pCreature->IsDead() && !l_pCreature->IsDying()) {
        l_pCreature->UpdateAmbientAnimState();
        l_pCreature->m_bCommandable = 1;
    }
    return 1;
}

// ---- Haste and slow ----

int32_t Sign(int32_t a_nValue)
{
    return a_nValue > 0 ? 1 : a_nValue < 0 ? -1 : 0;
}

// Counts sources only, one up for haste and one down for slow, so two hastes and one slow give 1.
// The kHaste and kSlow states made by Transition do not count; otherwise they would feed back into
// the sum.
int32_t Balance(CQDSObject* a_pObject)
{
    int32_t l_nBalance = 0;
    for (int32_t i = 0; i < a_pObject->m_lstEffects.num; ++i) {
        const uint16_t l_nType = a_pObject->m_lstEffects[i]->m_nType;
        l_nBalance += l_nType == kHasteSource ? 1 : l_nType == kSlowSource ? -1 : 0;
    }
    return l_nBalance;
}

void RemoveFirst(CQDSObject* a_pObject, uint16_t a_nType)
{
    for (int32_t i = 0; i < a_pObject->m_lstEffects.num; ++i) {
        if (a_pObject->m_lstEffects[i]->m_nType == a_nType) {
            // Returns straight after the removal, because the list may have changed under the
            // loop.
            a_pObject->RemoveEffectById(a_pObject->m_lstEffects[i]->m_nId);
            return;
        }
    }
}

// Moves the creature between slow, neutral and haste as the sign of the balance changes. One
// source shifts the balance by one, so the sign never jumps from -1 to 1, and each call either
// creates one state or removes one.
void Transition(CQDSObject* a_pObject, const CGameEffect* a_pSource, int32_t a_nBefore, int32_t a_nAfter,
                int a_bLoading, bool a_bWithSpell)
{
    if (a_nBefore == a_nAfter) {
        return;
    }
    if (a_nBefore == 0) {
        auto* l_pState = new CGameEffect(1);
        l_pState->m_nType = a_nAfter == 1 ? kHaste : kSlow;
        // Duration type and subtype share this field as bits, so both have to be set together.
        l_pState->m_nSubType = static_cast<uint16_t>(CGameEffect::DURATION_INNATE | CGameEffect::SUBTYPE_MAGICAL);
        l_pState->SetNumIntegers(CGameEffect::kDefaultIntegers);
        l_pState->m_bExposed = 0;
        l_pState->m_bShowIcon = a_pSource->m_bShowIcon;
        l_pState->m_nSpellId = a_bWithSpell ? a_pSource->m_nSpellId : -1;
        ApplyTo(a_pObject, l_pState, a_bLoading);
    } else {
        RemoveFirst(a_pObject, a_nBefore == 1 ? kHaste : kSlow);
    }
}

// The new effect is not yet counted by Balance, so its share is added by hand. With one haste
// active, a slow moves the sign from 1 to 0 and the haste state is removed; a second slow moves it
// to -1 and creates the slow state.
int ApplySpeedSource(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    if (Dead(a_pObject, a_bLoading)) {
        return 1;
    }
    if (AsCreature(a_pObject) == nullptr) {
        return 0;
    }
    const bool l_bHaste = a_pEffect->m_nType == kHasteSource;
    if (!l_bHaste && Immune(a_pObject, a_pEffect, 9, 146)) {
        return 1;
    }
    const int32_t l_nBalance = Balance(a_pObject);
    Transition(a_pObject, a_pEffect, Sign(l_nBalance), Sign(l_nBalance + (l_bHaste ? 1 : -1)), a_bLoading, true);
    return 0;
}

int RemoveSpeedSource(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    if (AsCreature(a_pObject) == nullptr) {
        return 1;
    }
    const int32_t l_nBalance = Balance(a_pObject);
    // Here the ending effect is still in the list, so its share is subtracted: a lone haste gives
    // a balance of 1 and 0 without it, which removes the haste state.
    const int32_t l_nWithout = l_nBalance - (a_pEffect->m_nType == kHasteSource ? 1 : -1);
    Transition(a_pObject, a_pEffect, Sign(l_nBalance), Sign(l_nWithout), 0, false);
    return 1;
}

int ApplyHaste(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 0;
    }
    // ApplySpeed reads 150 as a factor of 1.5, since values of 100 and more are taken as they
    // stand.
    ApplyIntegers(a_pObject, a_pEffect, kSpeedIncrease, {150}, a_bLoading);
    ApplyIntegers(a_pObject, a_pEffect, kACIncrease, {0, 4, kAnyRace, 0, 0, kAllDamage}, a_bLoading);
    // Both flags are written so that they never hold together; ApplySlow does the reverse.
    l_pCreature->m_bSlowed = 0;
    l_pCreature->m_bHasted = 1;
    Icon(a_pObject, a_pEffect, 25, a_bLoading);
    return 0;
}

int ApplySlow(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 0;
    }
    // ApplySpeed turns a decrease of 50 into a factor of 0.5.
    ApplyIntegers(a_pObject, a_pEffect, kSpeedDecrease, {50}, a_bLoading);
    ApplyIntegers(a_pObject, a_pEffect, kACDecrease, {0, 2, kAnyRace, 0, 0, kAllDamage}, a_bLoading);
    ApplyIntegers(a_pObject, a_pEffect, kAttackDecrease, {2, 0, kAnyRace}, a_bLoading);
    ApplyIntegers(a_pObject, a_pEffect, kSaveDecrease, {2, 2, 0, kAnyRace}, a_bLoading);
    ApplyIntegers(a_pObject, a_pEffect, kStateFlag, {0}, a_bLoading);
    l_pCreature->m_bHasted = 0;
    l_pCreature->m_bSlowed = 1;
    // Built by hand so that m_bShowIcon can be forced on before it is applied.
    CGameEffect* l_pIcon = Derived(a_pEffect, kIcon, 1);
    l_pIcon->m_bShowIcon = 1;
    l_pIcon->SetInteger(0, 26);
    ApplyTo(a_pObject, l_pIcon, a_bLoading);
    return 0;
}

// One handler for both states. The conditional expression picks the field itself, so only the flag
// belonging to the ended type is cleared.
int RemoveHasteState(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    if (CQDSCreature* l_pCreature = AsCreature(a_pObject)) {
        (a_pEffect->m_nType == kHaste ? l_pCreature->m_bHasted : l_pCreature->m_bSlowed) = 0;
    }
    return 1;
}

// ---- Speed and extra attacks ----

int ApplySpeed(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 0;
    }
    if (Dead(a_pObject, a_bLoading)) {
        return 1;
    }
    if (a_pEffect->m_nType == kSpeedIncrease) {
        // An increase below 100 is taken as a bonus: 30 is stored as 130 and multiplies the rate
        // by 1.3. The value is written back because RemoveSpeed reads it as a full percentage, and
        // applying it again leaves 130 unchanged.
        if (a_pEffect->GetInteger(0) < 100) {
            a_pEffect->SetInteger(0, a_pEffect->GetInteger(0) + 100);
        }
        l_pCreature->SetMovementRateFactor(l_pCreature->GetMovementRateFactor() *
                                           static_cast<float>(a_pEffect->GetInteger(0)) / 100.0f);
        Icon(a_pObject, a_pEffect, 37, a_bLoading);
        return 0;
    }
    // A decrease of 100 or more is refused because the factor would reach zero or turn negative.
    // One of 30 multiplies the rate by 0.7.
    if (Immune(a_pObject, a_pEffect, 24, -1) || a_pEffect->GetInteger(0) >= 100 || Plot(a_pObject)) {
        return 1;
    }
    l_pCreature->SetMovementRateFactor(l_pCreature->GetMovementRateFactor() *
                                       (1.0f - static_cast<float>(a_pEffect->GetInteger(0)) / 100.0f));
    Icon(a_pObject, a_pEffect, 38, a_bLoading);
    return 0;
}

// Starts again at 1.0 and multiplies in every remaining speed effect, which avoids the rounding
// that repeated division would gather. With an increase of 150 and a decrease of 50 left, the
// factor is 1.5 * 0.5 = 0.75.
int RemoveSpeed(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 1;
    }
    float l_fFactor = 1.0f;
    for (int32_t i = 0; i < a_pObject->m_lstEffects.num; ++i) {
        const CGameEffect* l_pOther = a_pObject->m_lstEffects[i];
        if (l_pOther->m_nId == a_pEffect->m_nId) {
            continue;
        }
        const auto l_fValue = static_cast<float>(l_pOther->GetInteger(0)) / 100.0f;
        if (l_pOther->m_nType == kSpeedIncrease) {
            l_fFactor *= l_fValue;
        } else if (l_pOther->m_nType == kSpeedDecrease) {
            l_fFactor *= 1.0f - l_fValue;
        }
    }
    l_pCreature->SetMovementRateFactor(l_fFactor);
    return 1;
}

int ApplyExtraAttacks(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr || l_pCreature->m_pCombatRound == nullptr) {
        return 0;
    }
    if (Dead(a_pObject, a_bLoading)) {
        return 1;
    }
    int32_t& l_nCount = l_pCreature->m_pCombatRound->m_nEffectAttacks;
    if (l_nCount > 5) {
        return 1;
    }
    // The total is capped at 5, so 4 with 3 more gives 5. The reference writes straight into the
    // combat round.
    l_nCount = std::min(l_nCount + a_pEffect->GetInteger(0), 5);
    return 0;
}

int RemoveExtraAttacks(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature != nullptr && l_pCreature->m_pCombatRound != nullptr) {
        // Summed afresh because the cap hides how much each effect gave. After 4 and 3 were capped
        // to 5, ending the 3 must leave 4, not 2.
        int32_t l_nSum = 0;
        ForOthers(a_pObject, a_pEffect, kExtraAttacks, [&](CGameEffect* l_pOther) { l_nSum += l_pOther->GetInteger(0); });
        l_pCreature->m_pCombatRound->m_nEffectAttacks = std::min(l_nSum, 5);
    }
    return 1;
}

// ---- Time stop ----

int ApplyTimeStop(CQDSObject* a_pObject, CGameEffect* a_pEffect, int /*a_bLoading*/)
{
    CServerTavApp* l_pApp = App();
    if (l_pApp == nullptr) {
        return 0;
    }
    const uint8_t l_nState = l_pApp->GetPauseState();
    if (l_nState == 0) {
        // The exemption comes before the pause, so the object is already exempt when time stops.
        // RemoveTimeStop uses the reverse order.
        l_pApp->AddPauseExemptObject(a_pObject->m_idSelf, 1);
        l_pApp->TogglePauseState(1);
        return 0;
    }
    if (l_nState != 1) {
        return 0;
    }
    for (int32_t i = 0; i < a_pObject->m_lstEffects.num; ++i) {
        CGameEffect* l_pFirst = a_pObject->m_lstEffects[i];
        if (l_pFirst->m_nType != kTimeStop) {
            continue;
        }
        CQDWorldTimer* l_pTimer = l_pApp->GetActiveTimer(a_pObject->m_idSelf);
        if (l_pTimer != nullptr) {
            uint32_t l_nDay = 0;
            uint32_t l_nTime = 0;
            l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
            uint32_t l_nEndDay = 0;
            uint32_t l_nEndTime = 0;
            l_pTimer->AddWorldTimes(l_nDay, l_nTime, l_pTimer->ConvertSecondsToDays(a_pEffect->m_fDuration),
                                    l_pTimer->ConvertSecondsToTimeOfDay(a_pEffect->m_fDuration), &l_nEndDay,
                                    &l_nEndTime);
            // A second time stop on the same object is not kept; the first one gets a new end
            // counted from now. With 5 seconds left, one of 6 seconds makes it end 6 seconds from
            // now, not 11.
            l_pFirst->SetExpiryTime(l_nEndDay, l_nEndTime);
        }
        return 1;
    }
    return 0;
}

int RemoveTimeStop(CQDSObject* a_pObject, CGameEffect* /*a_pEffect*/)
{
    if (CServerTavApp* l_pApp = App()) {
        l_pApp->TogglePauseState(1);
        l_pApp->RemovePauseExemptObject(a_pObject->m_idSelf, 1);
    }
    return 1;
}

// ---- Vanish and appear ----

int32_t LeaveAnimation(const CGameEffect* a_pEffect)
{
    // Integer 0 equal to 2 picks 94, and other values pick 62. ArriveAnimation uses the same test
    // for 95 and 63, so leaving and arriving match.
    return a_pEffect->GetInteger(0) == 2 ? 94 : 62;
}

int32_t ArriveAnimation(const CGameEffect* a_pEffect)
{
    return a_pEffect->GetInteger(0) == 2 ? 95 : 63;
}

// The first half of a two-part effect: the target leaves now and RemoveVanishAndReappear brings it
// back when the effect ends. A landing object that is no area is refused at once, before the
// target is sent away. Returning 0 keeps the effect, and with it the landing data.
int ApplyVanishAndReappear(CQDSObject* a_pObject, CGameEffect* a_pEffect, int /*a_bLoading*/)
{
    // The landing place is an area, which is a game object but no server object.
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pLanding = l_pApp != nullptr ? l_pApp->GetGameObject(a_pEffect->GetObjectID(0)) : nullptr;
    if (l_pLanding == nullptr || l_pLanding->AsServerArea() == nullptr) {
        return 1;
    }
    if (CQDSCreature* l_pCreature = AsCreature(a_pObject)) {
        l_pCreature->ClearAllActions();
        StopTargetingByAll(l_pCreature);
        if (CQDSCombatRound* l_pRound = l_pCreature->m_pCombatRound.get()) {
            // Paused here with a timer of 0; the second half replaces this pause with a timed one.
            l_pRound->SetRoundPaused(1, l_pCreature->m_idSelf);
            l_pRound->SetPauseTimer(0, 1);
        }
        // The away record: the landing area and the place the creature leaves from.
        CQDSLocation l_away;
        l_away.m_oidArea = l_pLanding->m_idSelf;
        for (int i = 0; i < 3; ++i) {
            l_away.m_vPosition[i] = l_pCreature->m_vPosition[i];
            l_away.m_vOrientation[i] = l_pCreature->m_vOrientation[i];
        }
        l_pCreature->m_cAwayRecord.CopyFrom(&l_away);
        // The leaving animation starts at once; event 4 takes the creature off the scene later.
        if (l_pCreature->AddDisappearActions(&l_away, LeaveAnimation(a_pEffect)) != 0) {
            l_pCreature->SetAnimation(LeaveAnimation(a_pEffect));
        }
        return 0;
    }
    if (a_pObject->m_nObjectType == QD_OBJECT_TYPE_PLACEABLE) {
        // Placeables have no leaving animation here; an event to the object follows after two
        // seconds instead.
        Post(a_pEffect->m_oidCreator, a_pObject->m_idSelf, QD_AI_EVENT_REACTION, nullptr, 2000);
        return 0;
    }
    return 1;
}

int RemoveVanishAndReappear(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    const float l_vPoint[3] = {a_pEffect->GetFloat(0), a_pEffect->GetFloat(1), a_pEffect->GetFloat(2)};
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pLanding = l_pApp != nullptr ? l_pApp->GetGameObject(a_pEffect->GetObjectID(0)) : nullptr;
    CQDSArea* l_pArea = l_pLanding != nullptr ? l_pLanding->AsServerArea() : nullptr;
    if (CQDSCreature* l_pCreature = AsCreature(a_pObject)) {
        l_pCreature->ClearAllActions();
        if (CQDSCombatRound* l_pRound = l_pCreature->m_pCombatRound.get()) {
            // The open pause from leaving is ended first, then a new one with a timer of 2000
            // begins to cover the arrival.
            l_pRound->SetRoundPaused(0, kInvalid);
            l_pRound->SetRoundPaused(1, l_pCreature->m_idSelf);
            l_pRound->SetPauseTimer(2000, 0);
        }
        if (l_pCreature->AddAppearActions(ArriveAnimation(a_pEffect)) != 0) {
            l_pCreature->SetAnimation(ArriveAnimation(a_pEffect));
        }
        if (l_pArea == nullptr) {
            // The landing area is gone: the creature stays where it is.
            return 1;
        }
        // It lands on walkable ground near the point, or on the point itself at ground height.
        float l_vLand[3] = {l_vPoint[0], l_vPoint[1], l_vPoint[2]};
        // On failure x and y are put back to the wanted point, in case the search wrote to them.
        // The height is computed afterwards in both cases, since it depends on the final x and y.
        if (l_pArea->FindNearestWalkablePoint(l_vPoint, 20.0f, l_vLand) == 0) {
            l_vLand[0] = l_vPoint[0];
            l_vLand[1] = l_vPoint[1];
        }
        l_vLand[2] = l_pArea->ComputeHeight(l_vLand[0], l_vLand[1], l_vLand[2]);
        l_pCreature->AddToArea(l_pArea, l_vLand[0], l_vLand[1], l_vLand[2], 0);
        return 1;
    }
    // A placeable is put at the exact point, with neither a search for walkable ground nor a
    // height correction.
    if (CQDSPlaceable* l_pPlaceable = a_pObject->AsServerPlaceable(); l_pPlaceable != nullptr && l_pArea != nullptr) {
        l_pPlaceable->AddToArea(l_pArea, l_vPoint[0], l_vPoint[1], l_vPoint[2], 0);
    }
    return 1;
}

// The one-way form: the null location means there is no place to come back to, and a placeable is
// destroyed after two seconds. It returns 1 on every path, so nothing is left to undo.
int ApplyVanish(CQDSObject* a_pObject, CGameEffect* a_pEffect, int /*a_bLoading*/)
{
    if (CQDSCreature* l_pCreature = AsCreature(a_pObject)) {
        l_pCreature->ClearAllActions();
        if (l_pCreature->AddDisappearActions(nullptr, LeaveAnimation(a_pEffect)) != 0) {
            l_pCreature->SetAnimation(LeaveAnimation(a_pEffect));
        }
    } else if (a_pObject->m_nObjectType == QD_OBJECT_TYPE_PLACEABLE) {
        Post(a_pEffect->m_oidCreator, a_pObject->m_idSelf, QD_AI_EVENT_DESTROY, nullptr, 2000);
    }
    return 1;
}

int ApplyAppear(CQDSObject* a_pObject, CGameEffect* a_pEffect, int /*a_bLoading*/)
{
    if (CQDSCreature* l_pCreature = AsCreature(a_pObject)) {
        l_pCreature->ClearAllActions();
        if (l_pCreature->AddAppearActions(ArriveAnimation(a_pEffect)) != 0) {
            l_pCreature->SetAnimation(ArriveAnimation(a_pEffect));
        }
    }
    return 1;
}

int ApplyDisarm(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 1;
    }
    // Without an area there would be nowhere to drop the weapon, so this is tested before
    // DisarmWeapon runs.
    if (l_pCreature->m_bDisarmable == 0 || l_pCreature->GetArea() == nullptr || Dead(a_pObject, a_bLoading)) {
        return 1;
    }
    CQDSCreature* l_pDisarmer = CreatureById(a_pEffect->m_oidCreator);
    // The weapon changes hands only if integer 0 is 1 and the creator is a creature that still
    // exists; otherwise it is dropped.
    DisarmWeapon(l_pCreature, l_pDisarmer, a_pEffect->GetInteger(0) == 1 && l_pDisarmer != nullptr);
    return 1;
}

int RemoveNothing(CQDSObject* /*a_pObject*/, CGameEffect* /*a_pEffect*/)
{
    return 1;
}

}  // namespace gameeffect_condition

// ---- What conditions and disarming do outside the effect list ----

namespace gameeffect_handlers {

constexpr uint32_t kSlotRightHand = 0x10;

void RefreshPerceptionOf(CQDSCreature* a_pCreature)
{
    ForOtherCreaturesOfArea(a_pCreature, [a_pCreature](CQDSCreature* a_pOther) {
        // The old entry must go first, so that the update judges the creature as newly met instead
        // of keeping what was known.
        a_pOther->RemovePerceptionEntry(a_pCreature->m_idSelf);
        a_pOther->UpdatePerception(a_pCreature, 0);
    });
}

void StopTargetingByAll(CQDSCreature* a_pCreature)
{
    ForOtherCreaturesOfArea(a_pCreature, [a_pCreature](CQDSCreature* a_pOther) {
        a_pOther->RemoveActionsAgainst(a_pCreature->m_idSelf);
    });
}

// The weapon ends in one of three ways: withheld or destroyed if it may not be dropped, handed to
// the disarmer, or laid on the ground near the target. An empty right hand ends the method without
// effect.
void DisarmWeapon(CQDSCreature* a_pTarget, CQDSCreature* a_pDisarmer, bool a_bTake)
{
    CQDSEquippedItems* l_pEquipped = a_pTarget->m_pEquippedItems.get();
    CQDSItem* l_pItem = l_pEquipped != nullptr ? l_pEquipped->GetItemInSlot(kSlotRightHand) : nullptr;
    if (l_pItem == nullptr) {
        return;
    }
    // Only a hand that holds nothing takes the weapon.
    const bool l_bTake = a_bTake && a_pDisarmer != nullptr &&
                         (a_pDisarmer->m_pEquippedItems == nullptr ||
                          a_pDisarmer->m_pEquippedItems->GetItemInSlot(kSlotRightHand) == nullptr);
    // Comes after l_bTake is settled. Were the disarmer the target itself, its hand would look
    // empty once the weapon is gone.
    a_pTarget->RemoveItem(l_pItem, 1, 0, 0, 1);
    const uint32_t l_oidDestroyer = a_pDisarmer != nullptr ? a_pDisarmer->m_idSelf : a_pTarget->m_idSelf;
    // A cursed item goes on to be taken or dropped even if it is marked as not dropable.
    if (l_pItem->m_bDropable == 0 && l_pItem->m_bCursed == 0) {
        if (l_pItem->m_bDestroyable != 0) {
            Post(l_oidDestroyer, l_pItem->m_idSelf, QD_AI_EVENT_DESTROY, nullptr, 0);
        }
        return;
    }
    if (l_bTake) {
        // The id is saved before AddItem because l_pItem may no longer be valid after a merge.
        const uint32_t l_oidItem = l_pItem->m_idSelf;
        CQDSItem* l_pPlaced = l_pItem;
        if (a_pDisarmer->m_pItemRepository == nullptr ||
            a_pDisarmer->m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell,
                                                     CQDSItemRepository::kAnyCell, 0) == 0) {
            // If the repository is missing or takes nothing, the weapon is laid at the disarmer's
            // position, raised by 0.1.
            const float* l_vAt = a_pDisarmer->m_vPosition;
            l_pItem->AddToArea(a_pDisarmer->GetArea(), l_vAt[0], l_vAt[1], l_vAt[2] + 0.1f, 0);
        }
        // The repository may have merged the weapon into a stack: the id tells whether it is left.
        if (CQDSItem* l_pKept = GetServerItem(l_oidItem)) {
            l_pKept->SetPossessor(a_pDisarmer->m_idSelf, 0, 0, 0);
        }
        return;
    }
    CQDSArea* l_pArea = a_pTarget->GetArea();
    float l_vBeside[3] = {a_pTarget->m_vPosition[0], a_pTarget->m_vPosition[1], a_pTarget->m_vPosition[2]};
    for (int i = 0; i < 2; ++i) {
        // Random(25) gives 0 to 24, so x and y each move by up to 2.4 either way: a draw of 17
        // shifts by 1.7. The height is not scattered.
        const float l_fShift = static_cast<float>(Random(25)) * 0.1f;
        l_vBeside[i] += Random(2) == 0 ? l_fShift : -l_fShift;
    }
    float l_vLand[3] = {l_vBeside[0], l_vBeside[1], l_vBeside[2]};
    // If no walkable point is found within 20, the height is not recomputed and the target's own
    // is the starting value.
    if (l_pArea != nullptr && l_pArea->FindNearestWalkablePoint(l_vBeside, 20.0f, l_vLand) != 0) {
        l_vLand[2] = l_pArea->ComputeHeight(l_vLand[0], l_vLand[1], l_vLand[2]);
    }
    l_pItem->AddToArea(l_pArea, l_vLand[0], l_vLand[1], l_vLand[2] + 0.2f, 0);
}

}  // namespace gameeffect_handlers

// Binds each effect type to its apply and remove functions. Several functions serve two types and
// read m_nType to tell them apart, so a new pairing must check for that. Types with a null remove
// function either finish at once or leave their lasting work to derived effects, which have
// handlers of their own.
void CQDSEffectListHandler::RegisterConditionEffectHandlers()
{
    using namespace gameeffect_condition;
    RegisterEffectHandlers(kCondition, &ApplyCondition, &RemoveCondition);
    RegisterEffectHandlers(kConditionState, &ApplyConditionState, &RemoveConditionState);
    RegisterEffectHandlers(90, &ApplyFixedCondition, &RemoveNothing);
    RegisterEffectHandlers(kPermissionMask, &ApplyPermissionMask, &RemovePermissionMask);
    RegisterEffectHandlers(18, &ApplyEntangle, &RemoveEntangle);
    RegisterEffectHandlers(21, &ApplyImpairment, nullptr);
    RegisterEffectHandlers(46, &ApplyDeafness, &RemoveDeafness);
    RegisterEffectHandlers(94, &ApplyImmobilise, nullptr);
    RegisterEffectHandlers(95, &ApplyImmobilise, nullptr);
    RegisterEffectHandlers(20, &ApplyKnockdown, &RemoveKnockdown);
    RegisterEffectHandlers(kHasteSource, &ApplySpeedSource, &RemoveSpeedSource);
    RegisterEffectHandlers(kSlowSource, &ApplySpeedSource, &RemoveSpeedSource);
    RegisterEffectHandlers(kHaste, &ApplyHaste, &RemoveHasteState);
    RegisterEffectHandlers(kSlow, &ApplySlow, &RemoveHasteState);
    RegisterEffectHandlers(kSpeedIncrease, &ApplySpeed, &RemoveSpeed);
    RegisterEffectHandlers(kSpeedDecrease, &ApplySpeed, &RemoveSpeed);
    RegisterEffectHandlers(kExtraAttacks, &ApplyExtraAttacks, &RemoveExtraAttacks);
    RegisterEffectHandlers(kTimeStop, &ApplyTimeStop, &RemoveTimeStop);
    RegisterEffectHandlers(79, &ApplyVanishAndReappear, &RemoveVanishAndReappear);
    RegisterEffectHandlers(80, &ApplyVanish, nullptr);
    RegisterEffectHandlers(kAppear, &ApplyAppear, nullptr);
    RegisterEffectHandlers(87, &ApplyDisarm, &RemoveNothing);
}
