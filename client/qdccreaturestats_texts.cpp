// The texts that the character sheet, the examine panels, the floating names and the level-up
// summary build from the statistics: the challenge colour, the class list, alignment names, the
// attack and damage lines with their conditions, critical hits, spell resistance, spell failure,
// armour check penalty and the name line.
#include <string>

#include "client/colortoken.h"
#include "client/qdccreaturestats.h"
#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/gametalktable.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdccreaturestats_rules.h"
#include "tavbase/twoda.h"

namespace qdccreaturestats_texts {

using namespace qdccreaturestats_rules;

// The two slot values are what GetItemInSlot takes. HoldsRightHandItem reads only the right hand,
// while GetDamageText looks at both.
constexpr uint32_t kSlotRightHand = 16;
constexpr uint32_t kSlotLeftHand = 32;
// Values 1, 2, 6 and 7 are matched against a combat modifier's m_nWeaponWield. 8 is matched
// against a base item's field of the same name, and EntryOfHand rejects it.
constexpr uint8_t kWieldOnHand = 1;
constexpr uint8_t kWieldOffHand = 2;
constexpr uint8_t kWieldEither = 6;
constexpr uint8_t kWieldUnarmed = 7;
constexpr uint8_t kWieldDouble = 8;
constexpr uint32_t kStrRefVersus = 7603;
constexpr uint32_t kStrRefCritical = 58312;
constexpr uint32_t kStrRefNameLine = 83573;
// Added to an alignment's string reference when the caller asks GetAlignmentStrRef for the second
// series; the nine entries must keep the same order in both series.
constexpr uint32_t kSeriesOffset = 4833;

// Copies the fetched text into a std::string before the temporary it came from is gone, so callers
// may join and keep it freely.
std::string Text(uint32_t a_nStrRef)
{
    return GameTalkTableText(static_cast<int32_t>(a_nStrRef)).CStr();
}

// Only a C string is handed over, without a length, so a zero byte inside the text would cut off
// what follows it.
CTavString ToTavString(const std::string& a_sText)
{
    return CTavString(a_sText.c_str());
}

// One of the client creature's twelve action-mode flags, counted from 1.
int32_t ActionModeFlag(const CQDCCreature* a_pCreature, int a_nFlag)
{
    // A null creature or a flag outside 1..12 reads as 0, the same as a mode that is off, so
    // callers need no check of their own.
    if (a_pCreature == nullptr || a_nFlag < 1 || a_nFlag > 12) {
        return 0;
    }
    return a_pCreature->m_abActionModes[a_nFlag - 1];
}

// What the creature's combat modes take from its attacks: the first mode that holds counts.
int ActionModePenalty(const CQDCCreature* a_pCreature)
{
    if (a_pCreature == nullptr) {
        return 0;
    }
    // Penalties never add up, so the order of these tests decides. With flags 4 and 10 both set
    // the result is -5, not -10 or -15.
    if (ActionModeFlag(a_pCreature, 4) == 1) {
        return -5;
    }
    if (ActionModeFlag(a_pCreature, 5) == 1) {
        return -10;
    }
    if (ActionModeFlag(a_pCreature, 7) == 1 || ActionModeFlag(a_pCreature, 8) == 1) {
        return -2;
    }
    // Flags 9 and 10 count at any non-zero value, unlike flags 4, 5, 7 and 8, which count only at
    // exactly 1.
    if (ActionModeFlag(a_pCreature, 9) != 0) {
        return -5;
    }
    if (ActionModeFlag(a_pCreature, 10) != 0) {
        return -10;
    }
    return 0;
}

// Pairs with ActionModePenalty: flag 4 costs 5 to hit and gives 5 damage, flag 5 costs 10 and
// gives 10. Flag 4 wins here too when both are set. A null creature gives 0 through
// ActionModeFlag.
int ActionModeDamageBonus(const CQDCCreature* a_pCreature)
{
    if (ActionModeFlag(a_pCreature, 4) == 1) {
        return 5;
    }
    return ActionModeFlag(a_pCreature, 5) == 1 ? 10 : 0;
}

// A null creature counts as empty-handed, so entries for unarmed attacks then apply in
// EntryOfHand.
bool HoldsRightHandItem(const CQDCCreature* a_pCreature)
{
    return a_pCreature != nullptr && a_pCreature->GetItemInSlot(kSlotRightHand) != QD_OBJECT_INVALID;
}

// Goes from slot to object id, to client item, to row in the base item table. A gap at any step
// gives null, which GetDamageText takes to mean that no weapon is known.
const CQDBaseItem* BaseItemInSlot(const CQDCCreature* a_pCreature, uint32_t a_nSlot)
{
    const uint32_t l_oidItem = a_pCreature != nullptr ? a_pCreature->GetItemInSlot(a_nSlot) : QD_OBJECT_INVALID;
    const CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCItem* l_pItem =
        l_oidItem != QD_OBJECT_INVALID && l_pApp != nullptr ? l_pApp->GetClientItem(l_oidItem) : nullptr;
    if (l_pItem == nullptr || g_pRules == nullptr || g_pRules->m_pBaseItemArray == nullptr) {
        return nullptr;
    }
    return g_pRules->m_pBaseItemArray->GetBaseItem(static_cast<int32_t>(l_pItem->m_nBaseItem));
}

// For the two alignment fields 0 means "no condition". The race needs its own marker value,
// because 0 is an index that Race accepts. Entries without a condition are summed into the main
// lines, the others get lines of their own.
bool HasCondition(const CQDCombatModifier& a_entry)
{
    return a_entry.m_nVersusRace != CQDCombatModifier::kVersusAnyRace || a_entry.m_nVersusLawChaos != 0 ||
           a_entry.m_nVersusGoodEvil != 0;
}

// Whether an entry's weapon condition names the hand: its own hand, either hand, or unarmed while
// the right hand is empty.
bool EntryOfHand(const CQDCombatModifier& a_entry, const CQDCCreature* a_pCreature, bool a_bOffHand)
{
    const uint8_t l_nWield = a_entry.m_nWeaponWield;
    if (l_nWield != kWieldOnHand && l_nWield != kWieldOffHand && l_nWield != kWieldEither && l_nWield != kWieldUnarmed) {
        return false;
    }
    // Rejects the entry that names the opposite hand: for the off hand a wield of 1 fails and 2
    // passes. 6 passes for both hands.
    if (l_nWield == (a_bOffHand ? kWieldOnHand : kWieldOffHand)) {
        return false;
    }
    // Unarmed entries depend on the right hand alone, even when the off hand's line is being
    // built.
    return l_nWield != kWieldUnarmed || !HoldsRightHandItem(a_pCreature);
}

// Whether a conditional entry belongs to the hand's line.
bool EntryShown(const CQDCombatModifier& a_entry, const CQDCCreature* a_pCreature, bool a_bOffHand)
{
    return HasCondition(a_entry) && EntryOfHand(a_entry, a_pCreature, a_bOffHand);
}

// The largest damage bonus that is a plain amount; above it the modifier is a row of the damage
// cost table, which names dice.
constexpr int kPlainDamageMost = 5;

// Whether a damage entry without a condition adds a plain amount to the hand's damage line
// (a weapon's enhancement); such an entry has no line of its own.
bool JoinsDamageLine(const CQDCombatModifier& a_entry, const CQDCCreature* a_pCreature, bool a_bOffHand)
{
    // The complement of the own-line test in GetDamageEntryText. For an entry of this hand without
    // a condition, 5 is added to the damage line and 6 gets its own line; changing one test
    // without the other would show an entry twice or not at all.
    return !HasCondition(a_entry) && a_entry.m_nModifier <= kPlainDamageMost && EntryOfHand(a_entry, a_pCreature, a_bOffHand);
}

// Gives "+3" for 3, "-2" for -2 and a bare "0" for zero.
std::string Signed(int a_nValue)
{
    if (a_nValue > 0) {
        return "+" + std::to_string(a_nValue);
    }
    return a_nValue < 0 ? "-" + std::to_string(-a_nValue) : "0";
}

// Each attack of the round at its bonus, the later ones 5 lower, joined by "/".
std::string AttackSequence(uint8_t a_nBaseAttackBonus, uint32_t a_nAttacks, int a_nModifier)
{
    std::string l_sText;
    for (uint32_t k = 0; k < a_nAttacks; ++k) {
        if (k != 0) {
            l_sText += "/";
        }
        // With a base of 11, three attacks and a modifier of 4 this gives "+15/+10/+5". Bonuses
        // may fall below zero and are still listed; zero attacks leave the text empty.
        l_sText += Signed(a_nBaseAttackBonus - 5 * static_cast<int>(k) + a_nModifier);
    }
    return l_sText;
}

std::string Conditions(const CQDCombatModifier& a_entry)
{
    std::string l_sText;
    // The first word added brings the "versus" word before it, later ones only a space. The text
    // starts with a space so that it can be put straight after a number or a damage type, and it
    // stays empty if nothing is added.
    const auto l_add = [&](const std::string& a_sWord) {
        l_sText += l_sText.empty() ? " " + Text(kStrRefVersus) + " " : " ";
        l_sText += a_sWord;
    };
    switch (a_entry.m_nVersusLawChaos) {
    case 1:
        l_add(Text(a_entry.m_nVersusGoodEvil == 1 ? 116 : 264));
        break;
    case 2:
        l_add(Text(268));
        break;
    case 3:
        l_add(Text(267));
        break;
    default:
        break;
    }
    switch (a_entry.m_nVersusGoodEvil) {
    case 1:
        l_add(Text(264));
        break;
    case 4:
        l_add(Text(265));
        break;
    case 5:
        l_add(Text(266));
        break;
    default:
        break;
    }
    if (a_entry.m_nVersusRace != CQDCombatModifier::kVersusAnyRace) {
        const CQDRace* l_pRace = Race(a_entry.m_nVersusRace);
        l_add(l_pRace != nullptr ? Text(static_cast<uint32_t>(l_pRace->m_nNamePluralStrref)) : std::string());
    }
    return l_sText;
}

// "a-b" with the dice's range, then the bonus die and the modifier.
std::string DamageRange(uint32_t a_nDice, uint32_t a_nDie, bool a_bBonusDie, int a_nModifier)
{
    // The low end is one point per die: 2 dice of 6 with the bonus die and a modifier of 3 read
    // "2-12 + 1-4 + 3". The modifier stays apart and is not added into the range.
    std::string l_sText = std::to_string(a_nDice) + "-" + std::to_string(a_nDice * a_nDie);
    if (a_bBonusDie) {
        l_sText += " + 1-4";
    }
    if (a_nModifier > 0) {
        l_sText += " + " + std::to_string(a_nModifier);
    } else if (a_nModifier < 0) {
        // The value is negated because the minus sign is already written with spaces around it; a
        // zero modifier writes nothing.
        l_sText += " - " + std::to_string(-a_nModifier);
    }
    return l_sText;
}

const CQDCombatModifier* ListEntry(const CTavArrayList<CQDCombatModifier*>& a_list, uint32_t a_nIndex)
{
    // An index past the end and an empty element both come back as null, so a single null check by
    // the caller covers both.
    if (a_nIndex >= static_cast<uint32_t>(a_list.num)) {
        return nullptr;
    }
    return a_list.element[a_nIndex];
}

// Law-chaos and good-evil bands of the alignment grids: 0 at 70 or more, 1 between, 2 at 30 or less.
int Band(int a_nValue)
{
    // The edges belong to the outer bands: 70 gives 0, 69 and 31 give 1, 30 gives 2.
    return a_nValue >= 70 ? 0 : (a_nValue > 30 ? 1 : 2);
}

// 0 for 100, 1 for 50, 2 for 0; -1 for any other value.
int ExactBand(int a_nValue)
{
    return a_nValue == 100 ? 0 : (a_nValue == 50 ? 1 : (a_nValue == 0 ? 2 : -1));
}

uint32_t ExactAlignmentStrRef(int a_nLawChaos, int a_nGoodEvil)
{
    // Rows by good-evil, columns by law-chaos.
    static constexpr uint32_t s_aStrRefs[3][3] = {
        {10500, 10504, 10507}, {10502, 10505, 10508}, {10503, 10506, 10509}};
    const int l_nColumn = ExactBand(a_nLawChaos);
    const int l_nRow = ExactBand(a_nGoodEvil);
    // 0 stands for "no exact name" and must be tested before any text is fetched. Law-chaos 100
    // with good-evil 0 is column 0, row 2, so 10503; 100 with 60 gives 0.
    return l_nColumn < 0 || l_nRow < 0 ? 0 : s_aStrRefs[l_nRow][l_nColumn];
}

// Takes the word from the band, so every value gets one: 85 falls in band 0 and gives 268.
uint32_t LawChaosWord(int a_nValue)
{
    static constexpr uint32_t s_aWords[] = {268, 264, 267};
    return s_aWords[Band(a_nValue)];
}

// Same bands as LawChaosWord, with the middle word 264 shared between the two axes.
uint32_t GoodEvilWord(int a_nValue)
{
    static constexpr uint32_t s_aWords[] = {265, 264, 266};
    return s_aWords[Band(a_nValue)];
}

}  // namespace qdccreaturestats_texts

