// The selection set over creatures of the client's object array and AI list: its groups and modes,
// the rings of the current group, the box drag, the count and ids it writes, and the game master's
// chooser that mirrors it.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientworldfixture.h"

#include "clientprotocol/qdcmessage.h"
#include "clientvisuals/qdcselectionset.h"
#include "clientworld/qdccreature.h"
#include "lumarin/gob.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/maxtree.h"
#include "lumarin/scene.h"
#include "lumarin/texture.h"
#include "testsupport/tempinstall.h"

namespace qdv::test::selectionset_test {

constexpr uint32_t kFirst = 0x80000060u;

// A model of one dummy root and the "default" animation, for the ring and for a creature's body.
std::string DummyModel(const std::string& a_sName)
{
    return "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
           "\n parent NULL\nendnode\nnode dummy root\n parent " + a_sName + "\nendnode\nendmodelgeom " + a_sName +
           "\nnewanim default " + a_sName + "\n length 1\n node dummy " + a_sName +
           "\n  parent NULL\n endnode\ndoneanim default " + a_sName + "\ndonemodel " + a_sName + "\n";
}

class SelectionSetTest : public ClientWorldTest {
protected:
    SelectionSetTest()
    {
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        m_nLiveObjects = Gob::CountLive();
        EXPECT_TRUE(m_install.WriteFile("gui_nonhostilem.mdl", DummyModel("gui_nonhostilem")));
        m_otherArea.m_idSelf = 0x80000002u;
        for (uint32_t i = 0; i < 6; ++i) {
            CQDCCreature* l_pCreature = Make<CQDCCreature>(kFirst + i);
            // In a row along x: 1, 3, 5 ... at y = 2.
            l_pCreature->m_vPosition = Vector{1.0f + 2.0f * static_cast<float>(i), 2.0f, 0.0f};
            l_pCreature->SetArea(Area());
            AIList().AddObject(l_pCreature);
            m_apCreatures.push_back(l_pCreature);
        }
    }
    ~SelectionSetTest() override
    {
        // The rings go with their creatures.
        m_objects.clear();
        EXPECT_EQ(Gob::CountLive(), m_nLiveObjects);
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        SetLumErrorLogPath("LM_ERROR.LOG");
    }

    CQDCSelectionSet& Set() { return App().GetModule()->m_selectionSet; }
    uint32_t Id(int a_nIndex) const { return kFirst + static_cast<uint32_t>(a_nIndex); }
    // The indices of the creatures that wear a ring.
    std::vector<int> Rings() const
    {
        std::vector<int> l_rings;
        for (size_t i = 0; i < m_apCreatures.size(); ++i) {
            if (m_apCreatures[i]->m_pSelectionFeedback != nullptr) {
                l_rings.push_back(static_cast<int>(i));
            }
        }
        return l_rings;
    }
    std::vector<uint32_t> Ids(std::initializer_list<int> a_indices) const
    {
        std::vector<uint32_t> l_ids;
        for (int l_nIndex : a_indices) {
            l_ids.push_back(Id(l_nIndex));
        }
        return l_ids;
    }

