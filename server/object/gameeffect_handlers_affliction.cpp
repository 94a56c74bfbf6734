// Disease, poison, curse, negative levels, the two dispels and the effect that puts an item
// property on an item.
#include <set>

#include "gameeffect_handlers.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qditem.h"
#include "gamerules/qdworldtimer.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "tavbase/twoda.h"

namespace gameeffect_affliction {

using namespace gameeffect_handlers;

constexpr uint8_t kSaveFortitude = 1;
constexpr uint8_t kVersusDisease = 3;
constexpr uint8_t kVersusPoison = 2;
// In milliseconds, the unit NowPlus takes.
constexpr uint32_t kMinute = 60000;

// Effects that share a_pEffect's id do not count, so an effect is not blocked by itself or by
// effects derived from it. The visit cannot stop early, so the whole list is walked.
bool HasEffectOfType(CQDSObject* a_pObject, const CGameEffect* a_pEffect, uint16_t a_nType)
{
    bool l_bFound = false;
    ForOthers(a_pObject, a_pEffect, a_nType, [&](CGameEffect*) { l_bFound = true; });
    return l_bFound;
}

// The creature's player, or its master's.
CQDSCreature* FeedbackReceiver(CQDSCreature* a_pCreature)
{
    // A creature that is neither player controlled nor has a master to be found receives its own
    // message.
    if (a_pCreature->GetIsPlayerControlled()) {
        return a_pCreature;
    }
    CQDSCreature* l_pMaster = CreatureById(a_pCreature->m_oidMaster);
    return l_pMaster != nullptr ? l_pMaster : a_pCreature;
}

// Sends message 11 with the text reference as its only integer. The object named in it stays the
// affected creature, even when the message goes to its master.
void StrRefFeedback(CQDSCreature* a_pCreature, int32_t a_nStrRef)
{
    SendFeedback(FeedbackReceiver(a_pCreature), 11, a_pCreature->m_idSelf, 1, &a_nStrRef);
}

// Stops at the first feat the creature has, so at most one message is sent however many of the
// feats apply.
bool RefusedByFeats(CQDSCreature* a_pCreature, std::initializer_list<uint16_t> a_lFeats, int32_t a_nFeedback)
{
    for (uint16_t l_nFeat : a_lFeats) {
        if (HasFeat(a_pCreature, l_nFeat)) {
            SendFeedback(a_pCreature, static_cast<uint16_t>(a_nFeedback), a_pCreature->m_idSelf);
            return true;
        }
    }
    return false;
}

// Returns 1 when the disease does not take hold and 0 when it does. The refusals, the saving throw
// and the incubation time belong to a first application; a loaded disease already carries its time
// and only has its icon and visual applied again.
int ApplyDisease(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 1;
    }
    if (l_pCreature->IsDead()) {
        return 1;
    }
    if (a_bLoading == 0) {
        // An instant disease would have no span in which to incubate, so it is made permanent
        // before anything is derived from it.
        if (a_pEffect->GetDurationType() == CGameEffect::DURATION_INSTANT) {
            a_pEffect->SetDurationType(CGameEffect::DURATION_PERMANENT);
        }
        // Plot, feats and immunity are tested before the saving throw, so a protected creature
        // rolls no dice. A creature already carrying another disease does not catch a second one.
        if (Plot(a_pObject) || RefusedByFeats(l_pCreature, {219, 209, 747}, 125) ||
            Immune(a_pObject, a_pEffect, 3, 125) || HasEffectOfType(a_pObject, a_pEffect, kDisease)) {
            return 1;
        }
        const int32_t l_nRow = a_pEffect->GetInteger(0);
        int32_t l_nDC = 0;
        int32_t l_nName = 0;
        int32_t l_nHours = 0;
        TableInt("disease", l_nRow, "First_Save", l_nDC);
        TableInt("disease", l_nRow, "Name", l_nName);
        TableInt("disease", l_nRow, "Incu_Hours", l_nHours);
        // A result of 1 ends the disease here, before any notice, icon or visual has been
        // produced.
        if (l_pCreature->SavingThrowRoll(kSaveFortitude, static_cast<uint16_t>(l_nDC), kVersusDisease,
                                         a_pEffect->m_oidCreator, 1, 0xffff, 0) == 1) {
            return 1;
        }
        Handler::Notice(l_pCreature, a_pEffect, static_cast<uint32_t>(l_nName));
        StrRefFeedback(l_pCreature, 66533);
        CServerTavApp* l_pApp = App();
        CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
        // Length of one game hour in real milliseconds. With 2 minutes to the hour and 24
        // incubation hours, the delay is 24 * 120000 = 2880000 milliseconds, or 48 real minutes.
        const uint64_t l_nHour = l_pTimer != nullptr ? static_cast<uint64_t>(l_pTimer->GetMinutesPerHour()) * 60000 : 0;
        uint32_t l_nDay = 0;
        uint32_t l_nTime = 0;
        // A negative hour count is treated as 0, since the cast to an unsigned number would
        // otherwise turn it into an enormous delay.
        NowPlus(l_nHour * static_cast<uint64_t>(l_nHours > 0 ? l_nHours : 0), l_nDay, l_nTime);
        // Integers 3 and 4 hold the world day and time at which the incubation ends; integer 0
        // keeps the table row.
        a_pEffect->SetInteger(3, static_cast<int32_t>(l_nDay));
        a_pEffect->SetInteger(4, static_cast<int32_t>(l_nTime));
    }
    Icon(a_pObject, a_pEffect, 21, a_bLoading);
    CGameEffect* l_pVisual = Derived(a_pEffect, kVisual);
    l_pVisual->SetInteger(0, 51);
    ApplyTo(a_pObject, l_pVisual, a_bLoading);
    return 0;
}

