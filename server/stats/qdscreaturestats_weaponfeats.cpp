// Weapon feat families by base item, weapon finesse, and talent availability.
#include <algorithm>
#include <iterator>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"
#include "platform/crtrand.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscombatitems.h"
#include "serverstats/qdscreaturestats.h"

namespace qdscreaturestats_weaponfeats {

// Picks the column of a feat table, so the order here must match the order of the numbers in
// kUnarmedFeats and in each kWeaponFeatRows entry. kFamilies is the column count that sizes those
// arrays and has to stay last. For example, base item 0 with kSpecialization reads column 2 of its
// row, which is feat 141.
enum Family : int { kFocus, kEpicFocus, kSpecialization, kEpicSpecialization, kImprovedCritical, kCriticalDamage,
                    kDevastatingCritical, kFamilies };

// The unarmed row, used for no weapon and for base items 36 and 78.
constexpr uint16_t kUnarmedFeats[kFamilies] = {100, 630, 138, 668, 62, 720, 506};

// One base item's feats, with m_aFeats indexed by Family. Rows are found by comparing m_nBaseItem,
// not by position, so gaps in the ids are fine. With two rows for one base item, the search would
// stop at the first.
struct WeaponFeatRow {
    int32_t m_nBaseItem;
    uint16_t m_aFeats[kFamilies];
};

// Feat 0 marks a family without a feat for that weapon.
constexpr WeaponFeatRow kWeaponFeatRows[] = {
    {0, {103, 633, 141, 671, 65, 723, 509}},   {1, {106, 636, 144, 674, 68, 726, 512}},
    {2, {110, 640, 148, 678, 72, 730, 516}},   {3, {123, 652, 161, 690, 85, 742, 528}},
    {4, {114, 644, 152, 682, 76, 734, 520}},   {5, {115, 645, 153, 683, 77, 735, 521}},
    {6, {92, 622, 130, 660, 54, 712, 498}},    {7, {93, 623, 131, 661, 55, 713, 499}},
    {8, {101, 631, 139, 669, 63, 721, 507}},   {9, {94, 624, 132, 662, 56, 714, 500}},
    {10, {112, 642, 150, 680, 74, 732, 518}},  {11, {102, 632, 140, 670, 64, 722, 508}},
    {12, {127, 655, 165, 693, 89, 745, 531}},  {13, {107, 637, 145, 675, 69, 727, 513}},
    {18, {111, 641, 149, 679, 73, 731, 517}},  {22, {90, 620, 128, 658, 52, 710, 496}},
    {28, {43, 619, 47, 657, 15, 709, 495}},    {31, {91, 621, 129, 659, 53, 711, 497}},
    {32, {125, 653, 163, 691, 87, 743, 529}},  {33, {126, 654, 164, 692, 88, 744, 530}},
    {35, {116, 646, 154, 684, 78, 736, 522}},  {37, {113, 643, 151, 681, 75, 733, 519}},
    {38, {108, 638, 146, 676, 70, 728, 514}},  {40, {117, 647, 155, 685, 79, 737, 523}},
    {41, {122, 651, 160, 689, 84, 741, 527}},  {42, {118, 648, 156, 686, 80, 738, 524}},
    {47, {95, 625, 133, 663, 57, 715, 501}},   {50, {96, 626, 134, 664, 58, 716, 502}},
    {51, {104, 634, 142, 672, 66, 724, 510}},  {53, {105, 635, 143, 673, 67, 725, 511}},
    {55, {121, 650, 159, 688, 83, 740, 526}},  {58, {97, 627, 135, 665, 59, 717, 503}},
    {59, {120, 649, 158, 687, 82, 739, 525}},  {60, {98, 628, 136, 666, 60, 718, 504}},
    {61, {99, 629, 137, 667, 61, 719, 505}},   {63, {109, 639, 147, 677, 71, 729, 515}},
    {69, {291, 656, 290, 694, 292, 746, 532}}, {70, {291, 656, 290, 694, 292, 746, 532}},
    {71, {291, 656, 290, 694, 292, 746, 532}}, {72, {291, 656, 290, 694, 292, 746, 532}},
    // Base item 95 has feats in six families but no focus feat of its own.
    {95, {0, 1076, 1073, 1077, 1074, 1078, 1075}},
    {108, {952, 956, 953, 957, 954, 958, 955}}, {111, {993, 997, 994, 998, 995, 999, 996}}};

bool IsUnarmedBaseItem(int32_t a_nBaseItem)
{
    return a_nBaseItem == 36 || a_nBaseItem == 78;
}

// Turns a weapon and a family into one feat number and asks the creature for it. An invalid weapon
// id and the unarmed base items share the unarmed row. A base item without a row gives 0, whatever
// feats the creature has.
int HasWeaponFeat(const CQDSCreatureStats& a_stats, uint32_t a_oidWeapon, Family a_eFamily)
{
    const int32_t l_nBaseItem = a_oidWeapon == QD_OBJECT_INVALID ? -1 : GetCombatItemBaseItem(a_oidWeapon);
    if (a_oidWeapon == QD_OBJECT_INVALID || IsUnarmedBaseItem(l_nBaseItem)) {
        return a_stats.HasFeat(kUnarmedFeats[a_eFamily]);
    }
    for (const WeaponFeatRow& l_row : kWeaponFeatRows) {
        if (l_row.m_nBaseItem == l_nBaseItem) {
            // The 0 entry has to be caught here, or base item 95 with kFocus would ask whether the
            // creature has feat 0.
            return l_row.m_aFeats[a_eFamily] != 0 ? a_stats.HasFeat(l_row.m_aFeats[a_eFamily]) : 0;
        }
    }
    return 0;
}

// These pass only after the size rules in GetWeaponFinesse. Unarmed attacks and base items 69 to
// 72 are accepted before this list is searched, so they are not in it.
constexpr int32_t kFinesseBaseItems[] = {0, 9, 22, 37, 38, 40, 42, 51, 60, 111};

// A memorized slot of metamagic a_nMetaType at the spell's level in any class entry.
int HasMetaMagicSlotAtLevel(const CQDSCreatureStats& a_stats, int32_t a_nSpell, uint8_t a_nMetaType)
{
    const CQDSpell* l_pSpell =
        g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(a_nSpell) : nullptr;
    if (l_pSpell == nullptr) {
        return 0;
    }
    // Bounded by the reported class count and by the size of the class array, whichever is
    // smaller.
    for (uint8_t e = 0; e < a_stats.GetNumClasses() && e < CQDSCreatureStats::kClassEntries; ++e) {
        const uint8_t l_nLevel = l_pSpell->GetSpellLevel(a_stats.GetClass(e));
        // Only levels 0 to 9 go on to the slot query. Any other value, 255 included, rules out
        // this class entry alone, and the next class may still have the spell at a usable level.
        if (l_nLevel == 255 || l_nLevel > 9) {
            continue;
        }
        const int32_t l_nSlots = a_stats.GetNumMemorizedSpellSlots(e, l_nLevel);
        for (int32_t s = 0; s < l_nSlots; ++s) {
            // Reset for each slot, so that nothing read from the slot before can carry over.
            int32_t l_nSlotSpell = -1;
            uint8_t l_nMeta = 0;
            uint8_t l_nDomain = 0;
            if (a_stats.GetMemorizedSpellInSlot(e, l_nLevel, s, l_nSlotSpell, l_nMeta, l_nDomain) == 0 ||
                l_nSlotSpell == -1) {
                continue;
            }
            // The slot's own spell is not compared: any prepared slot of the metamagic counts.
            if (l_nMeta == a_nMetaType) {
                // The metamagic value is matched whole, not as a bit mask: a slot holding 48 would
                // count neither for 16 nor for 32.
                return 1;
            }
        }
    }
    return 0;
}

constexpr uint8_t kMetaSilent = 16;
constexpr uint8_t kMetaStill = 32;
// Both bits must be set to pass: a mask of 0x2 or 0x8 fails the test in HasTalent, while 0x6 and
// 0xe pass it.
constexpr uint16_t kRestrictionBothFree = 0x6;
constexpr uint16_t kRestrictionVerbalFree = 0x8;
constexpr int kMaxFutileTalentDraws = 64;

}  // namespace qdscreaturestats_weaponfeats

