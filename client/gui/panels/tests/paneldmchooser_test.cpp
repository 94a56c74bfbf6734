// The game master's chooser: the areas and limbo with their categories, the selection rules, the
// buttons a selection enables, the single and group forms of an action, and the once-a-second
// walk over pending categories.
#include "clientpanels/paneldmchooser.h"

#include "dmfixture.h"
#include "lumarin/texturegroup.h"
#include "testsupport/guimodelwriter.h"

namespace dm_test {
namespace {

// The id next to the cellar's, kCellar + 1, goes to the area without a name in the fixture.
constexpr uint32_t kCellar = kArea + 1;
constexpr uint32_t kGoblin = 0x80000301u;
constexpr uint32_t kGuard = 0x80000302u;
constexpr uint32_t kTrap = 0x80000303u;

// The tests share a chooser filled with one yard that has three creatures and a trigger. A
// selection lives in two places that have to agree: the chooser's own list and the module's
// m_selectionSet. Most tests drive it through OnSelectionChanging and Press, then read the
// recorded messages.
class ChooserTest : public DmPanelTest {
protected:
    void SetUp() override
    {
        DmPanelTest::SetUp();
        In().m_pModule->m_aAreas = {{kArea, CTavString("yard")}, {kCellar, CTavString("cellar")},
                                    {kCellar + 1, CTavString()}};
        In().m_pModule->m_selectionSet.SelectGroup(0, 0);
        // Refresh builds the areas and their categories. It has to run before the entries are
        // added, because AddObjectEntry refuses an area that is not in the tree.
        m_chooser.Refresh();
        m_chooser.AddObjectEntry(kArea, 5, kGoblin, CTavString("Goblin"));
        m_chooser.AddObjectEntry(kArea, 5, kGuard, CTavString("Guard"));
        // The game master's own creature is listed among the others so that the button rules can
        // be tested on it.
        m_chooser.AddObjectEntry(kArea, 5, kPlayer, CTavString("Game master"));
        m_chooser.AddObjectEntry(kArea, 7, kTrap, CTavString("Trap"));
    }
    CGuiTreeNode* Item(int32_t a_nKind, uint32_t a_oid)
    {
        // The search goes down in two steps, first to the category of kArea and then to the child
        // whose value is the object id. Objects in other areas are not found.
        return m_chooser.m_tree.FindChildByValue(m_chooser.FindCategory(kArea, a_nKind), a_oid);
    }