// The position in the list is the ability number that the ability decrease expects in integer 0. A
// name outside the six gives -1, which ApplyPoison takes as no ability to lower.
int32_t AbilityOf(const CTavString& a_sName)
{
    static const char* const kNames[6] = {"STR", "DEX", "CON", "INT", "WIS", "CHA"};
    for (int32_t i = 0; i < 6; ++i) {
        if (a_sName == CTavString(kNames[i])) {
            return i;
        }
    }
    return -1;
}

// Adds 1 to each draw because Random starts at 0, so two dice of size 6 give 2 to 12. No dice, or
// a size of 0 or less, gives 0 without calling Random.
int32_t RollDice(int32_t a_nDice, int32_t a_nSize)
{
    int32_t l_nTotal = 0;
    for (int32_t i = 0; i < a_nDice && a_nSize > 0; ++i) {
        l_nTotal += Random(a_nSize) + 1;
    }
    return l_nTotal;
}

// Deals the first damage at once and leaves the effect set up for a second stage a minute later.
// The integers change meaning on the way: on entry they describe the poison, afterwards the second
// stage. That is why a load must skip this block, as it would read the stored stage as a new
// poison.
int ApplyPoison(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr || l_pCreature->IsDead()) {
        return 1;
    }
    if (a_bLoading == 0) {
        // Has to come before the ability decrease is built, because that effect takes its duration
        // type from the poison.
        if (a_pEffect->GetDurationType() == CGameEffect::DURATION_INSTANT) {
            a_pEffect->SetDurationType(CGameEffect::DURATION_PERMANENT);
        }
        if (Plot(a_pObject) || RefusedByFeats(l_pCreature, {214, 203, 747}, 133) ||
            Immune(a_pObject, a_pEffect, 2, 133) || HasEffectOfType(a_pObject, a_pEffect, kPoison)) {
            return 1;
        }
        const int32_t l_nRow = a_pEffect->GetInteger(0);
        // Four zeros mean that the poison is described by its table row. One nonzero value among
        // them is enough to use the given ability, dice, size and save instead.
        const bool l_bFromTable = a_pEffect->GetInteger(1) == 0 && a_pEffect->GetInteger(2) == 0 &&
                                  a_pEffect->GetInteger(3) == 0 && a_pEffect->GetInteger(4) == 0;
        int32_t l_nAbility = a_pEffect->GetInteger(1);
        int32_t l_nDice = a_pEffect->GetInteger(2);
        int32_t l_nSize = a_pEffect->GetInteger(3);
        int32_t l_nDC = a_pEffect->GetInteger(4);
        CTavString l_sScript;
        if (l_bFromTable) {
            CTavString l_sAbility;
            // The column names are easily confused: the Dice columns hold the size of a die and
            // the Dam columns the number of dice. A row with Dam_1 2 and Dice_1 6 rolls two
            // six-sided dice.
            TableInt("poison", l_nRow, "Dice_1", l_nSize);
            TableInt("poison", l_nRow, "Dam_1", l_nDice);
            TableInt("poison", l_nRow, "Save_DC", l_nDC);
            TableString("poison", l_nRow, "Default_1", l_sAbility);
            TableString("poison", l_nRow, "Script_1", l_sScript);
            l_nAbility = AbilityOf(l_sAbility);
        }
        // A successful save stops both stages and the script.
        if (l_pCreature->SavingThrowRoll(kSaveFortitude, static_cast<uint16_t>(l_nDC), kVersusPoison,
                                         a_pEffect->m_oidCreator, 1, 0xffff, 0) == 1) {
            return 1;
        }
        StrRefFeedback(l_pCreature, 66946);
        if (l_nAbility >= 0) {
            // Built fresh, so the loss has an id of its own rather than the poison's, and removing
            // effects by the poison's id does not take it away. Subtype, timing and spell have to
            // be copied by hand for the same reason.
            CGameEffect* l_pDecrease = Fresh(kAbilityDecrease, a_pEffect->GetDurationType(), a_pEffect->m_oidCreator);
            l_pDecrease->m_nSubType = a_pEffect->m_nSubType;
            l_pDecrease->m_fDuration = a_pEffect->m_fDuration;
            l_pDecrease->m_nSpellId = a_pEffect->m_nSpellId;
            l_pDecrease->m_bExposed = 1;
            l_pDecrease->SetInteger(0, l_nAbility);
            l_pDecrease->SetInteger(1, RollDice(l_nDice, l_nSize));
            ApplyTo(a_pObject, l_pDecrease, 0);
        }
        CGameEffect* l_pVisual = Derived(a_pEffect, kVisual);
        l_pVisual->SetInteger(0, 84);
        ApplyTo(a_pObject, l_pVisual, 0);
        if (l_sScript.GetLength() > 0 && g_pVirtualMachine != nullptr) {
            g_pVirtualMachine->RunScript(l_sScript, l_pCreature->m_idSelf, 1);
        }
        CTavString l_sSecond;
        // Only a table poison has separate second values. A poison given by integers keeps its
        // ability, dice and save, and has no second script.
        if (l_bFromTable) {
            CTavString l_sAbility;
            TableInt("poison", l_nRow, "Dice_2", l_nSize);
            TableInt("poison", l_nRow, "Dam_2", l_nDice);
            TableString("poison", l_nRow, "Default_2", l_sAbility);
            TableString("poison", l_nRow, "Script_2", l_sSecond);
            l_nAbility = AbilityOf(l_sAbility);
        }
        uint32_t l_nDay = 0;
        uint32_t l_nTime = 0;
        NowPlus(kMinute, l_nDay, l_nTime);
        // From here the effect describes the second stage. The damage is rolled now and stored as
        // a total, and the ability may be -1 when the table names none. Integers 4 and 5 hold the
        // due day and time. The effect needs room for seven integers, since SetInteger drops
        // writes beyond the array.
        a_pEffect->SetInteger(1, l_nAbility);
        a_pEffect->SetInteger(2, RollDice(l_nDice, l_nSize));
        a_pEffect->SetInteger(3, l_nDC);
        a_pEffect->SetInteger(4, static_cast<int32_t>(l_nDay));
        a_pEffect->SetInteger(5, static_cast<int32_t>(l_nTime));
        a_pEffect->SetInteger(6, 0);
        a_pEffect->SetString(0, l_sSecond);
    }
    Icon(a_pObject, a_pEffect, 20, a_bLoading);
    return 0;
}

