// The read-only questions scripts and the party code ask about a faction's members.
#include <algorithm>

#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsfactionqueries_detail {

// Used in two roles: as a_oidTarget it means that no target was named, and as a result it means
// that no member qualified.
constexpr uint32_t kInvalid = CQDSFaction::kInvalidId;

// GetLeader accepts a possessed familiar through this test, whereas IsSinglePlayerParty leaves
// such a familiar out of its count.
bool IsQueriedPlayersCreature(CQDSCreature* a_pCreature)
{
    return a_pCreature->m_bPlayerCharacter != 0 || a_pCreature->GetIsPossessedFamiliar();
}

int32_t TotalLevel(CQDSCreature* a_pCreature)
{
    // A member without stats counts as level 0, so it can win GetWeakestMember but never
    // GetStrongestMember.
    return a_pCreature->m_pStats != nullptr ? a_pCreature->m_pStats->GetLevel(0) : 0;
}

// The member sees the target: both stand where the member's area finds a clear line.
bool Sees(CQDSCreature* a_pMember, uint32_t a_oidTarget)
{
    CQDSCreature* l_pTarget = CreatureById(a_oidTarget);
    CQDSArea* l_pArea = a_pMember->GetArea();
    if (l_pTarget == nullptr || l_pArea == nullptr) {
        return false;
    }
    float l_vHit[3] = {0.0f, 0.0f, 0.0f};
    uint32_t l_oidDoor = kInvalid;
    // Only a result of exactly 1 counts as a clear line. The hit point and the door id are
    // required outputs that nobody reads here.
    return l_pArea->TestLineOfSight(a_pMember->m_vPosition[0], a_pMember->m_vPosition[1], a_pMember->m_vPosition[2],
                                    l_pTarget->m_vPosition[0], l_pTarget->m_vPosition[1], l_pTarget->m_vPosition[2],
                                    l_vHit, &l_oidDoor, kInvalid, kInvalid, 0) == 1;
}

// The class of an alignment value: low, middle or high, by the 30 and 70 limits.
int32_t AlignmentClass(uint16_t a_nValue, int32_t a_nLow, int32_t a_nHigh)
{
    // Both limits belong to the outer classes: 30 is low, 31 to 69 give the neutral code 1, and 70
    // is high.
    return a_nValue <= 30 ? a_nLow : (a_nValue >= 70 ? a_nHigh : 1);
}

// The average of the classes of n members: exactly the middle of the two non-neutral classes is
// neutral, otherwise the nearer of them.
int32_t AverageAlignment(const CTavArrayList<uint32_t>& a_members, bool a_bGoodEvil, const char* a_pEmptyLine)
{
    // The low class has the larger code on both axes, so the middle is 4.5 for good and evil and
    // 2.5 for law and chaos.
    const int32_t l_nLow = a_bGoodEvil ? 5 : 3;
    const int32_t l_nHigh = a_bGoodEvil ? 4 : 2;
    int32_t l_nSum = 0;
    for (int32_t i = 0; i < a_members.num; ++i) {
        CQDSCreature* l_pMember = CreatureById(a_members[i]);
        if (l_pMember == nullptr || l_pMember->m_pStats == nullptr) {
            continue;
        }
        const uint16_t l_nValue = a_bGoodEvil ? l_pMember->m_pStats->m_nGoodEvil : l_pMember->m_pStats->m_nLawChaos;
        l_nSum += AlignmentClass(l_nValue, l_nLow, l_nHigh);
    }
    // Must come before the division below, which would otherwise divide by zero. The answer 1 is
    // the same code as neutral, and only the log line tells the two apart.
    if (a_members.num == 0) {
        Log(CTavString(a_pEmptyLine));
        return 1;
    }
    // A lone member's code is passed through unchanged. Without this, a single neutral member with
    // the sum 1 would fall below the middle and come out as 4 or 2.
    if (a_members.num == 1) {
        return l_nSum;
    }
    const double l_fAverage = static_cast<double>(l_nSum) / a_members.num;
    const double l_fMiddle = (l_nLow + l_nHigh) / 2.0;
    // The exact comparison holds because 4.5 and 2.5 have exact double values. Codes 5 and 4
    // average 4.5 and give 1, while 5, 5 and 4 average about 4.67 and give 5.
    if (l_fAverage == l_fMiddle) {
        return 1;
    }
    // Above the middle lies the larger of the two codes.
    return l_fAverage > l_fMiddle ? std::max(l_nLow, l_nHigh) : std::min(l_nLow, l_nHigh);
}

}  // namespace qdsfactionqueries_detail