// Turns the rating into a value comparable with levels, then counts how many steps of two levels
// it lies above this creature's own total level. The result is 0..6, which fits the seven colours
// of GetChallengeColour.
uint8_t CQDCCreatureStats::GetChallengeColourIndex(float a_fRating) const
{
    int64_t l_nValue = 1;
    // The cast drops the fraction, so a rating of 3.75 becomes 3 + 5 = 8. Ratings below 1 use the
    // fixed steps 5, 4, 3, 2 and 1 instead.
    if (a_fRating >= 1.0f) {
        // Ratings far beyond any level simply read as the top colour.
        l_nValue = a_fRating >= 1.0e9f ? 1000000000 : static_cast<int64_t>(a_fRating) + 5;
    } else if (a_fRating >= 0.45f) {
        l_nValue = 5;
    } else if (a_fRating >= 0.3f) {
        l_nValue = 4;
    } else if (a_fRating >= 0.2f) {
        l_nValue = 3;
    } else if (a_fRating >= 0.15f) {
        l_nValue = 2;
    }
    const int64_t l_nLevel = GetTotalLevel();
    for (uint8_t l_nIndex = 0; l_nIndex < 6; ++l_nIndex) {
        // At level 10 the limits are 10, 12, 14, 16, 18 and 20. A rating of 10 gives the value 15,
        // which is first below 16, so index 3; a value of 20 or more falls through to 6.
        if (l_nValue < l_nLevel + 2 * l_nIndex) {
            return l_nIndex;
        }
    }
    return 6;
}