// Splits the curse into six ability decreases, one per integer, in the order used by AbilityOf.
// They are derived from the curse and share its id, so they can be removed with it. An integer of
// 0 still produces a decrease, of 0.
int ApplyCurse(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    if (AsCreature(a_pObject) == nullptr) {
        return 0;
    }
    if (Dead(a_pObject, a_bLoading) || Plot(a_pObject) || Immune(a_pObject, a_pEffect, 17, 141)) {
        return 1;
    }
    for (int32_t i = 0; i < 6; ++i) {
        CGameEffect* l_pDecrease = Derived(a_pEffect, kAbilityDecrease);
        l_pDecrease->SetInteger(0, i);
        l_pDecrease->SetInteger(1, a_pEffect->GetInteger(i));
        // The third ability, CON, goes through the event queue even with no delay, so its loss is
        // applied when the event is handled and not inside this call.
        if (i == 2) {
            Post(a_pEffect->m_oidCreator, a_pObject->m_idSelf, QD_AI_EVENT_APPLY_EFFECT, l_pDecrease, 0);
        } else {
            ApplyTo(a_pObject, l_pDecrease, a_bLoading);
        }
    }
    Icon(a_pObject, a_pEffect, 22, a_bLoading);
    return 0;
}

// Expresses lost levels as penalties to attack, saves and skills, then books the loss on one
// class. The three penalties are derived effects sharing this id, while the class booking has to
// be undone by RemoveNegativeLevels.
int ApplyNegativeLevels(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 0;
    }
    const int32_t l_nLevels = a_pEffect->GetInteger(0);
    // Up to 100 levels are accepted; 101 is refused before immunity is even asked.
    if (Dead(a_pObject, a_bLoading) || l_nLevels > 100 || Immune(a_pObject, a_pEffect, 29, 131)) {
        return 1;
    }
    CGameEffect* l_pAttack = Derived(a_pEffect, kAttackDecrease);
    l_pAttack->SetInteger(0, l_nLevels);
    l_pAttack->SetInteger(2, 28);
    ApplyTo(a_pObject, l_pAttack, a_bLoading);
    CGameEffect* l_pSave = Derived(a_pEffect, kSaveDecrease);
    l_pSave->SetInteger(0, l_nLevels);
    l_pSave->SetInteger(3, 28);
    ApplyTo(a_pObject, l_pSave, a_bLoading);
    CGameEffect* l_pSkill = Derived(a_pEffect, kSkillDecrease);
    l_pSkill->SetInteger(0, 255);
    l_pSkill->SetInteger(1, l_nLevels);
    l_pSkill->SetInteger(2, 28);
    ApplyTo(a_pObject, l_pSkill, a_bLoading);
    Icon(a_pObject, a_pEffect, 50, a_bLoading);
    int32_t l_nLevel = 0;
    // All lost levels go to the class that is highest after earlier drains, not spread over the
    // classes. For classes at 5 and 8, a loss of 3 is booked entirely on the second.
    const int32_t l_nEntry = HighestDrainedEntry(l_pCreature, l_nLevel);
    if (l_nLevel > 0) {
        AddDrainedLevels(l_pCreature, l_nEntry, l_nLevels);
        // Remembers the class entry, because by the time of removal a different class may be the
        // highest.
        a_pEffect->SetInteger(1, l_nEntry);
        // Must be read after the new drain has been booked. Death is queued rather than applied,
        // so this handler can finish first.
        if (TotalLevel(l_pCreature, 1) == 0) {
            CGameEffect* l_pDeath = Fresh(kDeath, CGameEffect::DURATION_INSTANT, a_pEffect->m_oidCreator);
            l_pDeath->SetInteger(0, 1);
            l_pDeath->SetInteger(1, 1);
            Post(a_pEffect->m_oidCreator, a_pObject->m_idSelf, QD_AI_EVENT_APPLY_EFFECT, l_pDeath, 0);
        }
    }
    CQDSCreature* l_pCreator = CreatureById(a_pEffect->m_oidCreator);
    if (l_pCreator != nullptr && a_pEffect->GetInteger(1) != 0) {
        CGameEffect* l_pBonus = Fresh(kTemporaryHitPoints, CGameEffect::DURATION_TEMPORARY, l_pCreator->m_idSelf);
        // For a drain of 2 levels by a creator of total level 10, this gives 10 temporary hit
        // points and a duration of 6 * 10 = 60.
        l_pBonus->SetInteger(0, 5 * l_nLevels);
        l_pBonus->m_fDuration = 6.0f * static_cast<float>(TotalLevel(l_pCreator, 0));
        ApplyTo(l_pCreator, l_pBonus, 0);
    }
    return 0;
}

