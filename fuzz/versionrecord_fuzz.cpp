// Fuzz target for the version record reader: arbitrary bytes become a file that is read as a
// program, for each key of the record and one that no record has.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. a key that is not found gives an empty value;
//   2. a value found is a text of the file: no zero byte in it and never longer than the file.
//
// Seeds: fuzz/corpus/versionrecord (a fixture program with a record, one without, one cut inside
// its section headers), remade with  QDV_WRITE_SEEDS=fuzz/corpus/versionrecord build-fuzz/fuzz/versionrecord_fuzz
//   mkdir -p /tmp/versionrecord-corpus
//   build-fuzz/fuzz/versionrecord_fuzz /tmp/versionrecord-corpus fuzz/corpus/versionrecord -max_total_time=300
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzzsupport.h"
#include "platform/os.h"
#include "testsupport/elfwriter.h"

namespace {

using qdv::fuzz::Check;

void WriteFileBytes(const std::string& a_sPath, const std::string& a_bytes)
{
    std::ofstream l_out(a_sPath, std::ios::binary | std::ios::trunc);
    l_out.write(a_bytes.data(), static_cast<std::streamsize>(a_bytes.size()));
}

void WriteSeeds(const std::string& a_sFolder)
{
    qdv::test::ElfWriter l_with;
    l_with.AddSection(".text", std::string(16, '\x90'));
    l_with.AddVersionRecord({{"FileVersion", "1.0.0.1"}, {"PrivateBuild", "1"}, {"ProductVersion", "1.0.0.1"}});
    qdv::test::ElfWriter::Layout l_layout;
    const std::string l_bytes = l_with.Build(&l_layout);
    WriteFileBytes(a_sFolder + "/record.elf", l_bytes);
    WriteFileBytes(a_sFolder + "/cut.elf", l_bytes.substr(0, l_layout.m_nSectionHeaderOffset + 100));
    qdv::test::ElfWriter l_without;
    l_without.AddSection(".text", "code");
    WriteFileBytes(a_sFolder + "/norecord.elf", l_without.Build());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::fuzz::WriteSeedsIfAsked("QDV_WRITE_SEEDS", WriteSeeds);
    static qdv::fuzz::KeptInstall& s_folder = qdv::fuzz::Kept<qdv::fuzz::KeptInstall>();
    const std::string l_sPath = s_folder.Path("program");
    WriteFileBytes(l_sPath, std::string(reinterpret_cast<const char*>(a_pData), a_nSize));
    for (const char* l_pKey : {"FileVersion", "PrivateBuild", "ProductVersion", "Comments"}) {
        std::string l_sValue = "stale";
        const bool l_bFound = qdv::os::ReadVersionRecord(l_sPath, l_pKey, l_sValue);
        Check(l_bFound || l_sValue.empty());
        Check(l_sValue.find('\0') == std::string::npos && l_sValue.size() <= a_nSize);
    }
    return 0;
}
