// Statistic modifier effects: most only validate, show their icon and mark the statistics as
// changed (the readers total them later); armour class, spell resistance, spell failure, enemy
// attack bonus, damage immunity and bonus feats keep a running value here.
#include <algorithm>

#include "gameeffect_handlers.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"

namespace gameeffect_stats {

using namespace gameeffect_handlers;

// ApplyHindered writes this into integer 2 of the armour penalty it derives, so that the penalty
// passes Unconditional.
constexpr int32_t kAnyRace = 28;
constexpr int32_t kAllDamage = 4103;
// Fits the uint8_t casts in ApplySpellResistance, so a capped value is stored without wrapping.
constexpr int32_t kMaxSpellResistance = 128;

// How one icon-only type is checked: which refusals, which icon.
struct IconRow {
    // FindRow searches by this number and returns the first match, so a type may have only one
    // row, while the order of the rows doesn't matter.
    uint16_t m_nType;
    bool m_bCreatureOnly;   // other kinds refused (1)
    bool m_bCreatureKeeps;  // other kinds kept (0)
    bool m_bDead;
    // This is the position of the integer inside the effect, not the minimum itself, so 0 means
    // that integer 0 is checked.
    int32_t m_nMinInteger;  // index of an integer that must be at least 1, -1 none
    bool m_bPlot;
    int32_t m_nImmunity;    // -1 none
    int32_t m_nIcon;        // -1 none
    // Also picks the removal handler at registration: RemoveStats when true, RemoveNothing
    // otherwise.
    bool m_bStats;          // statistics changed on apply and on removal
};

// A new row is registered by the loop in RegisterStatisticEffectHandlers, so the table is the only
// place to edit for a type of this sort. Type 14, for example, is refused on a plot object or by
// immunity 21, but its integers go unchecked; type 84 has no refusals and only shows icon 129,
// even on something dead.
constexpr IconRow kIconRows[] = {
    {10, true, false, true, 0, false, -1, 29, true},
    {11, true, false, true, 0, true, 20, 30, true},
    {14, true, false, true, -1, false, 21, 32, true},
    {27, true, false, true, 0, true, 25, 40, true},
    {50, false, false, true, -1, false, -1, 106, false},
    {61, false, false, true, -1, false, -1, 49, false},
    {84, false, false, false, -1, false, -1, 129, false},
};

// Returns a pointer into the static table, so the caller doesn't own it, or null for a type
// without a row.
const IconRow* FindRow(uint16_t a_nType)
{
    for (const IconRow& l_row : kIconRows) {
        if (l_row.m_nType == a_nType) {
            return &l_row;
        }
    }
    return nullptr;
}

// The one apply handler behind all types in kIconRows. It gets its row back from the effect's
// type, runs each refusal the row asks for, and only then shows the icon and marks the statistics,
// so a refused effect (1) leaves no trace from here. A return of 0 keeps the effect.
int ApplyIconRow(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    const IconRow* l_pRow = FindRow(a_pEffect->m_nType);
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pRow == nullptr || (l_pRow->m_bCreatureOnly && l_pCreature == nullptr)) {
        return 1;
    }
    if (l_pRow->m_bDead && Dead(a_pObject, a_bLoading)) {
        return 1;
    }
    // The -1 test must come first, as -1 would otherwise be passed to GetInteger as an index.
    if (l_pRow->m_nMinInteger >= 0 && a_pEffect->GetInteger(l_pRow->m_nMinInteger) < 1) {
        return 1;
    }
    if ((l_pRow->m_bPlot && Plot(a_pObject)) ||
        (l_pRow->m_nImmunity >= 0 && Immune(a_pObject, a_pEffect, l_pRow->m_nImmunity, -1))) {
        return 1;
    }
    if (l_pRow->m_nIcon >= 0) {
        Icon(a_pObject, a_pEffect, l_pRow->m_nIcon, a_bLoading);
    }
    if (l_pRow->m_bStats) {
        Handler::StatsChanged(a_pObject);
    }
    return 0;
}

// Serves the effects that store no total of their own: marking the statistics as changed is all
// the undoing needed here. It returns 1, as every removal handler in this file does.
int RemoveStats(CQDSObject* a_pObject, CGameEffect* /*a_pEffect*/)
{
    Handler::StatsChanged(a_pObject);
    return 1;
}

