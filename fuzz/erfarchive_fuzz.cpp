// Fuzz target for the archive editor's whole-archive reader and writer: arbitrary bytes are read
// as an archive; what reads whole is written back and read again.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. a refused input leaves nothing open (no key, resource or string) and says why;
//   2. what was read never holds more resource bytes than the input had;
//   3. what was read is written and reads back whole with the same strings, keys and bytes, and
//      writing that again gives the same file.
//
// Seeds: fuzz/corpus/erfarchive (a hak with a description and three resources, an empty erf, a
// module with the module editor's gap between its lists), remade with
//   QDV_WRITE_SEEDS=fuzz/corpus/erfarchive build-fuzz/fuzz/erfarchive_fuzz
//   mkdir -p /tmp/erfarchive-corpus
//   build-fuzz/fuzz/erfarchive_fuzz /tmp/erfarchive-corpus fuzz/corpus/erfarchive -max_total_time=300
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzzsupport.h"
#include "tavbase/erffile.h"
#include "testsupport/erfwriter.h"

namespace {

using qdv::fuzz::Check;

bool SameContent(const TERFFile& a_left, const TERFFile& a_right)
{
    if (a_left.GetTypeTag() != a_right.GetTypeTag() || a_left.GetCount() != a_right.GetCount() ||
        a_left.GetStringCount() != a_right.GetStringCount() ||
        a_left.m_nDescriptionReference != a_right.m_nDescriptionReference) {
        return false;
    }
    for (int i = 0; i < a_left.GetStringCount(); ++i) {
        if (a_left.GetString(i)->m_nLanguage != a_right.GetString(i)->m_nLanguage ||
            a_left.GetString(i)->m_text != a_right.GetString(i)->m_text) {
            return false;
        }
    }
    for (int i = 0; i < a_left.GetCount(); ++i) {
        if (a_left.GetKey(i)->GetName() != a_right.GetKey(i)->GetName() ||
            a_left.GetKey(i)->m_nType != a_right.GetKey(i)->m_nType ||
            a_left.GetResource(i)->m_data != a_right.GetResource(i)->m_data) {
            return false;
        }
    }
    return true;
}

void WriteSeed(const std::string& a_sPath, const std::string& a_bytes)
{
    std::ofstream l_out(a_sPath, std::ios::binary | std::ios::trunc);
    l_out.write(a_bytes.data(), static_cast<std::streamsize>(a_bytes.size()));
}

void WriteSeeds(const std::string& a_sFolder)
{
    qdv::test::ErfWriter l_hak("HAK ");
    l_hak.AddDescription(0, std::string("Title\nhttp://\nText") + '\0');
    l_hak.Add("armour", 2025, "item bytes");
    l_hak.Add("abcdefghijklmnop", 2017, "2DA V2.0\n");
    l_hak.Add("empty", 10, "");
    WriteSeed(a_sFolder + "/three.hak", l_hak.Build());
    WriteSeed(a_sFolder + "/empty.erf", qdv::test::ErfWriter("ERF ").Build());
    qdv::test::ErfWriter l_module("MOD ");
    l_module.AddDescription(0, "module");
    l_module.Add("module", 2014, "IFO V3.2");
    l_module.Add("area", 2012, "ARE V3.2");
    l_module.SetListGap(16);
    l_module.SetDescriptionReference(0xFFFFFFFF);
    WriteSeed(a_sFolder + "/gap.mod", l_module.Build());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::fuzz::WriteSeedsIfAsked("QDV_WRITE_SEEDS", WriteSeeds);
    TERFFile l_file;
    if (!l_file.ReadFromMemory(a_pData, a_nSize)) {
        Check(l_file.GetCount() == 0 && l_file.GetStringCount() == 0 && !l_file.GetReadError().empty());
        return 0;
    }
    uint64_t l_nHeld = 0;
    for (int i = 0; i < l_file.GetCount(); ++i) {
        l_nHeld += l_file.GetResource(i)->m_data.size();
    }
    Check(l_nHeld <= a_nSize);

    std::string l_written;
    Check(l_file.WriteToMemory(l_written));
    TERFFile l_reread;
    Check(l_reread.ReadFromMemory(l_written.data(), l_written.size()));
    Check(SameContent(l_file, l_reread));
    std::string l_again;
    Check(l_reread.WriteToMemory(l_again));
    Check(l_again == l_written);
    return 0;
}
