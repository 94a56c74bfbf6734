// The encounter's spawn cycle: when a spawn is wanted, its budget in points, which creatures are
// chosen and where they appear, the count-down as they die, and the reset.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "gamerules/qdclass.h"
#include "gamerules/qdworldtimer.h"
#include "gamerules/qdplayoptions.h"
#include "platform/crtrand.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsitem.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsencounter_spawn {

// The reaction value that makes a creature count for this encounter, both for triggering a spawn
// and for the area points.
constexpr uint8_t kHostile = 2;
constexpr float kHalfPi = 1.57079633f;
// Half the side of the square searched around the last creature that entered; x and y are tested
// separately, so it is not a radius.
constexpr float kNearbyRange = 30.0f;
constexpr float kSpawnPointSearch = 20.0f;
constexpr uint8_t kBaseCampaign = 1;
// Class levels from 2 to 40 are replaced through the class table, and levels outside that range
// count as they are.
constexpr int32_t kEffectiveLevelFirst = 2;
constexpr int32_t kEffectiveLevelLast = 40;
// Random picks of one group before the choice gives up on it: far more than any group needs, but a
// list in which nothing more can be taken must not spin the server thread.
constexpr int32_t kMaxDrawsPerGroup = 4096;

// Holds 1.5 to the power i at index i: 1, 1.5, 2.25, 3.375 and so on. It is filled once on first
// use and shared by all encounters.
const std::array<float, CQDSEncounter::kPointTableSize>& PointTable()
{
    static const std::array<float, CQDSEncounter::kPointTableSize> s_table = [] {
        std::array<float, CQDSEncounter::kPointTableSize> l_table{};
        for (size_t i = 0; i < l_table.size(); ++i) {
            l_table[i] = static_cast<float>(std::pow(1.5, static_cast<double>(i)));
        }
        return l_table;
    }();
    return s_table;
}

// Gives an index from 0 to a_nBound - 1. A bound of 0 or less gives 0 without consuming a random
// number.
int32_t Draw(int32_t a_nBound)
{
    return a_nBound > 0 ? qdv::CrtRand() % a_nBound : 0;
}

// Truncation toward zero that saturates at the 32-bit range (and takes no number as 0).
int64_t Trunc(double a_fValue)
{
    if (!std::isfinite(a_fValue)) {
        return a_fValue > 0 ? INT32_MAX : (a_fValue < 0 ? INT32_MIN : 0);
    }
    return static_cast<int64_t>(std::clamp(std::trunc(a_fValue), static_cast<double>(INT32_MIN),
                                           static_cast<double>(INT32_MAX)));
}

CQDSCreature* Creature(uint32_t a_oid)
{
    return a_oid != QD_OBJECT_INVALID ? CreatureById(a_oid) : nullptr;
}

// Returns the day and writes the time through the pointer. Without a timer both are 0, which
// ResetCheck reads as no reset pending.
uint32_t WorldDay(uint32_t* r_pTime)
{
    CServerTavApp* l_pApp = App();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    uint32_t l_nDay = 0;
    *r_pTime = 0;
    if (l_pTimer != nullptr) {
        l_pTimer->GetWorldTime(&l_nDay, r_pTime);
    }
    return l_nDay;
}

// A null creature or one without stats counts as no player character, so callers need no checks of
// their own.
bool IsPlayerCharacter(const CQDSCreature* a_pCreature)
{
    return a_pCreature != nullptr && a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->m_bIsPC != 0;
}

// The level a creature brings into the area points.
int32_t EffectiveLevel(CQDSCreature* a_pCreature)
{
    CQDSCreatureStats* l_pStats = a_pCreature->m_pStats;
    if (l_pStats == nullptr) {
        return 0;
    }
    CServerTavApp* l_pApp = App();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule == nullptr || l_pModule->GetCampaignId() != kBaseCampaign) {
        // Outside the base campaign, or without a module, the plain level counts in full, with no
        // class table and no halving.
        return l_pStats->GetLevel(0);
    }
    int32_t l_nSum = 0;
    for (uint8_t i = 0; i < l_pStats->GetNumClasses(); ++i) {
        int32_t l_nLevel = l_pStats->GetClassLevel(i, 0);
        const uint8_t l_nClass = l_pStats->GetClass(i);
        if (l_nLevel >= kEffectiveLevelFirst && l_nLevel <= kEffectiveLevelLast && g_pRules != nullptr &&
            l_nClass < g_pRules->m_nNumClasses && g_pRules->m_lstClasses != nullptr) {
            // Each class is converted on its own and then added up, so a creature with several
            // classes is valued by its parts and not by its total level.
            l_nLevel = g_pRules->m_lstClasses[l_nClass].m_lstEffectiveCRForLevel[l_nLevel];
        }
        l_nSum += l_nLevel;
    }
    // Creatures not controlled by a player count half, rounded down by the integer division: a sum
    // of 7 counts as 3.
    return a_pCreature->GetIsPlayerControlled() ? l_nSum : l_nSum / 2;
}