using namespace qdscreaturestats_weaponfeats;

// ---- Weapon feat families ----

int CQDSCreatureStats::GetWeaponFocus(uint32_t a_oidWeapon) const
{
    return HasWeaponFeat(*this, a_oidWeapon, kFocus);
}

int CQDSCreatureStats::GetEpicWeaponFocus(uint32_t a_oidWeapon) const
{
    return HasWeaponFeat(*this, a_oidWeapon, kEpicFocus);
}

int CQDSCreatureStats::GetWeaponSpecialization(uint32_t a_oidWeapon) const
{
    return HasWeaponFeat(*this, a_oidWeapon, kSpecialization);
}

int CQDSCreatureStats::GetEpicWeaponSpecialization(uint32_t a_oidWeapon) const
{
    return HasWeaponFeat(*this, a_oidWeapon, kEpicSpecialization);
}

int CQDSCreatureStats::GetWeaponImprovedCritical(uint32_t a_oidWeapon) const
{
    return HasWeaponFeat(*this, a_oidWeapon, kImprovedCritical);
}

int CQDSCreatureStats::GetWeaponCriticalDamageFeat(uint32_t a_oidWeapon) const
{
    return HasWeaponFeat(*this, a_oidWeapon, kCriticalDamage);
}

int CQDSCreatureStats::GetWeaponDevastatingCritical(uint32_t a_oidWeapon) const
{
    return HasWeaponFeat(*this, a_oidWeapon, kDevastatingCritical);
}

