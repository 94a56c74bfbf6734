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

constexpr uint16_t kFeedbackExperienceGained = 182;
constexpr uint16_t kFeedbackExperienceLost = 183;
constexpr uint16_t kFeedbackLevelAvailable = 11;
// The options record's defaults, for a server without one.
constexpr int32_t kDefaultMaxLevel = 20;
constexpr int32_t kDefaultLevelLossFloor = 1;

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
    m_pSkillRanks = std::make_unique<uint8_t[]>(m_nNumSkills > 0 ? m_nNumSkills : 1);
}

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

void CQDSLevelStats::AddFeat(uint16_t a_nFeat)
{
    if (m_lstFeats.Contains(a_nFeat) == 0) {
        m_lstFeats.Add(a_nFeat);
    }
}

// ---- Construction ----

CQDSCreatureStats::CQDSCreatureStats(CQDSCreature* a_pOwner) : m_pOwner(a_pOwner), m_nNumSkills(RulesSkillCount())
{
    m_aClasses[0].m_nClass = 0;
    m_aClasses[0].m_nLevel = 1;
    for (int i = 1; i < kClassEntries; ++i) {
        m_aClasses[i].m_nClass = CQDSCreatureClass::kNone;
        m_aClasses[i].m_nLevel = 0;
    }
    m_lstLevelStats.Add(new CQDSLevelStats);
    m_pSkillRanks = std::make_unique<int8_t[]>(m_nNumSkills > 0 ? m_nNumSkills : 1);
}

CQDSCreatureStats::~CQDSCreatureStats()
{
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
    CombineLocStringsForPlayer(-1, m_sFirstName, m_sLastName, l_sText, l_fSoundLength, m_nGender);
    return l_sText;
}

// ---- Class entries ----

uint8_t CQDSCreatureStats::GetClass(uint8_t a_nEntry) const
{
    return a_nEntry < m_nNumClasses && a_nEntry < kClassEntries ? m_aClasses[a_nEntry].m_nClass
                                                                : CQDSCreatureClass::kNone;
}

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

void CQDSCreatureStats::SetClassNegativeLevels(uint8_t a_nEntry, uint8_t a_nCount)
{
    if (a_nEntry < m_nNumClasses && a_nEntry < kClassEntries) {
        m_aClasses[a_nEntry].m_nNegativeLevels = a_nCount;
        RecomputeSpellSlots(kAbilityINT);
    }
}

CQDSCreatureClass* CQDSCreatureStats::GetClassInfo(uint8_t a_nEntry)
{
    return a_nEntry < m_nNumClasses && a_nEntry < kClassEntries ? &m_aClasses[a_nEntry] : nullptr;
}

uint8_t CQDSCreatureStats::GetClassIndexById(uint8_t a_nClassId) const
{
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        if (m_aClasses[i].m_nClass == a_nClassId) {
            return i;
        }
    }
    return CQDSCreatureClass::kNone;
}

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

uint8_t CQDSCreatureStats::GetLevel(int a_bSubtractDrain) const
{
    uint8_t l_nTotal = 0;
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        l_nTotal = static_cast<uint8_t>(l_nTotal + GetClassLevel(i, a_bSubtractDrain));
    }
    return l_nTotal;
}

CQDSLevelStats* CQDSCreatureStats::GetLevelStats(uint8_t a_nIndex)
{
    return a_nIndex < m_lstLevelStats.num ? m_lstLevelStats[a_nIndex] : nullptr;
}

// ---- Experience ----

namespace qdscreaturestats_record {

// The experience that level a_nLevel + 1 needs; unreachable beyond the table.
uint32_t ExperienceFor(int32_t a_nLevel)
{
    if (g_pRules == nullptr || a_nLevel < 0) {
        return 0;
    }
    if (a_nLevel >= CQDRules::kExperienceLevels) {
        return std::numeric_limits<uint32_t>::max();
    }
    const int32_t l_nValue = g_pRules->m_lstExperienceTable[a_nLevel];
    return l_nValue > 0 ? static_cast<uint32_t>(l_nValue) : 0;
}

}  // namespace qdscreaturestats_record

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

CQDSPlayer* CQDSCreatureStats::ControllingPlayer() const
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (m_pOwner == nullptr || l_pApp == nullptr || !m_pOwner->GetIsPlayerControlled()) {
        return nullptr;
    }
    return l_pApp->GetPlayerByObjectId(m_pOwner->m_idSelf);
}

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

uint32_t CQDSCreatureStats::GetExperienceForNextLevel() const
{
    return ExperienceFor(GetLevel(0));
}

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

void CQDSCreatureStats::SetExperience(uint32_t a_nValue, int a_bNotify)
{
    if (m_bIsDM != 0) {
        return;
    }
    CQDSPlayer* l_pPlayer = ControllingPlayer();
    const uint32_t l_nBefore = m_nExperience;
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
            --l_nLevel;
            if (m_nExperience >= ExperienceFor(l_nLevel) || l_nLevel >= m_lstLevelStats.num) {
                break;
            }
            LevelDown(m_lstLevelStats[l_nLevel]);
            if (GetLevel(0) != l_nLevel) {
                break;
            }
        }
    }
    if (a_bNotify != 0 && a_nValue > l_nBefore) {
        // Records kept beyond the class levels (a level lost before) come back as experience allows.
        while (CanLevelUp() != 0 && GetLevel(0) < m_lstLevelStats.num) {
            const uint8_t l_nLevel = GetLevel(0);
            LevelUp(m_lstLevelStats[l_nLevel], 0, 0, 0, 0);
            if (GetLevel(0) == l_nLevel) {
                break;
            }
        }
    }
    if (a_bNotify != 0 && l_pPlayer != nullptr && CanLevelUp() != 0 && l_nBefore < ExperienceFor(GetLevel(0))) {
        SendFeedback(kFeedbackLevelAvailable, 0, l_pPlayer);
    }
}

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
            if (l_isPenaltyClass(i) && GetClassLevel(i, 0) + 1 < l_nHighest) {
                ++l_nCount;
            }
        }
        l_nAmount = static_cast<uint32_t>(static_cast<double>(l_nAmount) * (1.0 - 0.2 * l_nCount));
    }
    // The total stays within the 32 bits the experience has.
    const uint32_t l_nRoom = std::numeric_limits<uint32_t>::max() - m_nExperience;
    SetExperience(m_nExperience + std::min(l_nAmount, l_nRoom), 1);
}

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
    int32_t l_nTotal = GetLevelFromExperience() - l_nLevel;
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        const uint8_t l_nClass = m_aClasses[i].m_nClass;
        const uint8_t l_nClassLevel = m_aClasses[i].m_nLevel;
        if (l_nClassLevel >= 2 && l_nClassLevel <= CQDClass::kSpellClassLevels && l_pRules != nullptr &&
            l_nClass < l_pRules->m_nNumClasses) {
            l_nTotal += l_pRules->m_lstClasses[l_nClass].m_lstEffectiveCRForLevel[l_nClassLevel];
        } else {
            l_nTotal += l_nClassLevel;
        }
    }
    return static_cast<uint8_t>(std::clamp<int32_t>(l_nTotal, 0, 255));
}
