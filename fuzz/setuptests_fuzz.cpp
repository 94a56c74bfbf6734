// Fuzz target for the configuration program's table-driven tests: arbitrary "qdsetup", "qdsetup2"
// and "videoquality" tables, an arbitrary program file and arbitrary probe values, fed to
// EvaluateTest, GetTestMessage, GetTestErrorMessage and ReadExeVersions, with the version naming
// the scan applies to the values.
//
// Input: four texts, each a 16-bit little-endian length and its bytes (past the end: empty): the
// three tables (each goes after a "2DA V2.0" header into the override folder) and the bytes of the
// program file "prog/qdclient" (a "qdsetup2" row whose LOCATION is "qdclient" reads it). Then up to
// eight (label, value) pairs, each a length byte and its bytes.
//
// Promises checked for every input:
//   1. a result is one of fail, warn, pass and the error result of a "number" row;
//   2. ReadExeVersions appends one "<program>=<version>" entry per row of "qdsetup2";
//   3. a version name ends in the text it names, between " (" and ")".
// Any broken promise aborts, so the fuzzer reports it like a crash.
//
//   build-fuzz/fuzz/setuptests_fuzz -max_total_time=300 fuzz/corpus/setuptests
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qdsetup/setuptests.h"
#include "qdsetup/sysinfo.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"
#include "testsupport/tlkwriter.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::ByteReader;
using qdv::fuzz::Check;

// The installation with a talk table whose entry n reads "#n" (and one with a format in it).
struct Installation : qdv::fuzz::ScratchInstall {
    Installation()
    {
        Check(install.MakeDir("override"));
        Check(install.MakeDir("prog"));
        Check(install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(64, {{5, "%s %d %% %n"}})));
        talk = std::make_unique<CTlkTable>();
        Check(talk->OpenMainTable("HD0:dialog") == 1);
    }
    std::unique_ptr<CTlkTable> talk;
};

std::string Text(ByteReader& r_in)
{
    return r_in.Take(r_in.Le16());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize > (1u << 18)) {
        return 0;
    }
    Installation& r_installation = qdv::fuzz::Kept<Installation>();
    ByteReader l_in(a_pData, a_nSize);
    const char* const l_apTables[] = {"qdsetup", "qdsetup2", "videoquality"};
    for (const char* l_pTable : l_apTables) {
        Check(r_installation.install.WriteFile(std::string("override/") + l_pTable + ".2da",
                                               "2DA V2.0\n" + Text(l_in)));
    }
    Check(r_installation.install.WriteFile("prog/qdclient", Text(l_in)));
    auto l_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
    g_pTavResMan = l_pResMan.get();
    Check(l_pResMan->AddResourceDirectory("OVERRIDE:") == 1);

    for (int l_nPair = 0; l_nPair < 8 && !l_in.Done(); ++l_nPair) {
        const std::string l_sLabel = l_in.Counted();
        const std::string l_sValue = l_in.Counted();
        const int32_t l_nResult = qdv::setup::EvaluateTest(l_sLabel, l_sValue);
        Check(l_nResult >= qdv::setup::kTestFail && l_nResult <= qdv::setup::kTestError);
        const std::string l_sOutcome = qdv::setup::GetTestMessage(l_sLabel, l_nResult);
        qdv::fuzz::TouchBytes(reinterpret_cast<const uint8_t*>(l_sOutcome.data()), l_sOutcome.size());
        const std::string l_sMessage = qdv::setup::GetTestMessage(l_sLabel, l_nPair - 1);
        qdv::fuzz::TouchBytes(reinterpret_cast<const uint8_t*>(l_sMessage.data()), l_sMessage.size());
        const std::string l_sError = qdv::setup::GetTestErrorMessage(l_sLabel);
        qdv::fuzz::TouchBytes(reinterpret_cast<const uint8_t*>(l_sError.data()), l_sError.size());
        const std::string l_sName = qdv::setup::GraphicsRuntimeVersionName(l_sValue);
        Check(l_sName.size() >= l_sValue.size() + 3 &&
              l_sName.compare(l_sName.size() - l_sValue.size() - 1, l_sValue.size(), l_sValue) == 0 &&
              l_sName.back() == ')');
    }

    size_t l_nRows = 0;
    {
        C2DA l_table(CResRef("qdsetup2"));
        if (l_table.Load2DArray() != 0) {
            l_nRows = static_cast<size_t>(l_table.m_nNumRows);
        }
        l_table.Unload2DArray();
    }
    std::vector<std::string> l_versions;
    qdv::setup::ReadExeVersions(l_versions, r_installation.install.Path("prog") + "/");
    Check(l_versions.size() == l_nRows);
    for (const std::string& l_sEntry : l_versions) {
        Check(l_sEntry.find('=') != std::string::npos);
    }

    // The quality table as the options dialog reads it: its columns by name.
    {
        C2DA l_quality(CResRef("videoquality"));
        if (l_quality.Load2DArray() != 0) {
            for (int32_t l_nRow = 0; l_nRow < l_quality.m_nNumRows && l_nRow < 64; ++l_nRow) {
                for (const char* l_pColumn : {"INILABEL", "FAST", "LOW", "GOOD", "BEST"}) {
                    CTavString l_sCell;
                    l_quality.GetCTavStringEntry(l_nRow, CTavString(l_pColumn), l_sCell);
                    qdv::fuzz::TouchBytes(reinterpret_cast<const uint8_t*>(l_sCell.CStr()),
                                          static_cast<uint64_t>(l_sCell.GetLength()));
                }
            }
        }
        l_quality.Unload2DArray();
    }
    l_pResMan.reset();
    g_pTavResMan = nullptr;
    return 0;
}