CTavString CQDCCreatureStats::GetChallengeColour(CQDCCreature* a_pCreature) const
{
    static constexpr uint8_t s_aColours[7][3] = {{255, 255, 255}, {1, 255, 1},   {1, 1, 255},  {255, 255, 1},
                                                 {255, 115, 1},   {255, 1, 1},   {220, 1, 255}};
    // The rating comes from the other creature's statistics, while the level it is weighed against
    // is that of the statistics this is called on. No creature or no statistics gives an empty
    // token.
    const CQDCCreatureStats* l_pStats = a_pCreature != nullptr ? a_pCreature->GetStats() : nullptr;
    if (l_pStats == nullptr) {
        return CTavString("");
    }
    float l_fRating = l_pStats->m_fChallengeRating;
    if (l_fRating == 0.0f) {
        l_fRating = static_cast<float>(l_pStats->GetTotalLevel() + 5);
    }
    const uint8_t l_nIndex = GetChallengeColourIndex(l_fRating);
    if (l_nIndex >= 7) {
        return CTavString("<cppp>");
    }
    return ColorToken(s_aColours[l_nIndex][0], s_aColours[l_nIndex][1], s_aColours[l_nIndex][2]);
}

CTavString CQDCCreatureStats::GetClassListText(char a_cSeparator) const
{
    using namespace qdccreaturestats_texts;
    std::string l_sText;
    // The count is held to the size of m_ClassInfo, so a count that is too high cannot read past
    // the slots.
    const uint8_t l_nSlots = m_nNumClasses < kClassSlots ? m_nNumClasses : kClassSlots;
    for (uint8_t i = 0; i < l_nSlots; ++i) {
        const CQDCClassSlot& r_slot = m_ClassInfo[i];
        if (i != 0) {
            l_sText += a_cSeparator;
        }
        const CQDClass* l_pClass = Class(r_slot.m_nClass);
        // A class the rules lack leaves its name empty but still shows its level, so the entries
        // keep their places.
        l_sText += l_pClass != nullptr ? l_pClass->GetNameText().CStr() : "";
        l_sText += " (";
        // Drained levels are taken off and the remainder is shown in red: level 8 with 2 drained
        // reads 6. The closing tag keeps the bracket and the next class out of the colour.
        if (r_slot.m_nDrainedLevels != 0) {
            l_sText += ColorToken(255, 0, 0).CStr();
            l_sText += std::to_string(static_cast<int>(r_slot.m_nLevel) - r_slot.m_nDrainedLevels);
            l_sText += "</c>";
        } else {
            l_sText += std::to_string(r_slot.m_nLevel);
        }
        l_sText += ")";
    }
    return ToTavString(l_sText);
}

