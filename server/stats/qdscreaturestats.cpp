// The record itself: construction, names, class entries, experience and the level history.
#include "serverstats/qdscreaturestats.h"

#include <algorithm>
#include <limits>

#include "gamerules/qdclass.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/resgff.h"

namespace qdscreaturestats_record {

// Messages 182 and 183 carry the size of the change as integer 0. Message 11 is sent with a plain
// 0 there.
constexpr uint16_t kFeedbackExperienceGained = 182;
constexpr uint16_t kFeedbackExperienceLost = 183;
constexpr uint16_t kFeedbackLevelAvailable = 11;
// The options record's defaults, for a server without one.
constexpr int32_t kDefaultMaxLevel = 20;
constexpr int32_t kDefaultLevelLossFloor = 1;

// Both record types size their rank arrays from this count when they are built. Without rules it
// is 0, and rank reads on a level record then give 0.
uint16_t RulesSkillCount()
{
    return g_pRules != nullptr ? g_pRules->m_nNumSkills : 0;
}

CQDPlayOptions* ServerOptions()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetServerOptions() : nullptr;
}

}  // namespace qdscreaturestats_record

using namespace qdscreaturestats_record;

// ---- Level records ----

CQDSLevelStats::CQDSLevelStats() : m_nNumSkills(RulesSkillCount())
{
    // The array has at least one element even with no skills, so the pointer is valid in either
    // case. make_unique zeroes it, so a new record grants no ranks.
    m_pSkillRanks = std::make_unique<uint8_t[]>(m_nNumSkills > 0 ? m_nNumSkills : 1);
}

// A skill number past the count taken at construction reads as rank 0. LevelUp and LevelDown rely
// on this, as they walk the creature's own skill count over the record.
uint8_t CQDSLevelStats::GetSkillRank(uint16_t a_nSkill) const
{
    return a_nSkill < m_nNumSkills ? m_pSkillRanks[a_nSkill] : 0;
}

void CQDSLevelStats::SetSkillRank(uint16_t a_nSkill, uint8_t a_nRank)
{
    if (a_nSkill < m_nNumSkills) {
        m_pSkillRanks[a_nSkill] = a_nRank;
    }
}

// Each feat is kept once per record. ApplyFeatAbilityIncreases counts list entries, so a duplicate
// would raise an ability twice for one feat.
void CQDSLevelStats::AddFeat(uint16_t a_nFeat)
{
    if (m_lstFeats.Contains(a_nFeat) == 0) {
        m_lstFeats.Add(a_nFeat);
    }
}

// ---- Construction ----

CQDSCreatureStats::CQDSCreatureStats(CQDSCreature* a_pOwner) : m_pOwner(a_pOwner), m_nNumSkills(RulesSkillCount())
{
    // A new creature starts with class 0 at level 1 in the first entry. The other entries are
    // marked kNone with level 0, which the lookups treat as unused.
    m_aClasses[0].m_nClass = 0;
    m_aClasses[0].m_nLevel = 1;
    for (int i = 1; i < kClassEntries; ++i) {
        m_aClasses[i].m_nClass = CQDSCreatureClass::kNone;
        m_aClasses[i].m_nLevel = 0;
    }
    // The history needs one record to match the starting level of 1. Index i belongs to character
    // level i + 1, a pairing that SetExperience uses when it takes levels off or puts them back.
    m_lstLevelStats.Add(new CQDSLevelStats);
    m_pSkillRanks = std::make_unique<int8_t[]>(m_nNumSkills > 0 ? m_nNumSkills : 1);
}

CQDSCreatureStats::~CQDSCreatureStats()
{
    // The record owns its feat use entries and its level records, and frees both here. The owning
    // creature is only referred to and is left alone.
    for (int32_t i = 0; i < m_lstFeatUses.num; ++i) {
        delete m_lstFeatUses[i];
    }
    for (int32_t i = m_lstLevelStats.num - 1; i >= 0; --i) {
        delete m_lstLevelStats[i];
    }
}

const CQDRules* CQDSCreatureStats::Rules()
{
    return g_pRules;
}

