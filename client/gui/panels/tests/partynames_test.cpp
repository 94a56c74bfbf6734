// The party members' names under their portraits switched from the console, the portraits'
// tooltips, and the bar drawing in its viewport's layer.
#include "clientgui/partynamecommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientgui/panelpartybar.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "partyfixture.h"

namespace partynames_test {

using party_test::kPlayer;

// Two members are needed so that the tests can see a change reach both entries and what happens to
// the second when the first is removed.
constexpr uint32_t kAnn = 0x201;
constexpr uint32_t kBob = 0x202;
constexpr uint32_t kYard = 0x5001;
constexpr uint32_t kCellar = 0x5002;
// Left out of the module's area list on purpose, for the tooltip of an area without a name.
constexpr uint32_t kUnlisted = 0x5099;

// Puts a bar with two members into a HUD the application knows. The console commands are given no
// bar, so they have to find it through the application.
class PartyNamesTest : public party_test::PartyTest {
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        // Written before the bar is made, so that the bar and its entries find their models.
        WritePartyBarModels();
        MakeHud().m_pPartyBar = std::make_unique<CPanelPartyBar>();
        Bar().AddPartyMember(kAnn, nullptr);
        Bar().AddPartyMember(kBob, nullptr);
    }
    // Destroys the bar while the HUD and the GUI manager still exist. Tests that already dropped
    // it lose nothing, as resetting an empty pointer does nothing.
    void TearDown() override { m_pHud->m_pPartyBar.reset(); }
    CPanelPartyBar& Bar() { return *m_pHud->m_pPartyBar; }
    // Text other than "show" runs the hide command. A null answer is turned into "(null)", because
    // a std::string must not be built from a null pointer.
    static std::string Run(const std::string& a_sCommand)
    {
        char* l_pAnswer = a_sCommand == "show" ? ShowPartyNamesCommand(nullptr) : HidePartyNamesCommand(nullptr);
        return l_pAnswer != nullptr ? l_pAnswer : "(null)";
    }
    // Whether the model runs the animation (not advanced since it was started).
    static bool Playing(const CGuiObject& a_object, const char* a_pAnimation)
    {
        float l_fTime = 0.0f;
        float l_fLength = 0.0f;
        return a_object.m_pModel != nullptr &&
               a_object.m_pModel->GetAnimationTime(a_pAnimation, &l_fTime, &l_fLength) != nullptr;
    }
    // Whether an entry's name tag hangs in the scene its entry is drawn in.
    static bool TagShown(const CPartyMemberEntry& a_entry)
    {
        // A hidden tag may still exist with its model, so existence is not enough. It counts as
        // shown when its model is in the same scene as the entry's model.
        return a_entry.m_pNameTag != nullptr && a_entry.m_pNameTag->m_pModel != nullptr &&
               a_entry.m_pModel != nullptr && a_entry.m_pNameTag->m_pModel->m_pScene == a_entry.m_pModel->m_pScene;
    }
};

