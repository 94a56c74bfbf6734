// Feeds arbitrary bytes to the plot file reader (a module's .ptm or a template's .ptt, which may
// come from a shared module or a hak), as a plot and as a template, writes what it read back and
// reads that again.
//
// Checks: every node read has a cast member of the plot, a prerequisite standing before it and
// items among the plot's props; the second reading has as many members, props and nodes as the
// first, with the same references. No crash, no read outside the input, no leak.
//
// Run it with e.g.
//   build-fuzz/fuzz/plotfile_fuzz -max_total_time=180 build-fuzz/corpus-plotfile fuzz/corpus/plotfile
// Seeds (a plot and a template of a small quest): fuzz/corpus/plotfile, remade with
//   QDV_WRITE_SEEDS=fuzz/corpus/plotfile build-fuzz/fuzz/plotfile_fuzz
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "platform/prompter.h"
#include "qdtoolset/plotfile.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/plotmodel.h"
#include "tavbase/resgff.h"

namespace {

using qdv::fuzz::Check;

// Inventories with more items than places report so through the prompter: answered at once,
// no window.
class SilentPrompter : public qdv::forms::CPrompter {
public:
    qdv::forms::Answer Show(QWidget*, const QString&, const QString&, qdv::forms::Icon, qdv::forms::Buttons,
                            qdv::forms::Answer a_default) override
    {
        return a_default;
    }
};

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

// A giver who hands over a key, and the door it opens.
void WriteSeeds(const std::string& a_sFolder)
{
    TPlotSummary l_plot;
    l_plot.SetID(3);
    l_plot.JournalTag = CTavString("seed");
    auto l_pGiver = std::make_unique<TPlotCastMember>();
    auto l_pCreature = std::make_unique<TQDCreatureTemplate>();
    l_pCreature->Tag = CTavString("Giver");
    l_pGiver->SetBlueprint(std::move(l_pCreature));
    TPlotCastMember* l_pGiverMember = l_pGiver.get();
    l_plot.InsertCast(std::move(l_pGiver), -1);
    auto l_pDoor = std::make_unique<TPlotCastMember>();
    l_pDoor->SetBlueprint(std::make_unique<TQDDoorTemplate>());
    TPlotCastMember* l_pDoorMember = l_pDoor.get();
    l_plot.InsertCast(std::move(l_pDoor), -1);
    auto l_pProp = std::make_unique<TPlotProp>();
    l_pProp->Item = std::make_unique<TQDItemTemplate>();
    l_pProp->Item->TemplateResRef = CResRef("key");
    l_plot.InsertProp(std::move(l_pProp), -1);
    l_plot.Resources.push_back(TPlotResource{"p003q001_show", 2009});
    auto l_pFirst = std::make_unique<TPlotNode>();
    l_pFirst->SetCastMember(l_pGiverMember);
    l_pFirst->HasConv = true;
    l_pFirst->SetItemGive(l_plot.GetProp(0));
    l_pFirst->Conversation.HeaderAction = CTavString("// header\n");
    TPlotNode* l_pFirstNode = l_pFirst.get();
    l_plot.InsertNode(std::move(l_pFirst), -1);
    auto l_pSecond = std::make_unique<TPlotNode>();
    l_pSecond->SetCastMember(l_pDoorMember);
    l_pSecond->PreReq = l_pFirstNode;
    l_pSecond->Unlocker = l_pGiverMember;
    l_plot.InsertNode(std::move(l_pSecond), -1);
    TPlotFile l_file;
    for (const bool l_bTemplate : {false, true}) {
        CResGFF l_gff;
        std::vector<uint8_t> l_bytes;
        if (l_file.WriteGFF(&l_plot, l_gff, l_bTemplate) && l_gff.SaveToBuffer(l_bytes) == 1) {
            std::ofstream(a_sFolder + (l_bTemplate ? "/quest.ptt" : "/quest.ptm"), std::ios::binary)
                .write(reinterpret_cast<const char*>(l_bytes.data()), static_cast<std::streamsize>(l_bytes.size()));
        }
    }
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
    qdv::fuzz::WriteSeedsIfAsked("QDV_WRITE_SEEDS", WriteSeeds);
    static SilentPrompter s_prompter;
    const qdv::forms::ScopedPrompter l_prompter(s_prompter);
    // Inventory entries name item blueprints no resource manager holds here.
    const TQDQuietInventoryRead l_quiet;
    ReadWriteRead(a_pData, a_nSize, false);
    ReadWriteRead(a_pData, a_nSize, true);
    return 0;
}
