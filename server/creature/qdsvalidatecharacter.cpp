// The check of an arriving character: the items and expansions every server limits, and on servers
// that enforce legal characters the replay of the character's history from level 1 against the
// rule tables. The file comes from a client, so every id it names is looked up before use and
// every refusal is an answer, never a fault.
#include <algorithm>
#include <vector>

#include "gamerules/qdclass.h"
#include "gamerules/qddomain.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscharacterfiles.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "tavbase/twoda.h"

namespace qdscharactervalidate {

// Zero stands for acceptance throughout, so callers test a result for nonzero and pass it straight
// up. Several codes serve more than one check: kRefuseSpellCount, for instance, answers both an
// overdrawn allowance and a final spell list that differs from the replayed one.
constexpr int32_t kRefuseLevel = 57924;
constexpr int32_t kRefuseItem = 68521;
constexpr int32_t kRefuseFirstExpansion = 85581;
constexpr int32_t kRefuseSecondExpansion = 85582;
constexpr int32_t kRefuseClass = 66167;
constexpr int32_t kRefuseSkillRank = 66165;
constexpr int32_t kRefuseFeat = 76383;
constexpr int32_t kRefuseNotPlayerCharacter = 63760;
constexpr int32_t kRefuseGameMaster = 67641;
constexpr int32_t kRefuseRace = 66166;
constexpr int32_t kRefuseAbilities = 63761;
constexpr int32_t kRefuseHitDie = 3109;
constexpr int32_t kRefuseSkillPoints = 66155;
constexpr int32_t kRefuseSkill = 63815;
constexpr int32_t kRefuseFeatSpellLevel = 66176;
constexpr int32_t kRefuseFeatMinimum = 66175;
constexpr int32_t kRefuseFeatSkill = 66183;
constexpr int32_t kRefuseFeatPrerequisite = 66182;
constexpr int32_t kRefuseFeatSlots = 66222;
constexpr int32_t kRefuseSpellClass = 68627;
constexpr int32_t kRefuseSpellMissing = 66499;
constexpr int32_t kRefuseSpellLevel = 66498;
constexpr int32_t kRefuseSpellAbility = 68628;
constexpr int32_t kRefuseSpellTwice = 68629;
constexpr int32_t kRefuseSpellCount = 68630;
constexpr int32_t kRefuseSpellRemoval = 68631;
constexpr int32_t kRefuseSavingThrow = 8066;

// Class ids double as indexes into m_lstClasses, which is why an id taken from the character is
// compared with m_nNumClasses before the table is read.
constexpr uint8_t kClassBard = 1;
constexpr uint8_t kClassCleric = 2;
constexpr uint8_t kClassSorcerer = 9;
constexpr uint8_t kClassWizard = 10;
constexpr uint8_t kClassDragon = 37;
// This race gets 4 additional skill points at character level 1, 1 at later levels, and a second
// general feat at level 1; Level applies all three.
constexpr uint16_t kRaceExtra = 6;
constexpr uint16_t kFeatDragonAbilities = 962;
constexpr uint16_t kFeatEpic = 1001;
// Marks an empty entry in the required feats and the alternative feats of a rule, and also in its
// two required skills.
constexpr uint16_t kNoFeat = 0xffff;
constexpr int kSpellLevels = 10;
// Slots are addressed as bits, 1u << 0 to 1u << 17. The first kPlayerSlots of them, 0 to 13, are
// open to a player character, and 14 to 17 are the creature-only ones.
constexpr int kEquipSlots = 18;
constexpr int kPlayerSlots = 14;
constexpr int kPointBuy = 30;
constexpr int kAbilityCeiling = 18;
constexpr int kAbilityFloor = 8;
// Containers inside containers: deeper than this no item file nests.
constexpr int kMaxContainerDepth = 16;

// Halves with rounding toward minus infinity, where plain integer division would round toward
// zero: -3 gives -((3 + 1) / 2) = -2, and -1 gives -1.
int32_t Half(int32_t a_nValue)
{
    return a_nValue >= 0 ? a_nValue / 2 : -((-a_nValue + 1) / 2);
}

// A score of 16 gives 3, 10 and 11 give 0, and 7 gives Half(-3) = -2. The rounding in Half is what
// keeps odd scores below 10 from coming out one too high.
int32_t Modifier(int32_t a_nScore)
{
    return Half(a_nScore - 10);
}

// Answers 0 for an unknown race, a missing race table or an ability out of range, so callers can
// add the result without checking first.
int32_t RaceAdjustment(const CQDRules& a_rules, uint16_t a_nRace, int a_nAbility)
{
    if (a_nRace >= a_rules.m_nNumRaces || a_rules.m_lstRaces == nullptr) {
        return 0;
    }
    const CQDRace& l_race = a_rules.m_lstRaces[a_nRace];
    // The order of this list must match the kAbility constants, because the result is picked by
    // ability index.
    const int8_t l_aAdjust[CQDSCreatureStats::kAbilities] = {l_race.m_nSTRAdjust, l_race.m_nDEXAdjust,
                                                             l_race.m_nCONAdjust, l_race.m_nINTAdjust,
                                                             l_race.m_nWISAdjust, l_race.m_nCHAAdjust};
    return a_nAbility >= 0 && a_nAbility < CQDSCreatureStats::kAbilities ? l_aAdjust[a_nAbility] : 0;
}

bool Contains(const std::vector<uint16_t>& a_list, uint16_t a_nFeat)
{
    return std::find(a_list.begin(), a_list.end(), a_nFeat) != a_list.end();
}

// The player's expansion flags; 0 without a record (a player without expansions).
bool ExpansionFlags(CQDSPlayer* a_pPlayer, uint16_t& r_nFlags)
{
    r_nFlags = 0;
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerTavAppInternal* l_pServer = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
    // A false answer means that no record could be found. Callers then treat the player as owning
    // no expansion, so content that needs one is refused.
    if (l_pServer == nullptr || l_pServer->m_pNetworkLayer == nullptr || a_pPlayer == nullptr) {
        return false;
    }
    CNetworkPlayerInfo* l_pInfo = l_pServer->m_pNetworkLayer->GetPlayerInfo(a_pPlayer->m_nPlayerId);
    if (l_pInfo == nullptr) {
        return false;
    }
    r_nFlags = l_pInfo->m_nExpansions;
    return true;
}

// Whether flags taken as a number reach the expansion's bit.
bool ReachesExpansion(bool a_bHasRecord, uint16_t a_nFlags, uint8_t a_nExpansion)
{
    // The comparison is by size, not by bit: flags of 2 reach expansion 1 as well as expansion 2,
    // while flags of 1 reach only expansion 1. The expansion must be at least 1, since 0 would
    // shift by -1; callers test for 0 first.
    return a_bHasRecord && a_nFlags >= (1u << (a_nExpansion - 1));
}

// Null when the server is not up or has no options. Callers read null as every option being
// switched off.
const CQDPlayOptions* Options()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && l_pApp->GetInternal() != nullptr ? l_pApp->GetInternal()->m_pServerOptions : nullptr;
}

