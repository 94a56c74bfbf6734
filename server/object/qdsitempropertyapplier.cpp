// The item property applier: one apply and one remove function per property type. The apply side
// builds the effects a property stands for; the remove side finds the first effect of the item that
// the same property would have built and takes it off by id, so the copies sharing that id leave
// with it. Whatever a remove misses, the item's creator sweep takes when it leaves its slot.
#include "serverobject/qdsitempropertyapplier.h"

#include <algorithm>
#include <cstdlib>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/twoda.h"

namespace qdsiprop_apply {

// Every effect made here has this duration type. Together with the creator id it is how IsOfItem
// recognises the item's effects again.
constexpr uint16_t kDurationEquipped = CGameEffect::DURATION_EQUIPPED;
// Race value for an effect that is not limited to one race. Penalties, saves and immunities store
// it as well, and several remove tests compare against it.
constexpr int32_t kAnyRace = 28;
// 4096 + 4 + 2 + 1: the three single kinds that AcDamageKinds can pick, plus flag 4096.
constexpr int32_t kAllDamageKinds = 4103;
constexpr int32_t kNoAcEnchant = 255;
constexpr uint8_t kWieldDouble = 8;
// The same number AttackKind gives for slot 0x20.
constexpr int32_t kOffHandKind = 2;
// The damage-type rows of the property tables reach kind 12 (flag 4096) at row 14.
constexpr uint16_t kLastDamageRow = 14;

using Item = CQDSItem;
using Property = CQDItemProperty;
using Creature = CQDSCreature;

// Does nothing until the base object and its debug log exist. The format has to take exactly two
// integers.
void Log(const char* a_pFormat, int32_t a_nFirst, int32_t a_nSecond)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pDebug == nullptr) {
        return;
    }
    CTavString l_sLine;
    l_sLine.Format(a_pFormat, a_nFirst, a_nSecond);
    g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
}

// Null while there are no rules; every caller tests for it, so a property then reads no table
// values.
CQDTwoDimArrays* Tables()
{
    return g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
}

C2DA* CostTable(uint8_t a_nIndex)
{
    CQDTwoDimArrays* l_pTables = Tables();
    return l_pTables != nullptr ? l_pTables->GetIPRPCostTable(a_nIndex) : nullptr;
}

// One integer of a table; a row the table does not have is reported and reads as failed.
bool ReadInt(const C2DA* a_pTable, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue)
{
    // Cleared before any return, so a caller that ignores the result sees 0 when the table or row
    // is missing.
    r_nValue = 0;
    if (a_pTable == nullptr) {
        return false;
    }
    if (a_nRow < 0 || a_nRow >= a_pTable->m_nNumRows) {
        Log("Item property: row %d is not in a table of %d rows; nothing applied.\n", a_nRow, a_pTable->m_nNumRows);
        return false;
    }
    return a_pTable->GetINTEntry(a_nRow, CTavString(a_pColumn), r_nValue) != 0;
}

// "Value" (or another column) of a cost table at the property's cost value; 0 when it cannot be read.
int32_t CostValueOf(const C2DA* a_pTable, const Property& a_property, const char* a_pColumn = "Value")
{
    int32_t l_nValue = 0;
    // The result can be dropped: for a missing table or row the value is 0, which most apply
    // functions take as nothing to do.
    ReadInt(a_pTable, a_property.m_nCostValue, a_pColumn, l_nValue);
    return l_nValue;
}

// Shorthand for the Value column of a numbered cost table, at the row given by the property's cost
// value. Several callers negate it, so an entry of -3 becomes an amount of 3.
int32_t V(uint8_t a_nTable, const Property& a_property)
{
    return CostValueOf(CostTable(a_nTable), a_property);
}

// As V, but reads the Amount column.
int32_t A(uint8_t a_nTable, const Property& a_property)
{
    return CostValueOf(CostTable(a_nTable), a_property, "Amount");
}

// Weapon bonuses read a table of their own instead of a numbered cost table; 0 again means no
// bonus.
int32_t MeleeCost(const Property& a_property)
{
    CQDTwoDimArrays* l_pTables = Tables();
    return CostValueOf(l_pTables != nullptr ? l_pTables->m_pIPRP_MeleeCost.get() : nullptr, a_property);
}

// The attack kind of a weapon slot: 0 for a slot that holds no weapon.
int32_t AttackKind(uint32_t a_nSlot)
{
    // Each slot is a single bit, so a combined mask falls to the default. Enhancement, attack
    // bonus and damage bonus apply nothing for kind 0; the penalties pass it on as it is.
    switch (a_nSlot) {
    case 0x8: return 7;
    case 0x10: return 1;
    case 0x20: return 2;
    case 0x4000: return 3;
    case 0x8000: return 4;
    case 0x10000: return 5;
    default: return 0;
    }
}

// The damage flag of a damage-type row, 0 (with a log line) for a row beyond the damage kinds.
int32_t DamageFlag(uint16_t a_nRow)
{
    if (a_nRow > kLastDamageRow) {
        Log("Item property: damage type row %d is unknown (last %d); nothing applied.\n", a_nRow, kLastDamageRow);
        return 0;
    }
    // Rows 0 to 2 give 1, 2 and 4. Later rows shift by two less than their number: row 5 gives 1
    // << 3 = 8 and row 14 gives 1 << 12 = 4096. Rows 3 and 4 therefore share flags with rows 1 and
    // 2.
    return a_nRow < 3 ? 1 << a_nRow : 1 << (a_nRow - 2);
}

CQDBaseItem* BaseItemOf(const Item* a_pItem)
{
    return a_pItem != nullptr ? a_pItem->GetBaseItem() : nullptr;
}

bool IsDoubleWeapon(const Item* a_pItem)
{
    const CQDBaseItem* l_pBase = BaseItemOf(a_pItem);
    // An item without a base item counts as a single weapon and gets no off-hand copy.
    return l_pBase != nullptr && l_pBase->m_nWeaponWield == kWieldDouble;
}

// The versus integers 2 (race), 3 (law-chaos) and 4 (good-evil).
enum class Versus { kNone, kGroup, kRace, kSpecific };

// The defaults restrict nothing: any race, and 0 on both alignment axes.
struct VersusInts {
    int32_t m_nRace = kAnyRace;
    int32_t m_nLawChaos = 0;
    int32_t m_nGoodEvil = 0;
};

// Turns a property's subtype into the three integers that limit whom an effect works against. A
// subtype outside the expected range leaves the defaults, so the effect is then unrestricted and
// not refused.
VersusInts VersusOf(Versus a_eKind, uint16_t a_nSubType)
{
    VersusInts l_ints;
    switch (a_eKind) {
    case Versus::kGroup:
        // One subtype covers both axes: 1 to 3 go to the law-chaos integer, 4 and 5 to the
        // good-evil integer, each keeping its number.
        if (a_nSubType >= 1 && a_nSubType <= 3) {
            l_ints.m_nLawChaos = a_nSubType;
        } else if (a_nSubType == 4 || a_nSubType == 5) {
            l_ints.m_nGoodEvil = a_nSubType;
        }
        break;
    case Versus::kRace: l_ints.m_nRace = a_nSubType; break;
    case Versus::kSpecific:
        // Nine subtypes form a three by three grid: the quotient picks law-chaos and the remainder
        // good-evil. Subtype 5 gives 5 / 3 = 1 and 5 % 3 = 2, so law-chaos 1 and good-evil 5.
        if (a_nSubType <= 8) {
            static constexpr int32_t kLawChaos[3] = {2, 1, 3};
            static constexpr int32_t kGoodEvil[3] = {4, 1, 5};
            l_ints.m_nLawChaos = kLawChaos[a_nSubType / 3];
            l_ints.m_nGoodEvil = kGoodEvil[a_nSubType % 3];
        }
        break;
    case Versus::kNone: break;
    }
    return l_ints;
}

// Writes the same three positions that VersusMatches reads; the two have to change together, or
// removes stop finding their effects.
void SetVersus(CGameEffect* a_pEffect, const VersusInts& a_ints)
{
    a_pEffect->SetInteger(2, a_ints.m_nRace);
    a_pEffect->SetInteger(3, a_ints.m_nLawChaos);
    a_pEffect->SetInteger(4, a_ints.m_nGoodEvil);
}

bool VersusMatches(const CGameEffect* a_pEffect, const VersusInts& a_ints)
{
    return a_pEffect->GetInteger(2) == a_ints.m_nRace && a_pEffect->GetInteger(3) == a_ints.m_nLawChaos &&
           a_pEffect->GetInteger(4) == a_ints.m_nGoodEvil;
}

// The common start of every effect here. The item must not be null, which the public entry points
// check. Callers then fill in only the integers their effect type uses.
CGameEffect* NewEffect(uint16_t a_nType, const Item* a_pItem)
{
    auto* l_pEffect = new CGameEffect(1);
    l_pEffect->m_nType = a_nType;
    l_pEffect->SetDurationType(kDurationEquipped);
    // The integer list is sized before any caller sets an entry in it.
    l_pEffect->SetNumIntegers(CGameEffect::kDefaultIntegers);
    // The item's id as creator is what FindOfItem later searches by.
    l_pEffect->SetCreator(a_pItem->m_idSelf);
    return l_pEffect;
}

// A copy carrying the same effect id.
CGameEffect* CopyOf(const CGameEffect* a_pSource)
{
    auto* l_pCopy = new CGameEffect(0);
    // Callers change integers or the type on the copy afterwards, but not the id, so a removal by
    // id takes copy and original together.
    l_pCopy->CopyEffect(a_pSource, 0);
    return l_pCopy;
}

// Hands the effect to the creature. Any copy needed is made before this call, and the effect is
// not touched afterwards.
void Apply(Creature* a_pCreature, CGameEffect* a_pEffect, int a_bFlag)
{
    a_pCreature->ApplyEffect(a_pEffect, a_bFlag, 0);
}

// Differs from Apply only in the last argument, which repeats the flag where Apply passes 0. Which
// of the two a property uses is part of its behaviour.
void ApplyFlagTwice(Creature* a_pCreature, CGameEffect* a_pEffect, int a_bFlag)
{
    a_pCreature->ApplyEffect(a_pEffect, a_bFlag, a_bFlag);
}

