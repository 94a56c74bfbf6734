// Fuzz target for the module editor's creature rule files: arbitrary race ("race_"), creature
// template ("TMLT_") and class ("class_") INI texts and arbitrary package feat and skill preference
// rows, applied to a fixture creature blueprint through TCreatureListFiles::ApplyRace,
// ApplyTemplate and AddClassLevels.
//
// Input: a level count byte, then five texts, each a 16-bit little-endian length and its bytes
// (past the end: empty): the race file, the template file, the class file, the feat preference
// rows and the skill preference rows (each table text goes after a "2DA V2.0" header).
//
// Promises checked for every input:
//   1. each operation ends: the counts a file gives are capped, so an input runs in bounded time;
//   2. the creature's lists stay within what their counts can hold: at most a few hundred special
//      abilities per template, at most 60 class levels in total;
//   3. a creature weapon the template changed is saved under a new name only: the fixture's item
//      blueprints keep their bytes.
//
// Seed: fuzz/corpus/toolset_creaturefiles (files using every key). A run is
//   mkdir -p build-fuzz/corpus-toolset-creaturefiles
//   build-fuzz/fuzz/toolset_creaturefiles_fuzz -max_total_time=300 build-fuzz/corpus-toolset-creaturefiles fuzz/corpus/toolset_creaturefiles
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "fuzztoolset.h"
#include "gamerules/qdbaseitem.h"
#include "platform/prompter.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtcreaturelistfiles.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "tavbase/tavresman.h"

namespace {

using qdv::fuzz::Check;
using qdv::fuzz::TwoDA;
constexpr const char* kWork = qdv::fuzz::ToolsetWork::kWork;

struct Editor : qdv::fuzz::ToolsetWork {
    std::string m_sClaw;

    Editor()
    {
        std::string l_sFeats;
        for (int i = 0; i < 300; ++i) {
            l_sFeats += std::to_string(i) + " Feat" + std::to_string(i) + " " +
                        (i % 7 == 0 ? std::to_string(i + 1) : "****") + "\n";
        }
        std::string l_sBaseItems;
        for (int i = 0; i < 30; ++i) {
            l_sBaseItems += std::to_string(i) + " 1 1 0 it_misc " + std::to_string(1 << (i % 14)) + " " +
                            std::to_string(i % 3) + "\n";
        }
        const std::pair<const char*, std::string> l_tables[] = {
            {"racialtypes", TwoDA("Label Name FeatsTable", "0 Elf 1 race_feat\n1 Dwarf 2 ****\n")},
            {"race_feat", TwoDA("FeatIndex", "0 3\n1 4\n")},
            {"appearance", TwoDA("LABEL STRING_REF MODELTYPE", "0 Man **** P\n")},
            {"gender", TwoDA("Label Name GENDER", "0 Male **** M\n1 None **** N\n")},
            {"portraits", TwoDA("BaseResRef", "0 elf\n")},
            {"classes", TwoDA("Label Name MaxLevel HitDie PlayerClass SkillPointBase PrimaryAbil SkillsTable "
                              "BonusFeatsTable FeatsTable SpellGainTable SpellKnownTable Str",
                              "0 Fighter 1 **** 10 1 4 STR cls_skill cls_bfeat cls_feat cls_spgn **** 16\n"
                              "1 Wizard 2 20 4 1 2 INT cls_skill **** cls_feat cls_spgn cls_spkn 8\n")},
            {"packages", TwoDA("Label ClassID Attribute Domain1 Domain2 SkillPref2DA FeatPref2DA SpellPref2DA "
                               "Equip2DA",
                               "0 Fighter 0 STR 0 1 pkg_skill pkg_feat pkg_spell pkg_equip\n"
                               "1 Wizard 1 INT **** **** pkg_skill pkg_feat pkg_spell ****\n")},
            {"crtemplates", TwoDA("NAME STRREF", "0 Ghost ****\n1 Lich ****\n")},
            {"skills", TwoDA("Label", "0 Hide\n1 Listen\n2 Spot\n")},
            {"feat", TwoDA("LABEL SUCCESSOR", l_sFeats)},
            {"spells", TwoDA("Label Innate Wiz_Sorc", "0 Fear 1 1\n1 Light 0 0\n2 Aid 2 2\n")},
            {"domains", TwoDA("Label GrantedFeat Level_0 Level_1", "0 Air 5 **** 2\n1 Sun 6 1 0\n")},
            {"cls_skill", TwoDA("SkillIndex ClassSkill", "0 0 1\n1 1 0\n2 2 1\n")},
            {"cls_bfeat", TwoDA("Bonus", "0 1\n1 0\n2 1\n")},
            {"cls_feat", TwoDA("FeatIndex List GrantedOnLevel", "0 1 0 0\n1 2 1 0\n2 8 2 0\n3 14 3 2\n")},
            {"cls_spgn", TwoDA("SpellLevel0 SpellLevel1", "0 3 1\n1 4 2\n2 4 2\n")},
            {"cls_spkn", TwoDA("SpellLevel0 SpellLevel1", "0 2 1\n1 3 1\n2 3 2\n")},
            {"pkg_spell", TwoDA("SpellIndex", "0 0\n1 1\n2 2\n")},
            {"pkg_equip", TwoDA("Label", "0 claw\n1 magic\n")},
            {"baseitems",
             TwoDA("InvSlotWidth InvSlotHeight ModelType ItemClass EquipableSlots WeaponType", l_sBaseItems)},
            {"iprp_costtable", TwoDA("Name", "0 ****\n1 costs\n")},
            {"costs", TwoDA("Cost", "0 1\n1 1.5\n2 4\n")},
            {"itempropdef", TwoDA("Name CostTableResRef", "0 1 1\n1 1 1\n")},
        };
        WriteTablesAndLoad(l_tables);
        for (const auto& [l_pName, l_nBase] : {std::pair<const char*, int32_t>{"claw", 4}, {"magic", 4}}) {
            TQDItemTemplate l_item;
            l_item.BaseItem = l_nBase;
            l_item.TemplateResRef = l_pName;
            QDItemPropertyDef l_property;
            l_property.PropertyName = l_nBase == 4 && std::string(l_pName) == "magic" ? 1 : 0;
            l_property.CostTable = 1;
            l_property.CostValue = 1;
            l_item.AddProperty(l_property);
            l_item.SetResType(2025);
            Check(l_item.Save(CTavString(m_scratch.install.Path(std::string(kWork) + l_pName + ".uti").c_str())) != 0);
        }
        m_pModule->RegisterWorkFolder();
        RebuildTwoDimArrays(nullptr);
        m_sClaw = Read("claw.uti");
    }