    CPanelDMChooser m_chooser;
};

// Areas keep the module's order and limbo comes last under kNoObject. Each has the categories 5,
// 13, 7 and 12 in this fixed order, whether it holds objects or not.
TEST_F(ChooserTest, ListsNamedAreasThenLimboEachWithFourCategories)
{
    const CGuiTreeNode& r_root = m_chooser.m_tree.m_root;
    ASSERT_EQ(r_root.m_children.num, 3) << "the nameless area is left out";
    EXPECT_EQ(r_root.m_children.element[0]->m_nValue, kArea);
    EXPECT_EQ(r_root.m_children.element[1]->m_nValue, kCellar);
    EXPECT_EQ(r_root.m_children.element[2]->m_nValue, CPanelDMChooser::kNoObject);
    for (int32_t i = 0; i < 3; ++i) {
        const CGuiTreeNode& r_area = *r_root.m_children.element[i];
        ASSERT_EQ(r_area.m_children.num, i == 0 ? 4 : 4);
        EXPECT_EQ(r_area.m_children.element[0]->m_nId, 5);
        EXPECT_EQ(r_area.m_children.element[1]->m_nId, 13);
        EXPECT_EQ(r_area.m_children.element[2]->m_nId, 7);
        EXPECT_EQ(r_area.m_children.element[3]->m_nId, 12);
    }
    EXPECT_EQ(r_root.m_children.element[0]->m_bExpanded, 1) << "the current area opens";
    // A refused entry returns 0: once for an area that is not listed, once for an empty name.
    EXPECT_EQ(m_chooser.AddObjectEntry(0x80000999u, 5, kGoblin, CTavString("x")), 0);
    EXPECT_EQ(m_chooser.AddObjectEntry(kArea, 5, kGoblin, CTavString()), 0);
    m_chooser.Refresh();
    EXPECT_EQ(m_chooser.m_tree.m_root.m_children.num, 3) << "a second refresh lists each area once";
}

// OnSelectionChanging returns 0 to accept a change and 1 to refuse it. The goblin sets the kind of
// the selection, so the trap and the area item are turned away, while the guard, again a creature,
// joins. Two objects remain selected.
TEST_F(ChooserTest, ACreatureThenATriggerKeepsOnlyTheCreature)
{
    m_chooser.m_tree.m_bMultiSelect = 1;
    EXPECT_EQ(m_chooser.OnSelectionChanging(Item(5, kGoblin)), 0);
    EXPECT_EQ(m_chooser.OnSelectionChanging(Item(7, kTrap)), 1);
    EXPECT_EQ(m_chooser.OnSelectionChanging(m_chooser.FindArea(kArea)), 1) << "no area in a multi-selection";
    EXPECT_EQ(m_chooser.OnSelectionChanging(Item(5, kGuard)), 0);
    ASSERT_EQ(m_chooser.GetSelection().size(), 2u);
    EXPECT_TRUE(In().m_pModule->m_selectionSet.Contains(kGoblin));
    EXPECT_TRUE(In().m_pModule->m_selectionSet.Contains(kGuard));
}

// Multi-selection is off, so each accepted item replaces the one before and every group of checks
// sees a single object. The search button needs no selection; the others depend on what the object
// is.
TEST_F(ChooserTest, TheButtonsFollowTheSelection)
{
    using B = CPanelDMChooser;
    EXPECT_EQ(m_chooser.IsButtonEnabled(B::kTagSearch), 1);
    EXPECT_EQ(m_chooser.IsButtonEnabled(B::kKill), 0) << "nothing selected";
    m_chooser.OnSelectionChanging(Item(5, kPlayer));
    EXPECT_EQ(m_chooser.IsButtonEnabled(B::kLimbo), 0) << "never the game master's own creature";
    EXPECT_EQ(m_chooser.IsButtonEnabled(B::kHeal), 1);
    m_chooser.OnSelectionChanging(Item(5, kGoblin));
    EXPECT_EQ(m_chooser.IsButtonEnabled(B::kLimbo), 1);
    EXPECT_EQ(m_chooser.IsButtonEnabled(B::kPossess), 1);
    m_chooser.OnSelectionChanging(Item(7, kTrap));
    EXPECT_EQ(m_chooser.IsButtonEnabled(B::kHeal), 0);
    EXPECT_EQ(m_chooser.IsButtonEnabled(B::kExamine), 1);
    EXPECT_EQ(m_chooser.IsButtonEnabled(B::kKill), 1);
}

// The goblin stays selected after the first action, and the guard then joins it. One object sends
// major 31 with the bare id; two send major 39 with the count in front and the ids in the order
// they were selected.
TEST_F(ChooserTest, OneObjectGoesAsDungeonMasterSeveralAsTheGroupForm)
{
    m_chooser.OnSelectionChanging(Item(5, kGoblin));
    m_chooser.Press(CPanelDMChooser::kKill);
    ASSERT_EQ(m_pMessage->Count(31, 33), 1u);
    EXPECT_EQ(DmPayload(m_pMessage->Sent(31, 33)[0]), Le32(kGoblin));
    // A suffix on the category's text is the visible mark that its list is to be asked for again.
    EXPECT_FALSE(m_chooser.FindCategory(kArea, 5)->m_sSuffix.IsEmpty()) << "the category is pending";
    m_chooser.m_tree.m_bMultiSelect = 1;
    m_chooser.OnSelectionChanging(Item(5, kGuard));
    m_chooser.Press(CPanelDMChooser::kHeal);
    ASSERT_EQ(m_pMessage->Count(39, 32), 1u);
    EXPECT_EQ(DmPayload(m_pMessage->Sent(39, 32)[0]), Join({Le32(2), Le32(kGoblin), Le32(kGuard)}));
}

TEST_F(ChooserTest, EachButtonWearsItsCommandsPicture)
{
    qdv::test::GuiModel l_button = qdv::test::FlatPanelModel("tst_dmbutton", 32, 32, {90, 90, 90}, {"up", "disabled"});
    l_button.m_quads[0].m_bPlaceholder = true;
    ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), l_button));
    // The buttons need a model with a placeholder quad before ShowButtonIcons can put a picture on
    // it.
    for (int32_t i = 0; i < CPanelDMChooser::kButtonCount; ++i) {
        m_chooser.m_aButtons[i].LoadModel("tst_dmbutton");
    }
    m_chooser.ShowButtonIcons();
    // These are resource names and have to match letter for letter, including "DM_posess".
    for (const char* l_pIcon : {"DM_goto", "DM_control", "DM_posess", "DM_immortal", "DM_findnext"}) {
        // The group is null when no texture of that name replaces the placeholder; "(none)" then
        // stands in the failure text.
        const char* l_pGroup = GetTextureGroup("gui_replace01", l_pIcon);
        EXPECT_STREQ(l_pGroup != nullptr ? l_pGroup : "(none)", "icons") << l_pIcon;
    }
}