// A double weapon gets an off-hand copy (attack kind 2 in the kind integer) before the effect.
void ApplyWithOffHandCopy(const Item* a_pItem, Creature* a_pCreature, CGameEffect* a_pEffect, int32_t a_nKindInt,
                          int a_bFlag)
{
    // The position of the attack kind depends on the effect: integer 1 for attack effects and
    // integer 5 for damage effects. A double weapon in slot 0x10 gives a copy with kind 2 and an
    // original with kind 1, both under one id.
    if (IsDoubleWeapon(a_pItem)) {
        CGameEffect* l_pCopy = CopyOf(a_pEffect);
        l_pCopy->SetInteger(a_nKindInt, kOffHandKind);
        Apply(a_pCreature, l_pCopy, a_bFlag);
    }
    Apply(a_pCreature, a_pEffect, a_bFlag);
}

bool IsOfItem(const CGameEffect* a_pEffect, const Item* a_pItem)
{
    // Both tests are needed: an effect of another duration that names this item as creator is not
    // one the item holds up while worn.
    return a_pEffect->GetDurationType() == kDurationEquipped && a_pEffect->m_oidCreator == a_pItem->m_idSelf;
}

// The first effect of the type made by the item that passes the test.
template <typename Test>
CGameEffect* FindOfItem(Creature* a_pCreature, const Item* a_pItem, uint16_t a_nType, Test a_test)
{
    // Searches in list order, so among equal effects the one nearest the front is found.
    for (int32_t i = 0; i < a_pCreature->m_lstEffects.num; ++i) {
        CGameEffect* l_pEffect = a_pCreature->m_lstEffects[i];
        if (l_pEffect->m_nType == a_nType && IsOfItem(l_pEffect, a_pItem) && a_test(*l_pEffect)) {
            return l_pEffect;
        }
    }
    return nullptr;
}

// Ends quietly when nothing matches, which makes a remove harmless when its apply built nothing.
// Everything sharing the found effect's id goes with it.
template <typename Test>
void RemoveFirst(Creature* a_pCreature, const Item* a_pItem, uint16_t a_nType, Test a_test)
{
    if (CGameEffect* l_pEffect = FindOfItem(a_pCreature, a_pItem, a_nType, a_test)) {
        a_pCreature->RemoveEffectById(l_pEffect->m_nId);
    }
}

template <typename Test>
void RemoveEvery(Creature* a_pCreature, const Item* a_pItem, uint16_t a_nType, Test a_test)
{
    // Searches again from the front each time because a removal changes the list, possibly by more
    // than one entry. It ends only if each removal takes the found effect away.
    while (CGameEffect* l_pEffect = FindOfItem(a_pCreature, a_pItem, a_nType, a_test)) {
        a_pCreature->RemoveEffectById(l_pEffect->m_nId);
    }
}

int32_t DamageFlagsOf(Item* a_pItem)
{
    // Keeps the low 16 bits of the weapon's damage flags, both when effects are built and when
    // they are matched.
    return a_pItem->GetDamageFlags() & 0xffff;
}

// ---- Ability (0, 27) ----

int ApplyAbility(uint16_t a_nType, int32_t a_nAmount, Property* a_pProperty, Item* a_pItem, Creature* a_pCreature,
                 int a_bFlag)
{
    // An amount of 0 also covers a table that could not be read, so no empty effect is added.
    if (a_nAmount == 0) {
        return 0;
    }
    // Ability rows run from 0 to 5; a higher one is logged and dropped before any effect is
    // allocated.
    if (a_pProperty->m_nSubType > 5) {
        Log("Item property: ability row %d is unknown (last %d); nothing applied.\n", a_pProperty->m_nSubType, 5);
        return 0;
    }
    CGameEffect* l_pEffect = NewEffect(a_nType, a_pItem);
    l_pEffect->SetInteger(0, a_pProperty->m_nSubType);
    l_pEffect->SetInteger(1, a_nAmount);
    Apply(a_pCreature, l_pEffect, a_bFlag);
    return 0;
}

// Like the other removes, it works out the amount again from the property and its table and does
// not remember it. Tables and property must therefore give the same values as when the property
// was applied.
int RemoveAbility(uint16_t a_nType, int32_t a_nAmount, Property* a_pProperty, Item* a_pItem, Creature* a_pCreature)
{
    const int32_t l_nAbility = a_pProperty->m_nSubType;
    RemoveFirst(a_pCreature, a_pItem, a_nType, [&](const CGameEffect& e) {
        return e.GetInteger(1) == a_nAmount && (l_nAbility > 5 || e.GetInteger(0) == l_nAbility);
    });
    return 0;
}

// Property 0 raises an ability with effect 36; property 27 lowers one with effect 37. Both effects
// store a positive amount, so table 21 is read with its sign turned: -2 there gives 2.
int Apply0(Item* i, Property* p, Creature* c, uint32_t, int f) { return ApplyAbility(36, V(1, *p), p, i, c, f); }
int Remove0(Item* i, Property* p, Creature* c, uint32_t) { return RemoveAbility(36, V(1, *p), p, i, c); }
int Apply27(Item* i, Property* p, Creature* c, uint32_t, int f) { return ApplyAbility(37, -V(21, *p), p, i, c, f); }
int Remove27(Item* i, Property* p, Creature* c, uint32_t) { return RemoveAbility(37, -V(21, *p), p, i, c); }

// ---- Armour class (1-5) ----

int32_t AcEnchant(const Item* a_pItem)
{
    // Stands in as 255 when there is no base item. ApplyAc stores this number in integer 0 and
    // RemoveAc compares it.
    const CQDBaseItem* l_pBase = BaseItemOf(a_pItem);
    return l_pBase != nullptr ? l_pBase->m_nACEnchantmentType : kNoAcEnchant;
}

// Types 1 and 3 limit no opponent. Type 3 uses its subtype for the damage kind instead, as
// AcDamageKinds shows.
Versus AcVersus(uint16_t a_nType)
{
    switch (a_nType) {
    case 2: return Versus::kGroup;
    case 4: return Versus::kRace;
    case 5: return Versus::kSpecific;
    default: return Versus::kNone;
    }
}

int32_t AcDamageKinds(const Property& a_property)
{
    // Only type 3 narrows the kinds: subtypes 0, 1 and 2 give flags 1, 2 and 4. Every other type,
    // and a higher subtype, covers all of them.
    if (a_property.m_nPropertyName != 3) {
        return kAllDamageKinds;
    }
    static constexpr int32_t kKinds[3] = {1, 2, 4};
    return a_property.m_nSubType < 3 ? kKinds[a_property.m_nSubType] : kAllDamageKinds;
}

// All five armour class properties build effect 48: integer 0 the enchantment type, 1 the amount,
// 2 to 4 the opponent and 5 the damage kinds. They differ only in how the subtype fills the last
// four.
int ApplyAc(Item* a_pItem, Property* a_pProperty, Creature* a_pCreature, uint32_t, int a_bFlag)
{
    const int32_t l_nAmount = V(2, *a_pProperty);
    if (l_nAmount == 0) {
        return 0;
    }
    CGameEffect* l_pEffect = NewEffect(48, a_pItem);
    l_pEffect->SetInteger(0, AcEnchant(a_pItem));
    l_pEffect->SetInteger(1, l_nAmount);
    SetVersus(l_pEffect, VersusOf(AcVersus(a_pProperty->m_nPropertyName), a_pProperty->m_nSubType));
    l_pEffect->SetInteger(5, AcDamageKinds(*a_pProperty));
    Apply(a_pCreature, l_pEffect, a_bFlag);
    return 0;
}

int RemoveAc(Item* a_pItem, Property* a_pProperty, Creature* a_pCreature, uint32_t)
{
    const int32_t l_nAmount = V(2, *a_pProperty);
    const uint16_t l_nType = a_pProperty->m_nPropertyName;
    const VersusInts l_versus = VersusOf(AcVersus(l_nType), a_pProperty->m_nSubType);
    const int32_t l_nKinds = AcDamageKinds(*a_pProperty);
    RemoveFirst(a_pCreature, a_pItem, 48, [&](const CGameEffect& e) {
        if (e.GetInteger(0) != AcEnchant(a_pItem) || e.GetInteger(1) != l_nAmount) {
            return false;
        }
        // Enchantment type and amount always have to agree. Beyond that each property type tests
        // the integers its own subtype set, so two properties of the same amount but different
        // type 3 subtypes are told apart.
        switch (l_nType) {
        case 3: return e.GetInteger(5) == l_nKinds;
        case 5: return e.GetInteger(3) == l_versus.m_nLawChaos || e.GetInteger(4) == l_versus.m_nGoodEvil;
        case 2:
        case 4: return VersusMatches(&e, l_versus);
        default: return true;
        }
    });
    return 0;
}

// ---- Enhancement and attack bonus (6-9, 56-59), penalties (10, 21, 60) ----

Versus WeaponVersus(uint16_t a_nType, uint16_t a_nFirst)
{
    // The four types of a family lie side by side: plain, group, race and specific alignment. Type
    // 58 in the family starting at 56 gives 2, so its subtype is a race.
    switch (a_nType - a_nFirst) {
    case 1: return Versus::kGroup;
    case 2: return Versus::kRace;
    case 3: return Versus::kSpecific;
    default: return Versus::kNone;
    }
}

// The damage half of an enhancement above 5 is stored as the row of the damage cost table that
// rolls exactly that many points.
int32_t EnhancementDamageCode(int32_t a_nAmount)
{
    // Amounts up to 5 are stored as they are.
    if (a_nAmount <= 5) {
        return a_nAmount;
    }
    const C2DA* l_pTable = CostTable(4);
    if (l_pTable == nullptr) {
        return a_nAmount;
    }
    // Looks for a row with no dice whose Die column equals the amount. For an amount of 7 the
    // stored code is the number of the row holding NumDice 0 and Die 7; without such a row the
    // amount itself is stored.
    for (int32_t l_nRow = 0; l_nRow < l_pTable->m_nNumRows; ++l_nRow) {
        // Reset for every row, so a value read from the row before cannot count for this one.
        int32_t l_nDice = 0;
        int32_t l_nDie = 0;
        l_pTable->GetINTEntry(l_nRow, CTavString("NumDice"), l_nDice);
        l_pTable->GetINTEntry(l_nRow, CTavString("Die"), l_nDie);
        if (l_nDice == 0 && l_nDie == a_nAmount) {
            return l_nRow;
        }
    }
    return a_nAmount;
}