CTavString CQDSCreatureStats::GetFullName() const
{
    CTavString l_sText;
    float l_fSoundLength = 0.0f;
    // The sound length is an output the call insists on; only the combined text is used.
    CombineLocStringsForPlayer(-1, m_sFirstName, m_sLastName, l_sText, l_fSoundLength, m_nGender);
    return l_sText;
}

// ---- Class entries ----

uint8_t CQDSCreatureStats::GetClass(uint8_t a_nEntry) const
{
    // The entry must lie below both the number of classes in use and the size of the array, so a
    // count that is too large cannot read past the end.
    return a_nEntry < m_nNumClasses && a_nEntry < kClassEntries ? m_aClasses[a_nEntry].m_nClass
                                                                : CQDSCreatureClass::kNone;
}

// With a_bSubtractDrain set, negative levels come off this entry but not below 0. Level 5 with 2
// negative levels gives 3, and level 2 with 3 gives 0. The comparison comes first because the
// narrowed result would otherwise wrap to a large number.
uint8_t CQDSCreatureStats::GetClassLevel(uint8_t a_nEntry, int a_bSubtractDrain) const
{
    if (a_nEntry >= m_nNumClasses || a_nEntry >= kClassEntries) {
        return 0;
    }
    const CQDSCreatureClass& l_entry = m_aClasses[a_nEntry];
    if (a_bSubtractDrain == 0) {
        return l_entry.m_nLevel;
    }
    return l_entry.m_nLevel > l_entry.m_nNegativeLevels ? static_cast<uint8_t>(l_entry.m_nLevel - l_entry.m_nNegativeLevels)
                                                        : 0;
}

uint8_t CQDSCreatureStats::GetClassNegativeLevels(uint8_t a_nEntry) const
{
    return a_nEntry < m_nNumClasses && a_nEntry < kClassEntries ? m_aClasses[a_nEntry].m_nNegativeLevels : 0;
}

// Only an entry in use is changed, and the spell slots are recomputed right after the new count is
// stored. GetClassLevel picks the count up the next time it is asked to subtract drain.
void CQDSCreatureStats::SetClassNegativeLevels(uint8_t a_nEntry, uint8_t a_nCount)
{
    if (a_nEntry < m_nNumClasses && a_nEntry < kClassEntries) {
        m_aClasses[a_nEntry].m_nNegativeLevels = a_nCount;
        RecomputeSpellSlots(kAbilityINT);
    }
}

// The pointer leads into the record's own array, so the caller must not free it. LevelDown may
// reset the entry behind it when the class loses its last level. Writes through it skip the slot
// recompute that SetClassNegativeLevels does.
CQDSCreatureClass* CQDSCreatureStats::GetClassInfo(uint8_t a_nEntry)
{
    return a_nEntry < m_nNumClasses && a_nEntry < kClassEntries ? &m_aClasses[a_nEntry] : nullptr;
}

// Returns the first entry with this class, or kNone when there is none. The result must be
// compared with kNone before it is used as an index, as LevelUp and LevelDown do.
uint8_t CQDSCreatureStats::GetClassIndexById(uint8_t a_nClassId) const
{
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        if (m_aClasses[i].m_nClass == a_nClassId) {
            return i;
        }
    }
    return CQDSCreatureClass::kNone;
}

// If two entries hold the same class, the later one decides: levels 3 and 4 give 4.
// GetLevelInClass adds them up instead and gives 7. With distinct classes the two agree. Neither
// subtracts negative levels.
uint8_t CQDSCreatureStats::GetClassLevelById(uint8_t a_nClassId) const
{
    uint8_t l_nLevel = 0;
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        if (m_aClasses[i].m_nClass == a_nClassId) {
            l_nLevel = m_aClasses[i].m_nLevel;
        }
    }
    return l_nLevel;
}

int32_t CQDSCreatureStats::GetLevelInClass(uint8_t a_nClassId) const
{
    int32_t l_nLevel = 0;
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        if (m_aClasses[i].m_nClass == a_nClassId) {
            l_nLevel += m_aClasses[i].m_nLevel;
        }
    }
    return l_nLevel;
}

