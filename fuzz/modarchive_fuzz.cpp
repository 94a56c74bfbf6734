// Fuzz target for the module editor's module archive reader and writer: arbitrary bytes are
// opened as a module archive into a temporary MODULES folder (unpacked into a work folder), the
// module is saved to another archive, that archive is opened again, and the module is closed.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. opening answers one of the documented results (0, 2-5, 11-16) and saving 0, 8 or 10;
//   2. every file written lies inside its work folder: the installation holds nothing but the
//      two archives and the folders "temp<N>" of "modules", whose entries are plain files;
//   3. what was saved unpacks again with its strings, and closing leaves no work folder behind.
//
// Seeds: fuzz/corpus/modarchive (a module with a description, an area and a script; a module of
// one empty entry; the writer's own output), remade with
//   QDV_WRITE_SEEDS=fuzz/corpus/modarchive build-fuzz/fuzz/modarchive_fuzz
//   build-fuzz/fuzz/modarchive_fuzz /tmp/modarchive-corpus fuzz/corpus/modarchive -max_total_time=300
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzzsupport.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"
#include "testsupport/erfwriter.h"

namespace {

namespace fs = std::filesystem;
using qdv::fuzz::Check;

struct Editor {
    qdv::fuzz::ScratchInstall m_scratch;
    std::unique_ptr<CTavResMan> m_pResMan;

    Editor()
    {
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        m_scratch.install.MakeDir("modules");
    }
};

std::string Ifo()
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    l_gff.CreateGFFFile(&l_top, CTavString("IFO "), CTavString("V3.2"));
    l_gff.WriteFieldCTavString(&l_top, CTavString("1.69"), "Mod_MinGameVer");
    CResGFFListRef l_areas;
    l_gff.AddList(&l_areas, &l_top, "Mod_Area_list");
    CResGFFStructRef l_area;
    l_gff.AddListElement(&l_area, &l_areas, 6);
    l_gff.WriteFieldCResRef(&l_area, CResRef("area001"), "Area_Name");
    std::vector<uint8_t> l_bytes;
    l_gff.SaveToBuffer(l_bytes);
    return std::string(l_bytes.begin(), l_bytes.end());
}

void WriteSeeds(const std::string& a_sFolder)
{
    const auto l_write = [&](const char* a_pName, const std::string& a_bytes) {
        std::ofstream(a_sFolder + "/" + a_pName, std::ios::binary) << a_bytes;
    };
    qdv::test::ErfWriter l_module("MOD ", "V1.0");
    l_module.AddDescription(0, "A module");
    l_module.Add("module", 2014, Ifo());
    l_module.Add("area001", 2012, "ARE V3.2");
    l_module.Add("on_enter", 2009, "void main() {}");
    l_module.SetListGap(24);
    l_write("module.mod", l_module.Build());
    qdv::test::ErfWriter l_empty("MOD ", "V0.9");
    l_empty.Add("nothing", 2010, "");
    l_write("empty.mod", l_empty.Build());

    // The writer's own output of the first seed.
    Editor& r_editor = qdv::fuzz::Kept<Editor>();
    r_editor.m_scratch.install.WriteFile("modules/seed.mod", l_module.Build());
    TModule l_open;
    if (l_open.Open(CTavString(r_editor.m_scratch.install.Path("modules/seed.mod").c_str())) == 0 &&
        l_open.Save(CTavString(r_editor.m_scratch.install.Path("modules/saved.mod").c_str())) == 0) {
        l_write("saved.mod", r_editor.m_scratch.install.ReadFile("modules/saved.mod"));
    }
}

bool IsOpenResult(int32_t a_nResult)
{
    return a_nResult == 0 || (a_nResult >= 2 && a_nResult <= 5) || (a_nResult >= 11 && a_nResult <= 16);
}

// Promise 2: nothing but the archives and the work folders' plain files.
void CheckInstallation(const std::string& a_sRoot)
{
    for (const auto& l_entry : fs::recursive_directory_iterator(a_sRoot)) {
        const fs::path l_relative = fs::relative(l_entry.path(), a_sRoot);
        const std::string l_sFirst = l_relative.begin()->string();
        if (l_sFirst == "logs.0" || l_sFirst == "logs") {
            continue;
        }
        Check(l_sFirst == "modules");
        auto l_it = l_relative.begin();
        ++l_it;
        if (l_it == l_relative.end()) {
            continue;
        }
        const std::string l_sSecond = l_it->string();
        ++l_it;
        if (l_it == l_relative.end()) {
            Check(l_sSecond == "in.mod" || l_sSecond == "out.mod" ||
                  (l_sSecond.rfind("temp", 0) == 0 && l_entry.is_directory() && !l_entry.is_symlink()));
            continue;
        }
        ++l_it;
        Check(l_it == l_relative.end() && l_entry.is_regular_file() && !l_entry.is_symlink());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::fuzz::WriteSeedsIfAsked("QDV_WRITE_SEEDS", WriteSeeds);
    Editor& r_editor = qdv::fuzz::Kept<Editor>();
    qdv::test::TempInstall& r_install = r_editor.m_scratch.install;
    if (!r_install.WriteFile("modules/in.mod", std::string(reinterpret_cast<const char*>(a_pData), a_nSize))) {
        return 0;
    }
    {
        TModule l_module;
        const int32_t l_nOpened = l_module.Open(CTavString(r_install.Path("modules/in.mod").c_str()));
        Check(IsOpenResult(l_nOpened));
        CheckInstallation(r_install.Root());
        // The editor keeps a module open after these results (the others close it again).
        if (l_nOpened == 0 || l_nOpened == 14 || l_nOpened == 16) {
            const int32_t l_nSaved = l_module.Save(CTavString(r_install.Path("modules/out.mod").c_str()));
            Check(l_nSaved == 0 || l_nSaved == 8 || l_nSaved == 10);
            CheckInstallation(r_install.Root());
            if (l_nSaved == 0) {
                TModule l_again;
                l_again.ArchivePath = CTavString(r_install.Path("modules/out.mod").c_str());
                Check(l_again.ReadArchive() == 0);
                Check(l_again.GetStringCount() == l_module.GetStringCount());
            }
        }
    }
    // Promise 3: every work folder is gone (a left folder only when an entry made a sub-folder,
    // which unpacking never does).
    for (const auto& l_entry : fs::directory_iterator(r_install.Path("modules"))) {
        Check(!l_entry.is_directory());
    }
    fs::remove(r_install.Path("modules/out.mod"));
    return 0;
}