    TempInstall m_install;
    CQDCArea m_otherArea;
    std::vector<CQDCCreature*> m_apCreatures;
    int32_t m_nLiveObjects = 0;
};

TEST_F(SelectionSetTest, ChangeAddsRemovesAndTogglesOnlyInTheCurrentGroup)
{
    Set().Change(Id(0), CQDCSelectionSet::kAdd, 1);
    EXPECT_EQ(Set().Count(0), 0) << "no group is current yet";
    Set().SelectGroup(1, 0);
    Set().Change(Id(0), CQDCSelectionSet::kAdd, 0);
    Set().Change(Id(0), CQDCSelectionSet::kAdd, 0);
    Set().Change(Id(1), CQDCSelectionSet::kAdd, 0);
    EXPECT_EQ(Set().m_aGroups[1], Ids({0, 1})) << "no duplicates, in selection order";
    Set().Change(Id(2), CQDCSelectionSet::kRemove, 1);
    Set().Change(Id(0), 3, 1);
    EXPECT_EQ(Set().m_aGroups[1], Ids({0, 1})) << "an absent id and a higher mode change nothing";
    EXPECT_TRUE(Rings().empty());

    // Toggled twice with feedback: the ring comes and goes, the group is as it was.
    Set().Change(Id(4), CQDCSelectionSet::kToggle, 1);
    EXPECT_TRUE(Set().Contains(Id(4)));
    EXPECT_EQ(Rings(), (std::vector<int>{4}));
    Gob* l_pRing = m_apCreatures[4]->m_pSelectionFeedback;
    EXPECT_STREQ(l_pRing->GetName(), "feedbackvfx");
    EXPECT_EQ(l_pRing->GetPosition().x, 9.0f);
    EXPECT_EQ(l_pRing->m_aColorShift[3], 1.0f);
    EXPECT_EQ(l_pRing->GetAnimateAlways(), 1);
    Set().Change(Id(4), CQDCSelectionSet::kToggle, 1);
    EXPECT_EQ(Set().m_aGroups[1], Ids({0, 1}));
    EXPECT_TRUE(Rings().empty());

    Set().ReplaceCurrent(Ids({3, 3, 5}));
    EXPECT_EQ(Set().m_aGroups[1], Ids({3, 5}));
    EXPECT_TRUE(Rings().empty()) << "a replacement gives no rings";
    Set().Refresh(0);
    EXPECT_EQ(Rings(), (std::vector<int>{3, 5}));
    Set().ClearCurrent(1);
    EXPECT_TRUE(Rings().empty());
    EXPECT_EQ(Set().Count(0), 0);
    Set().Reset();
    EXPECT_EQ(Set().GetCurrentGroup(), -1);
}

TEST_F(SelectionSetTest, RecallingAGroupMovesTheRingsToItsCreatures)
{
    Set().SelectGroup(3, 0);
    Set().ReplaceCurrent(Ids({4, 5}));
    Set().SelectGroup(1, 0);
    Set().Change(Id(0), CQDCSelectionSet::kAdd, 1);
    Set().Change(Id(1), CQDCSelectionSet::kAdd, 1);
    EXPECT_EQ(Rings(), (std::vector<int>{0, 1}));
    Set().SelectGroup(3, 0);
    EXPECT_EQ(Set().GetCurrentGroup(), 3);
    EXPECT_EQ(Rings(), (std::vector<int>{4, 5}));
    for (int l_nIndex : {-1, 11}) {
        Set().SelectGroup(l_nIndex, 0);
        EXPECT_EQ(Set().GetCurrentGroup(), 3) << l_nIndex;
        EXPECT_EQ(Rings(), (std::vector<int>{4, 5})) << l_nIndex;
    }
    // A creature that is gone stays listed and is skipped by the rings.
    m_objects.erase(m_objects.begin() + 5);
    m_apCreatures.pop_back();
    Set().SelectGroup(1, 0);
    Set().SelectGroup(3, 0);
    EXPECT_EQ(Set().Count(0), 2);
    EXPECT_EQ(Rings(), (std::vector<int>{4}));
}

TEST_F(SelectionSetTest, ABoxThatIsNotAdditiveClearsTheGroupAndItsRingsFirst)
{
    Set().SelectGroup(2, 0);
    Set().ReplaceCurrent(Ids({0, 5}));
    Set().Refresh(0);
    // Around creatures 1 and 2 (x 3 and 5), a box turned a little.
    const Vector l_box[4] = {{2.0f, 0.0f, 0.0f}, {6.0f, 0.5f, 0.0f}, {6.0f, 4.0f, 0.0f}, {2.0f, 3.5f, 0.0f}};
    Set().BoxSelect(l_box, 2, 0);
    EXPECT_EQ(Set().m_aGroups[2], Ids({1, 2}));
    EXPECT_EQ(Rings(), (std::vector<int>{1, 2}));
    // Additive into another group: that group keeps its ids and becomes current.
    Set().m_aGroups[4] = Ids({5});
    const Vector l_far[4] = {{6.5f, 1.0f, 0.0f}, {8.0f, 1.0f, 0.0f}, {8.0f, 3.0f, 0.0f}, {6.5f, 3.0f, 0.0f}};
    Set().BoxSelect(l_far, 4, 1);
    EXPECT_EQ(Set().GetCurrentGroup(), 4);
    EXPECT_EQ(Set().m_aGroups[4], Ids({5, 3}));
    EXPECT_EQ(Rings(), (std::vector<int>{3, 5}));
    EXPECT_EQ(Set().m_aGroups[2], Ids({1, 2})) << "the old group keeps its ids without rings";
    Set().BoxSelect(l_far, 11, 0);
    EXPECT_EQ(Set().GetCurrentGroup(), 4);
}

TEST_F(SelectionSetTest, TheInAreaCountAndWriteLeaveOutCreaturesOfAnotherArea)
{
    Set().SelectGroup(0, 0);
    Set().ReplaceCurrent(Ids({0, 1, 2}));
    // An id whose creature is not known is listed but not in the area.
    Set().Change(0x80000099u, CQDCSelectionSet::kAdd, 0);
    m_apCreatures[1]->SetArea(&m_otherArea);
    EXPECT_EQ(Set().Count(0), 4);
    EXPECT_EQ(Set().Count(1), 2);
    CQDMessage l_message;
    l_message.CreateWriteMessage(32, -1);
    Set().Write(l_message, 1);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    ASSERT_NE(l_message.GetWriteMessage(&l_pBytes, &l_nSize), 0);
    // The header, the count 2, the ids of creatures 0 and 2, the empty bit area.
    std::vector<uint8_t> l_expected = {0, 0, 0, 19, 0, 0, 0};
    for (const std::vector<uint8_t>& r_part : std::vector<std::vector<uint8_t>>{
             {2, 0, 0, 0}, {0x60, 0, 0, 0x80}, {0x62, 0, 0, 0x80}, {0x60}}) {
        l_expected.insert(l_expected.end(), r_part.begin(), r_part.end());
    }
    EXPECT_EQ(std::vector<uint8_t>(l_pBytes, l_pBytes + l_nSize), l_expected);
    m_apCreatures[1]->SetArea(Area());
}

TEST_F(SelectionSetTest, TheChooserMirrorsTheGroupAndAsksForAnUnlistedSingleCreature)
{
    In().m_pGuiInGame = new CQDGuiInGame();
    In().m_pGuiInGame->m_pDMChooser = new CPanelDMChooser();
    CPanelDMChooser& r_chooser = *In().m_pGuiInGame->m_pDMChooser;
    r_chooser.AddNodeEntry(Area()->m_idSelf, 5, Id(0), CTavString("a"), CTavString());
    r_chooser.AddNodeEntry(Area()->m_idSelf, 5, Id(1), CTavString("b"), CTavString());
    r_chooser.m_aNodeEntries[1].m_bDrawnSelected = 1;
    CQDCMessage l_message(&App());
    In().m_pClientMessage = &l_message;
    App().SetCheatsEnabled(1);

    Set().m_aGroups[6] = Ids({0});
    Set().SelectGroup(6, 1);
    EXPECT_EQ(r_chooser.m_aNodeEntries[0].m_bDrawnSelected, 1);
    EXPECT_EQ(r_chooser.m_aNodeEntries[1].m_bDrawnSelected, 0) << "the marks were cleared first";
    EXPECT_EQ(r_chooser.m_oidSelected, Id(0));
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    // A message begun with nothing written holds its 7 header bytes alone.
    const auto l_written = [&] { return l_message.GetWriteMessage(&l_pBytes, &l_nSize) != 0 && l_nSize > 7; };
    EXPECT_FALSE(l_written()) << "a listed creature asks nothing";

    Set().m_aGroups[7] = Ids({2});
    Set().SelectGroup(7, 1);
    ASSERT_TRUE(l_written());
    const std::vector<uint8_t> l_command = {'p', 31, 40, 11, 0, 0, 0, 0x62, 0, 0, 0x80, 0x60};
    EXPECT_EQ(std::vector<uint8_t>(l_pBytes, l_pBytes + l_nSize), l_command);
    // Two unlisted creatures ask nothing; marking draws only the listed ones.
    l_message.CreateWriteMessage(4, -1);
    Set().m_aGroups[8] = Ids({1, 3});
    Set().SelectGroup(8, 1);
    EXPECT_FALSE(l_written());
    r_chooser.m_aNodeEntries[1].m_bDrawnSelected = 0;
    Set().MarkInChooser();
    EXPECT_EQ(r_chooser.m_aNodeEntries[1].m_bDrawnSelected, 1);

    App().SetCheatsEnabled(0);
    In().m_pClientMessage = nullptr;
    delete In().m_pGuiInGame;
    In().m_pGuiInGame = nullptr;
}

TEST_F(SelectionSetTest, TheRingHangsOnTheBodyAndComesBackWithTheScene)
{
    ASSERT_TRUE(m_install.WriteFile("qdc_body.mdl", DummyModel("qdc_body")));
    CQDCCreature* l_pCreature = m_apCreatures[0];
    ASSERT_EQ(l_pCreature->LoadModel(CResRef("qdc_body"), CQDCObject::kWholeModel, 0), 1);
    Gob* l_pBody = l_pCreature->GetPartObject(CQDCObject::kWholeModel);
    ASSERT_NE(l_pBody, nullptr);
    Set().SelectGroup(0, 0);
    Set().Change(Id(0), CQDCSelectionSet::kAdd, 1);
    Gob* l_pRing = l_pCreature->m_pSelectionFeedback;
    ASSERT_NE(l_pRing, nullptr);
    EXPECT_NE(l_pBody->m_attached.Contains(l_pRing), 0);
    // Taken off while the creature is out of the scene, the ring returns with the scene.
    CQDCSelectionSet::RemoveFeedback(l_pCreature);
    auto l_pOwnScene = std::make_unique<Scene>("ringscene");
    Scene* l_pScene = l_pOwnScene.get();
    l_pCreature->SetScene(l_pScene);
    ASSERT_NE(l_pCreature->m_pSelectionFeedback, nullptr);
    EXPECT_EQ(l_pCreature->m_pSelectionFeedback->GetScene(), l_pScene);
    // Another creature's return brings it no ring.
    m_apCreatures[1]->SetScene(l_pScene);
    EXPECT_EQ(m_apCreatures[1]->m_pSelectionFeedback, nullptr);
    l_pCreature->SetScene(nullptr);
    m_apCreatures[1]->SetScene(nullptr);
    CQDCSelectionSet::RemoveFeedback(l_pCreature);
}

struct CornerCase {
    const char* name;
    float x;
    float y;
    bool inside;
};

void PrintTo(const CornerCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class PointInQuadrilateral : public ::testing::TestWithParam<CornerCase> {};

// The square from (0, 0) to (10, 10): the ray runs towards +x, so points on the right edge meet it
// and are in, points on the left edge meet both upright edges and are out; a corner's two edges are
// met once at the lower end only.
TEST_P(PointInQuadrilateral, FollowsTheRayCrossings)
{
    const Vector l_square[4] = {{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 0.0f}, {0.0f, 10.0f, 0.0f}};
    const CornerCase& r_case = GetParam();
    EXPECT_EQ(CQDCSelectionSet::IsInsideQuadrilateral(l_square, r_case.x, r_case.y), r_case.inside);
}

INSTANTIATE_TEST_SUITE_P(Square, PointInQuadrilateral,
                         ::testing::Values(CornerCase{"Centre", 5.0f, 5.0f, true},
                                           CornerCase{"Outside", 12.0f, 5.0f, false},
                                           CornerCase{"BelowTheSquare", 5.0f, -1.0f, false},
                                           CornerCase{"OnTheRightEdge", 10.0f, 5.0f, true},
                                           CornerCase{"OnTheLeftEdge", 0.0f, 5.0f, false},
                                           CornerCase{"OnTheBottomEdge", 5.0f, 0.0f, true},
                                           CornerCase{"OnTheTopEdge", 5.0f, 10.0f, false},
                                           CornerCase{"LowerRightCorner", 10.0f, 0.0f, true},
                                           CornerCase{"UpperRightCorner", 10.0f, 10.0f, false}),
                         [](const ::testing::TestParamInfo<CornerCase>& a_info) { return a_info.param.name; });

TEST(PointInQuadrilateralSlanted, UsesTheCrossingOfASlantedEdge)
{
    // A kite whose right edges slant: (6, 5) lies left of both, (8, 5) beyond the right corner's edges.
    const Vector l_kite[4] = {{5.0f, 0.0f, 0.0f}, {7.0f, 5.0f, 0.0f}, {5.0f, 10.0f, 0.0f}, {3.0f, 5.0f, 0.0f}};
    EXPECT_TRUE(CQDCSelectionSet::IsInsideQuadrilateral(l_kite, 6.0f, 5.0f));
    EXPECT_TRUE(CQDCSelectionSet::IsInsideQuadrilateral(l_kite, 5.5f, 8.0f));
    EXPECT_FALSE(CQDCSelectionSet::IsInsideQuadrilateral(l_kite, 6.5f, 8.0f));
    EXPECT_FALSE(CQDCSelectionSet::IsInsideQuadrilateral(l_kite, 8.0f, 5.0f));
}

}  // namespace qdv::test::selectionset_test