// Works in place on the item, then on the contents of containers. Without rule tables no cost
// table can be found, so each property that names one is removed.
void StripItem(CQDSItem* a_pItem, const CQDTwoDimArrays* a_pTables, int a_nDepth)
{
    // Runs from the last property to the first because removal closes the gap: taking out index 1
    // moves only the entries above it, which have been visited already.
    for (int32_t i = a_pItem->GetPassivePropertyCount() - 1; i >= 0; --i) {
        const CQDItemProperty* l_pProperty = a_pItem->GetPassiveProperty(i);
        // Cost table 0 means the property refers to no table, so there is nothing to check it
        // against and it stays.
        if (l_pProperty == nullptr || l_pProperty->m_nCostTable == 0) {
            continue;
        }
        const C2DA* l_pTable = a_pTables != nullptr ? a_pTables->GetIPRPCostTable(l_pProperty->m_nCostTable) : nullptr;
        if (l_pTable == nullptr || l_pProperty->m_nCostValue > l_pTable->m_nNumRows) {
            a_pItem->RemovePassiveProperty(i);
        }
    }
    // An item at the depth limit still has its own properties checked above; only its contents are
    // left alone.
    if (a_nDepth >= kMaxContainerDepth || !a_pItem->IsContainer() || a_pItem->m_pItemRepository == nullptr) {
        return;
    }
    CQDSItemRepository& r_inside = *a_pItem->m_pItemRepository;
    for (int32_t i = 0; i < r_inside.GetItemCount(); ++i) {
        if (CQDSItem* l_pInner = r_inside.GetItemAtPos(i)) {
            StripItem(l_pInner, a_pTables, a_nDepth + 1);
        }
    }
}

// The replay of a character's levels against the rule tables (see ValidateCharacter).
class Replay {
public:
    Replay(const CQDRules& a_rules, CQDSCreatureStats& r_stats) : m_rules(a_rules), m_stats(r_stats) {}

    // An object is good for one run. The running totals start from their initial values and are
    // not reset, so a second call would count levels, points and feats twice.
    int32_t Run();

private:
    // The score as replayed so far, without the race adjustment. The index is not checked and must
    // lie below kAbilities. WithRace adds the adjustment, and which of the two a rule uses changes
    // its outcome.
    int32_t Running(int a_nAbility) const { return m_aAbility[a_nAbility]; }
    int32_t WithRace(int a_nAbility) const { return m_aAbility[a_nAbility] + RaceAdjustment(m_rules, m_stats.m_nRace, a_nAbility); }
    // Looks among the feats already accepted and those of the current level still waiting for a
    // slot, so two feats taken at the same level can satisfy each other's prerequisites in either
    // order.
    bool Present(uint16_t a_nFeat) const { return Contains(m_G, a_nFeat) || Contains(m_S, a_nFeat); }
    // Spells known of a spontaneous caster's table at the class level, with the running charisma.
    int32_t SpontaneousKnown(uint8_t a_nClass, int32_t a_nClassLevel, int a_nSpellLevel) const
    {
        // The clamps here and below keep the casts to uint8_t from wrapping; a charisma brought
        // below zero by the subtractions in BaseAbilities would otherwise turn into a large score.
        const int32_t l_nCharisma = std::clamp(Running(CQDSCreatureStats::kAbilityCHA), 0, 255);
        return m_rules.m_lstClasses[a_nClass].GetSpellsKnown(
            static_cast<uint8_t>(std::clamp(a_nClassLevel, 0, 255)), static_cast<uint8_t>(a_nSpellLevel), a_nClass,
            static_cast<uint8_t>(std::min<uint16_t>(m_stats.m_nRace, 255)), static_cast<uint8_t>(l_nCharisma), &m_rules);
    }
    int32_t BaseAbilities();
    int32_t Level(int32_t a_nLevel, const CQDSLevelStats& a_record);
    int32_t Prerequisites(const CQDFeat& a_feat) const;
    int32_t Slots(const CQDClass& a_class, int32_t a_nGeneral, int32_t a_nBonus);
    int32_t Spells(uint8_t a_nEntry, uint8_t a_nClass, int32_t a_nClassLevel, const CQDSLevelStats& a_record);
    int32_t Compare();

    const CQDRules& m_rules;
    CQDSCreatureStats& m_stats;
    // Set by BaseAbilities to the scores before level 1, without race, then raised by Level as
    // gains and feats come in. Rules are thus judged by the scores held at that level, not by the
    // final ones.
    int32_t m_aAbility[CQDSCreatureStats::kAbilities] = {};
    // Levels replayed so far by class entry, not by class id. Level raises the count before its
    // checks, so the level being gained counts toward that level's own feats and spells.
    int32_t m_aClassLevels[CQDSCreatureStats::kClassEntries] = {};
    // Ranks summed over the replayed levels, indexed by skill id. Run must size it before the
    // first call of Level, which writes to it without a bounds check of its own.
    std::vector<int32_t> m_aRanks;
    // Unspent skill points, carried from one level to the next.
    int32_t m_nPoints = 0;
    // Feats accepted so far: those that came free of a slot, and those moved over from m_S once
    // Slots has found room for them.
    std::vector<uint16_t> m_G;
    // Feats of the current level that need a slot. It is empty whenever Level starts, because
    // Slots clears it on success and a refusal ends the replay.
    std::vector<uint16_t> m_S;
    // Spells known after the levels replayed so far, by class entry and spell level, with removed
    // ones taken out again.
    std::vector<uint32_t> m_aLearned[CQDSCreatureStats::kClassEntries][kSpellLevels];
    uint16_t m_aDomainFeats[CQDSCreatureStats::kClassEntries][2] = {};
    // Stays set once the feat has appeared in a level record, so later dragon levels go on adding
    // their ability bonuses.
    bool m_bSawDragonFeat = false;
    int32_t m_nDragonLevels = 0;
};