// Shared by types 2 and 12, with type 12 selecting the second icon and notice. It has no refusals:
// a dead object or an amount of zero is accepted too.
int ApplyResistance(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    const bool l_bReduction = a_pEffect->m_nType == 12;
    Icon(a_pObject, a_pEffect, l_bReduction ? 3 : 1, a_bLoading);
    Handler::Notice(a_pObject, a_pEffect, l_bReduction ? 2233 : 2234);
    return 0;
}

// Unlike ApplySaveIncrease, this checks neither the amount nor the kind of object, so a
// non-creature can carry the effect.
int ApplyDamageIncrease(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    if (Dead(a_pObject, a_bLoading)) {
        return 1;
    }
    Icon(a_pObject, a_pEffect, 31, a_bLoading);
    Handler::StatsChanged(a_pObject);
    return 0;
}

int ApplySaveIncrease(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    if (AsCreature(a_pObject) == nullptr || Dead(a_pObject, a_bLoading) || a_pEffect->GetInteger(0) < 1) {
        return 1;
    }
    const int32_t l_nKind = a_pEffect->GetInteger(1);
    // The icons don't follow the order of the kinds: kind 1 gives 103, kind 2 gives 102 and kind 3
    // gives 104. Any other kind, 0 included, gets the general icon 39.
    Icon(a_pObject, a_pEffect, l_nKind == 1 ? 103 : l_nKind == 2 ? 102 : l_nKind == 3 ? 104 : 39, a_bLoading);
    Handler::StatsChanged(a_pObject);
    return 0;
}

// Stricter than a test for death alone, since a dying object counts too. While loading it is
// always false, so an effect being restored isn't refused because its bearer was saved dead or
// dying.
bool DeadOrDying(CQDSObject* a_pObject, int a_bLoading)
{
    return a_bLoading == 0 && (a_pObject->IsDead() || a_pObject->IsDying());
}

int ApplyAbilityIncrease(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    const int32_t l_nAbility = a_pEffect->GetInteger(0);
    // The ability range is checked before l_nAbility is used as an index into the six icons.
    if (AsCreature(a_pObject) == nullptr || DeadOrDying(a_pObject, a_bLoading) || a_pEffect->GetInteger(1) < 1 ||
        l_nAbility < 0 || l_nAbility > 5) {
        return 1;
    }
    static constexpr int32_t kIcons[6] = {27, 59, 61, 63, 65, 67};
    Icon(a_pObject, a_pEffect, kIcons[l_nAbility], a_bLoading);
    return 0;
}

// Limits the loss so that it can't take the ability score read here below 3, then refuses the
// effect if nothing is left to take. The limited amount is written into the effect itself, so
// whoever reads the effect later sees the reduced loss.
int ApplyAbilityDecrease(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    const int32_t l_nAbility = a_pEffect->GetInteger(0);
    if (l_pCreature == nullptr || l_nAbility < 0 || l_nAbility > 5 || Immune(a_pObject, a_pEffect, 19, -1)) {
        return 1;
    }
    // Without statistics the score counts as 0, which makes the room -3 and leads to the refusal
    // below.
    const int32_t l_nScore = l_pCreature->m_pStats != nullptr
                                 ? l_pCreature->m_pStats->GetAbilityStat(static_cast<uint8_t>(l_nAbility))
                                 : 0;
    const int32_t l_nRoom = l_nScore - 3;
    // With a score of 10 the room is 7, so a loss of 9 is cut to 7 while a loss of 4 stays. With a
    // score of 3 the room is 0, the amount becomes 0 and the effect is refused.
    if (a_pEffect->GetInteger(1) > l_nRoom) {
        a_pEffect->SetInteger(1, l_nRoom);
    }
    // The amount has to be tested after the limit above, because the limit can bring a valid
    // amount down to zero or less.
    if (DeadOrDying(a_pObject, a_bLoading) || a_pEffect->GetInteger(1) < 1 || Plot(a_pObject)) {
        return 1;
    }
    static constexpr int32_t kIcons[6] = {28, 60, 62, 64, 66, 68};
    Icon(a_pObject, a_pEffect, kIcons[l_nAbility], a_bLoading);
    return 0;
}