// Builds an attack effect (type 10) and a damage effect (type 13) from one amount. Outside a
// weapon slot nothing is built.
int ApplyEnhancement(Item* a_pItem, Property* a_pProperty, Creature* a_pCreature, uint32_t a_nSlot, int a_bFlag)
{
    const int32_t l_nAmount = MeleeCost(*a_pProperty);
    const int32_t l_nKind = AttackKind(a_nSlot);
    if (l_nAmount == 0 || l_nKind == 0) {
        return 0;
    }
    const VersusInts l_versus = VersusOf(WeaponVersus(a_pProperty->m_nPropertyName, 6), a_pProperty->m_nSubType);
    CGameEffect* l_pAttack = NewEffect(10, a_pItem);
    l_pAttack->SetInteger(0, l_nAmount);
    l_pAttack->SetInteger(1, l_nKind);
    SetVersus(l_pAttack, l_versus);
    // The damage half shares the attack half's id, so removing one by id takes both.
    CGameEffect* l_pDamage = CopyOf(l_pAttack);
    // The copy already holds the opponent in integers 2 to 4. Integer 1 changes meaning, from
    // attack kind to damage flags, so the kind moves to integer 5.
    l_pDamage->m_nType = 13;
    l_pDamage->SetInteger(0, EnhancementDamageCode(l_nAmount));
    l_pDamage->SetInteger(1, DamageFlagsOf(a_pItem));
    l_pDamage->SetInteger(5, l_nKind);
    ApplyWithOffHandCopy(a_pItem, a_pCreature, l_pAttack, 1, a_bFlag);
    // A double weapon ends up with four effects here, all under one id.
    ApplyWithOffHandCopy(a_pItem, a_pCreature, l_pDamage, 5, a_bFlag);
    return 0;
}

// Removes every effect of the item that fits either half, not just the first.
int RemoveEnhancement(Item* a_pItem, Property* a_pProperty, Creature* a_pCreature, uint32_t a_nSlot)
{
    const int32_t l_nAmount = MeleeCost(*a_pProperty);
    const int32_t l_nKind = AttackKind(a_nSlot);
    const int32_t l_nFlags = DamageFlagsOf(a_pItem);
    const VersusInts l_versus = VersusOf(WeaponVersus(a_pProperty->m_nPropertyName, 6), a_pProperty->m_nSubType);
    const auto l_matches = [&](const CGameEffect& e) {
        // Compares the plain amount, while the damage half of an amount above 5 may hold a table
        // row instead. That half is still removed, because it shares its id with the attack half,
        // which does match.
        if (!IsOfItem(&e, a_pItem) || e.GetInteger(0) != l_nAmount || !VersusMatches(&e, l_versus)) {
            return false;
        }
        if (e.m_nType == 10) {
            return e.GetInteger(1) == l_nKind;
        }
        // For a damage effect the flags only need to overlap the weapon's present flags, not equal
        // them.
        return e.m_nType == 13 && e.GetInteger(5) == l_nKind && (e.GetInteger(1) & l_nFlags) != 0;
    };
    bool l_bRemoved = true;
    // After a removal the index no longer fits the list, so the scan breaks off and starts again.
    // The loop ends after a pass without a match.
    while (l_bRemoved) {
        l_bRemoved = false;
        for (int32_t i = 0; i < a_pCreature->m_lstEffects.num; ++i) {
            CGameEffect* l_pEffect = a_pCreature->m_lstEffects[i];
            if (l_matches(*l_pEffect)) {
                a_pCreature->RemoveEffectById(l_pEffect->m_nId);
                l_bRemoved = true;
                break;
            }
        }
    }
    return 0;
}

// The attack half of an enhancement alone, as effect 10, for types 56 to 59.
int ApplyAttackBonus(Item* a_pItem, Property* a_pProperty, Creature* a_pCreature, uint32_t a_nSlot, int a_bFlag)
{
    const int32_t l_nAmount = MeleeCost(*a_pProperty);
    const int32_t l_nKind = AttackKind(a_nSlot);
    if (l_nAmount == 0 || l_nKind == 0) {
        return 0;
    }
    CGameEffect* l_pEffect = NewEffect(10, a_pItem);
    l_pEffect->SetInteger(0, l_nAmount);
    l_pEffect->SetInteger(1, l_nKind);
    SetVersus(l_pEffect, VersusOf(WeaponVersus(a_pProperty->m_nPropertyName, 56), a_pProperty->m_nSubType));
    // Position 1 holds the attack kind in a type 10 effect, so that is the integer changed for the
    // off-hand copy.
    ApplyWithOffHandCopy(a_pItem, a_pCreature, l_pEffect, 1, a_bFlag);
    return 0;
}

int RemoveAttackBonus(Item* a_pItem, Property* a_pProperty, Creature* a_pCreature, uint32_t a_nSlot)
{
    const int32_t l_nAmount = MeleeCost(*a_pProperty);
    const int32_t l_nKind = AttackKind(a_nSlot);
    const VersusInts l_versus = VersusOf(WeaponVersus(a_pProperty->m_nPropertyName, 56), a_pProperty->m_nSubType);
    RemoveFirst(a_pCreature, a_pItem, 10, [&](const CGameEffect& e) {
        // Looks for the kind of the slot itself. The off-hand copy carries kind 2 and may not
        // match, but leaves through the shared id.
        return e.GetInteger(0) == l_nAmount && e.GetInteger(1) == l_nKind && VersusMatches(&e, l_versus);
    });
    return 0;
}

// Takes the amount as a positive number; effect type 11 itself stands for the lowering. The caller
// has already turned the table's sign.
CGameEffect* NewAttackPenalty(Item* a_pItem, int32_t a_nAmount, int32_t a_nKind)
{
    CGameEffect* l_pEffect = NewEffect(11, a_pItem);
    l_pEffect->SetInteger(0, a_nAmount);
    l_pEffect->SetInteger(1, a_nKind);
    l_pEffect->SetInteger(2, kAnyRace);
    return l_pEffect;
}

// Integer 1 holds the weapon's damage flags and integer 5 the attack kind, the same layout as the
// type 13 damage bonus.
CGameEffect* NewDamagePenalty(Item* a_pItem, int32_t a_nAmount, int32_t a_nKind)
{
    CGameEffect* l_pEffect = NewEffect(14, a_pItem);
    l_pEffect->SetInteger(0, a_nAmount);
    l_pEffect->SetInteger(1, DamageFlagsOf(a_pItem));
    l_pEffect->SetInteger(2, kAnyRace);
    l_pEffect->SetInteger(5, a_nKind);
    return l_pEffect;
}

void RemoveAttackPenalty(Item* a_pItem, Creature* a_pCreature, int32_t a_nAmount, int32_t a_nKind)
{
    RemoveFirst(a_pCreature, a_pItem, 11, [&](const CGameEffect& e) {
        return e.GetInteger(0) == a_nAmount && e.GetInteger(2) == kAnyRace && e.GetInteger(1) == a_nKind;
    });
}

void RemoveDamagePenalty(Item* a_pItem, Creature* a_pCreature, int32_t a_nAmount, int32_t a_nKind)
{
    // Flags are read from the item again, and one common bit is enough for a match.
    const int32_t l_nFlags = DamageFlagsOf(a_pItem);
    RemoveFirst(a_pCreature, a_pItem, 14, [&](const CGameEffect& e) {
        return e.GetInteger(0) == a_nAmount && e.GetInteger(2) == kAnyRace && e.GetInteger(5) == a_nKind &&
               (e.GetInteger(1) & l_nFlags) != 0;
    });
}

// Lowers both attack and damage by one amount from table 20. An entry of -2 becomes 2 in each
// effect.
int Apply10(Item* a_pItem, Property* a_pProperty, Creature* a_pCreature, uint32_t a_nSlot, int a_bFlag)
{
    const int32_t l_nAmount = -V(20, *a_pProperty);
    if (l_nAmount == 0) {
        return 0;
    }
    const int32_t l_nKind = AttackKind(a_nSlot);
    ApplyWithOffHandCopy(a_pItem, a_pCreature, NewAttackPenalty(a_pItem, l_nAmount, l_nKind), 1, a_bFlag);
    // Both effects are made from scratch and neither is a copy of the other, so Remove10 has to
    // look for each of them separately.
    ApplyWithOffHandCopy(a_pItem, a_pCreature, NewDamagePenalty(a_pItem, l_nAmount, l_nKind), 5, a_bFlag);
    return 0;
}

int Remove10(Item* a_pItem, Property* a_pProperty, Creature* a_pCreature, uint32_t a_nSlot)
{
    const int32_t l_nAmount = -V(20, *a_pProperty);
    RemoveAttackPenalty(a_pItem, a_pCreature, l_nAmount, AttackKind(a_nSlot));
    RemoveDamagePenalty(a_pItem, a_pCreature, l_nAmount, AttackKind(a_nSlot));
    return 0;
}

// The damage half of property 10 alone.
int Apply21(Item* a_pItem, Property* a_pProperty, Creature* a_pCreature, uint32_t a_nSlot, int a_bFlag)
{
    const int32_t l_nAmount = -V(20, *a_pProperty);
    if (l_nAmount != 0) {
        ApplyWithOffHandCopy(a_pItem, a_pCreature, NewDamagePenalty(a_pItem, l_nAmount, AttackKind(a_nSlot)), 5,
                             a_bFlag);
    }
    return 0;
}

