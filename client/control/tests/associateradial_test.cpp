// The associate menus: the menu a right click on one of the player's associates opens, its action
// submenu by associate type and expansion, the command menu with the henchmen of the party bar,
// and what their entries send.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "radialfixture.h"

namespace qdv::test {
namespace radialpopup_test {

// Ids of the test henchmen, matched by index with kNames. There are eleven of each, which is the
// most AddHenchmen can be asked for. The paging test needs them all: two for the command menu,
// seven for a full page and two for the page after it.
constexpr uint32_t kHenchmen[] = {0x80000040u, 0x80000041u, 0x80000042u, 0x80000043u, 0x80000044u,
                                  0x80000045u, 0x80000046u, 0x80000047u, 0x80000048u, 0x80000049u, 0x8000004Au};
const char* const kNames[] = {"Ann", "Bo", "Cid", "Dag", "Eli", "Fay", "Gus", "Hal", "Ivo", "Jon", "Kai"};

// The entries expected in every command menu, whatever the party or the expansions. They take
// positions 2 to 6, which leaves 0, 1 and 7 for the henchmen.
const Snapshot kVoiceCommands = {{2, "ir_attacknearest", "#5345", true, false},
                                 {3, "ir_follow", "#682", true, false},
                                 {4, "ir_standground", "#1477", true, false},
                                 {5, "ir_guard", "#1474", true, false},
                                 {6, "ir_healme", "#1483", true, false}};

// Snapshots are compared entry by entry, so the merged list has to be in order of position. The
// added entries must keep to 0, 1 and 7, because the sort promises no order between two entries
// with the same position.
Snapshot WithVoiceCommands(Snapshot a_entries)
{
    Snapshot l_all = kVoiceCommands;
    l_all.insert(l_all.end(), a_entries.begin(), a_entries.end());
    std::sort(l_all.begin(), l_all.end(),
              [](const Entry& a, const Entry& b) { return a.m_nPosition < b.m_nPosition; });
    return l_all;
}

// Puts a party bar with the player at index 0 and the familiar at index 1 into the HUD, so the
// first henchman has index 2. The orders tested below carry that index, so another portrait added
// here would change their expected numbers.
class AssociateRadialTest : public RadialPopupTest {
protected:
    void SetUp() override
    {
        RadialPopupTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function. Without this check the next
        // lines would go on to use a HUD that may not exist.
        if (HasFatalFailure()) {
            return;
        }
        In().m_pGuiInGame->m_pPartyBar = std::make_unique<CPanelPartyBar>();
        Bar().AddPartyMember(kPlayer);
        // A familiar of the player stands between the henchmen on the bar: no henchman.
        Bar().AddPartyMember(kFamiliar);
    }
    // A test may leave its popup open, so the panels are cancelled while the creatures they were
    // opened for still exist. The henchmen go next, before the base fixture takes down the rest.
    void TearDown() override
    {
        Gui().CancelTopPanels();
        m_henchmen.clear();
        RadialPopupTest::TearDown();
    }
    CPanelPartyBar& Bar() { return *In().m_pGuiInGame->m_pPartyBar; }
    // Each henchman gets the player as master and associate type 1, which is what tells him from
    // the familiar on the same bar. The application receives a plain pointer and the bar only the
    // id, while m_henchmen keeps the object alive until TearDown. The order of the calls decides
    // the portrait index.
    void AddHenchmen(size_t a_nCount)
    {
        for (size_t i = 0; i < a_nCount; ++i) {
            auto l_pHenchman = std::make_unique<CQDCCreature>(kHenchmen[i]);
            l_pHenchman->m_oidMaster = kPlayer;
            l_pHenchman->m_nAssociateType = 1;
            l_pHenchman->GetStats()->m_sFirstName = CTavString(kNames[i]);
            ASSERT_EQ(App().AddClientObject(l_pHenchman.get()), 0);
            Bar().AddPartyMember(kHenchmen[i]);
            m_henchmen.push_back(std::move(l_pHenchman));
        }
    }
    // The flags are bits: 1 for the first expansion, 2 for the second, 3 for both.
    void SetExpansions(int32_t a_nFlags) { m_pBase->m_nContentFlags = a_nFlags; }
    // Builds the menu from a new popup on each call, so no paging position carries over from an
    // earlier one. Tests that depend on that position keep a popup of their own.
    Snapshot CommandMenu()
    {
        std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pCreature);
        return Built(*l_pPopup, &CQDRadialPopup::NewCommandMenu, 0);
    }