// Type 56 is the decrease, and anything else is treated as an increase. Only the decrease is
// stopped by the plot flag or by immunity 27. An amount of 0 is accepted, only negative ones are
// refused.
int ApplySkill(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    const bool l_bDecrease = a_pEffect->m_nType == 56;
    if (Dead(a_pObject, a_bLoading) || a_pEffect->GetInteger(1) < 0 || (l_bDecrease && Plot(a_pObject)) ||
        AsCreature(a_pObject) == nullptr || (l_bDecrease && Immune(a_pObject, a_pEffect, 27, -1))) {
        return 1;
    }
    Icon(a_pObject, a_pEffect, l_bDecrease ? 44 : 43, a_bLoading);
    return 0;
}

// Stores nothing on the creature: the effect is kept as it is and a separate icon effect is
// derived from it. A non-creature keeps the effect without an icon.
int ApplyImmunity(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    if (Dead(a_pObject, a_bLoading)) {
        return 1;
    }
    if (AsCreature(a_pObject) == nullptr) {
        return 0;
    }
    const int32_t l_nType = a_pEffect->GetInteger(0);
    const uint16_t l_nDuration = a_pEffect->GetDurationType();
    CGameEffect* l_pIcon = Derived(a_pEffect, kIcon, 1);
    // Types 0 to 32 have icons 69 to 101 in the same order, so type 5 shows icon 74. Any type
    // outside that range falls back to icon 9.
    l_pIcon->SetInteger(0, l_nType >= 0 && l_nType <= 32 ? 69 + l_nType : 9);
    // The icon is flagged as shown just for temporary and permanent effects; with other duration
    // types the flag stays as Derived left it.
    if (l_nDuration == CGameEffect::DURATION_TEMPORARY || l_nDuration == CGameEffect::DURATION_PERMANENT) {
        l_pIcon->m_bShowIcon = 1;
    }
    ApplyTo(a_pObject, l_pIcon, a_bLoading);
    return 0;
}

// Accepts 1 to 100 inclusive and refuses the rest. Of the two types registered for it, only 76
// shows an icon.
int ApplyPercent(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    const int32_t l_nPercent = a_pEffect->GetInteger(0);
    if (Dead(a_pObject, a_bLoading) || l_nPercent < 1 || l_nPercent > 100) {
        return 1;
    }
    if (a_pEffect->m_nType == 76) {
        Icon(a_pObject, a_pEffect, 108, a_bLoading);
    }
    return 0;
}

// Refuses player characters. A creature without statistics can't be recognised as one and is
// accepted.
int ApplyNonPlayerMarker(CQDSObject* a_pObject, CGameEffect* /*a_pEffect*/, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (Dead(a_pObject, a_bLoading) || l_pCreature == nullptr ||
        (l_pCreature->m_pStats != nullptr && l_pCreature->m_pStats->m_bIsPC != 0)) {
        return 1;
    }
    return 0;
}

// Accepts the effect without any check, icon or notice; its presence on the object is the whole
// result.
int KeepPlain(CQDSObject* /*a_pObject*/, CGameEffect* /*a_pEffect*/, int /*a_bLoading*/)
{
    return 0;
}

int ApplyAbsorption(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    if (Dead(a_pObject, a_bLoading)) {
        return 1;
    }
    Icon(a_pObject, a_pEffect, a_pEffect->GetInteger(3) == 1 ? 106 : 57, a_bLoading);
    return 0;
}

// Stamps the current day and time into integers 2 and 3 of the effect. This happens on loading as
// well, so a restored effect gets a fresh stamp in place of the saved one. A non-creature keeps
// the effect unstamped.
int ApplyRegeneration(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    if (AsCreature(a_pObject) == nullptr) {
        return 0;
    }
    Icon(a_pObject, a_pEffect, 2, a_bLoading);
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    GetNow(l_nDay, l_nTime);
    a_pEffect->SetInteger(2, static_cast<int32_t>(l_nDay));
    a_pEffect->SetInteger(3, static_cast<int32_t>(l_nTime));
    return 0;
}

// ---- Armour class ----

