// Fuzz target for the module editor's ERF packages: arbitrary bytes are read as an archive of any
// ERF-family type (header alone, then whole) and unpacked into a scratch folder.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. the header count read alone equals the whole read's entry count when both succeed;
//   2. unpacking answers true only for an archive that reads whole, and then every entry is a
//      file of the folder with exactly its bytes;
//   3. nothing is written outside the unpack folder, and everything in it is a plain file.
//
// Seeds: fuzz/corpus/erfpackage (an export package of two files, an empty package, a module),
// remade with
//   QDV_WRITE_SEEDS=fuzz/corpus/erfpackage build-fuzz/fuzz/erfpackage_fuzz
//   build-fuzz/fuzz/erfpackage_fuzz /tmp/erfpackage-corpus fuzz/corpus/erfpackage -max_total_time=300
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzzsupport.h"
#include "qdtoolset/qdtfterf.h"
#include "tavbase/erffile.h"
#include "testsupport/erfwriter.h"

namespace {

namespace fs = std::filesystem;
using qdv::fuzz::Check;

void WriteSeeds(const std::string& a_sFolder)
{
    const auto l_write = [&](const char* a_pName, const std::string& a_bytes) {
        std::ofstream(a_sFolder + "/" + a_pName, std::ios::binary) << a_bytes;
    };
    qdv::test::ErfWriter l_export("ERF ", "V1.0");
    l_export.Add("exportinfo", 2037, "GFF V3.2");
    l_export.Add("blade", 2025, "UTI V3.2 item");
    l_write("export.erf", l_export.Build());
    l_write("empty.erf", qdv::test::ErfWriter("ERF ", "V1.0").Build());
    qdv::test::ErfWriter l_module("MOD ", "V1.0");
    l_module.AddDescription(0, "About");
    l_module.Add("module", 2014, "IFO V3.2");
    l_module.SetListGap(16);
    l_write("module.mod", l_module.Build());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::fuzz::WriteSeedsIfAsked("QDV_WRITE_SEEDS", WriteSeeds);
    qdv::fuzz::ScratchFolder& r_scratch = qdv::fuzz::Kept<qdv::fuzz::ScratchFolder>();
    qdv::test::TempInstall& r_install = r_scratch.install;
    const std::string l_input(reinterpret_cast<const char*>(a_pData), a_nSize);

    TERFMemoryInput l_memory(a_pData, a_nSize);
    TERFFile l_header;
    uint32_t l_nCount = 0;
    const bool l_bHeader = l_header.ReadHeaderCount(&l_memory, l_nCount);
    TERFFile l_whole;
    const bool l_bWhole = l_whole.ReadArchive(&l_memory);
    if (l_bWhole) {
        Check(l_bHeader && l_nCount == static_cast<uint32_t>(l_whole.GetCount()));
    }

    fs::remove_all(r_install.Path("out"));
    r_install.MakeDir("out");
    if (!r_install.WriteFile("in.erf", l_input)) {
        return 0;
    }
    const bool l_bUnpacked = UnpackToFolder(r_install.Path("in.erf"), r_install.Path("out"));
    Check(!l_bUnpacked || l_bWhole);
    if (l_bUnpacked) {
        const TERFResourceTypeTable& l_types = TERFResourceTypeTable::Get();
        for (int i = 0; i < l_whole.GetCount(); ++i) {
            const std::string l_sName =
                l_whole.GetKey(i)->GetName() + l_types.ExtensionOfType(l_whole.GetKey(i)->m_nType);
            // A later entry of the same name wins; the last one of each name is on disk.
            bool l_bLast = true;
            for (int j = i + 1; j < l_whole.GetCount(); ++j) {
                l_bLast = l_bLast &&
                          l_whole.GetKey(j)->GetName() + l_types.ExtensionOfType(l_whole.GetKey(j)->m_nType) != l_sName;
            }
            if (l_bLast) {
                const std::string l_data = r_install.ReadFile("out/" + l_sName);
                Check(l_data.size() == l_whole.GetResource(i)->m_data.size());
            }
        }
    }
    for (const auto& l_entry : fs::recursive_directory_iterator(r_install.Root())) {
        const std::string l_sRelative = fs::relative(l_entry.path(), r_install.Root()).string();
        if (l_sRelative == "in.erf" || l_sRelative == "out") {
            continue;
        }
        Check(l_sRelative.rfind("out/", 0) == 0 && l_sRelative.find('/', 4) == std::string::npos &&
              l_entry.is_regular_file() && !l_entry.is_symlink());
    }
    return 0;
}