int Remove21(Item* a_pItem, Property* a_pProperty, Creature* a_pCreature, uint32_t a_nSlot)
{
    RemoveDamagePenalty(a_pItem, a_pCreature, -V(20, *a_pProperty), AttackKind(a_nSlot));
    return 0;
}

// The attack half of property 10 alone. It reads the same table and builds the same effect, so
// Remove60 can use the shared search.
int Apply60(Item* a_pItem, Property* a_pProperty, Creature* a_pCreature, uint32_t a_nSlot, int a_bFlag)
{
    const int32_t l_nAmount = -V(20, *a_pProperty);
    if (l_nAmount != 0) {
        ApplyWithOffHandCopy(a_pItem, a_pCreature, NewAttackPenalty(a_pItem, l_nAmount, AttackKind(a_nSlot)), 1,
                             a_bFlag);
    }
    return 0;
}

int Remove60(Item* a_pItem, Property* a_pProperty, Creature* a_pCreature, uint32_t a_nSlot)
{
    RemoveAttackPenalty(a_pItem, a_pCreature, -V(20, *a_pProperty), AttackKind(a_nSlot));
    return 0;
}

// ---- Damage bonus (16-19) ----

bool NoDamageBonusBase(const Item* a_pItem)
{
    // Items of these three base types get no damage bonus from properties 16 to 19.
    const int32_t l_nBase = a_pItem->m_nBaseItem;
    return l_nBase == 20 || l_nBase == 25 || l_nBase == 27;
}

int32_t DamageBonusFlag(const Property& a_property)
{
    // Type 16 names the damage row in its subtype. Types 17 to 19 need the subtype for the
    // opponent, so their damage row sits in the first parameter.
    return DamageFlag(a_property.m_nPropertyName == 16 ? a_property.m_nSubType : a_property.m_nParam1Value);
}

int ApplyDamageBonus(Item* a_pItem, Property* a_pProperty, Creature* a_pCreature, uint32_t a_nSlot, int a_bFlag)
{
    const int32_t l_nKind = AttackKind(a_nSlot);
    // Tested before anything is allocated; a cost value of 0 means no bonus.
    if (NoDamageBonusBase(a_pItem) || a_pProperty->m_nCostValue == 0 || l_nKind == 0) {
        return 0;
    }
    const int32_t l_nFlag = DamageBonusFlag(*a_pProperty);
    // An unknown damage row was already logged by DamageFlag.
    if (l_nFlag == 0) {
        return 0;
    }
    CGameEffect* l_pEffect = NewEffect(13, a_pItem);
    // Stores the cost value itself and reads no table: integer 0 of a type 13 effect can be a row
    // of the damage cost table, as EnhancementDamageCode also uses it.
    l_pEffect->SetInteger(0, a_pProperty->m_nCostValue);
    l_pEffect->SetInteger(1, l_nFlag);
    SetVersus(l_pEffect, VersusOf(WeaponVersus(a_pProperty->m_nPropertyName, 16), a_pProperty->m_nSubType));
    l_pEffect->SetInteger(5, l_nKind);
    ApplyWithOffHandCopy(a_pItem, a_pCreature, l_pEffect, 5, a_bFlag);
    return 0;
}

// Repeats none of the apply conditions except through the values compared. Where the apply built
// nothing, nothing of this item fits and the call does nothing.
int RemoveDamageBonus(Item* a_pItem, Property* a_pProperty, Creature* a_pCreature, uint32_t a_nSlot)
{
    const int32_t l_nFlag = DamageBonusFlag(*a_pProperty);
    const int32_t l_nKind = AttackKind(a_nSlot);
    const VersusInts l_versus = VersusOf(WeaponVersus(a_pProperty->m_nPropertyName, 16), a_pProperty->m_nSubType);
    RemoveFirst(a_pCreature, a_pItem, 13, [&](const CGameEffect& e) {
        return e.GetInteger(0) == a_pProperty->m_nCostValue && e.GetInteger(5) == l_nKind &&
               e.GetInteger(1) == l_nFlag && VersusMatches(&e, l_versus);
    });
    return 0;
}

// ---- Bonus feat (12, 38) and spell slots (13) ----

int32_t FeatOf(const Property& a_property, bool& r_bFound)
{
    CQDTwoDimArrays* l_pTables = Tables();
    int32_t l_nFeat = 0;
    // The found flag separates feat 0 from a row that could not be read, since both leave 0 in the
    // value.
    r_bFound = ReadInt(l_pTables != nullptr ? l_pTables->m_pIprp_feats.get() : nullptr, a_property.m_nSubType,
                       "FeatIndex", l_nFeat);
    return l_nFeat;
}

int Apply12(Item* a_pItem, Property* a_pProperty, Creature* a_pCreature, uint32_t, int a_bFlag)
{
    bool l_bFound = false;
    const int32_t l_nFeat = FeatOf(*a_pProperty, l_bFound);
    // Without statistics or a readable feat row no effect is built.
    if (a_pCreature->m_pStats == nullptr || !l_bFound) {
        return 0;
    }
    CGameEffect* l_pEffect = NewEffect(83, a_pItem);
    l_pEffect->SetInteger(0, l_nFeat);
    ApplyFlagTwice(a_pCreature, l_pEffect, a_bFlag);
    return 0;
}

int Remove12(Item* a_pItem, Property* a_pProperty, Creature* a_pCreature, uint32_t)
{
    bool l_bFound = false;
    const int32_t l_nFeat = FeatOf(*a_pProperty, l_bFound);
    RemoveFirst(a_pCreature, a_pItem, 83, [&](const CGameEffect& e) { return e.GetInteger(0) == l_nFeat; });
    return 0;
}

// Gives one fixed feat through the same effect type as property 12; the subtype and cost are not
// looked at.
int Apply38(Item* a_pItem, Property*, Creature* a_pCreature, uint32_t, int a_bFlag)
{
    CGameEffect* l_pEffect = NewEffect(83, a_pItem);
    l_pEffect->SetInteger(0, 212);
    Apply(a_pCreature, l_pEffect, a_bFlag);
    return 0;
}

int Remove38(Item* a_pItem, Property*, Creature* a_pCreature, uint32_t)
{
    RemoveFirst(a_pCreature, a_pItem, 83, [](const CGameEffect& e) { return e.GetInteger(0) == 212; });
    return 0;
}

// The last class entry of the class id named by the subtype; 255 when none.
uint8_t SpellSlotEntry(const Creature* a_pCreature, const Property& a_property)
{
    const CQDSCreatureStats* l_pStats = a_pCreature->m_pStats;
    uint8_t l_nEntry = 255;
    // The null test comes first in the condition, so missing statistics end the loop before they
    // are used and give 255. If a class id occurred twice, the later entry would win.
    for (uint8_t i = 0; l_pStats != nullptr && i < l_pStats->GetNumClasses(); ++i) {
        if (l_pStats->GetClass(i) == a_property.m_nSubType) {
            l_nEntry = i;
        }
    }
    return l_nEntry;
}

// Changes the statistics directly and builds no effect. Removing an item's effects by creator
// therefore cannot undo it; each call needs its matching Remove13.
int Apply13(Item*, Property* a_pProperty, Creature* a_pCreature, uint32_t, int)
{
    const uint8_t l_nEntry = SpellSlotEntry(a_pCreature, *a_pProperty);
    const uint8_t l_nLevel = static_cast<uint8_t>(a_pProperty->m_nCostValue & 0xff);
    // An entry other than 255 also proves that the statistics exist, since SpellSlotEntry found it
    // there. The level is the low byte of the cost value.
    if (l_nEntry != 255 && l_nLevel < CQDSCreatureClass::kSpellLevels) {
        a_pCreature->m_pStats->ModifyBonusSpellSlots(l_nEntry, l_nLevel, 1);
    }
    return 0;
}

int Remove13(Item*, Property* a_pProperty, Creature* a_pCreature, uint32_t)
{
    const uint8_t l_nEntry = SpellSlotEntry(a_pCreature, *a_pProperty);
    const uint8_t l_nLevel = static_cast<uint8_t>(a_pProperty->m_nCostValue & 0xff);
    if (l_nEntry == 255 || l_nLevel >= CQDSCreatureClass::kSpellLevels) {
        return 0;
    }
    // Safe to dereference: with null statistics the entry would be 255 and the function would have
    // returned.
    CQDSCreatureStats& r_stats = *a_pCreature->m_pStats;
    r_stats.ModifyBonusSpellSlots(l_nEntry, l_nLevel, -1);
    const uint16_t l_nClass = a_pProperty->m_nSubType;
    // For class ids 1 and 9 one remaining spell of the level goes along with the slot. The test
    // for more than 0 keeps the count from being lowered when none is left.
    if ((l_nClass == 1 || l_nClass == 9) && r_stats.GetSpellsRemaining(l_nEntry, l_nLevel) > 0) {
        r_stats.DecrementSpellsRemaining(l_nEntry, l_nLevel);
    }
    return 0;
}

// ---- Damage immunity, resistance, reduction, vulnerability (20, 22-24) ----

int Apply20(Item* a_pItem, Property* a_pProperty, Creature* a_pCreature, uint32_t, int a_bFlag)
{
    // The property names its own cost table here, and a missing table stops the effect instead of
    // giving an amount of 0.
    const C2DA* l_pTable = CostTable(a_pProperty->m_nCostTable);
    // Row 13 is the last one accepted, giving flag 1 << 11 = 2048.
    if (l_pTable == nullptr || a_pProperty->m_nSubType > 13) {
        return 0;
    }
    CGameEffect* l_pEffect = NewEffect(16, a_pItem);
    l_pEffect->SetInteger(0, DamageFlag(a_pProperty->m_nSubType));
    l_pEffect->SetInteger(1, CostValueOf(l_pTable, *a_pProperty));
    ApplyFlagTwice(a_pCreature, l_pEffect, a_bFlag);
    return 0;
}