bool Unconditional(const CGameEffect* a_pEffect)
{
    return a_pEffect->GetInteger(2) == kAnyRace && a_pEffect->GetInteger(3) == 0 && a_pEffect->GetInteger(4) == 0 &&
           a_pEffect->GetInteger(5) == kAllDamage;
}

// The running increase (slot 2 x kind) or decrease (2 x kind + 1) of the kind.
int8_t& ACSlot(CQDSCreature* a_pCreature, int32_t a_nKind, bool a_bDecrease)
{
    return a_pCreature->m_pStats->m_aEffectACTotals[2 * a_nKind + (a_bDecrease ? 1 : 0)];
}

// Kind 0 adds up, while kinds 1 to 4 keep only their largest amount. Increases of 2 and 3
// therefore store 5 for kind 0 but 3 for kind 1. Increase and decrease have separate slots and
// don't cancel out here.
int ApplyArmourClass(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    const bool l_bDecrease = a_pEffect->m_nType == kACDecrease;
    const int32_t l_nKind = a_pEffect->GetInteger(0);
    const int32_t l_nAmount = a_pEffect->GetInteger(1);
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr || Dead(a_pObject, a_bLoading) ||
        (l_bDecrease && Immune(a_pObject, a_pEffect, 23, -1)) || l_nAmount < 1 || (l_bDecrease && Plot(a_pObject)) ||
        l_nKind < 0 || l_nKind > 4) {
        return 1;
    }
    Icon(a_pObject, a_pEffect, l_bDecrease ? 36 : 35, a_bLoading);
    // An effect limited to certain opponents or damage is kept and has its icon, but must stay out
    // of the totals, which apply without conditions.
    if (!Unconditional(a_pEffect)) {
        return 0;
    }
    int8_t& l_nStored = ACSlot(l_pCreature, l_nKind, l_bDecrease);
    if (l_nKind == 0) {
        l_nStored = static_cast<int8_t>(l_nStored + l_nAmount);
        return 0;
    }
    // Tells the creature that an increase of this kind is already present, before the larger of
    // the two is kept. The message number runs from 189 for kind 1 to 192 for kind 4.
    if (!l_bDecrease && l_nStored > 0) {
        SendFeedback(l_pCreature, static_cast<uint16_t>(188 + l_nKind), l_pCreature->m_idSelf);
    }
    // The template argument is needed because an int8_t and an int32_t can't be deduced to one
    // type.
    l_nStored = static_cast<int8_t>(std::max<int32_t>(l_nStored, l_nAmount));
    return 0;
}

// Undoes ApplyArmourClass in the way the kind was stored: kind 0 subtracts its amount, while the
// others have to look for the largest among the remaining effects, as the stored maximum doesn't
// tell what the next largest was.
int RemoveArmourClass(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    const int32_t l_nKind = a_pEffect->GetInteger(0);
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr || !Unconditional(a_pEffect) || l_nKind < 0 ||
        l_nKind > 4) {
        return 1;
    }
    const bool l_bDecrease = a_pEffect->m_nType == kACDecrease;
    int8_t& l_nStored = ACSlot(l_pCreature, l_nKind, l_bDecrease);
    if (l_nKind == 0) {
        l_nStored = static_cast<int8_t>(l_nStored - a_pEffect->GetInteger(1));
        return 1;
    }
    // Starts at 0, so the slot is cleared when no other effect of this type and kind remains. With
    // amounts 2 and 3 present, removing the 3 brings the slot back to 2.
    int32_t l_nLargest = 0;
    ForOthers(a_pObject, a_pEffect, a_pEffect->m_nType, [&](CGameEffect* l_pOther) {
        if (Unconditional(l_pOther) && l_pOther->GetInteger(0) == l_nKind) {
            l_nLargest = std::max(l_nLargest, l_pOther->GetInteger(1));
        }
    });
    l_nStored = static_cast<int8_t>(l_nLargest);
    return 1;
}

// ---- Damage immunity ----

int32_t ImmunityIcon(int32_t a_nFlag, int32_t a_nBase, int32_t a_nFirst)
{
    for (int32_t i = 0; i < 9; ++i) {
        if (a_nFlag == (8 << i)) {
            return a_nFirst + i;
        }
    }
    return a_nBase;
}

