// The inventory editor's tests: a base item table of the kinds the equipment and store rules name,
// item blueprints of them in the work folder, and palette nodes that name them.
//
//   base item  size  slots        wield type size ranged panel  feats   blueprint (cost)
//   1 sword    1x3   hands        1     1    2    0      1             sword (10)
//   2 great    1x3   right        1     1    3    0      1             great
//   3 giant    1x3   hands        1     1    4    0      1             giant
//   4 halberd  1x3   right        1     1    3    0      1             halberd
//   9 dagger   1x2   hands        1     1    1    0      1             dagger
//   14 shield  2x2   left         0     0    1    0      0             shield
//   16 armour  2x3   armour       0     0    0    0      0  (AC 5)     plate
//   21 ring    1x1   rings        -                      3             ring, ring2
//   22 potion  1x1   -                                   2             potion (0), potion3 (3), plotpotion (plot)
//   23 crate   10x6  -                                   4             crate (fills a creature page)
//   24 helmet  2x2   helmet                              0             helmet, helmet2
//   25 odd     1x1   -                                   7             odd
//   26 claw    1x1   claw 1                              4             claw, claw2
//   27 block   7x5   -                                   4             block (fills an item page)
//   40 keen    1x3   right        1     1    2    0      1  feat 44    keen
//   57 tower   2x3   left         0     0    3    0      0             tower
//   70         1x1   -                                   4             pal70
//   76         1x1   -                                   4             undrop
#pragma once

#include <QTreeWidget>

#include <memory>
#include <string>

#include "gamerules/qdbaseitem.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/qdtinventory.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "sheetfixture.h"