int Remove20(Item* a_pItem, Property* a_pProperty, Creature* a_pCreature, uint32_t)
{
    // Flag and amount are worked out just as in Apply20, so they agree as long as the table is the
    // same.
    const int32_t l_nFlag = DamageFlag(a_pProperty->m_nSubType);
    const int32_t l_nAmount = CostValueOf(CostTable(a_pProperty->m_nCostTable), *a_pProperty);
    RemoveFirst(a_pCreature, a_pItem, 16,
                [&](const CGameEffect& e) { return e.GetInteger(0) == l_nFlag && e.GetInteger(1) == l_nAmount; });
    return 0;
}

// Effect type with int0 and int1; nothing when int0 came from an unknown row.
int ApplyPair(uint16_t a_nType, int32_t a_nFirst, int32_t a_nSecond, Item* a_pItem, Creature* a_pCreature,
              int a_bFlag)
{
    // Does no checking of its own; a caller that wants to refuse 0 does so before the call.
    CGameEffect* l_pEffect = NewEffect(a_nType, a_pItem);
    l_pEffect->SetInteger(0, a_nFirst);
    l_pEffect->SetInteger(1, a_nSecond);
    Apply(a_pCreature, l_pEffect, a_bFlag);
    return 0;
}

int RemovePair(uint16_t a_nType, int32_t a_nFirst, int32_t a_nSecond, Item* a_pItem, Creature* a_pCreature)
{
    // Compares both integers, so it fits only effects whose second integer can be worked out
    // again.
    RemoveFirst(a_pCreature, a_pItem, a_nType,
                [&](const CGameEffect& e) { return e.GetInteger(0) == a_nFirst && e.GetInteger(1) == a_nSecond; });
    return 0;
}

// The subtype is stored one higher: subtype 0 becomes 1 in integer 1. Remove22 adds the same 1.
int Apply22(Item* i, Property* p, Creature* c, uint32_t, int f) { return ApplyPair(12, A(6, *p), p->m_nSubType + 1, i, c, f); }
int Remove22(Item* i, Property* p, Creature* c, uint32_t) { return RemovePair(12, A(6, *p), p->m_nSubType + 1, i, c); }

// Effect 2 holds the damage flag first and the amount from table 7 second. Row 14 gives flag 4096;
// a row past it gives 0 and no effect.
int Apply23(Item* i, Property* p, Creature* c, uint32_t, int f)
{
    const int32_t l_nFlag = DamageFlag(p->m_nSubType);
    return l_nFlag != 0 ? ApplyPair(2, l_nFlag, A(7, *p), i, c, f) : 0;
}
// An unknown row gives flag 0 here as well, which no effect built by Apply23 holds, so nothing is
// removed.
int Remove23(Item* i, Property* p, Creature* c, uint32_t) { return RemovePair(2, DamageFlag(p->m_nSubType), A(7, *p), i, c); }

// The same shape as property 23, with effect 17 and the Value column of table 22.
int Apply24(Item* i, Property* p, Creature* c, uint32_t, int f)
{
    const int32_t l_nFlag = DamageFlag(p->m_nSubType);
    return l_nFlag != 0 ? ApplyPair(17, l_nFlag, V(22, *p), i, c, f) : 0;
}
int Remove24(Item* i, Property* p, Creature* c, uint32_t) { return RemovePair(17, DamageFlag(p->m_nSubType), V(22, *p), i, c); }

// ---- Single effects (26, 28, 29, 35, 39, 51-54, 71, 73, 78, 84) ----

int Apply26(Item* i, Property*, Creature* c, uint32_t, int f) { return ApplyPair(69, 2, 0, i, c, f); }
int Remove26(Item* i, Property*, Creature* c, uint32_t)
{
    // Only integer 0 is compared, as the second is the same for every effect of this property.
    RemoveFirst(c, i, 69, [](const CGameEffect& e) { return e.GetInteger(0) == 2; });
    return 0;
}

// Shared by property 28 (effect 49) and property 29 (effect 56). The table's sign is turned, so an
// entry of -4 is stored as 4.
int ApplyAcOrSkillPenalty(uint16_t a_nType, uint8_t a_nTable, Item* a_pItem, Property* a_pProperty,
                          Creature* a_pCreature, int a_bFlag)
{
    const int32_t l_nAmount = -V(a_nTable, *a_pProperty);
    if (l_nAmount == 0) {
        return 0;
    }
    CGameEffect* l_pEffect = NewEffect(a_nType, a_pItem);
    l_pEffect->SetInteger(0, a_pProperty->m_nSubType);
    l_pEffect->SetInteger(1, l_nAmount);
    l_pEffect->SetInteger(2, kAnyRace);
    // Only effect 49 uses integer 5 for damage kinds; it then covers all of them.
    if (a_nType == 49) {
        l_pEffect->SetInteger(5, kAllDamageKinds);
    }
    Apply(a_pCreature, l_pEffect, a_bFlag);
    return 0;
}

int RemoveAcOrSkillPenalty(uint16_t a_nType, uint8_t a_nTable, Item* a_pItem, Property* a_pProperty,
                           Creature* a_pCreature)
{
    const int32_t l_nAmount = -V(a_nTable, *a_pProperty);
    RemoveFirst(a_pCreature, a_pItem, a_nType, [&](const CGameEffect& e) {
        return e.GetInteger(0) == a_pProperty->m_nSubType && e.GetInteger(1) == l_nAmount &&
               e.GetInteger(2) == kAnyRace;
    });
    return 0;
}

// The two properties differ only in effect type and table. Each remove has to name the same pair
// as its apply, or the amounts will not match.
int Apply28(Item* i, Property* p, Creature* c, uint32_t, int f) { return ApplyAcOrSkillPenalty(49, 20, i, p, c, f); }
int Remove28(Item* i, Property* p, Creature* c, uint32_t) { return RemoveAcOrSkillPenalty(49, 20, i, p, c); }
int Apply29(Item* i, Property* p, Creature* c, uint32_t, int f) { return ApplyAcOrSkillPenalty(56, 21, i, p, c, f); }
int Remove29(Item* i, Property* p, Creature* c, uint32_t) { return RemoveAcOrSkillPenalty(56, 21, i, p, c); }

int Apply35(Item* i, Property*, Creature* c, uint32_t, int f)
{
    // The effect carries no integers of its own, so Remove35 can go by type and item alone.
    ApplyFlagTwice(c, NewEffect(1, i), f);
    return 0;
}
int Remove35(Item* i, Property*, Creature* c, uint32_t)
{
    RemoveFirst(c, i, 1, [](const CGameEffect&) { return true; });
    return 0;
}

// Effect 33 is also built by property 36 with amount 16, so the remove compares the amount and not
// just the type.
int Apply39(Item* i, Property* p, Creature* c, uint32_t, int f)
{
    const int32_t l_nAmount = V(11, *p);
    return l_nAmount != 0 ? ApplyPair(33, l_nAmount, 0, i, c, f) : 0;
}
int Remove39(Item* i, Property* p, Creature* c, uint32_t)
{
    const int32_t l_nAmount = V(11, *p);
    RemoveFirst(c, i, 33, [&](const CGameEffect& e) { return e.GetInteger(0) == l_nAmount; });
    return 0;
}

int32_t Regeneration(const Property& a_property)
{
    // Caps the value at 20: a cost value of 25 gives 20. Apply and remove both go through here, so
    // the capped number is also the one searched for.
    return std::min<int32_t>(a_property.m_nCostValue, 20);
}

int Apply51(Item* i, Property* p, Creature* c, uint32_t, int f)
{
    // The second integer is the same for every effect of this property, so Remove51 compares only
    // the first.
    return p->m_nCostValue != 0 ? ApplyPair(7, Regeneration(*p), 6000, i, c, f) : 0;
}
int Remove51(Item* i, Property* p, Creature* c, uint32_t)
{
    RemoveFirst(c, i, 7, [&](const CGameEffect& e) { return e.GetInteger(0) == Regeneration(*p); });
    return 0;
}

// Reads no table: the cost value is the amount and the subtype goes into integer 0 unchanged.
int Apply52(Item* i, Property* p, Creature* c, uint32_t, int f)
{
    if (p->m_nCostValue == 0) {
        return 0;
    }
    CGameEffect* l_pEffect = NewEffect(55, i);
    l_pEffect->SetInteger(0, p->m_nSubType);
    l_pEffect->SetInteger(1, p->m_nCostValue);
    l_pEffect->SetInteger(2, kAnyRace);
    Apply(c, l_pEffect, f);
    return 0;
}
// Leaves out the race integer, which Apply52 always sets to the same value.
int Remove52(Item* i, Property* p, Creature* c, uint32_t) { return RemovePair(55, p->m_nSubType, p->m_nCostValue, i, c); }

int Apply53(Item* i, Property* p, Creature* c, uint32_t, int f)
{
    const C2DA* l_pTable = CostTable(p->m_nCostTable);
    if (l_pTable == nullptr) {
        return 0;
    }
    CGameEffect* l_pEffect = NewEffect(50, i);
    // The spell comes from the SpellIndex column of the table the property itself names, not from
    // the usual Value column.
    l_pEffect->SetInteger(0, CostValueOf(l_pTable, *p, "SpellIndex"));
    ApplyFlagTwice(c, l_pEffect, f);
    return 0;
}
int Remove53(Item* i, Property* p, Creature* c, uint32_t)
{
    // A missing table gives 0 here, while Apply53 builds nothing in that case.
    const int32_t l_nSpell = CostValueOf(CostTable(p->m_nCostTable), *p, "SpellIndex");
    RemoveFirst(c, i, 50, [&](const CGameEffect& e) { return e.GetInteger(0) == l_nSpell; });
    return 0;
}

// Spell level absorption: int0 levels (9 all), int1 -1, int2 school (0 any), int3 1.
int ApplyAbsorption(int32_t a_nLevels, int32_t a_nSchool, Item* a_pItem, Creature* a_pCreature, int a_bFlag)
{
    CGameEffect* l_pEffect = NewEffect(65, a_pItem);
    l_pEffect->SetInteger(0, a_nLevels);
    l_pEffect->SetInteger(1, -1);
    l_pEffect->SetInteger(2, a_nSchool);
    l_pEffect->SetInteger(3, 1);
    ApplyFlagTwice(a_pCreature, l_pEffect, a_bFlag);
    return 0;
}

