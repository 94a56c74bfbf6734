// The chat filter radial menu on the offscreen engine: its entries from a window's line mask and
// the pair's layout, the type toggles, splitting and combining the pair, the drag bar that opens
// it, and its life against the window it names. Captions come from a numbered talk table.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientpanels/chatfilterradial.h"
#include "clientpanels/panelchat.h"
#include "controlfixture.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/paneltextbubble.h"
#include "lumarin/lumstring.h"
#include "lumarin/safepointer.h"
#include "tavbase/tlktable.h"
#include "testsupport/guienvironment.h"
#include "testsupport/guimodelwriter.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace chatfilterradial_test {

// Checks the menu by comparing plain values: a snapshot turns its entries into a list of number,
// icon and caption, which a test compares with an expected list. The fixture writes the models and
// talk table, then joins two chat windows as partners, because choosing a layout changes both.
// Tests open a menu for one window, press a keypad key as a player would, and read the result from
// the windows' type masks and layout. A choice deletes the menu, so each further choice needs a
// newly opened one.
struct Shot {
    int32_t m_nEntry;
    std::string m_sIcon;
    std::string m_sCaption;
    bool operator==(const Shot&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so a failed list comparison prints readable
// entries instead of raw bytes.
void PrintTo(const Shot& a_shot, std::ostream* a_pOut)
{
    *a_pOut << "{" << a_shot.m_nEntry << " " << a_shot.m_sIcon << " " << a_shot.m_sCaption << "}";
}

// Reads the live menu into values, so the result stays usable after the menu has deleted itself. A
// null menu gives an empty list.
std::vector<Shot> Snapshot(const CPanelRadialMenu* a_pMenu)
{
    std::vector<Shot> l_shots;
    for (int32_t i = 0; a_pMenu != nullptr && i < CPanelRadialMenu::kEntries; ++i) {
        CGuiIcon* l_pIcon = a_pMenu->GetIcon(i);
        CPanelTextBubble* l_pCaption = a_pMenu->GetCaption(i);
        // A slot with neither icon nor caption is left out, so a position in the result equals the
        // entry number only while no earlier slot is empty. That is why each shot carries its own
        // number.
        if (l_pIcon == nullptr && l_pCaption == nullptr) {
            continue;
        }
        // A missing icon, caption or text object becomes an empty string, so a half-built entry
        // shows up as a mismatch instead of a crash.
        l_shots.push_back(Shot{i, l_pIcon != nullptr ? l_pIcon->GetIconResRef().GetResRefStr().CStr() : "",
                               l_pCaption != nullptr && l_pCaption->GetTextObject() != nullptr
                                   ? l_pCaption->GetTextObject()->GetLineText(0)
                                   : ""});
    }
    return l_shots;
}

// Builds the expected shot with the caption a numbered talk table gives: S(4, "ir_chat", 67575)
// expects the text "#67575".
Shot S(int32_t a_nEntry, const char* a_pIcon, int32_t a_nStrRef)
{
    return Shot{a_nEntry, a_pIcon, "#" + std::to_string(a_nStrRef)};
}

const std::string& TalkTableBytes()
{
    // Built once and shared by every test of the program, as the table is large. The size has to
    // stay above the highest reference expected here, 67575.
    static const std::string s_bytes = BuildNumberedTalkTable(68000);
    return s_bytes;
}

class ChatFilterTest : public ControlTest {
protected:
    // The order matters: the base set-up resets the client program, so the GUI manager is made
    // after it, and the models and talk table are in place before the chat windows are built.
    void SetUp() override
    {
        // A fatal failure here skips the test body, but GoogleTest still runs TearDown.
        ASSERT_TRUE(m_env.IsReady()) << m_env.Error();
        ControlTest::SetUp();
        // The menu model gets a root, a centre and eight pairs of nodes, "0hook" and "0submenu" up
        // to "7hook" and "7submenu", one pair per entry.
        std::vector<GuiNode> l_nodes = {{"root", 0, 0, 0}, {"center", 0, 0, 0}};
        for (int i = 0; i < 8; ++i) {
            l_nodes.push_back({std::to_string(i) + "hook", 0, 0, 0});
            l_nodes.push_back({std::to_string(i) + "submenu", 0, 0, 0});
        }
        WriteModel("GUI_RA_MENU", l_nodes);
        WriteModel("GUI_RA_CIRCLE56", {{"root", 0, 0, 0}, {"circle", 0, 0, 0}});
        WriteModel("GUI_RA_CIRCLE112", {{"root", 0, 0, 0}});
        WriteModel("GUI_ICON_1X1L", {{"icon", 0, 32, 0}});
        // A chat window's model with the node its drag bar hangs on, and the bar.
        WriteModel("CHAT_WITH_BAR", {{"root", 0, 0, 0}, {"DragBar", 0, 40, 0}});
        WriteModel("BUT_CHAT_BAR720", {{"root", 0, 0, 0}});
        GetClientProgram().m_pGuiMan = std::make_unique<CGuiMan>();
        Gui().Initialize();
        Gui().OnScreenResize(640, 480);
        // The pointer rests at the middle of the 640 by 480 screen.
        Gui().SetMousePosition(320, 240);
        ASSERT_TRUE(m_env.Install().WriteFile("dialog.tlk", TalkTableBytes()));
        // The aliases are loaded before the table is opened through its "HD0:" name.
        m_pBase->LoadAliases("qdv.ini");
        ASSERT_EQ(m_talk.OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = &m_talk;
        m_pMain = std::make_unique<CPanelChat>("EDIT_CHAT_MAIN", "BUT_CHAT_BAR720", 0, 134);
        m_pRight = std::make_unique<CPanelChat>("EDIT_CHAT_RIGHT", "BUT_CHAT_BAR360", 360, 134);
        // The partner links are raw pointers in both directions, while the unique pointers own the
        // windows. A test that destroys one window must clear the other's link itself.
        m_pMain->m_pPartner = m_pRight.get();
        m_pRight->m_pPartner = m_pMain.get();
    }
    // Open menus go first, while the windows they name and the GUI manager still exist. The
    // windows follow, then the manager, and the base tears down the client program last.
    void TearDown() override
    {
        Gui().CancelTopPanels();
        m_pRight.reset();
        m_pMain.reset();
        GetClientProgram().m_pGuiMan.reset();
        g_pTlkTable = nullptr;
        ControlTest::TearDown();
    }
    // The given nodes replace those of the flat panel model. A failed assertion leaves this helper
    // alone and not its caller, so SetUp would carry on with the failure recorded.
    void WriteModel(const std::string& a_sName, std::vector<GuiNode> a_nodes)
    {
        GuiModel l_model = FlatPanelModel(a_sName, 32, 32, {200, 200, 200}, {});
        l_model.m_nodes = std::move(a_nodes);
        ASSERT_TRUE(WriteGuiModel(m_env.Install(), l_model)) << a_sName;
    }
    // Returns whatever menu is really on top rather than the one just made, so a menu that did not
    // open gives null. Nothing is deleted here: a menu deletes itself when it closes, and a caller
    // must drop the pointer after that.
    CPanelRadialChatFilterMenu* OpenFor(CPanelChat* a_pChat)
    {
        auto* l_pMenu = new CPanelRadialChatFilterMenu();
        l_pMenu->OpenForChat(a_pChat);
        return dynamic_cast<CPanelRadialChatFilterMenu*>(Gui().GetTopPanel());
    }
    // Presses the keypad key that lies in the entry's direction. An entry missing from the table
    // presses nothing.
    static void Choose(CPanelRadialMenu* a_pMenu, int32_t a_nEntry)
    {
        // The index is the keypad digit minus one and the value is the entry. Entry 0 stands at
        // index 7 and so needs keypad 8, the top key; entry 4 at index 1 needs keypad 2, the
        // bottom key. The middle key, keypad 5, has no entry and holds -1.
        constexpr int32_t kOctants[9] = {5, 4, 3, 6, -1, 2, 7, 0, 1};
        for (int32_t i = 0; i < 9; ++i) {
            if (kOctants[i] == a_nEntry) {
                a_pMenu->OnKeyDown(CPanelRadialMenu::kKeyPad1 + i, 1);
                return;
            }
        }
    }

    // Valid between SetUp and TearDown, since it dereferences the manager without a check.
    CGuiMan& Gui() { return *GetClientProgram().m_pGuiMan; }

    GuiEnvironment m_env{640, 480};
    CTlkTable m_talk;
    std::unique_ptr<CPanelChat> m_pMain;
    std::unique_ptr<CPanelChat> m_pRight;
};

// Both halves leave nothing behind: a menu that was never opened is destroyed at the end of its
// scope, and opening for a null window adds nothing to the open count.
TEST_F(ChatFilterTest, ANewMenuNamesNoWindowAndOpensForNoneNothing)
{
    {
        CPanelRadialChatFilterMenu l_menu;
        EXPECT_EQ(l_menu.GetChat(), nullptr);
    }
    EXPECT_EQ(OpenFor(nullptr), nullptr);
    EXPECT_EQ(CPanelRadialMenu::GetOpenCount(), 0);
}

struct EntriesCase {
    const char* m_pName;
    bool m_bSplit;
    bool m_bRight;
    std::vector<Shot> m_shots;
};
void PrintTo(const EntriesCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ChatFilterEntriesTable : public ChatFilterTest, public ::testing::WithParamInterface<EntriesCase> {};

// An unsplit pair is the starting state, so a case asks for a split and never for a combine. Split
// is called on the main window even when the menu is then opened for the right one.
TEST_P(ChatFilterEntriesTable, TheEntriesFollowTheWindowsMaskAndThePairsLayout)
{
    const EntriesCase& r_case = GetParam();
    if (r_case.m_bSplit) {
        m_pMain->Split();
    }
    CPanelRadialChatFilterMenu* l_pMenu = OpenFor(r_case.m_bRight ? m_pRight.get() : m_pMain.get());
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_NE(l_pMenu->GetCenterModel(), nullptr);
    EXPECT_EQ(Snapshot(l_pMenu), r_case.m_shots);
}

// Entries 1 to 6 each use two neighbouring captions, the higher one while the type is shown: entry
// 4 has 67575 with talk shown and 67574 with it hidden. After a split the windows complement each
// other: main has the higher caption at 1, 3, 4 and 6, right at 2 and 5. Entry 0 depends on the
// layout alone, 1405 combined and 1406 split.
INSTANTIATE_TEST_SUITE_P(
    Windows, ChatFilterEntriesTable,
    ::testing::Values(EntriesCase{"CombinedShowsEverything",
                                  false,
                                  false,
                                  {S(0, "ir_chatcombine", 1405), S(1, "ir_partychat", 1400), S(2, "ir_servermsg", 1398),
                                   S(3, "ir_dmchat", 67573), S(4, "ir_chat", 67575), S(5, "ir_cmbtinfo", 1408),
                                   S(6, "ir_shouts", 1395)}},
                      EntriesCase{"SplitMainShowsTheTalk",
                                  true,
                                  false,
                                  {S(0, "ir_chatsplit", 1406), S(1, "ir_partychat", 1400), S(2, "ir_servermsg", 1397),
                                   S(3, "ir_dmchat", 67573), S(4, "ir_chat", 67575), S(5, "ir_cmbtinfo", 1407),
                                   S(6, "ir_shouts", 1395)}},
                      EntriesCase{"SplitRightShowsTheFeedback",
                                  true,
                                  true,
                                  {S(0, "ir_chatsplit", 1406), S(1, "ir_partychat", 1399), S(2, "ir_servermsg", 1398),
                                   S(3, "ir_dmchat", 67572), S(4, "ir_chat", 67574), S(5, "ir_cmbtinfo", 1408),
                                   S(6, "ir_shouts", 1394)}}),
    [](const ::testing::TestParamInfo<EntriesCase>& a_info) { return std::string(a_info.param.m_pName); });

// One entry works both ways, so the same choice made twice must restore the full mask.
TEST_F(ChatFilterTest, ATypeEntryHidesWhatIsShownAndShowsWhatIsHidden)
{
    CPanelRadialChatFilterMenu* l_pMenu = OpenFor(m_pMain.get());
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, 4);
    EXPECT_EQ(m_pMain->GetTypeMask(), CPanelChat::kMaskAll & ~CPanelChat::kTypeTalk);
    EXPECT_EQ(CPanelRadialMenu::GetOpenCount(), 0);
    // The first choice closed the menu and left the old pointer dangling, so a new menu is opened
    // for the second.
    l_pMenu = OpenFor(m_pMain.get());
    ASSERT_NE(l_pMenu, nullptr);
    // Position 4 is entry 4 here because entries 0 to 6 are all filled.
    EXPECT_EQ(Snapshot(l_pMenu)[4], S(4, "ir_chat", 67574));
    Choose(l_pMenu, 4);
    EXPECT_EQ(m_pMain->GetTypeMask(), CPanelChat::kMaskAll);
    EXPECT_EQ(m_pRight->GetTypeMask(), CPanelChat::kMaskSplitRight) << "the other window keeps its mask";
}

// Goes once around, from combined to split and back, starting each half with a changed mask to
// prove that the layout sets masks afresh instead of keeping them.
TEST_F(ChatFilterTest, TheLayoutEntrySplitsACombinedPairAndCombinesASplitOne)
{
    // A switched type is forgotten by the next layout.
    m_pMain->ClearTypeBits(CPanelChat::kTypeParty);
    CPanelRadialChatFilterMenu* l_pMenu = OpenFor(m_pMain.get());
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CPanelRadialChatFilterMenu::kEntryLayout);
    EXPECT_EQ(m_pMain->IsCombined(), 0);
    EXPECT_EQ(std::string(m_pMain->m_sEditTag.CStr()), "EDIT_CHAT_LEFT");
    // The split mask includes the party type, so the bit cleared above is back.
    EXPECT_EQ(m_pMain->GetTypeMask(), CPanelChat::kMaskSplitMain);
    EXPECT_EQ(m_pRight->GetTypeMask(), CPanelChat::kMaskSplitRight);
    EXPECT_TRUE(m_pRight->IsOpen());

    // Asked of the right window, the layout is still the main window's.
    m_pRight->SetTypeBits(CPanelChat::kTypeTalk);
    l_pMenu = OpenFor(m_pRight.get());
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CPanelRadialChatFilterMenu::kEntryLayout);
    EXPECT_EQ(m_pMain->IsCombined(), 1);
    EXPECT_EQ(std::string(m_pMain->m_sEditTag.CStr()), "EDIT_CHAT_MAIN");
    EXPECT_EQ(m_pMain->GetTypeMask(), CPanelChat::kMaskAll);
    // The talk bit set on the right window is gone again, although that window is closed by the
    // combine.
    EXPECT_EQ(m_pRight->GetTypeMask(), CPanelChat::kMaskSplitRight);
    EXPECT_FALSE(m_pRight->IsOpen());
}

TEST_F(ChatFilterTest, ClosingDeletesTheMenuAndKeepsTheWindow)
{
    CPanelRadialChatFilterMenu* l_pMenu = OpenFor(m_pMain.get());
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(l_pMenu->GetChat(), m_pMain.get());
    // These links turn null when their object dies, so the test can ask about the menu after its
    // deletion without reading freed memory.
    SafePointer<CGuiObjectLife> l_menuAlive(&l_pMenu->m_life);
    SafePointer<CGuiObjectLife> l_chatAlive(&m_pMain->m_life);
    l_pMenu->OnEscape();
    EXPECT_EQ(l_menuAlive.Get(), nullptr);
    EXPECT_NE(l_chatAlive.Get(), nullptr);
    EXPECT_EQ(m_pMain->GetTypeMask(), CPanelChat::kMaskAll);
}

TEST_F(ChatFilterTest, AWindowDestroyedWhileItsMenuIsOpenIsNeverTouched)
{
    CPanelRadialChatFilterMenu* l_pMenu = OpenFor(m_pRight.get());
    ASSERT_NE(l_pMenu, nullptr);
    // The main window's raw partner pointer is cleared before the right window dies, or it would
    // dangle.
    m_pMain->m_pPartner = nullptr;
    m_pRight.reset();
    EXPECT_EQ(l_pMenu->GetChat(), nullptr);
    SafePointer<CGuiObjectLife> l_menuAlive(&l_pMenu->m_life);
    // With its window gone, the layout choice has nothing to act on, yet it must still close and
    // delete the menu. The main window stays combined.
    Choose(l_pMenu, CPanelRadialChatFilterMenu::kEntryLayout);
    EXPECT_EQ(l_menuAlive.Get(), nullptr);
    EXPECT_EQ(m_pMain->IsCombined(), 1);
}

TEST_F(ChatFilterTest, DeletingAnOpenMenuThroughTheRadialMenuBaseLetsGoOfTheWindow)
{
    CPanelRadialChatFilterMenu* l_pMenu = OpenFor(m_pMain.get());
    ASSERT_NE(l_pMenu, nullptr);
    CPanelRadialMenu* l_pBase = l_pMenu;
    // Deleting through the base type must run the derived destructor as well, which is what
    // releases the link to the window.
    delete l_pBase;
    EXPECT_EQ(CPanelRadialMenu::GetOpenCount(), 0);
    EXPECT_EQ(Gui().GetTopPanel(), nullptr);
    // The window's death no longer reaches the menu's link to it.
    m_pMain.reset();
    // The right window still points at the destroyed main window, and TearDown destroys it next,
    // so the link is cleared first.
    m_pRight->m_pPartner = nullptr;
}

TEST_F(ChatFilterTest, TheDragBarsRightPressOpensTheMenuUnlessTheBarIsDisabled)
{
    // The bar gets its model only when the window's layout has a "DragBar" node, which this one
    // provides.
    m_pMain->LoadModel("CHAT_WITH_BAR");
    ASSERT_NE(m_pMain->m_dragBar.GetModel(), nullptr);
    // The disabled press comes first, so an open count of zero proves that this press opened
    // nothing.
    m_pMain->m_dragBar.SetEnabled(0);
    m_pMain->m_dragBar.OnRightButtonDown();
    EXPECT_EQ(CPanelRadialMenu::GetOpenCount(), 0);
    m_pMain->m_dragBar.SetEnabled(1);
    m_pMain->m_dragBar.OnRightButtonDown();
    auto* l_pMenu = dynamic_cast<CPanelRadialChatFilterMenu*>(Gui().GetTopPanel());
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(l_pMenu->GetChat(), m_pMain.get());
}

TEST_F(ChatFilterTest, AWindowWhoseLayoutHasNoBarNodeHangsNoBar)
{
    // This model has a root node and nothing else, so there is no place to hang the bar.
    m_pMain->LoadModel("GUI_RA_CIRCLE112");
    EXPECT_EQ(m_pMain->m_dragBar.GetModel(), nullptr);
}

}  // namespace chatfilterradial_test
}  // namespace qdv::test
