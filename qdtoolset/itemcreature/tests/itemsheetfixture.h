// The rule tables, talk table and resources the item sheet's tests share, written into the work
// folder of a toolset fixture, and helpers that make sheets and read the written blueprints.
//
//   base item  class    model type  range    cell  base cost  stacking  mult  min/max props  other
//   0          it_misc  0           1-5      1x1   0          20        1     0 / 10         ILRStackSize 2
//   1          wswls    2           10-140   1x3   10         1         1     0 / 8          weapon type 1, crit 2 x2, 1d8
//   2          aarm     3           0-255    2x3   0          1         1     0 / 0
//   3          it_cloth 1           1-3      1x1   5          1         2     0 / 0
//   4          it_gem   0           1-2      1x1   10         1         1     2 / 0
//
// Properties (itempropdef; all offered in column 0): 0 costs 1 x its cost value (cost table 1
// "costs": rows 1.0, 0.5, -1.0, 100000); 1 has subtypes ("subtypes", costs 0.5 and 1); 2 has a
// parameter table ("pvalues"); 12 feats, 13 and 63 classes ("classsub"), 70 numbered subtypes;
// 15 casts spells ("iprp_spells"); 44 and 83 have no cost table.
// Texts are their references ("#67083"); the messages with a number read "#<ref> <number>".
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <map>
#include <memory>
#include <string>

#include "gamerules/qdbaseitem.h"
#include "lumarin/maxtree.h"
#include "testsupport/modelwriter.h"
#include "qdtoolset/itemdialog.h"
#include "qdtoolset/qdtitem.h"
#include "tavbase/tlktable.h"
#include "testsupport/imagewriters.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace qdv::test {

inline std::string SheetTwoDA(const std::string& a_sColumns, const std::string& a_sRows)
{
    return "2DA V2.0\n\n" + a_sColumns + "\n" + a_sRows;
}