// With this option a new budget replaces the pool in ComputeSpawnBudget; without it, budgets add
// up.
bool AlwaysResetSpawns()
{
    CServerTavApp* l_pApp = App();
    CQDPlayOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetServerOptions() : nullptr;
    return l_pOptions != nullptr && l_pOptions->m_bResetEncounterSpawns != 0;
}

}  // namespace qdsencounter_spawn


// ---- Points ----

float CQDSEncounter::ChallengeRatingToPoints(float a_fRating, const std::vector<float>* a_pThresholds)
{
    // Fractional ratings are matched against the thresholds from the first row on, so the rows
    // must run from high to low. With 0.75, 0.5, 0.25 and 0.1, a rating of 0.3 first matches at i
    // = 2 and costs 1.5^-2, about 0.44.
    if (a_fRating > 0.0f && a_fRating < 1.0f && a_pThresholds != nullptr && !a_pThresholds->empty()) {
        for (size_t i = 0; i < 4; ++i) {
            if (i < a_pThresholds->size() && a_fRating >= (*a_pThresholds)[i]) {
                return static_cast<float>(std::pow(1.5, -static_cast<double>(i)));
            }
        }
        // Below all of the first four thresholds the cost is 1.5^-4, about 0.2.
        return static_cast<float>(std::pow(1.5, -4.0));
    }
    if (a_fRating >= 0.0f && a_fRating <= 50.0f) {
        // The cast drops the fraction, so 7.9 costs the same as 7, about 17.09. The table must
        // reach at least index 50.
        return qdsencounter_spawn::PointTable()[static_cast<size_t>(a_fRating)];
    }
    // Ratings below 0 or above 50 are computed directly and keep their fraction; -2 gives about
    // 0.44.
    return static_cast<float>(std::pow(1.5, static_cast<double>(a_fRating)));
}

// Uses this encounter's own thresholds, so that creature costs and returned points are worked out
// on the same scale.
float CQDSEncounter::ChallengeRatingToPoints(float a_fRating) const
{
    return ChallengeRatingToPoints(a_fRating, &m_aFractionalThresholds);
}

// ---- Who is inside ----

void CQDSEncounter::AddToAreaList(uint32_t a_oid)
{
    // An id is listed once at most, however often UpdateAreaList finds the creature.
    if (std::find(m_aAreaList.begin(), m_aAreaList.end(), a_oid) != m_aAreaList.end()) {
        return;
    }
    // This is the capacity number kept in saves, raised in steps and held at INT32_MAX; the vector
    // manages its own memory.
    if (static_cast<int32_t>(m_aAreaList.size()) >= m_nAreaListMaxSize) {
        m_nAreaListMaxSize = m_nAreaListMaxSize > INT32_MAX - kAreaListGrowth ? INT32_MAX
                                                                               : m_nAreaListMaxSize + kAreaListGrowth;
    }
    m_aAreaList.push_back(a_oid);
}