// Adds the signed change to the object's current value for the flag, and works on any kind of
// object. Only a decrease can be stopped by the plot flag or by immunity 22.
int ApplyDamageImmunity(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    const bool l_bDecrease = a_pEffect->m_nType == kDamageImmunityDecrease;
    if (Dead(a_pObject, a_bLoading)) {
        return 1;
    }
    // An increase with neither flag nor amount is kept without touching the object or showing an
    // icon.
    if (!l_bDecrease && a_pEffect->GetInteger(0) == 0 && a_pEffect->GetInteger(1) == 0) {
        return 0;
    }
    // The amount is given as a positive number for both types; the sign comes from the type below.
    if (a_pEffect->GetInteger(1) < 0 || (l_bDecrease && Plot(a_pObject)) ||
        (l_bDecrease && Immune(a_pObject, a_pEffect, 22, -1))) {
        return 1;
    }
    const auto l_nFlag = static_cast<uint16_t>(a_pEffect->GetInteger(0));
    const int32_t l_nChange = l_bDecrease ? -a_pEffect->GetInteger(1) : a_pEffect->GetInteger(1);
    a_pObject->SetBaseDamageImmunity(l_nFlag, a_pObject->GetDamageImmunity(l_nFlag) + l_nChange);
    Icon(a_pObject, a_pEffect,
         l_bDecrease ? ImmunityIcon(l_nFlag, 34, 120) : ImmunityIcon(l_nFlag, 33, 111), a_bLoading);
    return 0;
}

// Rebuilds the value for the flag from the object's effect list instead of undoing the last
// change. The flag must match exactly, so an effect with a combined flag doesn't count towards one
// of its parts.
int RemoveDamageImmunity(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    const int32_t l_nFlag = a_pEffect->GetInteger(0);
    int32_t l_nSum = 0;
    for (int32_t i = 0; i < a_pObject->m_lstEffects.num; ++i) {
        const CGameEffect* l_pOther = a_pObject->m_lstEffects[i];
        if (l_pOther->GetInteger(0) != l_nFlag) {
            continue;
        }
        if (l_pOther->m_nType == kDamageImmunityIncrease) {
            l_nSum += l_pOther->GetInteger(1);
        } else if (l_pOther->m_nType == kDamageImmunityDecrease) {
            l_nSum -= l_pOther->GetInteger(1);
        }
    }
    // The loop doesn't skip the effect being removed, so its own share is taken out again here;
    // this relies on the effect still being in the list. With an increase of 50 and a decrease of
    // 20, removing the decrease gives 30 + 20 = 50.
    const int32_t l_nOwn = a_pEffect->GetInteger(1);
    a_pObject->SetBaseDamageImmunity(static_cast<uint16_t>(l_nFlag),
                                     a_pEffect->m_nType == kDamageImmunityIncrease ? l_nSum - l_nOwn : l_nSum + l_nOwn);
    return 1;
}

// ---- Spell resistance, enemy attack bonus, spell failure ----

int ApplySpellResistance(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    const bool l_bDecrease = a_pEffect->m_nType == kSpellResistanceDecrease;
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
        return 0;
    }
    if (Dead(a_pObject, a_bLoading) || (l_bDecrease && Immune(a_pObject, a_pEffect, 26, -1)) ||
        a_pEffect->GetInteger(0) < 0 || (l_bDecrease && Plot(a_pObject))) {
        return 1;
    }
    const int32_t l_nValue = std::min(a_pEffect->GetInteger(0), kMaxSpellResistance);
    // The capped amount goes back into the effect because RemoveSpellResistance reads the integers
    // again and casts the largest to uint8_t. An amount of 200 is thus 128 in both places.
    a_pEffect->SetInteger(0, l_nValue);
    Handler::StatsChanged(a_pObject);
    CQDSCreatureStats* l_pStats = l_pCreature->m_pStats;
    if (l_bDecrease) {
        if (l_nValue >= l_pStats->m_nSpellResistancePenalty) {
            l_pStats->m_nSpellResistancePenalty = static_cast<uint8_t>(l_nValue);
        }
    } else if (l_pStats->m_nSpellResistanceBonus < l_nValue) {
        l_pStats->m_nSpellResistanceBonus = static_cast<uint8_t>(l_nValue);
    }
    Icon(a_pObject, a_pEffect, l_bDecrease ? 42 : 41, a_bLoading);
    return 0;
}

