// Fuzz target for the module editor's hak lists: arbitrary bytes are read as a hak's key list and
// turned into the list of resources with the haks holding them.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. a refused hak holds no resources;
//   2. the resources are sorted (case folded, then type) without duplicates, every name at most
//      16 characters;
//   3. the resource list has one entry per resource, each naming this hak once.
// Reads outside the bytes are the sanitizers' to catch: the input is handed over in a buffer of
// exactly its size.
//
// Seeds: fuzz/corpus/hakkeys (a hak of three keys, two differing only in case, one of sixteen
// characters; an empty hak).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzzsupport.h"
#include "qdtoolset/qdthakpaklist.h"
#include "tavbase/erffile.h"

using qdv::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    const std::vector<uint8_t> l_bytes(a_pData, a_pData + a_nSize);
    TERFMemoryInput l_input(l_bytes.data(), l_bytes.size());
    TQDHakPakList l_list;
    l_list.Haks.push_back(std::make_unique<TQDHakPak>(CTavString(""), nullptr));
    TQDHakPak& l_hak = *l_list.Haks.back();
    const bool l_bRead = l_hak.ReadKeys(l_input, nullptr);
    if (!l_bRead) {
        Check(l_hak.Count() == 0);
    }
    for (int32_t l_n = 0; l_n < l_hak.Count(); ++l_n) {
        Check(l_hak.Resources[l_n].m_sName.GetLength() <= 16);
        if (l_n > 0) {
            Check(CompareNameTypeEntries(l_hak.Resources[l_n - 1], l_hak.Resources[l_n]) < 0);
        }
    }
    l_list.Dirty = true;
    Check(l_list.TotalCount() == l_hak.Count());
    std::unique_ptr<TQDHakPakResourceList> l_pResources = l_list.BuildResourceList();
    Check(l_pResources->Count() == l_hak.Count());
    for (int32_t l_n = 0; l_n < l_pResources->Count(); ++l_n) {
        const TQDHakPakResource* l_pResource = l_pResources->Get(l_n);
        Check(l_pResource->HakCount() == 1 && l_pResource->Haks[0] == &l_hak);
        Check(l_list.Contains(l_pResource->Name, l_pResource->Type));
    }
    return 0;
}