using namespace qdsfactionqueries_detail;

// Walks the members once and keeps the best value so far. a_nStart is the mark the first candidate
// has to beat, so a list in which nobody beats it answers kInvalid.
template <class Value, class Beats>
uint32_t CQDSFaction::PickMember(uint32_t a_oidTarget, int a_bLineOfSight, bool a_bSkipDead, int32_t a_nStart,
                                 Value a_value, Beats a_beats)
{
    uint32_t l_oidBest = kInvalid;
    int32_t l_nBest = a_nStart;
    for (int32_t i = 0; i < m_lstMembers.num; ++i) {
        CQDSCreature* l_pMember = CreatureById(m_lstMembers[i]);
        if (l_pMember == nullptr || (a_bSkipDead && l_pMember->IsDead())) {
            continue;
        }
        const int32_t l_nValue = a_value(l_pMember);
        if (!a_beats(l_nValue, l_nBest)) {
            continue;
        }
        // Sight is tested last, so the trace through the area runs only for a member who would
        // take the lead. The best value changes after this test, so an unseen member cannot shut
        // out a weaker candidate who does see the target.
        if (a_oidTarget != kInvalid && a_bLineOfSight != 0 && !Sees(l_pMember, a_oidTarget)) {
            continue;
        }
        l_nBest = l_nValue;
        l_oidBest = m_lstMembers[i];
    }
    return l_oidBest;
}

namespace qdsfactionqueries_detail {

int32_t Damage(CQDSCreature* a_pMember)
{
    // Maximum 60 and current 45 give 15. The value goes negative when the current points exceed
    // the maximum, and it is cut to 16 bits.
    return static_cast<int16_t>(a_pMember->GetMaxHitPoints(1) - a_pMember->GetCurrentHitPoints(0));
}

int32_t ArmourClass(CQDSCreature* a_pMember)
{
    return a_pMember->m_pStats != nullptr ? static_cast<int16_t>(a_pMember->m_pStats->GetArmorClassVersus(nullptr, 0))
                                          : 0;
}

// Strict, like Higher, so of equal members the first in the list stays the pick.
bool Lower(int32_t a_nValue, int32_t a_nBest)
{
    return a_nValue < a_nBest;
}

bool Higher(int32_t a_nValue, int32_t a_nBest)
{
    return a_nValue > a_nBest;
}

}  // namespace qdsfactionqueries_detail

uint32_t CQDSFaction::GetWeakestMember(uint32_t a_oidTarget, int a_bLineOfSight)
{
    return PickMember(a_oidTarget, a_bLineOfSight, false, 999, TotalLevel, Lower);
}

uint32_t CQDSFaction::GetStrongestMember(uint32_t a_oidTarget, int a_bLineOfSight)
{
    // A member has to beat 0, so a faction whose members all have level 0 gets kInvalid.
    return PickMember(a_oidTarget, a_bLineOfSight, false, 0, TotalLevel, Higher);
}

uint32_t CQDSFaction::GetMostDamagedMember(uint32_t a_oidTarget, int a_bLineOfSight)
{
    // Starting at -1 lets an unhurt member with damage 0 qualify, so a party in full health
    // answers its first living member, not kInvalid.
    return PickMember(a_oidTarget, a_bLineOfSight, true, -1, Damage, Higher);
}

