// On-hit item properties: what the weapon (or the ammunition a launcher fires) does to whoever it
// hits beyond its damage. Each property rolls its chance and the target's saving throw and then
// builds its effects, which wait in the attack record until the hit is shown; spells wait there as
// impact records. The hit visuals of the damage kinds dealt join them last.
#include <algorithm>
#include <iterator>

#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "platform/crtrand.h"
#include "qdscombatinternal.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdseventrecords.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/twoda.h"

namespace qdsonhit_impl {

// ResolveOnHitEffect takes the weapon of the current attack, or its ammunition, bundles everything
// about the hit in a Hit and passes a copy of each passive property to ResolveProperty. RowOf
// turns the property's type and subtype into a Row, whose Kind selects the gate to pass and whose
// Handler selects the effects to build. Gates come first, the saving throw next and RunHandler
// last, so a property that fails along the way adds no effect. Results collect in two lists of the
// current attack; AddTimedStateEffect and ResolveOnHitVisualEffects append to the effect list as
// well. Damage must be settled beforehand, because the wounding property and the hit visuals read
// it.
constexpr uint16_t kPropertyOnHit = 48;
constexpr uint16_t kPropertyCreatureOnHit = 72;
constexpr uint16_t kPropertyWeaponSkill = 36;
constexpr uint16_t kPropertyWounding = 67;
// Row 8 of kOnHitRows. ResolveProperty replaces its 50 percent roll with the OpensLock test, so
// this number must follow the row if the table is ever reordered.
constexpr uint16_t kNoChanceSubType = 8;
constexpr uint16_t kEffectVisual = 30;
constexpr uint16_t kEffectLink = 40;
constexpr uint16_t kEffectState = 8;
constexpr int32_t kChainEndVisual = 207;
// Durations in the tables are in rounds while m_fDuration is in seconds, so AppendChain multiplies
// by this: 3 rounds become 18 seconds.
constexpr float kSecondsPerRound = 6.0f;

// Selects the gate in ResolveProperty: kTimed must yield a number of rounds, kSimple rolls 50
// percent for item properties and checks the slay condition, kSpell rolls or tests a lock, and
// kProperty has no chance roll of its own. kNone ends the property at once.
enum class Kind { kNone, kTimed, kSimple, kSpell, kProperty };

// Selects what RunHandler builds. Handlers without a case of their own there fall to
// AppendTimedChain, so a new value needs either a case in RunHandler or an entry in ChainOf;
// otherwise it silently does nothing.
enum class Handler {
    kNothing,
    kState9,
    kState6,
    kState8,
    kState2,
    kState5,
    kState3,
    kPenalty,
    kEffect3,
    kEffect46,
    kEffect21,
    kEffect73,
    kLevelDrain,
    kAbilityDecrease,
    kPoison,
    kDisease,
    kSlayRace,
    kSlayGroup,
    kSlaySpecific,
    kInstantDeath,
    kEffect84,
    kEffect51,
    kEffect86,
    kSpell
};

// One table line: the gate, the saving throw and the handler. m_nSaveType takes the values of
// SavingThrowRoll, 1 for fortitude, 2 for reflex and 3 for will, and a nonzero value also limits
// the row to creature targets. m_nSpell stays -1 for rows that cast nothing.
struct Row {
    Kind m_eKind;
    uint8_t m_nSaveType;  // 0: no save
    uint8_t m_nSaveKind;
    Handler m_eHandler;
    int32_t m_nSpell = -1;
    uint8_t m_nCasterLevel = 0;
};

// The index is the property's subtype, so order is part of the data: subtype 18 gives
// kAbilityDecrease with a fortitude save of kind 10. Inserting a row in the middle would shift
// every later subtype and detach kNoChanceSubType and kCriticalOnlySubType from their rows.
// Subtype 4 is kept as an empty row for the same reason.
constexpr Row kOnHitRows[] = {
    {Kind::kTimed, 3, 1, Handler::kState9},        {Kind::kTimed, 3, 1, Handler::kState6},
    {Kind::kTimed, 3, 0, Handler::kState8},        {Kind::kTimed, 3, 1, Handler::kState2},
    {Kind::kNone, 0, 0, Handler::kNothing},        {Kind::kTimed, 3, 1, Handler::kState5},
    {Kind::kTimed, 3, 0, Handler::kPenalty},       {Kind::kTimed, 3, 4, Handler::kState3},
    {Kind::kSpell, 0, 0, Handler::kSpell, 93, 1},  {Kind::kTimed, 3, 0, Handler::kEffect3},
    {Kind::kSpell, 0, 0, Handler::kSpell, 94, 5},  {Kind::kSpell, 0, 0, Handler::kSpell, 41, 10},
    {Kind::kSpell, 0, 0, Handler::kSpell, 67, 15}, {Kind::kSpell, 0, 0, Handler::kSpell, 122, 20},
    {Kind::kTimed, 3, 0, Handler::kEffect46},      {Kind::kTimed, 1, 0, Handler::kEffect21},
    {Kind::kTimed, 1, 0, Handler::kEffect73},      {Kind::kSimple, 1, 10, Handler::kLevelDrain},
    {Kind::kSimple, 1, 10, Handler::kAbilityDecrease}, {Kind::kSimple, 0, 0, Handler::kPoison},
    {Kind::kSimple, 0, 0, Handler::kDisease},      {Kind::kSimple, 1, 11, Handler::kSlayRace},
    {Kind::kSimple, 1, 11, Handler::kSlayGroup},   {Kind::kSimple, 1, 11, Handler::kSlaySpecific},
    {Kind::kProperty, 2, 0, Handler::kInstantDeath}, {Kind::kProperty, 1, 0, Handler::kEffect84},
};
// The kInstantDeath row of kOnHitRows, which ResolveProperty lets through on a critical hit alone.
constexpr uint16_t kCriticalOnlySubType = 24;

// The same scheme for property 72, with its own numbering: subtype 0 here is kAbilityDecrease,
// while in kOnHitRows it is kState9. These rows skip the 50 percent roll and take their DC and
// rounds from the attacker's level.
constexpr Row kCreatureOnHitRows[] = {
    {Kind::kSimple, 1, 10, Handler::kAbilityDecrease}, {Kind::kTimed, 3, 1, Handler::kState2},
    {Kind::kSimple, 0, 0, Handler::kDisease},          {Kind::kTimed, 3, 0, Handler::kPenalty},
    {Kind::kTimed, 3, 4, Handler::kState3},            {Kind::kSimple, 1, 10, Handler::kLevelDrain},
    {Kind::kSimple, 0, 0, Handler::kPoison},           {Kind::kTimed, 3, 0, Handler::kEffect3},
    {Kind::kTimed, 3, 1, Handler::kState6},            {Kind::kProperty, 0, 0, Handler::kEffect84},
};
constexpr uint16_t kCreatureDrainSubType = 5;

// Properties 36 and 67 have no subtype table, so RowOf hands out these fixed rows. Being kSimple,
// they go through the same 50 percent roll as the other item properties of that kind.
constexpr Row kWeaponSkillRow = {Kind::kSimple, 0, 0, Handler::kEffect51};
constexpr Row kWoundingRow = {Kind::kSimple, 0, 0, Handler::kEffect86};

// A timed chain: an optional instant visual first, the effect with its integers, and the visuals
// linked to it before the closing visual.
struct Chain {
    // -1 for none. This visual goes into the list as an effect of its own, with its own id,
    // outside the links.
    int32_t m_nInstantVisual;
    uint16_t m_nEffect;
    int32_t m_nInt0;
    int32_t m_nInt1;
    // Unused places hold -1, which AppendChain skips.
    int32_t m_aVisuals[2];
};

// The entries are static, so the returned pointer stays valid after the call. Null means the
// handler has no simple chain; kPenalty is one of these, because AppendTimedChain builds its four
// linked parts by hand.
const Chain* ChainOf(Handler a_eHandler)
{
    static const Chain kState9 = {94, kEffectState, 9, 1, {7, -1}};
    static const Chain kState6 = {-1, kEffectState, 6, 0, {208, -1}};
    static const Chain kState8 = {-1, kEffectState, 8, 0, {232, 82}};
    static const Chain kState2 = {-1, kEffectState, 2, 0, {208, -1}};
    static const Chain kState5 = {-1, kEffectState, 5, 0, {209, -1}};
    static const Chain kState3 = {-1, kEffectState, 3, 0, {218, -1}};
    static const Chain kEffect3 = {95, 3, 0, 0, {-1, -1}};
    static const Chain kEffect46 = {93, 46, 0, 0, {-1, -1}};
    static const Chain kEffect21 = {46, 21, 0, 0, {-1, -1}};
    static const Chain kEffect73 = {46, 73, 16, 0, {-1, -1}};
    switch (a_eHandler) {
    case Handler::kState9: return &kState9;
    case Handler::kState6: return &kState6;
    case Handler::kState8: return &kState8;
    case Handler::kState2: return &kState2;
    case Handler::kState5: return &kState5;
    case Handler::kState3: return &kState3;
    case Handler::kEffect3: return &kEffect3;
    case Handler::kEffect46: return &kEffect46;
    case Handler::kEffect21: return &kEffect21;
    case Handler::kEffect73: return &kEffect73;
    default: return nullptr;
    }
}

// Does nothing until the base object and its debug log exist, so it can be called at any stage.
// The format must consume exactly two integers.
void OnHitLog(const char* a_pFormat, int32_t a_nFirst, int32_t a_nSecond)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pDebug == nullptr) {
        return;
    }
    CTavString l_sLine;
    l_sLine.Format(a_pFormat, a_nFirst, a_nSecond);
    g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
}