// Works backward from the present scores: feat bonuses, dragon level bonuses and the gains of
// every fourth level are subtracted, and the remainder must be affordable by point buy. Level adds
// the same gains back in order, so a change to one side needs the matching change in the other.
int32_t Replay::BaseAbilities()
{
    const CQDSCreature* l_pOwner = m_stats.m_pOwner;
    for (int a = 0; a < CQDSCreatureStats::kAbilities; ++a) {
        m_aAbility[a] = m_stats.m_aAbilityScores[a];
    }
    // While polymorphed the current physical scores belong to the other shape, so the three saved
    // ones are used. The other three abilities are read as they stand.
    if (l_pOwner != nullptr && l_pOwner->m_bPolymorphed != 0) {
        m_aAbility[CQDSCreatureStats::kAbilitySTR] = l_pOwner->m_nPrePolySTR;
        m_aAbility[CQDSCreatureStats::kAbilityDEX] = l_pOwner->m_nPrePolyDEX;
        m_aAbility[CQDSCreatureStats::kAbilityCON] = l_pOwner->m_nPrePolyCON;
    }
    // What the feats (and the dragon levels) added is not part of the bought abilities.
    int32_t l_aFeats[CQDSCreatureStats::kAbilities] = {};
    CQDSCreatureStats::GetFeatAbilityBonuses(m_stats.m_lstFeats, l_aFeats, 0);
    if (m_stats.HasFeat(kFeatDragonAbilities) != 0) {
        // An empty feat list makes each call yield only what the given dragon level adds; the
        // feats themselves were counted above and would otherwise be subtracted again for every
        // level.
        const CTavArrayList<uint16_t> l_none;
        for (int32_t l = 1; l <= m_stats.GetLevelInClass(kClassDragon); ++l) {
            int32_t l_aLevel[CQDSCreatureStats::kAbilities] = {};
            CQDSCreatureStats::GetFeatAbilityBonuses(l_none, l_aLevel, l);
            for (int a = 0; a < CQDSCreatureStats::kAbilities; ++a) {
                l_aFeats[a] += l_aLevel[a];
            }
        }
    }
    for (int a = 0; a < CQDSCreatureStats::kAbilities; ++a) {
        m_aAbility[a] -= l_aFeats[a];
    }
    const int32_t l_nTotal = m_stats.GetLevel(0);
    // Level records count from 0, so character level 4 is record 3. A level 12 character has the
    // gains of levels 4, 8 and 12 taken back. A gain index outside the six abilities is skipped
    // here and in Level alike.
    for (int32_t l = 4; l <= l_nTotal; l += 4) {
        const CQDSLevelStats* l_pRecord = m_stats.GetLevelStats(static_cast<uint8_t>(l - 1));
        if (l_pRecord != nullptr && l_pRecord->m_nAbilityGain < CQDSCreatureStats::kAbilities) {
            --m_aAbility[l_pRecord->m_nAbilityGain];
        }
    }
    for (int a = 0; a < CQDSCreatureStats::kAbilities; ++a) {
        if (m_aAbility[a] > kAbilityCeiling) {
            return kRefuseAbilities;
        }
    }
    int32_t l_nPoints = kPointBuy;
    for (int a = 0; a < CQDSCreatureStats::kAbilities; ++a) {
        // Steps down from the score to 8 and pays for each step: 9 to 14 cost 1, 15 and 16 cost 2,
        // 17 and 18 cost 3. A score of 16 costs 10 and one of 18 costs 16, so two 16s and a 14 use
        // 26 of the 30 points. Scores below 8 give nothing back, and unspent points are accepted.
        for (int32_t v = m_aAbility[a]; v > kAbilityFloor; --v) {
            const int32_t l_nCost = v >= 17 ? 3 : (v >= 15 ? 2 : 1);
            if (l_nPoints < l_nCost) {
                return kRefuseAbilities;
            }
            l_nPoints -= l_nCost;
        }
    }
    return 0;
}