TEST_F(ChooserTest, TheChooserAndTheCreatorAreAsTallAsTheirResizeBarHangs)
{
    // Node places are given in hundredths, so the bar at -440 gives a height of 4.4. Without a
    // model or without that node the height is 0.
    WriteQuad("tst_dmpanel", 240, 440, {44, 30, 60}, {}, {{"root", 0, 0, 0}, {"resizebar", 0, -440, 1}});
    WriteQuad("tst_dmbare", 240, 100, {44, 30, 60});
    EXPECT_EQ(m_chooser.GetHeight(), 0.0f) << "no model";
    m_chooser.LoadModel("tst_dmpanel");
    EXPECT_NEAR(m_chooser.GetHeight(), 4.4f, 1e-5f);
    CPanelDMCreator l_creator;
    l_creator.LoadModel("tst_dmbare");
    EXPECT_EQ(l_creator.GetHeight(), 0.0f) << "a model without the node";
}

// The bar drags the panel's foot up and down: the height follows it, the tree box's text and
// scroll bar end above it, a drag down stops at the HUD's lowest place for the panel, and the
// release lays the HUD out again.
TEST_F(ChooserTest, TheResizeBarSizesThePanelDownToTheHudsLimitAndTheTreeFollows)
{
    // The tree node sits 0.4 below the panel's top. Places read inside the tree box therefore
    // differ by 0.4 from those of the panel.
    WriteQuad("tst_dmpanel", 240, 440, {44, 30, 60}, {}, {{"root", 0, 0, 0}, {"resizebar", 0, -440, 1}, {"tree", 10, -40, 1}});
    WriteQuad("tst_dmtree", 220, 380, {30, 30, 40}, {},
              {{"text0", 5, -5, 1}, {"text1", 200, -360, 1}, {"scrollmin", 210, -5, 1}, {"scrollmax", 210, -370, 1}});
    WriteQuad("CTL_CHRSHT_RESIZ", 240, 10, {90, 90, 90});
    CQDGuiInGame& r_hud = MakeHud();
    CPanelDMCreator l_creator;
    l_creator.LoadModel("tst_dmpanel");
    l_creator.m_tree.LoadModel("tst_dmtree");
    l_creator.m_tree.AttachToNode(&l_creator, "tree");
    // Binding already fits the tree to the bar: text1 moves from the -3.60 of its model to -4.0 +
    // 0.25 = -3.75 before anything is dragged.
    l_creator.m_resizeBar.Bind(&l_creator, &l_creator.m_tree);
    ASSERT_NE(l_creator.m_resizeBar.m_bar.GetModel(), nullptr) << "the bar hangs on the node";
    // The place is read from the loaded model and not from the written file, so it shows what the
    // resize bar has moved. The rotation is only fetched because the call returns both.
    const auto l_treeNode = [&](const char* a_pNode) {
        Vector l_vAt{0.0f, 0.0f, 0.0f};
        Quaternion l_turn{1.0f, 0.0f, 0.0f, 0.0f};
        l_creator.m_tree.GetModel()->GetPartTransform(a_pNode, &l_vAt, &l_turn);
        return l_vAt.y;
    };
    // The tree box hangs 0.4 below the panel's top: the bar at -4.4 is at -4.0 in the box.
    EXPECT_NEAR(l_treeNode("text1"), -4.0f + 0.25f, 1e-4f);
    EXPECT_NEAR(l_treeNode("scrollmax"), -4.0f + 0.11f, 1e-4f);

    // A positive step moves the foot up: 4.4 becomes 3.4, and in the tree box the bar is then at
    // -3.4 + 0.4 = -3.0.
    l_creator.m_resizeBar.MoveBy(1.0f);
    EXPECT_NEAR(l_creator.GetHeight(), 3.4f, 1e-4f);
    EXPECT_NEAR(l_treeNode("text1"), -3.0f + 0.25f, 1e-4f);
    // Ten units up would put the foot 6.6 above the panel's top; the move stops at a height of 0.
    l_creator.m_resizeBar.MoveBy(10.0f);
    EXPECT_NEAR(l_creator.GetHeight(), 0.0f, 1e-4f) << "never above the panel's own top";

    // The HUD built: a drag down stops at its lowest place for the panel's foot.
    r_hud.m_bBuilt = 1;
    // The HUD's bound is in screen coordinates, while GetBarY counts from the panel, so the
    // panel's own y is subtracted.
    const float l_fLowest = r_hud.GetPanelLowerBound(&l_creator) - l_creator.GetModel()->GetPosition().y;
    l_creator.m_resizeBar.MoveBy(-100.0f);
    EXPECT_NEAR(l_creator.m_resizeBar.GetBarY(), l_fLowest, 1e-4f);
    // Only the flag was raised for the drag limit, so it is lowered again before the release asks
    // for a refresh.
    r_hud.m_bBuilt = 0;

    const int32_t l_nRefreshes = r_hud.m_nRefreshes;
    l_creator.m_resizeBar.m_bar.m_release();
    EXPECT_EQ(r_hud.m_nRefreshes, l_nRefreshes + 1);
    // 640 is 512 + 128. Both bits have to be set; further flags are allowed.
    EXPECT_EQ(r_hud.m_nRefreshFlags & 640u, 640u);
}