CQDTwoDimArrays* OnHitTables()
{
    return g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
}

// Returns whether the cell was read. The value is set to 0 before the table is tested, so a caller
// that ignores the result still gets 0 from a missing table; TimedRounds relies on that.
bool OnHitRead(const C2DA* a_pTable, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue)
{
    r_nValue = 0;
    return a_pTable != nullptr && a_pTable->GetINTEntry(a_nRow, CTavString(a_pColumn), r_nValue) != 0;
}

// "Value" of IPRP cost table 24 at the cost value; 20 when it cannot be read.
int32_t OnHitDC(const CQDItemProperty& a_property)
{
    // Failure is judged by the read's result and not by the value, so a cell that really holds 0
    // gives DC 0 and not 20.
    CQDTwoDimArrays* l_pTables = OnHitTables();
    int32_t l_nValue = 0;
    if (l_pTables == nullptr || !OnHitRead(l_pTables->GetIPRPCostTable(24), a_property.m_nCostValue, "Value", l_nValue)) {
        return 20;
    }
    return l_nValue;
}

// The remainder lies in 0 to 99 and must be below the chance: 50 passes for 0 to 49, 100 passes
// every time and 0 never does.
bool Percent(int32_t a_nChance)
{
    return qdv::CrtRand() % 100 < a_nChance;
}