// Drain is floored at 0 for each class before the sum, so surplus negative levels in one class do
// not eat into another. Levels 1 and 5 with 3 negative levels on the first give 0 + 5 = 5, not 3.
uint8_t CQDSCreatureStats::GetLevel(int a_bSubtractDrain) const
{
    uint8_t l_nTotal = 0;
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        l_nTotal = static_cast<uint8_t>(l_nTotal + GetClassLevel(i, a_bSubtractDrain));
    }
    return l_nTotal;
}

// The index is zero-based, so 0 is the record of the first level. Past the end of the history the
// result is null. The record stays owned by this object.
CQDSLevelStats* CQDSCreatureStats::GetLevelStats(uint8_t a_nIndex)
{
    return a_nIndex < m_lstLevelStats.num ? m_lstLevelStats[a_nIndex] : nullptr;
}

// ---- Experience ----

namespace qdscreaturestats_record {

// The experience that level a_nLevel + 1 needs; unreachable beyond the table.
uint32_t ExperienceFor(int32_t a_nLevel)
{
    // Without rules the threshold is 0, which any experience total meets.
    if (g_pRules == nullptr || a_nLevel < 0) {
        return 0;
    }
    if (a_nLevel >= CQDRules::kExperienceLevels) {
        return std::numeric_limits<uint32_t>::max();
    }
    const int32_t l_nValue = g_pRules->m_lstExperienceTable[a_nLevel];
    // A negative table entry is read as 0, because the cast would turn it into a huge threshold.
    return l_nValue > 0 ? static_cast<uint32_t>(l_nValue) : 0;
}

}  // namespace qdscreaturestats_record

// The options are read on each call, so a changed server setting takes effect at the next check.
int32_t CQDSCreatureStats::MaxCharacterLevel()
{
    CQDPlayOptions* l_pOptions = ServerOptions();
    return l_pOptions != nullptr ? l_pOptions->m_nMaxLevel : kDefaultMaxLevel;
}

int32_t CQDSCreatureStats::LevelLossFloor()
{
    CQDPlayOptions* l_pOptions = ServerOptions();
    return l_pOptions != nullptr ? l_pOptions->m_nMinLevel : kDefaultLevelLossFloor;
}

// Null means there is no player to ask or notify: no owner, no running server, or a creature not
// under player control. CanLevelUp and HasExpansion take null as no expansion limit.
CQDSPlayer* CQDSCreatureStats::ControllingPlayer() const
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (m_pOwner == nullptr || l_pApp == nullptr || !m_pOwner->GetIsPlayerControlled()) {
        return nullptr;
    }
    return l_pApp->GetPlayerByObjectId(m_pOwner->m_idSelf);
}

// Expansion 0 stands for no requirement. A creature without a controlling player passes every
// check, so only a player can be refused for a pack not held.
bool CQDSCreatureStats::HasExpansion(uint8_t a_nExpansion) const
{
    if (a_nExpansion == 0) {
        return true;
    }
    CQDSPlayer* l_pPlayer = ControllingPlayer();
    return l_pPlayer == nullptr || l_pPlayer->HasExpansionPack(a_nExpansion, 0) != 0;
}

void CQDSCreatureStats::SendFeedback(uint16_t a_nNumber, int32_t a_nValue, CQDSPlayer* a_pPlayer) const
{
    if (m_pOwner == nullptr) {
        return;
    }
    auto* l_pRecord = new CQDFeedbackMessage;
    l_pRecord->SetInteger(0, a_nValue);
    m_pOwner->SendFeedbackMessage(a_nNumber, l_pRecord, a_pPlayer);
}

// The current level is itself the table index: at level 5 this reads entry 5, the need for level
// 6. Drain is not subtracted, so negative levels do not make the next level cheaper.
uint32_t CQDSCreatureStats::GetExperienceForNextLevel() const
{
    return ExperienceFor(GetLevel(0));
}