uint32_t CQDSFaction::GetLeastDamagedMember(uint32_t a_oidTarget, int a_bLineOfSight)
{
    return PickMember(a_oidTarget, a_bLineOfSight, true, 999, Damage, Lower);
}

uint32_t CQDSFaction::GetWorstACMember(uint32_t a_oidTarget, int a_bLineOfSight)
{
    return PickMember(a_oidTarget, a_bLineOfSight, false, 999, ArmourClass, Lower);
}

uint32_t CQDSFaction::GetBestACMember(uint32_t a_oidTarget, int a_bLineOfSight)
{
    // An armour class of 0 or less never beats the start value, and a member without stats counts
    // as 0.
    return PickMember(a_oidTarget, a_bLineOfSight, false, 0, ArmourClass, Higher);
}

// The creature is asked for its reputation with each member, not the other way round. An empty
// faction gives 50 and an unknown creature 0; values of 80, 90 and 35 give 205 / 3 = 68.
int32_t CQDSFaction::GetAverageReputation(uint32_t a_oidCreature)
{
    if (m_lstMembers.num == 0) {
        return 50;
    }
    int64_t l_nSum = 0;
    if (CQDSCreature* l_pCreature = CreatureById(a_oidCreature)) {
        for (int32_t i = 0; i < m_lstMembers.num; ++i) {
            l_nSum += l_pCreature->GetReputation(m_lstMembers[i]);
        }
    }
    return static_cast<int32_t>(std::clamp<int64_t>(l_nSum / m_lstMembers.num, 0, 100));
}

int32_t CQDSFaction::GetAverageGoodEvilAlignment()
{
    return AverageAlignment(m_lstMembers, true,
                            "GetAverageGoodEvilAlignment: Party is empty, returning ALIGNMENT_NEUTRAL");
}

int32_t CQDSFaction::GetAverageLawChaosAlignment()
{
    return AverageAlignment(m_lstMembers, false,
                            "GetAverageLawChaosAlignment: Party is empty, returning ALIGNMENT_NEUTRAL");
}

// Members that are not found add nothing but still count in the divisor: levels 10 and 6 plus one
// missing member give 16 / 3 = 5.
int32_t CQDSFaction::GetAverageLevel()
{
    if (m_lstMembers.num == 0) {
        return 0;
    }
    int64_t l_nSum = 0;
    for (int32_t i = 0; i < m_lstMembers.num; ++i) {
        if (CQDSCreature* l_pMember = CreatureById(m_lstMembers[i])) {
            l_nSum += TotalLevel(l_pMember);
        }
    }
    return static_cast<int32_t>(l_nSum / m_lstMembers.num);
}

int32_t CQDSFaction::GetAverageXP()
{
    if (m_lstMembers.num == 0) {
        return 0;
    }
    // Summed in 64 bits, because the experience of a few members together can exceed a 32-bit
    // value.
    int64_t l_nSum = 0;
    for (int32_t i = 0; i < m_lstMembers.num; ++i) {
        CQDSCreature* l_pMember = CreatureById(m_lstMembers[i]);
        if (l_pMember != nullptr && l_pMember->m_pStats != nullptr) {
            l_nSum += l_pMember->m_pStats->m_nExperience;
        }
    }
    return static_cast<int32_t>(l_nSum / m_lstMembers.num);
}