// Common start of the effects built here: type, duration type, integer slots and creator.
// SetNumIntegers comes before any SetInteger by the callers. Pass 0 for a_bNewId when the effect
// is to take over the id of an existing chain; the caller must then assign m_nId itself.
CGameEffect* OnHitEffect(uint16_t a_nType, uint16_t a_nDurationType, uint32_t a_oidCreator, int a_bNewId = 1)
{
    auto* l_pEffect = new CGameEffect(a_bNewId);
    l_pEffect->m_nType = a_nType;
    l_pEffect->SetDurationType(a_nDurationType);
    l_pEffect->SetNumIntegers(CGameEffect::kDefaultIntegers);
    l_pEffect->SetCreator(a_oidCreator);
    return l_pEffect;
}

// Replaces just the category bits under kSubTypeMask and keeps the other bits of m_nSubType, which
// a plain assignment would wipe out.
void SetCategory(CGameEffect* a_pEffect, uint16_t a_nCategory)
{
    a_pEffect->m_nSubType =
        static_cast<uint16_t>((a_pEffect->m_nSubType & ~CGameEffect::kSubTypeMask) | (a_nCategory & CGameEffect::kSubTypeMask));
}

// With the default shared id of 0 the visual gets an id of its own and stands alone in the list.
// Inside a chain the caller passes the chain's id, and no new one is requested.
CGameEffect* Visual(int32_t a_nVisual, uint32_t a_oidCreator, uint64_t a_nSharedId = 0)
{
    CGameEffect* l_pEffect = OnHitEffect(kEffectVisual, CGameEffect::DURATION_INSTANT, a_oidCreator, a_nSharedId == 0);
    if (a_nSharedId != 0) {
        l_pEffect->m_nId = a_nSharedId;
    }
    l_pEffect->SetInteger(0, a_nVisual);
    return l_pEffect;
}

// Joins the two under a link that shares the chain's id.
CGameEffect* Link(CGameEffect* a_pLeft, CGameEffect* a_pRight, uint32_t a_oidCreator)
{
    // No new id is requested, because the link takes over that of its left side. The left side
    // must therefore already carry the chain's id, which holds since chains grow from their core
    // outwards.
    CGameEffect* l_pLink = OnHitEffect(kEffectLink, CGameEffect::DURATION_INSTANT, a_oidCreator, 0);
    l_pLink->m_nId = a_pLeft->m_nId;
    l_pLink->SetLinked(a_pLeft, a_pRight);
    return l_pLink;
}

// Closes the chain with visual 207 and gives its outermost link the duration and category.
void AppendChain(CQDSAttackData& r_attack, CGameEffect* a_pCore, int32_t a_nRounds, uint16_t a_nCategory,
                 const int32_t* a_aVisuals, int32_t a_nVisuals, uint32_t a_oidCreator)
{
    // Taken from the core before wrapping starts, so that visuals and links all share one id.
    const uint64_t l_nId = a_pCore->m_nId;
    CGameEffect* l_pChain = a_pCore;
    for (int32_t i = 0; i < a_nVisuals; ++i) {
        if (a_aVisuals[i] >= 0) {
            l_pChain = Link(l_pChain, Visual(a_aVisuals[i], a_oidCreator, l_nId), a_oidCreator);
        }
    }
    l_pChain = Link(l_pChain, Visual(kChainEndVisual, a_oidCreator, l_nId), a_oidCreator);
    // Duration and category go on the outermost link, while the parts inside were created as
    // instant. UpdateLinked follows once both are set, and must stay after them so that it sees
    // the final values.
    l_pChain->SetDurationType(CGameEffect::DURATION_TEMPORARY);
    l_pChain->m_fDuration = static_cast<float>(a_nRounds) * kSecondsPerRound;
    SetCategory(l_pChain, a_nCategory);
    l_pChain->UpdateLinked();
    r_attack.m_lstOnHitEffects.Add(l_pChain);
}

