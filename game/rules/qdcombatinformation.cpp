/*
 * Keeps a creature's combat figures together with two lists of attack and damage modifiers, and
 * moves them to and from a "CombatInfo" struct in a GFF resource. The lists hold raw pointers that
 * this object owns: ReadModifiers and CopyModifiers allocate the entries, and ClearModifiers
 * deletes them. Copying therefore duplicates each entry, and comparison looks at entry contents
 * instead of addresses. SaveData and LoadData have to agree on every label and on which list
 * carries a modifier type, because fields are found by label.
 */
#include "gamerules/qdcombatinformation.h"

#include "tavbase/resgff.h"

namespace combat_information {

// The creature weapon labels start 0, 1 and 2 characters into these texts.
constexpr const char* kDiceLabel = "CreatureDice";
// Each pointer offset drops one more leading character, so offset 1 gives "reatureDice" and
// "reatureDie", and offset 2 gives "eatureDice" and "eatureDie". Data already saved carries these
// labels, so rewording either text makes those fields unreadable.
constexpr const char* kDieLabel = "CreatureDie";

// Writes one list element per modifier, in list order. a_bWithType controls whether "ModifierType"
// is written and must match the flag ReadModifiers gets for the same label. The list is added even
// when a_list is empty, and the pointers in a_list must not be null, since each is dereferenced.
void WriteModifiers(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const char* a_pLabel, uint32_t a_nStructId,
                    const CTavArrayList<CQDCombatModifier*>& a_list, bool a_bWithType)
{
    CResGFFListRef l_list;
    a_pGFF->AddList(&l_list, a_pStruct, a_pLabel);
    for (int32_t i = 0; i < a_list.num; ++i) {
        const CQDCombatModifier& l_entry = *a_list.element[i];
        CResGFFStructRef l_element;
        a_pGFF->AddListElement(&l_element, &l_list, a_nStructId);
        a_pGFF->WriteFieldCHAR(&l_element, l_entry.m_nModifier, "Modifier");
        if (a_bWithType) {
            a_pGFF->WriteFieldBYTE(&l_element, l_entry.m_nModifierType, "ModifierType");
        }
        a_pGFF->WriteFieldBYTE(&l_element, l_entry.m_nWeaponWield, "WeaponWield");
        a_pGFF->WriteFieldBYTE(&l_element, l_entry.m_nVersusLawChaos, "VersusLawChaos");
        a_pGFF->WriteFieldBYTE(&l_element, l_entry.m_nVersusGoodEvil, "VersusGoodEvil");
        a_pGFF->WriteFieldBYTE(&l_element, l_entry.m_nVersusRace, "VersusRace");
    }
}

// Allocates one entry per readable element and appends it, so r_list keeps what it already held
// and becomes the owner of the new entries. A missing list leaves r_list as it was.
void ReadModifiers(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const char* a_pLabel,
                   CTavArrayList<CQDCombatModifier*>& r_list, bool a_bWithType)
{
    CResGFFListRef l_list;
    if (!a_pGFF->GetList(&l_list, a_pStruct, a_pLabel)) {
        return;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    // The read calls require somewhere to report whether a field exists. The flag is not examined,
    // because the default passed to each call already covers a missing field.
    int32_t l_bFound = 0;
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        // An element that cannot be opened is left out before anything is allocated, so the
        // entries after it move up by one position.
        if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
            continue;
        }
        auto* l_pEntry = new CQDCombatModifier();
        l_pEntry->m_nModifier = a_pGFF->ReadFieldCHAR(&l_element, "Modifier", &l_bFound, 0);
        // Without the flag, m_nModifierType keeps the value the entry's constructor gave it.
        if (a_bWithType) {
            l_pEntry->m_nModifierType = a_pGFF->ReadFieldBYTE(&l_element, "ModifierType", &l_bFound, 0);
        }
        l_pEntry->m_nWeaponWield = a_pGFF->ReadFieldBYTE(&l_element, "WeaponWield", &l_bFound, 0);
        l_pEntry->m_nVersusLawChaos = a_pGFF->ReadFieldBYTE(&l_element, "VersusLawChaos", &l_bFound, 0);
        l_pEntry->m_nVersusGoodEvil = a_pGFF->ReadFieldBYTE(&l_element, "VersusGoodEvil", &l_bFound, 0);
        // A missing race falls back to kVersusAnyRace rather than the 0 used for the other fields,
        // so a modifier saved without one is not tied to a particular race.
        l_pEntry->m_nVersusRace =
            a_pGFF->ReadFieldBYTE(&l_element, "VersusRace", &l_bFound, CQDCombatModifier::kVersusAnyRace);
        r_list.Add(l_pEntry);
    }
}

