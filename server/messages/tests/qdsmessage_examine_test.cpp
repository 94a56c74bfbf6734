// Examine popups and the area-wide senders on a running server: a player whose creature stands in
// an area, world objects of each examined kind, and the bodies checked byte for byte against a
// layout written out from the wire form alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "inputfixture.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "testsupport/messageserver.h"
#include "testsupport/wireexpect.h"

namespace qdv::test {
namespace examine_test {

// Records messages at the last step before the network, so the real senders build complete
// messages and the tests compare their bytes. The fixture gives this object to a MessageServer,
// admits a player whose creature stands in an area and a game master without a creature, and
// starts with the examine options off. A test sets up an object, calls a sender or passes in a
// client order, and compares Only() with a Message() built from an ExpectedWire. The list sent
// keeps growing, so it has to be cleared between two sends.
class Capture : public CQDSMessage {
public:
    struct Sent {
        int32_t player;
        std::vector<uint8_t> bytes;
    };
    std::vector<Sent> sent;

protected:
    bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        // The bytes are copied, so a record doesn't depend on the sender's buffer.
        sent.push_back({static_cast<int32_t>(a_nPlayerId), std::vector<uint8_t>(a_pBytes, a_pBytes + a_nLength)});
        // Reporting success lets the senders return what they would after a real delivery.
        return true;
    }
};

// A null body gives the three header bytes alone, which is a valid answer for a missing placeable
// or door. Messages from the server start with a capital P, those of players with a small one.
std::vector<uint8_t> Message(uint8_t a_nMajor, uint8_t a_nMinor, const ExpectedWire* a_pBody)
{
    std::vector<uint8_t> l_out = {'P', a_nMajor, a_nMinor};
    if (a_pBody != nullptr) {
        const std::vector<uint8_t> l_body = a_pBody->Bytes();
        l_out.insert(l_out.end(), l_body.begin(), l_body.end());
    }
    return l_out;
}

CTavLocString Text(const char* a_pText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_pText));
    return l_sText;
}

struct HealthCase {
    int32_t current;
    int32_t maximum;
    uint8_t band;
};

// The pairs sit on both sides of each limit, so a comparison that is off by one fails here.
TEST(QDSMessageHealthState, BandsFollowTheShareOfHitPointsLeft)
{
    // With a maximum of 100, band 0 starts at 95, band 1 at 75, band 2 at 50, band 3 at 25 and
    // band 4 at 1; zero or less is band 5. A maximum of zero must not be divided by: 0/0 is band 5
    // and 3/0 is band 0. More than the maximum, as 130/100, stays in band 0.
    const HealthCase l_cases[] = {{100, 100, 0}, {95, 100, 0}, {94, 100, 1}, {75, 100, 1}, {74, 100, 2},
                                  {50, 100, 2},  {49, 100, 3}, {25, 100, 3}, {24, 100, 4}, {1, 100, 4},
                                  {0, 100, 5},   {-4, 100, 5}, {0, 0, 5},    {3, 0, 0},    {130, 100, 0}};
    for (const HealthCase& l_case : l_cases) {
        EXPECT_EQ(CQDSMessage::GetHealthState(l_case.current, l_case.maximum), l_case.band)
            << l_case.current << "/" << l_case.maximum;
    }
}

class QDSMessageExamine : public ::testing::Test {
protected:
    static constexpr int32_t kPlayer = 1;
    static constexpr int32_t kGameMaster = 2;

