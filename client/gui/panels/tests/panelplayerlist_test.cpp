// The player list's rows and selection, the command buttons in each state, the commands they send
// and the administrator's boot and ban.
#include "clientpanels/panelplayerlist.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>

#include "client/qdcplayer.h"
#include "clientgui/panelpartybar.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "net/qdmessagemajors.h"
#include "partyfixture.h"
#include "tavbase/tlktable.h"
#include "testsupport/tlkwriter.h"

namespace panelplayerlist_test {

// A player has two ids: these name the characters, while 7, 8 and 9 name the players. Party
// commands carry the character's id, boot and ban the player's.
constexpr uint32_t kAnnCreature = 0x301;
constexpr uint32_t kBobCreature = 0x302;
constexpr uint32_t kCidCreature = 0x303;
// Belongs to nobody in the list, so a command that carries it can only have taken it from the
// invitation and not from the selected row.
constexpr uint32_t kInviter = 0x399;

using Enabled = std::array<int32_t, CPanelPlayerList::kButtons>;  // boot, ban, invite, transfer, tell, leave

// The client's player list holds Ann, Bob and the player himself before any panel exists. The
// panel is built only at the first List() call, so a test can first change the connection, the
// party or the players and then see what the panel makes of them.
class PlayerListTest : public party_test::PartyTest {
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        SetClientConnectionKind(CQDClientApp::kConnectionKindPlayer);
        // The application gets a plain pointer to a fixture member, which is why TearDown sets it
        // back to null.
        In().m_pClientAdmin = &m_admin;
        AddPlayer(7, kAnnCreature, "Ann", "ann_player");
        AddPlayer(8, kBobCreature, "Bob", "bob_player");
        AddPlayer(9, party_test::kPlayer, "Me", "me_player");
        m_pPlayer->m_pAssociation = std::make_unique<CQDCAssociation>();
    }
    // The panels go first, while the application state they were built on is still in place; then
    // the pointer to the fixture's admin object is cleared and the connection kind put back for
    // the next test.
    void TearDown() override
    {
        m_pList.reset();
        m_pBar.reset();
        In().m_pClientAdmin = nullptr;
        SetClientConnectionKind(CQDClientApp::kConnectionKindPlayer);
    }
    void AddPlayer(uint32_t a_nPlayerId, uint32_t a_oidCreature, const char* a_pCharacter, const char* a_pPlayer)
    {
        auto l_pEntry = std::make_unique<CQDCPlayerWithCharacter>(a_nPlayerId, a_oidCreature);
        l_pEntry->SetCharacterName(CTavString(a_pCharacter));
        l_pEntry->SetPlayerName(CTavString(a_pPlayer));
        In().m_aPlayerList.push_back(std::move(l_pEntry));
    }
    // The first call builds and fills the panel, later ones return the same one without a refresh.
    // A change made after that reaches the rows only through the panel's own Update or one of its
    // handlers.
    CPanelPlayerList& List()
    {
        if (m_pList == nullptr) {
            m_pList = std::make_unique<CPanelPlayerList>();
            m_pList->Refresh();
        }
        return *m_pList;
    }
    Enabled ButtonsEnabled()
    {
        Enabled l_enabled{};
        for (int32_t i = 0; i < CPanelPlayerList::kButtons; ++i) {
            l_enabled[i] = List().m_aButtons[i].IsEnabled();
        }
        return l_enabled;
    }
    // The party command last sent: its minor and the object it names.
    std::pair<uint8_t, uint32_t> LastPartyCommand() const
    {
        // Searched from the newest message backwards, past messages of other majors, so earlier
        // party commands in the same test do not get in the way.
        for (auto l_it = m_pMessage->m_aSent.rbegin(); l_it != m_pMessage->m_aSent.rend(); ++l_it) {
            if (l_it->m_nMajor == QD_MAJOR_PARTY) {
                qdv::test::RecordedMessageReader l_reader(*l_it);
                // The object id is read as the first field of the message body.
                return {l_it->m_nMinor, l_reader.ReadObjectId()};
            }
        }
        // Stands for no party command at all; the expected minors run from 6 to 12, so it cannot
        // match one by accident.
        return {0, 0};
    }