    std::vector<std::unique_ptr<CQDCCreature>> m_henchmen;
};

// ---------------------------------------------------------------------------------------------
// The associate's own menu

TEST_F(AssociateRadialTest, ARightClickOnOnesSummonedCreatureOpensTheAssociateMenu)
{
    // Being owned by the player is what turns the right click into the associate menu, and type 4,
    // a summoned creature, decides what its action submenu offers.
    m_pOther->m_oidMaster = kPlayer;
    m_pOther->m_nAssociateType = 4;
    m_pOther->OpenContextMenu();
    auto* l_pPopup = dynamic_cast<CQDRadialPopup*>(Gui().GetTopPanel());
    ASSERT_NE(l_pPopup, nullptr);
    EXPECT_EQ(SnapshotOf(*l_pPopup), (Snapshot{{0, "ir_healme", "#1483", true, false},
                                               {1, "ir_cast", "#557", true, true},
                                               {2, "ir_attacknearest", "#5345", true, false},
                                               {3, "ir_follow", "#682", true, false},
                                               {4, "ir_standground", "#1477", true, false},
                                               {5, "ir_guard", "#1474", true, false},
                                               {6, "ir_xability", "#949", true, true},
                                               {7, "ir_assoc_action", "#66848", true, true}}));
    EXPECT_EQ(Built(*l_pPopup, &CQDRadialPopup::NewAssociateActionMenu, 4),
              (Snapshot{{0, "ir_examine", "#549", true, false}, {3, "ir_unsummon", "#1569", true, false}}));
    // Position 5 is the guard entry. Orders are small negative numbers, such as this -7, -8 for
    // unsummoning and -17 for dismissing a henchman.
    EXPECT_EQ(l_pPopup->m_anValues[5], -7);
}

// The word is set on the player and not on the associate, since it is the player's shape that
// counts. The cast entry normally sits at position 1; the position of -1 shows that the menu has
// none there.
TEST_F(AssociateRadialTest, APolymorphedPlayerCastsNothingThroughTheAssociate)
{
    m_pCreature->m_anCombatWords[0] = 1;
    auto l_pPopup = std::make_unique<CQDRadialPopup>(kOther, kPlayer, 4u, 0, kInvalid, 0);
    l_pPopup->BuildAssociateMenu(4);
    EXPECT_EQ(At(SnapshotOf(*l_pPopup), 1).m_nPosition, -1);
}

// One row of the submenu table: the associate type, the expansion bits and the complete list of
// entries expected. Positions a row does not list must be empty.
struct ActionCase {
    const char* m_pName;
    uint32_t m_nType;
    int32_t m_nExpansions;
    Snapshot m_expected;
};

void PrintTo(const ActionCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class AssociateActionTable : public AssociateRadialTest, public ::testing::WithParamInterface<ActionCase> {};

// The creature's own associate type is left unset here. The submenu has to follow the type passed
// as its argument, so one creature serves for all the rows.
TEST_P(AssociateActionTable, TheActionSubmenuFollowsTheTypeAndTheExpansions)
{
    const ActionCase& r_case = GetParam();
    SetExpansions(r_case.m_nExpansions);
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pOther);
    EXPECT_EQ(Built(*l_pPopup, &CQDRadialPopup::NewAssociateActionMenu, static_cast<int32_t>(r_case.m_nType)),
              r_case.m_expected);
}


// Position 0 is examine in every row, and position 3 is the way to part with the associate: kick
// for a henchman, unsummon for types 2 to 4 and ir_reldom for a dominated creature. Only the
// henchman's rows vary the expansions: with none he has just these two entries, with the second or
// both he fills all eight places.
INSTANTIATE_TEST_SUITE_P(
    Types, AssociateActionTable,
    ::testing::Values(ActionCase{"HenchmanWithoutExpansions", 1, 0, {kExamine, {3, "ir_kick", "#1068", true, false}}},
                      ActionCase{"HenchmanWithBothExpansions",
                                 1,
                                 3,
                                 {kExamine,
                                  {1, "ir_unlock", "#1467", true, false},
                                  {2, "ir_inventory", "#3731", true, false},
                                  {3, "ir_kick", "#1068", true, false},
                                  {4, "ir_hand_trap", "#1482", true, false},
                                  {5, "ir_spell", "#83327", true, false},
                                  {6, "ir_stealth", "#83410", true, false},
                                  {7, "ir_search", "#83411", true, false}}},
                      // The second expansion's content counts for the first one's entries too.
                      ActionCase{"HenchmanWithTheSecondExpansionAlone",
                                 1,
                                 2,
                                 {kExamine,
                                  {1, "ir_unlock", "#1467", true, false},
                                  {2, "ir_inventory", "#3731", true, false},
                                  {3, "ir_kick", "#1068", true, false},
                                  {4, "ir_hand_trap", "#1482", true, false},
                                  {5, "ir_spell", "#83327", true, false},
                                  {6, "ir_stealth", "#83410", true, false},
                                  {7, "ir_search", "#83411", true, false}}},
                      ActionCase{"AnimalCompanion",
                                 2,
                                 0,
                                 {kExamine,
                                  {3, "ir_unsummon", "#1569", true, false},
                                  {7, "ir_dialog", "#1072", true, false}}},
                      ActionCase{"Familiar",
                                 3,
                                 0,
                                 {kExamine,
                                  {2, "ife_possess", "#523", true, false},
                                  {3, "ir_unsummon", "#1569", true, false}}},
                      ActionCase{"Summoned", 4, 0, {kExamine, {3, "ir_unsummon", "#1569", true, false}}},
                      ActionCase{"Dominated", 5, 0, {kExamine, {3, "ir_reldom", "#6393", true, false}}}),
    [](const ::testing::TestParamInfo<ActionCase>& a_info) { return std::string(a_info.param.m_pName); });

// Calls each entry's handler with the entry's own value, as a choice in the menu would.
// Unsummoning sends message 6, 27 with the familiar's id and -8, while possessing sends the bare
// message 6, 19 with no id. The list is compared in order, so the sequence of the calls matters.
TEST_F(AssociateRadialTest, TheActionEntriesSendTheirCommands)
{
    SetExpansions(1);
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pFamiliar);
    std::unique_ptr<CPanelRadialMenu> l_pFamiliarMenu(l_pPopup->NewAssociateActionMenu(3));
    l_pFamiliarMenu->m_aSelect[3](l_pFamiliarMenu->m_anValues[3]);
    l_pFamiliarMenu->m_aSelect[2](l_pFamiliarMenu->m_anValues[2]);
    EXPECT_EQ(SentBytes(), (std::vector<Bytes>{Message(6, 27, Join({Le32(kFamiliar), Le32(static_cast<uint32_t>(-8))})),
                                               Bytes{'p', 6, 19}}));