// Judges a feat by the state of the replay, so Level must have applied the ability gains, skill
// ranks and feats of the current level first. It changes nothing and answers with the first rule
// that fails.
int32_t Replay::Prerequisites(const CQDFeat& a_feat) const
{
    if (a_feat.m_nMinSpellLevel > 0) {
        bool l_bReached = false;
        for (uint8_t e = 0; e < m_stats.GetNumClasses() && e < CQDSCreatureStats::kClassEntries && !l_bReached; ++e) {
            const uint8_t l_nClass = m_stats.GetClass(e);
            // Classes with no replayed level yet are passed over, so a caster class taken up later
            // cannot justify a feat chosen earlier.
            if (m_aClassLevels[e] == 0 || l_nClass >= m_rules.m_nNumClasses ||
                m_rules.m_lstClasses[l_nClass].m_bIsSpellCasterClass == 0) {
                continue;
            }
            if (l_nClass == kClassBard || l_nClass == kClassSorcerer) {
                l_bReached = SpontaneousKnown(l_nClass, m_aClassLevels[e], a_feat.m_nMinSpellLevel) > 0;
            } else {
                // A gain of 255 marks a spell level the class cannot cast yet; 0 is a valid entry
                // and counts as reached.
                const uint8_t l_nGain = m_rules.m_lstClasses[l_nClass].GetSpellGain(
                    static_cast<uint8_t>(m_aClassLevels[e]), a_feat.m_nMinSpellLevel);
                l_bReached = l_nGain != 255;
            }
        }
        if (!l_bReached) {
            return kRefuseFeatSpellLevel;
        }
    }
    // The attack bonus adds up over the classes at their replayed levels.
    int32_t l_nAttack = 0;
    for (uint8_t e = 0; e < m_stats.GetNumClasses() && e < CQDSCreatureStats::kClassEntries; ++e) {
        const uint8_t l_nClass = m_stats.GetClass(e);
        if (m_aClassLevels[e] > 0 && l_nClass < m_rules.m_nNumClasses) {
            l_nAttack += m_rules.m_lstClasses[l_nClass].GetAttackBonus(static_cast<uint8_t>(m_aClassLevels[e]));
        }
    }
    if (l_nAttack < a_feat.m_nMinAttackBonus) {
        return kRefuseFeatMinimum;
    }
    const uint8_t l_aMinimum[CQDSCreatureStats::kAbilities] = {a_feat.m_nMinSTR, a_feat.m_nMinDEX, a_feat.m_nMinCON,
                                                               a_feat.m_nMinINT, a_feat.m_nMinWIS, a_feat.m_nMinCHA};
    for (int a = 0; a < CQDSCreatureStats::kAbilities; ++a) {
        // The race adjustment counts here: a replayed 12 with an adjustment of 2 meets a minimum
        // of 14.
        if (WithRace(a) < l_aMinimum[a]) {
            return kRefuseFeatMinimum;
        }
    }
    const uint16_t l_aSkills[2] = {a_feat.m_nRequiredSkill, a_feat.m_nRequiredSkill2};
    const uint16_t l_aRanks[2] = {a_feat.m_nMinRequiredSkillRank, a_feat.m_nMinRequiredSkillRank2};
    for (int i = 0; i < 2; ++i) {
        const uint16_t l_nSkill = l_aSkills[i];
        if (l_nSkill == kNoFeat) {
            continue;
        }
        if (l_nSkill >= m_rules.m_nNumSkills) {
            return kRefuseFeatSkill;
        }
        bool l_bUsable = false;
        // A skill usable untrained needs only one class of the character that can use it; other
        // skills need at least one rank. The rank minimum below applies in both cases.
        if (m_rules.m_lstSkills[l_nSkill].m_bUntrained != 0) {
            for (uint8_t e = 0; e < m_stats.GetNumClasses() && e < CQDSCreatureStats::kClassEntries && !l_bUsable; ++e) {
                const uint8_t l_nClass = m_stats.GetClass(e);
                l_bUsable = l_nClass < m_rules.m_nNumClasses &&
                            m_rules.m_lstClasses[l_nClass].CanUseSkill(l_nSkill, &m_rules) != 0;
            }
        } else {
            l_bUsable = m_aRanks[l_nSkill] > 0;
        }
        if (!l_bUsable) {
            return kRefuseFeatSkill;
        }
        if (m_aRanks[l_nSkill] < l_aRanks[i]) {
            return kRefuseSkill;
        }
    }
    // Each feat in this list must be present, while from the list after it one is enough. A list
    // with nothing but empty entries demands nothing.
    for (uint16_t l_nRequired : a_feat.m_nRequiredFeats) {
        if (l_nRequired != kNoFeat && !Present(l_nRequired)) {
            return kRefuseFeatPrerequisite;
        }
    }
    bool l_bAnyOr = false;
    bool l_bOrMet = false;
    for (uint16_t l_nOr : a_feat.m_lstOrPrereqFeats) {
        if (l_nOr != kNoFeat) {
            l_bAnyOr = true;
            l_bOrMet = l_bOrMet || Present(l_nOr);
        }
    }
    return l_bAnyOr && !l_bOrMet ? kRefuseFeatPrerequisite : 0;
}

// Assigns the waiting feats to the slots of this level. Slots left unused are no reason to refuse,
// and they are not carried over, since both counts are local to the call.
int32_t Replay::Slots(const CQDClass& a_class, int32_t a_nGeneral, int32_t a_nBonus)
{
    if (m_S.empty()) {
        return 0;
    }
    if (a_nGeneral == 0 && a_nBonus == 0) {
        return kRefuseFeatSlots;
    }
    std::vector<uint16_t> l_waiting;
    // Feats that fit only one kind of slot are placed first, and those that fit both wait. With
    // one general and one bonus slot, a general-only feat takes the general slot and a flexible
    // one then gets the bonus slot; serving the flexible one from the general slot first would
    // refuse a legal pair.
    for (auto l_it = m_S.rbegin(); l_it != m_S.rend(); ++l_it) {
        const uint16_t l_nFeat = *l_it;
        const bool l_bBonus = a_class.IsBonusFeat(l_nFeat) != 0;
        // A feat open to every class fits a general slot even where this class's own table lists it
        // only among the feats it grants by itself.
        const CQDFeat* l_pFeat = m_rules.GetFeat(l_nFeat);
        const bool l_bNormal = a_class.IsNormalFeat(l_nFeat, &m_rules) != 0 ||
                               (!l_bBonus && l_pFeat != nullptr && l_pFeat->m_bAllClassesCanUse != 0);
        if (l_bBonus && l_bNormal) {
            // Inserting at the front undoes the backward walk, so the waiting feats keep the order
            // in which they were recorded.
            l_waiting.insert(l_waiting.begin(), l_nFeat);
            continue;
        }
        int32_t* r_pSlots = l_bBonus ? &a_nBonus : (l_bNormal ? &a_nGeneral : nullptr);
        if (r_pSlots == nullptr || *r_pSlots == 0) {
            return kRefuseFeatSlots;
        }
        --*r_pSlots;
    }
    for (size_t i = 0; i < l_waiting.size(); ++i) {
        if (a_nBonus > 0) {
            --a_nBonus;
        } else if (a_nGeneral > 0) {
            --a_nGeneral;
        } else {
            return kRefuseFeatSlots;
        }
    }
    // From here on these feats count as accepted, for later prerequisites and for the final
    // comparison. Clearing m_S keeps the next level from charging for them again.
    m_G.insert(m_G.end(), m_S.begin(), m_S.end());
    m_S.clear();
    return 0;
}