    // m_message is declared before m_server, so it exists when the server takes its address and is
    // destroyed after it.
    QDSMessageExamine() : m_server(&m_message)
    {
        m_server.Admit(kPlayer, "Ann", true, false, false);
        m_server.Admit(kGameMaster, "Dora", false, true, false);
        m_pArea = std::make_unique<CQDSArea>(CResRef("examinea"), 0, QD_OBJECT_INVALID);
        m_pViewer = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
        // The area-wide senders choose players by where their creature stands, so the viewer has
        // to be placed.
        m_pViewer->AddToArea(m_pArea.get(), 10.0f, 10.0f, 0.0f, 0);
        // This id is the link from the player to the creature. The game master gets none, which
        // the examine cases rely on.
        m_server.App().GetClientObject(kPlayer, 1)->AsPlayer()->m_nGameObjectId = m_pViewer->m_idSelf;
        m_pViewer->m_bPlayerCharacter = 1;
        // The three options start off, so a case switches on just what it examines.
        Options().m_bExamineChallengeRating = 0;
        Options().m_bExamineEffects = 0;
        Options().m_bItemLevelRestrictions = 0;
    }
    ~QDSMessageExamine() override
    {
        // World objects go first, then the viewer, then the area it stands in, all while the
        // server still exists.
        m_objects.clear();
        m_pViewer.reset();
        m_pArea.reset();
    }

    CQDPlayOptions& Options() { return *m_server.App().GetServerOptions(); }

    // The fixture owns the object and the caller gets a plain pointer that is good until the end
    // of the test.
    template <class T>
    T* Make()
    {
        auto l_pObject = std::make_unique<T>(QD_OBJECT_INVALID);
        // The pointer is taken before the move, which leaves l_pObject empty.
        T* l_pRaw = l_pObject.get();
        m_objects.push_back(std::move(l_pObject));
        return l_pRaw;
    }

    // Returns the one message sent since the last clear. The reference points into sent and is no
    // longer valid after the next send or clear.
    const std::vector<uint8_t>& Only()
    {
        EXPECT_EQ(m_message.sent.size(), 1u);
        // With nothing sent, an empty vector is returned, so the comparison fails normally and
        // back() isn't called on an empty list.
        static const std::vector<uint8_t> s_none;
        return m_message.sent.empty() ? s_none : m_message.sent.back().bytes;
    }

    Capture m_message;
    MessageServer m_server;
    std::unique_ptr<CQDSArea> m_pArea;
    std::unique_ptr<CQDSCreature> m_pViewer;
    std::vector<std::unique_ptr<CQDSObject>> m_objects;
};

// The same creature is examined first by the player and then by the game master, with changed
// options and texts in between, so each optional part is seen both present and absent.
TEST_F(QDSMessageExamine, ACreatureShowsItsNamesPortraitHealthAndWhatTheOptionsAllow)
{
    CQDSCreature l_creature(QD_OBJECT_INVALID, 1);
    CQDSCreatureStats& r_stats = *l_creature.m_pStats;
    r_stats.m_sFirstName = Text("Ada");
    r_stats.m_sLastName = Text("Stone");
    r_stats.m_sDescription = Text("A smith.");
    r_stats.m_bIsPC = 0;
    r_stats.m_fChallengeRating = 2.5f;
    r_stats.m_nExperience = 900;
    l_creature.m_nPortraitId = 12;
    l_creature.m_nGold = 77;
    CQDSEffectIcon l_icon;
    l_icon.m_nIcon = 9;
    l_creature.m_lstEffectIcons.Add(l_icon);
    // Health and reaction come from the functions under the popup, so this case checks their place
    // in the body and leaves the values to other tests.
    const uint8_t l_nHealth =
        CQDSMessage::GetHealthState(l_creature.GetCurrentHitPoints(0), l_creature.GetMaxHitPoints(0));
    const uint8_t l_nReaction = m_pViewer->GetReactionType(l_creature.m_idSelf);

    // A player with the challenge rating shown and effects hidden.
    Options().m_bExamineChallengeRating = 1;
    ASSERT_TRUE(m_message.SendExamineCreature(kPlayer, l_creature.m_idSelf));
    ExpectedWire l_player;
    // The false bit before the description says that a localized text follows. The two true bits
    // before the name stand for a first and a last name, sent as two texts.
    l_player.Object(l_creature.m_idSelf).Bit(false).LocText("A smith.").Bit(true).Bit(true).LocText("Ada").LocText(
        "Stone");
    // Each optional part is led by its own bit: the challenge rating is there, while the effects
    // and the experience with the gold are each a lone false bit.
    l_player.U16(12).U8(l_nHealth).U8(l_nReaction).Bit(true).F32(2.5f).Bit(false).Bit(false);
    EXPECT_EQ(Only(), Message(27, 3, &l_player));

    // A game master sees the effect icons; the override replaces the description and the name.
    Options().m_bExamineChallengeRating = 0;
    // An override turns the leading bit to true and is sent as plain text in place of the
    // localized one; the display name likewise replaces both names.
    r_stats.m_sDescriptionOverride = CTavString("Retired.");
    l_creature.m_sDisplayName = CTavString("The Smith");
    r_stats.m_bIsPC = 1;
    // Only() expects a single message, so the player's popup has to go before the next one is
    // sent.
    m_message.sent.clear();
    ASSERT_TRUE(m_message.SendExamineCreature(kGameMaster, l_creature.m_idSelf));
    ExpectedWire l_master;
    l_master.Object(l_creature.m_idSelf).Bit(true).Text("Retired.").Bit(true).Bit(false).Text("The Smith");
    // The game master has no creature of its own: reaction 0.
    l_master.U16(12).U8(l_nHealth).U8(0).Bit(false).Bit(true).U8(1).U8(9).Bit(true).I32(900).U32(77);
    EXPECT_EQ(Only(), Message(27, 3, &l_master));

    // Something that is not a creature is not examined as one.
    m_message.sent.clear();
    // The area's id is valid but names another kind of object. The sender returns false and stays
    // silent, unlike the door popup, which answers with its header.
    EXPECT_FALSE(m_message.SendExamineCreature(kPlayer, m_pArea->m_idSelf));
    EXPECT_TRUE(m_message.sent.empty());
}