int RemoveNegativeLevels(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    if (CQDSCreature* l_pCreature = AsCreature(a_pObject)) {
        // Passes the stored amount negated, to the class recorded when the drain was applied: a
        // class with 3 drained levels and an amount of 2 goes back to 1.
        AddDrainedLevels(l_pCreature, a_pEffect->GetInteger(1), -a_pEffect->GetInteger(0));
    }
    return 1;
}

// ---- Dispelling ----

// The dispel level; -1 when the effect can do nothing.
int32_t DispelLevel(const CGameEffect* a_pEffect)
{
    // A level given in integer 0 wins and needs no creator. Otherwise the creator's total level is
    // used, cut to its low byte, and without a creature as creator the result is -1, on which both
    // dispels give up.
    const int32_t l_nLevel = a_pEffect->GetInteger(0);
    if (l_nLevel > 0) {
        return l_nLevel;
    }
    CQDSCreature* l_pCreator = CreatureById(a_pEffect->m_oidCreator);
    return l_pCreator != nullptr ? (TotalLevel(l_pCreator, 0) & 0xff) : -1;
}

// Instant effects and those with another duration type are left alone, as are supernatural and
// extraordinary ones, whatever their level.
bool Dispellable(const CGameEffect* a_pEffect)
{
    const uint16_t l_nDuration = a_pEffect->GetDurationType();
    return a_pEffect->GetSubTypeKind() == CGameEffect::SUBTYPE_MAGICAL &&
           (l_nDuration == CGameEffect::DURATION_TEMPORARY || l_nDuration == CGameEffect::DURATION_PERMANENT);
}

// The level of the magic the effect holds; -1 when its creator is a creature that gives none.
int32_t MagicLevel(const CGameEffect* a_pEffect, bool a_bLowByte)
{
    // Magic whose creator is gone or is not a creature counts as level 0, even when a caster level
    // was stored.
    CQDSCreature* l_pCreator = CreatureById(a_pEffect->m_oidCreator);
    if (l_pCreator == nullptr) {
        return 0;
    }
    // A stored -1 stands for no caster level, and the creator's present total level is used
    // instead.
    if (a_pEffect->m_nCasterLevel != -1) {
        return a_pEffect->m_nCasterLevel;
    }
    const int32_t l_nLevel = TotalLevel(l_pCreator, 0);
    return a_bLowByte ? (l_nLevel & 0xff) : l_nLevel;
}

