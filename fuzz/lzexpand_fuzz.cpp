// Feeds arbitrary bytes to the expansion of the patch server's compressed packages. An expansion
// either gives exactly the length its header announces or fails with an empty result; the input
// compressed by the fixture encoder always expands back to itself.
//
// Seeds: fuzz/corpus/lzexpand, compressed by the fixture encoder (texts, a run, a table, nothing):
//   QDV_WRITE_SEEDS=fuzz/corpus/lzexpand build/fuzz/qdv_fuzz_seeds lzexpand_fuzz
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzzsupport.h"
#include "platform/lzexpand.h"
#include "testsupport/patchfixtures.h"

namespace {

void WriteSeeds(const std::string& a_sFolder)
{
    std::string l_sTable = "2DA V2.0\n\n   Label  Cost\n";
    for (int i = 0; i < 40; ++i) {
        l_sTable += std::to_string(i) + "  Row" + std::to_string(i) + "  " + std::to_string(i * 7 % 13) + "\n";
    }
    const std::pair<const char*, std::string> l_seeds[] = {
        {"text.lz", "The patch server's notes: better quarries, fewer goblins, better quarries again."},
        {"run.lz", std::string(3000, 'q')},
        {"table.lz", l_sTable},
        {"empty.lz", std::string()},
    };
    for (const auto& [l_pName, l_sPlain] : l_seeds) {
        std::FILE* l_pFile = std::fopen((a_sFolder + "/" + l_pName).c_str(), "wb");
        qdv::fuzz::Check(l_pFile != nullptr);
        const std::string l_sPacked = qdv::test::LzCompress(l_sPlain);
        qdv::fuzz::Check(std::fwrite(l_sPacked.data(), 1, l_sPacked.size(), l_pFile) == l_sPacked.size());
        std::fclose(l_pFile);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    using qdv::fuzz::Check;
    qdv::fuzz::WriteSeedsIfAsked("QDV_WRITE_SEEDS", WriteSeeds);
    const std::string l_input(reinterpret_cast<const char*>(a_pData), a_nSize);
    std::string l_expanded;
    const int l_nResult = qdv::inet::ExpandBytes(l_input, l_expanded);
    if (l_nResult == 0) {
        Check(a_nSize >= qdv::inet::kLzHeaderSize);
        const uint32_t l_nLength = qdv::fuzz::Le32(a_pData + 10);
        Check(l_expanded.size() == l_nLength);
    } else {
        Check(l_nResult < 0 && l_nResult >= qdv::inet::kLzGlobalLock && l_expanded.empty());
    }
    std::string l_back;
    Check(qdv::inet::ExpandBytes(qdv::test::LzCompress(l_input), l_back) == 0 && l_back == l_input);
    return 0;
}
