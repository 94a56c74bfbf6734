// The game master's creature radial: its menus, commands sent at once or after a pick from the
// game master's own creature, the selection-wide form, the amount popup, and a plain player's
// client that sends none of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clienthud/qdguiingame.h"
#include "clientpanels/paneldmchooser.h"
#include "clientpanels/paneldmtaskbar.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "guitoolkit/panelmessage.h"
#include "net/networklayer.h"
#include "radialfixture.h"

namespace qdv::test {
namespace radialpopup_test {

// Exercises a game master's commands from the menu entry down to the bytes that would be sent. A
// test opens a popup by a right click or builds one directly, triggers a command, and compares the
// recorded messages with expected ones. On another creature a command has its target and goes out
// at once; on the master's own creature it starts a target pick, and the message waits for it. The
// popup normally deletes itself when done, so tests watch it through a safe pointer or switch that
// off to reuse it.
class DmRadialTest : public RadialPopupTest {
protected:
    void SetUp() override
    {
        RadialPopupTest::SetUp();
        // A failed assertion in the base set-up returns from that function alone. Without this
        // check the lines below would run on a half-built client.
        if (HasFatalFailure()) {
            return;
        }
        In().m_pNetworkLayer = &m_layer;
        // Game master standing is set in two places, the network layer and the application. The
        // last test takes back the first one alone.
        m_layer.GetInternal()->m_nGameMasterState = 1;
        App().SetDungeonMasterClient(1);
        In().m_pModule = new CQDCModule();
        auto* l_pArea = new CQDCArea();
        // The area carries the id that the player creature already has as its area, so the two
        // agree.
        l_pArea->m_idSelf = kArea;
        In().m_pModule->SetCurrentArea(l_pArea);
    }
    // Popups are cancelled while the module and network layer they may use still exist. Only then
    // is the module deleted and both pointers are cleared, ahead of the base.
    void TearDown() override
    {
        Gui().CancelTopPanels();
        delete In().m_pModule;
        In().m_pModule = nullptr;
        In().m_pNetworkLayer = nullptr;
        RadialPopupTest::TearDown();
    }
    // The menu a right click on the creature opens; the popup stays open for the test.
    CQDRadialPopup* OpenOn(CQDCCreature* a_pCreature)
    {
        a_pCreature->OpenContextMenu();
        // Gives null when nothing opened or another kind of panel is on top, so callers assert on
        // it before use.
        return dynamic_cast<CQDRadialPopup*>(Gui().GetTopPanel());
    }