// Asks for the removal through the event queue instead of changing the effect list. The dispels
// depend on this, as they walk that list by index while calling here.
void RemoveById(CQDSObject* a_pDispeller, CQDSObject* a_pTarget, uint64_t a_nId)
{
    // Only a carrier for the id, so it is built without drawing a new one. Ownership passes to
    // Post.
    auto* l_pRemoval = new CGameEffect(0);
    l_pRemoval->m_nId = a_nId;
    Post(a_pDispeller != nullptr ? a_pDispeller->m_idSelf : kInvalid, a_pTarget->m_idSelf, QD_AI_EVENT_REMOVE_EFFECT,
         l_pRemoval, 0);
}

// The integers are the number of spells followed by their ids, so spells 14 and 93 are sent as 2,
// 14, 93.
void SendDispelFeedback(CQDSObject* a_pTarget, const CGameEffect* a_pEffect, const std::vector<int32_t>& a_lstSpells)
{
    std::vector<int32_t> l_lstIntegers;
    l_lstIntegers.push_back(static_cast<int32_t>(a_lstSpells.size()));
    l_lstIntegers.insert(l_lstIntegers.end(), a_lstSpells.begin(), a_lstSpells.end());
    SendFeedback(AsCreature(a_pTarget), 15, a_pTarget->m_idSelf, static_cast<int32_t>(l_lstIntegers.size()),
                 l_lstIntegers.data());
    CQDSCreature* l_pCreator = CreatureById(a_pEffect->m_oidCreator);
    // A creator who dispels its own effects is the target as well and must not get the message
    // twice.
    if (l_pCreator != nullptr && l_pCreator != a_pTarget) {
        SendFeedback(l_pCreator, 15, a_pTarget->m_idSelf, static_cast<int32_t>(l_lstIntegers.size()),
                     l_lstIntegers.data());
    }
}

// Rolls once against each distinct magic on the object and reports the removed spells in one
// message. Returns 1 on every path.
int ApplyDispelAll(CQDSObject* a_pObject, CGameEffect* a_pEffect, int /*a_bLoading*/)
{
    const int32_t l_nDispel = DispelLevel(a_pEffect);
    if (l_nDispel < 0) {
        return 1;
    }
    CQDSObject* l_pDispeller = ObjectById(a_pEffect->m_oidCreator);
    std::set<uint64_t> l_setSeen;
    std::vector<int32_t> l_lstSpells;
    for (int32_t i = 0; i < a_pObject->m_lstEffects.num; ++i) {
        const CGameEffect* l_pOther = a_pObject->m_lstEffects[i];
        // Effects with the same id belong together, so only the first one met is rolled for.
        // Without the set, a curse with its derived decreases would get several chances of being
        // dispelled.
        if (!Dispellable(l_pOther) || !l_setSeen.insert(l_pOther->m_nId).second) {
            continue;
        }
        const int32_t l_nLevel = MagicLevel(l_pOther, false);
        // Equal sums fail. At level 10 against level 10 the test is 21 < 10 + roll, so a roll of
        // 12 or more is needed, 9 chances in 20.
        if (l_nLevel + 11 < l_nDispel + D20()) {
            RemoveById(l_pDispeller, a_pObject, l_pOther->m_nId);
            // Magic without a spell number is still removed, but it has no name to report.
            if (l_pOther->m_nSpellId != -1) {
                l_lstSpells.push_back(l_pOther->m_nSpellId);
            }
        }
    }
    if (!l_lstSpells.empty()) {
        SendDispelFeedback(a_pObject, a_pEffect, l_lstSpells);
    }
    return 1;
}

// Removes at most one magic. It goes down the list, rolling for each candidate, and stops at the
// first success or when no candidate is left.
int ApplyDispelBest(CQDSObject* a_pObject, CGameEffect* a_pEffect, int /*a_bLoading*/)
{
    const int32_t l_nDispel = DispelLevel(a_pEffect);
    if (l_nDispel < 0) {
        return 1;
    }
    CQDSObject* l_pDispeller = ObjectById(a_pEffect->m_oidCreator);
    // Ids already rolled against without success. Every failed pass adds one, so the loop runs out
    // of candidates and ends.
    std::set<uint64_t> l_setTried;
    for (;;) {
        // The first qualifying effect in list order is rolled against.
        const CGameEffect* l_pCandidate = nullptr;
        int32_t l_nLevel = 0;
        for (int32_t i = 0; i < a_pObject->m_lstEffects.num && l_pCandidate == nullptr; ++i) {
            const CGameEffect* l_pOther = a_pObject->m_lstEffects[i];
            if (!Dispellable(l_pOther) || l_setTried.count(l_pOther->m_nId) != 0) {
                continue;
            }
            const bool l_bCreature = CreatureById(l_pOther->m_oidCreator) != nullptr;
            const int32_t l_nOther = MagicLevel(l_pOther, true);
            // Magic made by a creature needs a level above 0 to qualify. Magic from anything else
            // qualifies at level 0, so a dispel of level 5 removes it on a roll of 7 or more.
            if (!l_bCreature || l_nOther > 0) {
                l_pCandidate = l_pOther;
                l_nLevel = l_bCreature ? l_nOther : 0;
            }
        }
        if (l_pCandidate == nullptr) {
            return 1;
        }
        if (l_nLevel + 11 < l_nDispel + D20()) {
            RemoveById(l_pDispeller, a_pObject, l_pCandidate->m_nId);
            if (l_pCandidate->m_nSpellId != -1) {
                // The same layout as in SendDispelFeedback, a count and then the spell, but sent
                // to the target alone.
                const int32_t l_aValues[2] = {1, l_pCandidate->m_nSpellId};
                SendFeedback(AsCreature(a_pObject), 15, a_pObject->m_idSelf, 2, l_aValues);
            }
            return 1;
        }
        l_setTried.insert(l_pCandidate->m_nId);
    }
}

