// The lists of the step screens draw their entries on the demo installation: each list's entries
// are in its viewport's scene, the viewport's clip is a real area of the screen, and the first
// entry lands inside it where the player sees the list's frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "chargenfixture.h"
#include "clientchargen/panelchargenfeats.h"
#include "clientchargen/panelchargenpackage.h"
#include "clientchargen/panelchargenskills.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"

namespace chargen_test {
namespace {

// What a step shows of one of its lists: the viewport that draws it and its first entry.
struct ShownList {
    CGuiViewport* m_pViewport = nullptr;
    CGuiObject* m_pFirst = nullptr;
};

class ListViewportTest;

struct ListCase {
    const char* m_pName;
    std::function<ShownList(ListViewportTest&)> m_open;
};
void PrintTo(const ListCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class ListViewportTest : public CharGenTest, public ::testing::WithParamInterface<ListCase> {
public:
    void SetUp() override
    {
        CharGenTest::SetUp();
        Start();
        OpenMain();
        m_oid = Main().m_oidCreature;
        Stats().m_nRace = 6;
        Stats().m_nGender = 0;
        Stats().SetClass(0, 4);
    }
    static ShownList Of(CGuiScrollList& r_list)
    {
        return {&r_list.m_viewport, r_list.GetItemCount() > 0 ? r_list.GetItem(0) : nullptr};
    }

    template <class T>
    T& Open(T* a_pStep)
    {
        return OpenStep(a_pStep);
    }

    uint32_t m_oid = 0;
};

TEST_P(ListViewportTest, TheFirstEntryIsDrawnInsideTheListsClip)
{
    const ShownList l_shown = GetParam().m_open(*this);
    ASSERT_NE(l_shown.m_pFirst, nullptr) << "the demo gives the list entries";
    // A few frames let the clip follow the list's frame.
    m_pDriver->Run(0.2);
    Gob* l_pEntry = l_shown.m_pFirst->GetModel();
    ASSERT_NE(l_pEntry, nullptr);
    ASSERT_NE(l_shown.m_pViewport->GetLayer(), nullptr);
    EXPECT_EQ(l_pEntry->GetScene(), l_shown.m_pViewport->GetLayer()->m_pScene);

    Camera* l_pCamera = l_shown.m_pViewport->GetCamera();
    int32_t l_aClip[4] = {0, 0, 0, 0};
    l_pCamera->GetViewportInUse(l_aClip);
    // The frame's own size on the screen, less its scroll bar's strip.
    EXPECT_GT(l_aClip[2], 100) << "clip width";
    EXPECT_GT(l_aClip[3], 100) << "clip height";

    // Where the camera puts the entry's origin on the screen.
    Vector l_vEntry{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_NE(l_pEntry->GetPartWorldTransform(l_pEntry->GetName(), &l_vEntry, &l_orientation), 0);
    const Vector l_vCamera = l_pCamera->GetPosition();
    const int32_t l_nX = l_aClip[0] + static_cast<int32_t>(std::lround((l_vEntry.x - l_vCamera.x) * 100.0f));
    const int32_t l_nY = l_aClip[1] + static_cast<int32_t>(std::lround((l_vEntry.y - l_vCamera.y) * 100.0f));
    EXPECT_GE(l_nX, l_aClip[0]);
    EXPECT_LT(l_nX, l_aClip[0] + l_aClip[2]);
    // Entries hang down from their origin: it lies in the clip's upper part.
    EXPECT_GT(l_nY, l_aClip[1] + l_aClip[3] / 2);
    EXPECT_LE(l_nY, l_aClip[1] + l_aClip[3]);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ListViewportTest,
    ::testing::Values(
        ListCase{"Classes",
                 [](ListViewportTest& r_test) {
                     return ListViewportTest::Of(r_test.Open(new CPanelCharGenClass(r_test.m_oid, 0)).m_list);
                 }},
        ListCase{"Portraits",
                 [](ListViewportTest& r_test) {
                     CCharGenPortraitList& r_list =
                         r_test.Open(new CPanelCharGenPortrait(r_test.m_oid)).m_list;
                     return ShownList{&r_list.m_viewport,
                                      r_list.m_entries.empty() ? nullptr : r_list.m_entries.front().get()};
                 }},
        ListCase{"Skills",
                 [](ListViewportTest& r_test) {
                     return ListViewportTest::Of(r_test.Open(new CPanelCharGenSkills(r_test.m_oid, 0)).m_list);
                 }},
        ListCase{"Feats",
                 [](ListViewportTest& r_test) {
                     return ListViewportTest::Of(
                         r_test.Open(new CPanelCharGenFeats(r_test.m_oid, 0, 2, 0)).m_available);
                 }},
        ListCase{"Packages",
                 [](ListViewportTest& r_test) {
                     return ListViewportTest::Of(r_test.Open(new CPanelCharGenPackage(r_test.m_oid)).m_list);
                 }}),
    [](const ::testing::TestParamInfo<ListCase>& a_info) { return std::string(a_info.param.m_pName); });

}  // namespace
}  // namespace chargen_test
