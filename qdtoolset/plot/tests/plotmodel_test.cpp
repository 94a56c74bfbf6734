// The plot model: the role setters, the node moves with their refusals, item replacement in the
// cast, and ownership (the ASan build finds what would leak or be freed twice).
#include <gtest/gtest.h>

#include "plotfixture.h"
#include "qdtoolset/qdtcontainer.h"

namespace plotmodel_test {

using plot_test::AddMember;
using plot_test::AddNode;
using plot_test::MakeBlueprint;

// Builds TPlotSummary objects in memory, without files or windows, and checks what their edits do
// to cast, nodes, props and inventories. Blueprints are handed over as unique_ptr, while AddMember
// and AddNode return plain pointers to objects the plot owns; those are valid while the object
// stays in the plot. The tests change the plot through its own methods and compare pointers,
// indices and counts afterwards. Several calls have no check of their own because a wrong owner
// shows up in the ASan build.
TEST(PlotModel, RoleSettersCreateReplaceAndRemoveMembers)
{
    TPlotSummary l_plot;
    // On an empty plot a null blueprint creates a giver without one, of kind -1. The same call on
    // the villain below creates nothing, so the cast count stays at 1.
    l_plot.SetPlotGiverBlueprint(nullptr);
    ASSERT_NE(l_plot.GetPlotGiver(), nullptr);
    EXPECT_EQ(l_plot.GetPlotGiverBlueprint(), nullptr);
    EXPECT_EQ(l_plot.GetPlotGiver()->Kind, -1);

    l_plot.SetVillainBlueprint(nullptr);
    EXPECT_EQ(l_plot.GetCastCount(), 1);
    EXPECT_EQ(l_plot.GetVillain(), nullptr);

    // A replaced blueprint is freed by the member (ASan sees a leak otherwise).
    l_plot.SetPlotGiverBlueprint(MakeBlueprint<TQDCreatureTemplate>("elder", "Elder"));
    l_plot.SetPlotGiverBlueprint(MakeBlueprint<TQDDoorTemplate>("gate", "Gate"));
    EXPECT_EQ(l_plot.GetPlotGiver()->Kind, TPlotCastMember::kDoor);
    // Here a giver exists, so null removes the member instead of creating one.
    l_plot.SetPlotGiverBlueprint(nullptr);
    EXPECT_EQ(l_plot.GetPlotGiver(), nullptr);

    TPlotSummary l_extras;
    // The index 5 lies past the end of the extras; the new extra is appended and the call returns
    // the place it got, first 0 and then 1.
    EXPECT_EQ(l_extras.SetExtraBlueprint(MakeBlueprint<TQDCreatureTemplate>("a", "A"), 5), 0);
    EXPECT_EQ(l_extras.SetExtraBlueprint(MakeBlueprint<TQDPlaceableTemplate>("b", "B"), 5), 1);
    EXPECT_EQ(l_extras.GetExtraCount(), l_extras.GetCastCount());
    EXPECT_EQ(l_extras.IndexOfExtra(l_extras.GetExtraBlueprint(1)), 1);
    // A null extra leaves the cast and is freed.
    EXPECT_EQ(l_extras.SetExtraBlueprint(nullptr, 0), 0);
    EXPECT_EQ(l_extras.GetCastCount(), 1);
    // The creature at 0 is gone, yet the placeable is still read with 1: an extra's number isn't
    // its position in the cast and doesn't move up.
    EXPECT_EQ(l_extras.GetExtra(1)->Kind, TPlotCastMember::kPlaceable);
    l_extras.SetVillainBlueprint(MakeBlueprint<TQDCreatureTemplate>("v", "V"));
    // The villain joins the cast but isn't counted as an extra, so cast and extra counts differ
    // from here on.
    EXPECT_EQ(l_extras.GetExtraCount(), 1);
    EXPECT_EQ(l_extras.GetResource(0, nullptr), CTavString("0"));
}

TEST(PlotModel, NumbersAndTagsFollowThePrefix)
{
    TPlotSummary l_plot;
    l_plot.SetID(7);
    // The number is padded to three digits, 7 to "p007"; the node's tag below joins that prefix
    // with "q" and its own padded number, 12 to "q012".
    EXPECT_EQ(l_plot.Prefix, CTavString("p007"));
    TPlotCastMember* l_pMember = AddMember(l_plot, MakeBlueprint<TQDCreatureTemplate>("e", "E"), 0);
    TPlotNode* l_pNode = AddNode(l_plot, l_pMember, nullptr, false, nullptr);
    l_pNode->SetNumber(12);
    EXPECT_EQ(l_pNode->Tag, CTavString("p007q012"));
}

// The index is the node's place before the move. The expected prerequisite is read just for moves
// that succeed; a refused case puts -1 there.
struct MoveCase {
    const char* m_pName;
    bool m_bUp;
    int32_t m_nIndex;
    bool m_bMoved;
    // The prerequisite (node index, -1 none) of the node that moved, after the move.
    int32_t m_nPreReqAfter;
};

TEST(PlotModel, MovesKeepPrerequisitesBeforeTheirNodes)
{
    // Nodes: 0 A conv (start), 1 B (needs A), 2 C conv (needs B), 3 D enemy of the villain,
    // 4 E enemy of the villain.
    const MoveCase l_cases[] = {
        {"first node up", true, 0, false, -1},
        {"last node down", false, 4, false, -1},
        {"conversation node above its prerequisite", true, 2, false, -1},
        {"plain node above its prerequisite at the top", true, 1, true, -1},
        {"second enemy of one member up", true, 4, false, -1},
        {"enemy above another member's node", true, 3, true, 1},
    };
    for (const MoveCase& r_case : l_cases) {
        // Names the case in a failure message, since the cases share the same lines in this loop.
        SCOPED_TRACE(r_case.m_pName);
        // A new plot for each case, as a move that succeeds changes the order the next case relies
        // on.
        TPlotSummary l_plot;
        TPlotCastMember* l_pGiver = AddMember(l_plot, MakeBlueprint<TQDCreatureTemplate>("g", "G"), 0);
        TPlotCastMember* l_pVillain = AddMember(l_plot, MakeBlueprint<TQDCreatureTemplate>("v", "V"), 1);
        TPlotNode* l_pA = AddNode(l_plot, l_pGiver, nullptr, true, nullptr);
        TPlotNode* l_pB = AddNode(l_plot, l_pGiver, l_pA, false, nullptr);
        TPlotNode* l_pC = AddNode(l_plot, l_pGiver, l_pB, true, nullptr);
        // D needs B at 1, not C directly above it, so moving D from 3 to 2 passes C and B stays
        // before it. E needs D and can't pass it.
        TPlotNode* l_pD = AddNode(l_plot, l_pVillain, l_pB, false, nullptr);
        l_pD->Enemy = true;
        TPlotNode* l_pE = AddNode(l_plot, l_pVillain, l_pD, false, nullptr);
        l_pE->Enemy = true;
        (void)l_pC;
        // Fetched before the move, so the node can be looked up by pointer wherever it ends.
        TPlotNode* l_pMover = l_plot.GetNode(r_case.m_nIndex);
        const bool l_bMoved = r_case.m_bUp ? l_plot.MoveNodeUp(r_case.m_nIndex) : l_plot.MoveNodeDown(r_case.m_nIndex);
        EXPECT_EQ(l_bMoved, r_case.m_bMoved);
        if (l_bMoved) {
            // The table's accepted moves all go up, so the new place is one less; an accepted move
            // down would need its own expectation.
            EXPECT_EQ(l_plot.IndexOfNode(l_pMover), r_case.m_nIndex - 1);
            // A null prerequisite gives the index -1: B, moved from 1 to 0, has no node left
            // before it and loses A as its prerequisite.
            EXPECT_EQ(l_plot.IndexOfNode(l_pMover->PreReq), r_case.m_nPreReqAfter);
        } else {
            EXPECT_EQ(l_plot.IndexOfNode(l_pMover), r_case.m_nIndex);
        }
    }
}

TEST(PlotModel, ReplacingAnItemRenamesKeysAndReaddsInventoryEntries)
{
    TPlotSummary l_plot;
    auto l_pDoor = MakeBlueprint<TQDDoorTemplate>("gate", "Gate");
    // A door names its key by the item's tag, "OldKey", while an inventory entry holds the
    // resource name, "oldkey"; the replacement has to follow both.
    l_pDoor->KeyName = CTavString("OldKey");
    TPlotCastMember* l_pDoorMember = AddMember(l_plot, std::move(l_pDoor), 2);
    TPlotCastMember* l_pKeeper = AddMember(l_plot, MakeBlueprint<TQDCreatureTemplate>("keeper", "Keeper"), 0);
    ASSERT_TRUE(l_pKeeper->GetInventory()->AddEntry(CResRef("oldkey"), QDInventoryObjectRef::kDroppable));
    l_plot.InsertProp(plot_test::MakeProp("oldkey", "OldKey"), -1);
    TPlotNode* l_pNode = AddNode(l_plot, l_pDoorMember, nullptr, false, nullptr);
    // The prop is found through the door's key name, and the door's node is the one counted. Null
    // asks for the count without a list of the nodes.
    EXPECT_EQ(l_plot.FindNodesOfItem(l_plot.GetPropItem(0), nullptr), 1) << "the door's key";

    auto l_pNew = MakeBlueprint<TQDItemTemplate>("newkey", "NewKey");
    // The new item is just lent here; the test keeps ownership until it passes the item to
    // SetPropItem below.
    l_plot.ReplaceItemInCast(l_plot.GetPropItem(0), l_pNew.get(), true, true);
    EXPECT_EQ(l_pDoorMember->GetDoor()->KeyName, CTavString("NewKey"));
    const TInventoryList& r_items = *l_pKeeper->GetInventory()->m_lItems;
    // One entry, not two: the old key was taken out when the new one came in. The size is asserted
    // first because the next line reads element 0.
    ASSERT_EQ(r_items.size(), 1u);
    EXPECT_EQ(r_items[0]->m_pResRef->GetResRefStr(), CTavString("newkey"));

    // SetPropItem replaces and frees the old item; key names follow, entries are not re-added.
    EXPECT_EQ(l_plot.SetPropItem(std::move(l_pNew), 0), 0);
    EXPECT_EQ(l_plot.GetPropItem(0)->Tag, CTavString("NewKey"));
    std::vector<TPlotNode*> l_nodes;
    EXPECT_EQ(l_plot.FindNodesOfBlueprint(l_pDoorMember->GetBlueprint(), &l_nodes), 1);
    EXPECT_EQ(l_nodes.front(), l_pNode);
}

TEST(PlotModel, OwnershipLeavesNothingLeakedOrFreedTwice)
{
    TPlotSummary l_plot;
    plot_test::BuildQuest(l_plot);
    // Blueprints set over others, the same blueprint set again, a cancelled new node, deleted
    // nodes that others needed.
    TPlotCastMember* l_pMember = l_plot.GetCast(0);
    l_pMember->SetBlueprint(MakeBlueprint<TQDCreatureTemplate>("other", "Other"));
    // The new unique_ptr holds the very pointer the member already owns. The member must notice
    // that: freeing the old blueprint before keeping the new one would leave it with freed memory,
    // which the tag read below would touch.
    l_pMember->SetBlueprint(std::unique_ptr<TQDTemplate>(l_pMember->GetBlueprint()));
    EXPECT_EQ(l_pMember->GetTag(), CTavString("Other"));
    {
        // This node never enters a plot, so the end of the block must free it together with its
        // prewrite data.
        auto l_pCancelled = std::make_unique<TPlotNode>();
        l_pCancelled->Prewrite = std::make_unique<TPlotNodePrewriteData>();
    }
    EXPECT_EQ(l_plot.InsertNode(nullptr, 0), -1);
    EXPECT_TRUE(l_plot.DeleteNode(0));
    EXPECT_EQ(l_plot.GetNode(0)->PreReq, nullptr) << "the node that needed the deleted one starts the plot now";
    EXPECT_FALSE(l_plot.DeleteNode(9));
    EXPECT_TRUE(l_plot.RemoveCast(l_plot.GetCast(3)));
    // The index counts after the deletion of node 0 above. The unlocker must be null once its
    // member is gone, or the node would point to freed memory.
    EXPECT_EQ(l_plot.GetNode(3)->Unlocker, nullptr);
}

}  // namespace plotmodel_test
