/*
 * Checks how the inventory tree keeps its areas, placed instances, conversations and scripts:
 * added in sorted order, renamed, renumbered and removed. The fixture opens a module, adds three
 * areas by hand and marks area_a as the open one. The tests then call the inventory and compare a
 * whole branch at once, written by Children as one line of text. Two tests also write files to the
 * work folder, to see what a refresh or a newly set module reads from there.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "qdtoolset/frame.h"
#include "qdtoolset/maininventory.h"
#include "tavbase/resgff.h"
#include "tavbase/tavlocstring.h"
#include "testsupport/toolsetfixture.h"

namespace {

using namespace qdv::test;

// Captions of a node's children, and the stored index of each.
std::string Children(const QTreeWidgetItem* a_pNode)
{
    // Gives for example "Abe#5 Mara#1 zed#0". The number appears only where GetInstanceData finds
    // instance data, so areas, conversations and scripts show just their captions. A null node
    // gives the same empty text as a node without children, so an empty result doesn't prove that
    // the node exists.
    std::string l_sOut;
    for (int i = 0; a_pNode != nullptr && i < a_pNode->childCount(); ++i) {
        TAreaInstanceData l_data;
        l_sOut += (i > 0 ? " " : "") + a_pNode->child(i)->text(0).toStdString();
        if (TfraMainInventory::GetInstanceData(a_pNode->child(i), l_data)) {
            l_sOut += "#" + std::to_string(l_data.Index);
        }
    }
    return l_sOut;
}

// An area file with just its name.
std::string AreaFile(const char* a_pName)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    l_gff.CreateGFFFile(&l_root, "ARE ", "V3.2");
    CTavLocString l_sName;
    l_sName.AddString(0, a_pName);
    l_gff.WriteFieldCTavLocString(&l_root, l_sName, "Name");
    std::vector<uint8_t> l_bytes;
    l_gff.SaveToBuffer(l_bytes);
    // Built from the range and not from a C string, because the file's bytes may contain zeros.
    return std::string(l_bytes.begin(), l_bytes.end());
}

class MainInventory : public ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        m_pFrame = std::make_unique<TfrmFrame>();
        // The frame is the Qt parent and deletes the inventory, so m_pInventory is a plain pointer
        // that is valid only while m_pFrame lives.
        m_pInventory = new TfraMainInventory(m_pFrame.get());
        m_pFrame->fraInventory = m_pInventory;
        // Comes before the areas are added: setting a module fills the tree from the work folder,
        // and nodes added earlier would be lost.
        m_pInventory->SetModule(m_pModule.get());
        // Added out of order, so that a sorted branch shows the inventory did the sorting.
        for (const char* l_pArea : {"area_b", "area_a", "area_c"}) {
            m_pInventory->AddAreaNode(l_pArea, CTavString("Name of ") + l_pArea);
        }
        // InstanceNodeRemove takes no area and works on the one marked here.
        m_pInventory->MarkOpenArea("area_a");
    }
    void TearDown() override
    {
        // The inventory was given the module, so it goes before the base fixture takes its own
        // things down.
        m_pFrame.reset();
        ToolsetFixture::TearDown();
    }

    QTreeWidgetItem* Kind(const char* a_pArea, int32_t a_nKind) const
    {
        return m_pInventory->GetKindNode(a_pArea, a_nKind);
    }

    std::unique_ptr<TfrmFrame> m_pFrame;
    TfraMainInventory* m_pInventory = nullptr;
};

TEST_F(MainInventory, InstancesAreAddedSortedWhateverTheirIndex)
{
    EXPECT_EQ(Children(m_pInventory->GetBranch(TfraMainInventory::kBranchAreas)),
              "Name of area_a Name of area_b Name of area_c");
    const int32_t kCreature = TfraMainInventory::kKindCreature;
    // The last argument is the instance's index, which is stored with the node and plays no part
    // in the sorting. The area is found whatever the case of its name, as the next call shows.
    m_pInventory->InstanceNodeAdd("area_b", kCreature, "ZED", "zed", 0);
    // An index that differs from the kind's count is still added.
    m_pInventory->InstanceNodeAdd("AREA_B", kCreature, "ABE", "Abe", 5);
    CTavLocString l_sName;
    l_sName.AddString(0, "Mara");
    m_pInventory->InstanceNodeAddLocalized("area_b", kCreature, "MARA", l_sName, 1);
    EXPECT_EQ(Children(Kind("area_b", kCreature)), "Abe#5 Mara#1 zed#0");
    // Both kind nodes must stay empty: the instances belong to area_b alone.
    EXPECT_EQ(Children(Kind("area_a", kCreature)), "");
    EXPECT_EQ(Children(Kind("area_c", kCreature)), "");
    // No such area, or no such kind: nothing.
    m_pInventory->InstanceNodeAdd("area_x", kCreature, "T", "Lost", 0);
    m_pInventory->InstanceNodeAdd("area_b", 3, "T", "Lost", 0);
    EXPECT_EQ(Kind("area_b", 3), nullptr);

    // The node is found by its stored index, not by its place: index 0 is "zed", the last of the
    // three. Under its new caption it moves to the front and keeps the index.
    m_pInventory->UpdateInstanceNode("area_b", kCreature, "Aaron", 0);
    EXPECT_EQ(Children(Kind("area_b", kCreature)), "Aaron#0 Abe#5 Mara#1");
    std::vector<std::string> l_names;
    for (const CTavString& l_sArea : m_pInventory->GetAreaNames()) {
        l_names.push_back(l_sArea.CStr());
    }
    // These are the captions shown in the tree, not the areas' resource names.
    EXPECT_EQ(l_names, (std::vector<std::string>{"Name of area_a", "Name of area_b", "Name of area_c"}));
}

TEST_F(MainInventory, RemovingAnInstanceLowersTheIndicesAboveIt)
{
    const int32_t kWaypoint = TfraMainInventory::kKindWaypoint;
    for (int32_t i = 0; i < 4; ++i) {
        m_pInventory->InstanceNodeAdd("area_a", kWaypoint, "WP", CTavString("wp") + CTavString(i), i);
    }
    // Carries the same index as the instance removed below, but in an area that isn't open.
    m_pInventory->InstanceNodeAdd("area_b", kWaypoint, "WP", "other", 1);
    // Indices stay without gaps: wp0 keeps 0, wp1 goes, wp2 falls from 2 to 1 and wp3 from 3 to 2.
    m_pInventory->InstanceNodeRemove(kWaypoint, 1);
    EXPECT_EQ(Children(Kind("area_a", kWaypoint)), "wp0#0 wp2#1 wp3#2");
    // Only the open area changes.
    EXPECT_EQ(Children(Kind("area_b", kWaypoint)), "other#1");

    // Index 2 now means wp3, so the selection goes by the lowered numbers.
    m_pInventory->SelectInstanceNode(kWaypoint, 2);
    ASSERT_NE(m_pInventory->tvMain->currentItem(), nullptr);
    EXPECT_EQ(m_pInventory->tvMain->currentItem()->text(0).toStdString(), "wp3");
    // An index of -1 clears the selection.
    m_pInventory->SelectInstanceNode(kWaypoint, -1);
    EXPECT_EQ(m_pInventory->tvMain->currentItem(), nullptr);
}

TEST_F(MainInventory, ConversationAndScriptEntriesAreKeptSortedByName)
{
    // The third name differs from the first only in case, so it adds no second entry and the first
    // spelling stays.
    for (const char* l_pName : {"talk_b", "talk_a", "TALK_B"}) {
        m_pInventory->AddConversation(l_pName);
    }
    EXPECT_EQ(Children(m_pInventory->GetBranch(TfraMainInventory::kBranchConversations)), "talk_a talk_b");
    // Removal ignores case too.
    m_pInventory->RemoveConversation("Talk_A");
    EXPECT_EQ(Children(m_pInventory->GetBranch(TfraMainInventory::kBranchConversations)), "talk_b");

    // The scripts branch is the third; the main window's resource tree update goes there.
    UpdateModuleResourceTree("on_spawn");
    UpdateModuleResourceTree("at_end");
    QTreeWidgetItem* l_pScripts = m_pInventory->tvMain->topLevelItem(2);
    EXPECT_EQ(Children(l_pScripts), "at_end on_spawn");
    // The update also opens the branch, so that the new entry can be seen.
    EXPECT_TRUE(l_pScripts->isExpanded());
    m_pInventory->RemoveScript("on_spawn");
    EXPECT_EQ(Children(l_pScripts), "at_end");

    // The refresh reads the work folder again.
    ASSERT_TRUE(WriteWorkFile("greeting.dlg", "DLG V3.2"));
    ASSERT_TRUE(WriteWorkFile("farewell.DLG", "DLG V3.2"));
    ASSERT_TRUE(WriteWorkFile("helper.nss", "void main() {}"));
    // Names added by hand have no file behind them, so talk_b disappears. The extension counts in
    // either case, as farewell.DLG shows.
    m_pInventory->actRefreshConversations->trigger();
    EXPECT_EQ(Children(m_pInventory->GetBranch(TfraMainInventory::kBranchConversations)), "farewell greeting");
    m_pInventory->RefreshScripts();
    EXPECT_EQ(Children(l_pScripts), "helper");

    // A module opened later brings its files; none empties the tree.
    m_pInventory->SetModule(m_pModule.get());
    // The branch is asked for again instead of reusing l_pScripts, since an item pointer needn't
    // survive a reload of the tree.
    EXPECT_EQ(Children(m_pInventory->GetBranch(TfraMainInventory::kBranchScripts)), "helper");
    // The areas of SetUp were never written as files, so nothing brings them back.
    EXPECT_EQ(Children(m_pInventory->GetBranch(TfraMainInventory::kBranchAreas)), "");
    m_pInventory->SetModule(nullptr);
    // Without a module even the top branches are gone, so a caller can't count on topLevelItem
    // giving a node.
    EXPECT_EQ(m_pInventory->tvMain->topLevelItemCount(), 0);
}

TEST_F(MainInventory, AreasComeFromTheWorkFolderAndARefreshReadsTheirNamesAgain)
{
    ASSERT_TRUE(WriteWorkFile("mill.are", AreaFile("Old Mill")));
    ASSERT_TRUE(WriteWorkFile("cellar.are", AreaFile("")));
    m_pInventory->SetModule(m_pModule.get());
    // An area without a name shows its resource name.
    EXPECT_EQ(Children(m_pInventory->GetBranch(TfraMainInventory::kBranchAreas)), "cellar Old Mill");
    m_pInventory->MarkOpenArea("mill");
    // Put there to show that the refresh below leaves no instance under the area.
    m_pInventory->InstanceNodeAdd("mill", TfraMainInventory::kKindDoor, "D", "Door", 0);
    ASSERT_TRUE(WriteWorkFile("mill.are", AreaFile("Burnt Mill")));
    m_pInventory->RefreshAreaNode("mill");
    EXPECT_EQ(Children(m_pInventory->GetBranch(TfraMainInventory::kBranchAreas)), "Burnt Mill cellar");
    EXPECT_EQ(Children(Kind("mill", TfraMainInventory::kKindDoor)), "");
    // Only the caption changes here, no file is written, and the node moves to its new sorted
    // place.
    m_pInventory->RenameAreaNode("cellar", "A Cellar");
    EXPECT_EQ(Children(m_pInventory->GetBranch(TfraMainInventory::kBranchAreas)), "A Cellar Burnt Mill");
}

}  // namespace
