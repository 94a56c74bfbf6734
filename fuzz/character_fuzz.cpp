// Fuzz target for player character files: arbitrary bytes are loaded as a GFF and read by the
// character loader into a fresh creature of a player, then written back into the server vault.
//
// For every input that loads as a GFF (the last byte's bits choosing the game-master and
// spell-use flags and the server's legality, item-level and local-character options):
//   1. the loader answers 0, 63767 or the statistics reader's number, never anything else
//      negative;
//   2. a loaded character keeps its promises: every name text at most 250 characters with no
//      "<c" left, every description text at most 8192, the override at most 8192, no game-master
//      mark unless the player joined as one, natural armour and attack override 0;
//   3. the check (its limits, and the legality replay when the input's flags enforce it, with
//      item level restrictions and local characters also chosen by the flags) answers 0 or one of
//      its refusal numbers, marks only the plain limits, and an accepted character is neither
//      plot nor immortal;
//   4. the same bytes read as the carried player list give the player a creature or none, never
//      a saved place;
//   5. a loaded character is saved into the vault of the installation under a name of at most 16
//      characters of the file-name set, below the vault's folder.
// The player names checked on the way come from the input too (its first bytes up to a zero):
// a name that the path check takes never holds a separator, a colon or "..".
//
// Seeds: any character file written by the writers (the GFF seeds of fuzz/corpus/gff and
// fuzz/corpus/creature serve); give a fresh folder first:
//   mkdir -p /tmp/corpus-character
//   build-fuzz/fuzz/character_fuzz -max_total_time=300 /tmp/corpus-character fuzz/corpus/creature
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdplayoptions.h"
#include "serverapp/qdsplayer.h"
#include "servercreature/qdscharacterfiles.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/resgff.h"
#include "testsupport/fuzzserverworld.h"
#include "fuzzsupport.h"
#include "fuzzserver.h"

namespace {

using qdv::fuzz::Check;

void CheckTexts(const CTavLocString& a_sText, int a_nMax)
{
    for (int i = 0; i < a_sText.GetStringCount(); ++i) {
        int l_nLanguage = 0;
        CTavString l_sText;
        uint8_t l_nGender = 0;
        if (a_sText.GetStringByIndex(i, l_nLanguage, l_sText, l_nGender)) {
            Check(l_sText.GetLength() <= a_nMax);
        }
    }
}

void CheckNameTexts(const CTavLocString& a_sText)
{
    CheckTexts(a_sText, 250);
    for (int i = 0; i < a_sText.GetStringCount(); ++i) {
        int l_nLanguage = 0;
        CTavString l_sText;
        uint8_t l_nGender = 0;
        if (a_sText.GetStringByIndex(i, l_nLanguage, l_sText, l_nGender) && !l_sText.IsEmpty()) {
            Check(std::strstr(l_sText.CStr(), "<c") == nullptr);
        }
    }
}

bool IsKnownVerdict(int32_t a_nVerdict)
{
    static constexpr int32_t kVerdicts[] = {0,     57924, 63767, 68521, 85581, 85582, 66167, 66165, 76383,
                                            63760, 67641, 66166, 63761, 3109,  66155, 63815, 66176, 66175,
                                            66183, 66182, 66222, 68627, 66499, 66498, 68628, 68629, 68630,
                                            68631, 8066};
    for (int32_t l_nKnown : kVerdicts) {
        if (l_nKnown == a_nVerdict) {
            return true;
        }
    }
    return false;
}

struct Harness : qdv::test::FuzzServerWorld {
    Harness()
    {
        // The server keeps a pointer to the options; they live as long as the harness.
        m_options.m_nMinLevel = 1;
        m_options.m_nMaxLevel = 40;
        m_app.GetInternal()->m_pServerOptions = &m_options;
        m_install.MakeDir("temp");
    }
    ~Harness() { m_app.GetInternal()->m_pServerOptions = nullptr; }

    CQDPlayOptions m_options;

    // The same bytes as the carried player list: the loader takes the entry at the place the
    // input's last byte names, or none, and leaves the player with a creature or without one.
    void RunCarriedList(const uint8_t* a_pData, size_t a_nSize)
    {
        if (!m_install.WriteFile("temp/pifo.ifo", std::string(reinterpret_cast<const char*>(a_pData), a_nSize))) {
            return;
        }
        CQDSPlayer l_carried(2);
        l_carried.m_nTempPlayerListIndex = static_cast<int32_t>(a_pData[a_nSize - 1] >> 5) - 1;
        CQDSCreature* l_pBack = l_carried.LoadCreatureFromPlayerList(-1, 1, 1, 1, 0);
        Check(l_pBack == nullptr || l_carried.m_nGameObjectId == l_pBack->m_idSelf);
        Check(l_pBack != nullptr || l_carried.m_nGameObjectId == QD_OBJECT_INVALID);
        Check(l_carried.m_bHasSavedLocation == 0);
        l_carried.m_nGameObjectId = QD_OBJECT_INVALID;
        // A fresh read next time: the resource manager must not keep this input's list.
        m_pResMan->DeleteFile(CTavString("TEMP:pifo"), 2014);
    }

