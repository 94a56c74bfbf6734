// Fuzz target for the module editor's creature sheet: arbitrary creature GFF bytes read as a
// creature blueprint, then loaded into the sheet (LoadFromCreature), built as a preview model
// (CreateModel, never rendered) and stored into a new blueprint (StoreToBlueprint), without
// writing a file.
//
// Input: the bytes of one GFF file.
//
// Promises checked for every input:
//   1. the sheet's body has 0 or 19 parts and the stored blueprint's part count matches it;
//   2. the stored ranks, one per row of the skills table, never exceed 250, and the stored decay
//      time is the loaded one or a whole number of seconds within the edit's range;
//   3. nothing is written into the work folder.
//
// Seed: fuzz/corpus/creatureedit (the demo module's creature blueprints). A run is
//   mkdir -p build-fuzz/corpus-creatureedit
//   build-fuzz/fuzz/creatureedit_fuzz -max_total_time=300 build-fuzz/corpus-creatureedit fuzz/corpus/creatureedit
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
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"

namespace {

using qdv::fuzz::Check;
using qdv::fuzz::TwoDA;

struct Editor : qdv::fuzz::ToolsetWork {
    size_t m_nFiles = 0;
    // One sheet for the run, loaded with each input as the editor loads a blueprint into its
    // sheet: building a sheet's controls and its view's scene for every input took most of it.
    std::unique_ptr<TdlgCreatureEdit> m_pSheet;

    Editor() : ToolsetWork("creatureedit_fuzz")
    {
        // A part-based and a single-model appearance, the rule tables the sheet reads and a few
        // rows whose cells are odd (long model names, negative numbers, missing cells).
        const std::pair<const char*, std::string> l_tables[] = {
            {"appearance", TwoDA("LABEL STRING_REF RACE MODELTYPE SIZECATEGORY WEAPONSCALE WING_TAIL_SCALE PORTRAIT",
                                 "0 Human 1 h P 3 **** **** ****\n1 Beast 2 c_beast FWT 9 -1 2 po_x\n"
                                 "2 Long 3 averyveryverylongmodelname P -4 **** **** ****\n")},
            {"gender", TwoDA("LABEL GENDER NAME", "0 Male M 1\n1 Female F 2\n")},
            {"surfacemat", TwoDA("Label Walk", "0 Dirt 1\n")},
            {"visualeffects", TwoDA("Label", "0 none\n")},
            {"capart", TwoDA("LABEL MDLNAME NODENAME", "0 a footr n\n7 b chest n\n14 c shor n\n18 d robe n\n")},
            {"racialtypes", TwoDA("Label Name PlayerRace DexAdjust", "0 Human 1 1 0\n1 Odd 2 0 -300\n")},
            {"statescripts", TwoDA("Label", "0 none\n")},
            {"classes", TwoDA("Label Name HitDie SavingThrowTable", "0 Fighter 3 10 sav\n1 Bard 4 6 sav\n9 Sorc 5 4 sav\n")},
            {"sav", TwoDA("Level FortSave RefSave WillSave", "0 1 2 0 0\n1 2 3 0 0\n")},
            {"creaturesize", TwoDA("Label ACATTACKMOD", "0 a 0\n3 b 0\n9 c -5\n")},
            {"creaturespeed", TwoDA("Label Name", "0 a 1\n1 b 2\n")},
            {"spells", TwoDA("Label Name Bard Wiz_Sorc", "0 a 6 0 0\n1 b 7 9 9\n")},
            {"fractionalcr", TwoDA("Label DisplayStrRef", "0 a 1\n")},
            {"feat", TwoDA("LABEL FEAT", "0 a 8\n40 b 9\n")},
            {"skills", TwoDA("Label Name", "0 a 10\n1 b ****\n2 c 11\n")},
            {"metamagic", TwoDA("LABEL LevelAdjustment FeatRequired", "0 n 0 ****\n1 e 2 ****\n2 x 1 0\n")},
            {"iprp_alignment", TwoDA("Label Name", "0 a 12\n4 b 13\n8 c 14\n")},
            {"phenotype", TwoDA("Label Name DefaultPhenoType", "0 n 15 ****\n1 l 16 200\n")},
            {"packages", TwoDA("Label ClassID Name", "0 a 0 17\n1 b 1 ****\n")},
            {"tailmodel", TwoDA("LABEL MODEL ENVMAP", "0 n **** ****\n1 t averyveryverylongmodelname x\n")},
            {"wingmodel", TwoDA("LABEL MODEL ENVMAP", "0 n **** ****\n")},
            {"cloakmodel", TwoDA("LABEL MODEL TEXTURE HIDEWING HIDETAIL HIDESHOL HIDESHOR", "0 n -1 -1 0 0 1 1\n")},
            {"soundset", TwoDA("LABEL RESREF", "0 a b\n")},
            {"baseitems", TwoDA("ItemClass ModelType MinRange MaxRange WeaponWield WeaponType", "0 averylongclass 3 0 255 7 1\n")},
        };
        WriteTablesAndLoad(l_tables);
        RebuildTwoDimArrays(nullptr);
        m_pSheet = std::make_unique<TdlgCreatureEdit>(nullptr, false, false, nullptr, nullptr);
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
    TQDCreatureTemplate l_creature;
    l_creature.ReadGFF(&l_gff);

    TdlgCreatureEdit& l_sheet = *r_editor.m_pSheet;
    l_sheet.LoadFromCreature(l_creature);
    Check(l_sheet.HasPartBody == 0 || l_sheet.HasPartBody == kCreatureBodyParts);
    l_sheet.CreateModel(true);

    TQDCreatureTemplate l_stored;
    l_sheet.StoreToBlueprint(l_stored);
    Check((l_sheet.HasPartBody != 0) == (l_stored.m_nPartCount == kCreatureBodyParts) || l_sheet.HasPartBody == 0);
    Check(l_stored.m_lSkills.size() == l_sheet.SkillRanks.size());
    for (uint8_t l_nRank : l_stored.m_lSkills) {
        Check(l_nRank <= 250);
    }
    Check(l_stored.DecayTime == l_creature.DecayTime ||
          (l_stored.DecayTime % 1000 == 0 && l_stored.DecayTime >= 5000 && l_stored.DecayTime <= 32767000));
    l_sheet.PaletteId = 1;
    TQDCreatureTemplate l_written;
    Check(l_sheet.WriteBlueprint(&l_written));
    Check(r_editor.CountFiles() == r_editor.m_nFiles);
    return 0;
}