    CNetworkLayer m_layer;
};

TEST_F(DmRadialTest, AnotherCreaturesMenuHoldsTheCommands)
{
    CQDRadialPopup* l_pPopup = OpenOn(m_pOther);
    ASSERT_NE(l_pPopup, nullptr);
    EXPECT_EQ(SnapshotOf(*l_pPopup), (Snapshot{{0, "dm_limbo", "#6793", true, false},
                                               {1, "dm_goto", "#6642", true, false},
                                               {2, "dm_heal", "#6643", true, false},
                                               {3, "dm_kill", "#6644", true, false},
                                               {4, "dm_posess", "#6645", true, true},
                                               {5, "dm_god", "#6639", true, false},
                                               {6, "dm_rest", "#6640", true, false},
                                               {7, "dm_god", "#6641", true, true}}));
    // The submenus are built by calling their builder function directly, without walking through
    // the menu by key.
    const Snapshot l_actions = Built(*l_pPopup, &CQDRadialPopup::NewPlayerActionsMenu, 0);
    EXPECT_EQ(At(l_actions, 0), (Entry{0, "ir_examine", "#549", true, true}));
    EXPECT_EQ(At(l_actions, 4), (Entry{4, "dm_jump", "#83383", true, false}));
    EXPECT_EQ(At(l_actions, 5), (Entry{5, "dm_givegp", "#6648", true, true}));
    EXPECT_EQ(Built(*l_pPopup, &CQDRadialPopup::NewDmPossessMenu, 0),
              (Snapshot{{2, "dm_posess", "#6647", true, false},
                        {4, "dm_ai", "#10390", true, false},
                        {6, "dm_control", "#6646", true, false}}));
}

// The expected list has no entry 5: that slot stays empty in the self menu.
TEST_F(DmRadialTest, TheOwnCreatureGetsTheSelfMenu)
{
    CQDRadialPopup* l_pPopup = OpenOn(m_pCreature);
    ASSERT_NE(l_pPopup, nullptr);
    EXPECT_EQ(SnapshotOf(*l_pPopup), (Snapshot{{0, "ir_charsheet", "#1059", true, false},
                                               {1, "ir_cast", "#557", true, true},
                                               {2, "ir_attack", "#1056", true, false},
                                               {3, "dm_chooser", "#7096", true, false},
                                               {4, "dm_appear", "#7092", true, false},
                                               {6, "dm_creator", "#7097", true, false},
                                               {7, "ir_emotes", "#1025", true, true}}));
}

TEST_F(DmRadialTest, HealOnAnotherCreatureSendsAtOnce)
{
    CQDRadialPopup* l_pPopup = OpenOn(m_pOther);
    ASSERT_NE(l_pPopup, nullptr);
    SafePointer<CGuiObjectLife> l_alive(&l_pPopup->m_life);
    l_pPopup->OnKeyDown(KeyOf(2), 1);
    // The popup has deleted itself inside the key press, so from here it may be asked about only
    // through the safe pointer.
    EXPECT_EQ(l_alive.Get(), nullptr);
    EXPECT_EQ(SentBytes(), std::vector<Bytes>{Message(31, 32, Le32(kOther))});
}

TEST_F(DmRadialTest, HealOnTheOwnCreaturePicksTheCreatureAndThePickDeletesThePopup)
{
    // Built with new and never deleted here, because the end of the pick deletes it.
    auto* l_pPopup = new CQDRadialPopup(m_pCreature, 0.0f, 0.0f, 0.0f);
    SafePointer<CGuiObjectLife> l_alive(&l_pPopup->m_life);
    l_pPopup->OnDmCommand(32);
    // Nothing may go out before a target is known.
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    // The active picker is a member of the popup, so the popup has to live as long as the pick
    // runs.
    ASSERT_EQ(CGuiTargetPicker::GetActive(), &l_pPopup->m_picker);
    ASSERT_EQ(l_pPopup->m_picker.GetTargetKinds().size(), 1u);
    EXPECT_EQ(l_pPopup->m_picker.GetTargetKinds()[0].m_nKind, 5);
    EXPECT_EQ(l_pPopup->m_picker.GetTargetKinds()[0].m_nCursor, 55);
    EXPECT_EQ(l_pPopup->m_picker.m_nDefaultCursor, 57);
    // The choice sends the command for the picked creature and deletes the popup, and the picker
    // with it, during this call. The message equals the one that healing another creature directly
    // gives.
    EXPECT_EQ(l_pPopup->m_picker.ChooseTarget(5, kOther, Vector{0.0f, 0.0f, 0.0f}), 1);
    EXPECT_EQ(l_alive.Get(), nullptr);
    EXPECT_EQ(SentBytes(), std::vector<Bytes>{Message(31, 32, Le32(kOther))});
}

TEST_F(DmRadialTest, ACancelledPickDeletesThePopupOnceAndSendsNothing)
{
    auto* l_pPopup = new CQDRadialPopup(m_pCreature, 0.0f, 0.0f, 0.0f);
    SafePointer<CGuiObjectLife> l_alive(&l_pPopup->m_life);
    l_pPopup->OnDmCommand(33);
    ASSERT_EQ(CGuiTargetPicker::GetActive(), &l_pPopup->m_picker);
    EXPECT_EQ(l_pPopup->m_picker.GetTargetKinds()[0].m_nCursor, 51);
    // Cancelling also ends the popup's life, this time without a message.
    l_pPopup->m_picker.Cancel();
    EXPECT_EQ(l_alive.Get(), nullptr);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());

