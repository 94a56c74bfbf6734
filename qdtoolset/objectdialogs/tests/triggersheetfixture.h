// The trigger sheet's tests: the trap and cursor tables with the cursors' pictures, three scripts
// of the module, a generic trigger blueprint "base_trig", and sheets made as their callers make
// them.
//
//   Cursors  row  ResRef      item      traps  row  name
//            0    -           0 (67124)        0    Spike (SetDC 15)
//            1    cur_trans   1 red            1    Fire  (SetDC 20)
//            2    cur_use     2 green
//            3    -           (no item)
//            4    cur_talk    3 blue
#pragma once

#include <QApplication>
#include <QComboBox>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/triggerdialog.h"
#include "sheetfixture.h"
#include "testsupport/imagewriters.h"

namespace qdv::test {

class TriggerSheetFixture : public SheetFixture {
protected:
    void SetUp() override
    {
        EnsureToolsetApplication();
        SheetFixture::SetUp();
        UseTalkTable({{1082, "Area Transition"},
                      {1076, "Generic"},
                      {1663, "Trap"},
                      {67124, "No cursor"},
                      {7100, "Spike"},
                      {7101, "Fire"},
                      {66911, "#66911 %s %s"}});
        ASSERT_TRUE(WriteWorkFile("traps.2da",
                                  "2DA V2.0\n\nLabel TrapName SetDC DetectDCMod DisarmDCMod\n"
                                  "0 Spike 7100 15 0 0\n1 Fire 7101 20 0 0\n"));
        ASSERT_TRUE(WriteWorkFile("cursors.2da",
                                  "2DA V2.0\n\nLabel ResRef\n0 Default ****\n1 Transition cur_trans\n"
                                  "2 Use cur_use\n3 Missing ****\n4 Talk cur_talk\n"));
        WriteCursor("cur_trans", 255, 0, 0);
        WriteCursor("cur_use", 0, 255, 0);
        WriteCursor("cur_talk", 0, 0, 255);
        for (const char* l_pScript : {"tr_click", "tr_enter", "tr_exit"}) {
            ASSERT_TRUE(WriteWorkFile(std::string(l_pScript) + ".nss", "void main() {}\n"));
        }
        TQDTriggerTemplate l_blueprint;
        l_blueprint.Tag = CTavString("base_trig");
        l_blueprint.m_nPaletteID = 1;
        WriteBlueprint("base_trig", l_blueprint);
    }
    void WriteCursor(const char* a_pName, uint8_t a_nRed, uint8_t a_nGreen, uint8_t a_nBlue)
    {
        std::vector<uint8_t> l_pixels;
        for (int l_n = 0; l_n < 32 * 32; ++l_n) {
            l_pixels.insert(l_pixels.end(), {a_nRed, a_nGreen, a_nBlue});
        }
        ASSERT_TRUE(WriteWorkFile(std::string(a_pName) + ".tga", TargaImage(32, 32, 3, l_pixels)));
    }
    void WriteBlueprint(const char* a_pName, TQDTriggerTemplate& r_blueprint)
    {
        r_blueprint.TemplateResRef = CResRef(a_pName);
        r_blueprint.SetResType(TdlgTriggerEdit::kResType);
        const std::string l_sPath = m_install.Path(std::string(kWorkFolder) + "/" + a_pName + ".utt");
        ASSERT_NE(r_blueprint.Save(CTavString(l_sPath.c_str())), 0);
        RescanWorkFolder();
    }
    // The sheet on a blueprint (mode 0) or a new one copied from it (mode 1), shown.
    static std::unique_ptr<TdlgTriggerEdit> BlueprintSheet(const char* a_pName, int a_nMode)
    {
        auto l_pSheet =
            std::make_unique<TdlgTriggerEdit>(nullptr, a_nMode, nullptr, CResRef(a_pName), CTavString(), nullptr);
        l_pSheet->FormShow();
        return l_pSheet;
    }
    // The sheet on placed triggers, as the area view opens it, shown.
    static std::unique_ptr<TdlgTriggerEdit> PlacedSheet(const std::vector<TQDTriggerInstance*>& a_triggers)
    {
        auto l_pSheet = std::make_unique<TdlgTriggerEdit>(nullptr, 0, a_triggers.front(),
                                                          a_triggers.front()->TemplateResRef, CTavString(), nullptr);
        for (size_t l_n = 1; l_n < a_triggers.size(); ++l_n) {
            l_pSheet->AddInstance(a_triggers[l_n]);
        }
        l_pSheet->FormShow();
        return l_pSheet;
    }
    static void ChooseKind(TdlgTriggerEdit& r_sheet, const char* a_pText)
    {
        r_sheet.cbTriggerType->setCurrentIndex(r_sheet.cbTriggerType->findText(QString::fromLatin1(a_pText)));
        r_sheet.cbTriggerTypeChange();
    }
};

}  // namespace qdv::test