// The checks run from the associate type through the player's expansion cap and the server's
// maximum to experience. Only a creature with m_bIsPC set needs the experience; others may advance
// up to the caps.
int CQDSCreatureStats::CanLevelUp() const
{
    if (m_pOwner != nullptr) {
        switch (m_pOwner->m_nAssociateType) {
        case 3:
        case 5:
        case 6:
        case 7:
        case 8: return 0;
        default: break;
        }
    }
    const int32_t l_nLevel = GetLevel(0);
    if (CQDSPlayer* l_pPlayer = ControllingPlayer()) {
        // This cap applies on top of the server's own. A player with pack 2 may reach 40, but a
        // server maximum of 30 still stops the level at 30.
        const int32_t l_nCap = l_pPlayer->HasExpansionPack(2, 0) != 0 ? 40 : 20;
        if (l_nLevel >= l_nCap) {
            return 0;
        }
    }
    if (l_nLevel >= MaxCharacterLevel()) {
        return 0;
    }
    if (m_bIsPC == 0) {
        return 1;
    }
    return m_nExperience >= ExperienceFor(l_nLevel) ? 1 : 0;
}

// Stores the total and, only with a_bNotify set, brings the level into line with it and sends the
// messages. With a_bNotify at 0 the number alone changes. Nothing happens at all when m_bIsDM is
// set.
void CQDSCreatureStats::SetExperience(uint32_t a_nValue, int a_bNotify)
{
    if (m_bIsDM != 0) {
        return;
    }
    CQDSPlayer* l_pPlayer = ControllingPlayer();
    const uint32_t l_nBefore = m_nExperience;
    // The messages go out before the total is stored, and the larger value is the one subtracted
    // from, so the unsigned difference cannot wrap.
    if (a_bNotify != 0 && l_pPlayer != nullptr && a_nValue != l_nBefore) {
        if (a_nValue > l_nBefore) {
            SendFeedback(kFeedbackExperienceGained, static_cast<int32_t>(a_nValue - l_nBefore), l_pPlayer);
        } else {
            SendFeedback(kFeedbackExperienceLost, static_cast<int32_t>(l_nBefore - a_nValue), l_pPlayer);
        }
    }
    m_nExperience = a_nValue;
    if (a_bNotify != 0 && a_nValue < l_nBefore) {
        // One level off the top per pass, down to the server's floor. A level without its record
        // cannot be taken off, which ends the loss there.
        const int32_t l_nFloor = LevelLossFloor();
        for (;;) {
            int32_t l_nLevel = GetLevel(0);
            if (l_nFloor >= l_nLevel || l_nLevel == 0) {
                break;
            }
            // After the decrement l_nLevel is both the level to fall to and the index of the
            // record to remove. At level 5 it becomes 4: experience is held against entry 4, the
            // need for level 5, and record 4 is taken off if it falls short.
            --l_nLevel;
            if (m_nExperience >= ExperienceFor(l_nLevel) || l_nLevel >= m_lstLevelStats.num) {
                break;
            }
            LevelDown(m_lstLevelStats[l_nLevel]);
            // LevelDown may leave the class level as it was, for example when the record's class
            // has no entry. Without this test the loop could go round again with no progress.
            if (GetLevel(0) != l_nLevel) {
                break;
            }
        }
    }
    if (a_bNotify != 0 && a_nValue > l_nBefore) {
        // Records kept beyond the class levels (a level lost before) come back as experience allows.
        while (CanLevelUp() != 0 && GetLevel(0) < m_lstLevelStats.num) {
            const uint8_t l_nLevel = GetLevel(0);
            // The record already sits in the history, so a_bKeep is 0. It is not added a second
            // time, and the zero domains and school passed here do not overwrite the stored
            // choices.
            LevelUp(m_lstLevelStats[l_nLevel], 0, 0, 0, 0);
            if (GetLevel(0) == l_nLevel) {
                break;
            }
        }
    }
    // The old total must lie below the current threshold, so the message marks the moment it is
    // crossed. Later gains while the level is still waiting to be taken do not repeat it.
    if (a_bNotify != 0 && l_pPlayer != nullptr && CanLevelUp() != 0 && l_nBefore < ExperienceFor(GetLevel(0))) {
        SendFeedback(kFeedbackLevelAvailable, 0, l_pPlayer);
    }
}

