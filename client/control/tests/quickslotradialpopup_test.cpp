// The quick-slot radial menu: the entries of a filled slot by kind (a table), the assignment menus
// of an empty slot for a player and a game master, and choices that fill the slot without sending
// anything.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientcontrol/guiquickbarslot.h"
#include "clientcontrol/guitargetpicker.h"
#include "guitoolkit/panelmessage.h"
#include "clientcontrol/quickslotradialpopup.h"
#include "clientpanels/paneldescription.h"
#include "radialfixture.h"

namespace qdv::test {
namespace radialpopup_test {

// Opens the menus the way a player does, by a right click on a real slot, and compares a snapshot
// of their entries with a table. The rules and GUI come from the base fixture; this one adds the
// slot.
class QuickSlotRadialTest : public RadialPopupTest {
protected:
    void SetUp() override
    {
        RadialPopupTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the slot would be loaded on a half-built GUI.
        if (HasFatalFailure()) {
            return;
        }
        m_pSlot = std::make_unique<CGuiQuickBarSlot>();
        m_pSlot->LoadModel("QB_BUT67");
    }
    void TearDown() override
    {
        // An open menu points at the slot it was opened for, so the menus go first.
        Gui().CancelTopPanels();
        m_pSlot.reset();
        RadialPopupTest::TearDown();
    }
    // The menu a right click on the slot opens, or null.
    CQDQuickSlotRadialPopup* Open()
    {
        m_pSlot->OnRightButtonDown();
        return dynamic_cast<CQDQuickSlotRadialPopup*>(Gui().GetTopPanel());
    }
    // The snapshot is taken before the panels are cancelled, since that takes the menu away.
    // Closing it also lets a test call this twice and compare two fresh menus. If no quick-slot
    // menu opens, the result is empty and matches none of the expected tables.
    Snapshot Menu()
    {
        CQDQuickSlotRadialPopup* l_pMenu = Open();
        Snapshot l_entries = l_pMenu != nullptr ? SnapshotOf(*l_pMenu) : Snapshot{};
        Gui().CancelTopPanels();
        return l_entries;
    }