// Replays the spells one level added and removed. A class that is neither wizard nor spontaneous
// may record none: l_bMayLearn stays false for it and the first added spell is refused.
int32_t Replay::Spells(uint8_t a_nEntry, uint8_t a_nClass, int32_t a_nClassLevel, const CQDSLevelStats& a_record)
{
    const CQDClass& l_class = m_rules.m_lstClasses[a_nClass];
    const bool l_bSpontaneous = a_nClass == kClassBard || a_nClass == kClassSorcerer;
    int32_t l_nAllowance = 2;
    if (a_nClass == kClassWizard && a_nClassLevel == 1) {
        // The allowance covers the whole class level, not each spell level. At wizard level 1 an
        // intelligence of 16 with race gives 3 + 3 = 6 spells, and a low score still gives 3;
        // later levels give 2.
        l_nAllowance = std::max<int32_t>(3, 3 + Modifier(WithRace(CQDSCreatureStats::kAbilityINT)));
    }
    const int l_nCastingAbility = a_nClass == kClassWizard ? CQDSCreatureStats::kAbilityINT : CQDSCreatureStats::kAbilityCHA;
    for (int sl = 0; sl < kSpellLevels; ++sl) {
        std::vector<uint32_t>& r_learned = m_aLearned[a_nEntry][sl];
        const CTavArrayList<uint32_t>& l_added = a_record.m_lstKnownList[sl];
        for (int32_t i = 0; i < l_added.num; ++i) {
            const uint32_t l_nSpell = l_added[i];
            bool l_bMayLearn = false;
            if (a_nClass == kClassWizard) {
                l_bMayLearn = l_class.GetSpellGain(static_cast<uint8_t>(a_nClassLevel), static_cast<uint8_t>(sl)) != 255;
            } else if (l_bSpontaneous) {
                l_bMayLearn = SpontaneousKnown(a_nClass, a_nClassLevel, sl) >= 1;
            }
            if (!l_bMayLearn) {
                return kRefuseSpellClass;
            }
            // The id is tested against the signed range before the cast, so a huge value from the
            // file cannot become a negative index.
            const CQDSpell* l_pSpell = m_rules.m_pSpellArray != nullptr && l_nSpell <= 0x7fffffff
                                           ? m_rules.m_pSpellArray->GetSpell(static_cast<int32_t>(l_nSpell))
                                           : nullptr;
            if (l_pSpell == nullptr) {
                return kRefuseSpellMissing;
            }
            if (l_pSpell->GetSpellLevel(a_nClass) != sl) {
                return kRefuseSpellLevel;
            }
            // The score is taken without the race adjustment: a spell of level 3 needs a replayed
            // 13.
            if (Running(l_nCastingAbility) < 10 + sl) {
                return kRefuseSpellAbility;
            }
            if (std::find(r_learned.begin(), r_learned.end(), l_nSpell) != r_learned.end()) {
                return kRefuseSpellTwice;
            }
            // Spells of level 0 are free for a wizard; only those from level 1 upward use the
            // allowance.
            if (a_nClass == kClassWizard && sl > 0) {
                if (l_nAllowance <= 0) {
                    return kRefuseSpellCount;
                }
                --l_nAllowance;
            }
            r_learned.push_back(l_nSpell);
        }
        const CTavArrayList<uint32_t>& l_removed = a_record.m_lstKnownRemoveList[sl];
        for (int32_t i = 0; i < l_removed.num; ++i) {
            // Only a spontaneous caster may give up a spell, and not at its first class level. The
            // spell must have been learned in the replay; additions of the same level are already
            // in the list by now.
            if (!l_bSpontaneous || a_nClassLevel <= 1 || SpontaneousKnown(a_nClass, a_nClassLevel, sl) < 1) {
                return kRefuseSpellRemoval;
            }
            auto l_it = std::find(r_learned.begin(), r_learned.end(), l_removed[i]);
            if (l_it == r_learned.end()) {
                return kRefuseSpellRemoval;
            }
            r_learned.erase(l_it);
        }
    }
    // The totals are compared only after both additions and removals, so a caster at its limit may
    // swap a spell: one added and one removed leaves the count unchanged.
    if (a_nClass != kClassWizard) {
        for (int sl = 0; sl < kSpellLevels; ++sl) {
            if (static_cast<int32_t>(m_aLearned[a_nEntry][sl].size()) > SpontaneousKnown(a_nClass, a_nClassLevel, sl)) {
                return kRefuseSpellCount;
            }
        }
    }
    return 0;
}