// Builds the effects of a kTimed row. a_nRounds is expected to be at least 1, as TimedRounds
// guarantees for the properties that get this far.
void AppendTimedChain(CQDSAttackData& r_attack, Handler a_eHandler, int32_t a_nRounds, uint32_t a_oidCreator)
{
    // This case links four effects, types 11, 14, 56 and 27, under one id so that they run as a
    // single timed chain. Visual 57 comes first as a separate instant effect.
    if (a_eHandler == Handler::kPenalty) {
        r_attack.m_lstOnHitEffects.Add(Visual(57, a_oidCreator));
        CGameEffect* l_pAttack = OnHitEffect(11, CGameEffect::DURATION_INSTANT, a_oidCreator);
        const uint64_t l_nId = l_pAttack->m_nId;
        // Builds a further part with the id of the first effect. The value 28 sits at a different
        // integer position by type, position 2 for 14 and 56 but position 3 for 27, hence the
        // index parameter.
        const auto l_part = [&](uint16_t a_nType, int32_t a_nInt0, int32_t a_nInt1, int32_t a_nRaceIndex) {
            CGameEffect* l_pPart = OnHitEffect(a_nType, CGameEffect::DURATION_INSTANT, a_oidCreator, 0);
            l_pPart->m_nId = l_nId;
            l_pPart->SetInteger(0, a_nInt0);
            l_pPart->SetInteger(1, a_nInt1);
            l_pPart->SetInteger(a_nRaceIndex, 28);
            return l_pPart;
        };
        l_pAttack->SetInteger(0, 2);
        l_pAttack->SetInteger(2, 28);
        CGameEffect* l_pCore = Link(l_pAttack, l_part(14, 2, 0, 2), a_oidCreator);
        l_pCore = Link(l_pCore, l_part(56, 255, 2, 2), a_oidCreator);
        l_pCore = Link(l_pCore, l_part(27, 2, 0, 3), a_oidCreator);
        // This chain has no visuals of its own, so it receives just the closing one.
        AppendChain(r_attack, l_pCore, a_nRounds, CGameEffect::SUBTYPE_MAGICAL, nullptr, 0, a_oidCreator);
        return;
    }
    const Chain* l_pChain = ChainOf(a_eHandler);
    if (l_pChain == nullptr) {
        return;
    }
    // Added before the chain, so the one-off visual precedes the lasting effect in the list.
    if (l_pChain->m_nInstantVisual >= 0) {
        r_attack.m_lstOnHitEffects.Add(Visual(l_pChain->m_nInstantVisual, a_oidCreator));
    }
    CGameEffect* l_pCore = OnHitEffect(l_pChain->m_nEffect, CGameEffect::DURATION_INSTANT, a_oidCreator);
    l_pCore->SetInteger(0, l_pChain->m_nInt0);
    l_pCore->SetInteger(1, l_pChain->m_nInt1);
    AppendChain(r_attack, l_pCore, a_nRounds, CGameEffect::SUBTYPE_MAGICAL, l_pChain->m_aVisuals, 2, a_oidCreator);
}

bool HasSave(const Row& a_row)
{
    return a_row.m_nSaveType != 0;
}

// The launcher's ammunition slot; 0 for another weapon.
uint32_t OnHitAmmunitionSlot(int32_t a_nBaseItem)
{
    // Each slot is a single bit and therefore nonzero, which leaves 0 free to mean that the weapon
    // itself carries the properties.
    switch (a_nBaseItem) {
    case 8: case 11: return 0x800;
    case 6: case 7: return 0x2000;
    case 61: return 0x1000;
    default: return 0;
    }
}

// Everything one hit needs, passed through the helpers by reference. It lives on the stack of
// ResolveOnHitEffect and holds references, so it must not be kept beyond that call.
// m_pTargetCreature is null when the target is a door, a placeable or another object that is no
// creature. m_item is the ammunition when a launcher fired.
struct Hit {
    CQDSCreature& m_attacker;
    CQDSObject& m_target;
    CQDSCreature* m_pTargetCreature;
    CQDSAttackData& m_attack;
    CQDSItem& m_item;
    int m_bCritical;
};

// A creature without stats counts as level 0, which the level formulas turn into their minimum: DC
// 10 and one round.
uint8_t AttackerLevel(const CQDSCreature& a_attacker)
{
    return a_attacker.m_pStats != nullptr ? a_attacker.m_pStats->GetLevel(0) : 0;
}

// The extra condition of the slay handlers; other handlers pass. For race and group, a target
// without stats fails. The group value is compared with both alignment bands, and since 1 is used
// on either axis, a value of 1 matches a target that is in band 1 on at least one of them.
bool SlayCheckPasses(Hit& r_hit, Handler a_eHandler, const CQDItemProperty& a_property)
{
    const CQDSCreatureStats* l_pStats = r_hit.m_pTargetCreature != nullptr ? r_hit.m_pTargetCreature->m_pStats : nullptr;
    switch (a_eHandler) {
    case Handler::kSlayRace: return l_pStats != nullptr && l_pStats->m_nRace == a_property.m_nParam1Value;
    case Handler::kSlayGroup:
        return l_pStats != nullptr && (l_pStats->GetGoodEvilBand() == a_property.m_nParam1Value ||
                                       l_pStats->GetLawChaosBand() == a_property.m_nParam1Value);
    case Handler::kSlaySpecific: return r_hit.m_attacker.TargetHasSpecificAlignment(&r_hit.m_target, a_property) == 1;
    default: return true;
    }
}

