// Inventory entries that name only their item's blueprint, as the game accepts them in instance
// files: the editor makes the items from the blueprints and writes them back whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "tavbase/resgff.h"
#include "testsupport/toolsetfixture.h"

namespace listeditems_test {

// Both tests take the same way: an instance file is built by hand, loaded into a TGITFile, and the
// items it then holds are collected and looked at. The blueprint file is written only by the test
// that expects it to be found.
class ListedItems : public qdv::test::ToolsetFixture {
protected:
    // Saves a blueprint whose tag is set here, so the tag later marks an item as made from it. The
    // rescan comes after the save so that a lookup by name can find the new file.
    void WriteBlueprint(const char* a_pName, const char* a_pTag)
    {
        TQDItemTemplate l_charm;
        l_charm.Tag = CTavString(a_pTag);
        const std::string l_sPath = m_install.Path(std::string(kWorkFolder) + "/" + a_pName + ".uti");
        ASSERT_NE(l_charm.Save(CTavString(l_sPath.c_str())), 0);
        RescanWorkFolder();
    }
    // A creature wearing the charm in slot 4 and a store stocking it on its first page, each entry
    // naming only the blueprint.
    std::string InstanceFile(const char* a_pBlueprint)
    {
        // Neither item entry gets a tag, so a tag seen after loading cannot have come from this
        // file.
        CResGFF l_gff;
        CResGFFStructRef l_top;
        l_gff.CreateGFFFile(&l_top, CTavString("GIT "), CTavString("V3.2"));
        CResGFFListRef l_creatures;
        l_gff.AddList(&l_creatures, &l_top, "Creature List");
        CResGFFStructRef l_creature;
        l_gff.AddListElement(&l_creature, &l_creatures, 4);
        CResGFFListRef l_equipped;
        l_gff.AddList(&l_equipped, &l_creature, "Equip_ItemList");
        CResGFFStructRef l_worn;
        // The id of a worn entry is the bit of its slot and not the slot number: slot 4 gives 1 <<
        // 4 = 16.
        l_gff.AddListElement(&l_worn, &l_equipped, 1u << 4);
        l_gff.WriteFieldCResRef(&l_worn, CResRef(a_pBlueprint), "EquippedRes");
        CResGFFListRef l_stores;
        l_gff.AddList(&l_stores, &l_top, "StoreList");
        CResGFFStructRef l_store;
        l_gff.AddListElement(&l_store, &l_stores, 11);
        CResGFFListRef l_pages;
        l_gff.AddList(&l_pages, &l_store, "StoreList");
        CResGFFStructRef l_page;
        l_gff.AddListElement(&l_page, &l_pages, 0);
        CResGFFListRef l_items;
        l_gff.AddList(&l_items, &l_page, "ItemList");
        CResGFFStructRef l_stocked;
        l_gff.AddListElement(&l_stocked, &l_items, 0);
        // Stocked entries name the blueprint in "InventoryRes", worn ones in "EquippedRes"; the
        // two fields are not interchangeable.
        l_gff.WriteFieldCResRef(&l_stocked, CResRef(a_pBlueprint), "InventoryRes");
        std::vector<uint8_t> l_bytes;
        l_gff.SaveToBuffer(l_bytes);
        // Built from the whole byte range, since the binary data may hold zero bytes that would
        // end a C string early.
        return std::string(l_bytes.begin(), l_bytes.end());
    }
    // The pointers are bare and are still used after the collecting struct is gone, so use them
    // only while r_file lives and its items stay in place.
    static std::vector<TQDItemInstance*> Held(TGITFile& r_file)
    {
        TQDCollectedItems l_items;
        r_file.CollectInventoryItems(l_items, nullptr, nullptr, nullptr, nullptr, false);
        return l_items.m_instances;
    }
};

TEST_F(ListedItems, ItemsNamedByTheirBlueprintAreMadeFromItAndKeptOnSaving)
{
    WriteBlueprint("charm", "CHARM");
    ASSERT_TRUE(WriteWorkFile("vault.git", InstanceFile("charm")));
    TGITFile l_file;
    l_file.Load(CResRef("vault"));
    ASSERT_EQ(l_file.Creatures.size(), 1u);
    ASSERT_EQ(l_file.Stores.size(), 1u);
    std::vector<TQDItemInstance*> l_held = Held(l_file);
    // One item is worn by the creature and one is stocked by the store.
    ASSERT_EQ(l_held.size(), 2u);
    for (const TQDItemInstance* l_pItem : l_held) {
        EXPECT_EQ(l_pItem->TemplateResRef, CResRef("charm"));
        EXPECT_STREQ(l_pItem->Tag.CStr(), "CHARM") << "made from the blueprint";
    }

    // Save is handed the path of the area file, vault.are, although the instances were loaded from
    // vault.git.
    const std::string l_sArea = m_install.Path(std::string(kWorkFolder) + "/vault.are");
    ASSERT_TRUE(l_file.Save(CTavString(l_sArea.c_str())));
    RescanWorkFolder();
    // A second object does the reading, so nothing left in the memory of the first can answer.
    TGITFile l_again;
    l_again.Load(CResRef("vault"));
    l_held = Held(l_again);
    ASSERT_EQ(l_held.size(), 2u);
    for (const TQDItemInstance* l_pItem : l_held) {
        EXPECT_EQ(l_pItem->TemplateResRef, CResRef("charm"));
        EXPECT_STREQ(l_pItem->Tag.CStr(), "CHARM");
    }
}

TEST_F(ListedItems, ABlueprintThatCannotBeReadKeepsItsName)
{
    // No missing.uti is ever written. Both entries must still become items that carry the name, or
    // the next save would lose them.
    ASSERT_TRUE(WriteWorkFile("vault.git", InstanceFile("missing")));
    TGITFile l_file;
    l_file.Load(CResRef("vault"));
    const std::vector<TQDItemInstance*> l_held = Held(l_file);
    ASSERT_EQ(l_held.size(), 2u);
    EXPECT_EQ(l_held[0]->TemplateResRef, CResRef("missing"));
    EXPECT_EQ(l_held[1]->TemplateResRef, CResRef("missing"));
}

}  // namespace listeditems_test