// Replays one character level. The order matters: class level and abilities are raised first, then
// skills are paid for, then feats are judged by those ranks and scores, and spells come last. A
// refusal leaves the totals half updated, which is harmless because Run stops there.
int32_t Replay::Level(int32_t a_nLevel, const CQDSLevelStats& a_record)
{
    const uint8_t l_nClass = a_record.m_nClass;
    const uint8_t l_nEntry = m_stats.GetClassIndexById(l_nClass);
    if (l_nClass >= m_rules.m_nNumClasses || l_nEntry >= CQDSCreatureStats::kClassEntries) {
        return kRefuseClass;
    }
    const CQDClass& l_class = m_rules.m_lstClasses[l_nClass];
    // k is the level within the class and n the level of the character. Bonus feats, granted feats
    // and spells go by k; rank limits, general feats and ability gains go by n.
    const int32_t k = ++m_aClassLevels[l_nEntry];
    const int32_t n = a_nLevel;

    // The mark must agree with the level in both directions: a marked level 20 is refused, and so
    // is an unmarked level 21.
    if ((n >= 21) != (a_record.m_bEpic != 0)) {
        return kRefuseFeat;
    }
    if (n % 4 == 0 && a_record.m_nAbilityGain < CQDSCreatureStats::kAbilities) {
        ++m_aAbility[a_record.m_nAbilityGain];
    }
    if (l_nClass == kClassDragon) {
        ++m_nDragonLevels;
    }
    if (a_record.m_lstFeats.Contains(kFeatDragonAbilities) != 0) {
        m_bSawDragonFeat = true;
    }
    int32_t l_aGain[CQDSCreatureStats::kAbilities] = {};
    // The last argument is 0 outside dragon levels, so the feat's bonus by dragon level is added
    // only on a level that is taken in that class.
    CQDSCreatureStats::GetFeatAbilityBonuses(a_record.m_lstFeats, l_aGain,
                                             m_bSawDragonFeat && l_nClass == kClassDragon ? m_nDragonLevels : 0);
    for (int a = 0; a < CQDSCreatureStats::kAbilities; ++a) {
        m_aAbility[a] += l_aGain[a];
    }
    if (a_record.m_nHitDie > m_stats.GetHitDie(l_nEntry, l_nClass)) {
        return kRefuseHitDie;
    }

    // Skills.
    const int32_t l_nPerLevel =
        std::max<int32_t>(1, l_class.m_nSkillPointBase + Modifier(WithRace(CQDSCreatureStats::kAbilityINT)));
    const bool l_bExtra = m_stats.m_nRace == kRaceExtra;
    // The first level counts four times. With a skill base of 2 and an intelligence of 14 with
    // race, a level gives 4 points, so 16 at level 1 and 4 later; kRaceExtra makes that 20 and 5.
    m_nPoints += n == 1 ? 4 * l_nPerLevel + (l_bExtra ? 4 : 0) : l_nPerLevel + (l_bExtra ? 1 : 0);
    for (uint16_t s = 0; s < m_rules.m_nNumSkills && s < a_record.m_nNumSkills; ++s) {
        const int32_t g = a_record.GetSkillRank(s);
        if (g <= 0) {
            continue;
        }
        const bool l_bUsable = l_class.CanUseSkill(s, &m_rules) != 0;
        const bool l_bClassSkill = l_bUsable && l_class.IsClassSkill(s, &m_rules) != 0;
        if (!l_bUsable) {
            return kRefuseSkill;
        }
        // Ranks in a skill outside the class list cost double and may reach only half the limit.
        // At level 5 a class skill may hold 8 ranks and another 4, and those 4 cost 8 points.
        // Which case applies is decided by the class of the level being replayed.
        const int32_t l_nCost = l_bClassSkill ? g : 2 * g;
        if (l_nCost > m_nPoints) {
            return kRefuseSkillPoints;
        }
        m_nPoints -= l_nCost;
        m_aRanks[s] += g;
        if (m_aRanks[s] > (l_bClassSkill ? n + 3 : (n + 3) / 2)) {
            return kRefuseSkillRank;
        }
    }
    // The recorded remainder may be smaller than the replayed one but not larger. The replay keeps
    // its own figure for the next level either way.
    if (a_record.m_nSkillPoints > m_nPoints) {
        return kRefuseSkillPoints;
    }

    // Feats.
    const int32_t l_nGeneral = (n == 1 || n % 3 == 0 ? 1 : 0) + (n == 1 && l_bExtra ? 1 : 0);
    const int32_t l_nBonus = l_class.GetBonusFeats(static_cast<uint8_t>(k));
    const CQDRace* l_pRace = m_stats.m_nRace < m_rules.m_nNumRaces ? &m_rules.m_lstRaces[m_stats.m_nRace] : nullptr;
    for (int32_t i = 0; i < a_record.m_lstFeats.num; ++i) {
        const uint16_t l_nFeat = a_record.m_lstFeats[i];
        if (m_rules.GetFeat(l_nFeat) == nullptr) {
            return kRefuseFeat;
        }
        // A given feat skips both prerequisites and slots. It may come from the race at level 1,
        // the class at exactly this class level, a cleric's domains at cleric level 1, or level 21
        // for kFeatEpic. A feat the class grants at a different level has to be paid for like any
        // other.
        bool l_bGiven = false;
        if (n == 1 && l_pRace != nullptr && l_pRace->m_pRacialFeats != nullptr) {
            for (uint16_t r = 0; r < l_pRace->m_nNumberOfRacialFeats; ++r) {
                l_bGiven = l_bGiven || l_pRace->m_pRacialFeats[r] == l_nFeat;
            }
        }
        uint8_t l_nGrantedAt = 0;
        l_bGiven = l_bGiven || (l_class.IsGrantedFeat(l_nFeat, l_nGrantedAt) != 0 && l_nGrantedAt == k);
        l_bGiven = l_bGiven || (l_nClass == kClassCleric && k == 1 &&
                                (m_aDomainFeats[l_nEntry][0] == l_nFeat || m_aDomainFeats[l_nEntry][1] == l_nFeat));
        l_bGiven = l_bGiven || (n == 21 && l_nFeat == kFeatEpic);
        (l_bGiven ? m_G : m_S).push_back(l_nFeat);
    }
    // Runs only after all feats of the level are sorted, so their order in the record does not
    // matter. Every id was looked up in the loop above, which is why the pointer can be
    // dereferenced here.
    for (uint16_t l_nFeat : m_S) {
        if (const int32_t l_nResult = Prerequisites(*m_rules.GetFeat(l_nFeat))) {
            return l_nResult;
        }
    }
    if (const int32_t l_nResult = Slots(l_class, l_nGeneral, l_nBonus)) {
        return l_nResult;
    }
    return Spells(l_nEntry, l_nClass, k, a_record);
}