// Finds the largest amount among the other effects of the same type and stores it on the side that
// type belongs to, or 0 when there are none.
int RemoveSpellResistance(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
        return 1;
    }
    int32_t l_nLargest = 0;
    ForOthers(a_pObject, a_pEffect, a_pEffect->m_nType,
              [&](CGameEffect* l_pOther) { l_nLargest = std::max(l_nLargest, l_pOther->GetInteger(0)); });
    if (a_pEffect->m_nType == kSpellResistanceDecrease) {
        l_pCreature->m_pStats->m_nSpellResistancePenalty = static_cast<uint8_t>(l_nLargest);
    } else {
        l_pCreature->m_pStats->m_nSpellResistanceBonus = static_cast<uint8_t>(l_nLargest);
    }
    return 1;
}

// The amounts add up with their sign, without a check on their range. The plot refusal comes after
// the creature test, so a non-creature keeps the effect whatever its plot flag.
int ApplyEnemyAttackBonus(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (Dead(a_pObject, a_bLoading)) {
        return 1;
    }
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
        return 0;
    }
    if (Plot(a_pObject)) {
        return 1;
    }
    l_pCreature->m_pStats->m_nEnemyAttackBonus =
        static_cast<int8_t>(l_pCreature->m_pStats->m_nEnemyAttackBonus + a_pEffect->GetInteger(0));
    Icon(a_pObject, a_pEffect, 11, a_bLoading);
    return 0;
}

// Sums the other effects afresh, so the result doesn't depend on the value stored before.
int RemoveEnemyAttackBonus(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature != nullptr && l_pCreature->m_pStats != nullptr) {
        int32_t l_nSum = 0;
        ForOthers(a_pObject, a_pEffect, kEnemyAttackBonus, [&](CGameEffect* l_pOther) { l_nSum += l_pOther->GetInteger(0); });
        l_pCreature->m_pStats->m_nEnemyAttackBonus = static_cast<int8_t>(l_nSum);
    }
    return 1;
}

// Adds to one running total that is held between -100 and 100, which also fits int8_t. Negative
// amounts are allowed and lower the failure.
int ApplySpellFailure(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (Dead(a_pObject, a_bLoading)) {
        return 1;
    }
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
        return 0;
    }
    Handler::StatsChanged(a_pObject);
    int8_t& l_nStored = l_pCreature->m_pStats->m_nArcaneSpellFailureEffects;
    l_nStored = static_cast<int8_t>(std::clamp<int32_t>(l_nStored + a_pEffect->GetInteger(0), -100, 100));
    return 0;
}

int RemoveSpellFailure(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature != nullptr && l_pCreature->m_pStats != nullptr) {
        // The total can't be undone by subtraction, because the limit loses what went over it.
        // With 70 and 60 the stored value is 100; taking off 60 would leave 40, while the new sum
        // gives the right 70.
        int32_t l_nSum = 0;
        ForOthers(a_pObject, a_pEffect, kSpellFailure, [&](CGameEffect* l_pOther) { l_nSum += l_pOther->GetInteger(0); });
        l_pCreature->m_pStats->m_nArcaneSpellFailureEffects = static_cast<int8_t>(std::clamp<int32_t>(l_nSum, -100, 100));
        Handler::StatsChanged(a_pObject);
    }
    return 1;
}

// Writes the amount for one school, replacing the value already there instead of adding to it.
int ApplySchoolSpellFailure(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (Dead(a_pObject, a_bLoading)) {
        return 1;
    }
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
        return 0;
    }
    Handler::StatsChanged(a_pObject);
    const int32_t l_nSlot = a_pEffect->GetInteger(1);
    // Keeps the index inside m_aSpellFailure. With a slot out of range nothing is stored, yet the
    // effect is kept and shows its icon.
    if (l_nSlot >= 0 && l_nSlot < CQDSCreatureStats::kSpellSchools) {
        l_pCreature->m_pStats->m_aSpellFailure[l_nSlot] = static_cast<uint8_t>(a_pEffect->GetInteger(0));
    }
    Icon(a_pObject, a_pEffect, 110, a_bLoading);
    return 0;
}

