// Shared set-up of the item property tests: the rules data set with cost tables of known values
// (IPRP cost table n is "tc_plus" (Value = Amount = row), "tc_minus" (Value = -row), "tc_dmg"
// (dice rows), "tc_ammo" (blueprints), "tc_dc" or "tc_spell"), a base item table in which every
// row is a one-handed slashing weapon, the effect tests' server (its effect list handler keeps
// every effect), and one creature.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "effectfixture.h"
#include "gamerules/qdbaseitem.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsitem.h"
#include "tavbase/resgff.h"
#include "testsupport/rulestest.h"

namespace qdv::test {

// Tests derive from this and override WriteBlueprints to add files of their own. SetUp works in a
// strict order: files are written, the folder is added, the rules are built from it, and then the
// base items are replaced.
class ItemPropertyTest : public EffectServerTest {
protected:
    static constexpr int32_t kBaseItems = 112;
    // The one row that differs from the others, for tests that need a weapon with two ends.
    static constexpr int32_t kDoubleWeapon = 3;
    static constexpr uint8_t kAcEnchant = 1;

    void SetUp() override
    {
        EffectServerTest::SetUp();
        // ASSERT leaves just the function it stands in, so a failure here ends this SetUp but not
        // one in a derived class that called it.
        ASSERT_TRUE(InstallRulesData(m_install));
        ASSERT_TRUE(InstallRulesTalkTable(m_install));
        WriteCostTables();
        WriteBlueprints();
        // Comes after the last file is written and before MakeRules, which needs the tables from
        // this folder.
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        OpenTalkTable();
        MakeRules();
        // g_pRules is used from here on, so this can't move above MakeRules.
        CQDBaseItemArray& r_array = *g_pRules->m_pBaseItemArray;
        // Puts a new array in place of the one the rules came with. The count has to be changed
        // along with it, as it bounds the access to the array.
        r_array.m_pBaseItems = std::make_unique<CQDBaseItem[]>(kBaseItems);
        r_array.m_nNumBaseItems = kBaseItems;
        for (int32_t i = 0; i < kBaseItems; ++i) {
            r_array.m_pBaseItems[i].m_nWeaponType = 1;
            r_array.m_pBaseItems[i].m_nACEnchantmentType = kAcEnchant;
            // One cell and a stack of one, so that size and stacking play no part in the tests.
            r_array.m_pBaseItems[i].m_nInvSlotWidth = 1;
            r_array.m_pBaseItems[i].m_nInvSlotHeight = 1;
            r_array.m_pBaseItems[i].m_nStackSize = 1;
        }
        r_array.m_pBaseItems[kDoubleWeapon].m_nWeaponWield = 8;

        // Made last, when the server and the rules it depends on are in place.
        m_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
    }
    void TearDown() override
    {
        // Items and creature are released while the server still exists; the base TearDown takes
        // it away.
        m_items.clear();
        m_pCreature.reset();
        EffectServerTest::TearDown();
    }

    // The folder's files are listed when it is added: blueprints are written before.
    virtual void WriteBlueprints() {}

    void WriteCostTables()
    {
        std::string l_sList = "   Name  Label  ClientLoad\n";
        // Row i names the table used for cost table i. Rows without a case of their own point to
        // "tc_plus", so for example 5 and 12 share it, while 20 and 21 share "tc_minus".
        for (int i = 0; i < 25; ++i) {
            const char* l_pName = "tc_plus";
            switch (i) {
            case 4: l_pName = "tc_dmg"; break;
            case 13: l_pName = "tc_spell"; break;
            case 14: l_pName = "tc_ammo"; break;
            case 20:
            case 21: l_pName = "tc_minus"; break;
            case 24: l_pName = "tc_dc"; break;
            default: break;
            }
            l_sList += std::to_string(i) + "  " + l_pName + "  T" + std::to_string(i) + "  0\n";
        }
        WriteTable("iprp_costtable", l_sList);
        std::string l_sPlus = "   Label  Cost  Value  Amount\n";
        std::string l_sMinus = "   Label  Cost  Value\n";
        std::string l_sMelee = "   Label  Cost  Value\n";
        // Values equal their row number, so a test can tell from a result which row was read: row
        // 7 is 7 in "tc_plus" and "iprp_meleecost" and -7 in "tc_minus".
        for (int i = 0; i < 40; ++i) {
            const std::string l_sRow = std::to_string(i);
            l_sPlus += l_sRow + "  P" + l_sRow + "  1.0  " + l_sRow + "  " + l_sRow + "\n";
            l_sMinus += l_sRow + "  M" + l_sRow + "  1.0  -" + l_sRow + "\n";
            l_sMelee += l_sRow + "  E" + l_sRow + "  1.0  " + l_sRow + "\n";
        }
        WriteTable("tc_plus", l_sPlus);
        WriteTable("tc_minus", l_sMinus);
        WriteTable("iprp_meleecost", l_sMelee);
        // Row 3 rolls a fixed 6 and row 4 a fixed 7: the stored form of enhancements 6 and 7.
        WriteTable("tc_dmg", "   Label  Cost  NumDice  Die  Rank\n0  None  0  0  0  0\n1  1d4  1.0  1  4  2\n"
                             "2  1d6  1.0  1  6  3\n3  Six  1.0  0  6  6\n4  Seven  1.0  0  7  7\n");
        // The row and the spell differ on purpose: row 1 leads to spell 32, so using the row as
        // the spell would show.
        WriteTable("tc_spell", "   Label  Cost  SpellIndex\n0  Sleep  1.0  5\n1  Heal  1.0  32\n");
        // Row 0 names a blueprint for each kind of ammunition. Row 1 holds a name with a path in
        // it and two empty cells, written as ****.
        WriteTable("tc_ammo", "   Label  Cost  Arrow  Bolt  Bullet\n0  Plain  1.0  qd_arrow  qd_bolt  qd_bullet\n"
                              "1  Odd  1.0  ../arrow  ****  ****\n");
        // The last row has an empty value cell, for the case where a row exists but gives no
        // number.
        WriteTable("tc_dc", "   Label  Cost  Value\n0  DC14  1.0  14\n1  DC18  1.0  18\n2  None  1.0  ****\n");
        // Feat numbers are far from their row numbers, and row 2 is empty again.
        WriteTable("iprp_feats", "   Label  FeatIndex\n0  Alertness  100\n1  Dodge  200\n2  Empty  ****\n");
        // One value below zero and one above, so that both signs are covered.
        WriteTable("iprp_arcspell", "   Label  Value\n0  Minus5  -5\n1  Plus10  10\n");
        WriteTable("skillvsitemcost", "   Label  DeviceCostMax  SkillReq_Align\n0  Cheap  100  2\n1  Dear  100000  9\n");
    }