uint32_t CQDCCreatureStats::GetAlignmentStrRef(int32_t a_bSeries) const
{
    using namespace qdccreaturestats_texts;
    // The nine references run by good-evil within each law-chaos band. Good-evil 80 and law-chaos
    // 20 give 112 + 0 + 3 * 2 = 118, or 4951 in the second series.
    const uint32_t l_nStrRef = 112 + Band(m_nGoodEvil) + 3 * Band(m_nLawfulChaotic);
    return a_bSeries != 0 ? l_nStrRef + kSeriesOffset : l_nStrRef;
}

CTavString CQDCCreatureStats::GetAlignmentName(int32_t a_bSeries) const
{
    return GameTalkTableText(static_cast<int32_t>(GetAlignmentStrRef(a_bSeries)));
}

// Looks for an exact name first, which exists only when both values are 0, 50 or 100. Otherwise it
// falls back to the banded name of the first series, or returns 0 if the caller refuses the
// fallback.
uint32_t CQDCCreatureStats::GetExactAlignmentStrRef(int32_t a_bNoFallback) const
{
    const uint32_t l_nStrRef = qdccreaturestats_texts::ExactAlignmentStrRef(m_nLawfulChaotic, m_nGoodEvil);
    if (l_nStrRef != 0) {
        return l_nStrRef;
    }
    return a_bNoFallback != 0 ? 0 : GetAlignmentStrRef(0);
}