// First drops creatures that have left, then adds hostile living ones found inside. It can set
// m_bSpawnWanted but does not clear it, so a caller must clear the flag before using it as an
// answer.
void CQDSEncounter::UpdateAreaList(uint32_t a_oidKey)
{
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr) {
        return;
    }
    m_aAreaList.erase(std::remove_if(m_aAreaList.begin(), m_aAreaList.end(),
                                     [this](uint32_t a_oid) {
                                         CQDSCreature* l_pCreature = qdsencounter_spawn::Creature(a_oid);
                                         // Only a creature that can be found and stands outside is
                                         // dropped. An id that no longer resolves stays in the
                                         // list.
                                         return l_pCreature != nullptr &&
                                                IsPointInside(l_pCreature->m_vPosition[0], l_pCreature->m_vPosition[1],
                                                              l_pCreature->m_vPosition[2]) == 0;
                                     }),
                      m_aAreaList.end());
    int32_t l_nIndex = 0;
    // The search starts at the left edge of the box. This and the break below rely on the area
    // keeping its objects ordered by x.
    if (!l_pArea->FindObjectIndex(m_cPolygon.m_fMinX, l_nIndex)) {
        return;
    }
    for (int32_t i = l_nIndex; i < l_pArea->m_aGameObjects.num; ++i) {
        CQDSCreature* l_pCreature = qdsencounter_spawn::Creature(l_pArea->m_aGameObjects[i]);
        if (l_pCreature == nullptr) {
            continue;
        }
        const float* l_vPosition = l_pCreature->m_vPosition;
        if (l_vPosition[0] > m_cPolygon.m_fMaxX) {
            break;
        }
        if (l_pCreature->GetReactionType(m_idSelf) != qdsencounter_spawn::kHostile || l_pCreature->IsDead() || l_pCreature->IsDying()) {
            continue;
        }
        // The creature named by a_oidKey skips the y and polygon tests, since its event already
        // says it entered. It must still be hostile, alive and within reach of the x scan.
        if (l_pCreature->m_idSelf != a_oidKey &&
            (l_vPosition[1] < m_cPolygon.m_fMinY || l_vPosition[1] > m_cPolygon.m_fMaxY ||
             IsPointInside(l_vPosition[0], l_vPosition[1], l_vPosition[2]) == 0)) {
            continue;
        }
        AddToAreaList(l_pCreature->m_idSelf);
        // With player-only set, other creatures are still listed but do not trigger a spawn.
        if (m_bPlayerOnly == 0 || qdsencounter_spawn::IsPlayerCharacter(l_pCreature)) {
            m_bSpawnWanted = 1;
        }
    }
}

// Adds up the strength of the party around the last creature that entered. If that creature or the
// area is missing, the sum stays 0 and ComputeSpawnBudget stops there.
void CQDSEncounter::ComputeAreaPoints()
{
    m_fAreaPoints = 0.0f;
    CQDSCreature* l_pEntered = qdsencounter_spawn::Creature(m_oidLastEntered);
    CQDSArea* l_pArea = GetArea();
    if (l_pEntered == nullptr || l_pArea == nullptr) {
        return;
    }
    const float l_fX = l_pEntered->m_vPosition[0];
    const float l_fY = l_pEntered->m_vPosition[1];
    int32_t l_nIndex = 0;
    if (!l_pArea->FindObjectIndex(l_fX - qdsencounter_spawn::kNearbyRange, l_nIndex)) {
        return;
    }
    for (int32_t i = l_nIndex; i < l_pArea->m_aGameObjects.num; ++i) {
        CQDSCreature* l_pCreature = qdsencounter_spawn::Creature(l_pArea->m_aGameObjects[i]);
        if (l_pCreature == nullptr) {
            continue;
        }
        if (l_pCreature->m_vPosition[0] > l_fX + qdsencounter_spawn::kNearbyRange) {
            break;
        }
        if (l_pCreature->GetReactionType(m_idSelf) != qdsencounter_spawn::kHostile || l_pCreature->IsDead() || l_pCreature->IsDying()) {
            continue;
        }
        bool l_bCounts = qdsencounter_spawn::IsPlayerCharacter(l_pCreature);
        if (!l_bCounts && l_pCreature->m_nAssociateType != 0) {
            CQDSCreature* l_pMaster = qdsencounter_spawn::Creature(l_pCreature->m_oidMaster);
            // An associate counts if its master is a player character, or if the master can no
            // longer be found.
            l_bCounts = l_pMaster == nullptr || qdsencounter_spawn::IsPlayerCharacter(l_pMaster);
        }
        const float l_fOtherY = l_pCreature->m_vPosition[1];
        if (!l_bCounts || l_fOtherY < l_fY - qdsencounter_spawn::kNearbyRange || l_fOtherY > l_fY + qdsencounter_spawn::kNearbyRange) {
            continue;
        }
        // Points are added, not levels: two creatures of effective level 5 give 7.59 each, about
        // 15.19 together.
        m_fAreaPoints += ChallengeRatingToPoints(static_cast<float>(qdsencounter_spawn::EffectiveLevel(l_pCreature)));
    }
}

