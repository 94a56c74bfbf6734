// Fuzz target for the creature sheet's class spell list files: arbitrary ini bytes loaded as a
// class spell list into each of a sheet's three class slots ("Load Class Spell List"), then saved
// again ("Save Class Spell List") into a second file.
//
// Input: the bytes of one ini file.
//
// Promises checked for every input:
//   1. every count of every catalogue entry stays within a byte and only catalogue spells hold
//      copies (the loaded list can name any row, metamagic and flags);
//   2. the saved section holds exactly the copies the slot's catalogue expands to, each entry
//      three numbers whose metamagic is one of the seven values;
//   3. nothing but the two list files is written.
//
// Seed: fuzz/corpus/classspelllist (small lists of every slot's class). A run is
//   mkdir -p build-fuzz/corpus-classspelllist
//   build-fuzz/fuzz/classspelllist_fuzz -max_total_time=300 build-fuzz/corpus-classspelllist fuzz/corpus/classspelllist
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzzsupport.h"
#include "qtfontleaks.h"
#include "gamerules/qdbaseitem.h"
#include "platform/prompter.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/propertyset.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "tavbase/tavresman.h"

namespace {

using qdv::fuzz::Check;

// Boxes answer their default; the file dialogs answer the path the input was written to.
class ListPrompter : public qdv::forms::CPrompter {
public:
    qdv::forms::Answer Show(QWidget* /*a_pOwner*/, const QString& /*a_sText*/, const QString& /*a_sCaption*/,
                            qdv::forms::Icon /*a_icon*/, qdv::forms::Buttons /*a_buttons*/,
                            qdv::forms::Answer a_default) override
    {
        return a_default;
    }
    qdv::forms::FileAnswer OpenFiles(QWidget* /*a_pOwner*/, const qdv::forms::FileRequest& /*a_request*/) override
    {
        return {{m_sOpen}, 0};
    }
    qdv::forms::FileAnswer SaveFile(QWidget* /*a_pOwner*/, const qdv::forms::FileRequest& /*a_request*/) override
    {
        return {{m_sSave}, 0};
    }
    int RunDialog(QDialog* /*a_pDialog*/) override { return 0; }

    QString m_sOpen;
    QString m_sSave;
};

std::string TwoDA(const std::string& a_sColumns, const std::string& a_sRows)
{
    return "2DA V2.0\n\n" + a_sColumns + "\n" + a_sRows;
}

constexpr const char* kWork = "modules/temp0/";

struct Editor {
    qdv::fuzz::ScratchInstall m_scratch;
    QApplication* m_pApplication = nullptr;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<TModule> m_pModule;
    ListPrompter m_prompter;
    CQDBaseItemArray m_baseItems;
    size_t m_nFiles = 0;
    // One sheet for the run, loaded with each input's creature as the editor loads a blueprint
    // into its sheet: building a sheet's hundreds of controls for every input took 50 ms of each.
    std::unique_ptr<TdlgCreatureEdit> m_pSheet;

    Editor()
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int s_nArgc = 1;
        static char s_aName[] = "classspelllist_fuzz";
        static char* s_aArgv[] = {s_aName, nullptr};
        m_pApplication = new QApplication(s_nArgc, s_aArgv);
        qdv::forms::CPrompter::Install(&m_prompter);
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        m_scratch.install.MakeDir("modules/temp0");
        m_scratch.install.MakeDir("scripttemplates");
        m_pModule = std::make_unique<TModule>();
        m_pModule->SetWorkFolder(".\\modules\\temp0");
        // A wizard, a sorcerer and a bard, spells of every slot's column (a sub-spell and a
        // nameless row among them) and a metamagic table whose adjustments reach past the lists.
        const std::pair<const char*, std::string> l_tables[] = {
            {"appearance", TwoDA("LABEL STRING_REF RACE MODELTYPE SIZECATEGORY", "0 Beast 2 c_beast F 3\n")},
            {"gender", TwoDA("LABEL GENDER NAME", "0 Male M 1\n")},
            {"classes", TwoDA("Label Name HitDie SavingThrowTable SpellGainTable SpellKnownTable",
                              "0 Fighter 3 10 sav **** ****\n1 Bard 4 6 sav gain ****\n9 Sorc 5 4 sav gain known\n"
                              "10 Wizard 6 4 sav gain ****\n")},
            {"sav", TwoDA("Level FortSave RefSave WillSave", "0 1 2 0 0\n")},
            {"gain", TwoDA("Level NumSpellLevels SpellLevel0 SpellLevel1", "0 1 2 3 1\n")},
            {"known", TwoDA("Level SpellLevel0 SpellLevel1", "0 1 4 2\n")},
            {"spells", TwoDA("Label Name Bard Wiz_Sorc Master UserType",
                             "0 a 6 0 0 **** 1\n1 b 7 1 9 **** 1\n2 c 8 **** 3 **** 1\n3 d 9 **** 1 1 1\n"
                             "4 e 0 **** 2 **** 1\n5 f 10 255 -3 **** 2\n")},
            {"feat", TwoDA("LABEL FEAT ToolsCategories", "0 a 8 4\n40 b 9 1\n")},
            {"metamagic", TwoDA("LABEL Name LevelAdjustment FeatRequired",
                                "0 n 1 0 ****\n1 e 2 2 ****\n2 x 3 1 0\n3 m 4 30 ****\n4 q 5 -20 ****\n"
                                "5 s 6 1 ****\n6 t 7 1 ****\n")},
            {"iprp_spelllvcost", TwoDA("Label Name", "0 a 1\n1 b 2\n")},
            {"skills", TwoDA("Label Name", "0 a 10\n")},
        };
        for (const auto& [l_pName, l_sText] : l_tables) {
            Check(m_scratch.install.WriteFile(std::string(kWork) + l_pName + ".2da", l_sText));
        }
        m_pModule->RegisterWorkFolder();
        m_baseItems.Load();
        SetToolsetBaseItems(&m_baseItems);
        RebuildTwoDimArrays(nullptr);
        m_prompter.m_sOpen = QString::fromStdString(m_scratch.install.Path("scripttemplates/in.ini"));
        m_prompter.m_sSave = QString::fromStdString(m_scratch.install.Path("scripttemplates/out.ini"));
        m_pSheet = std::make_unique<TdlgCreatureEdit>(nullptr, false, false, nullptr, nullptr);
        m_pSheet->WriteToDisk = false;
        m_nFiles = CountFiles();
    }