// The first two fields go into the creature; the last two are the id expected on the wire and
// whether the name follows it.
struct PortraitCase {
    uint16_t id;
    int32_t custom;
    uint16_t sent;
    bool named;
};

// The portrait id travels as the custom one only for a portrait chosen by name; an id without a
// portrait row carries the name after it either way, whatever name the statistics hold.
TEST_F(QDSMessageExamine, ThePortraitIsSentAsCustomOnlyWhenChosenByName)
{
    // A usable id such as 12 is sent as it is, even with the custom flag set. 0xffff becomes
    // 0xfffe when the flag is set and stays 0xffff otherwise; 0xfffe needs no flag. The name
    // follows for both special ids.
    const PortraitCase l_cases[] = {
        {12, 1, 12, false},
        {0xffff, 0, 0xffff, true},
        {0xffff, 1, 0xfffe, true},
        {0xfffe, 0, 0xfffe, true},
    };
    for (const PortraitCase& r_case : l_cases) {
        CQDSCreature l_creature(QD_OBJECT_INVALID, 1);
        // All rows hold the same name, so its absence in the first row is decided by the id.
        l_creature.m_pStats->m_cPortrait = CResRef("po_own");
        l_creature.m_nPortraitId = r_case.id;
        l_creature.m_bCustomPortrait = r_case.custom;
        m_message.sent.clear();
        ASSERT_TRUE(m_message.SendExamineCreature(kPlayer, l_creature.m_idSelf));
        ExpectedWire l_wire;
        l_wire.Object(l_creature.m_idSelf).Bit(false).LocText("").Bit(true).Bit(true).LocText("").LocText("");
        l_wire.U16(r_case.sent);
        if (r_case.named) {
            l_wire.Name("po_own");
        }
        l_wire.U8(CQDSMessage::GetHealthState(l_creature.GetCurrentHitPoints(0), l_creature.GetMaxHitPoints(0)));
        // With the options off and no experience to show, the popup ends in three false bits.
        l_wire.U8(m_pViewer->GetReactionType(l_creature.m_idSelf)).Bit(false).Bit(false).Bit(false);
        EXPECT_EQ(Only(), Message(27, 3, &l_wire)) << r_case.id << " " << r_case.custom;
    }
}