// The commands run in order on an opened bar. There is one answer for each command, while the
// remaining values describe the bar after the last one.
struct NamesCase {
    const char* m_pName;
    std::vector<std::string> m_commands;
    std::vector<std::string> m_answers;
    int32_t m_bShown;
    int32_t m_nRowHeight;
    // Rows of the list area (768 - 185 = 583 pixels) at that height.
    int32_t m_nVisibleRows;
};
void PrintTo(const NamesCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class PartyNamesCommandTest : public PartyNamesTest, public ::testing::WithParamInterface<NamesCase> {};

TEST_P(PartyNamesCommandTest, TheCommandsSwitchTheNamesAndTheRowHeight)
{
    const NamesCase& r_case = GetParam();
    // The visible row count depends on the list area of the bar, so the bar is opened before the
    // commands run.
    Bar().Open();
    std::vector<std::string> l_answers;
    for (const std::string& r_command : r_case.m_commands) {
        l_answers.push_back(Run(r_command));
    }
    EXPECT_EQ(l_answers, r_case.m_answers);
    EXPECT_EQ(Bar().m_bNamesShown, r_case.m_bShown);
    EXPECT_EQ(Bar().m_nRowHeight, r_case.m_nRowHeight);
    // One scroll step moves the list by one row, so the step has to change together with the row
    // height.
    EXPECT_EQ(Bar().m_scrollBar.m_nStep, r_case.m_nRowHeight);
    EXPECT_EQ(Bar().m_nRowLayout, 1);
    EXPECT_EQ(Bar().m_nVisibleRows, r_case.m_nVisibleRows);
    for (const uint32_t l_oid : {kAnn, kBob}) {
        const CPartyMemberEntry& r_entry = *Bar().FindMember(l_oid);
        EXPECT_EQ(TagShown(r_entry), r_case.m_bShown != 0) << std::hex << l_oid;
        // Only hidden rows are asked for their animation here. The showtext animation is checked
        // in the next test, after a real change from hidden to shown.
        if (r_case.m_bShown == 0) {
            EXPECT_TRUE(Playing(r_entry, "hidetext"));
        }
    }
}

// The answer is the state after the command, so repeating a command repeats the answer. Rows that
// do not fit whole are not counted: 583 / 66 is 8, which leaves 55 pixels over, and 583 / 57 is
// 10, which leaves 13.
INSTANTIATE_TEST_SUITE_P(
    Commands, PartyNamesCommandTest,
    ::testing::Values(NamesCase{"ShowTwiceChangesNothing", {"show", "show"}, {"1", "1"}, 1, 66, 583 / 66},
                      NamesCase{"Hide", {"hide"}, {"0"}, 0, 57, 583 / 57},
                      NamesCase{"HideWhileHiddenAnswersNothingShown", {"hide", "hide"}, {"0", "0"}, 0, 57, 583 / 57},
                      NamesCase{"ShowAfterHide", {"hide", "show"}, {"0", "1"}, 1, 66, 583 / 66}),
    [](const auto& a_info) { return std::string(a_info.param.m_pName); });

// The new entry has to take over the bar's hidden state when it is added, and the next show
// command has to reach it like the older ones.
TEST_F(PartyNamesTest, AMemberAddedWhileNamesAreHiddenHidesItsTagUntilTheyShow)
{
    Bar().Open();
    Run("hide");
    constexpr uint32_t kCid = 0x203;
    Bar().AddPartyMember(kCid, nullptr);
    const CPartyMemberEntry& r_cid = *Bar().FindMember(kCid);
    EXPECT_FALSE(TagShown(r_cid));
    EXPECT_TRUE(Playing(r_cid, "hidetext"));
    Run("show");
    EXPECT_TRUE(TagShown(*Bar().FindMember(kCid)));
    EXPECT_TRUE(Playing(*Bar().FindMember(kCid), "showtext"));
}

// The HUD is still there but holds no bar. Even the show command then answers "0", since no names
// are shown.
TEST_F(PartyNamesTest, WithoutAPartyBarTheCommandsAnswerNothingShown)
{
    m_pHud->m_pPartyBar.reset();
    EXPECT_EQ(Run("show"), "0");
    EXPECT_EQ(Run("hide"), "0");
}

TEST_F(PartyNamesTest, NameTagsAreDrawnSmallInTheLanguagesFont)
{
    const CGuiText& r_text = Bar().FindMember(kAnn)->m_pNameTag->m_text;
    // The size is checked twice, on the text object and as the scale of the string it draws, since
    // the second is what reaches the screen.
    EXPECT_FLOAT_EQ(r_text.GetSize(), CPanelPartyBar::kNameTagSize);
    ASSERT_NE(r_text.GetString(), nullptr);
    EXPECT_FLOAT_EQ(r_text.GetString()->m_fScale, CPanelPartyBar::kNameTagSize);
}

// The bar, the entries and their pictures are separate models. One of them left in another scene
// would not be drawn with the viewport's layer, so each is checked.
TEST_F(PartyNamesTest, TheBarAndItsMembersDrawInTheViewportsLayer)
{
    Bar().Open();
    ASSERT_NE(Bar().GetLayer(), nullptr);
    EXPECT_EQ(Bar().GetLayer(), Bar().m_viewport.GetLayer());
    Scene* l_pScene = Bar().GetLayer()->m_pScene;
    EXPECT_EQ(Bar().m_pModel->m_pScene, l_pScene);
    for (const uint32_t l_oid : {kAnn, kBob}) {
        const CPartyMemberEntry& r_entry = *Bar().FindMember(l_oid);
        EXPECT_EQ(r_entry.m_pModel->m_pScene, l_pScene);
        EXPECT_EQ(r_entry.m_picture.m_pModel->m_pScene, l_pScene);
    }
    // Removing the first member re-hangs the second on the bar: it stays in the layer.
    Bar().RemoveMember(kAnn);
    EXPECT_EQ(Bar().FindMember(kBob)->m_pModel->m_pScene, l_pScene);
    EXPECT_EQ(Bar().FindMember(kBob)->m_picture.m_pModel->m_pScene, l_pScene);
    // The viewport shows the screen below the bar's top as it is.
    Camera* l_pCamera = Bar().m_viewport.GetCamera();
    ASSERT_NE(l_pCamera, nullptr);
    // Filled as left, top, width and height. Starting from zeros makes sure that 1024 and 768 were
    // written by the camera.
    int32_t l_aViewport[4] = {0, 0, 0, 0};
    l_pCamera->GetViewportInUse(l_aViewport);
    EXPECT_EQ(l_aViewport[0], 0);
    EXPECT_EQ(l_aViewport[1], 0);
    EXPECT_EQ(l_aViewport[2], party_test::kScreenWidth);
    EXPECT_EQ(l_aViewport[3], party_test::kScreenHeight);
}

TEST_F(PartyNamesTest, AnOpenBarThatGoesLeavesNothingInItsLayer)
{
    Bar().Open();
    // Puts the leader mark up as well, so the bar goes with more than its plain entries in the
    // layer.
    Bar().SetLeader(kAnn, 1, 0);
    // Once the bar is gone this pointer is just an address to compare with, and must not be
    // dereferenced.
    const GuiLayer* l_pLayer = Bar().GetLayer();
    ASSERT_NE(l_pLayer, nullptr);
    const auto l_listed = [&] {
        for (int32_t i = 0; i < m_pGui->m_layers.num; ++i) {
            if (m_pGui->m_layers[i] == l_pLayer) {
                return true;
            }
        }
        return false;
    };
    // Shows that the search finds the layer while the bar is open. Without this the later negative
    // result would prove nothing.
    ASSERT_TRUE(l_listed());
    m_pHud->m_pPartyBar.reset();
    // The GUI still draws its layers: none of them may name the bar's.
    EXPECT_FALSE(l_listed());
    // Runs the manager over its layers once more, where a leftover of the destroyed bar would be
    // touched.
    m_pGui->Update(0.0f);
}

// ---- Tooltips ----

struct TooltipCase {
    const char* m_pName;
    uint32_t m_oidPortrait;  // kPlayer: the player's own portrait
    uint32_t m_oidArea;      // of the member entry
    const char* m_pText;
};
void PrintTo(const TooltipCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class PortraitTooltipTest : public PartyNamesTest, public ::testing::WithParamInterface<TooltipCase> {};

TEST_P(PortraitTooltipTest, TheTooltipNamesHitPointsAndArea)
{
    const TooltipCase& r_case = GetParam();
    CQDCModule* l_pModule = App().CreateModule();
    // Lists two areas and leaves kUnlisted out. The current area is the yard, set below.
    l_pModule->m_aAreas = {{kYard, CTavString("Yard")}, {kCellar, CTavString("Cellar")}};
    auto* l_pArea = new CQDCArea();
    l_pArea->m_idSelf = kYard;
    l_pModule->SetCurrentArea(l_pArea);
    // Ties the player's id to the bar's own portrait, so that SetHitPoints(kPlayer, ...) reaches
    // it and not a member entry.
    Bar().SetPlayerCreature(m_pPlayer);
    Bar().m_playerPortrait.m_sFullName = CTavString("Me Myself");
    Bar().SetHitPoints(kPlayer, 5, 20);
    Bar().SetNames(kAnn, CTavString("Ann"), CTavString("Lee"));
    // A maximum of 0 counts as 1, which is why the expected texts read 3/1.
    Bar().SetHitPoints(kAnn, 3, 0);
    Bar().SetMemberArea(kAnn, r_case.m_oidArea);
    const CGuiPortraitButton& r_portrait =
        r_case.m_oidPortrait == kPlayer ? Bar().m_playerPortrait : Bar().FindMember(r_case.m_oidPortrait)->m_picture;
    EXPECT_STREQ(r_portrait.GetTooltipText().CStr(), r_case.m_pText);
}

// A member's second line names the member's own area. The player's portrait names the current one:
// Yard, although the entry's area is Cellar in that case. An area the module does not list leaves
// the line break with nothing after it.
INSTANTIATE_TEST_SUITE_P(
    Portraits, PortraitTooltipTest,
    ::testing::Values(TooltipCase{"MemberInAnotherArea", kAnn, kCellar, "Ann Lee 3/1\nCellar"},
                      TooltipCase{"MemberInTheCurrentArea", kAnn, kYard, "Ann Lee 3/1\nYard"},
                      TooltipCase{"AreaTheModuleDoesNotList", kAnn, kUnlisted, "Ann Lee 3/1\n"},
                      TooltipCase{"ThePlayersOwnInTheCurrentArea", kPlayer, kCellar, "Me Myself 5/20\nYard"}),
    [](const auto& a_info) { return std::string(a_info.param.m_pName); });

// A module exists, so the missing second line comes from the portrait belonging to neither an
// entry nor the player.
TEST_F(PartyNamesTest, APortraitWithoutEntryThatIsNotThePlayersHasOneLine)
{
    CGuiPortraitButton l_portrait;
    l_portrait.m_sFullName = CTavString("Stranger");
    l_portrait.m_nCurrentHitPoints = 1;
    l_portrait.m_nMaxHitPoints = 2;
    App().CreateModule();
    EXPECT_STREQ(l_portrait.GetTooltipText().CStr(), "Stranger 1/2");
}

// The countdown is set to 5000 so that a change is visible. Entering the portrait turns it to -1,
// but leaves it alone when the manager already shows this portrait's tooltip.
TEST_F(PartyNamesTest, ThePointerOnAPortraitAsksForTheTooltipAtOnceUnlessItIsShowingAlready)
{
    CGuiPortraitButton& r_portrait = Bar().FindMember(kAnn)->m_picture;
    m_pGui->m_nTooltipCountdown = 5000;
    r_portrait.OnMouseEnter();
    EXPECT_EQ(m_pGui->m_nTooltipCountdown, -1) << "the tooltip was asked for at once";
    m_pGui->m_pTooltipObject = &r_portrait;
    m_pGui->m_nTooltipCountdown = 5000;
    r_portrait.OnMouseEnter();
    EXPECT_EQ(m_pGui->m_nTooltipCountdown, 5000);
    // Takes the portrait out of the manager again before the bar, and the portrait with it, is
    // destroyed.
    m_pGui->m_pTooltipObject = nullptr;
}

}  // namespace partynames_test