// Reduces the award for uneven multiclass levels, then passes the new total to SetExperience with
// notification on. An owner with m_bNoExperience set gains nothing.
void CQDSCreatureStats::AddExperience(uint32_t a_nAmount)
{
    if (m_pOwner != nullptr && m_pOwner->m_bNoExperience != 0) {
        return;
    }
    const CQDRules* l_pRules = Rules();
    uint32_t l_nAmount = a_nAmount;
    if (m_nNumClasses > 1 && l_pRules != nullptr) {
        uint8_t l_nFavored = CQDSCreatureClass::kNone;
        if (m_nRace < l_pRules->m_nNumRaces) {
            l_nFavored = l_pRules->m_lstRaces[m_nRace].m_nFavoredClass;
        }
        // A race without a favoured class, or a race number outside the table, falls back on the
        // creature's own classes.
        if (l_nFavored == CQDSCreatureClass::kNone) {
            // The entry with the highest level counts as favoured; a later entry wins only with a
            // strictly higher level and a base class.
            int l_nBest = 0;
            for (int i = 1; i < kClassEntries; ++i) {
                if (GetClassLevel(static_cast<uint8_t>(i), 0) > GetClassLevel(static_cast<uint8_t>(l_nBest), 0) &&
                    GetClass(static_cast<uint8_t>(i)) <= 10) {
                    l_nBest = i;
                }
            }
            l_nFavored = GetClass(static_cast<uint8_t>(l_nBest));
        }
        // A class counts towards the penalty only if it is not the favoured one, is known to the
        // rules and has its m_nXPPenalty set to 1.
        const auto l_isPenaltyClass = [&](uint8_t a_nEntry) {
            const uint8_t l_nClass = GetClass(a_nEntry);
            return l_nClass != l_nFavored && l_nClass < l_pRules->m_nNumClasses &&
                   l_pRules->m_lstClasses[l_nClass].m_nXPPenalty == 1;
        };
        int32_t l_nHighest = 0;
        for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
            if (l_isPenaltyClass(i)) {
                l_nHighest = std::max<int32_t>(l_nHighest, GetClassLevel(i, 0));
            }
        }
        int32_t l_nCount = 0;
        for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
            // A class one level behind the highest is tolerated; two or more behind costs 20
            // percent. With penalty classes at 8 and 5, 5 + 1 < 8 holds, so an award of 1000
            // becomes 800. At 8 and 7 nothing is lost. The highest class never counts against
            // itself.
            if (l_isPenaltyClass(i) && GetClassLevel(i, 0) + 1 < l_nHighest) {
                ++l_nCount;
            }
        }
        l_nAmount = static_cast<uint32_t>(static_cast<double>(l_nAmount) * (1.0 - 0.2 * l_nCount));
    }
    // The total stays within the 32 bits the experience has.
    const uint32_t l_nRoom = std::numeric_limits<uint32_t>::max() - m_nExperience;
    // With 4294967290 points held the room is 5, so an award of 100 adds just 5 instead of
    // wrapping the total round to a small number and costing levels.
    SetExperience(m_nExperience + std::min(l_nAmount, l_nRoom), 1);
}

// Gives the level the experience would support, counting up from the class levels held, so the
// result is not below them. A creature without m_bIsPC simply reports its class levels.
uint8_t CQDSCreatureStats::GetLevelFromExperience() const
{
    int32_t l_nLevel = GetLevel(0);
    if (m_bIsPC == 0) {
        return static_cast<uint8_t>(l_nLevel);
    }
    const int32_t l_nMax = MaxCharacterLevel();
    while (l_nLevel < l_nMax && l_nLevel < CQDRules::kExperienceLevels && m_nExperience >= ExperienceFor(l_nLevel)) {
        ++l_nLevel;
    }
    return static_cast<uint8_t>(l_nLevel);
}

uint8_t CQDSCreatureStats::GetEffectiveCRLevel() const
{
    const uint8_t l_nLevel = GetLevel(0);
    if (m_bIsPC == 0) {
        return l_nLevel;
    }
    const CQDRules* l_pRules = Rules();
    // Starts with the levels earned but not yet taken. A character of level 5 with experience for
    // level 7 begins at 2, and the worth of its classes is added to that.
    int32_t l_nTotal = GetLevelFromExperience() - l_nLevel;
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        const uint8_t l_nClass = m_aClasses[i].m_nClass;
        const uint8_t l_nClassLevel = m_aClasses[i].m_nLevel;
        // Class levels from 2 to kSpellClassLevels are replaced by the class's own rating for that
        // level. Level 1, levels beyond the table and classes unknown to the rules count as they
        // are.
        if (l_nClassLevel >= 2 && l_nClassLevel <= CQDClass::kSpellClassLevels && l_pRules != nullptr &&
            l_nClass < l_pRules->m_nNumClasses) {
            l_nTotal += l_pRules->m_lstClasses[l_nClass].m_lstEffectiveCRForLevel[l_nClassLevel];
        } else {
            l_nTotal += l_nClassLevel;
        }
    }
    return static_cast<uint8_t>(std::clamp<int32_t>(l_nTotal, 0, 255));
}