TEST_F(QDSMessageExamine, AnItemListsItsPropertiesButNotTheHiddenKindsAndItsLevelWhenUnmet)
{
    CQDSItem* l_pItem = Make<CQDSItem>();
    l_pItem->m_bIdentified = 1;
    l_pItem->m_nCharges = 3;
    l_pItem->SetDescIdentified(Text("Sharp."));
    // Name, subtype, cost value and parameter differ, so a swapped field would be noticed.
    CQDItemProperty l_active;
    l_active.m_nPropertyName = 15;
    l_active.m_nSubType = 2;
    l_active.m_nCostValue = 300;
    l_active.m_nParam1Value = 4;
    l_pItem->m_lstActiveProperties.Add(l_active);
    // Of these three, 81 and 83 are the hidden kinds. Property 6 stands between them, so skipping
    // one entry must not end the list or skip its neighbour.
    for (uint16_t l_nName : {81, 6, 83}) {
        CQDItemProperty l_passive;
        l_passive.m_nPropertyName = l_nName;
        l_passive.m_nDurationType = 1;
        l_pItem->m_lstPassiveProperties.Add(l_passive);
    }
    Options().m_bItemLevelRestrictions = 1;
    const uint8_t l_nMinimum = l_pItem->GetMinEquipLevel();
    // The layout depends on this: an unmet level adds the minimum level as a byte after its bit.
    // Asking the viewer keeps the expectation right in both cases.
    const bool l_bMet = m_pViewer->m_pStats->GetLevel(0) >= l_nMinimum;
    const bool l_bUsable = m_pViewer->CanUseItem(l_pItem, 0) != 0;

    ASSERT_TRUE(m_message.SendExamineItem(kPlayer, l_pItem->m_idSelf));
    ExpectedWire l_body;
    l_body.Object(l_pItem->m_idSelf).Object(m_pViewer->m_idSelf).Bit(true).Bit(l_bUsable).Bit(false).LocText(
        "Sharp.");
    l_body.Bit(l_bMet);
    if (!l_bMet) {
        l_body.U8(l_nMinimum);
    }
    l_body.I32(3).I32(l_pItem->GetWeight()).Bit(false);
    // The count is 2, the active property and property 6, so it must be taken without the hidden
    // ones. Active properties come first. Each entry ends in a bit, false for the active one and
    // true for the passive one with duration type 1.
    l_body.U16(2).U16(15).U16(2).U16(300).U8(4).Bit(false).U16(6).U16(0).U16(0).U8(0).Bit(true);
    EXPECT_EQ(Only(), Message(27, 2, &l_body));

    // Unidentified and without a description of its own: an empty text, no properties.
    l_pItem->m_bIdentified = 0;
    Options().m_bItemLevelRestrictions = 0;
    m_message.sent.clear();
    ASSERT_TRUE(m_message.SendExamineItem(kPlayer, l_pItem->m_idSelf));
    ExpectedWire l_unknown;
    // An unidentified item has one bit less, since the bit for usability is sent for identified
    // items alone. With the restriction off, the level counts as met.
    l_unknown.Object(l_pItem->m_idSelf).Object(m_pViewer->m_idSelf).Bit(false).Bit(false).LocText("").Bit(true);
    // The body ends after the cost bit; there isn't even a property count of zero.
    l_unknown.I32(3).I32(l_pItem->GetWeight()).Bit(false);
    EXPECT_EQ(Only(), Message(27, 2, &l_unknown));

    // A game master sees the cost; an item that is gone still gets its answer.
    m_message.sent.clear();
    ASSERT_TRUE(m_message.SendExamineItem(kGameMaster, l_pItem->m_idSelf));
    ExpectedWire l_master;
    // Without a creature of its own the level counts as unmet.
    l_master.Object(l_pItem->m_idSelf).U32(QD_INVALID_OBJECT_ID).Bit(false).Bit(false).LocText("").Bit(false).U8(
        l_pItem->GetMinEquipLevel());
    // The true bit announces the cost, which the player's popups replace with a false bit.
    l_master.I32(3).I32(l_pItem->GetWeight()).Bit(true).U32(l_pItem->GetCost(1, 1, 0, 0));
    EXPECT_EQ(Only(), Message(27, 2, &l_master));
    m_message.sent.clear();
    ASSERT_TRUE(m_message.SendExamineItem(kPlayer, 0x123456));
    // The answer for a missing item is the invalid id and nothing after it, so the client can
    // still close its request.
    const ExpectedWire l_gone = ExpectedWire().U32(QD_INVALID_OBJECT_ID);
    EXPECT_EQ(Only(), Message(27, 2, &l_gone));
}