// ---- Item properties ----

bool IsActiveType(int32_t a_nType)
{
    // Decides whether a property lives in the item's active or passive list. Applying and removing
    // both ask here, and they must agree or a removal would search the wrong list.
    return a_nType == 15 || a_nType == 55 || a_nType == 70 || a_nType == 80;
}

// Properties of these types also change the load of whoever holds the item, so they need Reweigh
// in addition to RefreshItem.
bool IsWeightType(int32_t a_nType)
{
    return a_nType == 11 || a_nType == 81 || a_nType == 32;
}

// Builds the property from integers 0 to 8. The effect keeps no pointer to the stored property, so
// removal rebuilds it here and searches by value; the integers and the duration type must stay
// unchanged while the effect is on the item.
CQDItemProperty PropertyOf(const CGameEffect* a_pEffect)
{
    CQDItemProperty l_property;
    l_property.m_nPropertyName = static_cast<uint16_t>(a_pEffect->GetInteger(0));
    l_property.m_nSubType = static_cast<uint16_t>(a_pEffect->GetInteger(1));
    l_property.m_nCostTable = static_cast<uint8_t>(a_pEffect->GetInteger(2));
    l_property.m_nCostValue = static_cast<uint16_t>(a_pEffect->GetInteger(3));
    l_property.m_nParam1 = static_cast<uint8_t>(a_pEffect->GetInteger(4));
    l_property.m_nParam1Value = static_cast<uint8_t>(a_pEffect->GetInteger(5));
    l_property.m_nUsesPerDay = static_cast<uint8_t>(a_pEffect->GetInteger(6));
    l_property.m_nChanceAppear = static_cast<uint8_t>(a_pEffect->GetInteger(7));
    l_property.m_bUseable = a_pEffect->GetInteger(8) != 0 ? 1 : 0;
    // Temporary becomes 1 and every other duration type 2, so a change between the other types
    // does not affect the match.
    l_property.m_nDurationType =
        static_cast<uint8_t>(a_pEffect->GetDurationType() == CGameEffect::DURATION_TEMPORARY ? 1 : 2);
    return l_property;
}

// Compares by value, with the last field depending on the list: the chance to appear for active
// properties, the uses per day for passive ones. The useable flag takes no part.
bool SameProperty(const CQDItemProperty& a, const CQDItemProperty& b, bool a_bActive)
{
    return a.m_nPropertyName == b.m_nPropertyName && a.m_nDurationType == b.m_nDurationType &&
           a.m_nSubType == b.m_nSubType && a.m_nCostTable == b.m_nCostTable && a.m_nCostValue == b.m_nCostValue &&
           a.m_nParam1 == b.m_nParam1 && a.m_nParam1Value == b.m_nParam1Value &&
           (a_bActive ? a.m_nChanceAppear == b.m_nChanceAppear : a.m_nUsesPerDay == b.m_nUsesPerDay);
}

// Returns null for an item that is merely carried, since only equipped items pass their properties
// on. The slot is 0 in that case and has no meaning.
CQDSCreature* Wearer(CQDSItem* a_pItem, uint32_t& r_nSlot)
{
    CQDSCreature* l_pCreature = CreatureById(a_pItem->m_oidPossessor);
    r_nSlot = 0;
    if (l_pCreature == nullptr || l_pCreature->m_pEquippedItems == nullptr ||
        l_pCreature->m_pEquippedItems->IsItemEquipped(a_pItem) == 0) {
        return nullptr;
    }
    r_nSlot = l_pCreature->m_pEquippedItems->GetSlotFromItem(a_pItem);
    return l_pCreature;
}

