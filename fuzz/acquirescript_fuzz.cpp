// Feeds arbitrary text, as a module's acquire-item script, through the plot engine's merge of its
// managed block, the code-after-comment scan and the extraction of custom code blocks.
//
// Checks: a merge that reports success leaves an insert line inside the script between the two
// markers, and a second merge of the merged lines finds them again at the same place; the comment
// scan gives the same answer for a text whatever follows a "//". No crash, no read outside the
// input, no leak.
//
// Run it with e.g.
//   build-fuzz/fuzz/acquirescript_fuzz -max_total_time=180 build-fuzz/corpus-acquirescript
#include <cstdint>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "qdtoolset/plotmodel.h"
#include "qdtoolset/scriptcreator.h"

namespace {

using qdv::fuzz::Check;

std::string Trimmed(const std::string& a_sLine)
{
    const size_t l_nStart = a_sLine.find_first_not_of(" \t\r\n");
    if (l_nStart == std::string::npos) {
        return std::string();
    }
    return a_sLine.substr(l_nStart, a_sLine.find_last_not_of(" \t\r\n") - l_nStart + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    const std::string l_sText(reinterpret_cast<const char*>(a_pData), a_nSize);
    const std::vector<std::string> l_lines = SplitTextLines(l_sText.data(), l_sText.size());

    TPlotSummary l_plot;
    l_plot.AcquireScript = CResRef("onacquireitem");
    l_plot.AcquireLines = std::make_unique<std::vector<std::string>>(l_lines);
    const int32_t l_nResult = l_plot.MergeAcquireScript();
    Check(l_nResult >= 0 && l_nResult <= 3);
    if (l_nResult == 0 || l_nResult == 1) {
        const std::vector<std::string>& r_merged = *l_plot.AcquireLines;
        const int32_t l_nInsert = l_plot.AcquireInsertLine;
        Check(l_nInsert >= 1 && l_nInsert <= static_cast<int32_t>(r_merged.size()));
        Check(Trimmed(r_merged[static_cast<size_t>(l_nInsert - 1)]).rfind(kManagedCodeBegins, 0) == 0);
        l_plot.AddAcquireLine("PWSetMinLocalIntAndJournalForItemAcquired(\"p001state\", \"\", 1, \"x\", 0);");
        TPlotSummary l_again;
        l_again.AcquireScript = CResRef("onacquireitem");
        l_again.AcquireLines = std::make_unique<std::vector<std::string>>(*l_plot.AcquireLines);
        Check(l_again.MergeAcquireScript() == 1);
        Check(l_again.AcquireInsertLine == l_nInsert);
    }

    bool l_bInComment = false;
    const bool l_bCode = TPlotSummary::CodeFollows(l_sText, false, &l_bInComment);
    const size_t l_nSlashes = l_sText.find("//");
    if (l_nSlashes != std::string::npos && l_sText.find("/*") == std::string::npos &&
        l_sText.find("*/") == std::string::npos) {
        Check(TPlotSummary::CodeFollows(l_sText.substr(0, l_nSlashes + 2) + "code", false, nullptr) == l_bCode);
    }

    CTavString l_sHeader;
    CTavString l_sBody;
    const bool l_bClosed = ExtractCustomBlocks(l_lines, l_sHeader, l_sBody);
    Check(!l_bClosed || l_sText.find(kCustomBodyEnd) != std::string::npos);
    return 0;
}
