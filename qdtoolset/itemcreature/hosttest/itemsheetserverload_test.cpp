// The game reads what the item sheet writes: an item blueprint made in the sheet inside the demo
// module, placed in the yard and saved with the module, is loaded by the server's item from the
// saved module with the sheet's base item, properties, charges, stack size and cost. The item
// property tables lie in the installation's override folder, where both the editor and the server
// read them (a module archive carries no rule tables).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <memory>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdworldtimer.h"
#include "platform/os.h"
#include "platform/path.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/itemdialog.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtitem.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsitem.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/demogamecopy.h"
#include "testsupport/tempinstall.h"
#include "testsupport/toolsetfixture.h"

namespace {

namespace fs = std::filesystem;

std::string TwoDA(const std::string& a_sColumns, const std::string& a_sRows)
{
    return "2DA V2.0\n\n" + a_sColumns + "\n" + a_sRows;
}

class ItemSheetServerLoad : public ::testing::Test, protected qdv::test::DemoGameCopy {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        Open(QDV_DEMO_INSTALL, "itemsheetserverload");
    }
    void TearDown() override { Close(); }

    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(ItemSheetServerLoad, TheServerLoadsTheBlueprintTheSheetWroteIntoTheDemoModule)
{
    const std::string l_sArchive = m_install.Path("modules/demo.mod");
    CResRef l_cName;
    int32_t l_nCost = 0;
    std::vector<QDItemPropertyDef> l_properties;
    {
        // Two item properties, allowed on every base item of column 0, for the sheet to offer and
        // the server to file. The folder's files are listed when it is added: tables first.
        const std::pair<const char*, std::string> l_tables[] = {
            {"itempropdef", TwoDA("Name Description Cost CostTableResRef SubTypeResRef",
                                  "0 1000 100 1 1 ****\n1 1001 101 1 1 ****\n")},
            {"itemprops", TwoDA("Col0 Col1 Col2", "0 1 1 1\n1 1 1 1\n")},
            {"iprp_costtable", TwoDA("Name", "0 ****\n1 itemcosts\n")},
            {"itemcosts", TwoDA("Cost Name", "0 1 10\n1 2 11\n")},
        };
        for (const auto& [l_pName, l_sText] : l_tables) {
            ASSERT_TRUE(m_install.WriteFile(std::string("override/") + l_pName + ".2da", l_sText));
        }
        // The editor reads the rules of the installation's key table and its override folder.
        g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
        g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        TModule l_module;
        ASSERT_EQ(l_module.Open(CTavString(l_sArchive.c_str())), 0);
        const std::string l_sFolder = qdv::path::ToNative(l_module.WorkFolder.CStr());
        CQDBaseItemArray l_baseItems;
        l_baseItems.Load();
        ASSERT_GT(l_baseItems.m_nNumBaseItems, 0);
        SetToolsetBaseItems(&l_baseItems);
        {
            // A new longsword: two properties, a category, four charges.
            TdlgItemEdit l_sheet(nullptr, true, nullptr, nullptr);
            l_sheet.SetInstanceMode(false);
            l_sheet.SetFolder(l_module.WorkFolder);
            l_sheet.InitNewBlueprint(0);
            l_sheet.FormShow();
            l_sheet.SetPaletteCategory(1);
            for (int i = 0; i < 2; ++i) {
                QTreeWidgetItem* l_pNode = l_sheet.tvMaster->topLevelItem(i);
                ASSERT_NE(l_pNode, nullptr);
                l_sheet.tvMaster->setCurrentItem(l_pNode);
                QTest::mouseClick(l_sheet.bAdd, Qt::LeftButton);
            }
            ASSERT_EQ(l_sheet.tvAssigned->topLevelItemCount(), 2);
            l_sheet.eCharges->setText(QStringLiteral("4"));
            Q_EMIT l_sheet.eCharges->editingFinished();
            QTest::mouseClick(l_sheet.bOK, Qt::LeftButton);
            ASSERT_EQ(l_sheet.result(), QDialog::Accepted) << m_prompter.Texts().join(QLatin1Char('|')).toStdString();
            l_cName = l_sheet.BlueprintResRef;
            l_nCost = l_sheet.SavedBlueprint()->Cost;
            for (const auto& l_pProperty : l_sheet.SavedBlueprint()->m_lProperties) {
                l_properties.push_back(*l_pProperty);
            }
        }
        // Placed in the yard.
        g_pTavResMan->UpdateResourceDirectory("WORKTEMP:");
        TQDItemTemplate l_blueprint;
        ASSERT_EQ(l_blueprint.Load(l_cName.GetResRefStr(), TdlgItemEdit::kItemResType), 1);
        TGITFile l_instances(nullptr, nullptr);
        l_instances.Load(CResRef("demo_yard"));
        const size_t l_nItems = l_instances.Items.size();
        ASSERT_NE(l_instances.NewItemInstance(&l_blueprint, 1.0f, 0.0f, 0.0f, 0.0f, 6.0f, 6.0f, 0.0f), nullptr);
        ASSERT_EQ(l_instances.Items.size(), l_nItems + 1);
        ASSERT_TRUE(l_instances.Save(CTavString((l_sFolder + "/demo_yard.are").c_str())));
        SetToolsetBaseItems(nullptr);
        ASSERT_EQ(l_module.Save(CTavString(l_sArchive.c_str())), 0);
    }
    ASSERT_GT(l_nCost, 0);

    ASSERT_EQ(LoadInGame(), 0);
    // The server's rules: the base items of the installation.
    g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
    g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
    CQDRules l_rules;
    l_rules.m_pBaseItemArray = std::make_unique<CQDBaseItemArray>();
    l_rules.m_pBaseItemArray->Load();
    CQDRules* l_pFormerRules = g_pRules;
    g_pRules = &l_rules;
    CQDSItem l_item;
    ASSERT_EQ(l_item.LoadFromTemplate(l_cName.GetResRefStr(), CTavString()), 1);
    EXPECT_EQ(l_item.m_nBaseItem, 0);
    EXPECT_EQ(l_item.m_nCharges, 4);
    EXPECT_EQ(l_item.m_nStackSize, 1);
    EXPECT_EQ(static_cast<int32_t>(l_item.m_nCost), l_nCost);
    // The server files each property of the sheet, in the sheet's order, with its values.
    ASSERT_EQ(l_item.GetActivePropertyCount(), 0);
    ASSERT_EQ(l_item.GetPassivePropertyCount(), static_cast<int32_t>(l_properties.size()));
    for (int32_t i = 0; i < l_item.GetPassivePropertyCount(); ++i) {
        const CQDItemProperty* l_pFiled = l_item.GetPassiveProperty(i);
        const QDItemPropertyDef& l_written = l_properties[static_cast<size_t>(i)];
        EXPECT_EQ(l_pFiled->m_nPropertyName, l_written.PropertyName) << i;
        EXPECT_EQ(l_pFiled->m_nSubType, l_written.Subtype) << i;
        EXPECT_EQ(l_pFiled->m_nCostTable, l_written.CostTable) << i;
        EXPECT_EQ(l_pFiled->m_nCostValue, l_written.CostValue) << i;
        EXPECT_EQ(l_pFiled->m_nParam1Value, l_written.Param1Value) << i;
    }
    g_pRules = l_pFormerRules;
}

}  // namespace
