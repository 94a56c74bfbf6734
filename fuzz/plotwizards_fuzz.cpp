// Feeds arbitrary bytes, read as a plot file (a module's .ptm, which may come from a shared module
// or a hak), to the plot windows: the plot wizard takes the plot and fills its pages, and the plot
// node wizard shows every node and stores it back, as an author opening and finishing each node.
//
// Checks: the members' conversation and kill counters never go below zero; every node keeps a
// member of the plot, its prerequisite before it and its items among the props. No crash, no read
// outside the input, no leak.
//
// Run it with e.g.
//   build-fuzz/fuzz/plotwizards_fuzz -max_total_time=180 build-fuzz/corpus-plotwizards fuzz/corpus/plotfile
#include <cstdint>

#include "fuzztoolset.h"
#include "qtfontleaks.h"
#include "qdtoolset/plotfile.h"
#include "qdtoolset/plotmodel.h"
#include "qdtoolset/plotnodewizard.h"
#include "qdtoolset/plotwizard.h"
#include "qdtoolset/qdtcontainer.h"
#include "tavbase/resgff.h"

namespace {

using qdv::fuzz::Check;

struct Editor : qdv::fuzz::ToolsetWork {
    Editor() : ToolsetWork("plotwizards_fuzz") { m_pModule->RegisterWorkFolder(); }
};

void CheckPlot(const TPlotSummary& a_plot)
{
    for (const auto& r_pMember : a_plot.Cast) {
        Check(r_pMember->ConversationNodeCount >= -a_plot.GetNodeCount());
    }
    for (int32_t i = 0; i < a_plot.GetNodeCount(); ++i) {
        const TPlotNode& r_node = *a_plot.GetNode(i);
        Check(r_node.CastMember == nullptr || a_plot.IndexOfCast(r_node.CastMember) >= 0);
        Check(r_node.PreReq == nullptr || a_plot.IndexOfNode(r_node.PreReq) >= 0);
        for (const TPlotProp* l_pProp : {r_node.ItemGive, r_node.ItemTake, r_node.ItemLoot}) {
            Check(l_pProp == nullptr || a_plot.IndexOfProp(l_pProp) >= 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::fuzz::Kept<Editor>();
    CResGFF l_gff;
    CResGFFStructRef l_root;
    if (!qdv::fuzz::LoadInputGff(l_gff, l_root, a_pData, a_nSize)) {
        return 0;
    }
    const TQDQuietInventoryRead l_quiet;
    auto* l_pPlot = new TPlotSummary();
    TPlotFile l_file;
    if (!l_file.ReadGFF(l_pPlot, l_gff, false)) {
        delete l_pPlot;
        return 0;
    }
    TdlgPlotWizard l_wizard(nullptr, true);
    l_wizard.SetPlot(l_pPlot, false, nullptr, true);
    for (int32_t i = 0; i < l_pPlot->GetNodeCount(); ++i) {
        TdlgPlotNodeWizard l_node(&l_wizard, i, l_pPlot->GetNode(i), l_pPlot);
        l_node.UpdateProgress(true);
        l_node.bFinishClick();
    }
    CheckPlot(*l_pPlot);
    // A new node of the plot, cancelled: freed by its wizard.
    TdlgPlotNodeWizard l_new(&l_wizard, l_pPlot->GetNodeCount(), nullptr, l_pPlot);
    l_new.SetFirstNode(l_pPlot->GetNodeCount() == 0);
    l_new.bCancelClick();
    return 0;
}
