// The creature radial menus on the offscreen engine: which entries the self menu, the creature
// entries, the social submenu and the ability and attack submenus hold for fixture creatures (as
// tables of position, icon, caption reference, enabled, submenu), and what their entries send
// (byte for byte) or start.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clienthud/qdguiingame.h"
#include "clientpanels/panelchat.h"
#include "radialfixture.h"

namespace qdv::test {
namespace radialpopup_test {

// ---------------------------------------------------------------------------------------------
// Menus

TEST_F(RadialPopupTest, TheSelfMenuHasTheCharacterSheetAtTheTop)
{
    // A fresh player has no party record and no polymorph, so position 4 is missing here;
    // RadialSelfTable covers it.
    EXPECT_EQ(SelfMenu(), (Snapshot{{0, "ir_charsheet", "#1059", true, false},
                                    {1, "ir_cast", "#557", true, true},
                                    {2, "ir_attack", "#1056", true, false},
                                    {3, "ir_xattack", "#1055", true, true},
                                    {5, "ir_command", "#683", true, true},
                                    {6, "ir_xability", "#949", true, true},
                                    {7, "ir_emotes", "#1025", true, true}}));
}

// One state of the player and the entry it must give at position 4 of the own menu.
struct SelfCase {
    const char* m_pName;
    // In the order PartyRecord takes them: flag 1, flag 2, flag 3, party leader. Four times false
    // means no record at all, not a record of zeros.
    bool m_aFlags[4];
    // Goes to m_bHasController, so it has an effect only in cases that set at least one flag.
    bool m_bInvited;
    bool m_bPolymorphed;
    bool m_bPossessedFamiliar;
    // kNoEntry where position 4 must stay empty.
    Entry m_expected;
};

// Makes GoogleTest print the case's name rather than its bytes.
void PrintTo(const SelfCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// Adds the parameter to the common fixture, so SetUp runs anew for each case.
class RadialSelfTable : public RadialPopupTest, public ::testing::WithParamInterface<SelfCase> {};

TEST_P(RadialSelfTable, PositionFourFollowsThePartyAndThePolymorph)
{
    const SelfCase& r_case = GetParam();
    // Skips the record when no flag is set, which leaves m_pAssociation unset and tests the menu
    // without one.
    if (r_case.m_aFlags[0] || r_case.m_aFlags[1] || r_case.m_aFlags[2] || r_case.m_aFlags[3]) {
        CQDCAssociation& r_record =
            PartyRecord(m_pCreature, r_case.m_aFlags[0], r_case.m_aFlags[1], r_case.m_aFlags[2], r_case.m_aFlags[3]);
        r_record.m_bHasController = r_case.m_bInvited ? 1 : 0;
        // The inviter's id and name are filled in even when nobody invited. The leave cases
        // therefore show that m_bHasController decides, not the presence of a name.
        r_record.m_oidController = kInviter;
        r_record.m_sControllerFirstName = CTavString("Ilse");
    }
    // A nonzero first combat word is what the menu takes for a polymorph.
    m_pCreature->m_anCombatWords[0] = r_case.m_bPolymorphed ? 1 : 0;
    if (r_case.m_bPossessedFamiliar) {
        m_pCreature->m_nAssociateType = 3;
        // The possession case also gets a party bar, which the HUD owns and frees with itself in
        // TearDown.
        In().m_pGuiInGame->m_pPartyBar = std::make_unique<CPanelPartyBar>();
    }
    // Compares position 4 alone; the other positions are covered by the self menu test above.
    EXPECT_EQ(At(SelfMenu(), 4), r_case.m_expected);
}

// Has to match the blank entry At returns, field by field.
const Entry kNoEntry{-1, "", "", false, false};

// The first two leader cases differ only in the invitation, which turns leave into accept. The
// last three share one party record, and polymorph or possession takes the place of leave. The
// lambda makes the case name part of the test name, so names must be unique and hold no blanks.
INSTANTIATE_TEST_SUITE_P(
    Self, RadialSelfTable,
    ::testing::Values(
        SelfCase{"NoPartyRecordNothing", {false, false, false, false}, false, false, false, kNoEntry},
        SelfCase{"InvitationShowsAcceptWithTheInvitersName",
                 {true, true, false, true},
                 true,
                 false,
                 false,
                 {4, "ir_accept", "Join Ilse", true, false}},
        SelfCase{"LeaderWithoutFlagThreeLeaves",
                 {true, true, false, true},
                 false,
                 false,
                 false,
                 {4, "ir_leave", "#1071", true, false}},
        SelfCase{"LeaderWithFlagThreeNothing", {true, true, true, true}, false, false, false, kNoEntry},
        SelfCase{
            "MemberLeaves", {true, true, false, false}, false, false, false, {4, "ir_leave", "#1071", true, false}},
        SelfCase{"PolymorphCancelReplacesTheParty",
                 {true, true, false, false},
                 false,
                 true,
                 false,
                 {4, "ir_skillself", "#8272", true, false}},
        SelfCase{"PossessedFamiliarUnpossesses",
                 {true, true, false, false},
                 false,
                 false,
                 true,
                 {4, "ife_unpossess", "#1566", true, false}}),
    [](const ::testing::TestParamInfo<SelfCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(RadialPopupTest, AnotherCreatureGetsExamineCastAttackAbilitiesAndTalk)
{
    // With this byte at 0 the creature can be talked to; CreatureEntryVariants shows that position
    // 7 is empty with the constructed value.
    m_pOther->m_nReactionByte = 0;
    // Positions 4 and 5 are missing because the player has no usable skill yet. Casting is enabled
    // although no visibility row for the creature exists.
    EXPECT_EQ(CreatureEntries(m_pOther), (Snapshot{{0, "ir_examine", "#549", true, false},
                                                   {1, "ir_cast", "#557", true, true},
                                                   {2, "ir_attack", "#1056", true, false},
                                                   {3, "ir_xattack", "#1055", true, true},
                                                   {6, "ir_xability", "#949", true, true},
                                                   {7, "ir_dialog", "#1072", true, false}}));
}

// Changes one thing at a time on the same two creatures, so each block builds on the state the
// earlier ones left.
TEST_F(RadialPopupTest, CreatureEntryVariants)
{
    // Second state byte 2 (the value at construction): no talk.
    EXPECT_EQ(At(CreatureEntries(m_pOther), 7), kNoEntry);
    // Perceived but not seen: no casting at it.
    m_pCreature->m_aVisibility.push_back({kOther, 0x02});
    EXPECT_FALSE(At(CreatureEntries(m_pOther), 1).m_bEnabled);
    // The flags differ from the step before in bit 0x01 alone, so that bit is what enables
    // casting.
    m_pCreature->m_aVisibility.front().m_nFlags = 0x03;
    EXPECT_TRUE(At(CreatureEntries(m_pOther), 1).m_bEnabled);
    // The player's skills: pick pocket always, animal empathy only on animals.
    Stats().SetSkillUsable(13, true);
    Stats().SetSkillUsable(0, true);
    Snapshot l_entries = CreatureEntries(m_pOther);
    EXPECT_EQ(At(l_entries, 5), (Entry{5, "isk_pocket", "#282", true, false}));
    EXPECT_EQ(At(l_entries, 4), (Entry{4, "isk_aniemp", "#269", false, false}));
    // Race 8 turns the animal empathy entry from disabled to enabled; the entry was already shown
    // before.
    m_pOther->GetStats()->m_nRace = 8;
    EXPECT_TRUE(At(CreatureEntries(m_pOther), 4).m_bEnabled);
    // A creature used like an object: use, and no skills or attack.
    m_pOther->m_bSecondIdentity = 1;
    m_pOther->m_nStanceWord = 0;
    // The reaction byte still has its constructed value, so talk would be absent here; the use
    // entry takes position 7 instead.
    l_entries = CreatureEntries(m_pOther);
    EXPECT_EQ(At(l_entries, 7), (Entry{7, "ir_use", "#83575", true, false}));
    EXPECT_FALSE(At(l_entries, 5).m_bEnabled);
    EXPECT_FALSE(At(l_entries, 4).m_bEnabled);
    EXPECT_FALSE(At(l_entries, 2).m_bEnabled);
    // Without a client creature only examine and cast remain; from the party bar, the teleport command.
    delete m_pOther;
    // TearDown deletes m_pOther too, so the pointer has to be null after the delete above.
    m_pOther = nullptr;
    // This constructor takes a bare id, so the popup exists for a target that has no client
    // object.
    auto l_pPopup = std::make_unique<CQDRadialPopup>(kOther, kInvalid, 0, 0, kInvalid, 0);
    // The 1 marks the call as coming from the party bar. It puts the teleport command at position
    // 0, where examine would be.
    l_pPopup->FillCreatureEntries(1, nullptr);
    EXPECT_EQ(SnapshotOf(*l_pPopup),
              (Snapshot{{0, "ir_dialog", "#67594", true, false}, {1, "ir_cast", "#557", true, true}}));
}

TEST_F(RadialPopupTest, AnIdlePlayerCharacterGetsOnlyExamineAndCast)
{
    MakePlayerCharacter(kOther);
    // Stance word 0 is what makes the character idle. RadialPartyTable leaves the word as
    // constructed, sets the reaction byte to 0 and gets barter at position 7.
    m_pOther->m_nStanceWord = 0;
    EXPECT_EQ(CreatureEntries(m_pOther),
              (Snapshot{{0, "ir_examine", "#549", true, false}, {1, "ir_cast", "#557", true, true}}));
}

// The party state of both sides and the expected entries at positions 4 and 5 of another player
// character's menu.
struct PartyCase {
    const char* m_pName;
    bool m_bOwnRecord;
    // This and m_bInvited are read only when m_bOwnRecord is set, just as m_bTheirFlag3 needs
    // m_bTheirRecord.
    bool m_bOwnLeader;
    bool m_bInvited;
    bool m_bTheirRecord;
    bool m_bTheirFlag3;
    bool m_bOnPartyBar;
    Entry m_four;
    Entry m_five;
};

void PrintTo(const PartyCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// Same fixture with a PartyCase as the parameter.
class RadialPartyTable : public RadialPopupTest, public ::testing::WithParamInterface<PartyCase> {};

TEST_P(RadialPartyTable, APlayerCharactersPartyEntries)
{
    const PartyCase& r_case = GetParam();
    MakePlayerCharacter(kOther);
    // Needed for barter at position 7, which the test expects in every case.
    m_pOther->m_nReactionByte = 0;
    if (r_case.m_bOwnRecord) {
        // The player's record has flags 1 and 2 set and flag 3 clear in all cases; leadership and
        // invitation vary. PartyRecord returns the record, so the invitation can be set in the
        // same statement.
        PartyRecord(m_pCreature, true, true, false, r_case.m_bOwnLeader).m_bHasController = r_case.m_bInvited ? 1 : 0;
        m_pCreature->m_pAssociation->m_sControllerFirstName = CTavString("Ilse");
    }
    if (r_case.m_bTheirRecord) {
        PartyRecord(m_pOther, true, true, r_case.m_bTheirFlag3, false);
    }
    // The bar exists in every case; what varies is whether the target is a member of it.
    In().m_pGuiInGame->m_pPartyBar = std::make_unique<CPanelPartyBar>();
    if (r_case.m_bOnPartyBar) {
        In().m_pGuiInGame->m_pPartyBar->AddPartyMember(kOther);
    }
    const Snapshot l_entries = CreatureEntries(m_pOther);
    // Barter does not depend on the party, so it is checked here and not in the table.
    EXPECT_EQ(At(l_entries, 7), (Entry{7, "ir_barter", "#263", true, false}));
    EXPECT_EQ(At(l_entries, 4), r_case.m_four);
    EXPECT_EQ(At(l_entries, 5), r_case.m_five);
}

// A leader gets kick and hand-over when the target has a record and is on the bar; lacking either,
// nothing. The target's flag 3 turns kick into invite. An invitation to the leader puts accept at
// 4 and empties 5. A member who does not lead may still invite a target with flag 3, even off the
// bar.
INSTANTIATE_TEST_SUITE_P(
    Party, RadialPartyTable,
    ::testing::Values(
        PartyCase{"NoRecordsOnlyBarter", false, false, false, false, false, false, kNoEntry, kNoEntry},
        PartyCase{"LeaderKicksAndHandsOverOnTheBar",
                  true,
                  true,
                  false,
                  true,
                  false,
                  true,
                  {4, "ir_kick", "#1068", true, false},
                  {5, "ir_transleader", "#6383", true, false}},
        PartyCase{"LeaderWithTheTargetOffTheBarNothing", true, true, false, true, false, false, kNoEntry, kNoEntry},
        PartyCase{"LeaderInvitedAccepts",
                  true,
                  true,
                  true,
                  true,
                  false,
                  true,
                  {4, "ir_accept", "Join Ilse", true, false},
                  kNoEntry},
        PartyCase{"InviteReplacesKick",
                  true,
                  true,
                  false,
                  true,
                  true,
                  true,
                  {4, "ir_invite", "#1067", true, false},
                  {5, "ir_transleader", "#6383", true, false}},
        PartyCase{"LeaderAndATargetWithoutRecordNothing", true, true, false, false, false, true, kNoEntry, kNoEntry},
        PartyCase{"MemberInvitesALoneTarget",
                  true,
                  false,
                  false,
                  true,
                  true,
                  false,
                  {4, "ir_invite", "#1067", true, false},
                  kNoEntry}),
    [](const ::testing::TestParamInfo<PartyCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(RadialPopupTest, OwnFamiliarAndTheGameMastersViewGetTheCreatureEntries)
{
    // The familiar belongs to the player, yet it gets the ordinary talk entry at position 7.
    m_pFamiliar->m_nReactionByte = 0;
    EXPECT_EQ(At(CreatureEntries(m_pFamiliar), 7), (Entry{7, "ir_dialog", "#1072", true, false}));
    // A game master's examine opens the inspect submenu.
    App().SetDungeonMasterClient(1);
    // Differs from the usual examine entry in m_bSubmenu alone.
    EXPECT_EQ(At(CreatureEntries(m_pOther), 0), (Entry{0, "ir_examine", "#549", true, true}));
}

TEST_F(RadialPopupTest, TheSocialSubmenu)
{
    // One popup serves both builds. The party record is added in between, so the builder must read
    // the creature when it runs and not when the popup is made.
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pOther);
    EXPECT_EQ(Built(*l_pPopup, &CQDRadialPopup::NewSocialMenu, 0), (Snapshot{{0, "ir_dialog", "#1072", true, false},
                                                                             {3, "ir_greet", "#1069", true, false},
                                                                             {5, "ir_command", "#683", true, true},
                                                                             {6, "ir_barter", "#263", false, false},
                                                                             {7, "ir_emotes", "#1025", true, true}}));
    // A record with just flag 1 set is enough to enable barter, which was shown but disabled
    // before.
    PartyRecord(m_pOther, true, false, false, false);
    EXPECT_TRUE(At(Built(*l_pPopup, &CQDRadialPopup::NewSocialMenu, 0), 6).m_bEnabled);
}

TEST_F(RadialPopupTest, StopAttackingShowsWhileThePlayerAttacksTheTarget)
{
    // Stance byte 2 together with the target id means the player is attacking that creature; both
    // are needed for the entry.
    m_pCreature->m_nStanceByte = 2;
    m_pCreature->m_oidStanceTarget = kOther;
    EXPECT_EQ(At(CreatureEntries(m_pOther), 2), (Entry{2, "ir_disengage", "#1057", true, false}));
    // The familiar is not the stance target, so its menu keeps the attack entry.
    EXPECT_EQ(At(CreatureEntries(m_pFamiliar), 2).m_sIcon, "ir_attack");
    // The own menu offers to stop although its creature is not the one attacked.
    EXPECT_EQ(At(SelfMenu(), 2).m_sIcon, "ir_disengage");
}

// ---------------------------------------------------------------------------------------------
// What the entries send

struct ChoiceCase {
    const char* m_pName;
    // Puts the target in the player list, which turns position 7 from talk into barter.
    bool m_bPlayerCharacter;
    // Pressed through the keypad key that KeyOf finds for it.
    int32_t m_nPosition;
    // The complete last message, with header, length and closing byte.
    Bytes m_expected;
};

void PrintTo(const ChoiceCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// Same fixture with a ChoiceCase as the parameter.
class RadialChoiceTable : public RadialPopupTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(RadialChoiceTable, TheEntrySendsItsRequestAndTheMenuCloses)
{
    const ChoiceCase& r_case = GetParam();
    // Talk and barter at position 7 depend on this value.
    m_pOther->m_nReactionByte = 0;
    if (r_case.m_bPlayerCharacter) {
        MakePlayerCharacter(kOther);
    }
    OpenAndChoose(m_pOther, r_case.m_nPosition);
    // A fatal check, because back() on an empty list is undefined. It also catches OpenAndChoose
    // returning early after its own ASSERT.
    ASSERT_FALSE(m_pMessage->m_aSent.empty());
    // Looks at the last message alone, so messages sent while the menu opened do not matter here.
    EXPECT_EQ(SentBytes().back(), r_case.m_expected);
}

// Examine is 12 bytes: 'p', 6, 5, length 11 in four bytes, the id 20 00 00 80 and the closing
// 0x60. Barter carries two ids, so its length is 7 + 8 = 15. Talk and barter use the same position
// and differ by m_bPlayerCharacter.
INSTANTIATE_TEST_SUITE_P(
    Choices, RadialChoiceTable,
    ::testing::Values(ChoiceCase{"Examine", false, 0, Message(6, 5, Le32(kOther))},
                      ChoiceCase{"Attack", false, 2, Message(6, 2, Le32(kOther))},
                      ChoiceCase{"Talk", false, 7, Message(6, 8, Le32(kOther))},
                      ChoiceCase{"Barter", true, 7, Message(35, 1, Join({Le32(kOther), Le32(kInvalid)}))}),
    [](const ::testing::TestParamInfo<ChoiceCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(RadialPopupTest, APickStartedFromTheMenuOutlivesThePopup)
{
    // OpenAndChoose has already checked that the popup is gone, so a picker found afterwards must
    // stand on its own.
    OpenAndChoose(m_pCreature, 2);
    CGuiTargetPicker* l_pPicker = CGuiTargetPicker::GetActive();
    ASSERT_NE(l_pPicker, nullptr) << "attacking from the own menu picks whom to attack";
    SafePointer<CGuiObjectLife> l_alive(&l_pPicker->m_life);
    // The right button cancels the pick: the picker is destroyed and no attack goes out.
    GetGuiMan()->OnRightButtonDown();
    EXPECT_EQ(l_alive.Get(), nullptr);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

TEST_F(RadialPopupTest, APortraitOnThePartyBarOpensTheMenuWithTheTeleportCommand)
{
    // Plain new without a delete, because the popup frees itself when it closes or fails to open.
    auto* l_pPopup = new CQDRadialPopup(kOther, kInvalid, 0, 0, kInvalid, 0);
    l_pPopup->OpenForPortrait(0);
    ASSERT_EQ(Gui().GetTopPanel(), l_pPopup);
    EXPECT_EQ(At(SnapshotOf(*l_pPopup), 0), (Entry{0, "ir_dialog", "#67594", true, false}));
    SafePointer<CGuiObjectLife> l_alive(&l_pPopup->m_life);
    // Escape closes the menu, and with it the popup's life ends; l_pPopup must not be used after
    // this.
    l_pPopup->OnKeyDown(CPanelRadialMenu::kKeyEscape, 1);
    EXPECT_EQ(l_alive.Get(), nullptr);
    // Without the player's creature nothing opens and the popup goes at once.
    App().SetPlayerCreatureId(kInvalid);
    l_pPopup = new CQDRadialPopup(kOther, kInvalid, 0, 0, kInvalid, 0);
    // The pointer may be dangling once this returns, so the check that follows asks the GUI
    // manager and not the popup.
    l_pPopup->OpenForPortrait(0);
    EXPECT_EQ(Gui().GetTopPanel(), nullptr);
}

TEST_F(RadialPopupTest, TalkAndAttackOnOneselfPickTheOtherCreature)
{
    // The popup is not opened; its callbacks are called directly, as an entry would call them.
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pCreature);
    l_pPopup->OnTalk(0);
    CGuiTargetPicker* l_pPicker = CGuiTargetPicker::GetActive();
    ASSERT_NE(l_pPicker, nullptr);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    // Ends the first pick. Otherwise the picker seen after OnAttack could be the one OnTalk
    // started.
    GetGuiMan()->OnRightButtonDown();
    EXPECT_EQ(CGuiTargetPicker::GetActive(), nullptr);
    l_pPopup->OnAttack(0);
    EXPECT_NE(CGuiTargetPicker::GetActive(), nullptr);
    GetGuiMan()->OnRightButtonDown();
    // Covers both picks: neither starting nor cancelling one sends anything.
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

TEST_F(RadialPopupTest, StopAttackingUseObjectAndCancelPolymorph)
{
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pOther);
    // Three callbacks in a row; the expected list below has one message for each, in this order.
    l_pPopup->OnStopAttacking(0);
    l_pPopup->OnUseObject(0);
    l_pPopup->OnCancelPolymorph(0);
    // Stopping is the attack message with kInvalid as its target. The use request ends in 0xA0
    // instead of 0x60, so it is spelled out with length 7 + 4 = 11 and not made by Message.
    // Cancelling the polymorph names the player, although the popup is for another creature.
    EXPECT_EQ(SentBytes(), (std::vector<Bytes>{Message(6, 2, Le32(kInvalid)),
                                               Join({{'p', 6, 11, 11, 0, 0, 0}, Le32(kOther), {0xA0}}),
                                               Message(6, 30, Le32(kPlayer))}));
}

// A party command, the state its guards look at, and what must follow: messages, a panel, or both
// absent.
struct PartyCommandCase {
    const char* m_pName;
    int32_t m_nCommand;
    // Matters for the dismiss command, where type 2 sends a second message and type 1 does not.
    uint32_t m_nAssociateType;
    // With 1 the party is fixed, so leaving and kicking are refused.
    int32_t m_nGameMode;
    std::vector<Bytes> m_expected;
    // Whether a CPanelOk is on top afterwards; its string reference is then checked too.
    bool m_bPanel;
};

void PrintTo(const PartyCommandCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class RadialPartyCommandTable : public RadialPopupTest, public ::testing::WithParamInterface<PartyCommandCase> {};

TEST_P(RadialPartyCommandTable, PartyCommandsAndTheirGuards)
{
    const PartyCommandCase& r_case = GetParam();
    // Set before the command runs, since the guard reads it at that moment.
    App().m_nGameMode = r_case.m_nGameMode;
    auto l_pPopup = std::make_unique<CQDRadialPopup>(kOther, kPlayer, r_case.m_nAssociateType, 0, kInvalid, 0);
    l_pPopup->OnPartyCommand(r_case.m_nCommand);
    EXPECT_EQ(SentBytes(), r_case.m_expected);
    // With no panel open the cast gets a null pointer and returns null, so the cases without a
    // panel need no separate path.
    auto* l_pPanel = dynamic_cast<CPanelOk*>(Gui().GetTopPanel());
    EXPECT_EQ(l_pPanel != nullptr, r_case.m_bPanel);
    if (l_pPanel != nullptr) {
        EXPECT_EQ(l_pPanel->m_nStrRef, 66735u);
    }
}

// The command -17 travels as its unsigned bit pattern 0xFFFFFFEF, so its bytes are EF FF FF FF.
// Target and command make 8 payload bytes and a length of 15.
const Bytes kDismiss = Message(6, 27, Join({Le32(kOther), Le32(static_cast<uint32_t>(-17))}));

// Mode 1 stops kick and leave with the panel and no message, but lets invite through. Dismiss
// sends the associate command first and then, for type 2 alone, the party message; the order
// matters because the lists are compared as a whole.
INSTANTIATE_TEST_SUITE_P(
    PartyCommands, RadialPartyCommandTable,
    ::testing::Values(PartyCommandCase{"Leave", 0, 0, 0, {Message(14, 6, Le32(kOther))}, false},
                      PartyCommandCase{"Kick", 1, 0, 0, {Message(14, 7, Le32(kOther))}, false},
                      PartyCommandCase{"KickInAFixedPartyShowsThePanel", 1, 0, 1, {}, true},
                      PartyCommandCase{"LeaveInAFixedPartyShowsThePanel", 0, 0, 1, {}, true},
                      PartyCommandCase{"InviteInAFixedPartyGoesOut", 4, 0, 1, {Message(14, 9, Le32(kOther))}, false},
                      PartyCommandCase{"TransferLeadership", 3, 0, 0, {Message(14, 8, Le32(kOther))}, false},
                      PartyCommandCase{
                          "DismissAnotherPlayersAssociate", 2, 2, 0, {kDismiss, Message(14, 13, Le32(kOther))}, false},
                      PartyCommandCase{"DismissAHenchmanSendsOnlyTheCommand", 2, 1, 0, {kDismiss}, false}),
    [](const ::testing::TestParamInfo<PartyCommandCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(RadialPopupTest, AcceptingSendsThePartyCommandForTheInviter)
{
    // The id comes from the record's controller field. The popup is for the player, so a message
    // naming kInviter shows that the popup's target was not used.
    PartyRecord(m_pCreature, true, true, false, true).m_oidController = kInviter;
    Popup(m_pCreature)->OnAcceptInvitation(0);
    EXPECT_EQ(SentBytes(), (std::vector<Bytes>{Message(14, 11, Le32(kInviter))}));
}

TEST_F(RadialPopupTest, AssociateCommandsAreAddressedByThePartyBarIndexOrToTheTarget)
{
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pOther);
    l_pPopup->OnAssociateCommand(-13);
    // Even a negative command, which needs no index, is dropped while the HUD has no party bar.
    EXPECT_TRUE(m_pMessage->m_aSent.empty()) << "nothing without a party bar";
    In().m_pGuiInGame->m_pPartyBar = std::make_unique<CPanelPartyBar>();
    // The order of adding sets the index: the player is 0 and the familiar 1.
    In().m_pGuiInGame->m_pPartyBar->AddPartyMember(kPlayer);
    In().m_pGuiInGame->m_pPartyBar->AddPartyMember(kFamiliar);
    // A negative command goes to the popup's creature, here kOther.
    l_pPopup->OnAssociateCommand(-13);
    // The high 16 bits hold the party bar index, 1 here, so the command goes to the familiar. The
    // whole value is sent unchanged, index included.
    l_pPopup->OnAssociateCommand((1 << 16) | 65517);
    // The bar has two members, so index 5 finds nobody; the command still goes out, addressed to
    // kInvalid.
    l_pPopup->OnAssociateCommand((5 << 16) | 65517);
    EXPECT_EQ(SentBytes(), (std::vector<Bytes>{Message(6, 27, Join({Le32(kOther), Le32(static_cast<uint32_t>(-13))})),
                                               Message(6, 27, Join({Le32(kFamiliar), Le32((1u << 16) | 65517u)})),
                                               Message(6, 27, Join({Le32(kInvalid), Le32((5u << 16) | 65517u)}))}));
}

TEST_F(RadialPopupTest, ARightClickOpensTheMenuOnlyWithAPlayerCreatureAndItFreesItself)
{
    // The popup derives its portrait name from this one by adding "m", as the check for "po_elfm"
    // shows.
    m_pOther->GetStats()->m_cPortrait = CResRef("po_elf");
    m_pOther->OpenContextMenu();
    auto* l_pPopup = dynamic_cast<CQDRadialPopup*>(Gui().GetTopPanel());
    ASSERT_NE(l_pPopup, nullptr);
    EXPECT_EQ(l_pPopup->m_oidTarget, kOther);
    EXPECT_EQ(std::string(l_pPopup->m_cPortrait.GetResRefStr().CStr()), "po_elfm");
    // The popup's centre model is loaded from that name; a null model would mean the portrait did
    // not get there.
    EXPECT_NE(l_pPopup->GetCenterModel(), nullptr) << "the portrait in the centre";
    SafePointer<CGuiObjectLife> l_alive(&l_pPopup->m_life);
    l_pPopup->OnKeyDown(CPanelRadialMenu::kKeyEscape, 1);
    EXPECT_EQ(l_alive.Get(), nullptr);
    // Done after the first menu has closed, so an empty top panel below can only mean that no new
    // one opened.
    App().SetPlayerCreatureId(kInvalid);
    m_pOther->OpenRadialMenu();
    EXPECT_EQ(Gui().GetTopPanel(), nullptr);
}

TEST_F(RadialPopupTest, TheOwnMenuKeyOpensThePlayersMenuAtTheScreenCentre)
{
    // Moves the mouse away from the centre first; otherwise the position check further down would
    // hold without the menu moving it.
    Gui().SetMousePosition(10, 20);
    // The second argument is the key state: 0 for the release, 1 for the press.
    In().HandleInputAction(62, 0, 0);
    EXPECT_EQ(Gui().GetTopPanel(), nullptr) << "the release does nothing";
    In().HandleInputAction(62, 1, 0);
    auto* l_pPopup = dynamic_cast<CQDRadialPopup*>(Gui().GetTopPanel());
    ASSERT_NE(l_pPopup, nullptr);
    EXPECT_EQ(l_pPopup->m_oidTarget, kPlayer);
    int32_t l_nX = 0;
    int32_t l_nY = 0;
    // Opening the menu by key also moves the mouse to the screen centre, 320 and 240 on this 640
    // by 480 screen.
    Gui().GetMousePosition(l_nX, l_nY);
    EXPECT_EQ(l_nX, 320);
    EXPECT_EQ(l_nY, 240);
    In().HandleInputAction(62, 1, 0);
    // Comparing with the first popup's address shows that the same menu stayed open and was not
    // replaced.
    EXPECT_EQ(Gui().GetTopPanel(), l_pPopup) << "no second menu while one is open";
    // The menu has to close here, or the last check would find it still on top.
    l_pPopup->OnKeyDown(CPanelRadialMenu::kKeyEscape, 1);
    App().SetPlayerCreatureId(kInvalid);
    In().HandleInputAction(62, 1, 0);
    EXPECT_EQ(Gui().GetTopPanel(), nullptr) << "nothing without a controlled creature";
}

TEST_F(RadialPopupTest, ExamineInAssignmentModeAssignsAndSendsNothing)
{
    // Declared before the popup and alive to the end of the test, so the popup's pointer to it
    // stays valid until the popup has freed itself.
    CGuiQuickBarSlot l_slot;
    l_slot.LoadModel("QB_BUT67");
    auto* l_pPopup = new CQDRadialPopup(m_pOther, 0.0f, 0.0f, 0.0f);
    // A popup with a slot is in assignment mode: a choice is stored in the slot instead of being
    // carried out. It is set before filling, so the entries are built in that mode.
    l_pPopup->m_pSlot = &l_slot;
    l_pPopup->FillCreatureEntries(0, nullptr);
    l_pPopup->PopupAtMouse();
    ASSERT_EQ(Gui().GetTopPanel(), l_pPopup);
    // Stores the choice and closes the popup; from here on l_pPopup points to freed memory, while
    // the slot is still valid.
    l_pPopup->OnKeyDown(KeyOf(0), 1);
    EXPECT_EQ(l_slot.GetEntryKind(), CGuiQuickBarSlot::KIND_EXAMINE);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    EXPECT_EQ(Gui().GetTopPanel(), nullptr) << "no examine panel either";
}

// A callback of the popup, the value its entry would pass, and the kind of quickbar entry that
// must result.
struct AssignCase {
    const char* m_pName;
    // The callbacks in the table share this signature, so one test body can run them all.
    void (CQDRadialPopup::*m_pCallback)(int32_t);
    int32_t m_nValue;
    uint8_t m_nKind;
};

void PrintTo(const AssignCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class RadialAssignTable : public RadialPopupTest, public ::testing::WithParamInterface<AssignCase> {};

TEST_P(RadialAssignTable, WithASlotTheChoiceGoesToTheSlot)
{
    const AssignCase& r_case = GetParam();
    // The feat case chooses this feat, so the player must have it.
    GiveFeats({kFeatPlain});
    // The associate command does nothing without a party bar, so one is made for all cases.
    In().m_pGuiInGame->m_pPartyBar = std::make_unique<CPanelPartyBar>();
    CGuiQuickBarSlot l_slot;
    l_slot.LoadModel("QB_BUT67");
    // Talk is tried on the player's own creature, where without a slot it would start a pick. The
    // other cases use kOther.
    std::unique_ptr<CQDRadialPopup> l_pPopup =
        Popup(r_case.m_nKind == CGuiQuickBarSlot::KIND_DIALOG ? m_pCreature : m_pOther);
    l_pPopup->m_pSlot = &l_slot;
    (l_pPopup.get()->*r_case.m_pCallback)(r_case.m_nValue);
    // The kind alone tells that the choice arrived; just the associate case looks further into the
    // slot.
    EXPECT_EQ(l_slot.GetEntryKind(), r_case.m_nKind);
    if (r_case.m_nKind == CGuiQuickBarSlot::KIND_ASSOCIATE_ACTION) {
        EXPECT_EQ(l_slot.m_oidAssociate, kOther) << "a negative command goes to the popup's creature";
    }
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    // Matters most for talk on oneself, which starts a pick when no slot is set.
    EXPECT_EQ(CGuiTargetPicker::GetActive(), nullptr) << "no pick either";
}

// Each row pairs a callback with the kind it must leave in the slot. The command -13 is negative
// and so belongs to the popup's creature, which is what the associate check in the test relies on.
INSTANTIATE_TEST_SUITE_P(
    Assign, RadialAssignTable,
    ::testing::Values(
        AssignCase{"TalkOnOneself", &CQDRadialPopup::OnTalk, 0, CGuiQuickBarSlot::KIND_DIALOG},
        AssignCase{"Feat", &CQDRadialPopup::OnUseFeat, kFeatPlain, CGuiQuickBarSlot::KIND_FEAT},
        AssignCase{"Skill", &CQDRadialPopup::OnUseSkill, 18, CGuiQuickBarSlot::KIND_SKILL},
        AssignCase{"Mode", &CQDRadialPopup::OnToggleMode, 1, CGuiQuickBarSlot::KIND_MODE},
        AssignCase{"Emote", &CQDRadialPopup::OnEmote, 6, CGuiQuickBarSlot::KIND_EMOTE},
        AssignCase{"CancelPolymorph", &CQDRadialPopup::OnCancelPolymorph, 0, CGuiQuickBarSlot::KIND_CANCEL_POLYMORPH},
        AssignCase{"PossessFamiliar", &CQDRadialPopup::OnPossessFamiliar, 0, CGuiQuickBarSlot::KIND_POSSESS_FAMILIAR},
        AssignCase{"AssociateCommand", &CQDRadialPopup::OnAssociateCommand, -13,
                   CGuiQuickBarSlot::KIND_ASSOCIATE_ACTION}),
    [](const ::testing::TestParamInfo<AssignCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(RadialPopupTest, AttackAndBarterActEvenWithASlot)
{
    // No model is loaded, since neither callback is expected to put anything in this slot.
    CGuiQuickBarSlot l_slot;
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pOther);
    l_pPopup->m_pSlot = &l_slot;
    // Neither attack nor barter looks at the slot: both requests go out as they would without one,
    // in the order called.
    l_pPopup->OnAttack(0);
    l_pPopup->OnBarter(0);
    EXPECT_EQ(SentBytes(),
              (std::vector<Bytes>{Message(6, 2, Le32(kOther)), Message(35, 1, Join({Le32(kOther), Le32(kInvalid)}))}));
    EXPECT_EQ(l_slot.GetEntryKind(), CGuiQuickBarSlot::KIND_EMPTY);
}

TEST_F(RadialPopupTest, EmotePagesAndTheirCheer)
{
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pCreature);
    // Set after the popup was made and changed again below; the page reads the class when it is
    // built.
    GiveClass(0, 8);
    const Snapshot l_first = Built(*l_pPopup, &CQDRadialPopup::NewEmotePage1, 0);
    EXPECT_EQ(l_first, (Snapshot{{0, "ir_bow", "#699", true, false},
                                 {1, "ir_threaten", "#66859", true, false},
                                 {2, "ir_greet", "#1069", true, false},
                                 {3, "ir_laugh", "#66856", true, false},
                                 {4, "ir_salute", "#703", true, false},
                                 {5, "ir_cheer", "#1010", true, false},
                                 {6, "ir_goodbye", "#66857", true, false},
                                 {7, "ir_moreemotes", "#702", true, true}}));
    // Built again as a menu, because a snapshot does not hold the values the entries pass to their
    // callbacks.
    std::unique_ptr<CPanelRadialMenu> l_pPage(l_pPopup->NewEmotePage1(0));
    EXPECT_EQ(l_pPage->m_anValues[5], 0) << "class 8 cheers with row 0";
    GiveClass(0, kClassFighter);
    l_pPage.reset(l_pPopup->NewEmotePage1(0));
    // For the same position and caption the fighter passes 2 where class 8 passes 0, so the
    // difference is not visible in a snapshot.
    EXPECT_EQ(l_pPage->m_anValues[5], 2);
    EXPECT_EQ(Built(*l_pPopup, &CQDRadialPopup::NewEmotePage3, 0).size(), 7u);
    std::unique_ptr<CQDRadialPopup> l_pFilled = Popup(m_pCreature);
    // Passing null selects the popup itself as the menu to fill.
    l_pFilled->FillEmotePage(nullptr, 3);
    EXPECT_EQ(SnapshotOf(*l_pFilled).size(), 7u) << "without a menu the page fills the popup";
    // While the creature may not emote: every emote off, page 1's "more" on, page 2's off.
    m_pCreature->m_abStateFlags[4] = 1;
    const Snapshot l_blocked = Built(*l_pPopup, &CQDRadialPopup::NewEmotePage1, 0);
    // One enabled entry on the whole page; the next check shows that it is the one at position 7.
    EXPECT_EQ(std::count_if(l_blocked.begin(), l_blocked.end(), [](const Entry& r) { return r.m_bEnabled; }), 1);
    EXPECT_TRUE(At(l_blocked, 7).m_bEnabled);
    EXPECT_FALSE(At(Built(*l_pPopup, &CQDRadialPopup::NewEmotePage2, 0), 7).m_bEnabled);
    CGuiQuickBarSlot l_slot;
    l_pPopup->m_pSlot = &l_slot;
    // The creature is still blocked, yet with a slot set the whole page is enabled, because the
    // emotes are assigned and not performed.
    const Snapshot l_assigning = Built(*l_pPopup, &CQDRadialPopup::NewEmotePage2, 0);
    EXPECT_TRUE(std::all_of(l_assigning.begin(), l_assigning.end(), [](const Entry& r) { return r.m_bEnabled; }));
}

TEST_F(RadialPopupTest, EmotesAndVoiceCommandsSend)
{
    // Emote messages carry the creature's position, so it gets values that are easy to tell apart
    // in the bytes.
    m_pOther->m_vPosition = Vector{1.0f, 2.0f, 0.0f};
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pOther);
    // The argument is the emote's row, not the number sent: row 3 goes out as 34, row 20 as 47 and
    // row 6 as 29.
    l_pPopup->OnEmote(3);
    l_pPopup->OnEmote(20);
    l_pPopup->OnEmote(6);
    l_pPopup->OnVoiceCommand(22);
    // Three little-endian floats: 1.0 is 0x3F800000, 2.0 is 0x40000000, and 0.
    const Bytes l_position = {0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0, 0};
    // Four calls give five messages, since emote 6 is followed by a voice message with 34. That 34
    // is not the emote number of the first message. The last four bytes of an emote are a float,
    // 10.0 for row 20 (0x41200000) and 0 for the others. Each emote payload is 2 + 4 + 12 + 4 = 22
    // bytes.
    EXPECT_EQ(SentBytes(),
              (std::vector<Bytes>{Message(6, 4, Join({{34, 0}, Le32(kOther), l_position, {0, 0, 0, 0}})),
                                  Message(6, 4, Join({{47, 0}, Le32(kOther), l_position, {0, 0, 0x20, 0x41}})),
                                  Message(6, 4, Join({{29, 0}, Le32(kOther), l_position, {0, 0, 0, 0}})),
                                  Message(22, 0, {34, 0}), Message(22, 0, {22, 0})}));
}

// With the emote-text option on, the emote's text shows in the chat window; off, nothing does.
TEST_F(RadialPopupTest, AnEmoteShowsItsTextInTheChatWindowOnlyWithTheOption)
{
    CQDGuiInGame& r_hud = *In().m_pGuiInGame;
    // The HUD takes ownership, so the chat window goes with it in TearDown.
    r_hud.m_pMainChat = std::make_unique<CPanelChat>("EDIT_CHAT_MAIN", "BUT_CHAT_BAR720", 0, 134);
    r_hud.SetChatBufferSize(CQDGuiInGame::kDefaultChatCapacity);
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pCreature);
    // The option is still off, so the emote must leave the chat empty.
    l_pPopup->OnEmote(3);
    EXPECT_EQ(r_hud.GetChatCount(), 0u);
    In().m_pOptions->m_bEmoteUsageLogging = 1;
    l_pPopup->OnEmote(3);
    // Fatal, because the lines below read element 0.
    ASSERT_EQ(r_hud.GetChatCount(), 1u);
    // "#703" is also the caption of the salute entry on emote page 1.
    EXPECT_EQ(std::string(r_hud.GetChatLines()[0]->m_sText.CStr()), "#703") << "the salute's text";
    EXPECT_EQ(r_hud.GetChatLines()[0]->m_nKind, CPanelChat::kTypeTalk);
}

// ---------------------------------------------------------------------------------------------
// Abilities and attacks

TEST_F(RadialPopupTest, CalledShotsAndKnockdownOnTheAttackMenu)
{
    // Feat 5 brings the two called shots at positions 1 and 3, feat 9 the entry at position 6.
    GiveFeats({5, 9});
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pOther);
    // Kept as a menu and not just a snapshot, because the test also reads values and the icon's
    // number.
    std::unique_ptr<CPanelRadialMenu> l_pMenu(l_pPopup->NewAttackMenu(0));
    EXPECT_EQ(SnapshotOf(*l_pMenu), (Snapshot{{0, "isk_parry", "#4852", false, false},
                                              {1, "ir_calledarm", "#517", true, false},
                                              {3, "ir_calledleg", "#518", true, false},
                                              {6, "if_9", "#10009", true, false}}));
    // The low 16 bits are the feat, 5. The high 16 tell the two shots apart: 0xFDE8 for the leg
    // and 0xFDE9 for the arm. The cast is needed because the stored int32 is negative with the top
    // bit set.
    EXPECT_EQ(static_cast<uint32_t>(l_pMenu->m_anValues[3]), 0xFDE80005u);
    EXPECT_EQ(static_cast<uint32_t>(l_pMenu->m_anValues[1]), 0xFDE90005u);
    EXPECT_EQ(l_pMenu->GetIcon(6)->GetText(), CTavString()) << "unlimited uses show no number";
}

TEST_F(RadialPopupTest, AttackMenuModesAndImprovedFeats)
{
    // 16 and 17 are given along with 9 and 23. The menu shows if_16 at position 6, where feat 9
    // stood in the test above, and has no entry for 9 or 23.
    GiveFeats({19, 28, 23, 17, 9, 16, 31});
    // Mode 3 is the one feat 28 switches, as RadialUseFeatTable shows.
    m_pCreature->m_abActionModes[3] = 1;
    // Mode 2 is the one skill 10 switches. With it on, the parry entry has caption #4853 in place
    // of #4852.
    m_pCreature->m_abActionModes[2] = 1;
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pCreature);
    EXPECT_EQ(Built(*l_pPopup, &CQDRadialPopup::NewAttackMenu, 0),
              (Snapshot{{0, "isk_parry", "#4853", true, false},
                        {2, "if_28", "#5341", true, false},
                        {4, "if_17", "#10017", true, false},
                        {5, "if_19", "#5342", true, false},
                        {6, "if_16", "#10016", true, false},
                        {7, "ir_moreattacks", "#1065", true, true}}));
    // Adds to the seven feats above. The page built next therefore still shows feat 31, which came
    // with the first call.
    GiveFeats({30, 425, 389});
    EXPECT_EQ(Built(*l_pPopup, &CQDRadialPopup::NewSpecialFeatPage, 3),
              (Snapshot{{0, "ife_x1expert", "#1587", true, false},
                        {2, "if_31", "#10031", true, false},
                        {3, "ife_rapidshot", "#63804", true, false},
                        {4, "ife_x1dirfig", "#3877", true, false}}));
}

TEST_F(RadialPopupTest, OneClassFeatIsAnEntryAndSeveralASubmenu)
{
    GiveClass(0, kClassFighter);
    // Feat 610 is row 10 of the class and off the menu, so one countable feat is left, 600, and it
    // is shown directly.
    GiveFeats({kFirstClassFeat + 10, kFirstClassFeat});
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pCreature);
    EXPECT_EQ(At(Built(*l_pPopup, &CQDRadialPopup::NewAbilityMenu, 0), 5), (Entry{5, "if_600", "#10600", true, false}));
    GiveFeats({kFirstClassFeat + 1, kFirstClassFeat + 2});
    // With three feats on the menu the entry turns into a submenu with the class's own icon and
    // name, 30000 + 4.
    EXPECT_EQ(At(Built(*l_pPopup, &CQDRadialPopup::NewAbilityMenu, 0), 5), (Entry{5, "ic_4", "#30004", true, true}));
}

// Two rows on the menu count as several even when the second is the first one's successor.
TEST_F(RadialPopupTest, TwoClassFeatRowsOfOneChainMakeASubmenu)
{
    // Changes the shared rules for this test; BuildRules makes new ones for the next.
    m_pRules->m_lstFeats[kFirstClassFeat].m_nSuccessor = kFirstClassFeat + 1;
    GiveClass(0, kClassFighter);
    GiveFeats({kFirstClassFeat, kFirstClassFeat + 1});
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pCreature);
    EXPECT_EQ(At(Built(*l_pPopup, &CQDRadialPopup::NewAbilityMenu, 0), 5), (Entry{5, "ic_4", "#30004", true, true}));
    // The row of 600 is shown as its successor 601, and the row of 601 itself is not repeated, so
    // a single entry remains on the page.
    EXPECT_EQ(Built(*l_pPopup, &CQDRadialPopup::NewClassAbilityPage, 0),
              (Snapshot{{0, "if_601", "#10601", true, false}}));
}

TEST_F(RadialPopupTest, AClericsPagesHoldFiveClassFeatsAfterTheDomainPowers)
{
    GiveClass(0, kClassCleric);
    // The two domains grant feats 700 and 701, which come first on every page of the class.
    Stats().SetDomain1(0, kDomainA);
    Stats().SetDomain2(0, kDomainB);
    GiveFeats({kDomainFeatA, kDomainFeatB});
    for (uint16_t i = 0; i < 10; ++i) {
        // Rows 0 to 9, the ones on the menu. Ten feats need two pages of five.
        GiveFeats({static_cast<uint16_t>(kFirstClassFeat + i)});
    }
    // No uses left: the entry stays on the page but is disabled and shows "0".
    Stats().SetFeatUses(kDomainFeatB, 0);
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pCreature);
    std::unique_ptr<CPanelRadialMenu> l_pFirst(l_pPopup->NewClassAbilityPage(0));
    const Snapshot l_first = SnapshotOf(*l_pFirst);
    // The eight positions are used up: two domain powers, five class feats and the entry for the
    // next page.
    EXPECT_EQ(l_first, (Snapshot{{0, "if_700", "#10700", true, false},
                                 {1, "if_701", "#10701", false, false},
                                 {2, "if_600", "#10600", true, false},
                                 {3, "if_601", "#10601", true, false},
                                 {4, "if_602", "#10602", true, false},
                                 {5, "if_603", "#10603", true, false},
                                 {6, "if_604", "#10604", true, false},
                                 {7, "ir_more_sp_ab", "#427", true, true}}));
    EXPECT_EQ(l_pFirst->GetIcon(1)->GetText(), CTavString("0"));
    const int32_t l_nNext = l_pFirst->m_anValues[7];
    // The next page's value holds the number of class feats already shown, 5, above two low bits
    // that are 0 here as on the first page; it comes to 20.
    EXPECT_EQ(l_nNext, 5 << 2);
    // The second page repeats the domain powers and holds the remaining five feats. Nothing is
    // left after them, so position 7 is empty.
    EXPECT_EQ(Built(*l_pPopup, &CQDRadialPopup::NewClassAbilityPage, l_nNext),
              (Snapshot{{0, "if_700", "#10700", true, false},
                        {1, "if_701", "#10701", false, false},
                        {2, "if_605", "#10605", true, false},
                        {3, "if_606", "#10606", true, false},
                        {4, "if_607", "#10607", true, false},
                        {5, "if_608", "#10608", true, false},
                        {6, "if_609", "#10609", true, false}}));
}

TEST_F(RadialPopupTest, FeatEntryUsesTargetsAndSuccessors)
{
    // 612 is left out on purpose, so the chain from 610 has to stop at 611, the last one the
    // player has. Both feats of the loop are given, so that only the cycle check can end it.
    GiveFeats({kFeatPlain, kFeatSelfOnly, 610, 611, 620, 621});
    Stats().SetFeatUses(kFeatPlain, 0);
    // Two uses are left, so the entry that is disabled on another creature below is off because of
    // its target and not for lack of uses.
    Stats().SetFeatUses(kFeatSelfOnly, 2);
    auto l_entryOf = [&](CQDRadialPopup& r_popup, uint16_t a_nFeat) {
        // A new menu per call, so position 0 shows the feat just asked for or nothing.
        CPanelRadialMenu l_menu;
        r_popup.AddFeatEntry(a_nFeat, &l_menu, 0, CPanelRadialMenu::SelectCallback());
        return At(SnapshotOf(l_menu), 0);
    };
    std::unique_ptr<CQDRadialPopup> l_pOnOther = Popup(m_pOther);
    EXPECT_EQ(l_entryOf(*l_pOnOther, kFeatPlain), (Entry{0, "if_652", "#10652", false, false}));
    EXPECT_EQ(l_entryOf(*l_pOnOther, kFeatSelfOnly), (Entry{0, "if_650", "#10650", false, false}));
    EXPECT_EQ(l_entryOf(*l_pOnOther, 610).m_sIcon, "if_611") << "the chain ends at the last feat the player has";
    EXPECT_EQ(l_entryOf(*l_pOnOther, 620).m_sIcon, "if_621") << "a chain that comes round ends";
    EXPECT_EQ(l_entryOf(*l_pOnOther, 700), kNoEntry) << "a feat the player lacks";
    std::unique_ptr<CQDRadialPopup> l_pOnSelf = Popup(m_pCreature);
    // The same feat and the same uses as above, but on the player's own creature.
    EXPECT_TRUE(l_entryOf(*l_pOnSelf, kFeatSelfOnly).m_bEnabled);
    CGuiQuickBarSlot l_slot;
    // From here the same popup is in assignment mode, where neither spent uses nor the wrong
    // target disables an entry.
    l_pOnOther->m_pSlot = &l_slot;
    EXPECT_TRUE(l_entryOf(*l_pOnOther, kFeatPlain).m_bEnabled) << "assignment mode disables nothing";
    EXPECT_TRUE(l_entryOf(*l_pOnOther, kFeatSelfOnly).m_bEnabled);
}

TEST_F(RadialPopupTest, AFeatWithSubSpellsOpensTheirMenu)
{
    GiveFeats({kFeatWithSubSpells});
    // The uses belong to the feat, so the number 4 is shown on its sub-spell entry.
    Stats().SetFeatUses(kFeatWithSubSpells, 4);
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pOther);
    CPanelRadialMenu l_menu;
    l_pPopup->AddFeatEntry(kFeatWithSubSpells, &l_menu, 2, CPanelRadialMenu::SelectCallback());
    EXPECT_EQ(At(SnapshotOf(l_menu), 2), (Entry{2, "if_651", "#10651", true, true}));
    std::unique_ptr<CPanelRadialMenu> l_pSub(l_pPopup->NewFeatSubSpellMenu(kFeatWithSubSpells));
    // Names come from the spell rows, 20000 + 6 and 20000 + 7, in the order of the master spell's
    // table.
    EXPECT_EQ(SnapshotOf(*l_pSub), (Snapshot{{0, "is_6", "#20006", true, false}, {1, "is_7", "#20007", true, false}}));
    EXPECT_EQ(l_pSub->GetIcon(0)->GetText(), CTavString("4"));
    // This is kSpellSubB's m_nFeatId, 4 in the high half and 651 in the low half.
    EXPECT_EQ(l_pSub->m_anValues[1], (4 << 16) | kFeatWithSubSpells);
    // Calls the entry's callback with its own value, as choosing it would, without opening the
    // menu.
    l_pSub->m_aSelect[1](l_pSub->m_anValues[1]);
    // The value is sent as two 16-bit halves, feat first: 651 is 0x028B, so 8B 02, then 04 00 and
    // the target.
    EXPECT_EQ(SentBytes(),
              (std::vector<Bytes>{
                  Message(6, 6, Join({{kFeatWithSubSpells & 0xFF, kFeatWithSubSpells >> 8, 4, 0}, Le32(kOther)}))}));
}

TEST_F(RadialPopupTest, TheAbilityMenuOnOneselfAndOnOthers)
{
    // Mode 1 is on while the own ability menu is built below.
    m_pCreature->m_abActionModes[1] = 1;
    std::unique_ptr<CQDRadialPopup> l_pOnSelf = Popup(m_pCreature);
    // Taunt needs somebody else, so it is shown disabled here. On another creature the three
    // entries are the other way round: taunt on, the two others off.
    EXPECT_EQ(Built(*l_pOnSelf, &CQDRadialPopup::NewAbilityMenu, 0),
              (Snapshot{{1, "isk_taunt", "#342", false, false},
                        {2, "isk_search", "#4848", true, false},
                        {6, "isk_movsilent", "#4851", true, false}}));
    std::unique_ptr<CQDRadialPopup> l_pOnOther = Popup(m_pOther);
    const Snapshot l_other = Built(*l_pOnOther, &CQDRadialPopup::NewAbilityMenu, 0);
    EXPECT_TRUE(At(l_other, 1).m_bEnabled);
    EXPECT_FALSE(At(l_other, 2).m_bEnabled);
    EXPECT_FALSE(At(l_other, 6).m_bEnabled);
    // The message holds the mode's index as a single byte and no target.
    l_pOnSelf->OnToggleMode(0);
    EXPECT_EQ(SentBytes(), (std::vector<Bytes>{Message(6, 10, {0})}));
}

TEST_F(RadialPopupTest, TheGameMastersExtraAbilityPages)
{
    App().SetDungeonMasterClient(1);
    // 20 feats, which fill pages of 7, 7 and 6. The rules table has 1200 rows, so these ids are in
    // range.
    for (uint16_t l_nFeat = 1096; l_nFeat <= 1115; ++l_nFeat) {
        GiveFeats({l_nFeat});
    }
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pCreature);
    EXPECT_EQ(At(Built(*l_pPopup, &CQDRadialPopup::NewAbilityMenu, 0), 5),
              (Entry{5, "ir_more_sp_ab", "#427", true, true}));
    std::unique_ptr<CPanelRadialMenu> l_pFirst(l_pPopup->NewExtraAbilityPage(0));
    EXPECT_EQ(At(SnapshotOf(*l_pFirst), 0).m_sIcon, "if_1096");
    EXPECT_EQ(At(SnapshotOf(*l_pFirst), 6).m_sIcon, "if_1102");
    // The value leads to page 9 of NewSpecialFeatPage, so the later pages come from a different
    // builder than the first.
    EXPECT_EQ(l_pFirst->m_anValues[7], 9);
    const Snapshot l_second = Built(*l_pPopup, &CQDRadialPopup::NewSpecialFeatPage, 9);
    // The first page ended with 1102, so the second begins with the feat after it.
    EXPECT_EQ(At(l_second, 0).m_sIcon, "if_1103");
    EXPECT_TRUE(At(l_second, 7).m_bSubmenu);
    const Snapshot l_third = Built(*l_pPopup, &CQDRadialPopup::NewSpecialFeatPage, 10);
    // The last page has 1110 to 1115, six entries, with no further submenu at position 7.
    EXPECT_EQ(l_third.size(), 6u);
    EXPECT_EQ(At(l_third, 5).m_sIcon, "if_1115");
}

// A value given to OnUseFeat, the creature it is used on, and whether it sends at once or starts a
// pick.
struct UseCase {
    const char* m_pName;
    bool m_bOnSelf;
    int32_t m_nValue;
    bool m_bPicks;
    // Empty where a pick starts, because nothing is sent until a target is chosen.
    std::vector<Bytes> m_expected;
};

void PrintTo(const UseCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class RadialUseFeatTable : public RadialPopupTest, public ::testing::WithParamInterface<UseCase> {};

TEST_P(RadialUseFeatTable, UsingAFeat)
{
    const UseCase& r_case = GetParam();
    // The mode feats 28 and 425 of the table are not given, so switching their modes does not
    // depend on having them here.
    GiveFeats({kFeatPlain, kFeatSelfOnly});
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(r_case.m_bOnSelf ? m_pCreature : m_pOther);
    l_pPopup->OnUseFeat(r_case.m_nValue);
    EXPECT_EQ(CGuiTargetPicker::GetActive() != nullptr, r_case.m_bPicks);
    EXPECT_EQ(SentBytes(), r_case.m_expected);
    // Cancels a pick that a case started, before the popup goes out of scope.
    if (CGuiTargetPicker::GetActive() != nullptr) {
        GetGuiMan()->OnRightButtonDown();
    }
}

// The feat id in two bytes, low byte first, then two zero bytes where a sub-spell's choice would
// stand: 652 gives 8C 02 00 00, followed by the target.
Bytes UseFeatBytes(uint16_t a_nFeat, uint32_t a_oidTarget)
{
    return Message(
        6, 6, Join({{static_cast<uint8_t>(a_nFeat), static_cast<uint8_t>(a_nFeat >> 8), 0, 0}, Le32(a_oidTarget)}));
}

// A targeted feat used on oneself asks for a target, while a self-only one goes out at once for
// the player. Feats 28 and 425 send the mode message with index 3 or 11 and no target, whichever
// creature the popup is for.
INSTANTIATE_TEST_SUITE_P(
    UseFeat, RadialUseFeatTable,
    ::testing::Values(
        UseCase{"OnAnotherCreatureAtOnce", false, kFeatPlain, false, {UseFeatBytes(kFeatPlain, kOther)}},
        UseCase{"OnOneselfAPick", true, kFeatPlain, true, {}},
        UseCase{
            "SelfOnlyOnOneselfAtOnce", true, kFeatSelfOnly, false, {UseFeatBytes(kFeatSelfOnly, ControlTest::kPlayer)}},
        UseCase{"PowerAttackSwitchesItsMode", false, 28, false, {Message(6, 10, {3})}},
        UseCase{"DirtyFightingSwitchesItsMode", true, 425, false, {Message(6, 10, {11})}}),
    [](const ::testing::TestParamInfo<UseCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(RadialPopupTest, UsingSkills)
{
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pOther);
    // Skill 10 is a mode, so it sends the switch of mode 2 and not a skill request.
    l_pPopup->OnUseSkill(10);
    // Skill 22 sends two requests, first for the player and then for the popup's creature.
    l_pPopup->OnUseSkill(22);
    l_pPopup->OnUseSkill(18);
    // The 12 bytes after the target id, where emotes carry a position, are zero for skills.
    const Bytes l_zero(12, 0);
    EXPECT_EQ(SentBytes(),
              (std::vector<Bytes>{Message(6, 10, {2}), Message(6, 7, Join({{22, 0}, Le32(kPlayer), l_zero})),
                                  Message(6, 7, Join({{22, 0}, Le32(kOther), l_zero})),
                                  Message(6, 7, Join({{18, 0}, Le32(kOther), l_zero}))}));
    // Drops the four messages above, so the last check sees the result of the next call alone.
    m_pMessage->Clear();
    auto l_pNobody = std::make_unique<CQDRadialPopup>(kInvalid, kInvalid, 0, 0, kInvalid, 0);
    l_pNobody->OnUseSkill(18);
    EXPECT_TRUE(m_pMessage->m_aSent.empty()) << "no skill is used on the invalid target";
}

TEST_F(RadialPopupTest, CastAndSpecialAbilitiesOpenSpellPopups)
{
    std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pOther);
    std::unique_ptr<CPanelRadialMenu> l_pCast(l_pPopup->NewSpellMenu(0));
    // The builder returns the base type; the cast shows that a spell popup was made.
    auto* l_pSpells = dynamic_cast<CQDSpellRadialPopup*>(l_pCast.get());
    ASSERT_NE(l_pSpells, nullptr);
    EXPECT_EQ(l_pSpells->m_oidTarget, kOther);
    // The popup has no slot yet, so the spell popup must have none either; further down the slot
    // is set and has to be passed on.
    EXPECT_EQ(l_pSpells->m_pSlot, nullptr);
    // The ability menu offers the special abilities once the player has some; their popup shows
    // them without the spell levels.
    EXPECT_EQ(At(Built(*l_pPopup, &CQDRadialPopup::NewAbilityMenu, 0), 7), kNoEntry);
    // The list must be created before an ability can be added to it.
    m_pCreature->CreateSpecialAbilityList();
    m_pCreature->m_pSpecialAbilities->push_back({kSpellSubA, 1, 20});
    EXPECT_EQ(At(Built(*l_pPopup, &CQDRadialPopup::NewAbilityMenu, 0), 7),
              (Entry{7, "ir_more_sp_ab", "#427", true, true}));
    CGuiQuickBarSlot l_slot;
    l_pPopup->m_pSlot = &l_slot;
    std::unique_ptr<CPanelRadialMenu> l_pAbilities(l_pPopup->NewSpecialAbilityMenu(0));
    auto* l_pAbilityPopup = dynamic_cast<CQDSpellRadialPopup*>(l_pAbilities.get());
    ASSERT_NE(l_pAbilityPopup, nullptr);
    // The same address, not a copy: a spell chosen in the submenu has to reach the slot the first
    // menu was opened for.
    EXPECT_EQ(l_pAbilityPopup->m_pSlot, &l_slot);
    // The ability's name comes from its spell row, 20000 + 6.
    EXPECT_EQ(At(SnapshotOf(*l_pAbilityPopup), 2).m_sCaption, "#20006");
}

}  // namespace radialpopup_test
}  // namespace qdv::test