    CQDClientAdmin m_admin;
    std::unique_ptr<CPanelPartyBar> m_pBar;
    std::unique_ptr<CPanelPlayerList> m_pList;
};

// Of the three players the one whose character is the client's own is left out, which gives two
// rows. The selection starts on the last of them, row 1.
TEST_F(PlayerListTest, TheListHoldsTheOtherPlayersAndSelectsTheLast)
{
    ASSERT_EQ(List().GetRowCount(), 2);
    EXPECT_EQ(List().GetRow(0)->m_nPlayerId, 7u);
    EXPECT_EQ(List().GetRow(1)->m_nPlayerId, 8u);
    EXPECT_EQ(List().m_nSelected, 1);
    EXPECT_EQ(List().GetRow(0)->m_nReaction, 3) << "a character the client does not know reacts as other";
}

TEST_F(PlayerListTest, ARebuildToFewerRowsSelectsTheLast)
{
    AddPlayer(10, kCidCreature, "Cid", "cid_player");
    // This call also builds the panel, with three rows, so row 2 is Cid. Erasing Ann leaves two
    // rows, and the old index 2 would point past the end; Update notices the change and moves the
    // selection to row 1, which again is Cid.
    List().OnRowSelected(2);
    In().m_aPlayerList.erase(In().m_aPlayerList.begin());
    List().Update(0.0f);
    ASSERT_EQ(List().GetRowCount(), 2);
    EXPECT_EQ(List().m_nSelected, 1);
    EXPECT_EQ(List().GetRow(1)->m_nPlayerId, 10u);
}

TEST_F(PlayerListTest, AnEmptyListSelectsNothingAndEnablesNothing)
{
    // Emptied before the panel is built, so that no earlier selection exists. The index is then
    // -1, and reading the buttons must not look up a row.
    In().m_aPlayerList.clear();
    EXPECT_EQ(List().GetRowCount(), 0);
    EXPECT_EQ(List().m_nSelected, -1);
    EXPECT_EQ(ButtonsEnabled(), (Enabled{0, 0, 0, 0, 0, 0}));
}