    // Kicking a henchman dismisses him and sends no party command.
    m_pMessage->m_aSent.clear();
    // The expansion set at the top is needed here, because without one a henchman's submenu has no
    // inventory entry at position 2. This popup is for the henchman himself, so his orders carry a
    // plain -17 and -19 with no portrait index.
    AddHenchmen(1);
    auto l_pHenchmanPopup = std::make_unique<CQDRadialPopup>(kHenchmen[0], kPlayer, 1u, 0, kInvalid, 0);
    std::unique_ptr<CPanelRadialMenu> l_pHenchmanMenu(l_pHenchmanPopup->NewAssociateActionMenu(1));
    l_pHenchmanMenu->m_aSelect[3](l_pHenchmanMenu->m_anValues[3]);
    l_pHenchmanMenu->m_aSelect[2](l_pHenchmanMenu->m_anValues[2]);
    EXPECT_EQ(SentBytes(),
              (std::vector<Bytes>{Message(6, 27, Join({Le32(kHenchmen[0]), Le32(static_cast<uint32_t>(-17))})),
                                  Message(6, 27, Join({Le32(kHenchmen[0]), Le32(static_cast<uint32_t>(-19))}))}));
}

// ---------------------------------------------------------------------------------------------
// The command menu

struct CommandCase {
    // One row of the command menu table. m_extra holds only what the henchmen add; the voice
    // commands are merged in by the test.
    const char* m_pName;
    size_t m_nHenchmen;
    int32_t m_nExpansions;
    Snapshot m_extra;
};

void PrintTo(const CommandCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class CommandMenuTable : public AssociateRadialTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandMenuTable, TheHenchmenOfThePartyBarGetTheirPlaces)
{
    const CommandCase& r_case = GetParam();
    AddHenchmen(r_case.m_nHenchmen);
    SetExpansions(r_case.m_nExpansions);
    EXPECT_EQ(CommandMenu(), WithVoiceCommands(r_case.m_extra));
}