// Both kinds use the same layout: a bit and then either the localized description or the plain
// override. One object of each kind covers both branches.
TEST_F(QDSMessageExamine, PlaceablesAndDoorsShowTheirDescriptionOrNothingWhenMissing)
{
    CQDSPlaceable* l_pChest = Make<CQDSPlaceable>();
    l_pChest->m_sDescription = Text("Old chest.");
    CQDSDoor* l_pDoor = Make<CQDSDoor>();
    l_pDoor->m_sDescriptionOverride = CTavString("Barred.");

    ASSERT_TRUE(m_message.SendExaminePlaceable(kPlayer, l_pChest->m_idSelf));
    const ExpectedWire l_chest = ExpectedWire().Object(l_pChest->m_idSelf).Bit(false).LocText("Old chest.");
    EXPECT_EQ(Only(), Message(27, 4, &l_chest));
    m_message.sent.clear();
    ASSERT_TRUE(m_message.SendExamineDoor(kPlayer, l_pDoor->m_idSelf));
    const ExpectedWire l_door = ExpectedWire().Object(l_pDoor->m_idSelf).Bit(true).Text("Barred.");
    EXPECT_EQ(Only(), Message(27, 6, &l_door));

    // The wrong kind counts as missing: the header alone.
    m_message.sent.clear();
    // The chest exists, but a door was asked for. The call still returns true, because an answer
    // is sent.
    ASSERT_TRUE(m_message.SendExamineDoor(kPlayer, l_pChest->m_idSelf));
    EXPECT_EQ(Only(), Message(27, 6, nullptr));
}

// The player's examine order (Input 5) answers with the popup of the object's kind.
TEST_F(QDSMessageExamine, TheExamineOrderAnswersByKind)
{
    CQDSPlaceable* l_pChest = Make<CQDSPlaceable>();
    CQDSDoor* l_pDoor = Make<CQDSDoor>();
    CQDSEncounter* l_pEncounter = Make<CQDSEncounter>();
    // The order takes the whole way through HandleClientMessage, so the choice of popup by kind is
    // tested and not just the senders.
    const auto Examine = [&](uint32_t a_oidObject) {
        const std::vector<uint8_t> l_order =
            InputTest::Order(5, [&](CQDSMessage& r_message) { r_message.WriteObjectId(a_oidObject); });
        return m_message.HandleClientMessage(kPlayer, l_order.data(), static_cast<uint32_t>(l_order.size()));
    };
    // Major and minor are enough to tell which popup was chosen; the bodies have their own tests.
    struct Case {
        const char* name;
        uint32_t object;
        uint8_t major;
        uint8_t minor;
    };
    // An encounter has no popup, so it answers with a message of another major, 9, where the other
    // three use 27.
    const Case l_cases[] = {
        {"creature", m_pViewer->m_idSelf, 27, 3},
        {"placeable", l_pChest->m_idSelf, 27, 4},
        {"door", l_pDoor->m_idSelf, 27, 6},
        {"encounter: a server line", l_pEncounter->m_idSelf, 9, 5},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        m_message.sent.clear();
        EXPECT_EQ(Examine(l_case.object), 1);
        const std::vector<uint8_t>& r_sent = Only();
        // Stops the case before bytes 1 and 2 are read from a message that is too short.
        ASSERT_GE(r_sent.size(), 3u);
        EXPECT_EQ(r_sent[1], l_case.major);
        EXPECT_EQ(r_sent[2], l_case.minor);
    }
    m_message.sent.clear();
    // The order counts as handled with result 1 even though there is nothing to show.
    EXPECT_EQ(Examine(0x12345), 1) << "an id that names nothing";
    EXPECT_TRUE(m_message.sent.empty());
}

struct TrapCase {
    int32_t disarmable;
    uint8_t dc;
    uint8_t band;
};

