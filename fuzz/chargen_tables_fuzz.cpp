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
// Promises checked for every input:
//   1. the starting equipment never holds more than its count can say (255);
//   2. no feat is in the feat list twice after a package;
//   3. the chosen clothing is empty or one of the "ChargenClothes" blueprints.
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
#include "clientchargen/panelchargenmain.h"
#include "clientchargen/panelchargenpackage.h"
#include "clientchargen/panelchargensteps.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/safepointer.h"
#include "tavbase/tavresman.h"
#include "testsupport/frontenddriver.h"
#include "testsupport/tempinstall.h"

namespace {

#define Check(a_bPromise) CheckAt(a_bPromise, __LINE__)
void CheckAt(bool a_bPromise, int a_nLine)
{
    if (!a_bPromise) {
        std::fprintf(stderr, "broken promise at line %d\n", a_nLine);
        std::abort();
    }
}

// Bytes taken in order; past the end every read answers 0.
struct Reader {
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
    uint8_t Byte() { return m_nPos < m_nSize ? m_pData[m_nPos++] : 0; }
    std::string Text()
    {
        const size_t l_nLength = static_cast<size_t>(Byte() | (Byte() << 8));
        const size_t l_nTaken = std::min(l_nLength, m_nSize - std::min(m_nPos, m_nSize));
        std::string l_sText(reinterpret_cast<const char*>(m_pData) + std::min(m_nPos, m_nSize), l_nTaken);
        m_nPos += l_nTaken;
        return l_sText;
    }
};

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
    }

    void WriteTable(const char* a_pName, const std::string& a_sRows)
    {
        Check(m_install.WriteFile(std::string("override/") + a_pName, "2DA V2.0\n\n" + a_sRows));
    }

    // Only letters, digits and "_" reach the folder: the harness's own files stay in it.
    static std::string FileName(Reader& r_in)
    {
        const uint8_t l_nLength = static_cast<uint8_t>(r_in.Byte() % 24);
        std::string l_sName;
        for (uint8_t i = 0; i < l_nLength; ++i) {
            static const char s_aLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789_m";
            l_sName += s_aLetters[r_in.Byte() % (sizeof(s_aLetters) - 1)];
        }
        return l_sName;
    }

    void Run(Reader& r_in)
    {
        WriteTable("packages.2da", r_in.Text());
        WriteTable("qd_fzpref.2da", r_in.Text());
        WriteTable("qd_fzeq.2da", r_in.Text());
        WriteTable("chargenclothes.2da", r_in.Text());
        Check(m_install.WriteFile("override/qd_fzcloth.uti", r_in.Text()));
        WriteTable("portraits.2da", r_in.Text());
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

        delete l_pMain;
        m_pDriver->Run(0.05);
    }

    qdv::test::TempInstall m_install;
    std::unique_ptr<qdv::test::FrontEndDriver> m_pDriver;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Harness* s_pHarness = [] {
        auto* l_pHarness = new Harness();
        // The client goes before the process's own objects that it still uses.
        std::atexit([] { delete s_pHarness; });
        return l_pHarness;
    }();
    Reader l_in{a_pData, a_nSize};
    s_pHarness->Run(l_in);
    return 0;
}
