// The effect constructors: each builds a fresh game effect from its arguments and pushes it. They
// apply nothing; the exact slots, clamps and creator rules are what the effect handlers read later.
#include <algorithm>
#include <memory>

#include "gamerules/qdgameobject.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "scriptvm/virtualmachine.h"
#include "scriptvm/virtualmachinestack.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdslocation.h"
#include "serverscript/qdsscriptcommands.h"
#include "tavbase/twoda.h"

namespace qdsscriptcommands_effects {

using Commands = CQDSScriptCommands;
using EffectPtr = std::unique_ptr<CGameEffect>;

// Whose id goes into the effect as its creator.
enum class Creator {
    IfFound,     // the object that runs the script, when it exists
    Always,      // that id without looking it up
    IfCreature,  // only when it exists and is a creature
};

// Each constructor puts this value in the slot its own effect type uses for it, and that slot
// differs: int2 for 115 and 118, int3 for 117, int1 for 273 and 457. Copying a line from one
// constructor to another therefore needs the index checked.
constexpr int32_t kNoRacialType = 28;
// A marker that NewEffect compares against and never writes into an effect. It leaves the subtype
// exactly as the CGameEffect constructor set it, as commands 387, 480, 481, 482, 690 and 757 need.
constexpr uint16_t kKindNotSet = 0xffff;

// A fresh effect with a new id, its type and (unless asked not to) the magical kind.
EffectPtr NewEffect(uint16_t a_nType, uint16_t a_nKind = CGameEffect::SUBTYPE_MAGICAL)
{
    // The effect is owned from its first moment, so a constructor that leaves early with
    // kPopFailed deletes it without extra code.
    EffectPtr l_pEffect(new CGameEffect(1));
    l_pEffect->m_nType = a_nType;
    if (a_nKind != kKindNotSet) {
        // Only the bits under kSubTypeMask are replaced; whatever else the constructor stored in
        // m_nSubType survives. The cast is there because the bit operations widen the 16-bit value
        // to int.
        l_pEffect->m_nSubType =
            static_cast<uint16_t>((l_pEffect->m_nSubType & ~CGameEffect::kSubTypeMask) | a_nKind);
    }
    return l_pEffect;
}

// Applies one of the three creator rules. When the rule isn't met the effect keeps the creator it
// was built with, and nothing is reported, so the command still succeeds.
void SetCreator(Commands* a_pCommands, CGameEffect* a_pEffect, Creator a_creator)
{
    const uint32_t l_oidCaller = a_pCommands->GetCallerId();
    // This must come before the lookup: Always stores the id even when no object with that id
    // exists any more.
    if (a_creator == Creator::Always) {
        a_pEffect->SetCreator(l_oidCaller);
        return;
    }
    CQDGameObject* l_pCaller = Commands::GetObject(l_oidCaller);
    // A missing object stops both remaining rules. An object that exists but isn't a creature
    // stops only IfCreature, so under IfFound it still becomes the creator.
    if (l_pCaller == nullptr || (a_creator == Creator::IfCreature && l_pCaller->AsServerCreature() == nullptr)) {
        return;
    }
    a_pEffect->SetCreator(l_oidCaller);
}

// Hands the VM the raw pointer and doesn't release it: the constructor that called still owns the
// effect and deletes it when it returns. A zero result from the VM becomes kPushFailed.
int32_t Push(Commands* a_pCommands, const EffectPtr& a_pEffect)
{
    return a_pCommands->GetVM()->PushEngineStructure(Commands::STRUCTURE_EFFECT, a_pEffect.get()) != 0
               ? Commands::kOk
               : Commands::kPushFailed;
}

// The usual last step of a constructor. The creator has to be set before the push, because the
// effect isn't touched again afterwards.
int32_t Finish(Commands* a_pCommands, const EffectPtr& a_pEffect, Creator a_creator)
{
    SetCreator(a_pCommands, a_pEffect.get(), a_creator);
    return Push(a_pCommands, a_pEffect);
}

// Rows whose check failed: the creator is left unset, the effect has type 0.
int32_t FinishValidOnly(Commands* a_pCommands, const EffectPtr& a_pEffect, bool a_bValid)
{
    // A failed check isn't a script error. The script still receives one effect, so its stack
    // stays balanced and the call returns kOk if the push works. The kind, and any slot written
    // before the check, stay as they are.
    if (!a_bValid) {
        a_pEffect->m_nType = 0;
        return Push(a_pCommands, a_pEffect);
    }
    return Finish(a_pCommands, a_pEffect, Creator::Always);
}

// Only the range 0 to 2048 is checked, not that a single bit is set: 3 stays 3 and 0 stays 0,
// while -1 and 4096 both become 8.
int32_t DamageFlag(int32_t a_nFlag) { return a_nFlag < 0 || a_nFlag > 2048 ? 8 : a_nFlag; }
// Both limits are inside the range. A value outside falls back to 0 and not to the nearest limit:
// with 0 to 5, 6 gives 0. Clamp is the one that goes to the limit.
int32_t InRangeOr0(int32_t a_nValue, int32_t a_nLow, int32_t a_nHigh)
{
    return a_nValue < a_nLow || a_nValue > a_nHigh ? 0 : a_nValue;
}
// Expects a_nLow not to be above a_nHigh. With 0 to 33, 40 gives 33 and -2 gives 0.
int32_t Clamp(int32_t a_nValue, int32_t a_nLow, int32_t a_nHigh)
{
    return a_nValue < a_nLow ? a_nLow : (a_nValue > a_nHigh ? a_nHigh : a_nValue);
}

// Pops n integers in order; trailing ones that the count leaves out keep their defaults.
bool PopInts(Commands* a_pCommands, int32_t a_nArguments, std::initializer_list<int32_t*> a_values)
{
    // Stops at whichever ends first, the argument count or the list, so it can't pop more than the
    // call carried. With the defaults 0 and 1 of command 133, one argument 5 gives 5 and 1. On a
    // failed pop, the values already taken stay off the stack and the caller must return
    // kPopFailed.
    int32_t l_nIndex = 0;
    for (int32_t* l_pValue : a_values) {
        if (l_nIndex >= a_nArguments) {
            break;
        }
        if (!a_pCommands->GetVM()->PopInteger(*l_pValue)) {
            return false;
        }
        ++l_nIndex;
    }
    return true;
}

// ---- Constructors that take nothing or one integer into int0 ----
struct SimpleRow {
    // The command number is the key: SimpleEffect finds its row by it at run time, and the
    // registration loop uses the same field. It must be unique in the table, since the search
    // stops at the first match.
    int32_t m_nCommand;
    uint16_t m_nType;
    Creator m_creator;
    uint16_t m_nKind;
    // -1: no argument; 0: one required integer; 1: one optional integer with the default.
    int32_t m_nArgument;
    // Used only when m_nArgument is 1 and the call leaves the argument out. The rows with 0 must
    // pop a value, and the rows with -1 never store this one.
    int32_t m_nDefault;
    // int0 fixed by the row (-1 none) and, for the one effect that needs it, more fixed slots.
    int32_t m_nFixedInt0;
};

constexpr uint16_t kMagical = CGameEffect::SUBTYPE_MAGICAL;
constexpr uint16_t kSupernatural = CGameEffect::SUBTYPE_SUPERNATURAL;

// A row is all that a command of this shape needs: InitializeEffectCommands registers it and
// SimpleEffect builds it. Many rows share type 8 and differ in the fixed int0, so 148 gives type 8
// with int0 = 8 and 154 gives type 8 with int0 = 9. Row 379 also differs in its kind.
constexpr SimpleRow kSimpleRows[] = {
    {82, 4, Creator::IfFound, kMagical, -1, 0, -1},
    {130, 18, Creator::IfFound, kMagical, -1, 0, -1},
    {134, 20, Creator::IfFound, kMagical, -1, 0, -1},
    {148, 8, Creator::IfFound, kMagical, -1, 0, 8},
    {150, 21, Creator::IfFound, kMagical, -1, 0, -1},
    {154, 8, Creator::IfFound, kMagical, -1, 0, 9},
    {156, 8, Creator::IfFound, kMagical, -1, 0, 1},
    {157, 8, Creator::IfFound, kMagical, -1, 0, 2},
    {158, 8, Creator::IfFound, kMagical, -1, 0, 3},
    {159, 8, Creator::IfFound, kMagical, -1, 0, 7},
    {160, 8, Creator::IfFound, kMagical, -1, 0, 5},
    {161, 8, Creator::IfFound, kMagical, -1, 0, 6},
    {252, 46, Creator::IfFound, kMagical, -1, 0, -1},
    {270, 1, Creator::IfFound, kMagical, -1, 0, -1},
    {271, 3, Creator::IfFound, kMagical, -1, 0, -1},
    {379, 8, Creator::IfFound, kSupernatural, -1, 0, 4},
    {459, 74, Creator::Always, kMagical, -1, 0, -1},
    {461, 71, Creator::Always, kMagical, -1, 0, -1},
    {465, 72, Creator::Always, kMagical, -1, 0, -1},
    {466, 70, Creator::Always, kMagical, -1, 0, -1},
    {467, 64, Creator::IfFound, kMagical, -1, 0, -1},
    {468, 73, Creator::Always, kMagical, -1, 0, 16},
    {583, 8, Creator::IfFound, kMagical, -1, 0, 15},
    {585, 8, Creator::IfFound, kMagical, -1, 0, 20},
    {604, 8, Creator::IfFound, kMagical, -1, 0, 21},
    {757, 93, Creator::Always, kKindNotSet, -1, 0, -1},
    {767, 94, Creator::IfFound, kMagical, -1, 0, -1},
    {165, 28, Creator::IfFound, kMagical, 0, 0, -1},
    {451, 29, Creator::IfFound, kMagical, 0, 0, -1},
    {212, 33, Creator::Always, kMagical, 0, 0, -1},
    {454, 34, Creator::Always, kMagical, 0, 0, -1},
    {250, 35, Creator::Always, kMagical, 0, 0, -1},
    {251, 5, Creator::Always, kSupernatural, 0, 0, -1},
    {552, 88, Creator::Always, kMagical, 0, 0, -1},
    {553, 77, Creator::Always, kMagical, 0, 0, -1},
    {460, 51, Creator::IfFound, kMagical, 1, 0, -1},
    {473, 52, Creator::IfFound, kMagical, 1, 0, -1},
    {481, 80, Creator::Always, kKindNotSet, 1, 1, -1},
    {482, 81, Creator::Always, kKindNotSet, 1, 1, -1},
};

const SimpleRow* FindSimpleRow(int32_t a_nCommand)
{
    // A plain linear search, enough for a table this short. The pointer it returns refers to
    // static data, so it stays valid and nobody frees it.
    for (const SimpleRow& l_row : kSimpleRows) {
        if (l_row.m_nCommand == a_nCommand) {
            return &l_row;
        }
    }
    return nullptr;
}

// One handler serves every row of kSimpleRows, and the command number alone tells it which effect
// to build. Command 481 without an argument gives type 80 with int0 = 1; with the argument 3, int0
// = 3.
int32_t SimpleEffect(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    const SimpleRow* l_pRow = FindSimpleRow(a_nCommand);
    // Can only happen when this handler is registered for a number that has no row.
    if (l_pRow == nullptr) {
        return Commands::kNoSuchCommand;
    }
    // These two read exactly one integer: a call with any other count is refused.
    if ((a_nCommand == 165 || a_nCommand == 451) && a_nArguments != 1) {
        return Commands::kPopFailed;
    }
    EffectPtr l_pEffect = NewEffect(l_pRow->m_nType, l_pRow->m_nKind);
    int32_t l_nValue = l_pRow->m_nDefault;
    // A required integer is popped whatever the count says, so a call without one fails in the
    // VM's pop. An optional one is popped only when the call has it; otherwise the pop would take
    // a value that isn't part of this call.
    if (l_pRow->m_nArgument == 0 || (l_pRow->m_nArgument == 1 && a_nArguments >= 1)) {
        if (!a_pCommands->GetVM()->PopInteger(l_nValue)) {
            return Commands::kPopFailed;
        }
    }
    // Rows with an argument always write int0, even when it is the default. Rows with neither an
    // argument nor a fixed value leave int0 as the effect's constructor made it.
    if (l_pRow->m_nArgument >= 0) {
        l_pEffect->SetInteger(0, l_nValue);
    } else if (l_pRow->m_nFixedInt0 >= 0) {
        l_pEffect->SetInteger(0, l_pRow->m_nFixedInt0);
    }
    return Finish(a_pCommands, l_pEffect, l_pRow->m_creator);
}

// ---- Constructors with their own argument layouts ----

// 78 heal, 314 temporary hit points: a positive amount, else invalid; creator only a creature.
int32_t PositiveAmount(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    // Only 78 insists on the exact count here. 314 relies on the pop below to fail.
    if (a_nCommand == 78 && a_nArguments != 1) {
        return Commands::kPopFailed;
    }
    EffectPtr l_pEffect = NewEffect(a_nCommand == 78 ? 39 : 15);
    int32_t l_nAmount = 0;
    if (!a_pCommands->GetVM()->PopInteger(l_nAmount)) {
        return Commands::kPopFailed;
    }
    // Zero or a negative amount turns the effect into type 0 but still goes through Finish, so
    // unlike FinishValidOnly the creator is set on the invalid effect too.
    if (l_nAmount > 0) {
        l_pEffect->SetInteger(0, l_nAmount);
    } else {
        l_pEffect->m_nType = 0;
    }
    return Finish(a_pCommands, l_pEffect, Creator::IfCreature);
}

// 79: the amount lands in the slot of the damage flag's highest bit.
int32_t Damage(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    EffectPtr l_pEffect = NewEffect(38);
    int32_t l_nAmount = 0;
    int32_t l_nFlag = 3;
    int32_t l_nPower = 0;
    // The amount is required, so at least one pop is tried even for a count of 0. The flag and the
    // power keep 3 and 0 when they are left out.
    if (!PopInts(a_pCommands, a_nArguments < 1 ? 1 : a_nArguments, {&l_nAmount, &l_nFlag, &l_nPower})) {
        return Commands::kPopFailed;
    }
    // 0 and 10000 are accepted as they are; -5 and 10001 both become 1, not the nearest limit.
    l_nAmount = l_nAmount < 0 || l_nAmount > 10000 ? 1 : l_nAmount;
    l_nFlag = DamageFlag(l_nFlag);
    l_nPower = InRangeOr0(l_nPower, 0, 22);
    // Slots up to 16 are written below, far more than the other constructors here use, so the list
    // is sized first.
    l_pEffect->SetNumIntegers(20);
    // Slots 0 to 12 start at -1 so that a slot without an amount can be told from one with an
    // amount of 0. The loop has to run before the amount is stored, or it would wipe it.
    for (int32_t i = 0; i <= 12; ++i) {
        l_pEffect->SetInteger(i, -1);
    }
    l_pEffect->SetInteger(CQDRules::GetFlagIndex(static_cast<uint32_t>(l_nFlag)), l_nAmount);
    l_pEffect->SetInteger(14, 1000);
    // The whole flag is kept as well, because the index above names only one slot even when the
    // flag has several bits.
    l_pEffect->SetInteger(15, l_nFlag);
    l_pEffect->SetInteger(16, l_nPower);
    return Finish(a_pCommands, l_pEffect, Creator::IfFound);
}

// 80 / 446: ability 0-5 (else 0) and amount.
int32_t Ability(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    // Both commands share the layout and differ only in the type: 36 for 80, 37 for 446. The
    // amount is stored as given, with no limit and no change of sign.
    EffectPtr l_pEffect = NewEffect(a_nCommand == 80 ? 36 : 37);
    int32_t l_nAbility = 0;
    int32_t l_nAmount = 0;
    if (!PopInts(a_pCommands, a_nArguments, {&l_nAbility, &l_nAmount})) {
        return Commands::kPopFailed;
    }
    l_pEffect->SetInteger(0, InRangeOr0(l_nAbility, 0, 5));
    l_pEffect->SetInteger(1, l_nAmount);
    return Finish(a_pCommands, l_pEffect, Creator::IfFound);
}

// 81: damage flag and two values.
int32_t DamageResistance(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    EffectPtr l_pEffect = NewEffect(2);
    int32_t l_nFlag = 0;
    int32_t l_nB = 0;
    int32_t l_nC = 0;
    if (!PopInts(a_pCommands, a_nArguments, {&l_nFlag, &l_nB, &l_nC})) {
        return Commands::kPopFailed;
    }
    // Only the flag is checked; the other two values pass through unchanged, negative ones
    // included.
    l_pEffect->SetInteger(0, DamageFlag(l_nFlag));
    l_pEffect->SetInteger(1, l_nB);
    l_pEffect->SetInteger(2, l_nC);
    return Finish(a_pCommands, l_pEffect, Creator::IfFound);
}

// 83: string, [int a = -1], [float f = 0.0], [int b = 0].
int32_t Summon(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    EffectPtr l_pEffect = NewEffect(6);
    CTavString l_sText;
    int32_t l_nA = -1;
    float l_fValue = 0.0f;
    int32_t l_nB = 0;
    // The short-circuit order is the script's argument order, so these terms can't be rearranged.
    // Each optional pop is guarded by the count: a call with two arguments reads the string and
    // the first integer and keeps 0.0 and 0 for the rest.
    if (!l_pVM->PopString(l_sText) || (a_nArguments >= 2 && !l_pVM->PopInteger(l_nA)) ||
        (a_nArguments >= 3 && !l_pVM->PopFloat(l_fValue)) || (a_nArguments >= 4 && !l_pVM->PopInteger(l_nB))) {
        return Commands::kPopFailed;
    }
    l_pEffect->SetString(0, l_sText);
    // Strings, objects, integers and floats are numbered separately, so index 0 here doesn't
    // collide with the string or the integer at index 0. The object slot starts out as no object.
    l_pEffect->SetObjectID(0, Commands::kInvalidObject);
    l_pEffect->SetInteger(0, l_nA);
    l_pEffect->SetInteger(1, l_nB);
    // The float goes to float slot 3; slots 0 to 2 aren't touched here.
    l_pEffect->SetFloat(3, l_fValue);
    return Finish(a_pCommands, l_pEffect, Creator::Always);
}

// 115 / 450: int b, int a, [int c = 4103].
int32_t ArmorClass(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    EffectPtr l_pEffect = NewEffect(a_nCommand == 115 ? 48 : 49);
    int32_t l_nB = 0;
    int32_t l_nA = 0;
    int32_t l_nC = 4103;
    // The script passes b first, but a is stored first. The call (3, 7) gives int0 = 0, because 7
    // is outside 0 to 4, then int1 = 3, int2 = 28 and int5 = 4103. Slots 3 and 4 aren't written.
    if (!PopInts(a_pCommands, a_nArguments, {&l_nB, &l_nA, &l_nC})) {
        return Commands::kPopFailed;
    }
    l_pEffect->SetInteger(0, InRangeOr0(l_nA, 0, 4));
    l_pEffect->SetInteger(1, l_nB);
    l_pEffect->SetInteger(2, kNoRacialType);
    l_pEffect->SetInteger(5, l_nC);
    return Finish(a_pCommands, l_pEffect, Creator::IfFound);
}

// 117 / 452: int a, int b, [int c = 0].
int32_t SavingThrow(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    EffectPtr l_pEffect = NewEffect(a_nCommand == 117 ? 26 : 27);
    int32_t l_nA = 0;
    int32_t l_nB = 0;
    int32_t l_nC = 0;
    // Stored in a different order from the one popped: the call (2, 5) gives int0 = 5, int1 = 2,
    // int2 = 0 and int3 = 28. An a outside 0 to 3 becomes 0, while b isn't limited.
    if (!PopInts(a_pCommands, a_nArguments, {&l_nA, &l_nB, &l_nC})) {
        return Commands::kPopFailed;
    }
    l_pEffect->SetInteger(0, l_nB);
    l_pEffect->SetInteger(1, InRangeOr0(l_nA, 0, 3));
    l_pEffect->SetInteger(2, l_nC);
    l_pEffect->SetInteger(3, kNoRacialType);
    return Finish(a_pCommands, l_pEffect, Creator::IfFound);
}

// 118 / 447: int b, int a.
int32_t AttackBonus(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    EffectPtr l_pEffect = NewEffect(a_nCommand == 118 ? 10 : 11);
    int32_t l_nB = 0;
    int32_t l_nA = 0;
    // Here the first argument stays first. The call (3, 9) gives int0 = 3, int1 = 0, because 9 is
    // above 7, and int2 = 28.
    if (!PopInts(a_pCommands, a_nArguments, {&l_nB, &l_nA})) {
        return Commands::kPopFailed;
    }
    l_pEffect->SetInteger(0, l_nB);
    l_pEffect->SetInteger(1, InRangeOr0(l_nA, 0, 7));
    l_pEffect->SetInteger(2, kNoRacialType);
    return Finish(a_pCommands, l_pEffect, Creator::IfFound);
}

// 119: damage reduction.
int32_t DamageReduction(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    EffectPtr l_pEffect = NewEffect(12);
    int32_t l_nA = 0;
    int32_t l_nB = 0;
    int32_t l_nC = 0;
    if (!PopInts(a_pCommands, a_nArguments, {&l_nA, &l_nB, &l_nC})) {
        return Commands::kPopFailed;
    }
    // Negative values of a and c are raised to 0 with no upper limit, whereas b falls back to 0 on
    // either side of 0 to 22. The call (-5, 30, 10) gives 0, 0 and 10.
    l_pEffect->SetInteger(0, l_nA < 0 ? 0 : l_nA);
    l_pEffect->SetInteger(1, InRangeOr0(l_nB, 0, 22));
    l_pEffect->SetInteger(2, l_nC < 0 ? 0 : l_nC);
    return Finish(a_pCommands, l_pEffect, Creator::IfFound);
}

// 120 / 448: the bonus must be a row of item-property cost table 4.
int32_t DamageBonus(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    EffectPtr l_pEffect = NewEffect(a_nCommand == 120 ? 13 : 14);
    int32_t l_nA = 0;
    int32_t l_nFlag = 0;
    if (!PopInts(a_pCommands, a_nArguments, {&l_nA, &l_nFlag})) {
        return Commands::kPopFailed;
    }
    // Without rules, tables or this cost table the row count is 0, so any bonus becomes 0 and the
    // command still succeeds.
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pCosts = l_pTables != nullptr ? l_pTables->GetIPRPCostTable(4) : nullptr;
    const int32_t l_nRows = l_pCosts != nullptr ? l_pCosts->m_nNumRows : 0;
    // Row 0 is treated like an invalid row, since both store 0. With 10 rows, 1 to 9 are kept and
    // 10 becomes 0. The effect keeps its type either way.
    l_pEffect->SetInteger(0, l_nA > 0 && l_nA < l_nRows ? l_nA : 0);
    l_pEffect->SetInteger(1, DamageFlag(l_nFlag));
    l_pEffect->SetInteger(2, kNoRacialType);
    return Finish(a_pCommands, l_pEffect, Creator::IfFound);
}

// 133: [int a = 0], [int b = 1].
int32_t TwoOptional(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    EffectPtr l_pEffect = NewEffect(19);
    int32_t l_nA = 0;
    int32_t l_nB = 1;
    // Both arguments may be absent, in which case nothing is popped and the effect carries 0 and
    // 1.
    if (!PopInts(a_pCommands, a_nArguments, {&l_nA, &l_nB})) {
        return Commands::kPopFailed;
    }
    l_pEffect->SetInteger(0, l_nA);
    l_pEffect->SetInteger(1, l_nB);
    return Finish(a_pCommands, l_pEffect, Creator::IfFound);
}

// 138: six values, popped together whenever any is given.
int32_t SixValues(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    EffectPtr l_pEffect = NewEffect(45);
    int32_t l_aValues[6] = {1, 1, 1, 1, 1, 1};
    // Only the values the call carries: what lies below them belongs to the caller. The table
    // checked their types before anything is popped.
    const int32_t l_nGiven = std::clamp(a_nArguments, 0, 6);
    // The call (2, 3) fills the first two values and leaves the others at 1, so the slots hold 2,
    // 3, 1, 1, 1, 1.
    for (int32_t i = 0; i < l_nGiven; ++i) {
        if (!a_pCommands->GetVM()->PopInteger(l_aValues[i])) {
            return Commands::kPopFailed;
        }
    }
    // All six slots are written, including those the call didn't give, so a reader never meets an
    // unset one.
    for (int32_t i = 0; i < 6; ++i) {
        l_pEffect->SetInteger(i, l_aValues[i]);
    }
    return Finish(a_pCommands, l_pEffect, Creator::IfFound);
}

// 149: a spell id from -1 to below the spell count.
int32_t SpellImmunity(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    EffectPtr l_pEffect = NewEffect(50);
    int32_t l_nSpell = 0;
    if (!a_pCommands->GetVM()->PopInteger(l_nSpell)) {
        return Commands::kPopFailed;
    }
    // Without rules or a spell array the count is 0, and then -1 is the only id that passes.
    const int32_t l_nSpells =
        g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->m_nNumSpells : 0;
    const bool l_bValid = l_nSpell >= -1 && l_nSpell < l_nSpells;
    if (l_bValid) {
        l_pEffect->SetInteger(0, l_nSpell);
    }
    return FinishValidOnly(a_pCommands, l_pEffect, l_bValid);
}

// 164: an integer and seconds kept as whole milliseconds.
int32_t Timed(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    EffectPtr l_pEffect = NewEffect(7);
    int32_t l_nA = 0;
    float l_fSeconds = 0.0f;
    if (!a_pCommands->GetVM()->PopInteger(l_nA) || !a_pCommands->GetVM()->PopFloat(l_fSeconds)) {
        return Commands::kPopFailed;
    }
    // The integer is stored without a check; only the time needs care.
    l_pEffect->SetInteger(0, l_nA);
    // 1.5 seconds become 1500. The conversion below drops the fraction, so 0.0005 seconds become
    // 0. The bound 2147483520 is the largest float below 2 to the power of 31, NaN is the one
    // value that isn't equal to itself and ends as 0, and the lowest integer is written as a
    // subtraction because 2147483648 doesn't fit an int.
    const float l_fMilliseconds = l_fSeconds * 1000.0f;
    // A script's float may be anything: out-of-range values must not reach the conversion.
    const int32_t l_nMilliseconds = l_fMilliseconds >= 2147483520.0f    ? 2147483647
                                    : l_fMilliseconds <= -2147483648.0f ? -2147483647 - 1
                                    : l_fMilliseconds == l_fMilliseconds ? static_cast<int32_t>(l_fMilliseconds)
                                                                         : 0;
    l_pEffect->SetInteger(1, l_nMilliseconds);
    return Finish(a_pCommands, l_pEffect, Creator::IfFound);
}

// 171: an integer and three texts.
int32_t ThreeStrings(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    EffectPtr l_pEffect = NewEffect(31);
    int32_t l_nA = 0;
    CTavString l_aTexts[3];
    // The texts come off in the order in which the script wrote them, and text i ends up in string
    // slot i. A failure at any of them drops the effect and the texts already read.
    if (!l_pVM->PopInteger(l_nA) || !l_pVM->PopString(l_aTexts[0]) || !l_pVM->PopString(l_aTexts[1]) ||
        !l_pVM->PopString(l_aTexts[2])) {
        return Commands::kPopFailed;
    }
    l_pEffect->SetInteger(0, l_nA);
    for (int32_t i = 0; i < 3; ++i) {
        // Each text is paired with a float of the same index, set to 0 here.
        l_pEffect->SetFloat(i, 0.0f);
        l_pEffect->SetString(i, l_aTexts[i]);
    }
    return Finish(a_pCommands, l_pEffect, Creator::IfFound);
}

// 180: int a, [int b = 0] into int0 and int2.
int32_t Polymorph(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    EffectPtr l_pEffect = NewEffect(30);
    int32_t l_nA = 0;
    int32_t l_nB = 0;
    if (!PopInts(a_pCommands, a_nArguments, {&l_nA, &l_nB})) {
        return Commands::kPopFailed;
    }
    // int1 is skipped on purpose of the layout: the optional value belongs in int2, and int1 keeps
    // what the effect was built with.
    l_pEffect->SetInteger(0, l_nA);
    l_pEffect->SetInteger(2, l_nB);
    return Finish(a_pCommands, l_pEffect, Creator::IfFound);
}

// 199: a link holding the two effects; the children take the link's kind, creator and id.
int32_t Link(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    void* l_pLeft = nullptr;
    void* l_pRight = nullptr;
    if (!l_pVM->PopEngineStructure(Commands::STRUCTURE_EFFECT, l_pLeft)) {
        return Commands::kPopFailed;
    }
    // Owned before the second pop is tried, so the first effect is deleted if that pop fails.
    EffectPtr l_pLeftEffect(static_cast<CGameEffect*>(l_pLeft));
    if (!l_pVM->PopEngineStructure(Commands::STRUCTURE_EFFECT, l_pRight)) {
        return Commands::kPopFailed;
    }
    EffectPtr l_pRightEffect(static_cast<CGameEffect*>(l_pRight));
    EffectPtr l_pLink = NewEffect(40);
    // Both releases hand the children over to the link. From here on only the link may be used;
    // the two pointers are empty.
    l_pLink->SetLinked(l_pLeftEffect.release(), l_pRightEffect.release());
    SetCreator(a_pCommands, l_pLink.get(), Creator::IfFound);
    SetCreator(a_pCommands, l_pLink.get(), Creator::Always);
    // Must follow the creator calls: it passes the link's values on to the children, and run
    // earlier it would pass on a creator that isn't set yet.
    l_pLink->UpdateLinked();
    return Push(a_pCommands, l_pLink);
}

// 207: a beam: the visual effect's row must be of the beam kind.
int32_t Beam(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    EffectPtr l_pEffect = NewEffect(32);
    int32_t l_nVisual = 0;
    uint32_t l_oidTarget = Commands::kInvalidObject;
    int32_t l_nC = 0;
    int32_t l_nD = 0;
    // All four arguments are popped before the row is checked, so an unsuitable visual effect
    // still leaves the stack as the script expects and gives an effect of type 0.
    if (!l_pVM->PopInteger(l_nVisual) || !l_pVM->PopObject(l_oidTarget) || !l_pVM->PopInteger(l_nC) ||
        !l_pVM->PopInteger(l_nD)) {
        return Commands::kPopFailed;
    }
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pVisuals = l_pTables != nullptr ? l_pTables->GetCached2DA(CTavString("visualeffects"), 0) : nullptr;
    CTavString l_sKind;
    bool l_bValid = false;
    // The range test has to stand before the cell is read, and a missing table, a bad row or an
    // unreadable cell all leave l_bValid false. The comparison ignores case, so "b" counts as
    // well.
    if (l_pVisuals != nullptr && l_nVisual >= 0 && l_nVisual < l_pVisuals->m_nNumRows &&
        l_pVisuals->GetCTavStringEntry(l_nVisual, CTavString("Type_FD"), l_sKind)) {
        l_bValid = l_sKind.UpperCase() == "B";
    }
    if (l_bValid) {
        l_pEffect->SetInteger(0, l_nVisual);
        l_pEffect->SetInteger(1, l_nC);
        l_pEffect->SetInteger(2, l_nD);
        l_pEffect->SetObjectID(0, l_oidTarget);
    }
    return FinishValidOnly(a_pCommands, l_pEffect, l_bValid);
}

// 273: clamped 0-33 with the racial slot.
int32_t Clamped33(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    EffectPtr l_pEffect = NewEffect(22);
    int32_t l_nValue = 0;
    if (!a_pCommands->GetVM()->PopInteger(l_nValue)) {
        return Commands::kPopFailed;
    }
    // Goes to the nearest limit where most of the checks here fall back to 0: 40 is stored as 33
    // and -2 as 0.
    l_pEffect->SetInteger(0, Clamp(l_nValue, 0, 33));
    l_pEffect->SetInteger(1, kNoRacialType);
    return Finish(a_pCommands, l_pEffect, Creator::Always);
}

// 275 immunity (0-100 %) and 449 damage immunity change (-100 to 100 %).
int32_t DamagePercent(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    EffectPtr l_pEffect = NewEffect(a_nCommand == 275 ? 16 : 17);
    int32_t l_nFlag = 0;
    int32_t l_nPercent = 0;
    if (!PopInts(a_pCommands, a_nArguments, {&l_nFlag, &l_nPercent})) {
        return Commands::kPopFailed;
    }
    l_pEffect->SetInteger(0, DamageFlag(l_nFlag));
    // The lower limit is what separates the two commands: -20 becomes 0 for 275 and stays -20 for
    // 449, while 150 becomes 100 for both.
    l_pEffect->SetInteger(1, Clamp(l_nPercent, a_nCommand == 275 ? 0 : -100, 100));
    return Finish(a_pCommands, l_pEffect, Creator::Always);
}

// 351 / 453: a skill below the rules' skill count, or 255 (every skill).
int32_t Skill(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    EffectPtr l_pEffect = NewEffect(a_nCommand == 351 ? 55 : 56);
    int32_t l_nSkill = 0;
    int32_t l_nAmount = 0;
    if (!PopInts(a_pCommands, a_nArguments, {&l_nSkill, &l_nAmount})) {
        return Commands::kPopFailed;
    }
    // Without rules the count is 0 and only 255 passes, because it is tested apart from the count.
    const int32_t l_nSkills = g_pRules != nullptr ? g_pRules->m_nNumSkills : 0;
    if ((l_nSkill >= 0 && l_nSkill < l_nSkills) || l_nSkill == 255) {
        l_pEffect->SetInteger(0, l_nSkill);
        l_pEffect->SetInteger(1, l_nAmount);
        l_pEffect->SetInteger(2, kNoRacialType);
    } else {
        // An unknown skill leaves the three slots unwritten and clears the type, yet Finish still
        // sets the creator, unlike the commands that end in FinishValidOnly.
        l_pEffect->m_nType = 0;
    }
    return Finish(a_pCommands, l_pEffect, Creator::IfFound);
}

// 387: a non-zero float, instant and without a kind.
int32_t NonZeroFloat(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    EffectPtr l_pEffect = NewEffect(57, kKindNotSet);
    float l_fValue = 0.0f;
    if (!a_pCommands->GetVM()->PopFloat(l_fValue)) {
        return Commands::kPopFailed;
    }
    // Negative values pass. Both 0.0 and -0.0 fail, since they compare equal, and then neither the
    // duration type nor the float is set.
    const bool l_bValid = l_fValue != 0.0f;
    if (l_bValid) {
        l_pEffect->SetDurationType(CGameEffect::DURATION_INSTANT);
        l_pEffect->SetFloat(0, l_fValue);
    }
    return FinishValidOnly(a_pCommands, l_pEffect, l_bValid);
}

// 457: 1, 2 or 4.
int32_t OneTwoFour(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    EffectPtr l_pEffect = NewEffect(47);
    int32_t l_nValue = 0;
    if (!a_pCommands->GetVM()->PopInteger(l_nValue)) {
        return Commands::kPopFailed;
    }
    // A list of values, not a range: 3 is refused although it lies between accepted ones.
    const bool l_bValid = l_nValue == 1 || l_nValue == 2 || l_nValue == 4;
    if (l_bValid) {
        l_pEffect->SetInteger(0, l_nValue);
        l_pEffect->SetInteger(1, kNoRacialType);
    }
    return FinishValidOnly(a_pCommands, l_pEffect, l_bValid);
}

// Turns the script's mode into the stored one: 1 becomes 2, 2 becomes 3, and 0 or any other number
// becomes 0.
int32_t ModeSlot(int32_t a_nMode) { return a_nMode == 1 ? 2 : (a_nMode == 2 ? 3 : 0); }

// 458 concealment and 477 miss chance: a percentage 1-100 and a mode.
int32_t Percentage(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    EffectPtr l_pEffect = NewEffect(a_nCommand == 458 ? 76 : 75);
    int32_t l_nPercent = 0;
    int32_t l_nMode = 0;
    if (!PopInts(a_pCommands, a_nArguments, {&l_nPercent, &l_nMode})) {
        return Commands::kPopFailed;
    }
    const bool l_bValid = l_nPercent >= 1 && l_nPercent <= 100;
    if (l_bValid) {
        l_pEffect->SetInteger(0, l_nPercent);
        // The two effects keep the mode in different slots. The call (50, 1) gives int0 = 50, int1
        // = 28 and int4 = 2 for 458, but int0 = 50 and int1 = 2 for 477.
        if (a_nCommand == 458) {
            l_pEffect->SetInteger(1, kNoRacialType);
            l_pEffect->SetInteger(4, ModeSlot(l_nMode));
        } else {
            l_pEffect->SetInteger(1, ModeSlot(l_nMode));
        }
    }
    return FinishValidOnly(a_pCommands, l_pEffect, l_bValid);
}

// 462: up to 100 (negative included), temporary from the start.
int32_t UpTo100(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    EffectPtr l_pEffect = NewEffect(82);
    int32_t l_nValue = 0;
    int32_t l_nSecond = 0;
    if (!PopInts(a_pCommands, a_nArguments, {&l_nValue, &l_nSecond})) {
        return Commands::kPopFailed;
    }
    // Only the upper side is checked: 100 and -300 pass, 101 gives an effect of type 0 without a
    // duration type.
    const bool l_bValid = l_nValue <= 100;
    if (l_bValid) {
        l_pEffect->SetInteger(0, l_nValue);
        l_pEffect->SetInteger(1, l_nSecond);
        l_pEffect->SetDurationType(CGameEffect::DURATION_TEMPORARY);
    }
    return FinishValidOnly(a_pCommands, l_pEffect, l_bValid);
}

// 463: int a, [int c = 0] into int0 and int2.
int32_t IntAndOptional(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    EffectPtr l_pEffect = NewEffect(62);
    int32_t l_nA = 0;
    int32_t l_nC = 0;
    if (!PopInts(a_pCommands, a_nArguments, {&l_nA, &l_nC})) {
        return Commands::kPopFailed;
    }
    l_pEffect->SetInteger(0, l_nA);
    // int1 is set to 0 explicitly, and the optional value goes past it into int2.
    l_pEffect->SetInteger(1, 0);
    l_pEffect->SetInteger(2, l_nC);
    return Finish(a_pCommands, l_pEffect, Creator::IfFound);
}

// 464 (a positive count, [m = 1]) and 711 (none): the same effect type.
int32_t Type63(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    EffectPtr l_pEffect = NewEffect(63);
    int32_t l_nCount = 0;
    int32_t l_nSecond = 1;
    // 711 pops nothing and stores 0 where 464 has its default of 1. So 711 gives int4 = 0 and int5
    // = 0, while 464 with the single argument 5 gives int4 = 5 and int5 = 1. Both store 8 and 28
    // in int0 and int1.
    if (a_nCommand == 711) {
        l_nSecond = 0;
    } else if (!PopInts(a_pCommands, a_nArguments, {&l_nCount, &l_nSecond})) {
        return Commands::kPopFailed;
    }
    // 711 has to be let through by its number, since its count stays 0 and would fail the test
    // that 464 must pass.
    const bool l_bValid = a_nCommand == 711 || l_nCount > 0;
    if (l_bValid) {
        l_pEffect->SetInteger(0, 8);
        l_pEffect->SetInteger(1, kNoRacialType);
        l_pEffect->SetInteger(4, l_nCount);
        l_pEffect->SetInteger(5, l_nSecond);
    }
    if (a_nCommand == 711) {
        return Finish(a_pCommands, l_pEffect, Creator::Always);
    }
    return FinishValidOnly(a_pCommands, l_pEffect, l_bValid);
}

// 472: a from -1 to 9 and c from 0 to 8; int3 tells whether b is 0 either way.
int32_t ThreeChecked(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    EffectPtr l_pEffect = NewEffect(65);
    int32_t l_nA = 0;
    int32_t l_nB = 0;
    int32_t l_nC = 0;
    if (!PopInts(a_pCommands, a_nArguments, {&l_nA, &l_nB, &l_nC})) {
        return Commands::kPopFailed;
    }
    const bool l_bValid = l_nA >= -1 && l_nA <= 9 && l_nC >= 0 && l_nC <= 8;
    if (l_bValid) {
        l_pEffect->SetInteger(0, l_nA);
        l_pEffect->SetInteger(1, l_nB);
        l_pEffect->SetInteger(2, l_nC);
    }
    // Written outside the check, so an effect of type 0 carries it too. A b of 0 gives 1; any
    // other b, such as 7, gives 0.
    l_pEffect->SetInteger(3, l_nB == 0 ? 1 : 0);
    return FinishValidOnly(a_pCommands, l_pEffect, l_bValid);
}

// 480: a location and [n = 1]; no kind.
int32_t AtLocation(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    EffectPtr l_pEffect = NewEffect(79, kKindNotSet);
    void* l_pStructure = nullptr;
    if (!l_pVM->PopEngineStructure(Commands::STRUCTURE_LOCATION, l_pStructure)) {
        return Commands::kPopFailed;
    }
    // The popped location belongs to this function and is freed on every way out, including the
    // failed pop below.
    std::unique_ptr<CQDSLocation> l_pLocation(static_cast<CQDSLocation*>(l_pStructure));
    int32_t l_nValue = 1;
    if (a_nArguments >= 2 && !l_pVM->PopInteger(l_nValue)) {
        return Commands::kPopFailed;
    }
    // Without a location the object and float slots stay untouched, but the effect is still pushed
    // with its type and int0. With one, the area goes to object slot 0 and the three coordinates
    // go to float slots 0 to 2.
    if (l_pLocation != nullptr) {
        l_pEffect->SetObjectID(0, l_pLocation->m_oidArea);
        for (int32_t i = 0; i < 3; ++i) {
            l_pEffect->SetFloat(i, l_pLocation->m_vPosition[i]);
        }
    }
    l_pEffect->SetInteger(0, l_nValue);
    return Finish(a_pCommands, l_pEffect, Creator::Always);
}

// 485: below 6 (negative values pass).
int32_t Below6(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    EffectPtr l_pEffect = NewEffect(44);
    int32_t l_nValue = 0;
    if (!a_pCommands->GetVM()->PopInteger(l_nValue)) {
        return Commands::kPopFailed;
    }
    // 5 is the highest value accepted; 6 gives type 0, and there is no lower limit.
    const bool l_bValid = l_nValue < 6;
    if (l_bValid) {
        l_pEffect->SetInteger(0, l_nValue);
    }
    return FinishValidOnly(a_pCommands, l_pEffect, l_bValid);
}

// 487: amount (0-10000, else 1), b and a damage flag.
int32_t DamageShield(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    EffectPtr l_pEffect = NewEffect(61);
    int32_t l_nAmount = 0;
    int32_t l_nB = 0;
    int32_t l_nFlag = 0;
    if (!PopInts(a_pCommands, a_nArguments, {&l_nAmount, &l_nB, &l_nFlag})) {
        return Commands::kPopFailed;
    }
    // The same rule as in Damage: 0 and 10000 stay, and anything outside becomes 1. The second
    // value isn't checked.
    l_pEffect->SetInteger(0, l_nAmount < 0 || l_nAmount > 10000 ? 1 : l_nAmount);
    l_pEffect->SetInteger(1, l_nB);
    l_pEffect->SetInteger(2, DamageFlag(l_nFlag));
    return Finish(a_pCommands, l_pEffect, Creator::Always);
}

// 690: two integers, no kind.
int32_t TwoIntsNoKind(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    EffectPtr l_pEffect = NewEffect(92, kKindNotSet);
    int32_t l_nA = 0;
    int32_t l_nB = 0;
    if (!PopInts(a_pCommands, a_nArguments, {&l_nA, &l_nB})) {
        return Commands::kPopFailed;
    }
    // Neither value is checked, so both reach the effect exactly as the script gave them.
    l_pEffect->SetInteger(0, l_nA);
    l_pEffect->SetInteger(1, l_nB);
    return Finish(a_pCommands, l_pEffect, Creator::Always);
}

// 510: an effect that only carries a number and four texts for the scripts that read it back.
int32_t FourTexts(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nNumber = 0;
    CTavString l_asTexts[4];
    // Everything is popped before the effect is built, so a failed pop returns without having
    // created one. The number comes first, then the texts in slot order.
    if (!l_pVM->PopInteger(l_nNumber) || !l_pVM->PopString(l_asTexts[0]) || !l_pVM->PopString(l_asTexts[1]) ||
        !l_pVM->PopString(l_asTexts[2]) || !l_pVM->PopString(l_asTexts[3])) {
        return Commands::kPopFailed;
    }
    EffectPtr l_pEffect = NewEffect(85);
    l_pEffect->SetInteger(0, l_nNumber);
    for (int32_t i = 0; i < 4; ++i) {
        l_pEffect->SetString(i, l_asTexts[i]);
    }
    return Finish(a_pCommands, l_pEffect, Creator::IfCreature);
}

}  // namespace qdsscriptcommands_effects