// Queues the spell's impact script with caster, target, item and position instead of running it
// here. The position is copied now, so the record keeps the place of the hit even if the target
// moves later. An unknown spell queues nothing.
void AppendSpellImpact(Hit& r_hit, const Row& a_row)
{
    const CQDSpell* l_pSpell = g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr
                                   ? g_pRules->m_pSpellArray->GetSpell(a_row.m_nSpell)
                                   : nullptr;
    if (l_pSpell == nullptr) {
        return;
    }
    auto* l_pImpact = new CQDSSpellScriptData;
    l_pImpact->m_nSpellId = a_row.m_nSpell;
    l_pImpact->m_oidCaster = r_hit.m_attacker.m_idSelf;
    l_pImpact->m_oidTarget = r_hit.m_target.m_idSelf;
    l_pImpact->m_oidItem = r_hit.m_item.m_idSelf;
    for (int i = 0; i < 3; ++i) {
        l_pImpact->m_vTargetPosition[i] = r_hit.m_target.m_vPosition[i];
    }
    l_pImpact->m_sScript = l_pSpell->m_sImpactScript;
    // The stored area id is used only if it resolves to an area; otherwise the record gets the
    // invalid id.
    l_pImpact->m_oidArea = r_hit.m_attacker.GetArea() != nullptr ? r_hit.m_attacker.m_oidArea : QD_OBJECT_INVALID;
    r_hit.m_attack.m_lstOnHitSpellScripts.Add(l_pImpact);
}

// The lock-opening spell works only on a locked door or placeable that the DC beats.
bool OpensLock(CQDSObject& r_target, int32_t a_nDC)
{
    if (CQDSPlaceable* l_pPlaceable = r_target.AsServerPlaceable()) {
        return l_pPlaceable->m_bLocked != 0 && l_pPlaceable->m_nOpenLockDC <= a_nDC;
    }
    if (CQDSDoor* l_pDoor = r_target.AsServerDoor()) {
        return l_pDoor->m_bLocked != 0 && l_pDoor->m_nOpenLockDC <= a_nDC;
    }
    return false;
}

// Builds the effects once all gates and the saving throw are behind it; it makes no further checks
// of its own on the target. a_nRounds matters just to the timed handlers in the default case.
void RunHandler(Hit& r_hit, const Row& a_row, const CQDItemProperty& a_property, int32_t a_nRounds)
{
    const uint32_t l_oid = r_hit.m_attacker.m_idSelf;
    const bool l_bCreatureForm = a_property.m_nPropertyName == kPropertyCreatureOnHit;
    const uint16_t l_nCategory = l_bCreatureForm ? CGameEffect::SUBTYPE_SUPERNATURAL : CGameEffect::SUBTYPE_EXTRAORDINARY;
    CTavArrayList<void*>& r_effects = r_hit.m_attack.m_lstOnHitEffects;
    // The effect enters the list before its integers are set. That works because the list holds
    // the pointer, so the SetInteger calls made on the returned effect reach the same object.
    const auto l_add = [&](uint16_t a_nType, uint16_t a_nDuration, uint16_t a_nCategory) {
        CGameEffect* l_pEffect = OnHitEffect(a_nType, a_nDuration, l_oid);
        SetCategory(l_pEffect, a_nCategory);
        r_effects.Add(l_pEffect);
        return l_pEffect;
    };
    switch (a_row.m_eHandler) {
    case Handler::kAbilityDecrease: {
        r_effects.Add(Visual(91, l_oid));
        CGameEffect* l_pEffect = l_add(37, CGameEffect::DURATION_PERMANENT, l_nCategory);
        l_pEffect->SetInteger(0, a_property.m_nParam1Value);
        l_pEffect->SetInteger(1, 1);
        break;
    }
    case Handler::kLevelDrain: {
        r_effects.Add(Visual(91, l_oid));
        CGameEffect* l_pEffect = l_add(82, CGameEffect::DURATION_PERMANENT, l_nCategory);
        // The creature property stores the amount starting from 0, so a stored 0 drains 1 and a
        // stored 2 drains 3. The item property drains 1.
        l_pEffect->SetInteger(0, l_bCreatureForm ? a_property.m_nParam1Value + 1 : 1);
        l_pEffect->SetInteger(1, 1);
        break;
    }
    case Handler::kPoison: {
        CGameEffect* l_pEffect = l_add(35, CGameEffect::DURATION_PERMANENT, CGameEffect::SUBTYPE_MAGICAL);
        // The two forms fill the integers differently. The creature form puts its parameter in
        // integer 0, while the item form puts it in integer 1 and leads with the value 2, then
        // adds the DC from the cost table as integer 4.
        if (l_bCreatureForm) {
            l_pEffect->SetInteger(0, a_property.m_nParam1Value);
        } else {
            l_pEffect->SetInteger(0, 2);
            l_pEffect->SetInteger(1, a_property.m_nParam1Value);
            l_pEffect->SetInteger(2, 1);
            l_pEffect->SetInteger(3, 2);
            l_pEffect->SetInteger(4, OnHitDC(a_property));
        }
        break;
    }
    case Handler::kDisease:
        l_add(5, CGameEffect::DURATION_PERMANENT, CGameEffect::SUBTYPE_SUPERNATURAL)
            ->SetInteger(0, a_property.m_nParam1Value);
        break;
    case Handler::kSlayRace:
    case Handler::kSlayGroup:
    case Handler::kSlaySpecific:
        // The three slay handlers show visual 50 and then share the death effect below.
        // kInstantDeath enters at its own label and gets no such visual.
        r_effects.Add(Visual(50, l_oid));
        [[fallthrough]];
    case Handler::kInstantDeath: {
        CGameEffect* l_pEffect = OnHitEffect(19, CGameEffect::DURATION_INSTANT, l_oid);
        l_pEffect->SetInteger(1, 1);
        r_effects.Add(l_pEffect);
        break;
    }
    case Handler::kEffect84: {
        CGameEffect* l_pEffect = OnHitEffect(84, CGameEffect::DURATION_PERMANENT, l_oid);
        l_pEffect->SetInteger(0, l_bCreatureForm ? a_property.m_nParam1Value + 1 : 1);
        r_effects.Add(l_pEffect);
        break;
    }
    case Handler::kEffect51:
        l_add(51, CGameEffect::DURATION_INSTANT, CGameEffect::SUBTYPE_MAGICAL)->SetInteger(0, 10);
        break;
    case Handler::kEffect86: {
        CGameEffect* l_pEffect = OnHitEffect(86, CGameEffect::DURATION_INSTANT, l_oid);
        l_pEffect->SetInteger(0, a_property.m_nCostValue);
        // Reads the damage of this attack at this moment, so damage that is added to the record
        // later is not reflected in the effect.
        l_pEffect->SetInteger(1, r_hit.m_attack.GetTotalDamage(0));
        r_effects.Add(l_pEffect);
        break;
    }
    case Handler::kSpell: AppendSpellImpact(r_hit, a_row); break;
    case Handler::kNothing: break;
    default: AppendTimedChain(r_hit.m_attack, a_row.m_eHandler, a_nRounds, l_oid); break;
    }
}