// Turns the opposing strength into points to spend. A level of -1 means measure the creatures
// nearby; any other value is taken as the level itself.
void CQDSEncounter::ComputeSpawnBudget(float a_fLevel)
{
    if (a_fLevel != -1.0f) {
        m_fAreaPoints = ChallengeRatingToPoints(a_fLevel);
    } else {
        ComputeAreaPoints();
    }
    if (m_fAreaPoints == 0.0f) {
        return;
    }
    // Inverts the 1.5^level scale for a party of four, with 0.5 for rounding. Four creatures of
    // level 5 give 30.375 points; a quarter is 7.59, the logarithm is 5, and 5.5 is cut to 5.
    const double l_fLevel = std::log(static_cast<double>(m_fAreaPoints) * 0.25) / std::log(1.5) + 0.5;
    const int64_t l_nLevel = std::clamp<int64_t>(qdsencounter_spawn::Trunc(l_fLevel) + m_nDifficulty, INT32_MIN, INT32_MAX);
    m_nEncounterLevel = static_cast<int32_t>(l_nLevel);
    // The budget is the cost of one creature a level lower. Level 5 with difficulty 2 makes
    // encounter level 7, so the budget is 1.5^6, about 11.39 points.
    const float l_fPoints = ChallengeRatingToPoints(static_cast<float>(l_nLevel - 1));
    m_fSpawnPool = qdsencounter_spawn::AlwaysResetSpawns() ? l_fPoints : m_fSpawnPool + l_fPoints;
}

// Starts a spawn if the encounter is active and not yet started. The started mark then blocks
// further attempts until RemoveSpawnedCreature clears it when the last creature is gone.
void CQDSEncounter::TrySpawn(uint32_t a_oidEntering, float a_fLevel)
{
    if (m_bActive == 0 || m_bStarted != 0) {
        return;
    }
    // Cleared first so that the flag afterwards reflects only what this UpdateAreaList call found.
    m_bSpawnWanted = 0;
    UpdateAreaList(a_oidEntering);
    if (m_bSpawnWanted == 0) {
        return;
    }
    ComputeSpawnBudget(a_fLevel);
    if (m_fSpawnPool > 0.0f) {
        SpawnCreatures();
        m_bStarted = 1;
    }
}

// ---- Choosing ----

int32_t CQDSEncounter::ChosenCapacity() const
{
    return std::clamp(m_nMaxCreatures, 0, kMaxCreaturesLimit);
}

// Adds a copy of the entry, or returns false when the choice is full, which callers take as the
// signal to stop.
bool CQDSEncounter::AppendChosen(std::vector<CQDSEncounterCreature>& r_chosen, const CQDSEncounterCreature& a_entry) const
{
    if (static_cast<int32_t>(r_chosen.size()) >= ChosenCapacity()) {
        return false;
    }
    r_chosen.push_back(a_entry);
    return true;
}

// Spends the budget from the strongest entry down, taking each rating as often as it fits. Entries
// of equal rating form a group and are drawn at random. The used marks set here last for the whole
// cycle.
void CQDSEncounter::ChooseCreatures(std::vector<CQDSEncounterCreature>& r_chosen)
{
    // Points tied up in living creatures are not available again. The slack is a tenth of this
    // starting amount and stays fixed: with 10 points left, an entry costing 11 still fits.
    float l_fRemaining = m_fSpawnPool - m_fSpawnPoolActive;
    const float l_fSlack = l_fRemaining * 0.1f;
    // Creatures already alive take up places, so only the difference may be chosen.
    const int64_t l_nRoom = static_cast<int64_t>(m_nMaxCreatures) - m_nNumberSpawned;
    const auto l_nCount = static_cast<int32_t>(m_aCreatures.size());
    auto l_bFull = [&] { return static_cast<int64_t>(r_chosen.size()) >= l_nRoom; };
    int32_t i = 0;
    while (i < l_nCount) {
        if (l_bFull() || l_fRemaining <= 0.0f) {
            return;
        }
        CQDSEncounterCreature& r_entry = m_aCreatures[i];
        if (r_entry.m_fCR == 0.0f || l_fRemaining + l_fSlack < r_entry.m_fPoints) {
            ++i;
            continue;
        }
        // Comparing with the next entry alone is enough to detect a group, because LoadEncounter
        // sorted the list by rating.
        if (i + 1 < l_nCount && m_aCreatures[i + 1].m_fCR == r_entry.m_fCR) {
            int32_t j = i + 1;
            while (j + 1 < l_nCount && m_aCreatures[j + 1].m_fCR == r_entry.m_fCR) {
                ++j;
            }
            const int32_t l_nSize = j - i + 1;
            int32_t l_nSingles = 1;
            for (int32_t k = i; k <= j; ++k) {
                m_aCreatures[k].m_bPicked = 0;
                l_nSingles += k > i && m_aCreatures[k].m_bSingleSpawn != 0 ? 1 : 0;
            }
            const float l_fGroupPoints = r_entry.m_fPoints;
            int32_t l_nPicked = 0;
            if (!(l_fGroupPoints > l_fRemaining + l_fSlack)) {
                for (int32_t l_nDraws = 0; l_nDraws < qdsencounter_spawn::kMaxDrawsPerGroup && !l_bFull(); ++l_nDraws) {
                    CQDSEncounterCreature& r_pick = m_aCreatures[i + qdsencounter_spawn::Draw(l_nSize)];
                    // A single-spawn entry that was already taken can be drawn again but is not
                    // added or paid for; the draw still counts towards the limit.
                    if (!(r_pick.m_bSingleSpawn != 0 && r_pick.m_bUsed != 0)) {
                        if (!AppendChosen(r_chosen, r_pick)) {
                            return;
                        }
                        r_pick.m_bUsed = 1;
                        l_fRemaining -= r_pick.m_fPoints;
                    }
                    if (r_pick.m_bPicked == 0) {
                        r_pick.m_bPicked = 1;
                        ++l_nPicked;
                    }
                    // Drawing also ends when another member would not fit. With 5 points and a
                    // cost of 2.25 the slack is 0.5: two are taken, and the remaining 0.5 plus
                    // slack is too little for a third.
                    if ((l_nSize == l_nSingles && l_nPicked == l_nSize) || l_fRemaining + l_fSlack < l_fGroupPoints) {
                        break;
                    }
                }
            }
            // Jumps past the whole group, since its members were handled together.
            i = j + 1;
            continue;
        }
        // A rating that occurs once is repeated until the places or points run out. A single-spawn
        // entry is taken once and then fails this test.
        while (!l_bFull() && !(r_entry.m_bSingleSpawn != 0 && r_entry.m_bUsed != 0)) {
            if (!AppendChosen(r_chosen, r_entry)) {
                return;
            }
            r_entry.m_bUsed = 1;
            l_fRemaining -= r_entry.m_fPoints;
            if (l_fRemaining + l_fSlack < r_entry.m_fPoints) {
                break;
            }
        }
        ++i;
    }
}