// Feat 42 is required in every case. After that the order matters: attacks that need no size check
// are accepted first, then the size rules can refuse a weapon, and the list decides last.
int CQDSCreatureStats::GetWeaponFinesse(uint32_t a_oidWeapon) const
{
    if (HasFeat(42) == 0) {
        return 0;
    }
    if (a_oidWeapon == QD_OBJECT_INVALID) {
        return 1;
    }
    const int32_t l_nBaseItem = GetCombatItemBaseItem(a_oidWeapon);
    if (IsUnarmedBaseItem(l_nBaseItem) || (l_nBaseItem >= 69 && l_nBaseItem <= 72)) {
        return 1;
    }
    // Size cannot be judged without a base item entry and an owner. The unarmed cases above have
    // already returned, so they need neither.
    if (GetCombatBaseItem(a_oidWeapon) == nullptr || m_pOwner == nullptr) {
        return 0;
    }
    const int32_t l_nSize = m_pOwner->m_nCreatureSize;
    const int32_t l_nRelation = m_pOwner->GetWeaponSizeRelation(a_oidWeapon);
    if (l_nSize > 2) {
        // For a creature above size 2 a listed weapon needs a negative relation, with two
        // exceptions: base item 51 also passes at 0, and 111 passes at any relation. At size 3 and
        // relation 0, base item 22 is refused while 51 is accepted.
        if (l_nBaseItem == 51 ? l_nRelation > 0 : (l_nBaseItem != 111 && l_nRelation >= 0)) {
            return 0;
        }
    } else if (l_nRelation > 0) {
        // At size 2 or below the limit is the same for every weapon, 111 included: relation 0
        // passes and 1 is refused.
        return 0;
    }
    return std::find(std::begin(kFinesseBaseItems), std::end(kFinesseBaseItems), l_nBaseItem) !=
                   std::end(kFinesseBaseItems)
               ? 1
               : 0;
}

// ---- Talents ----

int CQDSCreatureStats::HasSilentSpellAtLevel(int32_t a_nSpell) const
{
    return HasMetaMagicSlotAtLevel(*this, a_nSpell, kMetaSilent);
}

int CQDSCreatureStats::HasStillSpellAtLevel(int32_t a_nSpell) const
{
    return HasMetaMagicSlotAtLevel(*this, a_nSpell, kMetaStill);
}

