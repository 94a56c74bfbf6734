// Fuzz target for the tables character generation reads from the installation: arbitrary
// "Packages" rows with the preference and equipment tables they name, "ChargenClothes" with an
// arbitrary "UTI " blueprint, and an arbitrary "PORTRAITS" table with arbitrary portrait files,
// fed to the package, appearance and portrait screens on the character of a main screen.
//
// Input: six texts, each a 16-bit little-endian length and its bytes (past the end: empty):
//   "Packages" rows, the preference table "qd_fzpref" (read by every preference column that
//   names it), the equipment table "qd_fzeq", "ChargenClothes" rows, the blueprint bytes of
//   "qd_fzcloth" and "PORTRAITS" rows; each table text goes after a "2DA V2.0" header. Then up to
//   four portrait file names (a length byte and its letters, kept to what a file may be named),
//   then the choices: class, gender, race, the package entry, OK or Configure, and a run of
//   appearance and portrait presses.
//
// Then the by-hand screens on the same character: two more texts, the kind tables "HEN_FAMILIAR"
// and "HEN_COMPANION"; a run of changes to the rules' feats in memory (master feat and required
// feats of chosen rows, so that groups, missing masters and cycles of requirements arise; the feats
// are restored after the input); the class, class level, level-up flag, starting package,
// intelligence and the stored familiar and companion kinds; the first screen (skills, feats with
// their counts, spells, school, domains, familiar or companion), and then for each screen that
// comes on top a run of presses (the preference tables come in through Recommend) and OK or Cancel.
//
// Promises checked for every input:
//   1. the starting equipment never holds more than its count can say (255);
//   2. no feat is in the feat list twice after a package, nor after the feat screen;
//   3. the chosen clothing is empty or one of the "ChargenClothes" blueprints;
//   4. no skill rank is above the total level plus 3 and the skill points never wrap below 0;
//   5. the feat screen's chosen feats are rules feats, each once, never more than its counts, and
//      its counter never above them;
//   6. the known spells of the slot are rules spells, each once per level;
//   7. the domains are rules domains or none;
//   8. the familiar screen selects an entry of its table (or nothing when it is empty), and a
//      confirmed kind is a row of the table.
// Any broken promise aborts, so the fuzzer reports it like a crash.
//
// The screens run in the client on a demo installation made before (qddemobuild), named by the
// environment variable QDV_CHARGEN_FUZZ_INSTALL:
//   build/tools/qddemobuild/qddemobuild /tmp/cgdemo data/demo data/rules data/host/dialog.txt
//   mkdir -p /tmp/corpus-chargen
//   export QDV_CHARGEN_FUZZ_INSTALL=/tmp/cgdemo
//   build-fuzz/fuzz/chargen_tables_fuzz -max_total_time=180 /tmp/corpus-chargen fuzz/corpus/chargen_tables
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientchargen/panelchargenappearance.h"
#include "clientchargen/panelchargendomain.h"
#include "clientchargen/panelchargenfamiliar.h"
#include "clientchargen/panelchargenfeats.h"
#include "clientchargen/panelchargenskills.h"
#include "clientchargen/panelchargenspells.h"
#include "clientchargen/panelchargenmain.h"
#include "clientchargen/panelchargenpackage.h"
#include "clientchargen/panelchargensteps.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "guitoolkit/guiman.h"
#include "lumarin/consolefunc.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/safepointer.h"
#include "tavbase/tavresman.h"
#include "testsupport/frontenddriver.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::ByteReader;
using qdv::fuzz::Check;

// A text with a two-byte length.
std::string Text(ByteReader& r_in)
{
    return r_in.Take(r_in.Le16());
}

