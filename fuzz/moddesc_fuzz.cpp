// Fuzz target for the module description reader: arbitrary bytes become the module archive
// "MODULES:fuzz" and its description is read for each of three languages.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. the answer is 0 or 1;
//   2. an answer of 0 always comes with the "nothing to show" reference 67741;
//   3. a text is given (reference -1) only with the answer 1, and it is never longer than the file.
//
// Seeds: fuzz/corpus/moddesc (a reference-only archive, one with two languages):
//   mkdir -p build-fuzz/corpus-moddesc
//   build-fuzz/fuzz/moddesc_fuzz -max_total_time=300 build-fuzz/corpus-moddesc fuzz/corpus/moddesc
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "clientapp/clientmoduledescription.h"
#include "tavbase/tavbase.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

struct Installation {
    Installation()
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
    }
    qdv::fuzz::KeptInstall m_install;
    CTavBase m_base;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    Installation& r_installation = qdv::fuzz::Kept<Installation>();
    const std::string l_bytes(reinterpret_cast<const char*>(a_pData), a_nSize);
    if (!r_installation.m_install.WriteFile("modules/fuzz.mod", l_bytes)) {
        return 0;
    }
    for (int32_t l_nLanguage : {0, 1, 0x7FFFFFFF}) {
        int32_t l_nStrRef = -7;
        CTavString l_sText;
        const int l_nResult = GetModuleDescription(CTavString("MODULES:fuzz"), l_nLanguage, l_nStrRef, l_sText);
        Check(l_nResult == 0 || l_nResult == 1);
        Check(l_nResult == 1 || l_nStrRef == QD_MODULE_DESCRIPTION_NONE);
        if (l_nStrRef == -1) {
            Check(l_nResult == 1);
            Check(static_cast<size_t>(l_sText.GetLength()) <= a_nSize);
        }
    }
    return 0;
}