namespace qdv::test {

class InventoryFixture : public SheetFixture {
protected:
    void SetUp() override
    {
        EnsureToolsetApplication();
        SheetFixture::SetUp();
        UseTalkTable({{9069, "#9069%s"}, {5044, "Keen Feat"}, {5004, "Heavy Armour"}});
        std::string l_sRows;
        for (int i = 0; i < 81; ++i) {
            std::string l_sRow;
            switch (i) {
            case 1: l_sRow = "1 3 48 1 1 2 0 1 **** 0 wswls"; break;
            case 2: l_sRow = "1 3 16 1 1 3 0 1 **** 0 wswgs"; break;
            case 3: l_sRow = "1 3 48 1 1 4 0 1 **** 0 wswgi"; break;
            case 4: l_sRow = "1 3 16 1 1 3 0 1 **** 0 wplhb"; break;
            case 9: l_sRow = "1 2 48 1 1 1 0 1 **** 0 wswdg"; break;
            case 14: l_sRow = "2 2 32 0 0 1 0 0 **** 0 ashsw"; break;
            case 16: l_sRow = "2 3 2 0 0 0 0 0 **** 3 aarm"; break;
            case 21: l_sRow = "1 1 384 0 1 0 0 3 **** 0 it_ring"; break;
            case 22: l_sRow = "1 1 0 0 1 0 0 2 **** 0 it_potion"; break;
            case 23: l_sRow = "10 6 0 0 1 0 0 4 **** 0 it_crate"; break;
            case 24: l_sRow = "2 2 1 0 1 0 0 0 **** 0 it_helm"; break;
            case 25: l_sRow = "1 1 0 0 1 0 0 7 **** 0 it_odd"; break;
            case 26: l_sRow = "1 1 16384 0 1 0 0 4 **** 0 it_claw"; break;
            case 27: l_sRow = "7 5 0 0 1 0 0 4 **** 0 it_block"; break;
            case 40: l_sRow = "1 3 16 1 1 2 0 1 44 0 wswke"; break;
            case 57: l_sRow = "2 3 32 0 0 3 0 0 **** 0 ashto"; break;
            default: l_sRow = "1 1 0 0 1 0 0 4 **** 0 it_misc"; break;
            }
            l_sRows += std::to_string(i) + " " + std::to_string(1000 + i) + " " + l_sRow + " 0 1 1\n";
        }
        ASSERT_TRUE(WriteWorkFile("baseitems.2da",
                                  "2DA V2.0\n\nName InvSlotWidth InvSlotHeight EquipableSlots WeaponWield WeaponType "
                                  "WeaponSize RangedWeapon StorePanel ReqFeat0 ModelType ItemClass BaseCost "
                                  "ItemMultiplier Stacking\n" +
                                      l_sRows));
        std::string l_sFeats;
        for (int i = 0; i < 50; ++i) {
            l_sFeats += std::to_string(i) + " " + std::to_string(5000 + i) + "\n";
        }
        ASSERT_TRUE(WriteWorkFile("feat.2da", "2DA V2.0\n\nFEAT\n" + l_sFeats));
        ASSERT_TRUE(WriteWorkFile("parts_chest.2da", "2DA V2.0\n\nCOSTMODIFIER ACBONUS\n0 0 0\n1 0 5\n"));
        ASSERT_TRUE(WriteWorkFile("armor.2da", "2DA V2.0\n\nCost\n0 1\n1 1\n2 1\n3 1\n4 1\n5 1\n"));
        m_baseItems.Load();
        ASSERT_GT(m_baseItems.m_nNumBaseItems, 80);
        SetToolsetBaseItems(&m_baseItems);
        const std::pair<const char*, int32_t> kBlueprints[] = {
            {"sword", 1},   {"great", 2},     {"giant", 3},   {"halberd", 4}, {"dagger", 9},  {"shield", 14},
            {"ring", 21},   {"ring2", 21},    {"potion", 22}, {"crate", 23},  {"helmet", 24}, {"helmet2", 24},
            {"odd", 25},    {"claw", 26},     {"claw2", 26},  {"block", 27},  {"keen", 40},   {"tower", 57},
            {"pal70", 70},  {"undrop", 76},
        };
        for (const auto& [l_pName, l_nBase] : kBlueprints) {
            WriteItem(l_pName, l_nBase, std::string(l_pName) == "sword" ? 10 : 0);
        }
        WriteItem("potion3", 22, 3);
        WriteItem("potion10", 22, 10);
        WriteItem("plotpotion", 22, 50, true);
        WriteItem("plate", 16, 0, false, 1);
        RescanWorkFolder();
    }
    void TearDown() override
    {
        SetToolsetBaseItems(nullptr);
        SheetFixture::TearDown();
    }
    void WriteItem(const char* a_pName, int32_t a_nBaseItem, int32_t a_nAddCost, bool a_bPlot = false,
                   int32_t a_nTorso = -1)
    {
        TQDItemTemplate l_item;
        l_item.TemplateResRef = CResRef(a_pName);
        l_item.BaseItem = a_nBaseItem;
        l_item.LocalizedName.AddString(0, CTavString(a_pName));
        l_item.AddCost = a_nAddCost;
        l_item.Plot = a_bPlot ? 1 : 0;
        if (a_nTorso >= 0) {
            l_item.SetModelType(3);
            l_item.m_pParts[kArmorTorsoPart] = static_cast<uint8_t>(a_nTorso);
        }
        l_item.SetResType(2025);
        const std::string l_sPath = m_install.Path(std::string(kWorkFolder) + "/" + a_pName + ".uti");
        ASSERT_NE(l_item.Save(CTavString(l_sPath.c_str())), 0);
    }
    // The palette node of the blueprint in the editor's custom palette, made the current one.
    static QTreeWidget* Pick(TdlgInventory& r_dialog, const char* a_pName)
    {
        QTreeWidget* l_pTree = r_dialog.tvCustomItems;
        for (QTreeWidgetItemIterator l_it(l_pTree); *l_it != nullptr; ++l_it) {
            if (GetPaletteNodeResRef(*l_it).IsEqual(CResRef(a_pName))) {
                l_pTree->setCurrentItem(*l_it);
                return l_pTree;
            }
        }
        QTreeWidgetItem* l_pNode = NewEditorTreeNode(QString::fromLatin1(a_pName));
        SetPaletteBlueprintData(l_pNode, 2025, CResRef(a_pName));
        l_pTree->addTopLevelItem(l_pNode);
        l_pTree->setCurrentItem(l_pNode);
        return l_pTree;
    }
    // An entry of the blueprint in the container's form.
    static std::unique_ptr<QDInventoryObjectRef> Entry(const char* a_pName, bool a_bInstance)
    {
        auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
        if (a_bInstance) {
            TQDItemTemplate l_blueprint;
            l_blueprint.Load(CTavString(a_pName), kNoResType);
            l_pEntry->m_pInstance = std::make_unique<TQDItemInstance>(static_cast<Scene*>(nullptr), &l_blueprint);
        } else {
            l_pEntry->m_pResRef = std::make_unique<CResRef>(a_pName);
        }
        return l_pEntry;
    }
    static CResRef NameOf(const QDInventoryObjectRef* a_pEntry)
    {
        if (a_pEntry == nullptr) {
            return CResRef();
        }
        return a_pEntry->m_pInstance != nullptr ? a_pEntry->m_pInstance->TemplateResRef : *a_pEntry->m_pResRef;
    }

    CQDBaseItemArray m_baseItems;
};

}  // namespace qdv::test