// Trades one strong choice for several weaker ones to raise the head count. The entry is taken by
// value because the caller passes an element of r_chosen, which the erase below would invalidate.
void CQDSEncounter::SplitChosenCreature(std::vector<CQDSEncounterCreature>& r_chosen, int32_t a_nIndex,
                                        CQDSEncounterCreature a_entry)
{
    float l_fPoints = ChallengeRatingToPoints(a_entry.m_fCR);
    // The cheapest kind cannot be split further, and this must be known before the element is
    // erased.
    if (l_fPoints == m_fMinCreaturePoints || a_nIndex < 0 || a_nIndex >= static_cast<int32_t>(r_chosen.size())) {
        return;
    }
    r_chosen.erase(r_chosen.begin() + a_nIndex);
    // Just under the original cost, so the creature cannot be replaced by one of equal price.
    const float l_fCeiling = l_fPoints - 0.001f;
    const int64_t l_nWanted = static_cast<int64_t>(m_nRecCreatures) - m_nNumberSpawned;
    for (CQDSEncounterCreature& r_entry : m_aCreatures) {
        if (static_cast<int64_t>(r_chosen.size()) > l_nWanted) {
            return;
        }
        if (!(r_entry.m_fPoints <= l_fPoints && r_entry.m_fPoints <= l_fCeiling)) {
            continue;
        }
        do {
            if (static_cast<int32_t>(r_chosen.size()) >= m_nMaxCreatures ||
                (r_entry.m_bSingleSpawn != 0 && r_entry.m_bUsed != 0) || !AppendChosen(r_chosen, r_entry)) {
                break;
            }
            r_entry.m_bUsed = 1;
            // Each replacement is paid from the cost of the removed creature. A rating 4 creature
            // costs 5.06 and buys two of rating 2 at 2.25 each; the 0.56 left buys no third.
            l_fPoints -= r_entry.m_fPoints;
        } while (r_entry.m_fPoints <= l_fPoints && r_entry.m_fPoints <= l_fCeiling);
    }
}

