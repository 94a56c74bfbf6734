// Fuzz target for the module editor's module info: arbitrary bytes become module.ifo of a work
// folder, are read through TIFO::ReadIFO, written back with WriteIFO and read again.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. what was read writes, and the written file reads again;
//   2. the second read gives the same values as the first (the writer keeps every field the
//      reader takes but global variables of an unknown kind, and the module id is carried over);
//   3. hak and talk-table names that are no plain names never make a path: registering the haks
//      never adds a key table for them.
//
// Seeds: fuzz/corpus/editorifo (a module info of every field, an old one with a top-level hak) and
// the GFF seeds of fuzz/corpus/gff, remade with
//   QDV_WRITE_SEEDS=fuzz/corpus/editorifo build-fuzz/fuzz/editorifo_fuzz
//   build-fuzz/fuzz/editorifo_fuzz /tmp/editorifo-corpus fuzz/corpus/editorifo fuzz/corpus/gff
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "fuzzsupport.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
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
        m_scratch.install.MakeDir("hak");
        m_pModule = std::make_unique<TModule>();
        m_pModule->SetWorkFolder(".\\modules\\temp0");
    }
};

std::string Bytes(CResGFF& r_gff)
{
    std::vector<uint8_t> l_bytes;
    r_gff.SaveToBuffer(l_bytes);
    return std::string(l_bytes.begin(), l_bytes.end());
}

void WriteSeeds(const std::string& a_sFolder)
{
    TIFO l_info;
    l_info.ModuleName.AddString(0, CTavString("Name"));
    l_info.Areas.push_back(std::make_unique<CResRef>("area001"));
    l_info.HakPaks = {CTavString("a"), CTavString("..\\b")};
    auto l_pVar = std::make_unique<TGlobalVar>();
    l_pVar->m_nKind = 4;
    l_pVar->m_nDword = 7;
    l_info.GlobalVars.push_back(std::move(l_pVar));
    l_info.Variables.Add(std::make_unique<TQDScriptVariable>(CTavString("v"), CTavString("text")));
    const std::string l_sPath = a_sFolder + "/full.ifo";
    l_info.WriteIFO(CTavString(l_sPath.c_str()));

    CResGFF l_old;
    CResGFFStructRef l_top;
    l_old.CreateGFFFile(&l_top, CTavString("IFO "), CTavString("V3.2"));
    l_old.WriteFieldCResRef(&l_top, CResRef("oldhak"), "Mod_Hak");
    l_old.WriteFieldCTavString(&l_top, CTavString("1.100"), "Mod_MinGameVer");
    std::ofstream(a_sFolder + "/old.ifo", std::ios::binary) << Bytes(l_old);
}

// The values the writer carries, as one text.
std::string Values(const TIFO& a_info)
{
    std::string l_out = std::string(a_info.MinGameVersion.CStr()) + "|" + a_info.ModuleTag.CStr() + "|" +
                        a_info.CustomTlk.CStr() + "|" + std::to_string(a_info.CreatorId) + "|" +
                        std::to_string(a_info.ModuleVersion) + "|" + std::to_string(a_info.ExpansionPack) + "|" +
                        std::to_string(a_info.XPScale) + "|" + std::to_string(a_info.StartYear) + "|" +
                        std::to_string(a_info.Areas.size()) + "|" + std::to_string(a_info.HakPaks.size()) + "|" +
                        std::to_string(a_info.CutScenes.size()) + "|" + std::to_string(a_info.Expansions.size()) + "|" +
                        std::to_string(a_info.Variables.GetCount()) + "|";
    l_out.append(reinterpret_cast<const char*>(a_info.ModuleId), 16);
    // A variable of an unknown kind is read but not written back.
    for (const auto& l_pVar : a_info.GlobalVars) {
        if (l_pVar->m_nKind < 2 || l_pVar->m_nKind > 5) {
            continue;
        }
        l_out += std::to_string(l_pVar->m_nKind) + ":" + std::to_string(l_pVar->m_nDword) + ":" +
                 std::to_string(l_pVar->m_nInt) + ",";
    }
    for (const CResRef& l_script : a_info.EventScripts) {
        l_out += l_script.GetResRefStr().CStr();
    }
    return l_out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::fuzz::WriteSeedsIfAsked("QDV_WRITE_SEEDS", WriteSeeds);
    Editor& r_editor = qdv::fuzz::Kept<Editor>();
    qdv::test::TempInstall& r_install = r_editor.m_scratch.install;
    if (!r_install.WriteFile("modules/temp0/module.ifo",
                             std::string(reinterpret_cast<const char*>(a_pData), a_nSize))) {
        return 0;
    }
    r_editor.m_pModule->RegisterWorkFolder();
    TIFO l_first;
    l_first.SetResRef(CResRef("module"));
    if (l_first.ReadIFO() != 1) {
        return 0;
    }
    const std::string l_sPath = r_install.Path("modules/temp0/module.ifo");
    Check(l_first.WriteIFO(CTavString(l_sPath.c_str())) == 1);
    r_editor.m_pModule->RegisterWorkFolder();
    TIFO l_second;
    l_second.SetResRef(CResRef("module"));
    Check(l_second.ReadIFO() == 1);
    const std::string l_sFirst = Values(l_first);
    const std::string l_sSecond = Values(l_second);
    if (l_sFirst != l_sSecond) {
        for (const std::string* l_pText : {&l_sFirst, &l_sSecond}) {
            for (char l_c : *l_pText) {
                std::fprintf(stderr, l_c >= 0x20 && l_c < 0x7F ? "%c" : "\\x%02X", static_cast<unsigned char>(l_c));
            }
            std::fprintf(stderr, "\n");
        }
    }
    Check(l_sFirst == l_sSecond);

    for (const CTavString& l_sHak : l_second.HakPaks) {
        if (!IsAcceptedHakName(l_sHak)) {
            Check(!LoadHakPakList({l_sHak}, nullptr) || l_sHak.IsEmpty());
        }
    }
    return 0;
}