CTavString CQDCCreatureStats::GetExactAlignmentName(int32_t a_bNoFallback) const
{
    const uint32_t l_nStrRef = GetExactAlignmentStrRef(a_bNoFallback);
    // Reference 0 means "none" here and is turned into empty text instead of being fetched from
    // the talk table.
    return l_nStrRef != 0 ? GameTalkTableText(static_cast<int32_t>(l_nStrRef)) : CTavString("");
}

// Works on the values passed in and reads no member. There is no banded fallback, so a pair such
// as 90 and 50 gives empty text.
CTavString CQDCCreatureStats::GetAlignmentNameForValues(uint8_t a_nLawChaos, uint8_t a_nGoodEvil)
{
    const uint32_t l_nStrRef = qdccreaturestats_texts::ExactAlignmentStrRef(a_nLawChaos, a_nGoodEvil);
    return l_nStrRef != 0 ? GameTalkTableText(static_cast<int32_t>(l_nStrRef)) : CTavString("");
}

// Each axis gets its banded word followed by the raw value in brackets, so two creatures in the
// same band can still be told apart.
CTavString CQDCCreatureStats::GetAlignmentText() const
{
    using namespace qdccreaturestats_texts;
    const std::string l_sText = Text(LawChaosWord(m_nLawfulChaotic)) + " (" + std::to_string(m_nLawfulChaotic) +
                                "), " + Text(GoodEvilWord(m_nGoodEvil)) + " (" + std::to_string(m_nGoodEvil) + ")";
    return ToTavString(l_sText);
}