// Adds creatures until the recommended number is reached, starting with the cheapest kind and
// paying no regard to the budget.
void CQDSEncounter::FillToRecommended(std::vector<CQDSEncounterCreature>& r_chosen)
{
    int64_t l_nNeed = static_cast<int64_t>(m_nRecCreatures) - m_nNumberSpawned - static_cast<int64_t>(r_chosen.size());
    float l_fFloor = 0.0f;
    bool l_bFloorFound = false;
    const auto l_nCount = static_cast<int32_t>(m_aCreatures.size());
    // Each round either moves to a dearer group or adds at least one creature (the group holds one
    // that may be taken), so rounds are bounded by the list and the need; the guard covers a draw
    // sequence that never reaches it.
    for (int32_t l_nRounds = 0; l_nNeed > 0 && l_nRounds < qdsencounter_spawn::kMaxDrawsPerGroup; ++l_nRounds) {
        bool l_bFound = false;
        for (int32_t k = l_nCount - 1; k >= 0; --k) {
            const CQDSEncounterCreature& r_entry = m_aCreatures[k];
            // Searching from the weak end, the first available entry above the floor is the next
            // dearer kind. If there is none, the round stays with the present group.
            if (r_entry.m_fPoints > l_fFloor && !(r_entry.m_bSingleSpawn != 0 && r_entry.m_bUsed != 0)) {
                l_fFloor = r_entry.m_fPoints;
                l_bFound = true;
                break;
            }
        }
        if (!l_bFound && !l_bFloorFound) {
            return;
        }
        l_bFloorFound = true;
        int32_t l_nFirst = -1;
        int32_t l_nLast = -1;
        int32_t l_nSingles = 0;
        for (int32_t k = 0; k < l_nCount; ++k) {
            if (m_aCreatures[k].m_fPoints == l_fFloor) {
                l_nFirst = l_nFirst < 0 ? k : l_nFirst;
                l_nLast = k;
                l_nSingles += m_aCreatures[k].m_bSingleSpawn == 1 ? 1 : 0;
                m_aCreatures[k].m_bPicked = 0;
            }
        }
        if (l_nFirst < 0) {
            return;
        }
        const int32_t l_nSize = l_nLast - l_nFirst + 1;
        int32_t l_nPicked = 0;
        bool l_bDearer = false;
        for (int32_t l_nDraws = 0; l_nDraws < qdsencounter_spawn::kMaxDrawsPerGroup; ++l_nDraws) {
            CQDSEncounterCreature& r_pick = m_aCreatures[l_nFirst + qdsencounter_spawn::Draw(l_nSize)];
            if (!(r_pick.m_bSingleSpawn != 0 && r_pick.m_bUsed != 0)) {
                if (!AppendChosen(r_chosen, r_pick)) {
                    return;
                }
                --l_nNeed;
            }
            if (r_pick.m_bPicked == 0) {
                r_pick.m_bPicked = 1;
                ++l_nPicked;
            }
            // A group made up entirely of single-spawn entries is exhausted once each has been
            // drawn, and only then does the next round move to a dearer one.
            if (l_nSize == l_nSingles && l_nPicked == l_nSize) {
                l_bDearer = true;
                break;
            }
            if (l_nNeed <= 0) {
                return;
            }
        }
        if (!l_bDearer) {
            return;
        }
    }
}

// ---- Placement ----

bool CQDSEncounter::PlaceCreature(const CQDSEncounterCreature& a_entry, const CQDSEncounterSpawnPoint* a_pSpawnPoint,
                                  const float* a_vFacing)
{
    // Creates one creature and puts it into the area. A false return means nothing was placed, so
    // SpawnCreatures neither counts nor charges it.
    CQDSArea* l_pArea = GetArea();
    const CTavString l_sName = a_entry.m_cResRef.GetResRefStr();
    if (l_pArea == nullptr || !IsPlainResourceName(l_sName)) {
        return false;
    }
    // The creature belongs to this method until AddToArea, so each failure before that point must
    // delete it.
    auto* l_pCreature = new CQDSCreature(QD_OBJECT_INVALID, 1);
    if (l_pCreature->LoadFromTemplate(a_entry.m_cResRef, CTavString()) == 0) {
        delete l_pCreature;
        return false;
    }
    l_pCreature->m_oidEncounter = m_idSelf;
    l_pCreature->m_bPlayerCharacter = 0;
    CQDSPathfindInfo* l_pRequest = l_pCreature->m_pPathfindInfo.get();
    float l_vPoint[3] = {};
    bool l_bPlaced = false;
    if (a_pSpawnPoint != nullptr) {
        const float* l_vFrom = a_pSpawnPoint->m_vPosition;
        if (l_pArea->FindNearestWalkablePoint(l_vFrom[0], l_vFrom[1], l_vFrom[2], qdsencounter_spawn::kSpawnPointSearch, l_pRequest, 0,
                                              l_vPoint) != 0) {
            // The walkable point may lie some way from the spawn point, so the ground height is
            // taken afresh.
            l_vPoint[2] = l_pArea->ComputeHeight(l_vPoint[0], l_vPoint[1], l_vPoint[2]);
            l_bPlaced = true;
        }
    }
    // Reached without a spawn point, and also when no walkable spot was found near one. The search
    // then starts from the encounter's own position.
    if (!l_bPlaced) {
        l_vPoint[0] = l_vPoint[1] = l_vPoint[2] = -1.0f;
        const int l_bFound = l_pArea->FindHiddenPoint(m_vPosition[0], m_vPosition[1], m_vPosition[2], l_pRequest, 0,
                                                      l_vPoint);
        // The -1 values mark the buffer as untouched. Placement fails only if the call reports 0
        // and the mark is still there; a point written along with a 0 is used.
        if (l_bFound == 0 && l_vPoint[0] == -1.0f && l_vPoint[1] == -1.0f && l_vPoint[2] == -1.0f) {
            delete l_pCreature;
            return false;
        }
        l_vPoint[2] = l_pArea->ComputeHeight(l_vPoint[0], l_vPoint[1], l_vPoint[2]);
    }
    l_pCreature->AddToArea(l_pArea, l_vPoint[0], l_vPoint[1], l_vPoint[2], 0);
    if (CServerAIMaster* l_pMaster = AIMaster()) {
        l_pMaster->SetAILevel(l_pCreature, l_pArea->m_nPlayersInArea > 0 ? 1 : 0);
    }
    if (a_pSpawnPoint != nullptr) {
        l_pCreature->SetOrientation(a_vFacing[0], a_vFacing[1], a_vFacing[2]);
    }
    return true;
}