// Ties the replayed history to the character as it stands. Without it a file could carry a
// flawless history beside unrelated spells, ranks and feats.
int32_t Replay::Compare()
{
    for (uint8_t e = 0; e < m_stats.GetNumClasses() && e < CQDSCreatureStats::kClassEntries; ++e) {
        const uint8_t l_nClass = m_stats.GetClass(e);
        if (l_nClass == kClassWizard) {
            continue;
        }
        // For these two classes spells of level 0 are left out of the comparison, and wizards are
        // left out altogether. For the remaining classes the replayed lists are empty, so a known
        // spell is refused.
        const int l_nFirst = l_nClass == kClassBard || l_nClass == kClassSorcerer ? 1 : 0;
        for (int sl = l_nFirst; sl < kSpellLevels; ++sl) {
            std::vector<uint32_t> l_replayed = m_aLearned[e][sl];
            // Each match is struck from the copy, so a spell listed twice fails the second time,
            // and whatever remains at the end was learned but is missing from the character.
            for (uint32_t l_nSpell : m_stats.m_aClasses[e].m_lstKnownSpells[sl]) {
                auto l_it = std::find(l_replayed.begin(), l_replayed.end(), l_nSpell);
                if (l_it == l_replayed.end()) {
                    return kRefuseSpellCount;
                }
                l_replayed.erase(l_it);
            }
            if (!l_replayed.empty()) {
                return kRefuseSpellCount;
            }
        }
    }
    for (uint16_t s = 0; s < m_rules.m_nNumSkills; ++s) {
        if (m_stats.GetBaseSkillRank(s) != m_aRanks[s]) {
            return kRefuseSkillRank;
        }
    }
    // Every feat on the character needs its own entry in the replay, so a feat held twice must
    // have been taken twice. Entries left over are not refused.
    std::vector<uint16_t> l_accounted = m_G;
    for (int32_t i = 0; i < m_stats.m_lstFeats.num; ++i) {
        auto l_it = std::find(l_accounted.begin(), l_accounted.end(), m_stats.m_lstFeats[i]);
        if (l_it == l_accounted.end()) {
            return kRefuseFeatSlots;
        }
        l_accounted.erase(l_it);
    }
    // Only bonuses above zero are refused; a penalty does the player no good and passes.
    if (m_stats.m_nFortSavingThrowBonus > 0 || m_stats.m_nWillSavingThrowBonus > 0 ||
        m_stats.m_nReflexSavingThrowBonus > 0) {
        return kRefuseSavingThrow;
    }
    int32_t l_nRecorded = 0;
    for (int32_t i = 0; i < m_stats.m_lstLevelStats.num; ++i) {
        l_nRecorded += m_stats.m_lstLevelStats[i] != nullptr ? m_stats.m_lstLevelStats[i]->m_lstFeats.num : 0;
    }
    return l_nRecorded < m_stats.m_lstFeats.num ? kRefuseFeat : 0;
}

// Cheap checks of identity and class come first, then the setup that Level relies on, then the
// levels from 1 upward, and Compare last. The first refusal ends the run.
int32_t Replay::Run()
{
    // Identity: a player character of a player race in player classes it may hold.
    if (m_stats.m_bIsPC == 0) {
        return kRefuseNotPlayerCharacter;
    }
    if (m_stats.m_bFileIsDM != 0) {
        return kRefuseGameMaster;
    }
    if (m_stats.m_nRace >= m_rules.m_nNumRaces || m_rules.m_lstRaces[m_stats.m_nRace].m_bIsPlayerRace == 0) {
        return kRefuseRace;
    }
    for (uint8_t e = 0; e < m_stats.GetNumClasses() && e < CQDSCreatureStats::kClassEntries; ++e) {
        const uint8_t l_nClass = m_stats.GetClass(e);
        if (l_nClass >= m_rules.m_nNumClasses) {
            return kRefuseClass;
        }
        const CQDClass& l_class = m_rules.m_lstClasses[l_nClass];
        // A maximum of 0 means the class has no cap. The prerequisites are asked of the finished
        // character, not of its state when the class was first taken.
        if (l_class.m_bIsPlayerClass == 0 || (l_class.m_nMaxLevel > 0 && m_stats.GetClassLevel(e, 0) > l_class.m_nMaxLevel) ||
            m_stats.MeetsClassPrerequisites(&l_class) == 0) {
            return kRefuseClass;
        }
    }
    // A rate of its own is set back to 0 rather than refused. This changes the creature itself and
    // stays in place even if a later check refuses the character.
    if (m_stats.m_nMovementRate != 0) {
        m_stats.SetMovementRate(0);
    }

    if (const int32_t l_nResult = BaseAbilities()) {
        return l_nResult;
    }
    m_aRanks.assign(m_rules.m_nNumSkills, 0);
    for (uint8_t e = 0; e < m_stats.GetNumClasses() && e < CQDSCreatureStats::kClassEntries; ++e) {
        if (m_stats.GetClass(e) != kClassCleric) {
            continue;
        }
        const uint8_t l_aDomains[2] = {m_stats.GetDomain1(e), m_stats.GetDomain2(e)};
        for (int d = 0; d < 2; ++d) {
            const CQDDomain* l_pDomain = m_rules.GetDomain(l_aDomains[d]);
            // Looked up before the replay because Level compares cleric feats with these entries.
            // An unknown domain leaves kNoFeat.
            m_aDomainFeats[e][d] = l_pDomain != nullptr ? l_pDomain->m_nGrantedFeat : kNoFeat;
        }
    }
    const int32_t l_nTotal = m_stats.GetLevel(0);
    for (int32_t n = 1; n <= l_nTotal; ++n) {
        const CQDSLevelStats* l_pRecord = m_stats.GetLevelStats(static_cast<uint8_t>(n - 1));
        if (l_pRecord == nullptr) {
            return kRefuseLevel;
        }
        if (const int32_t l_nResult = Level(n, *l_pRecord)) {
            return l_nResult;
        }
    }
    return Compare();
}

}  // namespace qdscharactervalidate

// Starts the recursion at depth 0; a null item is ignored, so callers can pass the content of an
// empty slot directly.
void CQDSPlayer::StripItemProperties(CQDSItem* a_pItem)
{
    if (a_pItem != nullptr) {
        qdscharactervalidate::StripItem(a_pItem, g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr, 0);
    }
}

void CQDSPlayer::StripInvalidItemProperties(CQDSCreature* a_pCreature)
{
    using namespace qdscharactervalidate;
    if (a_pCreature == nullptr) {
        return;
    }
    if (a_pCreature->m_pEquippedItems != nullptr) {
        for (int l_nSlot = 0; l_nSlot < kEquipSlots; ++l_nSlot) {
            StripItemProperties(a_pCreature->m_pEquippedItems->GetItemInSlot(1u << l_nSlot));
        }
    }
    if (a_pCreature->m_pItemRepository != nullptr) {
        for (int32_t i = 0; i < a_pCreature->m_pItemRepository->GetItemCount(); ++i) {
            StripItemProperties(a_pCreature->m_pItemRepository->GetItemAtPos(i));
        }
    }
}