struct Harness {
    Harness()
    {
        const char* l_pSource = std::getenv("QDV_CHARGEN_FUZZ_INSTALL");
        if (l_pSource == nullptr) {
            std::fprintf(stderr, "QDV_CHARGEN_FUZZ_INSTALL names no installation\n");
            std::abort();
        }
        std::error_code l_error;
        std::filesystem::copy(l_pSource, m_install.Root(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                              l_error);
        Check(!l_error);
        Check(m_install.WriteFile("qdv.ini", "[Display Options]\nFullScreen=0\nDisable Movies=1\n"));
        Check(m_install.MakeDir("portraits"));
        m_pDriver = std::make_unique<qdv::test::FrontEndDriver>();
        Check(m_pDriver->Start());
        // The renderer clears the console's posted strings as the client goes at exit: the lists
        // are made now, so that they outlive the harness (a later screen would make them first).
        (void)GetPostedStrings();
        Check(g_pRules != nullptr && g_pRules->m_lstFeats != nullptr && g_pRules->m_nNumFeatIndex > 0);
        m_aFeats.assign(g_pRules->m_lstFeats.get(), g_pRules->m_lstFeats.get() + g_pRules->m_nNumFeats);
    }

    void WriteTable(const char* a_pName, const std::string& a_sRows)
    {
        Check(m_install.WriteFile(std::string("override/") + a_pName, "2DA V2.0\n\n" + a_sRows));
    }

    // Only letters, digits and "_" reach the folder: the harness's own files stay in it.
    static std::string FileName(ByteReader& r_in)
    {
        const uint8_t l_nLength = static_cast<uint8_t>(r_in.Byte() % 24);
        std::string l_sName;
        for (uint8_t i = 0; i < l_nLength; ++i) {
            static const char s_aLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789_m";
            l_sName += s_aLetters[r_in.Byte() % (sizeof(s_aLetters) - 1)];
        }
        return l_sName;
    }

    void Run(ByteReader& r_in)
    {
        WriteTable("packages.2da", Text(r_in));
        WriteTable("qd_fzpref.2da", Text(r_in));
        WriteTable("qd_fzeq.2da", Text(r_in));
        WriteTable("chargenclothes.2da", Text(r_in));
        Check(m_install.WriteFile("override/qd_fzcloth.uti", Text(r_in)));
        WriteTable("portraits.2da", Text(r_in));
        std::error_code l_error;
        std::filesystem::remove_all(m_install.Path("portraits"), l_error);
        Check(m_install.MakeDir("portraits"));
        const uint8_t l_nFiles = static_cast<uint8_t>(r_in.Byte() % 5);
        for (uint8_t i = 0; i < l_nFiles; ++i) {
            const std::string l_sName = FileName(r_in);
            if (!l_sName.empty()) {
                Check(m_install.WriteFile("portraits/" + l_sName + ".tga", "x"));
            }
        }
        g_pTavResMan->UpdateResourceDirectory(CTavString("OVERRIDE:"));
        g_pTavResMan->UpdateResourceDirectory(CTavString("PORTRAITS:"));
        if (g_pRules != nullptr && g_pRules->m_p2DArrays != nullptr) {
            g_pRules->m_p2DArrays->ClearCached2DAs();
        }

        auto* l_pMain = new CPanelCharGenMain(0);
        l_pMain->OpenOnTop();
        CQDCCreature* l_pCreature = l_pMain->GetCharacter();
        Check(l_pCreature != nullptr);
        CQDCCreatureStatsFull& r_stats = *l_pCreature->GetStats();
        r_stats.SetClass(0, static_cast<uint8_t>(r_in.Byte() % 13));
        r_stats.m_nGender = static_cast<uint8_t>(r_in.Byte() % 3);
        r_stats.m_nRace = static_cast<uint16_t>(r_in.Byte() % 8);
        const uint32_t l_oid = l_pMain->m_oidCreature;

        auto* l_pPackage = new CPanelCharGenPackage(l_oid);
        l_pPackage->m_pOwner = l_pMain;
        l_pPackage->OpenOnTop();
        const uint8_t l_nEntry = r_in.Byte();
        l_pPackage->m_list.m_tabs.Select(l_nEntry % 4 == 3 ? -1 : l_nEntry % 4);
        l_pPackage->OnPackageSelected(static_cast<int8_t>(r_in.Byte()));
        SafePointer<CGuiObjectLife> l_package(&l_pPackage->m_life);
        if ((r_in.Byte() & 1) != 0) {
            l_pPackage->OnConfigure();
        } else {
            l_pPackage->OnOk();
        }
        // A package that could not be taken leaves its screen open: Cancel closes it.
        if (l_package.Get() != nullptr) {
            l_pPackage->OnPackageCancel();
        }
        Check(r_stats.m_acInventoryResources.size() <= CQDCCreatureStatsFull::kMaxStartingEquipment);
        std::vector<uint16_t> l_feats = r_stats.m_aFeats;
        std::sort(l_feats.begin(), l_feats.end());
        Check(std::adjacent_find(l_feats.begin(), l_feats.end()) == l_feats.end());

        auto* l_pAppearance = new CPanelCharGenAppearance(l_oid, r_in.Byte() & 1);
        l_pAppearance->m_pOwner = l_pMain;
        l_pAppearance->OpenOnTop();
        for (int i = 0; i < 8; ++i) {
            switch (r_in.Byte() % 8) {
            case 0:
                l_pAppearance->OnClothingLeft();
                break;
            case 1:
                l_pAppearance->OnClothingRight();
                break;
            case 2:
                l_pAppearance->OnHeadLeft();
                break;
            case 3:
                l_pAppearance->OnHeadRight();
                break;
            case 4:
                l_pAppearance->OnTattooRight();
                break;
            case 5:
                l_pAppearance->OnBodyLeft();
                break;
            case 6:
                l_pAppearance->OnSkinButton();
                l_pAppearance->m_skinGrid.ClickAt(static_cast<int8_t>(r_in.Byte()) / 16.0f,
                                                  static_cast<int8_t>(r_in.Byte()) / 16.0f);
                break;
            default:
                l_pAppearance->OnColourChosen(static_cast<int16_t>(r_in.Byte() * 3 - 200));
                break;
            }
        }
        const CResRef l_cClothing = l_pAppearance->GetClothing();
        bool l_bListed = l_cClothing.IsEmpty();
        for (const CPanelCharGenAppearance::Clothing& r_clothing : l_pAppearance->m_clothes) {
            l_bListed = l_bListed || r_clothing.m_cItem == l_cClothing;
        }
        Check(l_bListed);
        l_pAppearance->OnOk();

        auto* l_pPortrait = new CPanelCharGenPortrait(l_oid);
        l_pPortrait->m_pOwner = l_pMain;
        l_pPortrait->OpenOnTop();
        const int32_t l_nCount = l_pPortrait->m_list.GetCount();
        l_pPortrait->OnPortraitSelected(l_nCount > 0 ? r_in.Byte() % l_nCount : -1);
        l_pPortrait->m_list.OnScrolled(r_in.Byte());
        l_pPortrait->OnCancel();

        RunByHand(r_in, l_oid, r_stats);

        delete l_pMain;
        m_pDriver->Run(0.05);
        std::copy(m_aFeats.begin(), m_aFeats.end(), g_pRules->m_lstFeats.get());
    }

    // ---- the by-hand screens ----

    // A feat id near the table (beyond it now and then), or one of the top values that mean none.
    static uint16_t FeatId(ByteReader& r_in)
    {
        const uint16_t l_nRaw = r_in.Le16();
        return l_nRaw >= 0xFF00 ? l_nRaw : static_cast<uint16_t>(l_nRaw % (g_pRules->m_nNumFeats + 8));
    }

    static void MutateFeats(ByteReader& r_in)
    {
        const uint8_t l_nChanges = static_cast<uint8_t>(r_in.Byte() % 17);
        const int32_t l_nMasters = std::max<int32_t>(g_pRules->m_nNumMasterFeats, 0);
        for (uint8_t i = 0; i < l_nChanges; ++i) {
            CQDFeat& r_feat = g_pRules->m_lstFeats[g_pRules->m_pnFeatIndex[r_in.Byte() % g_pRules->m_nNumFeatIndex]];
            const uint8_t l_nMaster = r_in.Byte();
            r_feat.m_nMasterFeat = l_nMaster >= 0xF0 ? l_nMaster : static_cast<uint8_t>(l_nMaster % (l_nMasters + 2));
            r_feat.m_nRequiredFeats[0] = FeatId(r_in);
            r_feat.m_nRequiredFeats[1] = FeatId(r_in);
            r_feat.m_lstOrPrereqFeats[r_in.Byte() % CQDFeat::kOrPrereqFeats] = FeatId(r_in);
        }
    }

    static void CheckStats(const CQDCCreatureStatsFull& a_stats)
    {
        const int32_t l_nMaxRank = static_cast<int32_t>(a_stats.GetTotalLevel()) + 3;
        for (uint16_t i = 0; i < a_stats.GetNumSkills(); ++i) {
            Check(a_stats.GetSkillRank(i) >= 0 && a_stats.GetSkillRank(i) <= l_nMaxRank);
        }
        Check(a_stats.m_nSkillPoints < 0x8000);
        std::vector<uint16_t> l_feats = a_stats.m_aFeats;
        std::sort(l_feats.begin(), l_feats.end());
        Check(std::adjacent_find(l_feats.begin(), l_feats.end()) == l_feats.end());
        const int32_t l_nSpells = g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->m_nNumSpells : 0;
        for (uint8_t l_nLevel = 0; l_nLevel < CQDCCreatureStats::kSpellLevels; ++l_nLevel) {
            std::vector<int32_t> l_known;
            for (uint16_t i = 0; i < a_stats.GetNumKnownSpells(0, l_nLevel); ++i) {
                l_known.push_back(a_stats.GetKnownSpell(0, l_nLevel, static_cast<uint8_t>(i)));
            }
            for (int32_t l_nSpell : l_known) {
                Check(l_nSpell >= 0 && l_nSpell < l_nSpells);
            }
            std::sort(l_known.begin(), l_known.end());
            Check(std::adjacent_find(l_known.begin(), l_known.end()) == l_known.end());
        }
        for (uint8_t l_nDomain : {a_stats.GetDomain1(0), a_stats.GetDomain2(0)}) {
            Check(l_nDomain == 255 || l_nDomain < g_pRules->m_nNumDomains);
        }
    }

    static void Select(CGuiScrollList& r_list, ByteReader& r_in)
    {
        const int32_t l_nCount = r_list.GetItemCount();
        r_list.m_tabs.Select(l_nCount > 0 ? r_in.Byte() % (l_nCount + 1) - 1 : -1);
    }

    // Presses then OK, or Cancel when the last press byte says so.
    static bool Confirm(ByteReader& r_in) { return r_in.Byte() % 8 != 7; }

    static void PlaySkills(CPanelCharGenSkills& r_screen, ByteReader& r_in)
    {
        for (int i = 0; i < 12; ++i) {
            Select(r_screen.m_list, r_in);
            switch (r_in.Byte() % 4) {
            case 0: r_screen.OnSkillUp(); break;
            case 1: r_screen.OnSkillDown(); break;
            case 2: r_screen.OnRecommend(); break;
            default: break;
            }
        }
        if (Confirm(r_in)) {
            r_screen.OnOk();
        } else {
            r_screen.OnCancel();
        }
    }

    static void CheckFeatScreen(const CPanelCharGenFeats& a_screen)
    {
        const int32_t l_nAllowed = a_screen.m_nGeneral + a_screen.m_nBonus;
        Check(a_screen.m_nRemaining <= l_nAllowed);
        Check(static_cast<int32_t>(a_screen.m_aChosen.size()) <= l_nAllowed);
        std::vector<uint16_t> l_chosen = a_screen.m_aChosen;
        for (uint16_t l_nFeat : l_chosen) {
            Check(g_pRules->GetFeat(l_nFeat) != nullptr);
        }
        std::sort(l_chosen.begin(), l_chosen.end());
        Check(std::adjacent_find(l_chosen.begin(), l_chosen.end()) == l_chosen.end());
    }

    static void PlayFeats(CPanelCharGenFeats& r_screen, ByteReader& r_in)
    {
        SafePointer<CGuiObjectLife> l_screen(&r_screen.m_life);
        for (int i = 0; i < 12 && l_screen.Get() != nullptr; ++i) {
            switch (r_in.Byte() % 5) {
            case 0:
                Select(r_screen.m_available, r_in);
                r_screen.OnAdd();
                if (r_screen.m_pPopup != nullptr && GetGuiMan()->GetTopPanel() == r_screen.m_pPopup.get()) {
                    CPanelFeatsPopup& r_popup = *r_screen.m_pPopup;
                    const int32_t l_nRows = static_cast<int32_t>(r_popup.m_aFeats.size());
                    if (l_nRows > 0 && (r_in.Byte() & 1) != 0) {
                        r_popup.m_list.SelectRow(r_in.Byte() % l_nRows);
                    }
                    if ((r_in.Byte() & 1) != 0) {
                        r_popup.OnOk();
                    }
                    if (r_screen.m_pPopup != nullptr && GetGuiMan()->GetTopPanel() == r_screen.m_pPopup.get()) {
                        r_popup.OnCancel();
                    }
                }
                break;
            case 1:
                Select(r_screen.m_known, r_in);
                r_screen.OnRemove();
                break;
            case 2: r_screen.OnReset(); break;
            case 3: r_screen.OnRecommend(); break;
            default: break;
            }
            CheckFeatScreen(r_screen);
        }
        if (Confirm(r_in)) {
            r_screen.OnOk();
        } else {
            r_screen.OnCancel();
        }
    }

    static void PlaySpells(CPanelCharGenSpells& r_screen, ByteReader& r_in)
    {
        for (int i = 0; i < 12; ++i) {
            switch (r_in.Byte() % 6) {
            case 0:
                Select(r_screen.m_availBox, r_in);
                r_screen.OnAdd();
                break;
            case 1:
                Select(r_screen.m_knownBox, r_in);
                r_screen.OnRemove();
                break;
            case 2: r_screen.OnReset(); break;
            case 3: r_screen.OnRecommend(); break;
            case 4: r_screen.m_tabGroup.Select(r_in.Byte() % CQDCCreatureStats::kSpellLevels); break;
            default: r_screen.FillLevel(r_in.Byte() % CQDCCreatureStats::kSpellLevels); break;
            }
        }
        if (Confirm(r_in)) {
            r_screen.OnOk();
        } else {
            r_screen.OnCancel();
        }
    }

    static void PlayDomains(CPanelCharGenDomain& r_screen, ByteReader& r_in)
    {
        for (int i = 0; i < 6; ++i) {
            switch (r_in.Byte() % 4) {
            case 0:
                Select(r_screen.m_list, r_in);
                r_screen.OnChoose();
                break;
            case 1:
                r_screen.m_chosenGroup.Select(r_in.Byte() % 3 - 1);
                r_screen.OnGiveBack();
                break;
            case 2: r_screen.OnRecommend(); break;
            default: break;
            }
        }
        if (Confirm(r_in)) {
            r_screen.OnOk();
        } else {
            r_screen.OnCancel();
        }
    }

    static void PlaySchool(CPanelCharGenSchool& r_screen, ByteReader& r_in)
    {
        if ((r_in.Byte() & 1) != 0) {
            r_screen.OnRecommend();
        } else {
            r_screen.m_group.Select(r_in.Byte() % 9);
        }
        if (Confirm(r_in)) {
            r_screen.OnOk();
        } else {
            r_screen.OnCancel();
        }
    }

    // a_bOpened: the screen has just opened (it stays when its OK cannot be taken).
    static void PlayFamiliar(CPanelCharGenFamiliar& r_screen, ByteReader& r_in, CQDCCreatureStatsFull& r_stats,
                             bool a_bOpened)
    {
        const int32_t l_nCount = r_screen.m_list.GetItemCount();
        const int32_t l_nSelected = r_screen.m_list.GetSelection();
        Check(!a_bOpened || (l_nCount == 0 ? l_nSelected == -1 : (l_nSelected >= 0 && l_nSelected < l_nCount)));
        for (int i = 0; i < 4; ++i) {
            switch (r_in.Byte() % 4) {
            case 0:
                Select(r_screen.m_list, r_in);
                r_screen.OnSelected(r_screen.m_list.GetSelection());
                break;
            case 1: r_screen.GenerateName(); break;
            case 2: r_screen.m_nameEditBox.SetText(CTavString()); break;
            default: break;
            }
        }
        const int32_t l_nRows = r_screen.m_pKinds != nullptr ? r_screen.m_pKinds->m_nNumRows : 0;
        const int32_t l_bFamiliar = r_screen.m_nMode == CPanelCharGenFamiliar::kModeFamiliar;
        const int32_t l_nBefore = l_bFamiliar != 0 ? r_stats.m_nFamiliarType : r_stats.m_nCompanionType;
        if (Confirm(r_in)) {
            r_screen.OnOk();
            const int32_t l_nAfter = l_bFamiliar != 0 ? r_stats.m_nFamiliarType : r_stats.m_nCompanionType;
            Check(l_nAfter == l_nBefore || (l_nAfter >= 0 && l_nAfter < l_nRows));
        } else {
            r_screen.OnCancel();
        }
    }

    void RunByHand(ByteReader& r_in, uint32_t a_oid, CQDCCreatureStatsFull& r_stats)
    {
        WriteTable("hen_familiar.2da", Text(r_in));
        WriteTable("hen_companion.2da", Text(r_in));
        g_pTavResMan->UpdateResourceDirectory(CTavString("OVERRIDE:"));
        g_pRules->m_p2DArrays->ClearCached2DAs();
        MutateFeats(r_in);

        static const uint8_t s_aClasses[] = {10, 1, 9, 2, 3, 7, 4, 0};
        r_stats.m_nNumClasses = 1;
        r_stats.m_nLevelUpClass = 0;
        r_stats.SetClass(0, s_aClasses[r_in.Byte() % sizeof(s_aClasses)]);
        r_stats.SetClassLevel(0, static_cast<uint8_t>(r_in.Byte() % 20 + 1));
        const int32_t l_bLevelUp = r_in.Byte() & 1;
        r_stats.m_nStartingPackage = static_cast<uint8_t>(r_in.Byte() % 5);
        r_stats.SetINTBase(static_cast<uint8_t>(r_in.Byte() % 20 + 3));
        r_stats.m_nFamiliarType = static_cast<int8_t>(r_in.Byte()) * 3;
        r_stats.m_nCompanionType = static_cast<int8_t>(r_in.Byte()) * 3;

        CPanelTop* l_pFirst = nullptr;
        switch (r_in.Byte() % 7) {
        case 0: l_pFirst = new CPanelCharGenSkills(a_oid, l_bLevelUp); break;
        case 1: {
            const auto l_nGeneral = static_cast<uint8_t>(r_in.Byte() % 3);
            l_pFirst = new CPanelCharGenFeats(a_oid, l_bLevelUp, l_nGeneral, static_cast<uint8_t>(r_in.Byte() % 3));
            break;
        }
        case 2: l_pFirst = new CPanelCharGenSpells(a_oid, l_bLevelUp); break;
        case 3: l_pFirst = new CPanelCharGenSchool(a_oid, l_bLevelUp); break;
        case 4: l_pFirst = new CPanelCharGenDomain(a_oid, l_bLevelUp); break;
        default: {
            auto* l_pFamiliar = new CPanelCharGenFamiliar(a_oid, r_in.Byte() & 1, l_bLevelUp);
            l_pFamiliar->m_nLevel = r_in.Byte() % 30;
            l_pFirst = l_pFamiliar;
            break;
        }
        }
        CPanel* l_pMain = GetGuiMan()->GetTopPanel();
        l_pFirst->m_pOwner = l_pMain;
        l_pFirst->OpenOnTop();
        // Each screen hands over to the next on OK; the chain is at most skills, feats, school,
        // spells and familiar long.
        CPanel* l_pPlayed = nullptr;
        for (int l_nScreen = 0; l_nScreen < 8; ++l_nScreen) {
            CPanel* l_pTop = GetGuiMan()->GetTopPanel();
            const bool l_bOpened = l_pTop != l_pPlayed;
            l_pPlayed = l_pTop;
            if (auto* l_pSkills = dynamic_cast<CPanelCharGenSkills*>(l_pTop)) {
                PlaySkills(*l_pSkills, r_in);
            } else if (auto* l_pFeats = dynamic_cast<CPanelCharGenFeats*>(l_pTop)) {
                PlayFeats(*l_pFeats, r_in);
            } else if (auto* l_pSpells = dynamic_cast<CPanelCharGenSpells*>(l_pTop)) {
                PlaySpells(*l_pSpells, r_in);
            } else if (auto* l_pDomains = dynamic_cast<CPanelCharGenDomain*>(l_pTop)) {
                PlayDomains(*l_pDomains, r_in);
            } else if (auto* l_pSchool = dynamic_cast<CPanelCharGenSchool*>(l_pTop)) {
                PlaySchool(*l_pSchool, r_in);
            } else if (auto* l_pFamiliar = dynamic_cast<CPanelCharGenFamiliar*>(l_pTop)) {
                PlayFamiliar(*l_pFamiliar, r_in, r_stats, l_bOpened);
            } else {
                break;
            }
            CheckStats(r_stats);
        }
    }

    std::vector<CQDFeat> m_aFeats;

    qdv::test::TempInstall m_install;
    std::unique_ptr<qdv::test::FrontEndDriver> m_pDriver;
};

}  // namespace

// Mesa's software rasterizer keeps per-thread state of its own that it frees at no point before
// exit (terminating the EGL display at exit does not free it either); the leak check is for our
// code, so the driver's library is left out of it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Harness* s_pHarness = [] {
        auto* l_pHarness = new Harness();
        // The client goes before the process's own objects that it still uses.
        std::atexit([] { delete s_pHarness; });
        return l_pHarness;
    }();
    ByteReader l_in(a_pData, a_nSize);
    s_pHarness->Run(l_in);
    return 0;
}