void CQDSEncounter::SpawnCreatures()
{
    // One spawn in order: choose by budget, split strong choices if there are too few, fill up to
    // the recommended number, then place. The later steps only run while creatures are still
    // lacking.
    if (GetArea() == nullptr) {
        return;
    }
    std::vector<CQDSEncounterCreature> l_chosen;
    ChooseCreatures(l_chosen);
    const int64_t l_nWanted = static_cast<int64_t>(m_nRecCreatures) - m_nNumberSpawned;
    if (static_cast<int64_t>(l_chosen.size()) < l_nWanted && m_fSpawnPool > m_fMinCreaturePoints) {
        // Goes from the weakest choice to the strongest. A split removes an element and may add
        // others, so the size is read anew each time and the index checked again.
        for (auto n = static_cast<int32_t>(l_chosen.size()) - 1;
             n >= 0 && static_cast<int64_t>(l_chosen.size()) < l_nWanted; --n) {
            if (n < static_cast<int32_t>(l_chosen.size())) {
                SplitChosenCreature(l_chosen, n, l_chosen[n]);
            }
        }
    }
    if (static_cast<int64_t>(l_chosen.size()) < l_nWanted) {
        FillToRecommended(l_chosen);
    }
    // A remainder too small for even the weakest entry is dropped, so it does not carry over into
    // the next budget.
    if (m_fSpawnPool < m_fMinCreaturePoints) {
        m_fSpawnPool = 0.0f;
    }
    if (l_chosen.empty()) {
        return;
    }
    const CQDSEncounterSpawnPoint* l_pSpawnPoint = nullptr;
    float l_vFacing[3] = {1.0f, 0.0f, 0.0f};
    if (!m_aSpawnPoints.empty()) {
        // Without a creature to run from, the first point serves.
        l_pSpawnPoint = &m_aSpawnPoints.front();
        if (CQDSCreature* l_pEntered = qdsencounter_spawn::Creature(m_oidLastEntered)) {
            // Squared distances are enough to compare. Only a greater distance replaces the
            // choice, so the earlier point wins a tie.
            float l_fFarthest = 0.0f;
            for (const CQDSEncounterSpawnPoint& r_point : m_aSpawnPoints) {
                float l_fDistance = 0.0f;
                for (int k = 0; k < 3; ++k) {
                    const float l_fDelta = r_point.m_vPosition[k] - l_pEntered->m_vPosition[k];
                    l_fDistance += l_fDelta * l_fDelta;
                }
                if (l_fDistance > l_fFarthest) {
                    l_fFarthest = l_fDistance;
                    l_pSpawnPoint = &r_point;
                }
            }
        }
        // Orientation is counted from the y axis: 0 faces (0, 1), and a quarter turn faces (1, 0).
        const float l_fAngle = qdsencounter_spawn::kHalfPi - l_pSpawnPoint->m_fOrientation;
        const float l_fX = std::cos(l_fAngle);
        const float l_fY = std::sin(l_fAngle);
        const float l_fLength = std::sqrt(l_fX * l_fX + l_fY * l_fY);
        if (l_fLength > 1e-9f && std::isfinite(l_fLength)) {
            l_vFacing[0] = l_fX / l_fLength;
            l_vFacing[1] = l_fY / l_fLength;
        }
    }
    for (const CQDSEncounterCreature& r_entry : l_chosen) {
        if (!PlaceCreature(r_entry, l_pSpawnPoint, l_vFacing)) {
            continue;
        }
        ++m_nNumberSpawned;
        m_fSpawnPoolActive += r_entry.m_fPoints;
        // Only creatures really placed are charged. The floor at 0 is needed because
        // FillToRecommended may have gone beyond the budget.
        m_fSpawnPool = std::max(0.0f, m_fSpawnPool - r_entry.m_fPoints);
    }
}