// The row of a property that fires on hit; null for another type or an unknown subtype.
const Row* RowOf(const CQDItemProperty& a_property, bool a_bTargetIsCreature)
{
    switch (a_property.m_nPropertyName) {
    case kPropertyOnHit:
        if (a_property.m_nSubType < std::size(kOnHitRows)) {
            return &kOnHitRows[a_property.m_nSubType];
        }
        OnHitLog("On-hit property: row %d is unknown (last %d); nothing happens.\n", a_property.m_nSubType,
                 static_cast<int32_t>(std::size(kOnHitRows)) - 1);
        return nullptr;
    case kPropertyCreatureOnHit:
        if (a_property.m_nSubType < std::size(kCreatureOnHitRows)) {
            return &kCreatureOnHitRows[a_property.m_nSubType];
        }
        OnHitLog("Creature on-hit property: row %d is unknown (last %d); nothing happens.\n", a_property.m_nSubType,
                 static_cast<int32_t>(std::size(kCreatureOnHitRows)) - 1);
        return nullptr;
    case kPropertyWeaponSkill: return &kWeaponSkillRow;
    case kPropertyWounding: return a_bTargetIsCreature ? &kWoundingRow : nullptr;
    default: return nullptr;
    }
}

// Item properties take their DC from the cost table, and creature properties compute it from the
// attacker's level.
int32_t PropertyDC(const Hit& a_hit, const Row& a_row, const CQDItemProperty& a_property)
{
    if (a_property.m_nPropertyName != kPropertyCreatureOnHit) {
        return OnHitDC(a_property);
    }
    const int32_t l_nLevel = AttackerLevel(a_hit.m_attacker);
    if (a_row.m_eHandler == Handler::kLevelDrain && a_property.m_nSubType == kCreatureDrainSubType) {
        const int32_t l_nConstitution =
            a_hit.m_pTargetCreature != nullptr && a_hit.m_pTargetCreature->m_pStats != nullptr
                ? a_hit.m_pTargetCreature->m_pStats->GetAbilityMod(CQDSCreatureStats::kAbilityCON)
                : 0;
        return l_nLevel / 2 + l_nConstitution + 10;
    }
    // Integer division: an attacker of level 12 gives DC 14, and one of level 14 still gives 14.
    return l_nLevel / 3 + 10;
}