    // An item of the base item, registered; kept until the test ends.
    CQDSItem* NewItem(int32_t a_nBaseItem = 0)
    {
        // Ids count up from 0x700, so the first item is 0x700 and the next 0x701. The vector holds
        // pointers, so an item handed out earlier stays where it is when more are added.
        m_items.push_back(std::make_unique<CQDSItem>(m_nNextItem++));
        m_items.back()->m_nBaseItem = a_nBaseItem;
        return m_items.back().get();
    }

    // Builds a property in memory without a blueprint. Property(16, 10, 3), for instance, is type
    // 16 with subtype 10 and cost row 3, leaving the parameter and the cost table at 0.
    static CQDItemProperty Property(uint16_t a_nType, uint16_t a_nSubType, uint16_t a_nCostValue,
                                    uint8_t a_nParam1Value = 0, uint8_t a_nCostTable = 0)
    {
        CQDItemProperty l_property;
        l_property.m_nPropertyName = a_nType;
        l_property.m_nSubType = a_nSubType;
        l_property.m_nCostValue = a_nCostValue;
        l_property.m_nParam1Value = a_nParam1Value;
        l_property.m_nCostTable = a_nCostTable;
        return l_property;
    }

    // The creature's effects made by the item while equipped.
    std::vector<CGameEffect*> EffectsOf(const CQDSItem* a_pItem) const
    {
        std::vector<CGameEffect*> l_effects;
        for (int32_t i = 0; i < m_pCreature->m_lstEffects.num; ++i) {
            CGameEffect* l_pEffect = m_pCreature->m_lstEffects[i];
            // Both conditions are needed: the creator ties the effect to this item, and the
            // duration type leaves out effects that the item made in another way. The pointers
            // still belong to the creature and go stale once the item is unequipped.
            if (l_pEffect->m_oidCreator == a_pItem->m_idSelf &&
                l_pEffect->GetDurationType() == CGameEffect::DURATION_EQUIPPED) {
                l_effects.push_back(l_pEffect);
            }
        }
        return l_effects;
    }

    // An item blueprint of the base item with passive properties.
    void WriteItemBlueprint(const std::string& a_sName, int32_t a_nBaseItem,
                            const std::vector<CQDItemProperty>& a_properties)
    {
        // Builds the file field by field and not through an item, so the tests read a blueprint
        // that the item code didn't write. Call it from WriteBlueprints, or the folder's listing
        // will miss the file.
        CResGFF l_gff;
        CResGFFStructRef l_root;
        // The file type has to be four characters long, hence the space after UTI.
        ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("UTI "), CTavString("V3.2")), 1);
        l_gff.WriteFieldINT(&l_root, a_nBaseItem, "BaseItem");
        l_gff.WriteFieldCTavString(&l_root, CTavString(a_sName.c_str()), "Tag");
        CResGFFListRef l_list;
        l_gff.AddList(&l_list, &l_root, "PropertiesList");
        // An empty vector still leaves a "PropertiesList" in the file, with no entries.
        for (const CQDItemProperty& a_property : a_properties) {
            CResGFFStructRef l_entry;
            ASSERT_NE(l_gff.AddListElement(&l_entry, &l_list, 0), 0);
            l_gff.WriteFieldWORD(&l_entry, a_property.m_nPropertyName, "PropertyName");
            l_gff.WriteFieldWORD(&l_entry, a_property.m_nSubType, "Subtype");
            l_gff.WriteFieldBYTE(&l_entry, a_property.m_nCostTable, "CostTable");
            l_gff.WriteFieldWORD(&l_entry, a_property.m_nCostValue, "CostValue");
            l_gff.WriteFieldBYTE(&l_entry, a_property.m_nParam1Value, "Param1Value");
        }
        ASSERT_EQ(l_gff.WriteGFFToPath(CTavString(m_install.Path("override/" + a_sName + ".uti").c_str())), 1);
    }

    std::unique_ptr<CQDSCreature> m_pCreature;
    // Owns what NewItem returns, so tests must not delete those items themselves.
    std::vector<std::unique_ptr<CQDSItem>> m_items;
    uint32_t m_nNextItem = 0x700;
};

}  // namespace qdv::test