    size_t CountFiles() const
    {
        size_t l_nCount = 0;
        std::error_code l_error;
        for (const char* l_pFolder : {"modules/temp0", "scripttemplates"}) {
            for (auto l_it = std::filesystem::directory_iterator(m_scratch.install.Path(l_pFolder), l_error);
                 !l_error && l_it != std::filesystem::directory_iterator(); l_it.increment(l_error)) {
                ++l_nCount;
            }
        }
        return l_nCount;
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
    std::filesystem::remove(r_editor.m_scratch.install.Path("scripttemplates/out.ini"));
    Check(r_editor.m_scratch.install.WriteFile("scripttemplates/in.ini",
                                               std::string(reinterpret_cast<const char*>(a_pData), a_nSize)));
    TQDCreatureTemplate l_creature;
    l_creature.SetAppearance(0);
    l_creature.GetClass(0).m_nClassId = 10;
    l_creature.GetClass(0).m_nLevel = 1;
    l_creature.GetClass(1).m_nClassId = 9;
    l_creature.GetClass(1).m_nLevel = 1;
    l_creature.GetClass(2).m_nClassId = 1;
    l_creature.GetClass(2).m_nLevel = 1;

    TdlgCreatureEdit& l_sheet = *r_editor.m_pSheet;
    l_sheet.LoadFromCreature(l_creature);
    for (size_t s = 0; s < 3; ++s) {
        l_sheet.rbClass[s]->setChecked(true);
        l_sheet.bLoadSpellSetClick();
        size_t l_nCopies = 0;
        for (const auto& l_pEntry : l_sheet.ClassSpellLists[s]) {
            Check(l_pEntry->SpellId <= 5 && l_pEntry->SpellId != 3 && l_pEntry->SpellId != 4);
            for (uint8_t l_nCount : l_pEntry->Counts) {
                l_nCopies += l_nCount;
            }
        }
        TQDSpellList l_lists[kSpellLevelLists];
        TdlgCreatureEdit::WriteMemorizedSpells(l_lists, l_sheet.ClassSpellLists[s]);
        size_t l_nWritten = 0;
        for (const TQDSpellList& l_list : l_lists) {
            l_nWritten += l_list.size();
        }
        Check(l_nWritten <= l_nCopies);
        l_sheet.bSaveSpellSetClick();
        const int32_t l_nClass = l_sheet.cbClass[s]->currentData().toInt() - 1;
        TPropertySet l_saved(CTavString(r_editor.m_scratch.install.Path("scripttemplates/out.ini").c_str()));
        Check(l_saved.SpellCount(l_nClass) == static_cast<int32_t>(l_nWritten));
        for (int32_t i = 0; i < l_saved.SpellCount(l_nClass); ++i) {
            uint16_t l_nSpell = 0xFFFF;
            uint8_t l_nFlags = 0xFF;
            uint8_t l_nMeta = 0xFF;
            l_saved.ReadSpell(l_nClass, i, l_nSpell, l_nFlags, l_nMeta);
            Check(MetamagicRowOfValue(l_nMeta) >= 0 && (l_nFlags == 0 || l_nFlags == 1));
        }
    }
    Check(r_editor.CountFiles() <= r_editor.m_nFiles + 2);
    return 0;
}