// The type selects the meaning of the id: 0 is a spell, 1 a feat and 2 a skill. Other types give
// 0, as does -1 for either value. a_nMetaType matters only for spells.
int CQDSCreatureStats::HasTalent(int32_t a_nType, int32_t a_nId, uint8_t a_nMetaType) const
{
    if (a_nType == -1 || a_nId == -1 || g_pRules == nullptr) {
        return 0;
    }
    const uint16_t l_nRestriction = m_pOwner != nullptr ? m_pOwner->m_nCastingRestriction : 0;
    // Stays null for feats and skills as well as for unknown spells, and the restricted branch
    // below relies on this to refuse them.
    const CQDSpell* l_pSpell =
        a_nType == 0 && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(a_nId) : nullptr;
    // This branch returns on every path, so the switch is reached only with a mask of 0 or one
    // that has both bits of 0x6.
    if (l_nRestriction != 0 && (l_nRestriction & kRestrictionBothFree) != kRestrictionBothFree) {
        if (l_pSpell == nullptr) {
            return 0;
        }
        const bool l_bVerbal = l_pSpell->HasVerbalComponent() != 0;
        const bool l_bSomatic = l_pSpell->HasSomaticComponent() != 0;
        // A spell with both components is refused outright, even if silent and still slots are
        // both prepared.
        if (l_bVerbal && l_bSomatic) {
            return 0;
        }
        return (l_bVerbal && HasSilentSpellAtLevel(a_nId) != 0) || (l_bSomatic && HasStillSpellAtLevel(a_nId) != 0)
                   ? 1
                   : 0;
    }
    switch (a_nType) {
    case 1: {
        // Checked before the cast, which would wrap a larger id onto another feat: 65578 would
        // become 42.
        if (a_nId > 0xffff) {
            return 0;
        }
        const auto l_nFeat = static_cast<uint16_t>(a_nId);
        return HasFeat(l_nFeat) != 0 && GetFeatRemainingUses(l_nFeat) > 0 ? 1 : 0;
    }
    case 2: {
        // The id must be below the skill count before it indexes m_lstSkills.
        if (a_nId >= g_pRules->m_nNumSkills) {
            return 0;
        }
        const auto l_nSkill = static_cast<uint16_t>(a_nId);
        // A skill without ranks still counts when its rules entry allows untrained use.
        return GetSkillRank(l_nSkill, nullptr, 0) > 0 || g_pRules->m_lstSkills[l_nSkill].m_bUntrained != 0 ? 1 : 0;
    }
    case 0: {
        if (l_pSpell == nullptr) {
            return 0;
        }
        // A ready special ability settles availability by itself, and the class loop is then
        // skipped.
        bool l_bAvailable = HasReadySpecialAbility(a_nId) != 0;
        // A spontaneous caster adds metamagic when it casts, so its casts count as plain ones.
        for (uint8_t e = 0; !l_bAvailable && e < m_nNumClasses && e < kClassEntries; ++e) {
            const uint8_t l_nClass = m_aClasses[e].m_nClass;
            // Classes 1 and 9 are the ids that qdslevelupinternal.h names kClassBard and
            // kClassSorcerer.
            const bool l_bSpontaneous = l_nClass == 1 || l_nClass == 9;
            l_bAvailable = GetSpellUsesLeft(e, a_nId, l_bSpontaneous ? 0 : a_nMetaType) > 0;
        }
        if (!l_bAvailable) {
            return 0;
        }
        return (l_nRestriction & kRestrictionVerbalFree) != 0 || l_pSpell->HasVerbalComponent() == 0 ||
                       HasSilentSpellAtLevel(a_nId) != 0
                   ? 1
                   : 0;
    }
    default: return 0;
    }
}

// Tries three sources in random order, each at most once, and returns the first talent found.
int CQDSCreatureStats::GetRandomTalent(int32_t a_nCategory, int32_t a_nMaxChallengeRating, Talent& r_talent) const
{
    r_talent = Talent();
    // These four categories are answered by items alone: no random draw is made, and the result of
    // GetTalentItem is returned as it is.
    if (a_nCategory == 17 || a_nCategory == 18 || a_nCategory == 20 || a_nCategory == 21) {
        return GetTalentItem(a_nCategory, a_nMaxChallengeRating, r_talent);
    }
    bool l_aTried[3] = {false, false, false};
    int l_nFutileDraws = 0;
    // Only a source not tried before raises l_nTries, so the loop ends after three different
    // sources, not three draws.
    for (int l_nTries = 0; l_nTries < 3;) {
        int l_nSource = qdv::CrtRand() % 3;
        if (l_aTried[l_nSource]) {
            // A generator stuck on sources already tried must not hold the server: after enough
            // futile draws the first untried source goes next.
            if (++l_nFutileDraws < kMaxFutileTalentDraws) {
                continue;
            }
            // An untried source must remain, since l_nTries is still below 3. The futile count is
            // never reset: if every draw is 0, source 0 goes first, the 64th repeat picks source
            // 1, and the very next repeat picks source 2, 66 draws in all.
            l_nSource = !l_aTried[0] ? 0 : (!l_aTried[1] ? 1 : 2);
        }
        l_aTried[l_nSource] = true;
        ++l_nTries;
        int l_bFound = 0;
        switch (l_nSource) {
        case 0:
            // The order is a preference: a spell is looked for only without a spell-like ability,
            // and an item only when both fail.
            l_bFound = GetTalentSpellLikeAbility(a_nCategory, a_nMaxChallengeRating, r_talent) != 0 ||
                               GetTalentSpell(a_nCategory, a_nMaxChallengeRating, r_talent) != 0 ||
                               GetTalentItem(a_nCategory, a_nMaxChallengeRating, r_talent) != 0
                           ? 1
                           : 0;
            break;
        case 1: l_bFound = GetTalentFeat(a_nCategory, a_nMaxChallengeRating, r_talent); break;
        default: l_bFound = GetTalentSkill(a_nCategory, a_nMaxChallengeRating, r_talent); break;
        }
        if (l_bFound != 0) {
            return 1;
        }
    }
    // With nothing found, kind and id are both -1, values that HasTalent answers with 0.
    r_talent.m_nKind = -1;
    r_talent.m_nId = -1;
    return 0;
}
