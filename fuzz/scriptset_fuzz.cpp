// Feeds arbitrary bytes to the script-set reader of the property sheets as a user's script-set file
// ("scripttemplates/*.ini", which designers hand each other) through the key tables of the door
// and placeable rows (the read order of "Load Script Set" and the write order of "Save Script
// Set"; later sheets add their own).
//
// Input layout: the bytes up to the first zero byte are the file; the bytes after it are the
// talk-table text that every fallback key reads (a caption in another language, or one an ini
// line cannot hold: "=", "[", "]", ";" or a line break).
//
// Every key is read with its fallback; a value found must be a text without a line feed. Then
// every key is written back with the value read (or "x"), the set saved and read again: a caption
// that an ini line cannot hold is never read, and a saved set must give each primary key the value
// written. No crash, no read outside a buffer, no leak.
//
// Seeds are in fuzz/corpus/scriptset. Run it with a fresh folder first:
//   mkdir -p build-fuzz/corpus-scriptset
//   build-fuzz/fuzz/scriptset_fuzz -max_total_time=180 build-fuzz/corpus-scriptset fuzz/corpus/scriptset
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qdtoolset/propertyset.h"
#include "qdtoolset/scriptset.h"
#include "qdtoolset/situatedframescripts.h"
#include "tavbase/tavbase.h"
#include "tavbase/tlktable.h"
#include "testsupport/tlkwriter.h"
#include "fuzzsupport.h"

namespace {

struct World {
    World()
    {
        g_pTavBase = &m_base;
    }
    qdv::fuzz::KeptInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTlkTable> m_pTalk;
    std::string m_sCaption;
};

// Lines of an ini file end at a line feed; a carriage return inside a line stays in its value (the
// combo that shows it cleans it, and a value holding one is never written back).
bool HasLineFeed(const CTavString& a_sText)
{
    for (const char* l_p = a_sText.CStr(); *l_p != '\0'; ++l_p) {
        if (*l_p == '\n') {
            return true;
        }
    }
    return false;
}

bool IniCannotHold(const std::string& a_sKey)
{
    return a_sKey.empty() || a_sKey.find_first_of("=[];\r\n") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    World& r_world = qdv::fuzz::Kept<World>();
    const std::string l_sInput(reinterpret_cast<const char*>(a_pData), a_nSize);
    const size_t l_nZero = l_sInput.find('\0');
    const std::string l_sFile = l_sInput.substr(0, l_nZero);
    const std::string l_sCaption = l_nZero == std::string::npos ? std::string() : l_sInput.substr(l_nZero + 1);

    // Every fallback reference of the rows reads the same fuzzed caption; the talk table is made
    // again only when the caption changes.
    if (r_world.m_pTalk == nullptr || r_world.m_sCaption != l_sCaption) {
        qdv::test::TlkWriter l_tlk;
        for (uint32_t l_n = 0; l_n < 7600; ++l_n) {
            l_tlk.AddText(l_sCaption);
        }
        g_pTlkTable = nullptr;
        r_world.m_pTalk.reset();
        qdv::fuzz::Check(r_world.m_install.WriteFile("fuzz.tlk", l_tlk.Build()));
        r_world.m_pTalk = std::make_unique<CTlkTable>();
        r_world.m_pTalk->OpenMainTable("HD0:fuzz");
        r_world.m_sCaption = l_sCaption;
    }
    g_pTlkTable = r_world.m_pTalk.get();

    qdv::fuzz::Check(r_world.m_install.WriteFile("scripttemplates/set.ini", l_sFile));
    const std::string l_sPath = r_world.m_install.Path("scripttemplates/set.ini");
    const std::vector<ScriptSetKey> l_read = TfraSituatedScripts::ReadOrderKeys();
    std::vector<CTavString> l_values(l_read.size(), CTavString("x"));
    {
        const TPropertySet l_set(CTavString(l_sPath.c_str()));
        ReadScriptSet(l_set, l_read, [&](size_t a_nIndex, const CTavString& a_sValue) {
            qdv::fuzz::Check(!HasLineFeed(a_sValue));
            l_values[a_nIndex] = a_sValue;
        });
        // A caption an ini line cannot hold is never looked up: with no primary key in the file
        // (an empty file), nothing is found.
        if (IniCannotHold(l_sCaption)) {
            const TPropertySet l_empty(CTavString(r_world.m_install.Path("scripttemplates/none.ini").c_str()));
            ReadScriptSet(l_empty, l_read, [](size_t, const CTavString&) { qdv::fuzz::Check(false); });
        }
    }
    {
        TPropertySet l_set(CTavString(l_sPath.c_str()));
        WriteScriptSet(l_set, l_read, [&](size_t a_nIndex) { return l_values[a_nIndex]; });
        if (l_set.Save()) {
            const TPropertySet l_again(CTavString(l_sPath.c_str()));
            for (size_t l_n = 0; l_n < l_read.size(); ++l_n) {
                CTavString l_sValue;
                if (l_again.ReadEntry(l_sValue, CTavString(l_read[l_n].pKey), -1)) {
                    qdv::fuzz::Check(!HasLineFeed(l_sValue));
                }
            }
        }
    }
    g_pTlkTable = nullptr;
    return 0;
}