// ---- Count-down and reset ----

void CQDSEncounter::RemoveSpawnedCreature(float a_fRating, int a_bReturnPoints)
{
    // Keeps the count from going below zero if more removals arrive than creatures were counted.
    if (m_nNumberSpawned == 0) {
        return;
    }
    // The cost is worked out again from the rating given, so it should be the rating the creature
    // was bought with if the active points are to balance.
    const float l_fPoints = ChallengeRatingToPoints(a_fRating);
    m_fSpawnPoolActive = std::max(0.0f, m_fSpawnPoolActive - l_fPoints);
    --m_nNumberSpawned;
    if (a_bReturnPoints != 0) {
        m_fSpawnPool += l_fPoints;
        // Returned points make the creature's cost spendable again. This path ends here, so even
        // the last creature leaving this way does not exhaust the encounter.
        return;
    }
    if (m_nNumberSpawned != 0) {
        return;
    }
    // The event is only queued, so the OnExhausted script runs after the changes below and finds
    // the encounter inactive.
    QueueOwnScriptEvent(21);
    if (m_bReset != 0) {
        // Stamping day and time starts the wait that ResetCheck measures; without the reset flag
        // no wait begins.
        m_nLastSpawnDay = qdsencounter_spawn::WorldDay(&m_nLastSpawnTime);
    }
    for (CQDSEncounterCreature& r_entry : m_aCreatures) {
        // Single-spawn entries become available again for the next cycle.
        r_entry.m_bUsed = 0;
        r_entry.m_bPicked = 0;
    }
    m_bActive = 0;
    m_bStarted = 0;
}

// Wakes an exhausted encounter once its waiting time is over. A day or time of 0 means no reset is
// pending, and a nonzero spawn option rules out resets.
void CQDSEncounter::ResetCheck(uint32_t a_nDay, uint32_t a_nTime)
{
    if (m_nSpawnOption != 0 || m_bReset == 0 || m_nLastSpawnDay == 0 || m_nLastSpawnTime == 0) {
        return;
    }
    CServerTavApp* l_pApp = App();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    uint32_t l_nDays = 0;
    uint32_t l_nTime = 0;
    if (l_pTimer == nullptr ||
        l_pTimer->GetTimeDifference(a_nDay, a_nTime, m_nLastSpawnDay, m_nLastSpawnTime, &l_nDays, &l_nTime) != 0) {
        return;
    }
    // ResetTime is scaled by 1000 to match the timer, so 60 means a wait of 60000. The product is
    // formed in 64 bits to avoid overflow, and a full day passed is always enough.
    const bool l_bDue = static_cast<int64_t>(l_nTime) >= static_cast<int64_t>(m_nResetTime) * 1000 || l_nDays >= 1;
    // With a respawn limit of 2, counts 0 and 1 pass and 2 is refused; -1 means no limit.
    if (!l_bDue || !(m_nCurrentSpawns < m_nRespawns || m_nRespawns == -1)) {
        return;
    }
    if (m_nCurrentSpawns < INT32_MAX) {
        ++m_nCurrentSpawns;
    }
    // Clearing the stamps keeps the next tick from resetting again; the next exhaustion sets them
    // anew.
    m_nLastSpawnDay = 0;
    m_nLastSpawnTime = 0;
    m_bActive = 1;
    // Creatures still standing inside set off a spawn right away, without a new enter event. If
    // nobody is inside, the encounter simply stays active and waits.
    if (m_bStarted == 0) {
        m_bSpawnWanted = 0;
        UpdateAreaList(QD_OBJECT_INVALID);
        if (m_bSpawnWanted != 0) {
            ComputeSpawnBudget(-1.0f);
            if (m_fSpawnPool > 0.0f) {
                SpawnCreatures();
                m_bStarted = 1;
            }
        }
    }
    m_fSpawnPool = 0.0f;
    m_fSpawnPoolActive = 0.0f;
}