// Ties each command number to its handler and argument signature. Letters before the bar are
// required and those after it optional, and their order must match the order in which the handler
// pops: "s|ifi" for Summon means string, integer, float, integer.
void CQDSScriptCommands::InitializeEffectCommands()
{
    using namespace qdsscriptcommands_effects;
    for (const SimpleRow& l_row : kSimpleRows) {
        // The signature follows from m_nArgument, so a row can't disagree with its registration:
        // -1 gives no arguments, 0 a required integer and 1 an optional one.
        SetCommand(l_row.m_nCommand, SimpleEffect, l_row.m_nArgument < 0 ? "" : (l_row.m_nArgument == 0 ? "i" : "|i"));
    }
    // Handlers registered under two numbers choose the effect type by testing for one of them and
    // treat anything else as the other. A further number on such a handler would silently build
    // the second effect, as PositiveAmount does for anything but 78.
    SetCommand(78, PositiveAmount, "i");
    SetCommand(314, PositiveAmount, "i");
    SetCommand(79, Damage, "i|ii");
    SetCommand(80, Ability, "ii");
    SetCommand(510, FourTexts, "issss");
    SetCommand(446, Ability, "ii");
    SetCommand(81, DamageResistance, "iii");
    SetCommand(83, Summon, "s|ifi");
    SetCommand(115, ArmorClass, "ii|i");
    SetCommand(450, ArmorClass, "ii|i");
    SetCommand(117, SavingThrow, "ii|i");
    SetCommand(452, SavingThrow, "ii|i");
    SetCommand(118, AttackBonus, "ii");
    SetCommand(447, AttackBonus, "ii");
    SetCommand(119, DamageReduction, "iii");
    SetCommand(120, DamageBonus, "ii");
    SetCommand(448, DamageBonus, "ii");
    SetCommand(133, TwoOptional, "|ii");
    SetCommand(138, SixValues, "|iiiiii");
    SetCommand(149, SpellImmunity, "i");
    SetCommand(164, Timed, "if");
    SetCommand(171, ThreeStrings, "isss");
    SetCommand(180, Polymorph, "i|i");
    // Digits stand for engine structures: "00" matches the two effects that Link pops, and the "2"
    // of command 480 matches the location popped by AtLocation.
    SetCommand(199, Link, "00");
    SetCommand(207, Beam, "ioii");
    SetCommand(273, Clamped33, "i");
    SetCommand(275, DamagePercent, "ii");
    SetCommand(449, DamagePercent, "ii");
    SetCommand(351, Skill, "ii");
    SetCommand(453, Skill, "ii");
    SetCommand(387, NonZeroFloat, "f");
    SetCommand(457, OneTwoFour, "i");
    SetCommand(458, Percentage, "i|i");
    SetCommand(477, Percentage, "i|i");
    SetCommand(462, UpTo100, "i|i");
    SetCommand(463, IntAndOptional, "i|i");
    SetCommand(464, Type63, "i|i");
    // The empty signature matches the branch in Type63 that pops nothing for 711; 464 uses the
    // same handler with its own signature.
    SetCommand(711, Type63, "");
    SetCommand(472, ThreeChecked, "iii");
    SetCommand(480, AtLocation, "2|i");
    SetCommand(485, Below6, "i");
    SetCommand(487, DamageShield, "iii");
    SetCommand(690, TwoIntsNoKind, "ii");
}