// ---- Applying and removing a level ----

void CQDSCreatureStats::LevelUp(CQDSLevelStats* a_pRecord, uint8_t a_nDomain1, uint8_t a_nDomain2, uint8_t a_nSchool,
                                int a_bKeep)
{
    if (a_pRecord == nullptr) {
        return;
    }
    uint8_t l_nEntry = GetClassIndexById(a_pRecord->m_nClass);
    if (l_nEntry == CQDSCreatureClass::kNone) {
        if (m_nNumClasses >= kClassEntries) {
            return;  // no room for a fourth class: nothing is applied
        }
        l_nEntry = m_nNumClasses++;
        // The slot is reset before use so that nothing from a class held there earlier carries
        // over.
        m_aClasses[l_nEntry] = CQDSCreatureClass();
        m_aClasses[l_nEntry].m_nClass = a_pRecord->m_nClass;
    }
    // The maximum is taken before anything changes. The difference at the end then covers every
    // source of new hit points, be it the hit die, constitution or feats.
    const int32_t l_nMaxBefore = m_pOwner != nullptr ? m_pOwner->GetMaxHitPoints(1) : 0;
    if (a_bKeep != 0) {
        m_lstLevelStats.Add(a_pRecord);
    }
    CQDSCreatureClass& r_entry = m_aClasses[l_nEntry];
    if (r_entry.m_nLevel < 255) {
        ++r_entry.m_nLevel;
    }
    // This must be set before ApplyFeatAbilityIncreases runs, which uses it to find the class that
    // has just advanced.
    m_nLevelUpClassEntry = l_nEntry;
    if (a_bKeep != 0 && r_entry.m_nClass == 2) {
        r_entry.m_nDomain1 = a_nDomain1;
        r_entry.m_nDomain2 = a_nDomain2;
    }
    if (a_bKeep != 0 && r_entry.m_nClass == 10) {
        r_entry.m_nSchool = a_nSchool;
    }
    if (m_pOwner != nullptr) {
        m_pOwner->m_nBaseMaxHitPoints += a_pRecord->m_nHitDie;
    }
    if (a_pRecord->m_nAbilityGain < kAbilities) {
        const uint8_t l_nAbility = a_pRecord->m_nAbilityGain;
        const uint8_t l_nScore = m_aAbilityScores[l_nAbility];
        // The last argument is 0 so that constitution leaves the current hit points alone here.
        // They are raised once at the end, and raising them here too would count the gain twice.
        SetAbilityBase(l_nAbility, static_cast<uint8_t>(l_nScore < 255 ? l_nScore + 1 : 255), 0);
    }
    for (uint16_t i = 0; i < m_nNumSkills; ++i) {
        const uint8_t l_nRanks = a_pRecord->GetSkillRank(i);
        if (l_nRanks > 0) {
            SetBaseSkillRank(i, static_cast<int8_t>(std::clamp<int32_t>(GetBaseSkillRank(i) + l_nRanks, -127, 127)));
        }
    }
    m_nSkillPoints = a_pRecord->m_nSkillPoints;
    // The class level has already gone up, so the 21st level is the first to be marked.
    // GetPreEpicLevels leaves marked records out of its count.
    if (GetLevel(0) > 20) {
        a_pRecord->m_bEpic = 1;
    }
    for (int32_t i = 0; i < a_pRecord->m_lstFeats.num; ++i) {
        AddFeat(a_pRecord->m_lstFeats[i]);
    }
    ApplyFeatAbilityIncreases(a_pRecord->m_lstFeats, 0, 0);
    if (m_pOwner != nullptr) {
        m_pOwner->UpdateEncumbranceState(1);
        // A dead creature gets the higher maximum but no current hit points, so gaining a level
        // does not by itself revive it.
        if (!m_pOwner->IsDead()) {
            m_pOwner->m_nCurrentHitPoints += m_pOwner->GetMaxHitPoints(1) - l_nMaxBefore;
        }
    }
}