struct ButtonCase {
    const char* m_pName;
    // Row to select: 1 is Bob, the one added to the party bar in the member cases; -1 selects
    // nothing.
    int32_t m_nSelect;
    bool m_bMember;
    bool m_bLeader;
    bool m_bPending;
    bool m_bAdmin;
    Enabled m_enabled;
    // 1 makes the third button invite, 0 makes it kick the selected member.
    int32_t m_nInviteMode;
};
void PrintTo(const ButtonCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class PlayerListButtonTest : public PlayerListTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(PlayerListButtonTest, TheCommandButtonsFollowTheSelectionAndTheParty)
{
    const ButtonCase& r_case = GetParam();
    // Done ahead of the first List() call, because the boot and ban buttons depend on the kind of
    // connection.
    if (r_case.m_bAdmin) {
        SetClientConnectionKind(CPanelPlayerList::kConnectionKindServerAdmin);
    }
    if (r_case.m_bMember) {
        m_pBar = std::make_unique<CPanelPartyBar>();
        In().m_pGuiInGame = &MakeHud();
        // Ownership passes from the fixture to the HUD, through which the player list finds the
        // party; m_pBar is null from here on, so the bar has a single owner.
        m_pHud->m_pPartyBar.reset(m_pBar.release());
        m_pHud->m_pPartyBar->AddPartyMember(kBobCreature, nullptr);
    }
    m_pPlayer->m_pAssociation->m_bPartyLeader = r_case.m_bLeader ? 1 : 0;
    List().OnRowSelected(r_case.m_nSelect);
    // The invitation arrives after the selection, as a change to an existing panel. Setting the
    // flag alone does not redo the buttons; the handler has to be told.
    if (r_case.m_bPending) {
        m_pPlayer->m_pAssociation->m_bHasController = 1;
        List().OnInvitationStateChanged();
    }
    EXPECT_EQ(ButtonsEnabled(), r_case.m_enabled);
    EXPECT_EQ(List().m_nInviteMode, r_case.m_nInviteMode);
    EXPECT_EQ(List().HasAdminButtons(), r_case.m_bAdmin ? 1 : 0);
    // A member who does not lead finds the transfer button disabled, and it explains itself with
    // message 201.
    if (r_case.m_bMember && !r_case.m_bLeader && !r_case.m_bPending) {
        EXPECT_EQ(List().m_aButtons[CPanelPlayerList::kTransfer].m_nFeedbackMessage, 201);
    }
}

// With Bob in the party the third button kicks, which only the leader may do, so it is off for a
// plain member and on for the leader. A waiting invitation turns invite, transfer and leave into
// accept, ignore and reject, which work without a selection, while tell still needs one.
INSTANTIATE_TEST_SUITE_P(
    States, PlayerListButtonTest,
    ::testing::Values(ButtonCase{"NoSelection", -1, false, false, false, false, {0, 0, 0, 0, 0, 0}, 1},
                      ButtonCase{"NotAMember", 1, false, false, false, false, {0, 0, 1, 0, 1, 0}, 1},
                      ButtonCase{"AMember", 1, true, false, false, false, {0, 0, 0, 0, 1, 1}, 0},
                      ButtonCase{"AMemberOfTheLeader", 1, true, true, false, false, {0, 0, 1, 1, 1, 1}, 0},
                      ButtonCase{"AnInvitationWaits", -1, false, false, true, false, {0, 0, 1, 1, 0, 1}, 1},
                      ButtonCase{"TheAdministrator", 1, false, false, false, true, {1, 1, 1, 0, 1, 0}, 1}),
    [](const auto& a_info) { return std::string(a_info.param.m_pName); });

// The click handlers are called directly, so a command goes out whether or not its button is
// enabled. The same three handlers send 9, 8 and 6 normally and 11, 10 and 12 while an invitation
// waits.
TEST_F(PlayerListTest, TheCommandsNameTheSelectedCharacterOrTheInviter)
{
    List().OnRowSelected(0);
    List().OnInviteClicked();
    EXPECT_EQ(LastPartyCommand(), (std::pair<uint8_t, uint32_t>{9, kAnnCreature})) << "invite";
    List().OnTransferClicked();
    EXPECT_EQ(LastPartyCommand(), (std::pair<uint8_t, uint32_t>{8, kAnnCreature})) << "hand over";
    List().OnLeaveClicked();
    EXPECT_EQ(LastPartyCommand(), (std::pair<uint8_t, uint32_t>{6, kAnnCreature})) << "leave";
    // Set by hand, because Ann is in no party here and the panel would keep the button on invite.
    List().m_nInviteMode = 0;
    List().OnInviteClicked();
    EXPECT_EQ(LastPartyCommand(), (std::pair<uint8_t, uint32_t>{7, kAnnCreature})) << "kick";

    // Row 0 stays selected, yet the commands now name the inviter: a waiting invitation goes
    // before the selection.
    m_pPlayer->m_pAssociation->m_bHasController = 1;
    m_pPlayer->m_pAssociation->m_oidController = kInviter;
    List().OnInvitationStateChanged();
    List().OnInviteClicked();
    EXPECT_EQ(LastPartyCommand(), (std::pair<uint8_t, uint32_t>{11, kInviter})) << "accept";
    List().OnTransferClicked();
    EXPECT_EQ(LastPartyCommand(), (std::pair<uint8_t, uint32_t>{10, kInviter})) << "ignore";
    List().OnLeaveClicked();
    EXPECT_EQ(LastPartyCommand(), (std::pair<uint8_t, uint32_t>{12, kInviter})) << "reject";
}

// The two buttons exist as array members in either case; what keeps them off the panel is that
// they hang on no parent.
TEST_F(PlayerListTest, WithoutTheAdministratorRoleBootAndBanAreNotOnThePanel)
{
    EXPECT_EQ(List().HasAdminButtons(), 0);
    EXPECT_EQ(List().m_aButtons[CPanelPlayerList::kBoot].m_pParent, nullptr);
    EXPECT_EQ(List().m_aButtons[CPanelPlayerList::kBan].m_pParent, nullptr);
}

// The answer handlers get 0 for cancel and 1 for OK. Row 1 is Bob, and the text sent names him by
// player id 8, padded to eight digits, and not by his creature id.
TEST_F(PlayerListTest, BootGoesOutOnlyOnOk)
{
    SetClientConnectionKind(CPanelPlayerList::kConnectionKindServerAdmin);
    List().OnRowSelected(1);
    List().OnBootAnswer(0);
    EXPECT_TRUE(m_admin.m_sLastSent.empty());
    List().OnBootAnswer(1);
    EXPECT_EQ(m_admin.m_sLastSent, "Control.Boot. 00000008");
    List().OnBanAnswer(1);
    EXPECT_EQ(m_admin.m_sLastSent, "Control.Ban. 00000008");
}

struct PvPCase {
    const char* m_pName;
    int32_t m_nSetting;
    const char* m_pLabel;
};
void PrintTo(const PvPCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

// Needs no fixture, since PvPLabelText is static and works from the setting alone.
class PlayerListPvPTest : public ::testing::TestWithParam<PvPCase> {};

// Values the label does not know, on either side of the range, give a fixed text instead of
// indexing anything: 7 and -1 both show "ahh".
TEST_P(PlayerListPvPTest, TheLabelShowsTheAreasSetting)
{
    EXPECT_STREQ(CPanelPlayerList::PvPLabelText(GetParam().m_nSetting).CStr(), GetParam().m_pLabel);
}

// Without a talk table the texts of 8017 to 8020 are empty.
INSTANTIATE_TEST_SUITE_P(Settings, PlayerListPvPTest,
                         ::testing::Values(PvPCase{"None", 0, ": "}, PvPCase{"Party", 2, ": "},
                                           PvPCase{"Hidden", 3, ""}, PvPCase{"Unknown", 7, "ahh"},
                                           PvPCase{"Negative", -1, "ahh"}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

// The toggle acts on the selected player, so pressing it in row 0 while row 1 is selected must
// move the selection first; otherwise the attitude of Bob would change instead of Ann's.
TEST_F(PlayerListTest, PressingARowsAttitudeToggleSelectsThatRowFirst)
{
    ASSERT_EQ(List().m_nSelected, 1);
    CGuiPlayerListRow* l_pAnn = List().GetRow(0);
    l_pAnn->m_attitudeToggle.OnLeftButtonDown();
    EXPECT_EQ(List().m_nSelected, 0);
    EXPECT_EQ(ButtonsEnabled(), (Enabled{0, 0, 1, 0, 1, 0})) << "the buttons follow the new selection";
    // Ends the press begun above, so that the toggle is not left in the middle of one when the
    // panel is destroyed.
    l_pAnn->m_attitudeToggle.OnCaptureLost();
}

struct ReactionCase {
    const char* m_pName;
    bool m_bKnown;
    uint8_t m_nReaction;
    bool m_bStale;
    int32_t m_nShown;
};
void PrintTo(const ReactionCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class PlayerListReactionTest : public PlayerListTest, public ::testing::WithParamInterface<ReactionCase> {};

// 1 and 2 are shown as they are, anything else as 3. A creature that is fading to hidden counts as
// unknown: a hostile 2 then also shows as 3.
TEST_P(PlayerListReactionTest, TheReactionIsTheKnownCharactersOwnElseOther)
{
    const ReactionCase& r_case = GetParam();
    if (r_case.m_bKnown) {
        // The creature has to exist before the List() call below, which fills the rows and reads
        // the reaction.
        CQDCCreature* l_pAnn = AddCreature(kAnnCreature);
        l_pAnn->m_nReactionByte = r_case.m_nReaction;
        if (r_case.m_bStale) {
            l_pAnn->m_nFadeTarget = CQDCObject::kFadeHidden;
        }
    }
    EXPECT_EQ(List().GetRow(0)->m_nReaction, r_case.m_nShown);
}

INSTANTIATE_TEST_SUITE_P(Reactions, PlayerListReactionTest,
                         ::testing::Values(ReactionCase{"Unknown", false, 0, false, 3},
                                           ReactionCase{"Friendly", true, 1, false, 1},
                                           ReactionCase{"Hostile", true, 2, false, 2},
                                           ReactionCase{"OutOfRange", true, 9, false, 3},
                                           ReactionCase{"StaleCharacter", true, 2, true, 3}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

// The question must take the gender of the player it is about, not the one the talk table is set
// to. The two tables differ in one word, so the text shows which of them was read.
TEST_F(PlayerListTest, TheBootQuestionSpeaksOfItsSubjectInTheSubjectsGender)
{
    // Makes the HD0 alias known, which the table is opened through further down.
    m_pBase->LoadAliases("qdv.ini");
    ASSERT_TRUE(m_env.Install().WriteFile(
        "dialog.tlk", qdv::test::BuildNumberedTalkTable(66760, {{66758, "Boot him, <CUSTOM0>?"}})));
    ASSERT_TRUE(m_env.Install().WriteFile(
        "dialogF.tlk", qdv::test::BuildNumberedTalkTable(66760, {{66758, "Boot her, <CUSTOM0>?"}})));
    CTlkTable l_talk;
    ASSERT_EQ(l_talk.OpenMainTable(CTavString("HD0:dialog")), 1);
    g_pTlkTable = &l_talk;
    AddCreature(kAnnCreature)->GetStats()->m_nGender = 1;
    AddCreature(kBobCreature)->GetStats()->m_nGender = 0;
    // The token is filled by the test, so QuestionText only chooses the table and expands what is
    // already there; the same name appears for both players.
    l_talk.PutCustomToken(0, CTavString("X (y)"));
    const CQDCPlayer* l_pAnn = App().FindPlayerById(7);
    const CQDCPlayer* l_pBob = App().FindPlayerById(8);
    ASSERT_NE(l_pAnn, nullptr);
    ASSERT_NE(l_pBob, nullptr);
    EXPECT_STREQ(CPanelPlayerList::QuestionText(66758, *l_pAnn).CStr(), "Boot her, X (y)?");
    EXPECT_STREQ(CPanelPlayerList::QuestionText(66758, *l_pBob).CStr(), "Boot him, X (y)?");
    EXPECT_EQ(l_talk.m_nGender, 0) << "the table keeps its own gender";
    // A subject the client does not know takes the table's gender.
    AddPlayer(10, kCidCreature, "Cid", "cid_player");
    // Cid has no creature and so no gender of his own. Switching the table to 1 changes his text
    // to the female one, which shows where the fallback comes from.
    l_talk.m_nGender = 1;
    EXPECT_STREQ(CPanelPlayerList::QuestionText(66758, *App().FindPlayerById(10)).CStr(), "Boot her, X (y)?");
    EXPECT_EQ(l_talk.m_nGender, 1);
    // l_talk is local to this test, so the global pointer is cleared before the table goes out of
    // scope.
    g_pTlkTable = nullptr;
}

}  // namespace panelplayerlist_test
