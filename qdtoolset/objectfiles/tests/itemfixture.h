// The rule tables the item tests share, written into the work folder of a toolset fixture, and a
// base item table read from them.
//
//   base item  size  model type  class      cost  stacking  ground turn
//   0          2x3   0           it_misc    10    10        1 (about Y)
//   1          1x1   1           it_cloth   5     1         2 (about X)
//   2          1x3   2           wswls      20    1         0
//   3          2x3   3           aarm       0     1         0
//   4          3x3   0           it_big     1     1         0
//   5          9x9   0           it_huge    1     1         0
//   7          0x0   0           it_other (taken as one cell)
//   49, 46     1x1   0           potion / wand
//   80         1x1   1           cloak
#pragma once

#include <memory>
#include <string>

#include "gamerules/qdbaseitem.h"
#include "qdtoolset/qdtitem.h"
#include "tavbase/tlktable.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace qdv::test {

inline std::string TwoDA(const std::string& a_sColumns, const std::string& a_sRows)
{
    return "2DA V2.0\n\n" + a_sColumns + "\n" + a_sRows;
}

class ItemFixture : public ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        std::string l_sRows;
        const char* const kRows[] = {
            "0 2 3 0 it_misc 10 10 1 1 0 it_default 0 0",
            "1 1 1 1 it_cloth 5 1 1 2 0 it_default 1 0",
            "2 1 3 2 wswls 20 1 1 0 0 it_default 1 0",
            "3 2 3 3 aarm 0 1 1 0 0 it_default 1 0",
            "4 3 3 0 it_big 1 1 1 0 0 it_default 0 0",
            "5 9 9 0 it_huge 1 1 1 0 0 it_default 0 0",
        };
        for (const char* l_pRow : kRows) {
            l_sRows += std::string(l_pRow) + "\n";
        }
        for (int i = 6; i < 81; ++i) {
            const char* l_pClass = i == 49 ? "it_potion" : i == 46 ? "it_wand" : i == 80 ? "it_cloak" : "it_other";
            l_sRows += std::to_string(i) + (i == 7 ? " 0 0 " : " 1 1 ") + (i == 80 ? "1 " : "0 ") + l_pClass + " 1 1 1 0 " +
                       (i == 47 ? "2" : "0") + " it_default 0 0\n";
        }
        ASSERT_TRUE(WriteWorkFile("baseitems.2da",
                                  TwoDA("InvSlotWidth InvSlotHeight ModelType ItemClass BaseCost Stacking "
                                        "ItemMultiplier RotateOnGround RangedWeapon DefaultModel Part1EnvMap "
                                        "PropColumn",
                                        l_sRows)));
        m_baseItems.Load();
        ASSERT_GT(m_baseItems.m_nNumBaseItems, 80);
        SetToolsetBaseItems(&m_baseItems);
    }
    void TearDown() override
    {
        SetToolsetBaseItems(nullptr);
        ToolsetFixture::TearDown();
    }
    void OpenTalkTable()
    {
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", BuildNumberedTalkTable(84000)));
        m_pTalkTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalkTable->OpenMainTable("HD0:dialog"), 1);
    }
    // Property tables: type 0 costs 2 by itself, type 1 by its subtype, 15 casts spells, 16 is a
    // damage, 83 a visual effect. Cost table 1 "costs" ("Cost" and "VFX"), 2 "nocost" (no "Cost").
    void WritePropertyTables()
    {
        std::string l_sDefs =
            "0 1000 100 2 1 **** 0\n"
            "1 1001 101 **** 1 subcosts ****\n"
            "2 1002 102 -1 1 **** ****\n";
        for (int i = 3; i < 15; ++i) {
            l_sDefs += std::to_string(i) + " 1 1 **** 1 **** ****\n";
        }
        l_sDefs += "15 1015 115 **** 1 IPRP_SPELLS ****\n";
        ASSERT_TRUE(WriteWorkFile(
            "itempropdef.2da", TwoDA("Name Description Cost CostTableResRef SubTypeResRef Param1ResRef", l_sDefs)));
        ASSERT_TRUE(WriteWorkFile("itemprops.2da", TwoDA("Col0 Col1", "0 1 ****\n1 1 1\n2 1 1\n")));
        ASSERT_TRUE(WriteWorkFile("iprp_costtable.2da", TwoDA("Name", "0 ****\n1 costs\n2 nocost\n")));
        ASSERT_TRUE(WriteWorkFile("costs.2da", TwoDA("Cost Name", "0 1 10\n1 1.5 11\n2 4 12\n3 0.5 13\n4 1 14\n"
                                                                  "5 100 15\n6 60 16\n7 30 17\n8 50 18\n"
                                                                  "9 10 19\n10 7 20\n")));
        ASSERT_TRUE(WriteWorkFile("nocost.2da", TwoDA("Label", "0 a\n1 b\n")));
        ASSERT_TRUE(WriteWorkFile("subcosts.2da", TwoDA("Cost name Param1ResRef", "0 0.5 20 ****\n1 1 21 1\n")));
        ASSERT_TRUE(WriteWorkFile("iprp_spells.2da",
                                  TwoDA("Cost name PotionUse WandUse GeneralUse", "0 1 30 **** 1 1\n1 1 31 1 1 1\n")));
        ASSERT_TRUE(WriteWorkFile("iprp_paramtable.2da", TwoDA("Name TableResRef", "0 40 ****\n1 41 pvalues\n")));
        std::string l_sValues;
        for (int i = 0; i < 256; ++i) {
            l_sValues += std::to_string(i) + " " + std::to_string(2000 + i) + "\n";
        }
        ASSERT_TRUE(WriteWorkFile("pvalues.2da", TwoDA("Name", l_sValues)));
        ASSERT_TRUE(WriteWorkFile("iprp_damagecost.2da", TwoDA("VFX", "0 0\n1 1\n")));
    }
    // A chest table whose rows have the armour-class bonuses 1.4, 3.5 and 0.
    void WriteArmorTables()
    {
        ASSERT_TRUE(WriteWorkFile("parts_chest.2da", TwoDA("COSTMODIFIER ACBONUS", "0 0 1.4\n1 2 3.5\n2 0 ****\n")));
        ASSERT_TRUE(WriteWorkFile("armor.2da", TwoDA("Cost", "0 1\n1 5\n2 10\n3 15\n4 100\n")));
    }

    CQDBaseItemArray m_baseItems;
    std::unique_ptr<CTlkTable> m_pTalkTable;
};

}  // namespace qdv::test
