// Feeds arbitrary bytes to the expansion of the patch server's compressed packages. An expansion
// either gives exactly the length its header announces or fails with an empty result; the input
// compressed by the fixture encoder always expands back to itself.
#include <cstdint>
#include <string>

#include "fuzzsupport.h"
#include "platform/lzexpand.h"
#include "testsupport/patchfixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    using qdv::fuzz::Check;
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
