// Fuzz target for the client's texture-pack patch files: the patch list "qdvpatch.ini", which the
// updater brings from the patch server, and the archives it names in the patch folder, which the
// client adds to its resources at start and whenever the texture quality changes.
//
// The input is cut at its first zero byte: before it the list's text, after it the bytes of the
// archive "fuzzed.erf" in the patch folder (listed as "fuzzed"). The client then loads the patch files twice, the
// second time as a reload (each archive taken out first).
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. an archive is added only from the patch folder: a listed name with an alias, a folder or a
//      way up is refused, and no resource of the archive outside the patch folder ever becomes
//      known to the resource manager;
//   2. each load answers 0 or 1, whatever the list and the archive hold.
//
// Seeds: fuzz/corpus/texturepatch (lists and archives written by the fixture writer):
//   QDV_WRITE_SEEDS=fuzz/corpus/texturepatch build/fuzz/qdv_fuzz_seeds texturepatch_fuzz
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "clientapp/qdclientapp.h"
#include "fuzzsupport.h"
#include "lumarin/lumerrorlog.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/erfwriter.h"

using qdv::fuzz::Check;

namespace {

struct Client {
    Client()
    {
        SetLumErrorLogPath(install.install.Path("LM_ERROR.LOG"));
        Check(install.install.MakeDir("patch"));
        qdv::test::ErfWriter l_outside("ERF ");
        l_outside.Add("outside_tex", 3, "outside");
        Check(install.install.WriteFile("outside.erf", l_outside.Build()));
        resources = std::make_unique<CTavResMan>(int64_t{1} << 28);
        g_pTavResMan = resources.get();
        app = std::make_unique<CQDClientApp>();
    }
    qdv::fuzz::ScratchInstall install;
    std::unique_ptr<CTavResMan> resources;
    std::unique_ptr<CQDClientApp> app;
};

void WriteSeeds(const std::string& a_sFolder)
{
    qdv::test::ErfWriter l_pack("ERF ");
    l_pack.Add("yard_grass", 3, std::string(128, 'g'));
    l_pack.Add("yard_wall", 3, std::string(64, 'w'));
    const std::pair<const char*, std::string> l_seeds[] = {
        {"one_pack", "[Patch]\nPatchFile000=fuzzed\n" + std::string(1, '\0') + l_pack.Build()},
        {"escaping", "[Patch]\nPatchFile000=../outside\nPatchFile001=HD0:outside\nPatchFile002=fuzzed\n" +
                         std::string(1, '\0') + l_pack.Build()},
        {"missing_and_gap", "[Patch]\nPatchFile000=nothere\nPatchFile002=fuzzed\n" + std::string(1, '\0')},
    };
    for (const auto& [l_pName, l_sBytes] : l_seeds) {
        std::FILE* l_pFile = std::fopen((a_sFolder + "/" + l_pName).c_str(), "wb");
        Check(l_pFile != nullptr && std::fwrite(l_sBytes.data(), 1, l_sBytes.size(), l_pFile) == l_sBytes.size());
        std::fclose(l_pFile);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::fuzz::WriteSeedsIfAsked("QDV_WRITE_SEEDS", WriteSeeds);
    if (a_nSize > (1u << 18)) {
        return 0;
    }
    Client& r_client = qdv::fuzz::Kept<Client>();
    const std::string l_sInput(reinterpret_cast<const char*>(a_pData), a_nSize);
    const size_t l_nCut = std::min(l_sInput.find('\0'), l_sInput.size());
    const std::string l_sList = l_sInput.substr(0, l_nCut);
    Check(r_client.install.install.WriteFile("qdvpatch.ini", l_sList));
    if (l_nCut < l_sInput.size()) {
        Check(r_client.install.install.WriteFile("patch/fuzzed.erf", l_sInput.substr(l_nCut + 1)));
    } else {
        std::filesystem::remove(r_client.install.install.Path("patch/fuzzed.erf"));
    }
    const int l_nFirst = r_client.app->LoadPatchFiles(0);
    const int l_nSecond = r_client.app->LoadPatchFiles(1);
    Check(l_nFirst == 0 || l_nFirst == 1);
    Check(l_nSecond == 0 || l_nSecond == 1);
    Check(g_pTavResMan->Exists(CResRef("outside_tex"), 3, nullptr) == 0);
    // The one plain list of the seeds: its archive's resources are known.
    if (l_sList == "[Patch]\nPatchFile000=fuzzed\n" && l_nFirst == 1) {
        Check(g_pTavResMan->Exists(CResRef("yard_grass"), 3, nullptr) != 0);
    }
    // The archives go again, so that the next input starts from the installation alone.
    g_pTavResMan->RemoveEncapsulatedResourceFile(CTavString("PATCH:fuzzed"));
    return 0;
}