int RemoveSchoolSpellFailure(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    const int32_t l_nSlot = a_pEffect->GetInteger(1);
    if (l_pCreature != nullptr && l_pCreature->m_pStats != nullptr && l_nSlot >= 0 &&
        l_nSlot < CQDSCreatureStats::kSpellSchools) {
        l_pCreature->m_pStats->m_aSpellFailure[l_nSlot] = 0;
        Handler::StatsChanged(a_pObject);
    }
    return 1;
}

// ---- Hindered, bonus feat, single flag ----

int ApplyHindered(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (Dead(a_pObject, a_bLoading) || l_pCreature == nullptr || Plot(a_pObject)) {
        return 1;
    }
    l_pCreature->m_bHindered = 1;
    CGameEffect* l_pAC = Derived(a_pEffect, kACDecrease);
    l_pAC->SetInteger(0, 0);
    l_pAC->SetInteger(1, a_pEffect->GetInteger(0));
    // Unconditional demands these two values, along with zeros in integers 3 and 4. With another
    // value in either, ApplyArmourClass would show its icon but leave the stored total alone.
    l_pAC->SetInteger(2, kAnyRace);
    l_pAC->SetInteger(5, kAllDamage);
    ApplyTo(a_pObject, l_pAC, a_bLoading);
    CGameEffect* l_pFailure = Derived(a_pEffect, kSchoolSpellFailure);
    // A failure of 30 in school slot 0, in the integer order that ApplySchoolSpellFailure reads:
    // amount first, then slot.
    l_pFailure->SetInteger(0, 30);
    l_pFailure->SetInteger(1, 0);
    ApplyTo(a_pObject, l_pFailure, a_bLoading);
    Icon(a_pObject, a_pEffect, 105, a_bLoading);
    return 0;
}

// Clears only the flag; the derived effects have their own removal handlers, RemoveArmourClass and
// RemoveSchoolSpellFailure.
int RemoveHindered(CQDSObject* a_pObject, CGameEffect* /*a_pEffect*/)
{
    if (CQDSCreature* l_pCreature = AsCreature(a_pObject)) {
        l_pCreature->m_bHindered = 0;
    }
    return 1;
}

// Puts the feat in the creature's list at most once. An effect for a feat already listed is still
// kept, but adds no second entry. There is no test for death.
int ApplyBonusFeat(CQDSObject* a_pObject, CGameEffect* a_pEffect, int /*a_bLoading*/)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
        return 1;
    }
    const auto l_nFeat = static_cast<uint16_t>(a_pEffect->GetInteger(0));
    CTavArrayList<uint16_t>& l_lstFeats = l_pCreature->m_pStats->m_lstBonusFeats;
    for (int32_t i = 0; i < l_lstFeats.num; ++i) {
        if (l_lstFeats[i] == l_nFeat) {
            return 0;
        }
    }
    l_lstFeats.Add(l_nFeat);
    return 0;
}

int RemoveBonusFeat(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature != nullptr && l_pCreature->m_pStats != nullptr) {
        const auto l_nFeat = static_cast<uint16_t>(a_pEffect->GetInteger(0));
        CTavArrayList<uint16_t>& l_lstFeats = l_pCreature->m_pStats->m_lstBonusFeats;
        for (int32_t i = 0; i < l_lstFeats.num; ++i) {
            if (l_lstFeats[i] == l_nFeat) {
                // Leaving the loop right after the removal is enough, since ApplyBonusFeat never
                // adds a number twice, and it avoids going on with an index into a list that has
                // just changed.
                l_lstFeats.RemoveAt(i);
                break;
            }
        }
    }
    return 1;
}

// Allows one such effect per creature: while the flag is set a second one is refused. The flag
// thus belongs to a single kept effect, whose removal may clear it.
int ApplySingleFlag(CQDSObject* a_pObject, CGameEffect* /*a_pEffect*/, int /*a_bLoading*/)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 0;
    }
    if (l_pCreature->m_bMovementTestFlag != 0) {
        return 1;
    }
    l_pCreature->m_bMovementTestFlag = 1;
    return 0;
}