// The rounds of a timed property, 0 when it does not fire.
int32_t TimedRounds(const Hit& a_hit, const CQDItemProperty& a_property)
{
    if (a_property.m_nPropertyName == kPropertyCreatureOnHit) {
        // About two rounds for every seven levels, cut to whole rounds and then raised to at least
        // 1. Level 10 gives 2.86 and so 2 rounds; level 1 gives 0.29 and so 1 round. A creature
        // property therefore never returns 0 here and needs no chance roll.
        const auto l_nRounds = static_cast<int32_t>(static_cast<float>(AttackerLevel(a_hit.m_attacker)) * 0.2857143f);
        return l_nRounds < 1 ? 1 : l_nRounds;
    }
    CQDTwoDimArrays* l_pTables = OnHitTables();
    int32_t l_nTimed = 0;
    int32_t l_nChance = 0;
    int32_t l_nRounds = 0;
    // The subtype's row must hold 1 in Param1ResRef before the property's parameter may be used as
    // a row of the duration table. Any other value, or a failed read, means the property does not
    // fire.
    if (l_pTables == nullptr || !OnHitRead(l_pTables->m_pIPRP_ONHIT.get(), a_property.m_nSubType, "Param1ResRef", l_nTimed) ||
        l_nTimed != 1) {
        return 0;
    }
    OnHitRead(l_pTables->m_pIPRP_ONHITDUR.get(), a_property.m_nParam1Value, "EffectChance", l_nChance);
    OnHitRead(l_pTables->m_pIPRP_ONHITDUR.get(), a_property.m_nParam1Value, "DurationRounds", l_nRounds);
    // Chance and rounds are both tested before the roll, so incomplete table data ends the
    // property without using up a random number. With a chance of 50 and 2 rounds, about half the
    // hits return 2.
    if (l_nChance < 1 || l_nRounds < 1 || !Percent(l_nChance)) {
        return 0;
    }
    return l_nRounds;
}

// Runs one property through its row, its gate, its saving throw and its handler, in that order.
// Each early return means that the property does nothing on this hit.
void ResolveProperty(Hit& r_hit, const CQDItemProperty& a_property)
{
    const Row* l_pRow = RowOf(a_property, r_hit.m_pTargetCreature != nullptr);
    if (l_pRow == nullptr || l_pRow->m_eKind == Kind::kNone) {
        return;
    }
    const Row& a_row = *l_pRow;
    // Doors and placeables cannot roll a save, so rows with one are dropped for them. This check
    // also protects the use of m_pTargetCreature further down.
    if (HasSave(a_row) && r_hit.m_pTargetCreature == nullptr) {
        return;
    }
    const bool l_bCreatureForm = a_property.m_nPropertyName == kPropertyCreatureOnHit;
    int32_t l_nRounds = 0;
    switch (a_row.m_eKind) {
    case Kind::kTimed:
        l_nRounds = TimedRounds(r_hit, a_property);
        if (l_nRounds == 0) {
            return;
        }
        break;
    case Kind::kSimple:
        // Creature properties skip the roll; item properties of this kind fire half the time. The
        // slay condition is tested afterwards, so a target of the wrong race still uses up a roll.
        if (!l_bCreatureForm && a_property.m_nSubType != kNoChanceSubType && !Percent(50)) {
            return;
        }
        if (!SlayCheckPasses(r_hit, a_row.m_eHandler, a_property)) {
            return;
        }
        break;
    case Kind::kSpell:
        if (a_property.m_nSubType == kNoChanceSubType) {
            if (!OpensLock(r_hit.m_target, OnHitDC(a_property))) {
                return;
            }
        } else if (!Percent(50)) {
            return;
        }
        break;
    case Kind::kProperty:
        // The property-type check is needed because both tables share the subtype numbers; the
        // critical rule belongs to kOnHitRows alone.
        if (!l_bCreatureForm && a_property.m_nSubType == kCriticalOnlySubType && r_hit.m_bCritical == 0) {
            return;
        }
        break;
    case Kind::kNone: return;
    }
    // The save comes after the gates because it sends feedback: players should see no roll for a
    // property that did not fire.
    if (HasSave(a_row)) {
        const int32_t l_nDC = PropertyDC(r_hit, a_row, a_property);
        // The DC is raised to at least 0 before the cast, since -2 as a 16-bit unsigned number
        // would become 65534. The roll counts as part of combat, so its feedback goes to the
        // attacker's current attack. A nonzero result is either a successful save or 2 for
        // immunity, and both stop the property.
        if (r_hit.m_pTargetCreature->SavingThrowRoll(a_row.m_nSaveType, static_cast<uint16_t>(std::max(0, l_nDC)),
                                                     a_row.m_nSaveKind, r_hit.m_attacker.m_idSelf, 1, 0, 1) != 0) {
            return;
        }
    }
    RunHandler(r_hit, a_row, a_property, l_nRounds);
}

}  // namespace qdsonhit_impl