int RemoveAbsorption(int32_t a_nLevels, int32_t a_nSchool, Item* a_pItem, Creature* a_pCreature)
{
    RemoveFirst(a_pCreature, a_pItem, 65, [&](const CGameEffect& e) {
        // Integer 3 is not compared because it is 1 in every effect ApplyAbsorption makes.
        return e.GetInteger(0) == a_nLevels && e.GetInteger(1) == -1 && e.GetInteger(2) == a_nSchool;
    });
    return 0;
}

// Covers all levels for one school. Subtypes 0 to 7 are stored as schools 1 to 8, because school 0
// means any school.
int Apply54(Item* i, Property* p, Creature* c, uint32_t, int f)
{
    if (p->m_nSubType > 7) {
        Log("Item property: school row %d is unknown (last %d); nothing applied.\n", p->m_nSubType, 7);
        return 0;
    }
    return ApplyAbsorption(9, p->m_nSubType + 1, i, c, f);
}
int Remove54(Item* i, Property* p, Creature* c, uint32_t)
{
    // A higher subtype was never applied, so there is nothing to look for.
    return p->m_nSubType <= 7 ? RemoveAbsorption(9, p->m_nSubType + 1, i, c) : 0;
}
// The reverse of property 54: the cost value limits the levels, and school 0 leaves the school
// open. The two share effect 65 and are told apart by these integers.
int Apply78(Item* i, Property* p, Creature* c, uint32_t, int f) { return ApplyAbsorption(p->m_nCostValue, 0, i, c, f); }
int Remove78(Item* i, Property* p, Creature* c, uint32_t) { return RemoveAbsorption(p->m_nCostValue, 0, i, c); }

int Apply71(Item* i, Property*, Creature* c, uint32_t, int f)
{
    Apply(c, NewEffect(72, i), f);
    return 0;
}
int Remove71(Item* i, Property*, Creature* c, uint32_t)
{
    RemoveFirst(c, i, 72, [](const CGameEffect&) { return true; });
    return 0;
}

// The cost value is stored as it is, 0 included. The remove ignores it and takes the first effect
// 77 of the item.
int Apply73(Item* i, Property* p, Creature* c, uint32_t, int f) { return ApplyPair(77, p->m_nCostValue, 0, i, c, f); }
int Remove73(Item* i, Property*, Creature* c, uint32_t)
{
    RemoveFirst(c, i, 77, [](const CGameEffect&) { return true; });
    return 0;
}

int32_t ArcaneFailure(const Property& a_property, bool& r_bFound)
{
    CQDTwoDimArrays* l_pTables = Tables();
    int32_t l_nValue = 0;
    // Reports whether the row was read, so that a table value of 0 can still be applied.
    r_bFound = ReadInt(l_pTables != nullptr ? l_pTables->m_pIPRP_ARCSPELL.get() : nullptr, a_property.m_nCostValue,
                       "Value", l_nValue);
    return l_nValue;
}

int Apply84(Item* i, Property* p, Creature* c, uint32_t, int f)
{
    bool l_bFound = false;
    const int32_t l_nValue = ArcaneFailure(*p, l_bFound);
    // Here only a failed read stops the effect; the value keeps its sign and may be 0.
    return l_bFound ? ApplyPair(25, l_nValue, 0, i, c, f) : 0;
}
int Remove84(Item* i, Property* p, Creature* c, uint32_t)
{
    bool l_bFound = false;
    const int32_t l_nValue = ArcaneFailure(*p, l_bFound);
    RemoveFirst(c, i, 25, [&](const CGameEffect& e) { return e.GetInteger(0) == l_nValue; });
    return 0;
}

// ---- Immunities (37, 75) ----

int32_t ImmunityKind(uint16_t a_nSubType)
{
    // Translates the property's row into the number the effect stores: subtype 6 gives 28.
    // Anything past the ten rows gives -1, which both callers treat as nothing to do.
    static constexpr int32_t kKinds[10] = {30, 29, 1, 2, 3, 4, 28, 6, 31, 32};
    return a_nSubType < 10 ? kKinds[a_nSubType] : -1;
}

// Sets the race integer to kAnyRace, so the immunity holds against every race.
CGameEffect* NewImmunity(Item* a_pItem, int32_t a_nKind)
{
    CGameEffect* l_pEffect = NewEffect(22, a_pItem);
    l_pEffect->SetInteger(0, a_nKind);
    l_pEffect->SetInteger(1, kAnyRace);
    return l_pEffect;
}

int Apply37(Item* i, Property* p, Creature* c, uint32_t, int f)
{
    const int32_t l_nKind = ImmunityKind(p->m_nSubType);
    if (l_nKind < 0) {
        Log("Item property: immunity row %d is unknown (last %d); nothing applied.\n", p->m_nSubType, 9);
        return 0;
    }
    CGameEffect* l_pEffect = NewImmunity(i, l_nKind);
    CGameEffect* l_pSecond = nullptr;
    // Subtype 1 grants two kinds, 29 from the table and 19 added here. The copy is made before
    // either is applied and keeps the same id.
    if (p->m_nSubType == 1) {
        l_pSecond = CopyOf(l_pEffect);
        l_pSecond->SetInteger(0, 19);
    }
    ApplyFlagTwice(c, l_pEffect, f);
    if (l_pSecond != nullptr) {
        ApplyFlagTwice(c, l_pSecond, f);
    }
    return 0;
}
int Remove37(Item* i, Property* p, Creature* c, uint32_t)
{
    const int32_t l_nKind = ImmunityKind(p->m_nSubType);
    if (l_nKind >= 0) {
        // Finds the kind from the table; for subtype 1 the extra kind 19 leaves with it through
        // the shared id.
        RemoveFirst(c, i, 22, [&](const CGameEffect& e) { return e.GetInteger(0) == l_nKind; });
    }
    return 0;
}

// Used by both Apply75 and Remove75, so a kind added here is granted and removed without further
// changes.
constexpr int32_t kMindImmunities[4] = {6, 9, 10, 24};

int Apply75(Item* i, Property*, Creature* c, uint32_t, int f)
{
    for (int32_t l_nKind : kMindImmunities) {
        // Four separate effects that share no id, which is why Remove75 has to use RemoveEvery.
        ApplyFlagTwice(c, NewImmunity(i, l_nKind), f);
    }
    return 0;
}
int Remove75(Item* i, Property*, Creature* c, uint32_t)
{
    RemoveEvery(c, i, 22, [](const CGameEffect& e) {
        return std::find(std::begin(kMindImmunities), std::end(kMindImmunities), e.GetInteger(0)) !=
               std::end(kMindImmunities);
    });
    return 0;
}

// ---- Saving throws (40, 41, 49, 50) ----

// By save: fortitude 1, will 3, reflex 2 in int1; by save kind: int2.
bool SaveIntegers(const Property& a_property, bool a_bBySave, int32_t& r_nSave, int32_t& r_nKind)
{
    // Cleared first so that the integer the chosen branch does not set stays 0; both are stored in
    // the effect and compared on removal.
    r_nSave = 0;
    r_nKind = 0;
    const uint16_t l_nSub = a_property.m_nSubType;
    if (a_bBySave) {
        // Rows 2 and 3 change places: subtype 2 gives save 3 and subtype 3 gives save 2.
        static constexpr int32_t kSaves[4] = {0, 1, 3, 2};
        if (l_nSub > 3) {
            Log("Item property: saving throw row %d is unknown (last %d); nothing applied.\n", l_nSub, 3);
            return false;
        }
        r_nSave = kSaves[l_nSub];
        return true;
    }
    // A lookup by subtype: row 3 gives 12 and row 21 gives 17. Rows 0, 2 and 10 give 0, the value
    // this integer has when the property goes by save.
    static constexpr int32_t kKinds[22] = {0, 6, 0, 12, 11, 3, 13, 8, 4, 7, 0, 1, 10, 2, 9, 5, 14, 15, 18, 19, 16, 17};
    if (l_nSub > 21) {
        Log("Item property: saving throw kind row %d is unknown (last %d); nothing applied.\n", l_nSub, 21);
        return false;
    }
    r_nKind = kKinds[l_nSub];
    return true;
}

// Serves bonuses and penalties alike: the sign of the table value decides which effect is built.
int ApplySave(int32_t a_nAmount, bool a_bBySave, Item* a_pItem, Property* a_pProperty, Creature* a_pCreature,
              int a_bFlag)
{
    int32_t l_nSave = 0;
    int32_t l_nKind = 0;
    if (a_nAmount == 0 || !SaveIntegers(*a_pProperty, a_bBySave, l_nSave, l_nKind)) {
        return 0;
    }
    // An amount of 3 becomes effect 26 with 3, an amount of -3 effect 27 with 3. RemoveSave makes
    // the same choice and compares the same absolute value.
    CGameEffect* l_pEffect = NewEffect(a_nAmount > 0 ? 26 : 27, a_pItem);
    l_pEffect->SetInteger(0, std::abs(a_nAmount));
    l_pEffect->SetInteger(1, l_nSave);
    l_pEffect->SetInteger(2, l_nKind);
    l_pEffect->SetInteger(3, kAnyRace);
    Apply(a_pCreature, l_pEffect, a_bFlag);
    return 0;
}

int RemoveSave(int32_t a_nAmount, bool a_bBySave, Item* a_pItem, Property* a_pProperty, Creature* a_pCreature)
{
    int32_t l_nSave = 0;
    int32_t l_nKind = 0;
    if (a_nAmount == 0 || !SaveIntegers(*a_pProperty, a_bBySave, l_nSave, l_nKind)) {
        return 0;
    }
    RemoveFirst(a_pCreature, a_pItem, a_nAmount > 0 ? 26 : 27, [&](const CGameEffect& e) {
        // All four integers count, so a bonus to one save is not taken for an equal bonus against
        // one kind.
        return e.GetInteger(0) == std::abs(a_nAmount) && e.GetInteger(3) == kAnyRace && e.GetInteger(1) == l_nSave &&
               e.GetInteger(2) == l_nKind;
    });
    return 0;
}