int RemoveSingleFlag(CQDSObject* a_pObject, CGameEffect* /*a_pEffect*/)
{
    if (CQDSCreature* l_pCreature = AsCreature(a_pObject)) {
        l_pCreature->m_bMovementTestFlag = 0;
    }
    return 1;
}

// For types whose apply handler stores nothing on the object that would need undoing here.
int RemoveNothing(CQDSObject* /*a_pObject*/, CGameEffect* /*a_pEffect*/)
{
    return 1;
}

}  // namespace gameeffect_stats

// Several handlers serve two types and branch on m_nType inside, mostly testing for one number and
// treating anything else as the other case. Registering such a handler under a further number
// would therefore run its default branch: ApplySkill, for example, takes every type but 56 as an
// increase.
void CQDSEffectListHandler::RegisterStatisticEffectHandlers()
{
    using namespace gameeffect_stats;
    for (const IconRow& l_row : kIconRows) {
        RegisterEffectHandlers(l_row.m_nType, &ApplyIconRow, l_row.m_bStats ? &RemoveStats : &RemoveNothing);
    }
    // Types 2, 12 and 7 are registered with a null removal handler instead of RemoveNothing.
    RegisterEffectHandlers(2, &ApplyResistance, nullptr);
    RegisterEffectHandlers(12, &ApplyResistance, nullptr);
    RegisterEffectHandlers(13, &ApplyDamageIncrease, &RemoveStats);
    RegisterEffectHandlers(26, &ApplySaveIncrease, &RemoveStats);
    RegisterEffectHandlers(36, &ApplyAbilityIncrease, &RemoveNothing);
    RegisterEffectHandlers(37, &ApplyAbilityDecrease, &RemoveNothing);
    RegisterEffectHandlers(55, &ApplySkill, &RemoveNothing);
    RegisterEffectHandlers(56, &ApplySkill, &RemoveNothing);
    RegisterEffectHandlers(22, &ApplyImmunity, &RemoveNothing);
    RegisterEffectHandlers(75, &ApplyPercent, &RemoveNothing);
    RegisterEffectHandlers(76, &ApplyPercent, &RemoveNothing);
    RegisterEffectHandlers(77, &ApplyNonPlayerMarker, &RemoveNothing);
    RegisterEffectHandlers(88, &ApplyNonPlayerMarker, &RemoveNothing);
    RegisterEffectHandlers(78, &KeepPlain, &RemoveNothing);
    RegisterEffectHandlers(65, &ApplyAbsorption, &RemoveNothing);
    RegisterEffectHandlers(7, &ApplyRegeneration, nullptr);
    // Each type that keeps a running value must be paired with the removal handler that rebuilds
    // or reduces that same value, otherwise the amount would stay on the creature after the effect
    // ends.
    RegisterEffectHandlers(kACIncrease, &ApplyArmourClass, &RemoveArmourClass);
    RegisterEffectHandlers(kACDecrease, &ApplyArmourClass, &RemoveArmourClass);
    RegisterEffectHandlers(kDamageImmunityIncrease, &ApplyDamageImmunity, &RemoveDamageImmunity);
    RegisterEffectHandlers(kDamageImmunityDecrease, &ApplyDamageImmunity, &RemoveDamageImmunity);
    RegisterEffectHandlers(kSpellResistanceIncrease, &ApplySpellResistance, &RemoveSpellResistance);
    RegisterEffectHandlers(kSpellResistanceDecrease, &ApplySpellResistance, &RemoveSpellResistance);
    RegisterEffectHandlers(kEnemyAttackBonus, &ApplyEnemyAttackBonus, &RemoveEnemyAttackBonus);
    RegisterEffectHandlers(kSpellFailure, &ApplySpellFailure, &RemoveSpellFailure);
    RegisterEffectHandlers(kSchoolSpellFailure, &ApplySchoolSpellFailure, &RemoveSchoolSpellFailure);
    RegisterEffectHandlers(53, &ApplyHindered, &RemoveHindered);
    RegisterEffectHandlers(83, &ApplyBonusFeat, &RemoveBonusFeat);
    RegisterEffectHandlers(93, &ApplySingleFlag, &RemoveSingleFlag);
}
