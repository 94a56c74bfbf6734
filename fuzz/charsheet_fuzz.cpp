// Fuzz target for the character sheet: arbitrary bytes are written as a character file ("BIC ")
// or a creature blueprint ("UTC "), the preview sheet loads it into its temporary creature and all
// four pages are filled from it, over feat tables whose successor links the same input rewrites
// (cycles among them).
//
// Input: byte 0 picks the file kind (bit 0: blueprint); bytes 1-16 give the successors of the first
// feat rows (each byte a row, 0xff for none); the rest is the file.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. the feats page lists each feat id at most once and only feats the rules have;
//   2. the skills page lists only skill ids of the skill table, the spells page only spells of the
//      spell table or the level summary (-1);
//   3. the character page's effect rows start after its information rows.
//
// Seeds: fuzz/corpus/clientstats (characters made by the tests' character writer):
//   mkdir -p build-fuzz/corpus-charsheet
//   build-fuzz/fuzz/charsheet_fuzz -max_total_time=180 build-fuzz/corpus-charsheet fuzz/corpus/clientstats
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientchargen/sheetcharacter.h"
#include "clientchargen/sheetlists.h"
#include "clientgui/panelcharactersheet.h"
#include "gamerules/gametalktable.h"
#include "gamerules/programkind.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "lumarin/lumerrorlog.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/stillclock.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

constexpr size_t kSuccessorBytes = 16;

struct Client {
    Client()
    {
        qdv::os::SetClock(&m_clock);
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        qdv::test::InstallRulesData(m_install);
        qdv::test::InstallRulesTalkTable(m_install);
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        m_talkTable.OpenMainTable("HD0:dialog");
        g_pTlkTable = &m_talkTable;
        GameTalkTable = &m_talkTable;
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        GetQDClientApp()->GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        m_pSheet = std::make_unique<CPanelCharacterPreview>();
    }

    qdv::test::StillClock m_clock;
    qdv::fuzz::KeptInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CTavResMan> m_pResMan;
    CTlkTable m_talkTable;
    std::unique_ptr<CQDRules> m_pRules;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CPanelCharacterPreview> m_pSheet;
};

void CheckLists(CPanelCharacterPreview& r_sheet)
{
    auto* l_pSkills = static_cast<CPanelSheetList*>(r_sheet.GetPage(1));
    for (int32_t i = 0; l_pSkills != nullptr && i < l_pSkills->GetEntryCount(); ++i) {
        Check(l_pSkills->GetEntryId(i) >= 0 && l_pSkills->GetEntryId(i) < g_pRules->m_nNumSkills);
    }
    auto* l_pFeats = static_cast<CPanelSheetList*>(r_sheet.GetPage(2));
    std::set<int32_t> l_seen;
    for (int32_t i = 0; l_pFeats != nullptr && i < l_pFeats->GetEntryCount(); ++i) {
        const int32_t l_nFeat = l_pFeats->GetEntryId(i);
        Check(l_seen.insert(l_nFeat).second);
        Check(l_nFeat >= 0 && l_nFeat <= 0xffff && g_pRules->GetFeat(static_cast<uint16_t>(l_nFeat)) != nullptr);
    }
    auto* l_pSpells = static_cast<CPanelSheetList*>(r_sheet.GetPage(3));
    for (int32_t i = 0; l_pSpells != nullptr && i < l_pSpells->GetEntryCount(); ++i) {
        const int32_t l_nSpell = l_pSpells->GetEntryId(i);
        Check(l_nSpell == -1 || g_pRules->m_pSpellArray->GetSpell(l_nSpell) != nullptr);
    }
    if (CPanelSheetCharacter* l_pPage = r_sheet.GetCharacterPage()) {
        Check(l_pPage->GetFirstEffectRow() <= l_pPage->m_list.GetRowCount());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 1 + kSuccessorBytes) {
        return 0;
    }
    Client& r_client = qdv::fuzz::Kept<Client>();
    const bool l_bBlueprint = (a_pData[0] & 1) != 0;
    for (size_t i = 0; i < kSuccessorBytes && i < g_pRules->m_nNumFeats; ++i) {
        const uint8_t l_nNext = a_pData[1 + i];
        g_pRules->m_lstFeats[i].m_nSuccessor = l_nNext == 0xff ? -1 : static_cast<int32_t>(l_nNext % kSuccessorBytes);
    }
    const std::string l_sName = l_bBlueprint ? "fuzzsheet.utc" : "fuzzsheet.bic";
    const std::string l_sBytes(reinterpret_cast<const char*>(a_pData) + 1 + kSuccessorBytes,
                               a_nSize - 1 - kSuccessorBytes);
    if (!r_client.m_install.WriteFile("override/" + l_sName, l_sBytes)) {
        return 0;
    }
    r_client.m_pResMan->UpdateResourceDirectory("OVERRIDE:");
    CPanelCharacterPreview& r_sheet = *r_client.m_pSheet;
    r_sheet.LoadCharacterFile(CResRef("fuzzsheet"), l_bBlueprint ? CPanelCharacterPreview::kBlueprintType : 2015);
    for (int32_t l_nPage = 0; l_nPage < r_sheet.GetTabCount(); ++l_nPage) {
        r_sheet.ShowPage(l_nPage);
    }
    CheckLists(r_sheet);
    return 0;
}