void Reweigh(CQDSItem* a_pItem)
{
    CQDSItem* l_pContainer = nullptr;
    if (CServerTavApp* l_pApp = App()) {
        // The possessor may be a container, whose weight includes the item, so the container is
        // weighed instead. Otherwise the item itself is.
        l_pContainer = l_pApp->GetItemById(a_pItem->m_oidPossessor);
    }
    (l_pContainer != nullptr ? l_pContainer : a_pItem)->UpdateWeight();
    // Only a creature holding the item directly has its encumbrance updated here.
    if (CQDSCreature* l_pOwner = CreatureById(a_pItem->m_oidPossessor)) {
        l_pOwner->UpdateEncumbranceState(0);
    }
}

// Adding or taking off a property changes what the item is worth, weighs and shows.
void RefreshItem(CQDSItem* a_pItem)
{
    a_pItem->m_bCostDirty = 1;
    a_pItem->UpdateWeight();
    a_pItem->UpdateVisualEffect();
}

// Adds the property to the item and, when the item is worn, to the wearer too. Returns 1 when the
// target is no item, has no base item or may not carry the property, and 0 once it is added.
int ApplyItemProperty(CQDSObject* a_pObject, CGameEffect* a_pEffect, int /*a_bLoading*/)
{
    CQDSItem* l_pItem = a_pObject != nullptr ? a_pObject->AsServerItem() : nullptr;
    CQDBaseItem* l_pBase = l_pItem != nullptr ? l_pItem->GetBaseItem() : nullptr;
    if (l_pBase == nullptr) {
        return 1;
    }
    const int32_t l_nType = a_pEffect->GetInteger(0);
    // For type 61 the subtype follows from the base item and not from the caller; base item 7
    // gives 1, for example. It is written back into the effect, before PropertyOf reads it, so
    // that removal rebuilds the same property. Base items not listed keep the given subtype.
    if (l_nType == 61) {
        const int32_t l_nBaseItem = l_pItem->m_nBaseItem;
        if (l_nBaseItem == 8 || l_nBaseItem == 11) {
            a_pEffect->SetInteger(1, 0);
        } else if (l_nBaseItem == 6 || l_nBaseItem == 7) {
            a_pEffect->SetInteger(1, 1);
        } else if (l_nBaseItem == 61) {
            a_pEffect->SetInteger(1, 2);
        }
    }
    // The base item's column in the table decides, so the same property can be allowed on one kind
    // of item and refused on another.
    if (!ItemPropertyAllowed(l_nType, l_pBase->m_nPropColumn)) {
        return 1;
    }
    CQDItemProperty l_property = PropertyOf(a_pEffect);
    CQDItemProperty* l_pStored = nullptr;
    if (IsActiveType(l_nType)) {
        l_pItem->RestorePropertyUses(l_property, 1);
        l_pItem->AddActiveProperty(l_property);
        l_pItem->UpdateUsableItemProperties(1);
        // The property just added is taken to be the last in its list. The wearer's application
        // below gets this stored entry, not the local copy.
        l_pStored = l_pItem->GetActiveProperty(l_pItem->GetActivePropertyCount() - 1);
    } else {
        l_pItem->AddPassiveProperty(l_property);
        l_pStored = l_pItem->GetPassiveProperty(l_pItem->GetPassivePropertyCount() - 1);
    }
    RefreshItem(l_pItem);
    uint32_t l_nSlot = 0;
    if (CQDSCreature* l_pWearer = Wearer(l_pItem, l_nSlot)) {
        // For an item that is not worn, the stored property is all there is.
        if (CServerAIMaster* l_pMaster = Master()) {
            l_pMaster->ApplyItemProperty(l_pItem, l_pStored, l_pWearer, l_nSlot, 0);
        }
        RefreshCombatInformation(l_pWearer);
        if (IsWeightType(l_nType)) {
            Reweigh(l_pItem);
        }
    }
    // The players see the change in the item records of their object updates; an item keeps no
    // changed mark of its own, a save writes every item.
    return 0;
}

// Finds the property by value and removes the first match only, so when two equal properties are
// present the other one stays. The item is refreshed even when nothing matched.
int RemoveItemProperty(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSItem* l_pItem = a_pObject != nullptr ? a_pObject->AsServerItem() : nullptr;
    if (l_pItem == nullptr) {
        return 1;
    }
    const CQDItemProperty l_property = PropertyOf(a_pEffect);
    const bool l_bActive = IsActiveType(l_property.m_nPropertyName);
    if (l_bActive) {
        for (int32_t i = 0; i < l_pItem->GetActivePropertyCount(); ++i) {
            if (SameProperty(*l_pItem->GetActiveProperty(i), l_property, true)) {
                l_pItem->RemoveActiveProperty(i);
                // Has to follow the removal, so that the usable properties are worked out from the
                // shortened list.
                l_pItem->UpdateUsableItemProperties(1);
                break;
            }
        }
        RefreshItem(l_pItem);
    } else {
        for (int32_t i = 0; i < l_pItem->GetPassivePropertyCount(); ++i) {
            CQDItemProperty* l_pStored = l_pItem->GetPassiveProperty(i);
            if (!SameProperty(*l_pStored, l_property, false)) {
                continue;
            }
            uint32_t l_nSlot = 0;
            CQDSCreature* l_pWearer = Wearer(l_pItem, l_nSlot);
            CServerAIMaster* l_pMaster = Master();
            if (l_pWearer != nullptr && l_pMaster != nullptr) {
                // Taken off the wearer while the entry is still in the list, because l_pStored
                // points into it and is not used after the removal below.
                l_pMaster->RemoveItemProperty(l_pItem, l_pStored, l_pWearer, l_nSlot);
            }
            l_pItem->RemovePassiveProperty(i);
            if (l_pWearer != nullptr && l_pMaster != nullptr) {
                RefreshCombatInformation(l_pWearer);
            }
            // The removal shifts the list, so the loop must not go on with this index.
            break;
        }
        // After the property is gone, so that the weight no longer counts it.
        RefreshItem(l_pItem);
        if (IsWeightType(l_property.m_nPropertyName)) {
            Reweigh(l_pItem);
        }
    }
    return 1;
}