TEST_F(ChooserTest, PossessingACreatureClosesTheChooserAndTheCreator)
{
    // This test uses the HUD's own chooser and not the fixture's, because only the HUD can close
    // it. Its tree starts without objects, so the goblin is entered again.
    CQDGuiInGame& r_hud = MakeHud();
    r_hud.ToggleDmCreator();
    r_hud.ToggleDmChooser();
    ASSERT_NE(r_hud.m_pDMCreator, nullptr);
    CPanelDMChooser* l_pChooser = r_hud.GetDMChooser();
    ASSERT_NE(l_pChooser, nullptr);
    l_pChooser->AddObjectEntry(kArea, 5, kGoblin, CTavString("Goblin"));
    l_pChooser->OnSelectionChanging(
        l_pChooser->m_tree.FindChildByValue(l_pChooser->FindCategory(kArea, 5), kGoblin));

    l_pChooser->Press(CPanelDMChooser::kImpersonate);
    EXPECT_EQ(r_hud.GetDMChooser(), l_pChooser) << "impersonating keeps the chooser";
    l_pChooser->Press(CPanelDMChooser::kPossess);
    ASSERT_EQ(m_pMessage->Count(31, 35), 1u);
    EXPECT_EQ(DmPayload(m_pMessage->Sent(31, 35)[0]), Le32(kGoblin));
    // From here on the chooser is gone from the HUD, so l_pChooser is not used any more.
    EXPECT_EQ(r_hud.GetDMChooser(), nullptr);
    EXPECT_EQ(r_hud.m_pDMCreator, nullptr);
}