    std::unique_ptr<CGuiQuickBarSlot> m_pSlot;
};

// The entry that empties the slot. It sits at position 4 for each filled kind in the table below
// and stays enabled even when the slot is disabled.
const Entry kEmpty{4, "ir_emptyqs", "#1389", true, false};

// ---------------------------------------------------------------------------------------------
// Filled slots

struct FilledCase {
    const char* m_pName;
    // Runs on the fresh slot before its menu is opened, so each row states its own starting point.
    std::function<void(CGuiQuickBarSlot&)> m_fill;
    Snapshot m_expected;
};

void PrintTo(const FilledCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class QuickSlotFilledTable : public QuickSlotRadialTest, public ::testing::WithParamInterface<FilledCase> {};

TEST_P(QuickSlotFilledTable, TheEntriesFollowTheKind)
{
    const FilledCase& r_case = GetParam();
    r_case.m_fill(*m_pSlot);
    EXPECT_EQ(Menu(), r_case.m_expected);
}

// Writes the fields directly instead of assigning, so no item, icon model or message is involved.
// The icon name is one that no rule produces: where an expected entry shows "is_slot", the menu
// took the slot's own icon.
void Kind(CGuiQuickBarSlot& r_slot, uint8_t a_nKind, int32_t a_nParam, const char* a_pIcon = "is_slot")
{
    r_slot.m_nKind = a_nKind;
    r_slot.m_nParam = a_nParam;
    r_slot.m_cIconResRef = CResRef(a_pIcon);
}


// Snapshots list entries by position, which is why kEmpty stands between 3 and 6 for chat text. An
// unknown associate command falls back to its kind number: kind 42 with command 7 shows "#42". For
// kind 39 the action is in the parameter's high half: 0xFFED0001 holds 0xFFED, or -19 as a signed
// 16-bit number, and the low 1 is not what selects the text. An item entry with no item behind it
// keeps only the empty entry.
INSTANTIATE_TEST_SUITE_P(
    Kinds, QuickSlotFilledTable,
    ::testing::Values(
        FilledCase{"CraftSkillShowsTheCraftIconAndText",
                   [](CGuiQuickBarSlot& s) { Kind(s, 3, 22); },
                   {kExamine, {3, "ir_craft", "#554 : #84543", true, false}, kEmpty}},
        FilledCase{"ModeTwoHasNothingButEmpty", [](CGuiQuickBarSlot& s) { Kind(s, 10, 2); }, {kEmpty}},
        FilledCase{"ModeOneExplainsItself",
                   [](CGuiQuickBarSlot& s) { Kind(s, 10, 1); },
                   {kExamine, {3, "is_slot", "#4850", true, false}, kEmpty}},
        FilledCase{"DisabledSlotDisablesItsUse",
                   [](CGuiQuickBarSlot& s) {
                       // The kind is set first, then the slot is disabled. Only the use entry at
                       // position 3 turns false.
                       Kind(s, 6, 0);
                       s.SetEnabled(0);
                   },
                   {{3, "ir_dialog", "#1072", false, false}, kEmpty}},
        FilledCase{"AssociateCommandByVoice",
                   [](CGuiQuickBarSlot& s) { Kind(s, 42, 4); },
                   {{3, "is_slot", "#1483", true, false}, kEmpty}},
        FilledCase{"UnknownAssociateCommandShowsItsKind",
                   [](CGuiQuickBarSlot& s) { Kind(s, 42, 7); },
                   {{3, "is_slot", "#42", true, false}, kEmpty}},
        FilledCase{"AssociateActionByTheHighHalf",
                   [](CGuiQuickBarSlot& s) { Kind(s, 39, static_cast<int32_t>(0xFFED0001u)); },
                   {{3, "is_slot", "#3731", true, false}, kEmpty}},
        FilledCase{"GameMastersHeal",
                   [](CGuiQuickBarSlot& s) { Kind(s, 22, 0); },
                   {{3, "dm_heal", "#6643", true, false}, kEmpty}},
        FilledCase{"ChatText",
                   [](CGuiQuickBarSlot& s) { Kind(s, 18, 0); },
                   {{2, "ir_textmacro", "#6903", true, false},
                    {3, "ir_cast", "#6629", true, false},
                    kEmpty,
                    {6, "ir_textmacro", "#6902", true, false}}},
        FilledCase{"EmoteTakesItsRow",
                   [](CGuiQuickBarSlot& s) { Kind(s, 8, 3); },
                   {{3, "ir_salute", "#554 : #703", true, false}, kEmpty}},
        FilledCase{"ItemWhoseItemIsGone", [](CGuiQuickBarSlot& s) { Kind(s, 1, 0); }, {kEmpty}}),
    [](const ::testing::TestParamInfo<FilledCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(QuickSlotRadialTest, ExamineOpensTheMasterSpellsDescription)
{
    // Makes the entry's spell a sub-spell. The menu shows the sub-spell's own icon, "is_6", but
    // its description is that of the master, with icon "is_5".
    m_pRules->m_pSpellArray->m_pSpells[kSpellSubA].m_nMasterSpell = kSpellMaster;
    Kind(*m_pSlot, 2, 0);
    m_pSlot->m_nSpellData = kSpellSubA;
    CQDQuickSlotRadialPopup* l_pMenu = Open();
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(At(SnapshotOf(*l_pMenu), 3).m_sIcon, "is_6");
    // Position 0 holds the examine entry; its key opens the description as the new top panel.
    l_pMenu->OnKeyDown(KeyOf(0), 1);
    auto* l_pPanel = dynamic_cast<CPanelSpellDescription*>(Gui().GetTopPanel());
    ASSERT_NE(l_pPanel, nullptr);
    EXPECT_EQ(l_pPanel->m_nSpellId, kSpellMaster);
    EXPECT_EQ(l_pPanel->m_cIcon, CResRef("is_5"));
}

// ---------------------------------------------------------------------------------------------
// Empty slots

const Snapshot kPlayerAssignment = {{0, "ir_textmacro", "#1159", true, false}, {1, "ir_cast", "#1158", true, true},
                                    {2, "ir_attack", "#1056", true, false},    {3, "ir_xattack", "#1156", true, true},
                                    {4, "ir_action", "#67564", true, true},    {5, "ir_command", "#1157", true, true},
                                    {6, "ir_xability", "#1155", true, true},   {7, "ir_emotes", "#1025", true, true}};

TEST_F(QuickSlotRadialTest, AnEmptySlotOffersThePlayersChoices)
{
    EXPECT_EQ(Menu(), kPlayerAssignment);
}

TEST_F(QuickSlotRadialTest, AGameMasterGetsTheCommandsUnlessThePlayedCreatureIsADominatedOne)
{
    App().SetDungeonMasterClient(1);
    EXPECT_EQ(Menu(), (Snapshot{{0, "ir_command", "#1157", true, false},
                                {1, "dm_goto", "#6642", true, false},
                                {2, "dm_heal", "#6643", true, false},
                                {3, "dm_kill", "#6644", true, false},
                                {4, "dm_posess", "#6645", true, true},
                                {5, "dm_god", "#6639", true, false},
                                {6, "dm_rest", "#6640", true, false},
                                {7, "dm_god", "#6641", true, true}}));
    // With a master and associate type 5 set, the same game master gets the player's table. The
    // client stays in game master mode, so the creature alone makes the difference.
    m_pCreature->m_oidMaster = kOther;
    m_pCreature->m_nAssociateType = 5;
    EXPECT_EQ(Menu(), kPlayerAssignment);
}

TEST_F(QuickSlotRadialTest, ChoicesOfTheAssignmentMenusFillTheSlotAndSendNothing)
{
    CQDQuickSlotRadialPopup* l_pMenu = Open();
    ASSERT_NE(l_pMenu, nullptr);
    // The emote page is the creature popup's, in assignment mode.
    std::unique_ptr<CPanelRadialMenu> l_pEmotes(l_pMenu->NewCreatureSubmenu(CQDQuickSlotRadialPopup::kSubmenuEmotes));
    ASSERT_NE(l_pEmotes, nullptr);
    // Each position keeps its handler and the value to pass to it side by side, so both must be
    // read with the same index. Position 4 of the emote page stands for emote 3.
    l_pEmotes->m_aSelect[4](l_pEmotes->m_anValues[4]);
    EXPECT_EQ(m_pSlot->GetEntryKind(), CGuiQuickBarSlot::KIND_EMOTE);
    EXPECT_EQ(m_pSlot->GetEmoteIndex(), 3);

    std::unique_ptr<CPanelRadialMenu> l_pSocial(l_pMenu->NewSocialActionsMenu(0));
    EXPECT_EQ(SnapshotOf(*l_pSocial), (Snapshot{{0, "ir_examine", "#67566", true, false},
                                               {2, "ir_dialog", "#67565", true, false},
                                               {7, "ir_barter", "#67569", true, false}}));
    l_pSocial->m_aSelect[7](l_pSocial->m_anValues[7]);
    EXPECT_EQ(m_pSlot->GetEntryKind(), CGuiQuickBarSlot::KIND_BARTER);

    // Set again so that the command has the slot, whatever the earlier choices left in this
    // pointer.
    l_pMenu->m_pSlot = m_pSlot.get();
    l_pMenu->OnAssignDmCommand(CGuiQuickBarSlot::KIND_DM_KILL);
    EXPECT_EQ(m_pSlot->GetEntryKind(), CGuiQuickBarSlot::KIND_DM_KILL);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

// Waypoints and the other named objects are placed under a name typed first; the other creators
// start their pick at once.
TEST_F(QuickSlotRadialTest, ANamedObjectsCreatorAsksForTheNameBeforeItsPick)
{
    App().SetDungeonMasterClient(1);
    for (uint8_t l_nKind : {CGuiQuickBarSlot::KIND_DM_CREATE_WAYPOINT, CGuiQuickBarSlot::KIND_DM_CREATE_TYPE15,
                            CGuiQuickBarSlot::KIND_DM_CREATE_CREATURE}) {
        // The kind is one byte wide; the cast makes the trace print a number and not a character.
        SCOPED_TRACE(static_cast<int>(l_nKind));
        m_pSlot->m_nKind = l_nKind;
        CQDQuickSlotRadialPopup* l_pMenu = Open();
        ASSERT_NE(l_pMenu, nullptr);
        EXPECT_EQ(At(SnapshotOf(*l_pMenu), 3), (Entry{3, "ir_cast", "#6615", true, false}));
        l_pMenu->m_aSelect[3](l_pMenu->m_anValues[3]);
        const bool l_bNamed = l_nKind != CGuiQuickBarSlot::KIND_DM_CREATE_CREATURE;
        // Exactly one of the two is active after the choice: the name box for a waypoint and the
        // other named kind, the slot's target picker for a creature.
        EXPECT_EQ(dynamic_cast<CPanelEditPopup*>(Gui().GetTopPanel()) != nullptr, l_bNamed);
        EXPECT_EQ(CGuiTargetPicker::GetActive() == &m_pSlot->m_picker, !l_bNamed);
        // Both ways of starting are undone, so that the next kind finds neither an open panel nor
        // an active pick. Cancelling the panels does not cover the picker, which belongs to the
        // slot and lasts through the loop.
        Gui().CancelTopPanels();
        m_pSlot->m_picker.Cancel();
    }
}

}  // namespace radialpopup_test
}  // namespace qdv::test
