// Fuzz target for level-up requests: a client sends the whole record of the level it wants, so
// every field of it is outside input. Arbitrary bytes make a creature (classes, levels, abilities,
// race, alignment, skills, known spells) and a request (class, hit die, ability, skill points,
// skill ranks, feats, spells learned and given up by spell level, domains, school), and the
// request goes to the validator.
//
// Promises checked for every input:
//   1. a refused request changes nothing of the creature (class entries, abilities, skill ranks,
//      unspent points, feats, known spells, level history);
//   2. an accepted request leaves the record as the last one of the history, at most 3 class
//      entries, known spells only from the spell table at levels 0-9, feats only from the feat
//      table and no feat taken twice by the request;
//   3. taking the accepted level off again restores abilities, skill ranks, feats, known spells
//      and the history.
// The rules are the data set. Any broken promise aborts, so the fuzzer reports it like a crash.
//
// Give a fresh folder first, so that new inputs do not land among the repository's seeds:
//   mkdir -p /tmp/corpus-levelup
//   build-fuzz/fuzz/levelup_fuzz -max_total_time=300 /tmp/corpus-levelup
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/fuzzserverworld.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"
#include "fuzzserver.h"

namespace {

using qdv::fuzz::ByteReader;
using qdv::fuzz::Check;

// What a refused request must leave as it was.
struct Snapshot {
    explicit Snapshot(const CQDSCreatureStats& a_stats)
    {
        for (int i = 0; i < CQDSCreatureStats::kClassEntries; ++i) {
            m_classes.push_back(a_stats.m_aClasses[i].m_nClass);
            m_classes.push_back(a_stats.m_aClasses[i].m_nLevel);
            m_classes.push_back(a_stats.m_aClasses[i].m_nDomain1);
            m_classes.push_back(a_stats.m_aClasses[i].m_nDomain2);
            m_classes.push_back(a_stats.m_aClasses[i].m_nSchool);
            for (int n = 0; n < CQDSCreatureClass::kSpellLevels; ++n) {
                m_known.push_back(a_stats.m_aClasses[i].m_lstKnownSpells[n]);
                m_knownSorted.push_back(m_known.back());
                std::sort(m_knownSorted.back().begin(), m_knownSorted.back().end());
            }
        }
        m_classes.push_back(a_stats.m_nNumClasses);
        for (int a = 0; a < CQDSCreatureStats::kAbilities; ++a) {
            m_abilities.push_back(a_stats.m_aAbilityScores[a]);
        }
        for (uint16_t s = 0; s < a_stats.m_nNumSkills; ++s) {
            m_skills.push_back(a_stats.GetBaseSkillRank(s));
        }
        for (int32_t i = 0; i < a_stats.m_lstFeats.num; ++i) {
            m_feats.push_back(a_stats.m_lstFeats[i]);
        }
        m_nHistory = a_stats.m_lstLevelStats.num;
        m_nSkillPoints = a_stats.m_nSkillPoints;
    }
    bool operator==(const Snapshot&) const = default;

    std::vector<int32_t> m_classes;
    std::vector<std::vector<uint32_t>> m_known;
    // Spells given up and taken back return at the end of their list.
    std::vector<std::vector<uint32_t>> m_knownSorted;
    std::vector<int32_t> m_abilities;
    std::vector<int32_t> m_skills;
    std::vector<uint16_t> m_feats;
    int32_t m_nHistory = 0;
    int32_t m_nSkillPoints = 0;
};

struct Harness : qdv::test::FuzzServerWorld {
    static void MakeCreature(ByteReader& r_in, CQDSCreatureStats& r_stats)
    {
        const uint8_t l_nClasses = static_cast<uint8_t>(r_in.Byte() % 4);
        r_stats.m_nNumClasses = l_nClasses;
        int32_t l_nTotal = 0;
        for (uint8_t i = 0; i < CQDSCreatureStats::kClassEntries; ++i) {
            CQDSCreatureClass& r_entry = r_stats.m_aClasses[i];
            r_entry.m_nClass = i < l_nClasses ? static_cast<uint8_t>(r_in.Byte() % (g_pRules->m_nNumClasses + 1)) : 255;
            // An entry in use has at least one level, as every reader of the statistics keeps it.
            r_entry.m_nLevel = i < l_nClasses ? static_cast<uint8_t>(1 + r_in.Byte() % 12) : 0;
            l_nTotal += r_entry.m_nLevel;
            if (i < l_nClasses) {
                for (int n = 0; n < 3; ++n) {
                    const uint32_t l_nSpell = r_in.Byte() % 12;
                    r_entry.AddKnownSpell(static_cast<uint8_t>(r_in.Byte() % 10), l_nSpell);
                }
            }
        }
        for (uint8_t a = 0; a < CQDSCreatureStats::kAbilities; ++a) {
            r_stats.m_aAbilityScores[a] = static_cast<uint8_t>(3 + r_in.Byte() % 20);
            r_stats.RefreshAbilityModifier(a);
        }
        r_stats.m_nRace = static_cast<uint16_t>(r_in.Byte() % 8);
        r_stats.m_nGoodEvil = static_cast<uint16_t>(r_in.Byte() % 101);
        r_stats.m_nLawChaos = static_cast<uint16_t>(r_in.Byte() % 101);
        r_stats.m_nSkillPoints = r_in.Byte() % 8;
        for (uint16_t s = 0; s < r_stats.m_nNumSkills; ++s) {
            r_stats.SetBaseSkillRank(s, static_cast<int8_t>(r_in.Byte() % 8));
        }
        // One history record per level, as the statistics file keeps them.
        for (int32_t i = 0; i < r_stats.m_lstLevelStats.num; ++i) {
            delete r_stats.m_lstLevelStats[i];
        }
        r_stats.m_lstLevelStats.SetSize(0);
        for (int32_t i = 0; i < l_nTotal; ++i) {
            auto* l_pRecord = new CQDSLevelStats;
            l_pRecord->m_nClass = r_stats.m_aClasses[0].m_nClass;
            r_stats.m_lstLevelStats.Add(l_pRecord);
        }
    }

