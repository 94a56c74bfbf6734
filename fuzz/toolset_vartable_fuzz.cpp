// Feeds arbitrary bytes to the module editor's variable table as the top struct of a GFF file,
// as every blueprint, area instance file and module information of a module carries one.
//
// For every input that loads as a GFF: the root's "VarTable" is read into a table (elements of
// an unknown type are dropped, so the table holds no more variables than the list), the table is
// written into a new file, that file's bytes are loaded again and read into a second table, and
// the two tables must be equal; the second table written out again must give the same bytes.
//
// Seeds are in fuzz/corpus/toolset_vartable; they are remade with
//   TOOLSET_VARTABLE_WRITE_SEEDS=fuzz/corpus/toolset_vartable build-fuzz/fuzz/toolset_vartable_fuzz
// and a run is
//   mkdir -p build-fuzz/corpus-toolset-vartable
//   build-fuzz/fuzz/toolset_vartable_fuzz -max_total_time=300 build-fuzz/corpus-toolset-vartable fuzz/corpus/toolset_vartable
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "qdtoolset/qdtftvar.h"
#include "tavbase/resgff.h"

namespace {

using qdv::fuzz::Check;

// The table written into the top struct of a new file, as bytes.
std::vector<uint8_t> Written(const TQDScriptVariableTable& a_table)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    Check(l_gff.CreateGFFFile(&l_top, "UTT ", "V3.2") != 0);
    a_table.WriteGFF(&l_gff, &l_top);
    std::vector<uint8_t> l_bytes;
    Check(l_gff.SaveToBuffer(l_bytes) != 0);
    return l_bytes;
}

void WriteSeed(const std::string& a_sFolder, const char* a_pName, const TQDScriptVariableTable& a_table)
{
    const std::vector<uint8_t> l_bytes = Written(a_table);
    std::ofstream l_file(a_sFolder + "/" + a_pName, std::ios::binary);
    l_file.write(reinterpret_cast<const char*>(l_bytes.data()), static_cast<std::streamsize>(l_bytes.size()));
    Check(l_file.good());
}

void WriteSeeds(const std::string& a_sFolder)
{
    TQDScriptVariableTable l_table;
    l_table.Add(std::make_unique<TQDScriptVariable>(CTavString("nCount"), 3));
    l_table.Add(std::make_unique<TQDScriptVariable>(CTavString("fRate"), 0.25f));
    l_table.Add(std::make_unique<TQDScriptVariable>(CTavString("sWord"), CTavString("open sesame")));
    l_table.Add(std::make_unique<TQDScriptVariable>(CTavString("nCount"), 3));
    WriteSeed(a_sFolder, "three_types", l_table);
    TQDScriptVariableTable l_one;
    l_one.Add(std::make_unique<TQDScriptVariable>(CTavString(""), CTavString("")));
    WriteSeed(a_sFolder, "empty_texts", l_one);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::WriteSeedsIfAsked("TOOLSET_VARTABLE_WRITE_SEEDS", WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize > (1u << 20)) {
        return 0;
    }
    CResGFF l_input;
    CResGFFStructRef l_root;
    if (!qdv::fuzz::LoadInputGff(l_input, l_root, a_pData, a_nSize)) {
        return 0;
    }
    TQDScriptVariableTable l_first;
    l_first.ReadGFF(&l_input, &l_root);
    CResGFFListRef l_list;
    const uint32_t l_nElements = l_input.GetList(&l_list, &l_root, "VarTable") ? l_input.GetListCount(&l_list) : 0;
    Check(static_cast<uint32_t>(l_first.GetCount()) <= l_nElements);

    const std::vector<uint8_t> l_bytes = Written(l_first);
    CResGFF l_again;
    CResGFFStructRef l_againRoot;
    Check(qdv::fuzz::LoadInputGff(l_again, l_againRoot, l_bytes.data(), l_bytes.size()));
    TQDScriptVariableTable l_second;
    l_second.ReadGFF(&l_again, &l_againRoot);
    Check(l_second.GetCount() == l_first.GetCount());
    Check(l_second.IsEqual(l_first));
    Check(l_first.IsEqual(l_second));
    Check(Written(l_second) == l_bytes);
    return 0;
}