// Without a target, a combat round or equipped items there is nothing to resolve. An attack
// without a weapon item adds nothing either.
void CQDSCreature::ResolveOnHitEffect(CQDSObject* a_pTarget, int a_bCritical)
{
    using namespace qdsonhit_impl;
    if (a_pTarget == nullptr || m_pCombatRound == nullptr || m_pEquippedItems == nullptr) {
        return;
    }
    CQDSAttackData& r_attack = *m_pCombatRound->GetCurrentAttack();
    CQDSItem* l_pItem = GetServerItem(m_pCombatRound->GetCurrentAttackWeapon(r_attack.m_nWeaponAttackType));
    if (l_pItem == nullptr) {
        return;
    }
    // A launcher's arrows, bolts or bullets carry the on-hit properties, not the launcher.
    if (const uint32_t l_nSlot = OnHitAmmunitionSlot(l_pItem->m_nBaseItem); l_nSlot != 0) {
        // From here on the ammunition stands for the weapon, both as the source of the properties
        // and as the item named in spell records. An empty slot ends the call, without falling
        // back to the launcher's own properties.
        l_pItem = m_pEquippedItems->GetItemInSlot(l_nSlot);
        if (l_pItem == nullptr) {
            return;
        }
    }
    Hit l_hit{*this, *a_pTarget, a_pTarget->AsServerCreature(), r_attack, *l_pItem, a_bCritical};
    for (int32_t i = 0; i < l_pItem->GetPassivePropertyCount(); ++i) {
        // A copy: a saving throw's feedback must not be able to pull the list from under us.
        const CQDItemProperty l_property = *l_pItem->GetPassiveProperty(i);
        ResolveProperty(l_hit, l_property);
    }
}

// Appends the state directly, with no chance and no saving throw, so the caller must have decided
// both. It resembles the kState8 chain and uses the same visuals, but has 1 as its second integer
// and the supernatural category instead of the magical one. The target is tested for null and not
// used otherwise.
void CQDSCreature::AddTimedStateEffect(CQDSObject* a_pTarget, int32_t a_nRounds)
{
    using namespace qdsonhit_impl;
    if (a_pTarget == nullptr || m_pCombatRound == nullptr) {
        return;
    }
    CQDSAttackData& r_attack = *m_pCombatRound->GetCurrentAttack();
    CGameEffect* l_pState = OnHitEffect(kEffectState, CGameEffect::DURATION_INSTANT, m_idSelf);
    l_pState->SetInteger(0, 8);
    l_pState->SetInteger(1, 1);
    static constexpr int32_t kVisuals[2] = {232, 82};
    AppendChain(r_attack, l_pState, a_nRounds, CGameEffect::SUBTYPE_SUPERNATURAL, kVisuals, 2, m_idSelf);
}

// Must run after the damage is in the attack record, and after the property effects if these
// visuals are to come last in the list.
void CQDSCreature::ResolveOnHitVisualEffects(CQDSObject* a_pTarget)
{
    using namespace qdsonhit_impl;
    if (a_pTarget == nullptr || m_pCombatRound == nullptr) {
        return;
    }
    CQDSAttackData& r_attack = *m_pCombatRound->GetCurrentAttack();
    CQDTwoDimArrays* l_pTables = OnHitTables();
    const C2DA* l_pVisuals = l_pTables != nullptr ? l_pTables->m_pDamageHitVisual.get() : nullptr;
    const char* l_pColumn = r_attack.m_bRangedAttack != 0 ? "RangedEffectID" : "VisualEffectID";
    // The kind is both the index into m_aDamage and the row of the visual table, so the two must
    // keep the same numbering. Kinds 0 to 2 are left out. Several kinds in one hit add one visual
    // each, and a missing table or cell adds none.
    for (int32_t l_nKind = 3; l_nKind <= 11; ++l_nKind) {
        if (r_attack.m_aDamage[l_nKind] <= 0) {
            continue;
        }
        int32_t l_nVisual = 0;
        if (OnHitRead(l_pVisuals, l_nKind, l_pColumn, l_nVisual)) {
            r_attack.m_lstOnHitEffects.Add(Visual(l_nVisual, m_idSelf));
        }
    }
}

// Returns 1 or 0. A target that is no creature or has no stats gives 0, whatever alignment is
// wanted.
int CQDSCreature::TargetHasSpecificAlignment(CQDSObject* a_pTarget, const CQDItemProperty& a_property)
{
    CQDSCreature* l_pTarget = a_pTarget != nullptr ? a_pTarget->AsServerCreature() : nullptr;
    if (l_pTarget == nullptr || l_pTarget->m_pStats == nullptr) {
        return 0;
    }
    const uint8_t l_nWanted = a_property.m_nParam1Value;
    // The nine alignments are 0 to 8; a larger value matches every creature with stats and must be
    // caught here, because it would index past the arrays below.
    if (l_nWanted > 8) {
        return 1;
    }
    // The wanted value counts through a three by three grid: dividing by 3 picks the law and chaos
    // band, the remainder the good and evil band. For 5 that is 5 / 3 = 1, band 1, and 5 % 3 = 2,
    // band 5, and both must match.
    static constexpr int32_t kLawChaos[3] = {2, 1, 3};
    static constexpr int32_t kGoodEvil[3] = {4, 1, 5};
    const CQDSCreatureStats& a_stats = *l_pTarget->m_pStats;
    return a_stats.GetLawChaosBand() == kLawChaos[l_nWanted / 3] && a_stats.GetGoodEvilBand() == kGoodEvil[l_nWanted % 3]
               ? 1
               : 0;
}