CTavString CQDCCreatureStats::GetAttackBonusText(CQDCCreature* a_pCreature, int32_t a_bOffHand) const
{
    using namespace qdccreaturestats_texts;
    // The statistics may have no combat information; the texts built from it are then empty rather
    // than showing zeros.
    if (m_pCombatInformation.get() == nullptr) {
        return CTavString("");
    }
    const CQDCombatInformation& r_info = *m_pCombatInformation;
    const bool l_bOffHand = a_bOffHand != 0;
    int l_nUnconditional = 0;
    for (int32_t i = 0; i < r_info.m_lstAttackModifiers.num; ++i) {
        const CQDCombatModifier* l_pEntry = r_info.m_lstAttackModifiers.element[i];
        // Conditional entries are left out of the total because they hold only against some
        // targets; GetAttackEntryText gives them their own lines.
        if (l_pEntry == nullptr || HasCondition(*l_pEntry)) {
            continue;
        }
        const uint8_t l_nWield = l_pEntry->m_nWeaponWield;
        // The same hand rule as in EntryOfHand, written out; a change to one must be made to the
        // other or the total and the entry lines will disagree.
        if ((l_nWield == kWieldOnHand && !l_bOffHand) || (l_nWield == kWieldOffHand && l_bOffHand) ||
            l_nWield == kWieldEither || (l_nWield == kWieldUnarmed && !HoldsRightHandItem(a_pCreature))) {
            l_nUnconditional += l_pEntry->m_nModifier;
        }
    }
    const uint32_t l_nAttacks = l_bOffHand ? GetOffHandAttacks() : r_info.m_nNumAttacks;
    const int l_nModifier = (l_bOffHand ? r_info.m_nOffHandAttackModifier : r_info.m_nOnHandAttackModifier) +
                            l_nUnconditional + ActionModePenalty(a_pCreature);
    // With a base of 6, two attacks, a hand modifier of 3, an entry of 1 and flag 4 at -5, the
    // modifier is -1 and the text is "+5/0".
    return ToTavString(AttackSequence(GetBaseAttackBonus(), l_nAttacks, l_nModifier));
}

// The index is a position in the whole attack modifier list, entries without a condition included.
// Empty text therefore means "no line for this entry", not the end of the list.
CTavString CQDCCreatureStats::GetAttackEntryText(CQDCCreature* a_pCreature, uint32_t a_nIndex,
                                                 int32_t a_bOffHand) const
{
    using namespace qdccreaturestats_texts;
    const bool l_bOffHand = a_bOffHand != 0;
    const CQDCombatInformation* l_pInfo = m_pCombatInformation.get();
    const CQDCombatModifier* l_pEntry =
        l_pInfo != nullptr ? ListEntry(l_pInfo->m_lstAttackModifiers, a_nIndex) : nullptr;
    if (l_pEntry == nullptr || !EntryShown(*l_pEntry, a_pCreature, l_bOffHand)) {
        return CTavString("");
    }
    // An entry can only have come from existing combat information, so the pointer needs no second
    // check here.
    const CQDCombatInformation& r_info = *m_pCombatInformation;
    const uint32_t l_nAttacks = l_bOffHand ? GetOffHandAttacks() : r_info.m_nNumAttacks;
    const int l_nModifier = l_pEntry->m_nModifier +
                            (l_bOffHand ? r_info.m_nOffHandAttackModifier : r_info.m_nOnHandAttackModifier) +
                            ActionModePenalty(a_pCreature);
    return ToTavString("    " + AttackSequence(GetBaseAttackBonus(), l_nAttacks, l_nModifier) +
                       Conditions(*l_pEntry));
}

CTavString CQDCCreatureStats::GetDamageText(CQDCCreature* a_pCreature, int32_t a_bOffHand) const
{
    using namespace qdccreaturestats_texts;
    // Unlike the attack texts, this one refuses a null creature, because the off-hand branch calls
    // GetItemInSlot on it directly.
    if (m_pCombatInformation.get() == nullptr || a_pCreature == nullptr) {
        return CTavString("");
    }
    const CQDCombatInformation& r_info = *m_pCombatInformation;
    const bool l_bOffHand = a_bOffHand != 0;
    // Unarmed dice are the starting point and stay in place when neither the combat information
    // nor a weapon supplies others.
    uint32_t l_nDice = r_info.m_nUnarmedDamageDice;
    uint32_t l_nDie = r_info.m_nUnarmedDamageDie;
    // A non-zero die in the combat information overrides the weapon's own dice for either hand;
    // the base item is looked up only without it.
    if (r_info.m_nDamageDie != 0) {
        l_nDice = r_info.m_nDamageDice;
        l_nDie = r_info.m_nDamageDie;
    } else {
        const CQDBaseItem* l_pWeapon = nullptr;
        if (!l_bOffHand) {
            l_pWeapon = BaseItemInSlot(a_pCreature, kSlotRightHand);
        } else if (a_pCreature->GetItemInSlot(kSlotLeftHand) != QD_OBJECT_INVALID) {
            l_pWeapon = BaseItemInSlot(a_pCreature, kSlotLeftHand);
        } else {
            // A double weapon in the right hand strikes with its other end as the off hand.
            const CQDBaseItem* l_pRight = BaseItemInSlot(a_pCreature, kSlotRightHand);
            l_pWeapon = l_pRight != nullptr && l_pRight->m_nWeaponWield == kWieldDouble ? l_pRight : nullptr;
        }
        if (l_pWeapon != nullptr) {
            l_nDice = l_pWeapon->m_nNumDice;
            l_nDie = l_pWeapon->m_nDieToRoll;
        }
    }
    int l_nModifier = (l_bOffHand ? r_info.m_nOffHandDamageModifier : r_info.m_nOnHandDamageModifier) +
                      ActionModeDamageBonus(a_pCreature);
    for (int32_t i = 0; i < r_info.m_lstDamageModifiers.num; ++i) {
        const CQDCombatModifier* l_pEntry = r_info.m_lstDamageModifiers.element[i];
        // Plain amounts without a condition are folded in here. A weapon of 1 die of 8 with a hand
        // modifier of 3 and an entry of 2 reads "1-8 + 5".
        if (l_pEntry != nullptr && JoinsDamageLine(*l_pEntry, a_pCreature, l_bOffHand)) {
            l_nModifier += l_pEntry->m_nModifier;
        }
    }
    return ToTavString(DamageRange(l_nDice, l_nDie, ActionModeFlag(a_pCreature, 11) == 1, l_nModifier));
}