TEST_F(QDSMessageExamine, TrapDifficultyBandsFollowTheDisarmDCAgainstTheViewersSkill)
{
    // One placeable serves all rows; its two trap fields are overwritten each time.
    CQDSPlaceable* l_pTrapped = Make<CQDSPlaceable>();
    l_pTrapped->m_nTrapType = 7;
    // The viewer has no rank in the skill: the bands are 5, 10, 15 and 20.
    const TrapCase l_cases[] = {{1, 0, 0},  {1, 5, 0},  {1, 6, 1},  {1, 10, 1}, {1, 11, 2}, {1, 15, 2},
                                {1, 16, 3}, {1, 20, 3}, {1, 21, 4}, {0, 1, 4},  {1, 40, 4}};
    for (const TrapCase& l_case : l_cases) {
        // A trap that can't be disarmed gets the highest band whatever its DC: DC 1 gives band 4
        // here, although disarmable traps up to DC 5 give band 0.
        l_pTrapped->m_bTrapDisarmable = l_case.disarmable;
        // The upper limit belongs to the lower band: against a skill of 0, DC 5 is band 0 and DC 6
        // is band 1, and everything from 21 up is band 4.
        l_pTrapped->m_nDisarmDC = l_case.dc;
        m_message.sent.clear();
        ASSERT_TRUE(m_message.SendExamineTrap(kPlayer, l_pTrapped->m_idSelf, m_pViewer->m_idSelf, 1));
        const ExpectedWire l_body = ExpectedWire().Object(l_pTrapped->m_idSelf).Bit(true).Bit(false).U8(7).U8(
            l_case.band);
        // The cast prints the DC as a number and not as a character.
        EXPECT_EQ(Only(), Message(27, 5, &l_body)) << int(l_case.dc) << " " << l_case.disarmable;
    }
}

// Two clients are connected, but the game master has no creature in the area, so exactly one
// message may go out.
TEST_F(QDSMessageExamine, AreaWideMessagesReachOnlyPlayersWhoseCreatureIsThere)
{
    CQDSArea l_elsewhere(CResRef("elsewhere"), 0, QD_OBJECT_INVALID);
    // Script colour 0x112233 is stored and sent as 0x332211.
    EXPECT_TRUE(m_message.SendAreaFogColour(0x332211, 0x0000ff, m_pArea->m_idSelf));
    const ExpectedWire l_colour = ExpectedWire().U32(0x332211).U32(0xff).Object(m_pArea->m_idSelf);
    EXPECT_EQ(Only(), Message(4, 8, &l_colour));
    EXPECT_EQ(m_message.sent.back().player, kPlayer);

    m_message.sent.clear();
    // The amounts are single bytes, where the colours above take 32 bits each; the area's id
    // closes all three messages.
    EXPECT_TRUE(m_message.SendAreaFogAmount(10, 20, m_pArea->m_idSelf));
    const ExpectedWire l_amount = ExpectedWire().U8(10).U8(20).Object(m_pArea->m_idSelf);
    EXPECT_EQ(Only(), Message(4, 9, &l_amount));

    m_message.sent.clear();
    EXPECT_TRUE(m_message.SendAreaSkyBox(3, m_pArea->m_idSelf));
    const ExpectedWire l_sky = ExpectedWire().I32(3).Object(m_pArea->m_idSelf);
    EXPECT_EQ(Only(), Message(4, 7, &l_sky));

    m_message.sent.clear();
    // An area without players isn't a failure: the call returns true and sends nothing.
    EXPECT_TRUE(m_message.SendAreaSkyBox(3, l_elsewhere.m_idSelf));
    EXPECT_TRUE(m_message.sent.empty());
}

