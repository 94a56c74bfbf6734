// Feeds arbitrary bytes to the plot file reader (a module's .ptm or a template's .ptt, which may
// come from a shared module or a hak), as a plot and as a template, writes what it read back and
// reads that again.
//
// Checks: every node read has a cast member of the plot, a prerequisite standing before it and
// items among the plot's props; the second reading has as many members, props and nodes as the
// first, with the same references. No crash, no read outside the input, no leak.
//
// Run it with e.g.
//   build-fuzz/fuzz/plotfile_fuzz -max_total_time=180 build-fuzz/corpus-plotfile
#include <cstdint>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "qdtoolset/plotfile.h"
#include "qdtoolset/plotmodel.h"
#include "tavbase/resgff.h"

namespace {

using qdv::fuzz::Check;

// The plot's references by position, checked on the way.
std::string Shape(const TPlotSummary& a_plot)
{
    std::string l_sShape = std::to_string(a_plot.GetCastCount()) + "/" + std::to_string(a_plot.GetPropCount()) + "/" +
                           std::to_string(a_plot.GetResourceCount()) + ":";
    for (int32_t i = 0; i < a_plot.GetNodeCount(); ++i) {
        const TPlotNode& r_node = *a_plot.GetNode(i);
        const int32_t l_nCast = a_plot.IndexOfCast(r_node.CastMember);
        const int32_t l_nPreReq = r_node.PreReq != nullptr ? a_plot.IndexOfNode(r_node.PreReq) : -1;
        Check(l_nCast >= 0);
        Check(l_nPreReq < i);
        Check(r_node.PreReq == nullptr || l_nPreReq >= 0);
        Check(r_node.Unlocker == nullptr || a_plot.IndexOfCast(r_node.Unlocker) >= 0);
        for (const TPlotProp* l_pProp : {r_node.ItemGive, r_node.ItemTake, r_node.ItemLoot}) {
            Check(l_pProp == nullptr || a_plot.IndexOfProp(l_pProp) >= 0);
        }
        l_sShape += " " + std::to_string(l_nCast) + "<" + std::to_string(l_nPreReq) + "u" +
                    std::to_string(a_plot.IndexOfCast(r_node.Unlocker)) + "g" +
                    std::to_string(a_plot.IndexOfProp(r_node.ItemGive)) + "t" +
                    std::to_string(a_plot.IndexOfProp(r_node.ItemTake)) + "l" +
                    std::to_string(a_plot.IndexOfProp(r_node.ItemLoot));
    }
    return l_sShape;
}

void ReadWriteRead(const uint8_t* a_pData, size_t a_nSize, bool a_bTemplate)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    if (!qdv::fuzz::LoadInputGff(l_gff, l_root, a_pData, a_nSize)) {
        return;
    }
    TPlotFile l_file;
    TPlotSummary l_first;
    if (!l_file.ReadGFF(&l_first, l_gff, a_bTemplate)) {
        return;
    }
    const std::string l_sFirst = Shape(l_first);
    CResGFF l_written;
    Check(l_file.WriteGFF(&l_first, l_written, a_bTemplate));
    std::vector<uint8_t> l_bytes;
    Check(l_written.SaveToBuffer(l_bytes) == 1);
    CResGFF l_again;
    Check(l_again.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())) == 1);
    TPlotSummary l_second;
    Check(l_file.ReadGFF(&l_second, l_again, a_bTemplate));
    // A plot names its props' blueprints, which no resource manager finds here: only a
    // template keeps its props' items through the round trip, so only the shapes are compared.
    Check(Shape(l_second) == l_sFirst);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    ReadWriteRead(a_pData, a_nSize, false);
    ReadWriteRead(a_pData, a_nSize, true);
    return 0;
}