// Undoes what LevelUp applied, then removes and deletes the record. The caller's pointer is dead
// afterwards. A record not in this creature's history, null included, changes nothing and is not
// deleted.
void CQDSCreatureStats::LevelDown(CQDSLevelStats* a_pRecord)
{
    int32_t l_nIndex = -1;
    for (int32_t i = 0; i < m_lstLevelStats.num; ++i) {
        if (m_lstLevelStats[i] == a_pRecord) {
            l_nIndex = i;
        }
    }
    if (l_nIndex < 0) {
        return;
    }
    const int32_t l_nMaxBefore = m_pOwner != nullptr ? m_pOwner->GetMaxHitPoints(1) : 0;
    const int32_t l_nLevelBefore = GetLevel(0);
    const uint8_t l_nEntry = GetClassIndexById(a_pRecord->m_nClass);
    if (l_nEntry != CQDSCreatureClass::kNone && m_aClasses[l_nEntry].m_nLevel > 0) {
        --m_aClasses[l_nEntry].m_nLevel;
        // The counterpart of the wings set in ApplyFeatAbilityIncreases at level 9 of class 37:
        // falling back to 8 clears them.
        if (m_aClasses[l_nEntry].m_nClass == 37 && m_aClasses[l_nEntry].m_nLevel == 8) {
            m_nWings = 0;
        }
    }
    if (m_pOwner != nullptr) {
        m_pOwner->m_nBaseMaxHitPoints -= a_pRecord->m_nHitDie;
    }
    if (a_pRecord->m_nAbilityGain < kAbilities) {
        const uint8_t l_nAbility = a_pRecord->m_nAbilityGain;
        const uint8_t l_nScore = m_aAbilityScores[l_nAbility];
        SetAbilityBase(l_nAbility, static_cast<uint8_t>(l_nScore > 0 ? l_nScore - 1 : 0), 0);
    }
    for (uint16_t i = 0; i < m_nNumSkills; ++i) {
        const uint8_t l_nRanks = a_pRecord->GetSkillRank(i);
        if (l_nRanks > 0) {
            SetBaseSkillRank(i, static_cast<int8_t>(std::clamp<int32_t>(GetBaseSkillRank(i) - l_nRanks, -127, 127)));
        }
    }
    // The record below the lost one supplies the skill points. Falling from level 5, the new top
    // level is 4, whose record has index 5 - 2 = 3.
    if (l_nLevelBefore >= 2 && l_nLevelBefore - 2 < m_lstLevelStats.num) {
        m_nSkillPoints = m_lstLevelStats[l_nLevelBefore - 2]->m_nSkillPoints;
    }
    for (int32_t i = 0; i < a_pRecord->m_lstFeats.num; ++i) {
        RemoveFeat(a_pRecord->m_lstFeats[i]);
    }
    ApplyFeatAbilityIncreases(a_pRecord->m_lstFeats, 1, 1);
    // Only the last entry is dropped, so the ones before it keep their indexes, and the only class
    // is kept even at level 0.
    if (l_nEntry != CQDSCreatureClass::kNone && m_aClasses[l_nEntry].m_nLevel == 0 && l_nEntry + 1 == m_nNumClasses &&
        m_nNumClasses > 1) {
        m_aClasses[l_nEntry] = CQDSCreatureClass();
        m_aClasses[l_nEntry].m_nClass = CQDSCreatureClass::kNone;
        --m_nNumClasses;
        if (m_nLevelUpClassEntry > 0) {
            --m_nLevelUpClassEntry;
        }
    }
    // The list lets go of the pointer before the record is deleted. All uses of the record's feats
    // and ranks must stay above this point.
    m_lstLevelStats.RemoveAt(l_nIndex);
    delete a_pRecord;
    if (m_pOwner != nullptr) {
        m_pOwner->UpdateEncumbranceState(1);
        // Current hit points fall by as much as the maximum, but not below 1. With 40 left and a
        // maximum going from 50 to 42 the result is 32; with 5 left it is 1, so losing a level
        // does not kill.
        m_pOwner->m_nCurrentHitPoints =
            std::max<int32_t>(1, m_pOwner->m_nCurrentHitPoints + m_pOwner->GetMaxHitPoints(1) - l_nMaxBefore);
    }
}