// Serves the curse, whose whole influence lies in separate ability decreases with its id, leaving
// nothing to undo here.
int RemoveNothingAffliction(CQDSObject* /*a_pObject*/, CGameEffect* /*a_pEffect*/)
{
    return 1;
}

}  // namespace gameeffect_affliction

// ---- What level drain and item properties do outside the effect list ----

namespace gameeffect_handlers {

// Without statistics, or with every class drained to nothing, both the entry and the level are 0.
// Callers must test the level, as entry 0 is also a valid class.
int32_t HighestDrainedEntry(CQDSCreature* a_pCreature, int32_t& r_nLevel)
{
    r_nLevel = 0;
    int32_t l_nEntry = 0;
    CQDSCreatureStats* l_pStats = a_pCreature->m_pStats;
    for (uint8_t i = 0; l_pStats != nullptr && i < l_pStats->GetNumClasses(); ++i) {
        const int32_t l_nLevel = l_pStats->GetClassLevel(i, 1);
        // The strict comparison keeps the first of equal classes: levels 5, 8 and 8 give entry 1.
        if (l_nLevel > r_nLevel) {
            r_nLevel = l_nLevel;
            l_nEntry = i;
        }
    }
    return l_nEntry;
}

// Serves both directions, with a negative amount giving levels back. An entry outside the
// creature's classes is ignored.
void AddDrainedLevels(CQDSCreature* a_pCreature, int32_t a_nEntry, int32_t a_nLevels)
{
    CQDSCreatureStats* l_pStats = a_pCreature->m_pStats;
    CQDSCreatureClass* l_pClass = l_pStats != nullptr && a_nEntry >= 0 && a_nEntry < l_pStats->GetNumClasses()
                                      ? l_pStats->GetClassInfo(static_cast<uint8_t>(a_nEntry))
                                      : nullptr;
    if (l_pClass != nullptr) {
        l_pClass->m_nNegativeLevels = static_cast<uint8_t>(l_pClass->m_nNegativeLevels + a_nLevels);
    }
}

// A missing table, row or value counts as forbidden, so a property type unknown to the table
// cannot be added to any item.
bool ItemPropertyAllowed(int32_t a_nPropertyType, uint8_t a_nColumn)
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pArrays != nullptr ? l_pArrays->GetCached2DA(CTavString("itemprops"), 0) : nullptr;
    int32_t l_nValue = 0;
    return l_pTable != nullptr && l_pTable->GetINTEntry(a_nPropertyType, a_nColumn, l_nValue) != 0 && l_nValue != 0;
}

// Called after the wearer's properties have changed, since the combat information is worked out
// from the creature's current state.
void RefreshCombatInformation(CQDSCreature* a_pCreature)
{
    a_pCreature->m_bStatsChanged = 1;
    if (a_pCreature->m_pStats != nullptr) {
        a_pCreature->m_pStats->UpdateCombatInformation();
    }
}

}  // namespace gameeffect_handlers

void CQDSEffectListHandler::RegisterAfflictionEffectHandlers()
{
    using namespace gameeffect_affliction;
    // Ties each effect type to its apply and remove functions. A handler that changes something
    // beyond its derived effects needs a remove function here, as the drained levels and the item
    // properties do.
    RegisterEffectHandlers(kDisease, &ApplyDisease, nullptr);
    RegisterEffectHandlers(kPoison, &ApplyPoison, nullptr);
    RegisterEffectHandlers(45, &ApplyCurse, &RemoveNothingAffliction);
    RegisterEffectHandlers(82, &ApplyNegativeLevels, &RemoveNegativeLevels);
    RegisterEffectHandlers(51, &ApplyDispelAll, nullptr);
    RegisterEffectHandlers(52, &ApplyDispelBest, nullptr);
    RegisterEffectHandlers(91, &ApplyItemProperty, &RemoveItemProperty);
}