// Without an expansion even two henchmen add nothing, and the familiar on the bar never counts as
// one. A single henchman gets his orders directly at 0, 1 and 7. Two are listed by name at 0 and 1
// with the list entry at 7, and with exactly three the third takes 7 in place of the list.
INSTANTIATE_TEST_SUITE_P(
    Henchmen, CommandMenuTable,
    ::testing::Values(CommandCase{"TwoHenchmenWithoutTheExpansion", 2, 0, {}},
                      CommandCase{"NoHenchman", 0, 1, {}},
                      CommandCase{"OneHenchmanIsCommandedDirectly",
                                  1,
                                  1,
                                  {{0, "ir_hand_trap", "#1482", true, false},
                                   {1, "ir_inventory", "#3731", true, false},
                                   {7, "ir_unlock", "#1467", true, false}}},
                      CommandCase{"TwoHenchmenAndTheList",
                                  2,
                                  1,
                                  {{0, "ir_guard", "Ann", true, true},
                                   {1, "ir_guard", "Bo", true, true},
                                   {7, "ir_guard", "#83611", true, true}}},
                      CommandCase{"OneHenchmanWithTheSecondExpansionAlone",
                                  1,
                                  2,
                                  {{0, "ir_hand_trap", "#1482", true, false},
                                   {1, "ir_inventory", "#3731", true, false},
                                   {7, "ir_unlock", "#1467", true, false}}},
                      CommandCase{"TheThirdHenchmanTakesTheLastPlace",
                                  3,
                                  1,
                                  {{0, "ir_guard", "Ann", true, true},
                                   {1, "ir_guard", "Bo", true, true},
                                   {7, "ir_guard", "Cid", true, true}}}),
    [](const ::testing::TestParamInfo<CommandCase>& a_info) { return std::string(a_info.param.m_pName); });

// The order packs two numbers: the portrait index in the high half and the command in the low 16
// bits. 65517 is 65536 - 19, the same -19 that the henchman's own submenu sends for his inventory.
// With index 2 the value is 2 * 65536 + 65517 = 196589.
TEST_F(AssociateRadialTest, TheOneHenchmansInventoryGoesToHimWithHisPartyBarIndex)
{
    SetExpansions(1);
    AddHenchmen(1);
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pCreature);
    std::unique_ptr<CPanelRadialMenu> l_pMenu(l_pPopup->NewCommandMenu(0));
    l_pMenu->m_aSelect[1](l_pMenu->m_anValues[1]);
    // The henchman is the third portrait (index 2) after the player and the familiar.
    EXPECT_EQ(SentBytes(),
              (std::vector<Bytes>{Message(6, 27, Join({Le32(kHenchmen[0]), Le32((2u << 16) | 65517u)}))}));
}

// The popup remembers how far the henchmen have been listed, so the three menus must be built on
// one popup and in this order. The command menu shows Ann and Bo, the first list goes on from Cid
// to Ivo, and the second, though called with the same argument, shows Jon and Kai.
TEST_F(AssociateRadialTest, TheHenchmanListPagesOnWhereTheCommandMenuStopped)
{
    SetExpansions(1);
    AddHenchmen(11);
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pCreature);
    std::unique_ptr<CPanelRadialMenu> l_pCommands(l_pPopup->NewCommandMenu(0));
    EXPECT_EQ(At(SnapshotOf(*l_pCommands), 1).m_sCaption, "Bo");
    // Nine remain: seven on the first page and a further page with the last two.
    std::unique_ptr<CPanelRadialMenu> l_pFirst(l_pPopup->NewHenchmanList(0));
    const Snapshot l_first = SnapshotOf(*l_pFirst);
    // Eight entries are a full menu: seven henchmen and, at position 7, the entry that leads on.
    // The second page needs no such entry, since nobody is left after Kai.
    ASSERT_EQ(l_first.size(), 8u);
    EXPECT_EQ(l_first[0].m_sCaption, "Cid");
    EXPECT_EQ(l_first[6].m_sCaption, "Ivo");
    EXPECT_EQ(l_first[7], (Entry{7, "ir_guard", "#83611", true, true}));
    std::unique_ptr<CPanelRadialMenu> l_pSecond(l_pPopup->NewHenchmanList(0));
    EXPECT_EQ(SnapshotOf(*l_pSecond), (Snapshot{{0, "ir_guard", "Jon", true, true}, {1, "ir_guard", "Kai", true, true}}));
    // A henchman's submenu carries his portrait index in the high half of every order.
    std::unique_ptr<CPanelRadialMenu> l_pOrders(l_pPopup->NewHenchmanMenu(l_pSecond->m_anValues[0]));
    // Jon is the tenth henchman, index 9, and the player and the familiar stand before him, which
    // makes his portrait 11. The low halves 65516, 65517 and 65518 are -20, -19 and -18 in 16
    // bits. The sum equals joining the halves with a bitwise or, because the low half stays below
    // 65536.
    EXPECT_EQ(l_pOrders->m_anValues[1], (11 << 16) + 65517);
    EXPECT_EQ(l_pOrders->m_anValues[0], (11 << 16) + 65516);
    EXPECT_EQ(l_pOrders->m_anValues[7], (11 << 16) + 65518);
}

}  // namespace radialpopup_test
}  // namespace qdv::test