namespace qdscreaturestats_record {

// Feats that raise one ability by 1 each, ten per ability, by ability index.
constexpr uint16_t kAbilityFeatFirst[CQDSCreatureStats::kAbilities] = {814, 784, 774, 794, 804, 764};

// What class 37's level L adds to the abilities; a_bUpTo adds the gains of every level up to L.
void AddClass37Gains(int32_t a_nLevel, bool a_bUpTo, int32_t* r_pAmounts)
{
    // Picks between one level's gain and the running sum. For level 10 the single gain is 4
    // strength and 2 charisma; the sum is 8 strength and 2 each of constitution, intelligence and
    // charisma.
    const auto l_at = [&](int32_t a_nGainLevel) {
        return a_bUpTo ? a_nLevel >= a_nGainLevel : a_nLevel == a_nGainLevel;
    };
    if (l_at(2)) {
        r_pAmounts[CQDSCreatureStats::kAbilitySTR] += 2;
    }
    if (l_at(4)) {
        r_pAmounts[CQDSCreatureStats::kAbilitySTR] += 2;
    }
    if (l_at(7)) {
        r_pAmounts[CQDSCreatureStats::kAbilityCON] += 2;
    }
    if (l_at(9)) {
        r_pAmounts[CQDSCreatureStats::kAbilityINT] += 2;
    }
    if (l_at(10)) {
        r_pAmounts[CQDSCreatureStats::kAbilitySTR] += 4;
        r_pAmounts[CQDSCreatureStats::kAbilityCHA] += 2;
    }
}

}  // namespace qdscreaturestats_record

void CQDSCreatureStats::ApplyFeatAbilityIncreases(const CTavArrayList<uint16_t>& a_lstFeats, int a_bUndo,
                                                  int a_bRemoval)
{
    // Gains are summed per ability first, so each score is written at most once and its follow-up
    // work runs once. Feats 814 and 815 together give ability index 0 a single change of 2.
    int32_t l_aAmounts[kAbilities] = {};
    for (int32_t i = 0; i < a_lstFeats.num; ++i) {
        for (int a = 0; a < kAbilities; ++a) {
            if (a_lstFeats[i] >= kAbilityFeatFirst[a] && a_lstFeats[i] < kAbilityFeatFirst[a] + 10) {
                ++l_aAmounts[a];
            }
        }
    }
    if (a_lstFeats.Contains(962) != 0) {
        // Feat 962 brings all the gains up to the current level of class 37. On removal LevelDown
        // has already lowered the class level, so 1 is added back to reach the level at which the
        // gains stood.
        const int32_t l_nLevel = GetLevelInClass(37) + (a_bUndo != 0 && a_bRemoval != 0 ? 1 : 0);
        AddClass37Gains(l_nLevel, true, l_aAmounts);
    } else if (HasFeat(962) != 0 && GetClass(m_nLevelUpClassEntry) == 37) {
        const int32_t l_nLevel = GetClassLevel(m_nLevelUpClassEntry, 0);
        AddClass37Gains(l_nLevel, false, l_aAmounts);
        if (l_nLevel == 9 && a_bRemoval == 0) {
            m_nWings = 4;
        }
    }
    for (uint8_t a = 0; a < kAbilities; ++a) {
        const int32_t l_nAmount = a_bUndo != 0 ? -l_aAmounts[a] : l_aAmounts[a];
        if (l_nAmount == 0) {
            continue;
        }
        const auto l_nScore = static_cast<uint8_t>(std::clamp<int32_t>(m_aAbilityScores[a] + l_nAmount, 0, 255));
        if (a == kAbilityDEX) {
            m_aAbilityScores[a] = l_nScore;
            RefreshAbilityModifier(a);
        } else {
            // Constitution passes 0 here as well, since LevelUp and LevelDown settle the hit
            // points from the change in the maximum.
            SetAbilityBase(a, l_nScore, 0);
        }
    }
}