// Properties 40 and 41 read table 1, and 49 and 50 table 20. The true or false argument picks
// whether the subtype names a save or a kind, and has to agree between apply and remove.
int Apply40(Item* i, Property* p, Creature* c, uint32_t, int f) { return ApplySave(V(1, *p), false, i, p, c, f); }
int Remove40(Item* i, Property* p, Creature* c, uint32_t) { return RemoveSave(V(1, *p), false, i, p, c); }
int Apply41(Item* i, Property* p, Creature* c, uint32_t, int f) { return ApplySave(V(1, *p), true, i, p, c, f); }
int Remove41(Item* i, Property* p, Creature* c, uint32_t) { return RemoveSave(V(1, *p), true, i, p, c); }
int Apply49(Item* i, Property* p, Creature* c, uint32_t, int f) { return ApplySave(V(20, *p), false, i, p, c, f); }
int Remove49(Item* i, Property* p, Creature* c, uint32_t) { return RemoveSave(V(20, *p), false, i, p, c); }
int Apply50(Item* i, Property* p, Creature* c, uint32_t, int f) { return ApplySave(V(20, *p), true, i, p, c, f); }
int Remove50(Item* i, Property* p, Creature* c, uint32_t) { return RemoveSave(V(20, *p), true, i, p, c); }

// ---- Light (44) ----

int32_t LightVisual(Item* a_pItem, const Property& a_property)
{
    static constexpr int32_t kColourBase[7] = {153, 157, 161, 165, 177, 169, 173};
    // The item itself has to have property 44 at this moment, on removal too; taking the property
    // off the item first would leave Remove44 with -1 and nothing to search for.
    if (a_pItem->HasItemProperty(44, 0) == 0 || a_property.m_nParam1Value > 6 || a_property.m_nCostValue < 1 ||
        a_property.m_nCostValue > 4) {
        return -1;
    }
    // Each colour owns four numbers in a row, one per brightness. Colour 4 with cost value 2 gives
    // 177 + 2 - 1 = 178.
    return kColourBase[a_property.m_nParam1Value] + a_property.m_nCostValue - 1;
}

int Apply44(Item* i, Property* p, Creature* c, uint32_t, int f)
{
    const int32_t l_nVisual = LightVisual(i, *p);
    // Only -1 marks a property without a visual; every valid result is at least 153.
    if (l_nVisual >= 0) {
        CGameEffect* l_pEffect = NewEffect(54, i);
        l_pEffect->SetInteger(0, l_nVisual);
        ApplyFlagTwice(c, l_pEffect, f);
    }
    return 0;
}
int Remove44(Item* i, Property* p, Creature* c, uint32_t)
{
    const int32_t l_nVisual = LightVisual(i, *p);
    if (l_nVisual >= 0) {
        RemoveFirst(c, i, 54, [&](const CGameEffect& e) { return e.GetInteger(0) == l_nVisual; });
    }
    return 0;
}

// ---- Spell-like marks (79) ----

int Apply79(Item* i, Property* p, Creature* c, uint32_t, int f)
{
    // Two effects belong to one property: type 58 carries the subtype and type 59 has no integers
    // of its own.
    CGameEffect* l_pFirst = NewEffect(58, i);
    l_pFirst->SetInteger(0, p->m_nSubType);
    CGameEffect* l_pSecond = NewEffect(59, i);
    for (CGameEffect* l_pEffect : {l_pFirst, l_pSecond}) {
        // Replaces only the bits under the mask and keeps the rest of the subtype field as it was.
        l_pEffect->m_nSubType = static_cast<uint16_t>((l_pEffect->m_nSubType & ~CGameEffect::kSubTypeMask) |
                                                      CGameEffect::SUBTYPE_MAGICAL);
    }
    ApplyFlagTwice(c, l_pFirst, f);
    ApplyFlagTwice(c, l_pSecond, f);
    return 0;
}
int Remove79(Item* i, Property* p, Creature* c, uint32_t)
{
    // Takes every effect 58 with this subtype but just one effect 59, which can be told only by
    // its type and item.
    RemoveEvery(c, i, 58, [&](const CGameEffect& e) { return e.GetInteger(0) == p->m_nSubType; });
    RemoveFirst(c, i, 59, [](const CGameEffect&) { return true; });
    return 0;
}

// ---- Weapon skill property (36) ----

constexpr uint8_t kSkillUseDevice = 19;
constexpr uint8_t kClassPaladin = 6;

bool HasClassEntry(const Creature* a_pCreature, uint8_t a_nClass)
{
    // A class index of 255 means the creature has no such class.
    return a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->GetClassIndexById(a_nClass) != 255;
}

// Decides between the strong and weak form of property 36. The paladin class is enough by itself;
// anyone else needs the skill, at a rank set by the item's cost.
bool MayUseStrongForm(Item* a_pItem, Creature* a_pCreature)
{
    if (HasClassEntry(a_pCreature, kClassPaladin)) {
        return true;
    }
    CQDSCreatureStats* l_pStats = a_pCreature->m_pStats;
    CQDTwoDimArrays* l_pTables = Tables();
    const C2DA* l_pTable = l_pTables != nullptr ? l_pTables->m_pSkillVsItemCost.get() : nullptr;
    if (l_pStats == nullptr || l_pTable == nullptr || l_pStats->CanUseSkill(kSkillUseDevice) == 0) {
        return false;
    }
    const int64_t l_nValue = a_pItem->GetCost(0, 0, 0, 1);
    for (int32_t l_nRow = 0; l_nRow < l_pTable->m_nNumRows; ++l_nRow) {
        int32_t l_nMax = 0;
        l_pTable->GetINTEntry(l_nRow, CTavString("DeviceCostMax"), l_nMax);
        // The first row whose limit reaches the cost decides, so the limits must rise down the
        // table. With limits of 1000 and 3000, an item costing 2000 uses the second row.
        if (l_nMax >= l_nValue) {
            int32_t l_nRank = 0;
            // A row without a readable requirement refuses; otherwise the rank needed would be 0
            // and everyone would pass.
            if (l_pTable->GetINTEntry(l_nRow, CTavString("SkillReq_Align"), l_nRank) == 0) {
                return false;
            }
            return l_pStats->GetSkillRank(kSkillUseDevice, nullptr, 0) >= l_nRank;
        }
    }
    // An item that costs more than every limit in the table cannot be used this way.
    return false;
}

// Applies the weak form with amount 2 or the strong form with amount 5. The strong form adds a
// further damage effect and an effect 33 of 16.
int Apply36(Item* a_pItem, Property*, Creature* a_pCreature, uint32_t a_nSlot, int a_bFlag)
{
    const int32_t l_nKind = AttackKind(a_nSlot);
    const bool l_bStrong = MayUseStrongForm(a_pItem, a_pCreature);
    const int32_t l_nAmount = l_bStrong ? 5 : 2;
    CGameEffect* l_pAttack = NewEffect(10, a_pItem);
    l_pAttack->SetInteger(0, l_nAmount);
    l_pAttack->SetInteger(1, l_nKind);
    l_pAttack->SetInteger(2, kAnyRace);
    // Attack and damage are made separately here, unlike in ApplyEnhancement, so they share no id.
    ApplyWithOffHandCopy(a_pItem, a_pCreature, l_pAttack, 1, a_bFlag);
    CGameEffect* l_pDamage = NewEffect(13, a_pItem);
    l_pDamage->SetInteger(0, l_nAmount);
    l_pDamage->SetInteger(1, DamageFlagsOf(a_pItem));
    l_pDamage->SetInteger(2, kAnyRace);
    l_pDamage->SetInteger(5, l_nKind);
    ApplyWithOffHandCopy(a_pItem, a_pCreature, l_pDamage, 5, a_bFlag);
    if (!l_bStrong) {
        return 0;
    }
    CGameEffect* l_pExtra = NewEffect(13, a_pItem);
    l_pExtra->SetInteger(0, 7);
    l_pExtra->SetInteger(1, 64);
    l_pExtra->SetInteger(2, kAnyRace);
    // Integer 4 is the good-evil one, so this damage counts only against group 5, while the race
    // stays open.
    l_pExtra->SetInteger(4, 5);
    l_pExtra->SetInteger(5, l_nKind);
    ApplyWithOffHandCopy(a_pItem, a_pCreature, l_pExtra, 5, a_bFlag);
    CGameEffect* l_pResistance = NewEffect(33, a_pItem);
    l_pResistance->SetInteger(0, 16);
    ApplyFlagTwice(a_pCreature, l_pResistance, a_bFlag);
    return 0;
}

int Remove36(Item* a_pItem, Property*, Creature* a_pCreature, uint32_t)
{
    if (!HasClassEntry(a_pCreature, kClassPaladin)) {
        return 0;
    }
    // The item can hold several type 10 effects, for example from an enhancement as well; the one
    // with the greatest amount is taken as the one to remove.
    CGameEffect* l_pHighest = nullptr;
    for (int32_t i = 0; i < a_pCreature->m_lstEffects.num; ++i) {
        CGameEffect* l_pEffect = a_pCreature->m_lstEffects[i];
        if (l_pEffect->m_nType == 10 && IsOfItem(l_pEffect, a_pItem) &&
            (l_pHighest == nullptr || l_pEffect->GetInteger(0) > l_pHighest->GetInteger(0))) {
            l_pHighest = l_pEffect;
        }
    }
    if (l_pHighest != nullptr) {
        a_pCreature->RemoveEffectById(l_pHighest->m_nId);
    }
    // The pair 7 and 64 picks out the extra damage effect among the item's other type 13 effects.
    RemoveFirst(a_pCreature, a_pItem, 13,
                [](const CGameEffect& e) { return e.GetInteger(0) == 7 && e.GetInteger(1) == 64; });
    RemoveFirst(a_pCreature, a_pItem, 33, [](const CGameEffect& e) { return e.GetInteger(0) == 16; });
    return 0;
}

// ---- Unlimited ammunition (61) ----

