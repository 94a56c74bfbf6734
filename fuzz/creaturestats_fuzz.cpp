// Fuzz target for the statistics block of creature and character files: arbitrary bytes are loaded
// as a GFF and its root is read by the statistics reader and the spell list reader.
//
// For every input that loads as a GFF, the last byte choosing the saved-game and skip-abilities
// flags and whether the creature starts as a player character:
//   1. a registered creature reads the root with ReadStatsFromGff, then ReadSpellsFromGff (all
//      prepared spells ready or not, by the same byte);
//   2. whatever the result, the record keeps its limits: at most 3 class entries, spell levels
//      0-9 only, at most 65535 known spells and 255 slots a level, known and prepared spells
//      from the spell table, at most 255 special abilities with caster levels up to 15, feats of
//      the feat table, "MClassLevUpIn" naming an entry in use, at most 255 level records;
//   3. a read that succeeded is saved with SaveStats and read back by a second creature, which
//      keeps the same limits.
// The rules are the data set. Each input runs in a fresh object array, so nothing of one input
// reaches the next. Any broken promise aborts, so the fuzzer reports it like a crash.
//
// Seeds: the GFF seeds of fuzz/corpus/gff and fuzz/corpus/creature; give a fresh folder first:
//   mkdir -p /tmp/corpus-creaturestats
//   build-fuzz/fuzz/creaturestats_fuzz -max_total_time=300 /tmp/corpus-creaturestats fuzz/corpus/creature fuzz/corpus/gff
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/fuzzserverworld.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"
#include "fuzzserver.h"

namespace {

using qdv::fuzz::Check;

bool InSpellTable(int64_t a_nSpell)
{
    return a_nSpell >= 0 && a_nSpell <= INT32_MAX &&
           g_pRules->m_pSpellArray->GetSpell(static_cast<int32_t>(a_nSpell)) != nullptr;
}

void CheckLimits(const CQDSCreatureStats& a_stats)
{
    Check(a_stats.m_nNumClasses <= CQDSCreatureStats::kClassEntries);
    Check(a_stats.m_nLevelUpClassEntry < std::max<uint8_t>(a_stats.m_nNumClasses, 1));
    for (const CQDSCreatureClass& l_entry : a_stats.m_aClasses) {
        for (int n = 0; n < CQDSCreatureClass::kSpellLevels; ++n) {
            Check(l_entry.m_lstKnownSpells[n].size() <= CQDSCreatureClass::kMaxKnownSpells);
            Check(l_entry.m_lstMemorizedSpells[n].size() <= CQDSCreatureClass::kMaxSlots);
            for (uint32_t l_nSpell : l_entry.m_lstKnownSpells[n]) {
                Check(InSpellTable(l_nSpell));
            }
            for (const auto& r_slot : l_entry.m_lstMemorizedSpells[n]) {
                Check(r_slot == nullptr || InSpellTable(r_slot->m_nSpellId));
            }
        }
    }
    Check(a_stats.m_lstSpecialAbilities.num <= CQDSCreatureStats::kMaxSpecialAbilities);
    for (int32_t i = 0; i < a_stats.m_lstSpecialAbilities.num; ++i) {
        Check(a_stats.m_lstSpecialAbilities[i].m_nCasterLevel <= 15);
        Check(InSpellTable(a_stats.m_lstSpecialAbilities[i].m_nSpellId));
    }
    for (int32_t i = 0; i < a_stats.m_lstFeats.num; ++i) {
        Check(g_pRules->GetFeat(a_stats.m_lstFeats[i]) != nullptr);
    }
    Check(a_stats.m_lstLevelStats.num <= 256);
    Check(a_stats.m_nGender <= 4 && a_stats.m_nGoodEvil <= 100 && a_stats.m_nLawChaos <= 100);
}

std::string Bytes(CResGFF& a_gff, qdv::test::TempInstall& a_install)
{
    const std::string l_sPath = a_install.Path("stats.gff");
    Check(a_gff.WriteGFFToPath(l_sPath.c_str()) == 1);
    return a_install.ReadFile("stats.gff");
}

struct Harness : qdv::test::FuzzServerWorld {

    // Reads the struct into a fresh creature; the result code.
    int Read(CResGFF& a_gff, CResGFFStructRef& a_root, CQDSCreature& r_creature, uint8_t a_nFlags)
    {
        r_creature.m_pStats->m_bIsPC = (a_nFlags & 4) != 0 ? 1 : 0;
        const int l_nCode = r_creature.m_pStats->ReadStatsFromGff(&a_gff, &a_root, &r_creature.m_cAppearance,
                                                                 a_nFlags & 1, (a_nFlags >> 1) & 1);
        if (l_nCode == 0) {
            r_creature.m_pStats->ReadSpellsFromGff(&a_gff, &a_root, (a_nFlags >> 3) & 1);
        }
        CheckLimits(*r_creature.m_pStats);
        return l_nCode;
    }

    void Run(const uint8_t* a_pData, size_t a_nSize)
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        if (!qdv::fuzz::LoadInputGff(l_gff, l_root, a_pData, a_nSize)) {
            return;
        }
        const uint8_t l_nFlags = a_pData[a_nSize - 1];
        m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);

        auto* l_pFirst = new CQDSCreature(QD_OBJECT_INVALID, 1);
        CQDSCreature* l_pSecond = nullptr;
        if (Read(l_gff, l_root, *l_pFirst, l_nFlags) == 0) {
            CResGFF l_saved;
            CResGFFStructRef l_savedRoot;
            Check(l_saved.CreateGFFFile(&l_savedRoot, "BIC ", "V3.2") == 1);
            l_pFirst->m_pStats->SaveStats(&l_saved, &l_savedRoot);
            const std::string l_sSecond = Bytes(l_saved, m_install);
            CResGFF l_again;
            Check(l_again.LoadFromMemory(l_sSecond.data(), static_cast<uint32_t>(l_sSecond.size())) == 1);
            CResGFFStructRef l_againRoot;
            l_again.GetTopLevelStruct(&l_againRoot);
            // The saved record may still fail (its appearance may name no perception row), but
            // it keeps the limits either way.
            l_pSecond = new CQDSCreature(QD_OBJECT_INVALID, 1);
            Read(l_again, l_againRoot, *l_pSecond, static_cast<uint8_t>(l_nFlags & 4));
        }
        m_pMaster->ClearEventQueue();
        // A creature that found no id is not the array's.
        for (CQDSCreature* l_pCreature : {l_pFirst, l_pSecond}) {
            qdv::fuzz::DeleteUnlisted(m_app, l_pCreature);
        }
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