// Deep copy: every entry is cloned, so the two lists can be cleared independently. It appends,
// which is why operator= empties the target first.
void CopyModifiers(const CTavArrayList<CQDCombatModifier*>& a_from, CTavArrayList<CQDCombatModifier*>& r_to)
{
    for (int32_t i = 0; i < a_from.num; ++i) {
        r_to.Add(new CQDCombatModifier(*a_from.element[i]));
    }
}

// Compares by position, so the same modifiers in a different order count as different.
bool SameModifiers(const CTavArrayList<CQDCombatModifier*>& a_left, const CTavArrayList<CQDCombatModifier*>& a_right)
{
    // Equal counts are settled first because the loop indexes both lists with the count of a_left.
    if (a_left.num != a_right.num) {
        return false;
    }
    for (int32_t i = 0; i < a_left.num; ++i) {
        if (!(*a_left.element[i] == *a_right.element[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace combat_information

// Starting values for a creature with nothing equipped: both hands hold kInvalidObjectId, unarmed
// damage is one die of size 3, and both critical multipliers are 2 so that they are not left at
// zero.
CQDCombatInformation::CQDCombatInformation()
    : m_nNumAttacks(0),
      m_nOnHandAttackModifier(0),
      m_nOnHandDamageModifier(0),
      m_nOffHandAttackModifier(0),
      m_nOffHandDamageModifier(0),
      m_nSpellResistance(0),
      m_nArcaneSpellFailure(0),
      m_nArmorCheckPenalty(0),
      m_nUnarmedDamageDice(1),
      m_nUnarmedDamageDie(3),
      m_nCreatureDamageDice{},
      m_nCreatureDamageDie{},
      m_nCreatureDamageModifier{},
      m_nOnHandCriticalRange(0),
      m_nOnHandCriticalMultiplier(2),
      m_bOffHandWeaponEquipped(0),
      m_nOffHandCriticalRange(0),
      m_nOffHandCriticalMultiplier(2),
      m_oidRightEquipped(kInvalidObjectId),
      m_oidLeftEquipped(kInvalidObjectId),
      m_nDamageDice(0),
      m_nDamageDie(0)
{
}

// Delegating to the default constructor gives operator= initialised members and lists that
// ClearModifiers can walk. It also means the object counts as constructed before the copying
// starts, so if an allocation throws there, the destructor still runs and frees the entries
// already added.
CQDCombatInformation::CQDCombatInformation(const CQDCombatInformation& a_other) : CQDCombatInformation()
{
    *this = a_other;
}

CQDCombatInformation::~CQDCombatInformation()
{
    // The lists store plain pointers, so the entries have to be deleted here; destroying a list of
    // pointers does not delete what they point to.
    ClearModifiers();
}

// Frees the entries of both lists and then empties them. Any pointer to a modifier taken from this
// object is invalid afterwards.
void CQDCombatInformation::ClearModifiers()
{
    for (int32_t i = 0; i < m_lstAttackModifiers.num; ++i) {
        delete m_lstAttackModifiers.element[i];
    }
    for (int32_t i = 0; i < m_lstDamageModifiers.num; ++i) {
        delete m_lstDamageModifiers.element[i];
    }
    // Dropping the deleted pointers matters because the destructor and operator= call this again;
    // a list still holding them would be deleted twice.
    m_lstAttackModifiers.SetSize(0);
    m_lstDamageModifiers.SetSize(0);
}

// Adds a "CombatInfo" struct under a_pParent and writes the fields into it. Returns 0 with nothing
// written when there is no resource or the struct cannot be added, and 1 otherwise; results of the
// single field writes are not checked.
int CQDCombatInformation::SaveData(CResGFF* a_pGFF, CResGFFStructRef* a_pParent) const
{
    CResGFFStructRef l_struct;
    if (a_pGFF == nullptr || !a_pGFF->AddStruct(&l_struct, a_pParent, "CombatInfo", kStructId)) {
        return 0;
    }
    a_pGFF->WriteFieldBYTE(&l_struct, m_nNumAttacks, "NumAttacks");
    a_pGFF->WriteFieldCHAR(&l_struct, m_nOnHandAttackModifier, "OnHandAttackMod");
    a_pGFF->WriteFieldCHAR(&l_struct, m_nOnHandDamageModifier, "OnHandDamageMod");
    a_pGFF->WriteFieldCHAR(&l_struct, m_nOffHandAttackModifier, "OffHandAttackMod");
    a_pGFF->WriteFieldCHAR(&l_struct, m_nOffHandDamageModifier, "OffHandDamageMod");
    a_pGFF->WriteFieldBYTE(&l_struct, m_nSpellResistance, "SpellResistance");
    a_pGFF->WriteFieldBYTE(&l_struct, m_nArcaneSpellFailure, "ArcaneSpellFail");
    a_pGFF->WriteFieldBYTE(&l_struct, m_nArmorCheckPenalty, "ArmorCheckPen");
    a_pGFF->WriteFieldBYTE(&l_struct, m_nUnarmedDamageDice, "UnarmedDamDice");
    a_pGFF->WriteFieldBYTE(&l_struct, m_nUnarmedDamageDie, "UnarmedDamDie");
    a_pGFF->WriteFieldBYTE(&l_struct, m_nOnHandCriticalRange, "OnHandCritRng");
    a_pGFF->WriteFieldBYTE(&l_struct, m_nOnHandCriticalMultiplier, "OnHandCritMult");
    // The flag is a wider type in memory and one byte in the resource, hence the cast here and the
    // matching one in LoadData.
    a_pGFF->WriteFieldBYTE(&l_struct, static_cast<uint8_t>(m_bOffHandWeaponEquipped), "OffHandWeaponEq");
    a_pGFF->WriteFieldBYTE(&l_struct, m_nOffHandCriticalRange, "OffHandCritRng");
    a_pGFF->WriteFieldBYTE(&l_struct, m_nOffHandCriticalMultiplier, "OffHandCritMult");
    a_pGFF->WriteFieldDWORD(&l_struct, m_oidLeftEquipped, "LeftEquip");
    a_pGFF->WriteFieldDWORD(&l_struct, m_oidRightEquipped, "RightEquip");
    // The three weapons are stored as separately labelled fields, not as a list. For i = 1 the
    // dice go to "reatureDice" and the die to "reatureDie".
    for (int i = 0; i < kCreatureWeapons; ++i) {
        a_pGFF->WriteFieldBYTE(&l_struct, m_nCreatureDamageDice[i], combat_information::kDiceLabel + i);
        a_pGFF->WriteFieldBYTE(&l_struct, m_nCreatureDamageDie[i], combat_information::kDieLabel + i);
    }
    a_pGFF->WriteFieldCTavString(&l_struct, m_sLeftEquippedText, "LeftString");
    a_pGFF->WriteFieldCTavString(&l_struct, m_sRightEquippedText, "RightString");
    a_pGFF->WriteFieldBYTE(&l_struct, m_nDamageDice, "DamageDice");
    a_pGFF->WriteFieldBYTE(&l_struct, m_nDamageDie, "DamageDie");
    // Attack entries are written without a type and damage entries with one. The two lists also
    // use different struct ids.
    combat_information::WriteModifiers(a_pGFF, &l_struct, "AttackList", kAttackStructId, m_lstAttackModifiers, false);
    combat_information::WriteModifiers(a_pGFF, &l_struct, "DamageList", kDamageStructId, m_lstDamageModifiers, true);
    return 1;
}

// Reads what SaveData wrote. When the struct is missing it returns 0 before touching any member,
// so the object keeps its earlier state.
int CQDCombatInformation::LoadData(CResGFF* a_pGFF, CResGFFStructRef* a_pParent)
{
    CResGFFStructRef l_struct;
    if (a_pGFF == nullptr || !a_pGFF->GetStructFromStruct(&l_struct, a_pParent, "CombatInfo")) {
        return 0;
    }
    int32_t l_bFound = 0;
    // This and the following reads, down to the equipped object ids, pass the member's current
    // value as the default, so a field missing from the resource leaves that member unchanged.
    m_nNumAttacks = a_pGFF->ReadFieldBYTE(&l_struct, "NumAttacks", &l_bFound, m_nNumAttacks);
    m_nOnHandAttackModifier = a_pGFF->ReadFieldCHAR(&l_struct, "OnHandAttackMod", &l_bFound, m_nOnHandAttackModifier);
    m_nOnHandDamageModifier = a_pGFF->ReadFieldCHAR(&l_struct, "OnHandDamageMod", &l_bFound, m_nOnHandDamageModifier);
    m_nOffHandAttackModifier =
        a_pGFF->ReadFieldCHAR(&l_struct, "OffHandAttackMod", &l_bFound, m_nOffHandAttackModifier);
    m_nOffHandDamageModifier =
        a_pGFF->ReadFieldCHAR(&l_struct, "OffHandDamageMod", &l_bFound, m_nOffHandDamageModifier);
    m_nSpellResistance = a_pGFF->ReadFieldBYTE(&l_struct, "SpellResistance", &l_bFound, m_nSpellResistance);
    m_nArcaneSpellFailure = a_pGFF->ReadFieldBYTE(&l_struct, "ArcaneSpellFail", &l_bFound, m_nArcaneSpellFailure);
    m_nArmorCheckPenalty = a_pGFF->ReadFieldBYTE(&l_struct, "ArmorCheckPen", &l_bFound, m_nArmorCheckPenalty);
    m_nUnarmedDamageDice = a_pGFF->ReadFieldBYTE(&l_struct, "UnarmedDamDice", &l_bFound, m_nUnarmedDamageDice);
    m_nUnarmedDamageDie = a_pGFF->ReadFieldBYTE(&l_struct, "UnarmedDamDie", &l_bFound, m_nUnarmedDamageDie);
    m_nOnHandCriticalRange = a_pGFF->ReadFieldBYTE(&l_struct, "OnHandCritRng", &l_bFound, m_nOnHandCriticalRange);
    m_nOnHandCriticalMultiplier =
        a_pGFF->ReadFieldBYTE(&l_struct, "OnHandCritMult", &l_bFound, m_nOnHandCriticalMultiplier);
    m_bOffHandWeaponEquipped = a_pGFF->ReadFieldBYTE(&l_struct, "OffHandWeaponEq", &l_bFound,
                                                     static_cast<uint8_t>(m_bOffHandWeaponEquipped));
    m_nOffHandCriticalRange = a_pGFF->ReadFieldBYTE(&l_struct, "OffHandCritRng", &l_bFound, m_nOffHandCriticalRange);
    m_nOffHandCriticalMultiplier =
        a_pGFF->ReadFieldBYTE(&l_struct, "OffHandCritMult", &l_bFound, m_nOffHandCriticalMultiplier);
    m_oidLeftEquipped = a_pGFF->ReadFieldDWORD(&l_struct, "LeftEquip", &l_bFound, m_oidLeftEquipped);
    m_oidRightEquipped = a_pGFF->ReadFieldDWORD(&l_struct, "RightEquip", &l_bFound, m_oidRightEquipped);
    // From here on the defaults are fixed, 0 or an empty string, so a missing field resets the
    // member instead of keeping it. The labels are built with the same offsets as in SaveData.
    for (int i = 0; i < kCreatureWeapons; ++i) {
        m_nCreatureDamageDice[i] = a_pGFF->ReadFieldBYTE(&l_struct, combat_information::kDiceLabel + i, &l_bFound, 0);
        m_nCreatureDamageDie[i] = a_pGFF->ReadFieldBYTE(&l_struct, combat_information::kDieLabel + i, &l_bFound, 0);
    }
    m_sLeftEquippedText = a_pGFF->ReadFieldCTavString(&l_struct, "LeftString", &l_bFound, CTavString());
    m_sRightEquippedText = a_pGFF->ReadFieldCTavString(&l_struct, "RightString", &l_bFound, CTavString());
    m_nDamageDice = a_pGFF->ReadFieldBYTE(&l_struct, "DamageDice", &l_bFound, 0);
    m_nDamageDie = a_pGFF->ReadFieldBYTE(&l_struct, "DamageDie", &l_bFound, 0);
    // The type flags mirror those in SaveData: false for attacks, true for damage.
    combat_information::ReadModifiers(a_pGFF, &l_struct, "AttackList", m_lstAttackModifiers, false);
    combat_information::ReadModifiers(a_pGFF, &l_struct, "DamageList", m_lstDamageModifiers, true);
    return 1;
}

// Returns 1 at the first compared difference and 0 when none is found. The scalar tests come
// before the list tests in the && chain, so the lists are walked only when all of those scalars
// agree.
int CQDCombatInformation::operator!=(const CQDCombatInformation& a_other) const
{
    const bool l_bSame =
        m_nNumAttacks == a_other.m_nNumAttacks && m_nOnHandAttackModifier == a_other.m_nOnHandAttackModifier &&
        m_nOnHandDamageModifier == a_other.m_nOnHandDamageModifier &&
        m_nOffHandAttackModifier == a_other.m_nOffHandAttackModifier &&
        m_nOffHandDamageModifier == a_other.m_nOffHandDamageModifier &&
        m_bOffHandWeaponEquipped == a_other.m_bOffHandWeaponEquipped &&
        m_nSpellResistance == a_other.m_nSpellResistance && m_nArcaneSpellFailure == a_other.m_nArcaneSpellFailure &&
        m_nArmorCheckPenalty == a_other.m_nArmorCheckPenalty &&
        m_nUnarmedDamageDice == a_other.m_nUnarmedDamageDice && m_nUnarmedDamageDie == a_other.m_nUnarmedDamageDie &&
        m_nOnHandCriticalRange == a_other.m_nOnHandCriticalRange &&
        m_nOnHandCriticalMultiplier == a_other.m_nOnHandCriticalMultiplier &&
        m_nOffHandCriticalRange == a_other.m_nOffHandCriticalRange &&
        m_nOffHandCriticalMultiplier == a_other.m_nOffHandCriticalMultiplier &&
        m_oidLeftEquipped == a_other.m_oidLeftEquipped && m_oidRightEquipped == a_other.m_oidRightEquipped &&
        combat_information::SameModifiers(m_lstAttackModifiers, a_other.m_lstAttackModifiers) &&
        combat_information::SameModifiers(m_lstDamageModifiers, a_other.m_lstDamageModifiers);
    if (!l_bSame) {
        return 1;
    }
    // Arrays need an element-by-element check, because comparing their names would compare
    // addresses.
    for (int i = 0; i < kCreatureWeapons; ++i) {
        if (m_nCreatureDamageDice[i] != a_other.m_nCreatureDamageDice[i] ||
            m_nCreatureDamageDie[i] != a_other.m_nCreatureDamageDie[i] ||
            m_nCreatureDamageModifier[i] != a_other.m_nCreatureDamageModifier[i]) {
            return 1;
        }
    }
    return 0;
}

CQDCombatInformation& CQDCombatInformation::operator=(const CQDCombatInformation& a_other)
{
    // Needed for correctness, not just speed: on self-assignment ClearModifiers would delete the
    // very entries that are about to be copied.
    if (this == &a_other) {
        return *this;
    }
    m_nNumAttacks = a_other.m_nNumAttacks;
    m_nOnHandAttackModifier = a_other.m_nOnHandAttackModifier;
    m_nOnHandDamageModifier = a_other.m_nOnHandDamageModifier;
    m_nOffHandAttackModifier = a_other.m_nOffHandAttackModifier;
    m_nOffHandDamageModifier = a_other.m_nOffHandDamageModifier;
    m_bOffHandWeaponEquipped = a_other.m_bOffHandWeaponEquipped;
    m_nSpellResistance = a_other.m_nSpellResistance;
    m_nArcaneSpellFailure = a_other.m_nArcaneSpellFailure;
    m_nArmorCheckPenalty = a_other.m_nArmorCheckPenalty;
    m_nUnarmedDamageDice = a_other.m_nUnarmedDamageDice;
    m_nUnarmedDamageDie = a_other.m_nUnarmedDamageDie;
    m_nOnHandCriticalRange = a_other.m_nOnHandCriticalRange;
    m_nOnHandCriticalMultiplier = a_other.m_nOnHandCriticalMultiplier;
    m_nOffHandCriticalRange = a_other.m_nOffHandCriticalRange;
    m_nOffHandCriticalMultiplier = a_other.m_nOffHandCriticalMultiplier;
    m_oidLeftEquipped = a_other.m_oidLeftEquipped;
    m_oidRightEquipped = a_other.m_oidRightEquipped;
    for (int i = 0; i < kCreatureWeapons; ++i) {
        m_nCreatureDamageDice[i] = a_other.m_nCreatureDamageDice[i];
        m_nCreatureDamageDie[i] = a_other.m_nCreatureDamageDie[i];
        m_nCreatureDamageModifier[i] = a_other.m_nCreatureDamageModifier[i];
    }
    // Has to come before the copies, which append. Without it the old modifiers would remain in
    // front of the new ones.
    ClearModifiers();
    combat_information::CopyModifiers(a_other.m_lstAttackModifiers, m_lstAttackModifiers);
    combat_information::CopyModifiers(a_other.m_lstDamageModifiers, m_lstDamageModifiers);
    return *this;
}