// The case raises the server state step by step and repeats the same call, so each refusal comes
// from the state and not from the arguments.
TEST_F(QDSMessageExamine, TheAreaLoadNeedsARunningModuleAndUsesUpThePendingPicture)
{
    CQDSPlayer* l_pPlayer = m_server.App().GetClientObject(kPlayer, 1)->AsPlayer();
    const float l_vFacing[3] = {0.0f, 1.0f, 0.0f};
    EXPECT_FALSE(m_message.SendAreaLoad(l_pPlayer, m_pArea->m_idSelf, 1.0f, 2.0f, 3.0f, l_vFacing, 1));
    EXPECT_FALSE(m_message.SendModuleInfo(kPlayer));

    CQDSModule l_module(CTavString("examinem"), 0);
    // The module id alone isn't enough; the call below still fails in state 1 and succeeds in
    // state 2.
    m_server.Internal().m_nModuleId = l_module.m_idSelf;
    m_server.Internal().m_nServerState = 1;
    EXPECT_FALSE(m_message.SendAreaLoad(l_pPlayer, m_pArea->m_idSelf, 1.0f, 2.0f, 3.0f, l_vFacing, 1))
        << "a module not yet running";
    EXPECT_TRUE(m_message.sent.empty());

    m_server.Internal().m_nServerState = 2;
    l_pPlayer->SetTransitionPicture(5, CTavString());
    // The explored map last sent belongs to the area the client leaves behind.
    CQDSLastSentCharacter* l_pCopy = l_pPlayer->CreateLastSentCharacter();
    // The map is bound to the very area that is loaded next, so it must be dropped even when the
    // area stays the same.
    l_pCopy->BindExploredMap(m_pArea->m_idSelf);
    // Marks a part as already sent. If this survived, the client would miss it after the load.
    l_pCopy->m_pExploredMap[0] = 0xff;
    ASSERT_TRUE(m_message.SendAreaLoad(l_pPlayer, m_pArea->m_idSelf, 1.0f, 2.0f, 3.0f, l_vFacing, 1));
    EXPECT_EQ(l_pCopy->m_pExploredMap, nullptr) << "the map goes out again from scratch";
    EXPECT_EQ(l_pCopy->m_oidExploredArea, QD_OBJECT_INVALID);
    ASSERT_EQ(m_message.sent.size(), 1u);
    const std::vector<uint8_t>& r_bytes = m_message.sent[0].bytes;
    ASSERT_GT(r_bytes.size(), 3u);
    EXPECT_EQ(r_bytes[1], 4);
    EXPECT_EQ(r_bytes[2], 1);
    CQDSMessage l_reader;
    // The body is read back field by field, because the area's description at its end isn't
    // spelled out here.
    l_reader.SetReadMessage(r_bytes.data() + 3, static_cast<uint32_t>(r_bytes.size() - 3), -1);
    // Without a load-screen table no picture can be checked: the client chooses.
    EXPECT_EQ(l_reader.ReadInt(), 0);
    EXPECT_EQ(l_reader.ReadFloat(), 1.0f);
    EXPECT_EQ(l_reader.ReadFloat(), 2.0f);
    EXPECT_EQ(l_reader.ReadFloat(), 3.0f);
    // The facing (0, 1, 0) is sent as one angle: straight along y is a quarter turn, pi / 2.
    EXPECT_FLOAT_EQ(l_reader.ReadFloat(), 1.5707964f);
    EXPECT_EQ(l_reader.ReadBool(), 1);
    EXPECT_EQ(l_reader.ReadObjectId(), m_pArea->m_idSelf) << "the area's description follows";
    // Checked after the reads, since a short message would otherwise pass with default values.
    // Bytes may remain, as the description goes on.
    EXPECT_FALSE(l_reader.IsReadOverflow());
    // The pending picture is used up even though 0 was sent in its place, so it can't appear at a
    // later load.
    EXPECT_EQ(l_pPlayer->m_nTransitionPictureKind, -1);

    m_message.sent.clear();
    // The same call failed at the start, before a module was running.
    EXPECT_TRUE(m_message.SendModuleInfo(kPlayer));
    ASSERT_EQ(m_message.sent.size(), 1u);
    EXPECT_EQ(m_message.sent[0].bytes[1], 3);
    EXPECT_EQ(m_message.sent[0].bytes[2], 1);
    // The module is a local, so the server has to forget it before it is destroyed and before the
    // fixture is torn down.
    m_server.Internal().m_nServerState = 0;
    m_server.Internal().m_nModuleId = QD_OBJECT_INVALID;
}

}  // namespace examine_test
}  // namespace qdv::test
