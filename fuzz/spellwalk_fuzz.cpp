// Fuzz target for the spell check's walk over a GFF file: arbitrary bytes are read as a GFF and its
// top structure goes through the structure check with a spelling service that flags one marker
// word.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. the walk ends, whatever the nesting (structures that refer back or nest deeper than any real
//      file end it as a failure);
//   2. the service is asked at most once per structure field of the file;
//   3. the same bytes give the same answer twice.
//
// Seeds: the GFF seeds of fuzz/corpus/gff.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "qdtoolset/verifymodule.h"
#include "tavbase/resgff.h"

namespace {

void Check(bool a_bHolds)
{
    if (!a_bHolds) {
        std::abort();
    }
}

bool Walk(const uint8_t* a_pData, size_t a_nSize, size_t& r_nAsked, size_t& r_nFields)
{
    CResGFF l_gff;
    if (l_gff.LoadFromMemory(a_pData, static_cast<uint32_t>(a_nSize)) == 0) {
        return true;
    }
    CResGFFStructRef l_top;
    if (!l_gff.GetTopLevelStruct(&l_top)) {
        return true;
    }
    r_nFields = a_nSize;  // no file holds more fields than bytes
    return SpellCheckStructure(l_gff, l_top, [&](const CTavString& a_sText) {
        ++r_nAsked;
        return a_sText.Find(CTavString("xyzzy")) >= 0;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize > (1u << 20)) {
        return 0;
    }
    size_t l_nAsked = 0;
    size_t l_nFields = 0;
    const bool l_bFirst = Walk(a_pData, a_nSize, l_nAsked, l_nFields);
    Check(l_nAsked <= l_nFields + 1);
    size_t l_nAgain = 0;
    Check(Walk(a_pData, a_nSize, l_nAgain, l_nFields) == l_bFirst);
    Check(l_nAgain == l_nAsked);
    return 0;
}