class ItemSheetFixture : public ToolsetFixture {
protected:
    void SetUp() override
    {
        EnsureToolsetApplication();
        ToolsetFixture::SetUp();
        WriteTables();
        const std::map<uint32_t, std::string> l_texts = {
            {67105, "#67105 %d"}, {67111, "#67111 %d"}, {67118, "#67118 %d"}, {67098, "#67098 %d"}, {8129, "#8129 %s"}};
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", BuildNumberedTalkTable(70000, l_texts)));
        m_pTalkTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalkTable->OpenMainTable("HD0:dialog"), 1);
        m_baseItems.Load();
        ASSERT_GE(m_baseItems.m_nNumBaseItems, 5);
        SetToolsetBaseItems(&m_baseItems);
    }
    void TearDown() override
    {
        SetToolsetBaseItems(nullptr);
        m_pTalkTable.reset();
        DeleteModels();
        ToolsetFixture::TearDown();
    }

    void WriteTables()
    {
        ASSERT_TRUE(WriteWorkFile(
            "baseitems.2da",
            SheetTwoDA("Name ItemClass ModelType MinRange MaxRange InvSlotWidth InvSlotHeight BaseCost Stacking "
                       "ItemMultiplier RotateOnGround WeaponType RangedWeapon PropColumn DefaultModel MinProps MaxProps "
                       "ILRStackSize CritThreat CritHitMult NumDice DieToRoll ChargesStarting TenthLBS Part1EnvMap "
                       "Description Container",
                       "0 3000 it_misc 0 1 5 1 1 0 20 1 0 0 0 0 it_default 0 10 2 **** 0 0 0 0 10 0 3100 0\n"
                       "1 3001 wswls 2 10 140 1 3 10 1 1 0 1 0 0 it_default 0 8 1 2 2 1 8 0 35 0 3101 0\n"
                       "2 3002 aarm 3 0 255 2 3 0 1 1 0 0 0 0 it_default 0 0 1 **** 0 0 0 0 100 0 3102 0\n"
                       "3 3003 it_cloth 1 1 3 1 1 5 1 2 0 0 0 0 it_default 0 0 1 **** 0 0 0 0 5 0 3103 0\n"
                       "4 3004 it_gem 0 1 2 1 1 10 1 1 0 0 0 0 it_default 2 0 1 **** 0 0 0 0 1 0 3104 0\n")));
        std::string l_sDefs;
        std::string l_sAvailable;
        for (int t = 0; t < 90; ++t) {
            std::string l_sRow;
            switch (t) {
                case 0: l_sRow = "1000 100 1 1 **** ****"; break;
                case 1: l_sRow = "1001 101 **** 1 subtypes ****"; break;
                case 2: l_sRow = "1002 102 1 1 **** 1"; break;
                case 12: l_sRow = "1012 112 **** 0 featsub ****"; break;
                case 13: l_sRow = "1013 113 **** 0 classsub ****"; break;
                case 15: l_sRow = "1015 115 **** 2 iprp_spells ****"; break;
                case 44: l_sRow = "1044 144 0 0 **** ****"; break;
                case 63: l_sRow = "1063 163 **** 0 classsub ****"; break;
                case 70: l_sRow = "1070 170 **** 0 seventy ****"; break;
                case 83: l_sRow = "1083 183 0 0 **** ****"; break;
                default: l_sRow = "**** **** **** **** **** ****"; break;
            }
            l_sDefs += std::to_string(t) + " " + l_sRow + "\n";
            l_sAvailable += std::to_string(t) + (l_sRow[0] == '*' ? " ****\n" : " 1\n");
        }
        ASSERT_TRUE(WriteWorkFile("itempropdef.2da",
                                  SheetTwoDA("Name Description Cost CostTableResRef SubTypeResRef Param1ResRef", l_sDefs)));
        ASSERT_TRUE(WriteWorkFile("itemprops.2da", SheetTwoDA("Col0", l_sAvailable)));
        ASSERT_TRUE(WriteWorkFile("iprp_costtable.2da", SheetTwoDA("Name", "0 ****\n1 costs\n2 spellcosts\n")));
        ASSERT_TRUE(WriteWorkFile("costs.2da", SheetTwoDA("Cost Name", "0 1 10\n1 0.5 11\n2 -1 12\n3 100000 13\n")));
        ASSERT_TRUE(WriteWorkFile("spellcosts.2da", SheetTwoDA("Cost Name", "0 10 20\n")));
        ASSERT_TRUE(WriteWorkFile("subtypes.2da", SheetTwoDA("Cost name", "0 0.5 200\n1 1 201\n2 **** ****\n")));
        ASSERT_TRUE(WriteWorkFile("classsub.2da",
                                  SheetTwoDA("name PlayerClass SpellCaster", "0 300 1 0\n1 301 0 1\n2 302 1 1\n3 303 **** ****\n")));
        ASSERT_TRUE(WriteWorkFile("featsub.2da", SheetTwoDA("name", "0 400\n1 401\n")));
        ASSERT_TRUE(WriteWorkFile("seventy.2da", SheetTwoDA("name", "0 500\n1 ****\n2 502\n")));
        ASSERT_TRUE(WriteWorkFile("iprp_spells.2da", SheetTwoDA("Cost name GeneralUse SPELLINDEX ICON",
                                                                "0 1 600 1 0 ****\n1 1 601 1 1 ****\n")));
        ASSERT_TRUE(WriteWorkFile("iprp_paramtable.2da", SheetTwoDA("Name TableResRef", "0 40 ****\n1 41 pvalues\n")));
        ASSERT_TRUE(WriteWorkFile("pvalues.2da", SheetTwoDA("Name", "0 2000\n1 2001\n")));
        ASSERT_TRUE(WriteWorkFile("itemvalue.2da", SheetTwoDA("MAXSINGLEITEMVALUE", "0 50\n1 150\n2 1000\n3 5000\n")));
        // The first icon of each one-part item, and of the composite weapon's middle and top
        // (model 10, colour 1), so that new blueprints find their parts.
        const std::string l_sCell = TargaImage(32, 32, 3, std::vector<uint8_t>(32 * 32 * 3, 60));
        for (const char* l_pName : {"iit_misc_001", "iit_gem_001"}) {
            ASSERT_TRUE(WriteWorkFile(std::string(l_pName) + ".tga", l_sCell));
        }
        const std::string l_sTall = TargaImage(32, 96, 3, std::vector<uint8_t>(32 * 96 * 3, 90));
        for (const char* l_pName : {"iwswls_m_011", "iwswls_t_011"}) {
            ASSERT_TRUE(WriteWorkFile(std::string(l_pName) + ".tga", l_sTall));
        }
        // The bottom part in models 12 and 13, colours 1 to 5.
        for (int l_nValue : {121, 122, 123, 124, 125, 131, 132, 133, 134, 135}) {
            ASSERT_TRUE(WriteWorkFile("iwswls_b_" + std::to_string(l_nValue) + ".tga", l_sTall));
        }
        ASSERT_TRUE(WriteWorkFile("skillvsitemcost.2da", SheetTwoDA("DeviceCostMax", "0 10\n1 1000\n")));
    }

    // A generated cube model under the name: the resource manager finds it in the work folder,
    // the engine reads it from the installation folder.
    void InstallModel(const std::string& a_sName)
    {
        Model* l_pModel = testsupport::MakeCubeModel(a_sName.c_str());
        const std::string l_sText = testsupport::WriteTextModel(l_pModel, testsupport::ModelListForm::kCounted);
        MaxTree::Delete(l_pModel);
        ASSERT_TRUE(WriteWorkFile(a_sName + ".mdl", l_sText));
        ASSERT_TRUE(m_install.WriteFile(a_sName + ".mdl", l_sText));
    }
    static void DeleteModels()
    {
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
    }
    // A blueprint written into the work folder as the editor writes it.
    bool WriteBlueprint(const char* a_pName, TQDItemTemplate& r_blueprint, const char* a_pExtension = "uti")
    {
        const std::string l_sPath = m_install.Path(std::string(kWorkFolder) + "/" + a_pName + "." + a_pExtension);
        const bool l_bWritten = r_blueprint.Save(CTavString(l_sPath.c_str())) != 0;
        RescanWorkFolder();
        return l_bWritten;
    }
