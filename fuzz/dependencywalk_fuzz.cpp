// Fuzz target for the module editor's dependency walk: the input is split into a script text and
// the bytes of an item generator blueprint. The script goes through ScanIncludes directly and, as
// a work-folder script, through Gather (its includes are 1 to 16 arbitrary bytes, possibly naming
// itself); the blueprint is read by the item generator's reader, written back and read again, and
// walked through Gather and WalkBlueprint.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. an item generator that was read writes, and reads again with the same fields;
//   2. every found name is a file of the work folder: no name with a path separator or a parent
//      step is ever listed, so no path built from one leaves the folder;
//   3. nothing is written: the scratch installation holds exactly the files the target wrote.
//
// Input layout: two bytes (little endian) give the script's length, the script follows, the rest
// is the blueprint. Seeds: fuzz/corpus/dependencywalk, remade with
//   QDV_WRITE_SEEDS=fuzz/corpus/dependencywalk build-fuzz/fuzz/dependencywalk_fuzz
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitemgenerator.h"
#include "qdtoolset/qdtobjectdependencies.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"

namespace {

using qdv::fuzz::Check;

struct Editor {
    qdv::fuzz::ScratchInstall m_scratch;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<TModule> m_pModule;

    Editor()
    {
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        m_scratch.install.MakeDir("modules/temp0");
        m_pModule = std::make_unique<TModule>();
        m_pModule->SetWorkFolder(".\\modules\\temp0");
    }
};

std::string Input(const std::string& a_sScript, const std::string& a_sBlueprint)
{
    const size_t l_nLength = a_sScript.size();
    std::string l_out;
    l_out += static_cast<char>(l_nLength & 0xFF);
    l_out += static_cast<char>((l_nLength >> 8) & 0xFF);
    return l_out + a_sScript + a_sBlueprint;
}

void WriteSeeds(const std::string& a_sFolder)
{
    const std::string l_sPath = a_sFolder + "/generator.utg";
    TQDItemGeneratorTemplate l_gen;
    l_gen.TemplateResRef = CResRef("fz_gen");
    l_gen.Value = 4;
    l_gen.ResRefList.push_back(std::make_unique<CResRef>("gem"));
    l_gen.ResRefList.push_back(std::make_unique<CResRef>("fz_gen"));
    l_gen.Save(CTavString(l_sPath.c_str()));
    std::ifstream l_in(l_sPath, std::ios::binary);
    const std::string l_sBlueprint((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(l_sPath);
    std::ofstream(a_sFolder + "/includes", std::ios::binary)
        << Input("/* a\n b */ #include \"fz_main\"\n  #include \"../x\"\n// #include \"q\"\n#include \"inc\" /* c\n",
                 l_sBlueprint);
}

std::string Fields(const TQDItemGenerator& a_gen)
{
    std::string l_out = std::string(a_gen.TemplateResRef.GetResRefStr().CStr()) + "|" + a_gen.Tag.CStr() + "|" +
                        a_gen.Comment.CStr() + "|" + std::to_string(a_gen.Scale) + "|" + std::to_string(a_gen.Value);
    for (const auto& r_pItem : a_gen.ResRefList) {
        l_out += "|" + std::string(r_pItem->GetResRefStr().CStr());
    }
    return l_out;
}

std::vector<std::string> Lines(const std::string& a_sText)
{
    std::vector<std::string> l_lines;
    size_t l_nStart = 0;
    for (size_t i = 0; i <= a_sText.size(); ++i) {
        if (i == a_sText.size() || a_sText[i] == '\n') {
            l_lines.push_back(a_sText.substr(l_nStart, i - l_nStart));
            l_nStart = i + 1;
        }
    }
    return l_lines;
}

size_t CountFiles(const std::string& a_sRoot)
{
    size_t l_nCount = 0;
    std::error_code l_error;
    for (auto l_it = std::filesystem::recursive_directory_iterator(a_sRoot, l_error);
         !l_error && l_it != std::filesystem::recursive_directory_iterator(); l_it.increment(l_error)) {
        l_nCount += l_it->is_regular_file() ? 1 : 0;
    }
    return l_nCount;
}

void CheckFound(const TQDResourceNameList& a_found)
{
    for (const TQDNamedItem& r_item : a_found.m_items) {
        const char* l_pName = r_item.m_sText.CStr();
        Check(std::strpbrk(l_pName, "/\\") == nullptr && std::strcmp(l_pName, "..") != 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::fuzz::WriteSeedsIfAsked("QDV_WRITE_SEEDS", WriteSeeds);
    Editor& r_editor = qdv::fuzz::Kept<Editor>();
    qdv::test::TempInstall& r_install = r_editor.m_scratch.install;
    qdv::fuzz::ByteReader l_reader(a_pData, a_nSize);
    const std::string l_sScript = l_reader.Take(l_reader.Le16());
    const std::string l_sBlueprint = l_reader.Take(a_nSize);

    std::error_code l_error;
    std::filesystem::remove_all(r_install.Path("modules/temp0"), l_error);
    r_install.MakeDir("modules/temp0");
    if (!r_install.WriteFile("modules/temp0/fz_main.nss", l_sScript) ||
        !r_install.WriteFile("modules/temp0/fz_gen.utg", l_sBlueprint)) {
        return 0;
    }
    r_editor.m_pModule->RegisterWorkFolder();
    const size_t l_nFiles = CountFiles(r_install.Root());

    {
        TQDObjectDependencies l_walker;
        TQDResourceNameList l_found;
        TQDMissingList l_missing;
        l_walker.BindLists(&l_found, &l_missing);
        l_walker.ScanIncludes(Lines(l_sScript));
        l_found.Clear();
        ClearDependencyMissingList(l_missing);
        l_walker.Gather(CResRef("fz_main"), 2009, &l_missing, &l_found);
        CheckFound(l_found);
        l_walker.Gather(CResRef("fz_gen"), 2055, &l_missing, &l_found);
        l_walker.WalkBlueprint(CResRef("fz_gen"), 2055);
        CheckFound(l_found);
        l_walker.BindLists(nullptr, nullptr);
    }
    Check(CountFiles(r_install.Root()) == l_nFiles);

    TQDItemGeneratorTemplate l_first;
    if (l_first.Load(CTavString("fz_gen"), kNoResType) != 1) {
        return 0;
    }
    const std::string l_sPath = r_install.Path("modules/temp0/fz_gen.utg");
    Check(l_first.Save(CTavString(l_sPath.c_str())) != 0);
    r_editor.m_pModule->RegisterWorkFolder();
    TQDItemGeneratorTemplate l_second;
    Check(l_second.Load(CTavString("fz_gen"), kNoResType) == 1);
    Check(Fields(l_first) == Fields(l_second));
    return 0;
}