TEST_F(ChooserTest, AJumpOfSeveralCreaturesGoesAsTheGroupForm)
{
    m_chooser.m_tree.m_bMultiSelect = 1;
    m_chooser.OnSelectionChanging(Item(5, kGoblin));
    m_chooser.OnSelectionChanging(Item(5, kGuard));
    // Pressing the button only opens the choice of a place; the position reaches the message
    // through the picker.
    m_chooser.Press(CPanelDMChooser::kJump);
    ASSERT_EQ(m_chooser.m_picker.ChooseTarget(2, CPanelDMChooser::kNoObject, Vector{1.0f, 2.0f, 3.0f}), 1);
    ASSERT_EQ(m_pMessage->Count(39, 130), 1u);
    // The place comes first, as area and three floats, followed by the same count and id list as
    // in the other group messages.
    EXPECT_EQ(DmPayload(m_pMessage->Sent(39, 130)[0]),
              Join({Le32(kArea), F32(1.0f), F32(2.0f), F32(3.0f), Le32(2), Le32(kGoblin), Le32(kGuard)}));
}

TEST_F(ChooserTest, OpeningACategoryAsksForItsList)
{
    CGuiTreeNode* l_pCreatures = m_chooser.FindCategory(kCellar, 5);
    // Opening a category sends the area id and the kind, so the answer can be asked for one
    // category at a time.
    m_chooser.OnItemOpened(l_pCreatures);
    ASSERT_EQ(m_pMessage->Count(31, 1), 1u);
    EXPECT_EQ(DmPayload(m_pMessage->Sent(31, 1)[0]), Join({Le32(kCellar), Le32(5)}));
    m_chooser.OnItemOpened(m_chooser.FindArea(kCellar));
    EXPECT_EQ(m_pMessage->Count(31, 1), 1u) << "an area item asks for nothing";
}

TEST_F(ChooserTest, FivePendingCategoriesAreAskedForOverFiveSeconds)
{
    // The yard was opened by the refresh, the cellar is opened here, so all five categories lie in
    // open areas.
    m_chooser.ExpandArea(kCellar, 1);
    const std::vector<std::pair<uint32_t, int32_t>> l_categories = {
        {kArea, 5}, {kArea, 13}, {kArea, 7}, {kCellar, 12}, {kCellar, 5}};
    for (const auto& [l_oidArea, l_nKind] : l_categories) {
        CGuiTreeNode* l_pCategory = m_chooser.FindCategory(l_oidArea, l_nKind);
        // Expanding the node through the tree does not ask for the list, unlike OnItemOpened; the
        // count is still 0 after the first half second.
        m_chooser.m_tree.ExpandNode(l_pCategory);
        ASSERT_EQ(l_pCategory->m_bExpanded, 1);
        ASSERT_EQ(m_chooser.MarkCategoryPending(l_oidArea, l_nKind), 1);
    }
    // The steps add up: 0.5 asks for nothing, 1.0 for the first category, and each further full
    // second for one more, up to five at 5.0.
    m_chooser.Update(0.5f);
    EXPECT_EQ(m_pMessage->Count(31, 1), 0u) << "below a second nothing happens";
    for (size_t l_nSecond = 1; l_nSecond <= 5; ++l_nSecond) {
        m_chooser.Update(0.5f);
        EXPECT_EQ(m_pMessage->Count(31, 1), l_nSecond);
        m_chooser.Update(0.5f);
    }
    // Nothing is pending any more, so another full second adds no message; each category is asked
    // for once.
    m_chooser.Update(1.0f);
    EXPECT_EQ(m_pMessage->Count(31, 1), 5u);
}

// Clearing removes the entries from the tree and from both selections. An id left behind would let
// a button act on an object that is no longer listed.
TEST_F(ChooserTest, ClearingACategoryForgetsItsSelectedObjects)
{
    m_chooser.OnSelectionChanging(Item(5, kGoblin));
    EXPECT_EQ(m_chooser.ClearCategory(kArea, 5), 1);
    EXPECT_TRUE(m_chooser.GetSelection().empty());
    EXPECT_FALSE(In().m_pModule->m_selectionSet.Contains(kGoblin));
    EXPECT_EQ(m_chooser.FindCategory(kArea, 5)->m_children.num, 0);
    EXPECT_EQ(m_chooser.ClearCategory(0x80000999u, 5), 0);
}

}  // namespace
}  // namespace dm_test