    std::string Read(const std::string& a_sName) const
    {
        std::ifstream l_in(m_scratch.install.Path(std::string(kWork) + a_sName), std::ios::binary);
        std::ostringstream l_text;
        l_text << l_in.rdbuf();
        return l_text.str();
    }
    // New blueprints the run saved (".UTI") go, so that the folder does not grow from run to run.
    void RemoveNewBlueprints() const
    {
        std::error_code l_error;
        for (const auto& l_entry :
             std::filesystem::directory_iterator(m_scratch.install.Path("modules/temp0"), l_error)) {
            if (l_entry.path().extension() == ".UTI") {
                std::filesystem::remove(l_entry.path(), l_error);
            }
        }
    }
};

std::string TakeText(const uint8_t*& r_pData, size_t& r_nSize)
{
    if (r_nSize < 2) {
        r_nSize = 0;
        return std::string();
    }
    const size_t l_nLength = std::min<size_t>(qdv::fuzz::Le16(r_pData), r_nSize - 2);
    std::string l_sText(reinterpret_cast<const char*>(r_pData) + 2, l_nLength);
    r_pData += 2 + l_nLength;
    r_nSize -= 2 + l_nLength;
    return l_sText;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    Editor& r_editor = qdv::fuzz::Kept<Editor>();
    if (a_nSize < 1) {
        return 0;
    }
    const int32_t l_nLevels = a_pData[0] % 64;
    ++a_pData;
    --a_nSize;
    const std::string l_sRace = TakeText(a_pData, a_nSize);
    const std::string l_sTemplate = TakeText(a_pData, a_nSize);
    const std::string l_sClass = TakeText(a_pData, a_nSize);
    const std::string l_sFeats = TakeText(a_pData, a_nSize);
    const std::string l_sSkills = TakeText(a_pData, a_nSize);
    const qdv::test::TempInstall& r_install = r_editor.m_scratch.install;
    Check(r_install.WriteFile(std::string(kWork) + "race_Elf.ini", l_sRace));
    Check(r_install.WriteFile(std::string(kWork) + "TMLT_Ghost.ini", l_sTemplate));
    Check(r_install.WriteFile(std::string(kWork) + "class_Fighter.ini", l_sClass));
    Check(r_install.WriteFile(std::string(kWork) + "pkg_feat.2da", "2DA V2.0\n\n" + l_sFeats));
    Check(r_install.WriteFile(std::string(kWork) + "pkg_skill.2da", "2DA V2.0\n\n" + l_sSkills));
    g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));

    TQDCreatureTemplate l_creature;
    l_creature.m_lSkills.assign(3, 0);
    l_creature.Int = 12;
    l_creature.ClearEquipment();
    {
        TCreatureListFiles l_rules(&l_creature, nullptr);
        l_rules.ApplyRace(l_rules.m_slRaceNames.Text(0));
        float l_fHitPoints = 0.0f;
        l_rules.AddClassLevels(l_rules.m_slClassNames.Text(0), l_nLevels, l_fHitPoints, 1);
        l_rules.AddClassLevels(l_rules.m_slClassNames.Text(1), l_nLevels / 2, l_fHitPoints, 2);
        Check(l_fHitPoints >= 0.0f && l_fHitPoints <= 60.0f * 20.0f);
        l_rules.ApplyTemplate(CTavString("Ghost"));
        l_rules.ApplyTemplate(CTavString("Lich"));
    }
    Check(l_creature.GetTotalLevel() <= 60 + 1);
    Check(l_creature.m_lSpecialAbilities.size() <= 2 * 256);
    Check(r_editor.Read("claw.uti") == r_editor.m_sClaw);
    r_editor.RemoveNewBlueprints();
    return 0;
}