// The creature and its stats must exist; they are used without a check. Besides answering, this
// changes the creature: creature-only items are destroyed and invalid properties stripped, and an
// earlier change stays when a later check refuses.
int32_t CQDSCharacterFiles::ValidateItemsAndExpansions(CQDSPlayer* a_pPlayer, CQDSCreature* a_pCreature,
                                                       int& r_bLimitOnly)
{
    using namespace qdscharactervalidate;
    const CQDPlayOptions* l_pOptions = Options();
    CQDSCreatureStats& r_stats = *a_pCreature->m_pStats;
    const int32_t l_nTotal = r_stats.GetLevel(0);
    const bool l_bItemLevels = l_pOptions != nullptr && l_pOptions->m_bItemLevelRestrictions != 0;
    const bool l_bEnforce = l_pOptions != nullptr && l_pOptions->m_bEnforceLegalCharacters != 0;

    if (CQDSEquippedItems* l_pEquipment = a_pCreature->m_pEquippedItems.get()) {
        if (l_bItemLevels) {
            for (int l_nSlot = 0; l_nSlot < kPlayerSlots; ++l_nSlot) {
                CQDSItem* l_pItem = l_pEquipment->GetItemInSlot(1u << l_nSlot);
                // An unidentified item is refused whatever its level. The flag is set only for
                // this refusal, telling the caller that the item limit was the cause, and it is
                // not cleared here.
                if (l_pItem != nullptr && (l_pItem->m_bIdentified == 0 || l_pItem->GetMinEquipLevel() > l_nTotal)) {
                    r_bLimitOnly = 1;
                    return kRefuseItem;
                }
            }
        }
        if (l_bItemLevels || l_bEnforce) {
            // The creature-only slots hold claws and hides no player character may bring along.
            for (int l_nSlot = kPlayerSlots; l_nSlot < kEquipSlots; ++l_nSlot) {
                if (CQDSItem* l_pItem = l_pEquipment->GetItemInSlot(1u << l_nSlot)) {
                    // The item leaves the slot and the stored id is cleared before the delete, so
                    // the equipment does not go on naming an object that no longer exists.
                    a_pCreature->TakeItemOutOfSlot(l_pItem);
                    l_pEquipment->SetItemIdInSlot(1u << l_nSlot, QD_OBJECT_INVALID);
                    delete l_pItem;
                }
            }
        }
    }
    // Comes after the item level check, so equipped items are judged there as they arrived, before
    // any property is removed.
    if (l_pOptions != nullptr && l_pOptions->m_bAllowLocalChars != 0) {
        a_pPlayer->StripInvalidItemProperties(a_pCreature);
    }

    uint16_t l_nFlags = 0;
    const bool l_bRecord = ExpansionFlags(a_pPlayer, l_nFlags);
    for (uint8_t e = 0; e < r_stats.GetNumClasses() && e < CQDSCreatureStats::kClassEntries; ++e) {
        const uint8_t l_nExpansion = CQDRules::GetClassExpansion(r_stats.GetClass(e));
        // Classes need the exact bit, unlike the skills and feats below: flags of 2 refuse a class
        // of expansion 1 but let a skill of expansion 1 pass. Without a record, a class of any
        // expansion is refused.
        if (l_nExpansion != 0 && (!l_bRecord || (l_nFlags & (1u << (l_nExpansion - 1))) == 0)) {
            return l_nExpansion == 1 ? kRefuseFirstExpansion : (l_nExpansion == 2 ? kRefuseSecondExpansion : kRefuseClass);
        }
    }
    const uint16_t l_nSkills = g_pRules != nullptr ? g_pRules->m_nNumSkills : 0;
    for (uint16_t s = 0; s < l_nSkills; ++s) {
        const uint8_t l_nExpansion = CQDRules::GetSkillExpansion(s);
        // Only skills with ranks matter, so a character without the expansion passes as long as it
        // put nothing into them.
        if (r_stats.GetBaseSkillRank(s) > 0 && l_nExpansion != 0 && !ReachesExpansion(l_bRecord, l_nFlags, l_nExpansion)) {
            return kRefuseSkillRank;
        }
    }
    // Reads the feats from the level records rather than from the creature's present list. A level
    // without a record is refused, since its feats could not be checked.
    for (int32_t n = 1; n <= l_nTotal; ++n) {
        const CQDSLevelStats* l_pRecord = r_stats.GetLevelStats(static_cast<uint8_t>(n - 1));
        if (l_pRecord == nullptr) {
            return kRefuseLevel;
        }
        for (int32_t i = 0; i < l_pRecord->m_lstFeats.num; ++i) {
            const uint8_t l_nExpansion = CQDRules::GetFeatExpansion(l_pRecord->m_lstFeats[i]);
            if (l_nExpansion != 0 && !ReachesExpansion(l_bRecord, l_nFlags, l_nExpansion)) {
                return kRefuseFeat;
            }
        }
    }
    return 0;
}

// The limits run on every server; the replay follows only where legal characters are enforced. A
// result of 0 therefore means the full history was checked only when that option is on.
int32_t CQDSPlayer::ValidateCharacter(int& r_bLimitOnly)
{
    using namespace qdscharactervalidate;
    const int32_t l_nLimits = CQDSCharacterFiles::ValidateCharacterLimits(this, r_bLimitOnly);
    if (l_nLimits != 0) {
        return l_nLimits;
    }
    const CQDPlayOptions* l_pOptions = Options();
    if (l_pOptions == nullptr || l_pOptions->m_bEnforceLegalCharacters == 0) {
        return 0;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSCreature* l_pCreature = l_pApp != nullptr ? l_pApp->GetCreatureById(m_nGameObjectId) : nullptr;
    // Replay reads the class and race tables without null checks, so they must be ruled out here.
    // A missing creature or table gives a refusal rather than a pass.
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr || g_pRules == nullptr ||
        g_pRules->m_lstClasses == nullptr || g_pRules->m_lstRaces == nullptr) {
        return kRefuseClass;
    }
    Replay l_replay(*g_pRules, *l_pCreature->m_pStats);
    return l_replay.Run();
}