struct AmmunitionKind {
    uint32_t m_nSlot;
    const char* m_pColumn;
    // A pointer to a member, so one piece of code can set whichever of the three flags applies.
    int32_t CQDSCreature::*m_pFlag;
};

const AmmunitionKind* AmmunitionOf(uint16_t a_nSubType)
{
    static const AmmunitionKind kKinds[3] = {{0x800, "Arrow", &CQDSCreature::m_bSkipArrows},
                                             {0x2000, "Bolt", &CQDSCreature::m_bSkipBolts},
                                             {0x1000, "Bullet", &CQDSCreature::m_bSkipBullets}};
    // Null for a subtype past 2; both callers then do nothing.
    return a_nSubType < 3 ? &kKinds[a_nSubType] : nullptr;
}

// Creates a stack of ammunition and equips it on the creature. No effect is involved, so Remove61
// has to clear the flag and empty the slot itself.
int Apply61(Item*, Property* a_pProperty, Creature* a_pCreature, uint32_t, int)
{
    const AmmunitionKind* l_pKind = AmmunitionOf(a_pProperty->m_nSubType);
    if (l_pKind == nullptr || a_pCreature->m_pEquippedItems == nullptr) {
        return 0;
    }
    CTavString l_sBlueprint;
    const C2DA* l_pTable = CostTable(14);
    const int32_t l_nRow = a_pProperty->m_nCostValue;
    // The table is tested for null first, since the following tests use it. An empty or missing
    // cell ends up in the same log line as a bad row.
    if (l_pTable == nullptr || l_nRow >= l_pTable->m_nNumRows ||
        l_pTable->GetCTavStringEntry(l_nRow, CTavString(l_pKind->m_pColumn), l_sBlueprint) == 0) {
        Log("Item property: unlimited ammunition row %d has no blueprint (%d rows).\n", l_nRow,
            l_pTable != nullptr ? l_pTable->m_nNumRows : 0);
        return 0;
    }
    // A table cell names a blueprint; anything but a plain resource name is refused before it can
    // reach the resource system.
    if (!IsPlainResourceName(l_sBlueprint)) {
        // The log gets the row and the length of the name, not the text of the cell.
        Log("Item property: unlimited ammunition row %d names no plain blueprint (%d).\n", l_nRow,
            l_sBlueprint.GetLength());
        return 0;
    }
    auto* l_pAmmunition = new CQDSItem(QD_OBJECT_INVALID);
    l_pAmmunition->m_nWeight = 0;
    // Clears the slot for the new item: whatever is worn there is unequipped and, if the creature
    // has a repository, stowed at any free cell.
    if (CQDSItem* l_pWorn = a_pCreature->m_pEquippedItems->GetItemInSlot(l_pKind->m_nSlot)) {
        a_pCreature->UnequipItem(l_pWorn, 0);
        if (a_pCreature->m_pItemRepository != nullptr) {
            CQDSItem* l_pStowed = l_pWorn;
            a_pCreature->m_pItemRepository->AddItem(l_pStowed, CQDSItemRepository::kAnyCell,
                                                    CQDSItemRepository::kAnyCell, 0);
        }
    }
    if (l_pAmmunition->LoadFromTemplate(l_sBlueprint, CTavString()) == 0) {
        // Nothing else holds the new item until it has been equipped, so each failure from here on
        // has to delete it.
        delete l_pAmmunition;
        return 0;
    }
    l_pAmmunition->SetIdentified(1);
    if (a_pCreature->EquipItem(l_pKind->m_nSlot, l_pAmmunition, 1, 0) == 0) {
        delete l_pAmmunition;
        return 0;
    }
    // Set last, so the flag never stands for ammunition that failed to load or equip.
    a_pCreature->*(l_pKind->m_pFlag) = 1;
    return 0;
}

int Remove61(Item*, Property* a_pProperty, Creature* a_pCreature, uint32_t)
{
    const AmmunitionKind* l_pKind = AmmunitionOf(a_pProperty->m_nSubType);
    if (l_pKind == nullptr) {
        return 0;
    }
    // Cleared even when the creature has no equipment object, so the flag does not outlive the
    // property.
    a_pCreature->*(l_pKind->m_pFlag) = 0;
    if (a_pCreature->m_pEquippedItems != nullptr) {
        a_pCreature->UnequipItem(a_pCreature->m_pEquippedItems->GetItemInSlot(l_pKind->m_nSlot), 0);
    }
    return 0;
}

}  // namespace qdsiprop_apply

// Has to run before any property can take effect. Calling it again builds fresh tables and frees
// the old ones.
void CQDSItemPropertyApplier::InitializeItemProperties()
{
    using namespace qdsiprop_apply;
    m_pApplyTable = std::make_unique<ApplyFunction[]>(kPropertyTypes);
    m_pRemoveTable = std::make_unique<RemoveFunction[]>(kPropertyTypes);
    for (uint16_t i = 0; i < kPropertyTypes; ++i) {
        m_pApplyTable[i] = nullptr;
        m_pRemoveTable[i] = nullptr;
    }
    // Fills both tables in one step, so no type gets an apply without its remove. It does not
    // check the range: every type listed below must be less than kPropertyTypes.
    const auto l_set = [this](uint16_t a_nType, ApplyFunction a_pApply, RemoveFunction a_pRemove) {
        m_pApplyTable[a_nType] = a_pApply;
        m_pRemoveTable[a_nType] = a_pRemove;
    };
    l_set(0, &Apply0, &Remove0);
    // A shared function is entered for the whole family and reads the property's type to tell
    // which member it was called for.
    for (uint16_t l_nType = 1; l_nType <= 5; ++l_nType) {
        l_set(l_nType, &ApplyAc, &RemoveAc);
    }
    for (uint16_t l_nType = 6; l_nType <= 9; ++l_nType) {
        l_set(l_nType, &ApplyEnhancement, &RemoveEnhancement);
    }
    l_set(10, &Apply10, &Remove10);
    l_set(12, &Apply12, &Remove12);
    l_set(13, &Apply13, &Remove13);
    for (uint16_t l_nType = 16; l_nType <= 19; ++l_nType) {
        l_set(l_nType, &ApplyDamageBonus, &RemoveDamageBonus);
    }
    l_set(20, &Apply20, &Remove20);
    l_set(21, &Apply21, &Remove21);
    l_set(22, &Apply22, &Remove22);
    l_set(23, &Apply23, &Remove23);
    l_set(24, &Apply24, &Remove24);
    l_set(26, &Apply26, &Remove26);
    l_set(27, &Apply27, &Remove27);
    l_set(28, &Apply28, &Remove28);
    l_set(29, &Apply29, &Remove29);
    l_set(35, &Apply35, &Remove35);
    l_set(36, &Apply36, &Remove36);
    l_set(37, &Apply37, &Remove37);
    l_set(38, &Apply38, &Remove38);
    l_set(39, &Apply39, &Remove39);
    l_set(40, &Apply40, &Remove40);
    l_set(41, &Apply41, &Remove41);
    l_set(44, &Apply44, &Remove44);
    l_set(49, &Apply49, &Remove49);
    l_set(50, &Apply50, &Remove50);
    l_set(51, &Apply51, &Remove51);
    l_set(52, &Apply52, &Remove52);
    l_set(53, &Apply53, &Remove53);
    l_set(54, &Apply54, &Remove54);
    // The same family pattern as types 6 to 9, which is why WeaponVersus takes the first type as
    // an argument.
    for (uint16_t l_nType = 56; l_nType <= 59; ++l_nType) {
        l_set(l_nType, &ApplyAttackBonus, &RemoveAttackBonus);
    }
    l_set(60, &Apply60, &Remove60);
    l_set(61, &Apply61, &Remove61);
    l_set(71, &Apply71, &Remove71);
    l_set(73, &Apply73, &Remove73);
    l_set(75, &Apply75, &Remove75);
    l_set(78, &Apply78, &Remove78);
    l_set(79, &Apply79, &Remove79);
    l_set(84, &Apply84, &Remove84);
}

// False before InitializeItemProperties has run, for a type beyond the table and for a type
// without a function.
bool CQDSItemPropertyApplier::HasApplyEntry(uint16_t a_nType) const
{
    return m_pApplyTable != nullptr && a_nType < kPropertyTypes && m_pApplyTable[a_nType] != nullptr;
}

// The only way into the apply functions, which dereference item, property and creature without
// testing them again. The result is 0 when nothing is called.
int CQDSItemPropertyApplier::OnApplyItemProperty(CQDSItem* a_pItem, CQDItemProperty* a_pProperty,
                                                 CQDSCreature* a_pCreature, uint32_t a_nSlot, int a_bApplyFlag)
{
    if (a_pItem == nullptr || a_pProperty == nullptr || a_pCreature == nullptr) {
        return 0;
    }
    // Only a type beyond the table is logged; a type inside it that has no function is passed over
    // silently.
    if (a_pProperty->m_nPropertyName >= kPropertyTypes) {
        qdsiprop_apply::Log("Item property: type %d is unknown (last %d); nothing applied.\n",
                            a_pProperty->m_nPropertyName, kPropertyTypes - 1);
        return 0;
    }
    if (!HasApplyEntry(a_pProperty->m_nPropertyName)) {
        return 0;
    }
    return m_pApplyTable[a_pProperty->m_nPropertyName](a_pItem, a_pProperty, a_pCreature, a_nSlot, a_bApplyFlag);
}

int CQDSItemPropertyApplier::OnRemoveItemProperty(CQDSItem* a_pItem, CQDItemProperty* a_pProperty,
                                                  CQDSCreature* a_pCreature, uint32_t a_nSlot)
{
    // The same conditions as on apply, but without a log line; the bounds test must come before
    // the table is indexed.
    if (a_pItem == nullptr || a_pProperty == nullptr || a_pCreature == nullptr || m_pRemoveTable == nullptr ||
        a_pProperty->m_nPropertyName >= kPropertyTypes || m_pRemoveTable[a_pProperty->m_nPropertyName] == nullptr) {
        return 0;
    }
    return m_pRemoveTable[a_pProperty->m_nPropertyName](a_pItem, a_pProperty, a_pCreature, a_nSlot);
}
