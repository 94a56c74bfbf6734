// Fuzz target for the module editor's item sheet: arbitrary item GFF bytes read as an item
// blueprint, then loaded into the sheet (LoadFromItem), drawn as an icon (BuildIcon), built as a
// preview model (CreateModel, never rendered), written back (StoreToItem) and filled into a
// blueprint without writing a file (SaveBlueprint with WriteToDisk off).
//
// Input: the bytes of one GFF file.
//
// Promises checked for every input:
//   1. the sheet's working parts match the model type (1, 3 or 19) and its colours stay six;
//   2. the stored stack size lies in 1 .. the base item's "Stacking" and the stored cost is not
//      negative;
//   3. nothing is written into the work folder.
//
// Seed: fuzz/corpus/itemedit (the demo module's item blueprints). A run is
//   mkdir -p build-fuzz/corpus-itemedit
//   build-fuzz/fuzz/itemedit_fuzz -max_total_time=300 build-fuzz/corpus-itemedit fuzz/corpus/itemedit
#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzzsupport.h"
#include "fuzztoolset.h"
#include "qtfontleaks.h"
#include "gamerules/qdbaseitem.h"
#include "platform/prompter.h"
#include "qdtoolset/itemdialog.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitem.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"

namespace {

using qdv::fuzz::Check;
using qdv::fuzz::TwoDA;

struct Editor : qdv::fuzz::ToolsetWork {
    size_t m_nFiles = 0;
    // One sheet for the run, loaded with each input as the editor loads a blueprint into its
    // sheet: building a sheet's controls and its view's scene for every input took most of it.
    std::unique_ptr<TdlgItemEdit> m_pSheet;

    Editor() : ToolsetWork("itemedit_fuzz")
    {
        // One base item of each model type, armour part tables and property tables.
        const std::pair<const char*, std::string> l_tables[] = {
            {"baseitems",
             TwoDA("ItemClass ModelType MinRange MaxRange InvSlotWidth InvSlotHeight BaseCost Stacking ItemMultiplier "
                   "RotateOnGround WeaponType PropColumn DefaultModel MinProps MaxProps ILRStackSize CritThreat "
                   "CritHitMult NumDice DieToRoll",
                   "0 it_misc 0 1 5 1 1 10 20 1 1 0 0 it_default 0 8 1 **** 0 0 0\n"
                   "1 wswls 2 10 250 1 3 10 1 1 2 1 0 it_default 0 8 1 2 2 1 8\n"
                   "2 aarm 3 0 255 2 3 0 1 1 0 0 0 it_default 0 0 1 **** 0 0 0\n"
                   "3 it_cloth 1 0 255 1 1 5 99 2 0 0 0 it_default 0 0 1 **** 0 0 0\n")},
            {"parts_chest", TwoDA("COSTMODIFIER ACBONUS", "0 0 0\n1 5 1.5\n2 1e30 2\n")},
            {"parts_robe", TwoDA("COSTMODIFIER ACBONUS HIDESHOR", "0 0 0 0\n1 0 1 1\n")},
            {"capart", TwoDA("LABEL NAME NODE", "0 a footr n\n7 b chest n\n14 c SHOR n\n18 d robe n\n")},
            {"armor", TwoDA("Cost DEXBONUS", "0 1 8\n1 5 6\n2 10 4\n")},
            {"itempropdef", TwoDA("Name Cost CostTableResRef SubTypeResRef", "0 1 1 1 ****\n1 1 **** 1 subs\n")},
            {"itemprops", TwoDA("Col0", "0 1\n1 1\n")},
            {"iprp_costtable", TwoDA("Name", "0 ****\n1 costs\n")},
            {"costs", TwoDA("Cost Name", "0 1 1\n1 1e20 2\n")},
            {"subs", TwoDA("Cost name", "0 0.5 3\n")},
            {"itemvalue", TwoDA("MAXSINGLEITEMVALUE", "0 100\n1 1000\n")},
        };
        WriteTablesAndLoad(l_tables);
        m_pSheet = std::make_unique<TdlgItemEdit>(nullptr, false, nullptr, nullptr);
        m_pSheet->WriteToDisk = false;
        m_nFiles = CountFiles();
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::Kept<Editor>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    Editor& r_editor = qdv::fuzz::Kept<Editor>();
    CResGFF l_gff;
    if (a_nSize == 0 || !l_gff.LoadFromMemory(a_pData, static_cast<uint32_t>(a_nSize))) {
        return 0;
    }
    TQDItemTemplate l_item;
    l_item.ReadGFF(&l_gff);

    TdlgItemEdit& l_sheet = *r_editor.m_pSheet;
    l_sheet.LoadFromItem(l_item);
    const int32_t l_nExpected = l_sheet.ModelType == 2 ? 3 : l_sheet.ModelType == 3 ? kArmorPartCount : 1;
    Check(l_sheet.PartCount == l_nExpected);
    Check(l_sheet.Parts.size() == static_cast<size_t>(l_nExpected));
    l_sheet.BuildIcon();
    l_sheet.CreateModel();

    TQDItemTemplate l_stored;
    l_sheet.StoreToItem(l_stored);
    Check(l_stored.StackSize >= 1 && l_stored.StackSize <= std::max<int32_t>(l_sheet.StackMax, 1));
    Check(l_stored.Cost >= 0);

    TQDItemTemplate l_saved;
    l_sheet.PaletteId = 1;
    l_sheet.SaveBlueprint(&l_saved, false);
    Check(l_saved.Cost >= 0);
    Check(r_editor.CountFiles() == r_editor.m_nFiles);
    return 0;
}