CTavString CQDCCreatureStats::GetCreatureWeaponDamageText(CQDCCreature* a_pCreature, uint8_t a_nWeapon) const
{
    using namespace qdccreaturestats_texts;
    // The weapon number indexes three parallel arrays of the combat information, so it is checked
    // once before any is read.
    if (m_pCombatInformation.get() == nullptr || a_nWeapon >= CQDCombatInformation::kCreatureWeapons) {
        return CTavString("");
    }
    const CQDCombatInformation& r_info = *m_pCombatInformation;
    // Only the weapon's own modifier and the mode bonus count; entries of the damage list and the
    // bonus die are not added. A null creature simply has no mode bonus.
    const int l_nModifier = r_info.m_nCreatureDamageModifier[a_nWeapon] + ActionModeDamageBonus(a_pCreature);
    return ToTavString(DamageRange(r_info.m_nCreatureDamageDice[a_nWeapon], r_info.m_nCreatureDamageDie[a_nWeapon],
                                   false, l_nModifier));
}

CTavString CQDCCreatureStats::GetDamageEntryText(CQDCCreature* a_pCreature, uint32_t a_nIndex,
                                                 int32_t a_bOffHand) const
{
    using namespace qdccreaturestats_texts;
    // Indexed by the entry's m_nModifierType, so the order is fixed. A type past the thirteen
    // listed adds no word.
    static constexpr uint32_t s_aDamageTypes[] = {58345, 58341, 58344, 58302, 58303, 58304, 58305,
                                                  58306, 58308, 58309, 58310, 58311, 58301};
    const CQDCombatInformation* l_pInfo = m_pCombatInformation.get();
    const CQDCombatModifier* l_pEntry =
        l_pInfo != nullptr ? ListEntry(l_pInfo->m_lstDamageModifiers, a_nIndex) : nullptr;
    // Damage of dice without a condition keeps a line of its own; a plain amount joins the damage line.
    const bool l_bOwnLine = l_pEntry != nullptr && (EntryShown(*l_pEntry, a_pCreature, a_bOffHand != 0) ||
                                                    (!HasCondition(*l_pEntry) && l_pEntry->m_nModifier > kPlainDamageMost &&
                                                     EntryOfHand(*l_pEntry, a_pCreature, a_bOffHand != 0)));
    // Empty text covers a missing entry, one of the other hand, and a plain amount already counted
    // by GetDamageText.
    if (!l_bOwnLine) {
        return CTavString("");
    }
    std::string l_sText;
    const int l_nModifier = l_pEntry->m_nModifier;
    if (l_nModifier > 5) {
        // Above 5 the modifier is a row of the damage cost table, which names dice ("1d6").
        std::string l_sCost;
        CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
        int32_t l_nStrRef = 0;
        // The modifier itself is the row number here, not an amount of damage; the row's
        // "GameString" cell holds the string reference of the text to show.
        if (l_pArrays != nullptr && l_pArrays->m_pIPRP_DAMAGECOST != nullptr &&
            l_pArrays->m_pIPRP_DAMAGECOST->GetINTEntry(l_nModifier, CTavString("GameString"), l_nStrRef) != 0) {
            l_sCost = Text(static_cast<uint32_t>(l_nStrRef));
        }
        // Some cost texts may carry their own plus sign, so one is added only when the text has
        // none.
        l_sText = (l_sCost.find('+') != std::string::npos ? "    " : "    +") + l_sCost;
    } else if (l_nModifier < 0) {
        l_sText = "    -" + std::to_string(-l_nModifier);
    } else {
        l_sText = "    +" + std::to_string(l_nModifier);
    }
    l_sText += " ";
    if (l_pEntry->m_nModifierType < std::size(s_aDamageTypes)) {
        l_sText += Text(s_aDamageTypes[l_pEntry->m_nModifierType]);
    }
    return ToTavString(l_sText + Conditions(*l_pEntry));
}