public:
    static QDItemPropertyDef Property(uint16_t a_nType, uint16_t a_nSubtype, uint8_t a_nCostTable, uint16_t a_nCostValue,
                                      uint8_t a_nChance = 100)
    {
        QDItemPropertyDef l_property;
        l_property.PropertyName = a_nType;
        l_property.Subtype = a_nSubtype;
        l_property.CostTable = a_nCostTable;
        l_property.CostValue = a_nCostValue;
        l_property.ChanceAppear = a_nChance;
        return l_property;
    }
protected:
    // The work folder as the editor names it ("...\", Windows form).
    CTavString WorkFolder() const { return CTavString((m_install.Path(kWorkFolder) + "/").c_str()); }
    // A sheet of a new blueprint of the base item, set up as the "new blueprint" caller does.
    std::unique_ptr<TdlgItemEdit> NewBlueprintSheet(int32_t a_nBaseItem)
    {
        auto l_pSheet = std::make_unique<TdlgItemEdit>(nullptr, true, nullptr, nullptr);
        l_pSheet->SetInstanceMode(false);
        l_pSheet->SetFolder(WorkFolder());
        l_pSheet->InitNewBlueprint(a_nBaseItem);
        l_pSheet->FormShow();
        return l_pSheet;
    }
    // A sheet of an existing blueprint, set up as the palette does.
    std::unique_ptr<TdlgItemEdit> BlueprintSheet(const char* a_pName, int32_t a_nType = TdlgItemEdit::kItemResType)
    {
        auto l_pSheet = std::make_unique<TdlgItemEdit>(nullptr, false, nullptr, nullptr);
        l_pSheet->SetInstanceMode(false);
        l_pSheet->ResourceType = a_nType;
        l_pSheet->SetResRef(CResRef(a_pName), true);
        l_pSheet->SetFolder(WorkFolder());
        l_pSheet->FormShow();
        return l_pSheet;
    }
    // Selects the available entry with the text (a root or a child) and adds it.
    static bool AddByText(TdlgItemEdit& r_sheet, const QString& a_sText);

    CQDBaseItemArray m_baseItems;
    std::unique_ptr<CTlkTable> m_pTalkTable;
    ScriptedPrompter m_prompter;
};

}  // namespace qdv::test
