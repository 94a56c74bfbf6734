// Fuzz target for the module editor's voice sets: arbitrary bytes are loaded as a sound set and
// every entry is asked for its resref.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. a set that loads holds exactly one slot per counted entry, and its table fits the bytes;
//   2. a resref answered is at most 16 characters, zero-filled behind them;
//   3. indices outside the slots answer false.
// Reads outside the bytes are the sanitizers' to catch: the input is handed over in a buffer of
// exactly its size.
//
// Seeds: fuzz/corpus/soundset (a set of three voices, one a sixteen-character resref, one empty).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzzsupport.h"
#include "qdtoolset/soundsetfile.h"

using qdv::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    const std::vector<uint8_t> l_bytes(a_pData, a_pData + a_nSize);
    TSoundSetFile l_file;
    const bool l_bLoaded = l_file.Load(l_bytes.data(), l_bytes.size());
    if (l_bLoaded) {
        Check(l_file.Entries.size() == l_file.EntryCount);
        Check(static_cast<uint64_t>(l_file.TableOffset) + 4ull * l_file.EntryCount <= a_nSize);
    } else {
        Check(l_file.Entries.empty());
    }
    const int32_t l_nSlots = static_cast<int32_t>(l_file.Entries.size());
    for (int32_t l_n = -1; l_n <= l_nSlots; ++l_n) {
        uint8_t l_resRef[16];
        std::memset(l_resRef, 0xAA, sizeof(l_resRef));
        const bool l_bFound = l_file.GetSoundResRef(l_n, l_resRef);
        if (l_n < 0 || l_n == l_nSlots) {
            Check(!l_bFound);
        }
        if (l_bFound) {
            const size_t l_nLength = strnlen(reinterpret_cast<const char*>(l_resRef), 16);
            for (size_t l_nAt = l_nLength; l_nAt < 16; ++l_nAt) {
                Check(l_resRef[l_nAt] == 0);
            }
        }
    }
    return 0;
}