// Counts class entries, not class levels. Members with classes {4}, {4, 7} and {7} give two of
// each, and 4 wins because it comes first. Without any entry the answer is 0.
int32_t CQDSFaction::GetMostFrequentClass()
{
    // Every class entry of every found member, in list order.
    CTavArrayList<int32_t> l_lstClasses;
    for (int32_t i = 0; i < m_lstMembers.num; ++i) {
        CQDSCreature* l_pMember = CreatureById(m_lstMembers[i]);
        if (l_pMember == nullptr || l_pMember->m_pStats == nullptr) {
            continue;
        }
        CQDSCreatureStats* l_pStats = l_pMember->m_pStats;
        // Caps the stored count at the array size, so a larger number cannot lead the loop past
        // m_aClasses.
        const int32_t l_nEntries = std::min<int32_t>(l_pStats->m_nNumClasses, CQDSCreatureStats::kClassEntries);
        for (int32_t c = 0; c < l_nEntries; ++c) {
            l_lstClasses.Add(l_pStats->m_aClasses[c].m_nClass);
        }
    }
    int32_t l_nAnswer = 0;
    int32_t l_nBestCount = 0;
    for (int32_t i = 0; i < l_lstClasses.num; ++i) {
        const int32_t l_nCount = l_lstClasses.Contains(l_lstClasses[i]);
        if (l_nCount > l_nBestCount) {
            l_nBestCount = l_nCount;
            l_nAnswer = l_lstClasses[i];
        }
    }
    return l_nAnswer;
}

int32_t CQDSFaction::GetGold()
{
    return 0;
}

uint32_t CQDSFaction::GetLeader()
{
    if (m_pManager == nullptr) {
        return kInvalid;
    }
    // A standing faction is led by its member with the highest challenge rating. The rating must
    // be above 0, and the first of equals wins. Any other faction is led by its first player's
    // creature.
    if (m_pManager->IsStandingFaction(m_nFactionId)) {
        uint32_t l_oidLeader = kInvalid;
        float l_fBest = 0.0f;
        for (int32_t i = 0; i < m_lstMembers.num; ++i) {
            CQDSCreature* l_pMember = CreatureById(m_lstMembers[i]);
            if (l_pMember != nullptr && l_pMember->m_pStats != nullptr &&
                l_pMember->m_pStats->m_fChallengeRating > l_fBest) {
                l_fBest = l_pMember->m_pStats->m_fChallengeRating;
                l_oidLeader = m_lstMembers[i];
            }
        }
        return l_oidLeader;
    }
    for (int32_t i = 0; i < m_lstMembers.num; ++i) {
        CQDSCreature* l_pMember = CreatureById(m_lstMembers[i]);
        if (l_pMember != nullptr && IsQueriedPlayersCreature(l_pMember)) {
            return m_lstMembers[i];
        }
    }
    return kInvalid;
}

bool CQDSFaction::IsSinglePlayerParty()
{
    int32_t l_nPlayers = 0;
    for (int32_t i = 0; i < m_lstMembers.num; ++i) {
        CQDSCreature* l_pMember = CreatureById(m_lstMembers[i]);
        // The increment stands last in the condition, so only members that pass the other tests
        // are counted. The second player ends the search, and a faction with no players also
        // answers true.
        if (l_pMember != nullptr && l_pMember->m_bPlayerCharacter != 0 && !l_pMember->GetIsPossessedFamiliar() &&
            ++l_nPlayers > 1) {
            return false;
        }
    }
    return true;
}

// A negative start is treated as 0. The players-only filter reads m_bIsPC from the stats, so a
// member without stats is passed over when it is on.
uint32_t CQDSFaction::GetNextMember(int32_t a_nStart, int a_bPlayersOnly)
{
    for (int32_t i = std::max(a_nStart, 0); i < m_lstMembers.num; ++i) {
        CQDSCreature* l_pMember = CreatureById(m_lstMembers[i]);
        if (l_pMember == nullptr ||
            (a_bPlayersOnly != 0 && (l_pMember->m_pStats == nullptr || l_pMember->m_pStats->m_bIsPC == 0))) {
            continue;
        }
        // Points behind the member found, so a caller can go on by passing the cursor as a_nStart.
        // A search that finds nobody leaves it unchanged.
        m_nMemberCursor = i + 1;
        return m_lstMembers[i];
    }
    return kInvalid;
}