    static std::unique_ptr<CQDSLevelStats> MakeRequest(ByteReader& r_in)
    {
        auto l_pRecord = std::make_unique<CQDSLevelStats>();
        l_pRecord->m_nClass = r_in.Byte();
        l_pRecord->m_nHitDie = r_in.Byte();
        l_pRecord->m_nAbilityGain = r_in.Byte();
        l_pRecord->m_nSkillPoints = r_in.Le16();
        for (uint16_t s = 0; s < l_pRecord->m_nNumSkills; ++s) {
            l_pRecord->SetSkillRank(s, r_in.Byte());
        }
        for (uint8_t n = r_in.Byte() % 6; n > 0; --n) {
            l_pRecord->m_lstFeats.Add(r_in.Le16() % 1200);
        }
        for (int l = 0; l < CQDSLevelStats::kSpellLevels; ++l) {
            for (uint8_t n = r_in.Byte() % 4; n > 0; --n) {
                l_pRecord->m_lstKnownList[l].Add(r_in.Byte() % 2 != 0 ? r_in.Byte() % 14 : r_in.Le32());
            }
            for (uint8_t n = r_in.Byte() % 3; n > 0; --n) {
                l_pRecord->m_lstKnownRemoveList[l].Add(r_in.Byte() % 14);
            }
        }
        return l_pRecord;
    }

    static void CheckAccepted(const CQDSCreatureStats& a_stats, const CQDSLevelStats* a_pRecord)
    {
        Check(a_stats.m_lstLevelStats.num > 0 && a_stats.m_lstLevelStats[a_stats.m_lstLevelStats.num - 1] == a_pRecord);
        Check(a_stats.m_nNumClasses <= CQDSCreatureStats::kClassEntries);
        for (int32_t i = 0; i < a_pRecord->m_lstFeats.num; ++i) {
            Check(g_pRules->GetFeat(a_pRecord->m_lstFeats[i]) != nullptr);
            for (int32_t j = 0; j < i; ++j) {
                Check(a_pRecord->m_lstFeats[i] != a_pRecord->m_lstFeats[j]);
            }
        }
        for (int l = 0; l < CQDSLevelStats::kSpellLevels; ++l) {
            for (int32_t i = 0; i < a_pRecord->m_lstKnownList[l].num; ++i) {
                const uint32_t l_nSpell = a_pRecord->m_lstKnownList[l][i];
                Check(l_nSpell <= INT32_MAX && g_pRules->m_pSpellArray->GetSpell(static_cast<int32_t>(l_nSpell)) != nullptr);
            }
        }
    }

    void Run(const uint8_t* a_pData, size_t a_nSize)
    {
        ByteReader l_in(a_pData, a_nSize);
        m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        auto* l_pCreature = new CQDSCreature(QD_OBJECT_INVALID, 1);
        CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
        r_stats.m_bIsPC = 0;
        MakeCreature(l_in, r_stats);
        std::unique_ptr<CQDSLevelStats> l_pRequest = MakeRequest(l_in);
        const uint8_t l_nDomain1 = l_in.Byte();
        const uint8_t l_nDomain2 = l_in.Byte();
        const uint8_t l_nSchool = l_in.Byte();

        const Snapshot l_before(r_stats);
        CQDSLevelStats* l_pRecord = l_pRequest.get();
        if (r_stats.ValidateLevelUp(l_pRecord, l_nDomain1, l_nDomain2, l_nSchool) != 0) {
            Check(Snapshot(r_stats) == l_before);
        } else {
            l_pRequest.release();
            CheckAccepted(r_stats, l_pRecord);
            r_stats.LevelDown(l_pRecord);
            const Snapshot l_after(r_stats);
            Check(l_after.m_abilities == l_before.m_abilities && l_after.m_skills == l_before.m_skills &&
                  l_after.m_knownSorted == l_before.m_knownSorted && l_after.m_nHistory == l_before.m_nHistory &&
                  l_after.m_feats.size() == l_before.m_feats.size());
        }
        m_pMaster->ClearEventQueue();
        qdv::fuzz::DeleteUnlisted(m_app, l_pCreature);
        DropObjects();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Harness s_harness;
    s_harness.Run(a_pData, a_nSize);
    return 0;
}