    void Run(const uint8_t* a_pData, size_t a_nSize)
    {
        // The player name check on the input's first bytes.
        const size_t l_nNameLength = strnlen(reinterpret_cast<const char*>(a_pData), a_nSize < 80 ? a_nSize : 80);
        const std::string l_sName(reinterpret_cast<const char*>(a_pData), l_nNameLength);
        if (CQDSCharacterFiles::IsAllowedPathComponent(CTavString(l_sName.c_str()), "player name")) {
            Check(l_sName.find_first_of("\\/:") == std::string::npos && l_sName.find("..") == std::string::npos &&
                  !l_sName.empty() && l_sName[0] != '.');
        }

        CResGFF l_gff;
        if (a_nSize == 0 || !l_gff.LoadFromMemory(a_pData, static_cast<uint32_t>(a_nSize))) {
            return;
        }
        const uint8_t l_nFlags = a_pData[a_nSize - 1];
        const int l_bDM = l_nFlags & 1;
        m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);

        auto* l_pCreature = new CQDSCreature(QD_OBJECT_INVALID, 1);
        CQDSPlayer l_player(1);
        l_player.m_nGameObjectId = l_pCreature->m_idSelf;
        const int l_nResult =
            CQDSCharacterFiles::LoadCharacterGff(&l_player, l_pCreature, l_gff, CResRef("temp_char"), l_bDM, (l_nFlags >> 1) & 1);
        Check(l_nResult >= 0);
        if (l_nResult == 0) {
            const CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
            CheckNameTexts(r_stats.m_sFirstName);
            CheckNameTexts(r_stats.m_sLastName);
            CheckTexts(r_stats.m_sDescription, 8192);
            Check(r_stats.m_sDescriptionOverride.GetLength() <= 8192);
            Check(l_bDM || (r_stats.m_bIsDM == 0 && r_stats.m_bFileIsDM == 0));
            Check(r_stats.m_nNaturalAC == 0 && r_stats.m_nBaseAttackBonusOverride == 0);

            // The check answers a known number and marks only the plain limits.
            m_options.m_bEnforceLegalCharacters = (l_nFlags >> 2) & 1;
            m_options.m_bItemLevelRestrictions = (l_nFlags >> 3) & 1;
            m_options.m_bAllowLocalChars = (l_nFlags >> 4) & 1;
            int l_bLimitOnly = 0;
            const int32_t l_nVerdict = l_player.ValidateCharacter(l_bLimitOnly);
            Check(IsKnownVerdict(l_nVerdict));
            Check(l_bLimitOnly == 0 || l_nVerdict == 57924 || l_nVerdict == 63767 || l_nVerdict == 68521);
            Check(l_nVerdict != 0 || (l_pCreature->m_bPlot == 0 && l_pCreature->m_bImmortal == 0));

            CResGFF l_out;
            CResGFFStructRef l_top;
            Check(l_out.CreateGFFFile(&l_top, CTavString("BIC "), CTavString("V2.0")) == 1);
            l_pCreature->SaveCreature(&l_out, &l_top, 1, 0, 0);
            uint8_t l_nSource = CQDSPlayer::SOURCE_OWN_VAULT;
            CResRef l_cName;
            if (CQDSCharacterFiles::WriteToVault(l_out, CTavString("fuzzer"), r_stats.GetFullName(), 0, l_nSource,
                                                 l_cName) == 1) {
                const CTavString l_sFile = l_cName.GetResRefStr();
                Check(l_sFile.GetLength() >= 1 && l_sFile.GetLength() <= 16);
                Check(CQDSCharacterFiles::LiesUnderAlias(CTavString("SERVERVAULT:fuzzer\\") + l_sFile, 2015));
                m_pResMan->DeleteFile(CTavString("SERVERVAULT:fuzzer\\") + l_sFile, 2015);
            }
        }
        RunCarriedList(a_pData, a_nSize);
        m_pMaster->ClearEventQueue();
        l_player.m_nGameObjectId = QD_OBJECT_INVALID;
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