    // A popup whose pick is still running may go first; it lets go of the pick's hold on it.
    l_pPopup = new CQDRadialPopup(m_pCreature, 0.0f, 0.0f, 0.0f);
    l_pPopup->OnDmCommand(36);
    // The other order of destruction: the popup goes while its pick is active, and no active
    // picker may remain pointing into it.
    delete l_pPopup;
    EXPECT_EQ(CGuiTargetPicker::GetActive(), nullptr);
}

TEST_F(DmRadialTest, KillOnASelectedCreatureGoesToTheWholeSelection)
{
    // The group is selected first, so that the ids that follow land in the current group.
    In().m_pModule->m_selectionSet.SelectGroup(0, 0);
    In().m_pModule->m_selectionSet.ReplaceCurrent({kOther, kFamiliar});
    CQDRadialPopup* l_pPopup = OpenOn(m_pOther);
    ASSERT_NE(l_pPopup, nullptr);
    l_pPopup->OnKeyDown(KeyOf(3), 1);
    // The selection form has its own message number, 39 instead of 31, and carries a count before
    // the ids: 2, then the two creatures. The clicked creature is part of the selection, which is
    // what brings this form about.
    EXPECT_EQ(SentBytes(), std::vector<Bytes>{Message(39, 33, Join({Le32(2), Le32(kOther), Le32(kFamiliar)}))});
    // Sending leaves the selection as it was, so the second half below still runs with both
    // creatures selected.
    EXPECT_EQ(In().m_pModule->m_selectionSet.GetCurrentIds(), (std::vector<uint32_t>{kOther, kFamiliar}));

    // Going to the target has no selection form.
    m_pMessage->m_aSent.clear();
    l_pPopup = OpenOn(m_pOther);
    ASSERT_NE(l_pPopup, nullptr);
    l_pPopup->OnKeyDown(KeyOf(1), 1);
    EXPECT_EQ(SentBytes(), std::vector<Bytes>{Message(31, 34, Le32(kOther))});
}

// The entry is a command number whose sign tells giving from taking, and the text is what the
// player types. An empty expected list means that nothing is sent.
struct AmountCase {
    const char* m_pName;
    int32_t m_nEntry;
    const char* m_pText;
    std::vector<Bytes> m_expected;
};

void PrintTo(const AmountCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class DmAmountTable : public DmRadialTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(DmAmountTable, TheAmountPopupSendsANonZeroAmountAndDeletesThePopup)
{
    const AmountCase& r_case = GetParam();
    auto* l_pPopup = new CQDRadialPopup(m_pOther, 0.0f, 0.0f, 0.0f);
    // The popup waits for the amount popup and deletes itself when that is confirmed, even if the
    // amount was zero and nothing was sent.
    SafePointer<CGuiObjectLife> l_alive(&l_pPopup->m_life);
    l_pPopup->OnDmAmountEntry(r_case.m_nEntry);
    auto* l_pEdit = dynamic_cast<CPanelEditPopup*>(Gui().GetTopPanel());
    ASSERT_NE(l_pEdit, nullptr);
    EXPECT_EQ(l_pEdit->m_nStrRef, 6659u);
    l_pEdit->SetText(CTavString(r_case.m_pText));
    l_pEdit->OnOk();
    EXPECT_EQ(l_alive.Get(), nullptr);
    EXPECT_EQ(SentBytes(), r_case.m_expected);
}

// The amount comes before the target in the message. Entry -98 with "25" sends command 98 with
// -25, which is 0xFFFFFFE7 as an unsigned 32-bit value. Text that is no number counts as zero, so
// "x" sends as little as "0".
INSTANTIATE_TEST_SUITE_P(
    Amounts, DmAmountTable,
    ::testing::Values(AmountCase{"ZeroSendsNothing", 98, "0", {}}, AmountCase{"NoNumberSendsNothing", 98, "x", {}},
                      AmountCase{"TakeGoldIsNegative",
                                 -98,
                                 "25",
                                 {Message(31, 98, Join({Le32(static_cast<uint32_t>(-25)), Le32(kOther)}))}},
                      AmountCase{"GiveExperience", 96, "40", {Message(31, 96, Join({Le32(40), Le32(kOther)}))}},
                      AmountCase{"ShiftToLaw", 142, "5", {Message(31, 142, Join({Le32(5), Le32(kOther)}))}}),
    [](const ::testing::TestParamInfo<AmountCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(DmRadialTest, APopupGoingBeforeItsAmountPopupLeavesItWithoutCallbacks)
{
    auto* l_pPopup = new CQDRadialPopup(m_pOther, 0.0f, 0.0f, 0.0f);
    l_pPopup->OnDmAmountEntry(96);
    auto* l_pEdit = dynamic_cast<CPanelEditPopup*>(Gui().GetTopPanel());
    ASSERT_NE(l_pEdit, nullptr);
    // The amount popup outlives the radial popup that opened it. Confirming it afterwards must not
    // call back into the deleted one, so the 7 goes nowhere.
    delete l_pPopup;
    l_pEdit->SetText(CTavString("7"));
    l_pEdit->OnOk();
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

TEST_F(DmRadialTest, JumpUnpossessAndAppear)
{
    auto l_pPopup = std::make_unique<CQDRadialPopup>(m_pOther, 0.0f, 0.0f, 0.0f);
    // With automatic deletion off, one popup can run several commands and the unique pointer stays
    // its sole owner.
    l_pPopup->SetAutoDelete(0);
    l_pPopup->OnDmJump(0);
    l_pPopup->OnDmUnpossess(0);
    // Without the task bar the appearance goes out all the same, as the server reads it.
    l_pPopup->OnDmAppear(0);
    // The jump carries the area, a position as raw float bits and then the creature: 0x41300000 is
    // 11.0 and 0x41a00000 is 20.0, so the place is (11, 20, 0). The other two commands name no
    // creature and send the invalid id.
    EXPECT_EQ(SentBytes(),
              (std::vector<Bytes>{
                  Message(31, 130, Join({Le32(kArea), Le32(0x41300000u), Le32(0x41a00000u), Le32(0), Le32(kOther)})),
                  Message(31, 35, Le32(kInvalid)), Message(31, 49, Le32(kInvalid))}));
    // The client marks its own creature at once, without waiting for a reply.
    EXPECT_EQ(m_pCreature->m_bInvisible, 1);
}

// Runs the entry in both directions. Hidden, it has caption 7093 and sends command 48; visible, it
// has 7092 and sends 49. Each press flips the creature's flag and the task bar's caption, so the
// second menu is built from the state that the first press left.
TEST_F(DmRadialTest, TheSelfMenuAppearsAHiddenGameMasterThroughTheTaskBar)
{
    CQDGuiInGame& r_hud = *In().m_pGuiInGame;
    r_hud.m_pDMTaskBar = std::make_unique<CPanelDMTaskBar>();
    m_pCreature->m_bInvisible = 1;
    CQDRadialPopup* l_pPopup = OpenOn(m_pCreature);
    ASSERT_NE(l_pPopup, nullptr);
    EXPECT_EQ(At(SnapshotOf(*l_pPopup), 4), (Entry{4, "dm_appear", "#7093", true, false}));
    l_pPopup->OnKeyDown(KeyOf(4), 1);
    EXPECT_EQ(SentBytes(), std::vector<Bytes>{Message(31, 48, Le32(kInvalid))});
    EXPECT_EQ(m_pCreature->m_bInvisible, 0);
    EXPECT_EQ(r_hud.m_pDMTaskBar->m_nManifestCaption, CPanelDMTaskBar::kCaptionManifest);

    m_pMessage->m_aSent.clear();
    l_pPopup = OpenOn(m_pCreature);
    ASSERT_NE(l_pPopup, nullptr);
    EXPECT_EQ(At(SnapshotOf(*l_pPopup), 4), (Entry{4, "dm_appear", "#7092", true, false}));
    l_pPopup->OnKeyDown(KeyOf(4), 1);
    EXPECT_EQ(SentBytes(), std::vector<Bytes>{Message(31, 49, Le32(kInvalid))});
    EXPECT_EQ(m_pCreature->m_bInvisible, 1);
    EXPECT_EQ(r_hud.m_pDMTaskBar->m_nManifestCaption, CPanelDMTaskBar::kCaptionInvisible);
    r_hud.m_pDMTaskBar.reset();
}

TEST_F(DmRadialTest, CommandsAndUnpossessMarkTheChoosersRowsPending)
{
    constexpr uint32_t kCellar = 0x80000002u;
    In().m_pModule->m_aAreas = {{kArea, CTavString("yard")}, {kCellar, CTavString("cellar")}};
    // Replaces the chooser with a new one for each step, because a mark left by the previous
    // command would make the next check pass wrongly. The two creatures sit in different areas, so
    // each area's list shows the mark of one of them.
    const auto l_fresh = [&] {
        delete In().m_pGuiInGame->m_pDMChooser;
        auto* l_pChooser = new CPanelDMChooser();
        In().m_pGuiInGame->m_pDMChooser = l_pChooser;
        l_pChooser->Refresh();
        EXPECT_EQ(l_pChooser->AddObjectEntry(kArea, 5, kOther, CTavString("rat")), 1);
        EXPECT_EQ(l_pChooser->AddObjectEntry(kCellar, 5, kFamiliar, CTavString("cat")), 1);
        return l_pChooser;
    };
    // A row counts as pending when its category has a suffix. The category must exist, since the
    // lookup is not checked.
    const auto l_pending = [](CPanelDMChooser* a_pChooser, uint32_t a_oidArea) {
        return !a_pChooser->FindCategory(a_oidArea, 5)->m_sSuffix.IsEmpty();
    };
    // A kill on the selection marks the rows of every selected creature.
    In().m_pModule->m_selectionSet.SelectGroup(0, 0);
    In().m_pModule->m_selectionSet.ReplaceCurrent({kOther, kFamiliar});
    CPanelDMChooser* l_pChooser = l_fresh();
    auto l_pPopup = std::make_unique<CQDRadialPopup>(m_pOther, 0.0f, 0.0f, 0.0f);
    l_pPopup->SetAutoDelete(0);
    l_pPopup->OnDmCommand(33);
    EXPECT_TRUE(l_pending(l_pChooser, kArea));
    EXPECT_TRUE(l_pending(l_pChooser, kCellar));
    // A command without a selection form marks the target's row alone.
    l_pChooser = l_fresh();
    // Both creatures are still selected here, so the unmarked cellar shows that the command itself
    // has no selection form.
    l_pPopup->OnDmCommand(34);
    EXPECT_TRUE(l_pending(l_pChooser, kArea));
    EXPECT_FALSE(l_pending(l_pChooser, kCellar));
    // Letting a possessed creature go brings the game master back into the current area's list.
    l_pChooser = l_fresh();
    l_pPopup->OnDmUnpossess(0);
    EXPECT_TRUE(l_pending(l_pChooser, kArea));
    EXPECT_FALSE(l_pending(l_pChooser, kCellar));
}

// Makes the same call twice with only the area's flag changed, so the refusal can come from
// nothing else.
TEST_F(DmRadialTest, RestIsRefusedInAnAreaWithoutRest)
{
    m_pCreature->m_oidMaster = kOther;
    In().m_pModule->GetCurrentArea()->m_bNoRest = 1;
    auto l_pPopup = std::make_unique<CQDRadialPopup>(m_pCreature, 0.0f, 0.0f, 0.0f);
    l_pPopup->SetAutoDelete(0);
    In().m_aFeedbackShown.clear();
    l_pPopup->OnDmRest(0);
    // The refusal is told to the player as feedback 54 on the client, and no request leaves it.
    EXPECT_EQ(In().m_aFeedbackShown, std::vector<uint16_t>{54});
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    In().m_pModule->GetCurrentArea()->m_bNoRest = 0;
    l_pPopup->OnDmRest(0);
    const std::vector<Bytes> l_sent = SentBytes();
    ASSERT_EQ(l_sent.size(), 1u);
    // Compares the first three bytes, which identify the request, and leaves its contents open.
    EXPECT_EQ(Bytes(l_sent[0].begin(), l_sent[0].begin() + 3), (Bytes{'p', 6, 13})) << "the rest request";
}

TEST_F(DmRadialTest, APlainPlayersClientSendsNoCommand)
{
    // The application still counts as a game master's client here; the network layer's state alone
    // is taken away, and that is enough to hold back both the command and the jump.
    m_layer.GetInternal()->m_nGameMasterState = 0;
    auto l_pPopup = std::make_unique<CQDRadialPopup>(m_pOther, 0.0f, 0.0f, 0.0f);
    l_pPopup->SetAutoDelete(0);
    l_pPopup->OnDmCommand(33);
    l_pPopup->OnDmJump(0);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

}  // namespace radialpopup_test
}  // namespace qdv::test