CTavString CQDCCreatureStats::GetCriticalText(int32_t a_bOffHand) const
{
    using namespace qdccreaturestats_texts;
    if (m_pCombatInformation.get() == nullptr) {
        return CTavString("");
    }
    const CQDCombatInformation& r_info = *m_pCombatInformation;
    const int l_nRange = a_bOffHand != 0 ? r_info.m_nOffHandCriticalRange : r_info.m_nOnHandCriticalRange;
    const int l_nMultiplier =
        a_bOffHand != 0 ? r_info.m_nOffHandCriticalMultiplier : r_info.m_nOnHandCriticalMultiplier;
    // The range counts the rolls that threaten: 1 gives 20, 2 gives 19 and 3 gives 18, shown as
    // "18-20".
    const int l_nThreat = 21 - l_nRange;
    const std::string l_sWord = Text(kStrRefCritical);
    // A range of 0 gives 21, which is no roll of the die, so it is shown as a plain 20 like a
    // range of 1.
    if (l_nThreat == 20 || l_nThreat == 21) {
        return ToTavString(" (" + l_sWord + " 20 / x" + std::to_string(l_nMultiplier) + ")");
    }
    return ToTavString(" (" + l_sWord + " " + std::to_string(l_nThreat) + "-20 / x" + std::to_string(l_nMultiplier) +
                       ")");
}

CTavString CQDCCreatureStats::GetSpellResistanceText() const
{
    if (m_pCombatInformation.get() == nullptr) {
        return CTavString("");
    }
    return CTavString(std::to_string(m_pCombatInformation->m_nSpellResistance).c_str());
}

CTavString CQDCCreatureStats::GetArcaneSpellFailureText() const
{
    if (m_pCombatInformation.get() == nullptr) {
        return CTavString("");
    }
    return CTavString((std::to_string(m_pCombatInformation->m_nArcaneSpellFailure) + "%").c_str());
}

CTavString CQDCCreatureStats::GetArmourCheckPenaltyText() const
{
    if (m_pCombatInformation.get() == nullptr) {
        return CTavString("");
    }
    const uint8_t l_nPenalty = m_pCombatInformation->m_nArmorCheckPenalty;
    // The penalty is stored as a positive amount and shown as a deduction: 3 reads "-3", while 0
    // stays "0" without a sign.
    return CTavString(((l_nPenalty != 0 ? "-" : "") + std::to_string(l_nPenalty)).c_str());
}

CTavString CQDCCreatureStats::GetNameText() const
{
    if (GameTalkTable == nullptr) {
        return CTavString("");
    }
    // The token must be set before the fetch for the line to be able to use it. The talk table is
    // shared, so token 0 still holds this name after the call.
    GameTalkTable->PutCustomToken(0, GetFullName());
    const CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    // The line is gendered like the creature the tokens speak of; later fetches choose their own.
    const uint8_t l_nGender = GameTalkTable->m_nGender;
    // Only a subject gender of exactly 1 selects 1; any other value, or no client message, selects
    // 0.
    GameTalkTable->m_nGender = l_pMessage != nullptr && l_pMessage->m_nTokenSubjectGender == 1 ? 1 : 0;
    CTlkFetchResult l_result;
    GameTalkTable->Fetch(qdccreaturestats_texts::kStrRefNameLine, l_result, 1);
    // The old gender is put back straight after the fetch. A return placed between the change and
    // this line would leave the shared table with this line's gender.
    GameTalkTable->m_nGender = l_nGender;
    return l_result.m_sText;
}
