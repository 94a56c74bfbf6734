// The game master's creator: what a placement sends by the blueprint's kind and what was picked,
// the placeable's facing, the Shift repeat, the chooser's pending mark and a tree that shows each
// palette entry once however often the panel opens.
#include "clientpanels/paneldmcreator.h"

#include <ostream>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientpanels/paneldm.h"
#include "clientpanels/paneldmchooser.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcplaceable.h"
#include "dmfixture.h"
#include "tavbase/tavresman.h"
#include "tavinput/tavinput.h"
#include "testsupport/guilayoutwriter.h"

namespace dm_test {
namespace {

// Drives CPanelDMCreator the way a game master would: a test arms a placement or picks a palette
// leaf, then calls the creator's target picker directly in place of a click. What leaves the
// client is read back from the recording message object of the base fixture, by major number,
// minor number and payload bytes. The active picker, the input object and the resource manager are
// reached through globals, so a test that sets one has to put it back. The last test works on the
// palette tree and needs no click at all.
constexpr uint32_t kCreature = 0x80000201u;
constexpr uint32_t kDoor = 0x80000202u;
constexpr uint32_t kPlaceable = 0x80000203u;
constexpr uint32_t kNone = 0x7f000000u;
const Vector kSpot{13.0f, 14.0f, 0.5f};

class CreatorTest : public DmPanelTest {
protected:
    void SetUp() override
    {
        DmPanelTest::SetUp();
        AddCreature(kCreature);
        In().m_pGameObjects->AddObjectAtPos(kDoor, new CQDCDoor(kDoor));
        In().m_pGameObjects->AddObjectAtPos(kPlaceable, new CQDCPlaceable(kPlaceable));
    }
    void TearDown() override
    {
        // The Shift test installs an input object with a key held down. Dropping it here, not at
        // the end of that test, keeps the held key from later tests even when an ASSERT leaves the
        // test early.
        GetClientProgram().m_pInput.reset();
        DmPanelTest::TearDown();
    }
};

struct PlacementCase {
    const char* m_pName;
    int32_t m_nKind;
    // First argument of ChooseTarget, numbered apart from m_nKind. The cases pair 5 with the
    // creature, 9 with the placeable and 10 with the door, while 2 stands for the ground and in
    // one case comes with the door's id.
    int32_t m_nPickKind;
    uint32_t m_oidPicked;
    uint8_t m_nMinor;
    // Compared byte for byte, so the order and width of the fields count as much as their values.
    Bytes m_payload;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PlacementCase. Failures then name the case and do not dump its bytes.
void PrintTo(const PlacementCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

// CreatorTest already derives from the GoogleTest base class, so only the parameter interface is
// added. TestWithParam would bring in that base a second time.
class CreatorPlacement : public CreatorTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(CreatorPlacement, SendsByKindAndTarget)
{
    const PlacementCase& r_case = GetParam();
    CPanelDMCreator l_creator;
    l_creator.EnterPlacement(r_case.m_nKind, CResRef("demo_bp"));
    // Checked before the pick, because otherwise the closing check for no active picker would also
    // pass if the placement had never been armed.
    EXPECT_EQ(CGuiTargetPicker::GetActive(), &l_creator.m_picker);
    ASSERT_EQ(l_creator.m_picker.ChooseTarget(r_case.m_nPickKind, r_case.m_oidPicked, kSpot), 1);
    // Has to stop the test on failure, since the next lines index the first message.
    ASSERT_EQ(m_pMessage->m_aSent.size(), 1u);
    EXPECT_EQ(m_pMessage->m_aSent[0].m_nMajor, 31);
    EXPECT_EQ(m_pMessage->m_aSent[0].m_nMinor, r_case.m_nMinor);
    EXPECT_EQ(DmPayload(m_pMessage->m_aSent[0]), r_case.m_payload);
    EXPECT_EQ(CGuiTargetPicker::GetActive(), nullptr) << "one placement without Shift";
}

const Bytes kAtSpot = Join({Le32(kArea), F32(13.0f), F32(14.0f), F32(0.5f)});

// Kind and target together choose the message. An item (6) on a creature or placeable sends only
// the holder's id and the blueprint, but on a door it falls back to a position. A trigger (7) on a
// door or placeable sends area and object without coordinates. The placeable (9) puts three facing
// floats between position and blueprint. The case names become test names, so they must be unique
// and use no spaces.
INSTANTIATE_TEST_SUITE_P(
    Creator, CreatorPlacement,
    ::testing::Values(
        PlacementCase{"CreatureOnTheGround", 5, 2, kNone, 10, Join({kAtSpot, Res("demo_bp")})},
        PlacementCase{"ItemOnACreatureGoesToItsInventory", 6, 5, kCreature, 128, Join({Le32(kCreature), Res("demo_bp")})},
        PlacementCase{"ItemInAPlaceable", 6, 9, kPlaceable, 128, Join({Le32(kPlaceable), Res("demo_bp")})},
        PlacementCase{"ItemOnADoorLiesOnTheGround", 6, 2, kDoor, 11, Join({kAtSpot, Res("demo_bp")})},
        PlacementCase{"TriggerOnAPlaceable", 7, 9, kPlaceable, 19, Join({Le32(kArea), Le32(kPlaceable), Res("demo_bp")})},
        PlacementCase{"TriggerOnADoor", 7, 10, kDoor, 19, Join({Le32(kArea), Le32(kDoor), Res("demo_bp")})},
        PlacementCase{"TriggerOnTheGround", 7, 2, kNone, 12, Join({kAtSpot, Res("demo_bp")})},
        // The player stands at (10, 10): the placeable faces away along (3, 4).
        PlacementCase{"PlaceableFacesAwayFromTheGameMaster", 9, 2, kNone, 16,
                      Join({kAtSpot, F32(0.6f), F32(0.8f), F32(0.0f), Res("demo_bp")})},
        PlacementCase{"Encounter", 13, 2, kNone, 14, Join({kAtSpot, Res("demo_bp")})}),
    [](const ::testing::TestParamInfo<PlacementCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(CreatorTest, APlaceableWithoutAPlayerCreatureHasNoFacing)
{
    // This id belongs to no object the fixture here adds, so there is no position to face away
    // from. The message must still go out with three zero floats, keeping its layout the same
    // length.
    App().SetPlayerCreatureId(0x80000999u);
    CPanelDMCreator l_creator;
    l_creator.EnterPlacement(9, CResRef("demo_chest"));
    ASSERT_EQ(l_creator.m_picker.ChooseTarget(2, kNone, kSpot), 1);
    ASSERT_EQ(m_pMessage->Count(31, 16), 1u);
    EXPECT_EQ(DmPayload(m_pMessage->Sent(31, 16)[0]),
              Join({kAtSpot, F32(0.0f), F32(0.0f), F32(0.0f), Res("demo_chest")}));
}

TEST_F(CreatorTest, ShiftKeepsTheBlueprintForTheNextPlacement)
{
    GetClientProgram().m_pInput = std::make_unique<CTavInput>();
    // Writes the held state straight into the key table, without a key event. Entry 2 is the one
    // this test uses as Shift.
    GetClientProgram().m_pInput->GetKeyState()[2] = 1;
    CPanelDMCreator l_creator;
    l_creator.EnterPlacement(6, CResRef("demo_gem"));
    ASSERT_EQ(l_creator.m_picker.ChooseTarget(2, kNone, kSpot), 1);
    EXPECT_EQ(CGuiTargetPicker::GetActive(), &l_creator.m_picker);
    ASSERT_EQ(l_creator.m_picker.ChooseTarget(5, kCreature, kSpot), 1) << "the repeat still takes creatures";
    // Released before the third pick: that pick is still sent, and only afterwards does the picker
    // end. The two ground picks give the two messages 11 and the creature gives the one message
    // 128.
    GetClientProgram().m_pInput->GetKeyState()[2] = 0;
    ASSERT_EQ(l_creator.m_picker.ChooseTarget(2, kNone, kSpot), 1);
    EXPECT_EQ(CGuiTargetPicker::GetActive(), nullptr);
    EXPECT_EQ(m_pMessage->Count(31, 11), 2u);
    EXPECT_EQ(m_pMessage->Count(31, 128), 1u);
}

TEST_F(CreatorTest, APlacementMarksTheChoosersCategoryPending)
{
    CQDGuiInGame& r_hud = MakeHud();
    In().m_pModule->m_aAreas = {{kArea, CTavString("yard")}};
    r_hud.m_pDMChooser = new CPanelDMChooser();
    // The chooser needs its area and category nodes before the placement, as the mark is set on an
    // existing node and looked up there afterwards.
    r_hud.m_pDMChooser->Refresh();
    CPanelDMCreator l_creator;
    l_creator.EnterPlacement(5, CResRef("demo_rat"));
    ASSERT_EQ(l_creator.m_picker.ChooseTarget(2, kNone, kSpot), 1);
    const CGuiTreeNode* l_pCategory = r_hud.m_pDMChooser->FindCategory(kArea, 5);
    ASSERT_NE(l_pCategory, nullptr);
    EXPECT_FALSE(l_pCategory->m_sSuffix.IsEmpty());
    EXPECT_TRUE(r_hud.m_pDMChooser->FindCategory(kArea, 7)->m_sSuffix.IsEmpty());
}

TEST_F(CreatorTest, NothingIsSentWithoutAMessageObject)
{
    CPanelDMCreator l_creator;
    l_creator.EnterPlacement(5, CResRef("demo_rat"));
    // Taken away only after the placement is armed, so the pick itself meets the null pointer. It
    // must still return 1, and nothing may reach the recorder.
    In().m_pClientMessage = nullptr;
    ASSERT_EQ(l_creator.m_picker.ChooseTarget(2, kNone, kSpot), 1);
    In().m_pClientMessage = m_pMessage.get();
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

// The layout's tree box gets its scroll bar and the highlight of the selected row.
TEST_F(CreatorTest, TheCreatorsAndTheChoosersTreeBoxesGetTheirScrollBarAndHighlight)
{
    m_pBase->LoadAliases("qdv.ini");
    ASSERT_TRUE(m_env.Install().MakeDir("override"));
    WriteQuad("tst_dmpanel", 240, 440, {44, 30, 60}, {}, {{"root", 0, 0, 0}, {"resizebar", 0, -440, 1}});
    WriteQuad("tst_dmtree", 220, 380, {30, 30, 40}, {},
              {{"text0", 5, -5, 1}, {"text1", 200, -360, 1}, {"scrollmin", 210, -5, 1}, {"scrollmax", 210, -370, 1}});
    WriteQuad("GUI_DM_HILIT", 200, 16, {90, 90, 160});
    ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), qdv::test::ScrollBarModel("SCROLLBAR_SIMPLE", 400, 10, 20)));
    qdv::test::GuiLayout l_layout;
    l_layout.m_root.m_sResRef = "tst_dmpanel";
    qdv::test::GuiLayoutObject l_tree;
    l_tree.m_sTag = "TreeViewBox";
    l_tree.m_sResRef = "tst_dmtree";
    // One layout is written under both panels' names, so the same three checks apply to each.
    l_layout.m_root.m_children = {l_tree};
    ASSERT_TRUE(qdv::test::WriteGuiLayout(m_env.Install(), "DM_CREATOR", l_layout));
    ASSERT_TRUE(qdv::test::WriteGuiLayout(m_env.Install(), "DM_CHOOSER", l_layout));
    auto l_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
    g_pTavResMan = l_pResMan.get();
    ASSERT_EQ(l_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    // Generic because the two panels are separate types with the same members. A failing ASSERT
    // returns from the lambda alone, so the second panel is still checked.
    auto l_check = [](auto& r_panel) {
        r_panel.Open();
        ASSERT_NE(r_panel.m_tree.GetModel(), nullptr);
        EXPECT_NE(r_panel.m_tree.m_scrollBar.GetModel(), nullptr);
        EXPECT_NE(r_panel.m_tree.GetSelectionMarker(), nullptr);
        r_panel.Close(0);
    };
    {
        SCOPED_TRACE("creator");
        CPanelDMCreator l_creator;
        l_check(l_creator);
    }
    {
        SCOPED_TRACE("chooser");
        CPanelDMChooser l_chooser;
        l_check(l_chooser);
    }
    // The global does not own the manager. It is cleared after both panels have been destroyed in
    // their scopes and before l_pResMan frees the object.
    g_pTavResMan = nullptr;
}

// Counts the tree's items below a node.
int32_t CountItems(const CGuiTreeNode& a_node)
{
    int32_t l_nCount = 0;
    for (int32_t i = 0; i < a_node.m_children.num; ++i) {
        // The node passed in is not counted: two children, one with a child of its own, give (1 +
        // 1) + (1 + 0) = 3.
        l_nCount += 1 + CountItems(*a_node.m_children.element[i]);
    }
    return l_nCount;
}

TEST_F(CreatorTest, TwoOpeningsShowEachEntryOnceAndCreateTakesTheSelectedLeaf)
{
    CPanelDMCreator l_creator;
    CPaletteNode& r_root = l_creator.m_palettes.m_aRoots[CQDDMPaletteSet::kCreaturesCustom];
    // The count and the array are filled by hand and must agree.
    r_root.m_nChildren = 1;
    r_root.m_pChildren = new CPaletteNode*[1];
    r_root.m_pChildren[0] = new CPaletteNode();
    r_root.m_pChildren[0]->m_bLeaf = 1;
    r_root.m_pChildren[0]->m_sName = "Rat";
    r_root.m_pChildren[0]->m_cBlueprint = CResRef("demo_rat");
    r_root.m_pChildren[0]->m_nObjectKind = 5;
    l_creator.Refresh();
    const int32_t l_nItems = CountItems(l_creator.m_tree.m_root);
    // Seven kinds, five of them with a custom and a standard branch, and the rat.
    EXPECT_EQ(l_nItems, 7 + 10 + 1);
    // A refresh that appended instead of replacing would double the 18 items to 36.
    l_creator.Refresh();
    EXPECT_EQ(CountItems(l_creator.m_tree.m_root), l_nItems);

    // Node pointers are taken after the last Refresh, so they belong to the current tree. Both
    // zero indexes rely on creatures being the first kind and custom its first branch.
    CGuiTreeNode* l_pCreatures = l_creator.m_tree.m_root.m_children.element[0];
    CGuiTreeNode* l_pCustom = l_pCreatures->m_children.element[0];
    l_creator.m_tree.ExpandNode(l_pCreatures);
    l_creator.m_tree.ExpandNode(l_pCustom);
    CGuiTreeNode* l_pRat = l_pCustom->m_children.element[0];
    l_creator.m_tree.SelectNode(l_pRat);
    l_creator.Create();
    EXPECT_EQ(l_creator.m_nKind, 5);
    EXPECT_STREQ(l_creator.m_cBlueprint.GetResRefStr().CStr(), "demo_rat");
    EXPECT_EQ(CGuiTargetPicker::GetActive(), &l_creator.m_picker);
    // Clears the active picker left by Create, or the check that a branch creates nothing would
    // find it still set.
    l_creator.m_picker.Cancel();
    // A double click on the leaf (the tree asks to open it) creates too; a branch creates nothing.
    l_creator.m_nKind = 0;
    l_creator.m_tree.m_nodeExpanding(l_pCustom);
    EXPECT_EQ(CGuiTargetPicker::GetActive(), nullptr);
    l_creator.m_tree.m_nodeExpanding(l_pRat);
    EXPECT_EQ(l_creator.m_nKind, 5);
    EXPECT_EQ(CGuiTargetPicker::GetActive(), &l_creator.m_picker);
    // The picker is a member of l_creator, so it is cancelled before both go out of scope.
    l_creator.m_picker.Cancel();
}

}  // namespace
}  // namespace dm_test
